#include "analysis/tempo/tempo_map.hpp"

#include "analysis/stretches.hpp"
#include "analysis/thread_budget.hpp"

#include <cmath>

namespace quintrel {

namespace {

constexpr double framesPerSecond = TempoEstimator::sampleRate / static_cast<double>(TempoEstimator::hop);
// Fewer windows than this are not worth a thread of their own.
constexpr std::size_t windowsPerThread = 8;
constexpr std::size_t mostThreads = 8;
// A window whose envelope varies less than this, against the whole track's
// deviation of 1, is silence or a constant tone: its own standardisation
// would only magnify rounding.
constexpr double flatDeviation = 1e-4;

std::size_t frames(double seconds)
{
    return static_cast<std::size_t>(std::lround(seconds * framesPerSecond));
}

// The window standardised on its own, as the envelope of its audio alone
// would be: the whole track's standardisation is an affine map, so this
// undoes it. Empty when the window is flat.
std::vector<float> standardised(std::span<const float> window)
{
    double mean = 0;
    for (const float value : window)
        mean += value;
    mean /= static_cast<double>(window.size());
    double variance = 0;
    for (const float value : window)
        variance += (value - mean) * (value - mean);
    const double deviation = std::sqrt(variance / static_cast<double>(window.size()));
    if (!(deviation >= flatDeviation))
        return {};
    std::vector<float> out(window.size());
    for (std::size_t i = 0; i < window.size(); ++i)
        out[i] = static_cast<float>((window[i] - mean) / deviation);
    return out;
}

std::optional<TempoEstimator::Search> searchWindow(std::span<const float> window)
{
    const std::vector<float> envelope = standardised(window);
    if (envelope.size() < TempoEstimator::minimumEnvelope)
        return std::nullopt;
    return TempoEstimator::search(envelope);
}

} // namespace

TempoMapSearch TempoMapSearch::of(std::span<const float> samples)
{
    TempoMapSearch result = ofEnvelope(TempoEstimator::onsetEnvelope(samples));
    result.duration_ = static_cast<double>(samples.size()) / TempoEstimator::sampleRate;
    return result;
}

TempoMapSearch TempoMapSearch::ofEnvelope(std::span<const float> envelope)
{
    const std::size_t total = envelope.size();
    const std::size_t length = std::min(frames(windowSeconds), total);
    std::vector<std::size_t> starts;
    if (length >= TempoEstimator::minimumEnvelope) {
        for (std::size_t k = 0;; ++k) {
            const std::size_t start = frames(static_cast<double>(k) * stepSeconds);
            if (start + length > total)
                break;
            starts.push_back(start);
        }
    }

    std::vector<Window> windows(starts.size());
    const ThreadBudget::Lease helpers = ThreadBudget::process().tryAcquire(
        stretchCount(starts.size(), mostThreads, windowsPerThread) - 1);
    inStretches(starts.size(), 1 + helpers.threads(), windowsPerThread, [&](std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            windows[i].time = (static_cast<double>(starts[i]) + static_cast<double>(length) / 2.0) / framesPerSecond;
            windows[i].search = searchWindow(envelope.subspan(starts[i], length));
        }
    });
    return TempoMapSearch(std::move(windows), static_cast<double>(total) / framesPerSecond);
}

TempoMap TempoMapSearch::map(const std::optional<TempoRange>& range) const
{
    TempoMap out;
    out.duration = duration_;
    out.points.reserve(windows_.size());
    for (const Window& window : windows_) {
        TempoPoint point{window.time, std::nullopt};
        if (window.search)
            point.tempo = range ? applyTempoRange(*window.search, *range).result : window.search->result;
        out.points.push_back(point);
    }
    return out;
}

TempoMap tempoMap(std::span<const float> samples)
{
    return TempoMapSearch::of(samples).map();
}

} // namespace quintrel
