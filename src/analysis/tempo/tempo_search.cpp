// The tempo search over an onset envelope: its autocorrelation, and the peak read as a tempo with a
// confidence.

#include "analysis/dsp.hpp"
#include "analysis/tempo_estimator.hpp"
#include "analysis/tempo/meter_estimate.hpp"
#include "analysis/tempo/tempo_search_internal.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace quintrel {

namespace {

// About 16 s of envelope: the longest lag the search looks at.
constexpr std::size_t longestLag = 1380;

// Zero padding at least as long as the envelope keeps the correlation linear
// rather than circular.
std::size_t transformSize(std::size_t envelopeLength)
{
    std::size_t size = 1;
    while (size < 2 * envelopeLength)
        size *= 2;
    return size;
}

} // namespace

namespace tempo_search {

Autocorrelator::Autocorrelator(std::size_t envelopeLength)
    : size_(transformSize(envelopeLength)), fft_(size_), re_(size_), im_(size_)
{
}

Autocorrelator::~Autocorrelator() = default;

std::vector<float> Autocorrelator::operator()(std::span<const float> envelope)
{
    const std::size_t n = envelope.size();
    if (!fft_ || transformSize(n) != size_)
        return {};
    const std::size_t maxLag = std::min(n / 2, longestLag);
    std::fill(re_.begin(), re_.end(), 0.0f);
    std::fill(im_.begin(), im_.end(), 0.0f);
    std::copy(envelope.begin(), envelope.end(), re_.begin());
    fft_.forward(re_, im_);
    dsp::squaredMagnitudes(re_, im_, re_);
    dsp::clear(im_);
    fft_.inverse(re_, im_); // re[j] = size * sum of x[m] x[m + j]

    // The floor keeps an all-zero envelope at 0 rather than 0/0.
    const float energy = std::max(1e-9f, re_[0]);
    const auto count = static_cast<float>(n);
    std::vector<float> result(maxLag + 1);
    for (std::size_t lag = 0; lag <= maxLag; ++lag) {
        const float overlap = static_cast<float>(n - lag) / count;
        result[lag] = re_[lag] / energy / overlap;
    }
    return result;
}

std::optional<TempoEstimator::Search> searchAutocorrelation(std::vector<float> r)
{
    if (r.size() < 3)
        return std::nullopt;
    const AutocorrelationLookup lookup(r);
    const auto support = [&lookup](double bpm) { return lookup.support(bpm); };
    const auto precision = [&lookup](double bpm) { return lookup.precision(bpm); };

    const auto coarse =
        coarseSearch([&support](double bpm) { return preference(bpm) * support(bpm); });
    // Nothing positive: silence, or an envelope too short to hold a beat.
    if (!(coarse.score > 0.0))
        return std::nullopt;

    const double refined = refine(coarse.bpm, precision);
    const double bpm = applyOctaveRule(refined, support);
    const TempoEstimator::Result result{bpm, confidence(support(bpm))};
    return TempoEstimator::Search{result, bpm != refined, std::move(r), {}};
}

} // namespace tempo_search

std::optional<TempoEstimator::Result> TempoEstimator::tempo(std::span<const float> envelope)
{
    std::optional<Search> found = search(envelope);
    if (!found)
        return std::nullopt;
    return found->result;
}

std::optional<TempoEstimator::Search> TempoEstimator::search(std::span<const float> envelope)
{
    tempo_search::Autocorrelator autocorrelation(envelope.size());
    std::optional<Search> found = tempo_search::searchAutocorrelation(autocorrelation(envelope));
    // The meter is read at the tempo found; it leaves the tempo as it is.
    if (found)
        found->meter = estimateMeter(envelope, meterTempi(*found));
    return found;
}

} // namespace quintrel
