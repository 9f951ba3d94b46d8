#pragma once
// The decision rules of the tempo search, kept apart from the autocorrelation
// they are applied to so that each rule (ties, range, octave, clamp) can be
// checked on its own. Only tempo_search.cpp and its tests use this header.

#include <cmath>
#include <limits>

namespace quintrel::tempo_search {

inline constexpr double slowestTempo = 60.0;
inline constexpr double fastestTempo = 200.0;
inline constexpr double coarseStep = 0.25;
inline constexpr int coarseCandidates = 561; // 60.0, 60.25, ..., 200.0
inline constexpr double fineStep = 0.01;
inline constexpr int fineCandidates = 101; // -0.5, -0.49, ..., +0.5 around the coarse winner

// Slow results are doubled below this tempo, when the double is at most
// octaveCeiling and its support at least octaveRatio of the original's.
inline constexpr double octaveBelow = 95.0;
inline constexpr double octaveCeiling = 175.0;
inline constexpr double octaveRatio = 0.55;

// The harmonic support weights 1 + 1/2 + 1/3 + 1/4: the most support a
// perfectly periodic envelope can give.
inline constexpr double fullSupport = 25.0 / 12.0;

// Preference for tempi near 120 BPM: a bell over log2 of the tempo, 1.2
// octaves wide. 1 at 120, about 0.707 at 60 and 0.828 at 200.
inline double preference(double bpm)
{
    const double octaves = std::log2(bpm / 120.0);
    return std::exp(-0.5 * octaves * octaves / 1.44);
}

struct Candidate {
    double bpm = 0.0;
    double score = -std::numeric_limits<double>::infinity();
};

// The coarse candidate with the greatest score(bpm). Only a strictly greater
// score replaces the best, so among equal scores the slowest tempo wins; a
// score that is never above minus infinity leaves bpm 0.
template <class Score>
Candidate coarseSearch(Score score)
{
    Candidate best;
    for (int i = 0; i < coarseCandidates; ++i) {
        const double bpm = slowestTempo + coarseStep * i; // exact: a multiple of 1/4
        const double value = score(bpm);
        if (value > best.score)
            best = {bpm, value};
    }
    return best;
}

// Refines a coarse winner to 0.01 BPM: the candidate within +-0.5 whose
// precision(bpm) is strictly greatest, starting from the winner itself, so
// ties keep the earlier value and the winner beats any candidate that only
// equals it. Candidates outside 60..200 are skipped.
template <class Precision>
double refine(double coarse, Precision precision)
{
    double result = coarse;
    double best = precision(coarse);
    const double first = coarse - 0.5;
    for (int k = 0; k < fineCandidates; ++k) {
        // One rounding: k = 50 gives the winner and k = 100 the winner + 0.5 exactly.
        const double bpm = std::fma(static_cast<double>(k), fineStep, first);
        if (bpm < slowestTempo || bpm > fastestTempo)
            continue;
        const double value = precision(bpm);
        if (value > best) {
            result = bpm;
            best = value;
        }
    }
    return result;
}

// The octave rule: a result below 95 whose double is at most 175 becomes the
// double when the double's support is at least 0.55 of its own. So only
// 60..87.5 can be doubled, into 120..175.
template <class Support>
double applyOctaveRule(double bpm, Support support)
{
    const double doubled = 2.0 * bpm;
    if (bpm < octaveBelow && doubled <= octaveCeiling && support(doubled) >= octaveRatio * support(bpm))
        return doubled;
    return bpm;
}

// The confidence of a tempo from its harmonic support: support / (25/12),
// clamped to 0..1; a support that is not a number counts as full.
inline double confidence(double support)
{
    double c = support / fullSupport;
    if (!(c <= 1.0))
        c = 1.0;
    if (c < 0.0)
        c = 0.0;
    return c;
}

} // namespace quintrel::tempo_search
