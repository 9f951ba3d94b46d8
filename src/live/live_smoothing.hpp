#pragma once
// Turns the stream of live estimates into a steady read-out: octave jumps
// against the previous estimate are folded back, and the last five give a
// median tempo and a mean confidence. A lasting change of octave (the music
// changed to double or half the tempo) is taken once it has been folded back
// five times in a row the same way.

#include "analysis/tempo_estimator.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quintrel {

struct LiveSmoothing {
    using Result = TempoEstimator::Result;

    static constexpr std::size_t window = 5;
    // Within this of a ratio of 2 to the previous tempo, a tempo is halved...
    static constexpr double octaveDownTolerance = 0.06;
    // ... and within this of a ratio of 0.5, doubled.
    static constexpr double octaveUpTolerance = 0.03;
    // After this many estimates in a row folded back by the same factor,
    // the new octave is the tempo: the kept ones start afresh from it.
    static constexpr int octaveChangeRun = 5;
    // Missing estimates in a row before the status says so, and before the
    // last tempo is dropped.
    static constexpr std::int64_t statusMisses = 3;
    static constexpr std::int64_t clearMisses = 6;

    std::vector<Result> recent; // corrected estimates, oldest first, at most `window`
    std::int64_t misses = 0;    // analyses in a row without a tempo
    // The last estimates folded back in a row, all by `foldFactor`.
    int folded = 0;
    double foldFactor = 1.0;

    // Takes an estimate with a tempo: ends a run of misses, keeps the
    // corrected estimate and returns the median tempo and mean confidence of
    // the kept ones. The median of an even count is the higher middle value.
    Result add(Result estimate);

    // Counts an analysis without a tempo; returns the run's length so far.
    std::int64_t miss();

    void reset();
};

} // namespace quintrel
