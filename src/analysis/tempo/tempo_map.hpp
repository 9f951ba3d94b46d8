#pragma once
// The tempo along a whole track: one estimate every few seconds, each from a
// window of the same onset envelope and with the same search and confidence
// as the file's own tempo, so that a window of a steady track reads what the
// whole file reads. The windows are read on the track's level: where a
// window's own answer is another level of the beat the track keeps (a
// half-time intro, a fill, a break), it reads the track's level instead,
// unless the music really changes (tempo_path.hpp).

#include "analysis/tempo_estimator.hpp"
#include "analysis/tempo/tempo_range.hpp"

#include <optional>
#include <span>
#include <vector>

namespace quintrel {

// One window's tempo, at the middle of the window, in seconds from the start.
struct TempoPoint {
    double time = 0;
    // None: no clear beat in this window ("Uncertain: no clear beat" or no
    // tempo at all), a gap in the map.
    std::optional<TempoEstimator::Result> tempo;
    bool operator==(const TempoPoint&) const = default;
};

// The tempo over time as it is shown: each window's tempo, with a tempo range
// applied when one is chosen.
struct TempoMap {
    std::vector<TempoPoint> points;
    double duration = 0; // seconds of audio the windows were taken from
    // Where the windows' tempo changes, in seconds, located in the audio
    // between the windows either side of each change; in order.
    std::vector<double> changes;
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

    // A window as the map reads it on the track's level: the path through
    // the windows does not depend on the range, so this is all a range
    // needs of it. What a kept analysis holds instead of the searches.
    struct Reading {
        double time = 0;                    // the middle of the window, in seconds
        std::optional<FoldableTempo> tempo; // none: a gap in the map
        bool operator==(const Reading&) const = default;
    };

    TempoMapSearch() = default;
    // Windows searched elsewhere: without their envelope, changes between
    // them lie halfway between the windows either side.
    TempoMapSearch(std::vector<Window> windows, double duration);
    // A map kept as its readings and the changes between them (seconds, in
    // order): it has no windows' searches.
    TempoMapSearch(std::vector<Reading> readings, std::vector<double> changes, double duration)
        : readings_(std::move(readings)), changes_(std::move(changes)), duration_(duration)
    {
    }

    // Windows of 12 s every 3 s over all of the samples (mono, 11025 Hz);
    // audio shorter than a window is one window of all of it, and audio too
    // short for a tempo has no windows. The onset envelope is computed once,
    // over all of the samples, and each window searches its part of it. The
    // track's level is that of the samples' own tempo (searchSamples).
    static TempoMapSearch of(std::span<const float> samples);
    // The same from an onset envelope of the whole audio, whose first frame
    // starts `start` seconds in; `trackTempo`, when known, is the track's
    // own tempo, whose level the windows favour.
    static TempoMapSearch ofEnvelope(std::span<const float> envelope, double start = 0,
                                     std::optional<double> trackTempo = std::nullopt);

    // Each window's tempo on the track's level, folded into the range when
    // one is given, as the file's tempo is. A window that reads its own
    // answer keeps its result as searched (with the range's rules applied);
    // one that reads another level of it has the confidence of that tempo.
    TempoMap map(const std::optional<TempoRange>& range = std::nullopt) const;

    // One a window, in order; what map() folds. The windows' searches are
    // not kept once read: a track's are hundreds of kilobytes.
    const std::vector<Reading>& readings() const noexcept { return readings_; }
    // Where the tempo changes, in seconds, in order.
    const std::vector<double>& changes() const noexcept { return changes_; }
    double duration() const noexcept { return duration_; }

private:
    friend TrackSearch searchTrack(std::span<const float> samples);

    // The readings and changes of the windows, the changes located in the
    // envelope when one is given (its first frame `envelopeStart` seconds in).
    void read(const std::vector<Window>& windows, std::optional<double> trackTempo, std::span<const float> envelope,
              double envelopeStart);

    std::vector<Reading> readings_;
    std::vector<double> changes_;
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
