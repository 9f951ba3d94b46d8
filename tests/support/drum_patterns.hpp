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
};

// "rock 128", "waltz 84", ...
std::string describe(const Song& song);

// Where the band starts to play at bpmAfter: the start of the first bar at
// or after changeAt, in seconds.
double changeTime(const Song& song);

// Mono 11025 Hz samples in about -1..1.
std::vector<float> render(const Song& song);

} // namespace quintrel::test
