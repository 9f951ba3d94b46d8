#pragma once
// The tempo map's windows read on the track's level: each window offers its
// own answer and the other levels of it, and one best path through them
// follows the track, where staying on a level is free, a jump to an
// unrelated tempo (a real change) costs, and a jump to another level of the
// same beat (twice, half, 3/2, ...) costs much more, so that an intro, a
// break or a fill in another feel does not move the map off the track's
// level. Where the path does change, the change is located in the onset
// envelope to a fraction of a second.
//
// Only the tempo map and its tests use this header. Pure functions: safe to
// call from any thread.

#include "analysis/tempo_estimator.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace quintrel::tempo_path {

// A window whose confidence is below confidence_bands::clearBeat (the
// "Uncertain: no clear beat" label) is a gap in the path: it takes no level,
// and the path runs on across it.

// A level of a window's answer that the path may take.
struct Candidate {
    double bpm = 0;
    // The log of the window's own score at this tempo over its answer's:
    // 0 for the answer, negative for a level it supports less.
    double evidence = 0;
    bool own = false; // the window's own answer
};

// The window's answer and those of its other levels (tempo_levels.hpp), and
// the track's own tempo when given, that it supports with at least a quarter
// of the answer's score; none for a gap.
std::vector<Candidate> candidatesOf(const TempoEstimator::Search& search,
                                    std::optional<double> trackTempo = std::nullopt);

// What a step from one window's tempo to the next one's costs, in the units
// of Candidate::evidence.
double jumpCost(double from, double to);

// The chosen candidate of each window, none where it has none. `anchor`, the
// track's own tempo when known, is favoured where a window offers it.
std::vector<std::optional<std::size_t>> bestPath(const std::vector<std::vector<Candidate>>& windows,
                                                 std::optional<double> anchor);

// Where, between `earliest` and `latest` seconds, beats at `before` BPM give
// way to beats at `after`: the split of the envelope (one value every
// 1 / framesPerSecond s, its first at `start` seconds) that the one tempo
// fits best before and the other after.
double locateChange(std::span<const float> envelope, double framesPerSecond, double start, double before,
                    double after, double earliest, double latest);

} // namespace quintrel::tempo_path
