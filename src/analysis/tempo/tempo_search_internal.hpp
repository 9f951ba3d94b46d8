#pragma once
// The decision rules of the tempo search, kept apart from the autocorrelation
// they are applied to so that each rule (ties, range, octave, clamp) can be
// checked on its own, and the lookups into one autocorrelation that the
// search and a tempo range share. Only the analysis core and its tests use
// this header.

#include "analysis/dsp.hpp"
#include "analysis/tempo_estimator.hpp"

#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <vector>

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

// Lookups into one autocorrelation, at fractional lags in envelope frames.
class AutocorrelationLookup {
public:
    explicit AutocorrelationLookup(std::span<const float> r) : r_(r) {}

    // Linearly interpolated autocorrelation; 0 below lag 1 and where the
    // upper neighbour falls outside.
    double ac(double lag) const
    {
        // Checked before the conversion, which would overflow for huge lags.
        if (!(lag >= 1.0) || lag >= static_cast<double>(r_.size()))
            return 0.0;
        const auto i = static_cast<std::size_t>(lag); // truncation toward zero
        if (i + 1 >= r_.size())
            return 0.0;
        const double f = lag - static_cast<double>(i);
        return (1.0 - f) * static_cast<double>(r_[i]) + f * static_cast<double>(r_[i + 1]);
    }

    // How strongly the autocorrelation supports a beat at bpm: its first four
    // multiples, weighted 1, 1/2, 1/3, 1/4.
    double support(double bpm) const
    {
        const double lag = TempoEstimator::framesPerMinute / bpm;
        return ac(lag) + ac(lag + lag) / 2.0 + ac(3.0 * lag) / 3.0 + ac(4.0 * lag) / 4.0;
    }

    // How well 4, 8, 12 and 16 beats line up; each term only while its lag
    // stays clear of the end of the autocorrelation.
    double precision(double bpm) const { return barTerms(bpm).sum; }

    // The same terms' mean: how well beats line up over bars, comparable
    // between tempi whose number of terms differs. None when no lag fits.
    std::optional<double> bar(double bpm) const
    {
        const Terms terms = barTerms(bpm);
        if (terms.count == 0)
            return std::nullopt;
        return terms.sum / static_cast<double>(terms.count);
    }

private:
    struct Terms {
        double sum = 0.0;
        int count = 0;
    };

    Terms barTerms(double bpm) const
    {
        const double lag = TempoEstimator::framesPerMinute / bpm;
        const double limit = static_cast<double>(r_.size()) - 2.0;
        Terms terms;
        for (const double beats : {4.0, 8.0, 12.0, 16.0}) {
            const double span = beats * lag;
            if (span < limit) {
                terms.sum += ac(span);
                ++terms.count;
            }
        }
        return terms;
    }

    std::span<const float> r_;
};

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
// equals it. Candidates outside slowest..fastest (the search's 60..200
// unless told) are skipped.
template <class Precision>
double refine(double coarse, Precision precision, double slowest = slowestTempo, double fastest = fastestTempo)
{
    double result = coarse;
    double best = precision(coarse);
    const double first = coarse - 0.5;
    for (int k = 0; k < fineCandidates; ++k) {
        // One rounding: k = 50 gives the winner and k = 100 the winner + 0.5 exactly.
        const double bpm = std::fma(static_cast<double>(k), fineStep, first);
        if (bpm < slowest || bpm > fastest)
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

// The three-over-two check of a tempo range, against clave and bossa
// accents (3-3-2) that make two-thirds of the tempo win: a result the octave
// rule left alone that is below 95, whose 3/2 is at most 175 and has at least
// 0.55 of its support, becomes the 3/2 when beats at the 3/2 also line up
// better over bars. The bar test keeps 6/8 and shuffles in place, whose 3/2
// has support but does not line up over bars. A bar() of none (no lag fits)
// leaves the tempo as it is.
template <class Support, class Bar>
double applyThreeOverTwo(double bpm, bool octaveDoubled, Support support, Bar bar)
{
    const double faster = 1.5 * bpm;
    if (octaveDoubled || !(bpm < octaveBelow) || !(faster <= octaveCeiling) ||
        !(support(faster) >= octaveRatio * support(bpm)))
        return bpm;
    const std::optional<double> barAtFaster = bar(faster);
    const std::optional<double> barAtTempo = bar(bpm);
    if (barAtFaster && barAtTempo && *barAtFaster > *barAtTempo)
        return faster;
    return bpm;
}

// Folds a tempo by octaves into [low, high]: the tempo itself when it lies
// inside, else the first of twice, half, four times and a quarter of it that
// does; none when none of them does.
inline constexpr double octaveFactors[] = {1.0, 2.0, 0.5, 4.0, 0.25};

// The index into octaveFactors of the fold foldIntoWindow() takes.
inline std::optional<std::size_t> octaveIntoWindow(double bpm, double low, double high)
{
    for (std::size_t i = 0; i < std::size(octaveFactors); ++i) {
        const double folded = bpm * octaveFactors[i];
        if (folded >= low && folded <= high)
            return i;
    }
    return std::nullopt;
}

inline std::optional<double> foldIntoWindow(double bpm, double low, double high)
{
    if (const std::optional<std::size_t> octave = octaveIntoWindow(bpm, low, high))
        return bpm * octaveFactors[*octave];
    return std::nullopt;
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

// The envelope's linear autocorrelation for lags 0 .. min(n/2, 1380),
// normalised by lag 0 and by the shrinking overlap (n - lag) / n. One of
// these serves every envelope whose transform has the same size, so that a
// run of windows makes its transform once.
class Autocorrelator {
public:
    explicit Autocorrelator(std::size_t envelopeLength);
    ~Autocorrelator();
    // Empty when the transform cannot be set up or `envelope` needs another size.
    std::vector<float> operator()(std::span<const float> envelope);

private:
    std::size_t size_;
    dsp::ComplexFft fft_;
    std::vector<float> re_;
    std::vector<float> im_;
};

// TempoEstimator::search() on the autocorrelation of an envelope.
std::optional<TempoEstimator::Search> searchAutocorrelation(std::vector<float> autocorrelation);

} // namespace quintrel::tempo_search
