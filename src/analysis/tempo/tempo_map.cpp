// The windows of the tempo map searched on one envelope of the whole track,
// and the file's own tempo from the same pass of spectra.

#include "analysis/tempo/tempo_map.hpp"

#include "analysis/tempo/onset_envelope_internal.hpp"
#include "analysis/tempo/tempo_path.hpp"
#include "analysis/stretches.hpp"
#include "analysis/tempo/tempo_search_internal.hpp"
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

std::optional<TempoEstimator::Search> searchWindow(std::span<const float> window,
                                                   tempo_search::Autocorrelator& autocorrelation)
{
    const std::vector<float> envelope = standardised(window);
    if (envelope.size() < TempoEstimator::minimumEnvelope)
        return std::nullopt;
    return tempo_search::searchAutocorrelation(autocorrelation(envelope));
}

// The frames onsetEnvelope() gives for this many samples.
std::size_t frameCount(std::size_t samples)
{
    if (samples <= TempoEstimator::frameLength)
        return 0;
    return (samples - TempoEstimator::frameLength) / TempoEstimator::hop;
}

std::vector<float> flux(std::span<const float> samples)
{
    const ThreadBudget::Lease helpers = ThreadBudget::process().tryAcquire(onset::helperThreads(samples.size()));
    return onset::flux(samples, 1 + helpers.threads());
}

} // namespace

TempoMapSearch TempoMapSearch::of(std::span<const float> samples)
{
    const auto track = TempoEstimator::searchSamples(samples);
    TempoMapSearch result = ofEnvelope(TempoEstimator::onsetEnvelope(samples), 0,
                                       track ? std::optional<double>(track->result.bpm) : std::nullopt);
    result.duration_ = static_cast<double>(samples.size()) / TempoEstimator::sampleRate;
    return result;
}

TempoMapSearch TempoMapSearch::ofEnvelope(std::span<const float> envelope, double startSeconds,
                                          std::optional<double> trackTempo)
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
        tempo_search::Autocorrelator autocorrelation(length);
        for (std::size_t i = first; i < end; ++i) {
            windows[i].time =
                startSeconds + (static_cast<double>(starts[i]) + static_cast<double>(length) / 2.0) / framesPerSecond;
            windows[i].search = searchWindow(envelope.subspan(starts[i], length), autocorrelation);
        }
    });
    TempoMapSearch found;
    found.duration_ = startSeconds + static_cast<double>(total) / framesPerSecond;
    found.read(windows, trackTempo, envelope, startSeconds);
    return found;
}

TempoMapSearch::TempoMapSearch(std::vector<Window> windows, double duration) : duration_(duration)
{
    read(windows, std::nullopt, {}, 0);
}

void TempoMapSearch::read(const std::vector<Window>& windows, std::optional<double> trackTempo,
                          std::span<const float> envelope, double envelopeStart)
{
    std::vector<std::vector<tempo_path::Candidate>> candidates(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (windows[i].search)
            candidates[i] = tempo_path::candidatesOf(*windows[i].search, trackTempo);
    }
    const auto path = tempo_path::bestPath(candidates, trackTempo);

    // Each window reads what most of it holds: a change lies within half a
    // window of the two windows' middles.
    const auto changeBetween = [&](double earlier, double later, double before, double after) {
        if (envelope.empty())
            return (earlier + later) / 2.0;
        const double half = windowSeconds / 2.0;
        return tempo_path::locateChange(envelope, framesPerSecond, envelopeStart, before, after,
                                        std::max(earlier - half, envelopeStart), later + half);
    };

    readings_.clear();
    changes_.clear();
    readings_.reserve(windows.size());
    std::optional<std::size_t> previous;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        Reading reading{windows[i].time, std::nullopt};
        if (path[i]) {
            const TempoEstimator::Search& search = *windows[i].search;
            const tempo_path::Candidate& chosen = candidates[i][*path[i]];
            if (chosen.own) {
                reading.tempo = foldableTempo(search);
            } else {
                const tempo_search::AutocorrelationLookup lookup(search.autocorrelation);
                FoldableTempo other;
                other.foldedFrom = chosen.bpm;
                for (std::size_t k = 0; k < other.confidences.size(); ++k)
                    other.confidences[k] =
                        tempo_search::confidence(lookup.support(chosen.bpm * tempo_search::octaveFactors[k]));
                other.unranged = {chosen.bpm, other.confidences[0]};
                reading.tempo = other;
            }
            if (previous) {
                const double before = candidates[*previous][*path[*previous]].bpm;
                if (tempo_path::jumpCost(before, chosen.bpm) > 0.0)
                    changes_.push_back(changeBetween(windows[*previous].time, windows[i].time, before, chosen.bpm));
            }
            previous = i;
        }
        readings_.push_back(reading);
    }
}

TempoMap TempoMapSearch::map(const std::optional<TempoRange>& range) const
{
    TempoMap out;
    out.duration = duration_;
    out.changes = changes_;
    out.points.reserve(readings_.size());
    for (const Reading& reading : readings_) {
        TempoPoint point{reading.time, std::nullopt};
        if (reading.tempo)
            point.tempo = range ? reading.tempo->in(*range).result : reading.tempo->unranged;
        out.points.push_back(point);
    }
    return out;
}

TempoMap tempoMap(std::span<const float> samples)
{
    return TempoMapSearch::of(samples).map();
}

TrackSearch searchTrack(std::span<const float> samples)
{
    const std::span<const float> minute = TempoEstimator::loudestMinute(samples);
    const auto minuteStart = static_cast<std::size_t>(minute.data() - samples.data());
    const std::size_t offset = minuteStart % TempoEstimator::hop;
    const std::vector<float> trackFlux = flux(samples.subspan(offset));

    TrackSearch found;
    // The minute's own envelope from its frames of the track's flux: a frame's
    // flux depends on its samples and the frame before only, and the first
    // frame of a signal has none.
    const std::size_t first = (minuteStart - offset) / TempoEstimator::hop;
    const std::size_t minuteFrames = frameCount(minute.size());
    if (minuteFrames > 0 && first + minuteFrames <= trackFlux.size()) {
        std::vector<float> minuteFlux(trackFlux.begin() + static_cast<std::ptrdiff_t>(first),
                                      trackFlux.begin() + static_cast<std::ptrdiff_t>(first + minuteFrames));
        minuteFlux[0] = 0.0f;
        const std::vector<float> envelope = onset::fromFlux(minuteFlux);
        if (envelope.size() >= TempoEstimator::minimumEnvelope)
            found.tempo = TempoEstimator::search(envelope);
    } else if (minuteFrames > 0) {
        found.tempo = TempoEstimator::searchSamples(samples); // the track's transform failed
    }
    const double start = static_cast<double>(offset) / TempoEstimator::sampleRate;
    found.map = TempoMapSearch::ofEnvelope(onset::fromFlux(trackFlux), start,
                                           found.tempo ? std::optional<double>(found.tempo->result.bpm) : std::nullopt);
    found.map.duration_ = static_cast<double>(samples.size()) / TempoEstimator::sampleRate;
    return found;
}

} // namespace quintrel
