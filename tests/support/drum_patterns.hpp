#pragma once
// Band-like test music at the analysis rate: a drum kit, a bass and a chord
// playing the patterns that make a tempo search read the wrong level of the
// beat (half-time intros, triplet fills, 3-3-2, waltz, swing), at a tempo
// that is known.

#include <string>
#include <vector>

namespace quintrel::test {

enum class Groove {
    rock,           // 4/4: kick on 1 and 3, snare on 2 and 4, eighth hats
    halfTimeIntro,  // 4/4: the first `feelSeconds` in half time (snare on 3 only), then rock
    tripletFills,   // rock with a bar of triplet toms every fourth bar
    threeThreeTwo,  // 4/4: kick and bass on the 3-3-2 sixteenths of each half bar, snare on 2 and 4
    waltz,          // 3/4: a strong bass on 1, chords on 2 and 3
    swing,          // 4/4: ride on swung eighths (triplet feel), backbeat on 2 and 4
    breakOutro,     // rock with a break of half-time feel from 40 % to 55 % of the track and an outro of
                    // chords alone (no drums) for its last `feelSeconds`
    tango,          // 4/4 marcato: bass and chords on every beat, the bass's pickup on the and of 4
    samba,          // 2/4, two beats a bar: the surdo's stronger second beat, shaker sixteenths
    chaCha,         // 4/4: the 2-3-4-and-1 of the cha-cha-cha, bass on 1 and 3
    jive,           // 4/4 swing with a hard backbeat
    pop,            // 4/4: kick on 1, the and of 2 and 3, snare on 2 and 4, chords on 1 and 3
    folk,           // 3/4: bass on 1, strummed chords on 2 and 3 with the eighths between
};

struct Song {
    Groove groove = Groove::rock;
    double bpm = 120.0;   // the beat a musician counts
    double seconds = 90.0;
    double feelSeconds = 24.0; // halfTimeIntro, breakOutro: how long the other feel lasts
    unsigned seed = 1;    // timing, velocities and noise
    // From the first bar that starts at or after changeAt seconds on, the
    // band plays at bpmAfter (an abrupt change); never when negative.
    double changeAt = -1;
    double bpmAfter = 0;
    // How far each note lands from the grid, at most, in seconds.
    double looseness = 0.004;
};

// The beats a bar of the groove counts: 3 for the waltz and folk, 2 for the
// samba, else 4.
int beatsPerBar(Groove groove);

// "rock 128", "waltz 84", ...
std::string describe(const Song& song);

// Where the band starts to play at bpmAfter: the start of the first bar at
// or after changeAt, in seconds.
double changeTime(const Song& song);

// Mono 11025 Hz samples in about -1..1.
std::vector<float> render(const Song& song);

} // namespace quintrel::test
