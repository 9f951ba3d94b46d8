#pragma once
// The tempo along a whole track: one estimate every few seconds, each from a
// window of the same onset envelope and with the same search and confidence
// as the file's own tempo, so that a window of a steady track reads what the
// whole file reads.

#include "analysis/tempo_estimator.hpp"
#include "analysis/tempo/tempo_range.hpp"

#include <optional>
#include <span>
#include <vector>

namespace quintrel {

// One window's tempo, at the middle of the window, in seconds from the start.
struct TempoPoint {
    double time = 0;
    std::optional<TempoEstimator::Result> tempo; // none: no beat in this window
    bool operator==(const TempoPoint&) const = default;
};

// The tempo over time as it is shown: each window's tempo, with a tempo range
// applied when one is chosen.
struct TempoMap {
    std::vector<TempoPoint> points;
    double duration = 0; // seconds of audio the windows were taken from
};

struct TrackSearch;

// The windows' searches, so that a tempo range can be applied, and applied
// again when it changes, without the audio.
class TempoMapSearch {
public:
    static constexpr double windowSeconds = 12.0;
    static constexpr double stepSeconds = 3.0;

    struct Window {
        double time = 0; // the middle of the window, in seconds
        std::optional<TempoEstimator::Search> search;
    };

    TempoMapSearch() = default;
    TempoMapSearch(std::vector<Window> windows, double duration)
        : windows_(std::move(windows)), duration_(duration)
    {
    }

    // Windows of 12 s every 3 s over all of the samples (mono, 11025 Hz);
    // audio shorter than a window is one window of all of it, and audio too
    // short for a tempo has no windows. The onset envelope is computed once,
    // over all of the samples, and each window searches its part of it.
    static TempoMapSearch of(std::span<const float> samples);
    // The same from an onset envelope of the whole audio, whose first frame
    // starts `start` seconds in.
    static TempoMapSearch ofEnvelope(std::span<const float> envelope, double start = 0);

    // Each window's tempo, folded into the range when one is given, as the
    // file's tempo is.
    TempoMap map(const std::optional<TempoRange>& range = std::nullopt) const;

    const std::vector<Window>& windows() const noexcept { return windows_; }
    double duration() const noexcept { return duration_; }

private:
    friend TrackSearch searchTrack(std::span<const float> samples);

    std::vector<Window> windows_;
    double duration_ = 0;
};

// TempoMapSearch::of(samples).map(): the tempo over time without a range.
TempoMap tempoMap(std::span<const float> samples);

// A file's tempo and its map together.
struct TrackSearch {
    // TempoEstimator::searchSamples(samples), to the last bit.
    std::optional<TempoEstimator::Search> tempo;
    TempoMapSearch map;
};

// Both from one pass of spectra over the samples: the map's envelope starts
// on the loudest minute's frame grid (a few milliseconds in), so that the
// minute's frames are among the map's and its spectra are not made twice.
TrackSearch searchTrack(std::span<const float> samples);

} // namespace quintrel
