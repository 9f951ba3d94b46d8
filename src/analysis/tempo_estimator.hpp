#pragma once
// The tempo analysis: onset envelope, tempo search and file estimation.
// Stateless: every call owns its buffers and transform plans.

#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace quintrel {

// The threads that decoding one file may use. `several` suits a file on its
// own: resampling overlaps decoding on a thread of its own, and decoders that
// work on several frames at once (FLAC, ALAC, WavPack) get a second thread.
// `one` keeps it all on the calling thread, for callers that already analyse
// several files at once and so have no core to spare.
enum class DecodeThreads { one, several };

struct TempoEstimator {
    // One tempo estimate. As returned by tempo(), bpm lies in 60..200 and
    // confidence in 0..1.
    struct Result {
        double bpm = 0;
        double confidence = 0;
        bool operator==(const Result&) const = default;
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

    // Decodes up to maxSeconds of a local audio file to mono float samples at
    // 11025 Hz. A file much longer than maxSeconds skips a lead-in first.
    // Throws DecodeError (the decoder's own message) when the file can't be
    // opened or decoding fails, TempoError::unreadable() when it opens but
    // holds no audio the decoder can convert.
    static std::vector<float> load(const std::filesystem::path& file, double maxSeconds,
                                   DecodeThreads threads = DecodeThreads::several);

    // load(file, 900, threads) then estimate(samples). Blocking: call it off
    // the UI thread.
    static std::optional<Result> estimate(const std::filesystem::path& file,
                                          DecodeThreads threads = DecodeThreads::several);

    // The tempo of decoded samples: the loudest whole minute of them when
    // they are longer than a minute, else all of them.
    static std::optional<Result> estimate(std::span<const float> samples);

    // The stretch estimate() analyses: all of the samples up to 661500 of
    // them, else the loudest 661500 starting on a whole second.
    static std::span<const float> loudestMinute(std::span<const float> samples);
};

} // namespace quintrel
