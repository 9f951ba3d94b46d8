#pragma once
// The tempo analysis: onset envelope, tempo search and file estimation.
// Stateless: every call owns its buffers and transform plans.

#include "analysis/samples.hpp"
#include "analysis/tempo/meter.hpp"

#include <filesystem>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

namespace quintrel {

class ThreadBudget;

// How one file is decoded. Long files are cut into stretches on a fixed grid
// that decode side by side and give exactly the samples of a decode from start
// to end, whatever the number of threads.
struct DecodeOptions {
    // The most threads this file may use, the calling thread included:
    // 1 decodes from start to end on the calling thread alone; 0 takes as
    // many as the budget has free while the file decodes.
    std::size_t maxThreads = 0;
    // Where the threads beyond the calling one come from; null: the
    // process's budget. The calling thread is the caller's own and is not
    // counted here.
    ThreadBudget* budget = nullptr;
    // Once stop is requested, the decode ends at its next packet or stretch,
    // and estimate() before the tempo search, by throwing AnalysisCancelled.
    std::stop_token stop = {};
};

struct TempoEstimator {
    // One tempo estimate. As returned by tempo(), bpm lies in 60..200 and
    // confidence in 0..1.
    struct Result {
        double bpm = 0;
        double confidence = 0;
        bool operator==(const Result&) const = default;
    };

    // A search's result with what it was found in, so that a tempo range
    // (tempo_range.hpp) can be applied to it afterwards, and again whenever
    // the range changes, without the audio.
    struct Search {
        Result result;
        // The octave rule doubled the refined tempo.
        bool octaveDoubled = false;
        // The envelope's normalised autocorrelation by lag, 0 .. min(n/2, 1380).
        std::vector<float> autocorrelation;
        // How the beats group into bars; none while not measured.
        MeterReading meter;
    };

    static constexpr double sampleRate = 11025.0;
    static constexpr std::size_t frameLength = 1024;
    static constexpr std::size_t hop = 128;
    // Envelope values per minute of audio: 11025 * 60 / 128.
    static constexpr double framesPerMinute = 5167.96875;
    // An envelope shorter than this gives no tempo (about 4 s of audio).
    static constexpr std::size_t minimumEnvelope = 345;
    // At most this much of a file is analysed: the loudest whole minute.
    static constexpr std::size_t analysisWindow = 661500;
    static constexpr double maxFileSeconds = 900.0;

    // Onset strength of mono 11025 Hz audio, one value per 128 samples,
    // standardised to zero mean and unit deviation. Empty when n <= 1151.
    static std::vector<float> onsetEnvelope(std::span<const float> samples);

    // The tempo of an onset envelope, or none when it shows no beat.
    static std::optional<Result> tempo(std::span<const float> envelope);
    // tempo() with the autocorrelation it searched.
    static std::optional<Search> search(std::span<const float> envelope);

    // Decodes up to maxSeconds of a local audio file to mono float samples at
    // 11025 Hz. A file much longer than maxSeconds skips a lead-in first.
    // Throws DecodeError when the file can't be opened or decoding fails
    // (what() says why in a sentence, detail() in FFmpeg's or the system's
    // words), TempoError::unreadable() when it opens but holds no audio the
    // decoder can convert, AnalysisCancelled when options.stop is requested
    // while it decodes. A read that fails once audio has been decoded ends
    // the decode as the end of the file does.
    static Samples load(const std::filesystem::path& file, double maxSeconds,
                        DecodeOptions options = {});

    // load(file, 900, options) then estimate(samples). Blocking: call it off
    // the UI thread. Throws AnalysisCancelled once options.stop is requested.
    static std::optional<Result> estimate(const std::filesystem::path& file,
                                          DecodeOptions options = {});
    // estimate() with the search behind its result.
    static std::optional<Search> searchFile(const std::filesystem::path& file, DecodeOptions options = {});

    // The tempo of decoded samples: the loudest whole minute of them when
    // they are longer than a minute, else all of them.
    static std::optional<Result> estimate(std::span<const float> samples);
    static std::optional<Search> searchSamples(std::span<const float> samples);

    // The stretch estimate() analyses: all of the samples up to 661500 of
    // them, else the loudest 661500 starting on a whole second.
    static std::span<const float> loudestMinute(std::span<const float> samples);
};

} // namespace quintrel
