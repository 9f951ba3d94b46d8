#pragma once
// The ballroom dances a tempo fits. Dancers count bars per minute (MPM), and
// each dance counts its own beats to a bar, so MPM belongs to the dance, not
// to the track: MPM = tempo / the dance's beats per bar.
//
// Pure functions over a fixed table: safe to call from any thread.

#include "analysis/tempo/meter.hpp"
#include "analysis/tempo/tempo_levels.hpp"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quintrel {

struct Dance {
    std::string_view name; // English, as the data formats write it
    int beatsPerBar = 4;   // the beats a dancer counts to a bar
    double slowestMpm = 0; // the competition range, bars per minute
    double fastestMpm = 0;
    // Three beats to a bar is triple; two and four are duple.
    Meter meter() const noexcept { return beatsPerBar == 3 ? Meter::triple : Meter::duple; }
};

// The ten standard and Latin dances, in the order dancers list them.
std::span<const Dance> ballroomDances();

// One dance found for a tempo.
struct DanceFit {
    const Dance* dance = nullptr; // into ballroomDances()
    double bpm = 0;               // the reading it was found at: the answer or one of its other readings
    double mpm = 0;               // bpm / dance->beatsPerBar
    // 0 when mpm, to a tenth, lies in the dance's range; otherwise how far
    // outside (of mpm to a tenth), in MPM: negative too slow, positive too fast.
    double offBy = 0;
    bool fits() const noexcept { return offBy == 0; }
    bool operator==(const DanceFit&) const = default;
};

struct DanceMatch {
    // Outside a dance's range by at most this many MPM: close to it.
    static constexpr double closeMpm = 2.0;
};

// Every dance that the answer `bpm` or one of its other `readings` fits or
// comes close to, each dance once, at the reading nearest its range (the
// answer's when several fit). The meter, when known, leaves out the dances
// of the other meter; unknown, both meters count. Those that fit come first,
// the answer's before the readings' (in the readings' order), then the close
// ones, nearest first.
std::vector<DanceFit> matchDances(double bpm, std::span<const OtherReading> readings,
                                  std::optional<Meter> meter);

} // namespace quintrel
