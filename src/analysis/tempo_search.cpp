#include "analysis/dsp.hpp"
#include "analysis/tempo_estimator.hpp"
#include "analysis/tempo_search_internal.hpp"

#include <algorithm>
#include <cstdint>

namespace quintrel {

namespace {

// About 16 s of envelope: the longest lag the search looks at.
constexpr std::size_t longestLag = 1380;

// The linear autocorrelation of the envelope for lags 0 .. min(n/2, 1380),
// normalised by lag 0 and by the shrinking overlap (n - lag) / n. Empty when
// the transform cannot be set up.
std::vector<float> autocorrelation(std::span<const float> envelope)
{
    const std::size_t n = envelope.size();
    const std::size_t maxLag = std::min(n / 2, longestLag);
    // Zero padding at least as long as the envelope keeps the correlation
    // linear rather than circular.
    std::size_t size = 1;
    while (size < 2 * n)
        size *= 2;
    dsp::ComplexFft fft(size);
    if (!fft)
        return {};

    std::vector<float> re(size, 0.0f);
    std::vector<float> im(size, 0.0f);
    std::copy(envelope.begin(), envelope.end(), re.begin());
    fft.forward(re, im);
    dsp::squaredMagnitudes(re, im, re);
    dsp::clear(im);
    fft.inverse(re, im); // re[j] = size * sum of x[m] x[m + j]

    // The floor keeps an all-zero envelope at 0 rather than 0/0.
    const float energy = std::max(1e-9f, re[0]);
    const auto count = static_cast<float>(n);
    std::vector<float> result(maxLag + 1);
    for (std::size_t lag = 0; lag <= maxLag; ++lag) {
        const float overlap = static_cast<float>(n - lag) / count;
        result[lag] = re[lag] / energy / overlap;
    }
    return result;
}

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
    double precision(double bpm) const
    {
        const double lag = TempoEstimator::framesPerMinute / bpm;
        const double limit = static_cast<double>(r_.size()) - 2.0;
        double total = 0.0;
        for (const double beats : {4.0, 8.0, 12.0, 16.0}) {
            const double span = beats * lag;
            if (span < limit)
                total += ac(span);
        }
        return total;
    }

private:
    std::span<const float> r_;
};

} // namespace

std::optional<TempoEstimator::Result> TempoEstimator::tempo(std::span<const float> envelope)
{
    const std::vector<float> r = autocorrelation(envelope);
    if (r.size() < 3)
        return std::nullopt;
    const AutocorrelationLookup lookup(r);
    const auto support = [&lookup](double bpm) { return lookup.support(bpm); };
    const auto precision = [&lookup](double bpm) { return lookup.precision(bpm); };

    const auto coarse = tempo_search::coarseSearch(
        [&support](double bpm) { return tempo_search::preference(bpm) * support(bpm); });
    // Nothing positive: silence, or an envelope too short to hold a beat.
    if (!(coarse.score > 0.0))
        return std::nullopt;

    const double bpm = tempo_search::applyOctaveRule(tempo_search::refine(coarse.bpm, precision), support);
    return Result{bpm, tempo_search::confidence(support(bpm))};
}

} // namespace quintrel
