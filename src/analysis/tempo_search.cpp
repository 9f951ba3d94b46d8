// The tempo search over an onset envelope: its autocorrelation, and the peak read as a tempo with a
// confidence.

#include "analysis/dsp.hpp"
#include "analysis/tempo_estimator.hpp"
#include "analysis/tempo_search_internal.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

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

} // namespace

std::optional<TempoEstimator::Result> TempoEstimator::tempo(std::span<const float> envelope)
{
    std::optional<Search> found = search(envelope);
    if (!found)
        return std::nullopt;
    return found->result;
}

std::optional<TempoEstimator::Search> TempoEstimator::search(std::span<const float> envelope)
{
    std::vector<float> r = autocorrelation(envelope);
    if (r.size() < 3)
        return std::nullopt;
    const tempo_search::AutocorrelationLookup lookup(r);
    const auto support = [&lookup](double bpm) { return lookup.support(bpm); };
    const auto precision = [&lookup](double bpm) { return lookup.precision(bpm); };

    const auto coarse = tempo_search::coarseSearch(
        [&support](double bpm) { return tempo_search::preference(bpm) * support(bpm); });
    // Nothing positive: silence, or an envelope too short to hold a beat.
    if (!(coarse.score > 0.0))
        return std::nullopt;

    const double refined = tempo_search::refine(coarse.bpm, precision);
    const double bpm = tempo_search::applyOctaveRule(refined, support);
    const Result result{bpm, tempo_search::confidence(support(bpm))};
    return Search{result, bpm != refined, std::move(r)};
}

} // namespace quintrel
