// Loading a file: the probe, then the choice between decoding it in chunks
// side by side (chunked_decode.cpp) and in one piece (audio_file.cpp).

#include "analysis/decode/decode_failure.hpp"
#include "analysis/decode/decode_internal.hpp"
#include "analysis/decode/shared_file.hpp"
#include "analysis/decode/source_scan.hpp"
#include "analysis/errors.hpp"
#include "analysis/thread_budget.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace quintrel::decode {

namespace {

// The audio stream to decode and its decoder.
std::pair<int, const AVCodec*> audioStream(AVFormatContext& format)
{
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(&format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (index >= 0 && codec)
        return {index, codec};
    if (index == AVERROR_DECODER_NOT_FOUND) {
        // Audio there is, in an encoding FFmpeg may or may not know.
        const int any = av_find_best_stream(&format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        const AVCodecID id = any >= 0 ? format.streams[any]->codecpar->codec_id : AV_CODEC_ID_NONE;
        if (id != AV_CODEC_ID_NONE)
            throw noDecoder(id);
        throw TempoError::unreadable("audio in an encoding FFmpeg doesn't know");
    }
    throw TempoError::unreadable(index < 0 ? ffmpeg::errorText(index) : "no decoder");
}

Samples decodeAudio(const std::shared_ptr<const SharedFile>& opened, ffmpeg::FormatContextPtr format,
                    std::int64_t tagsEnd, bool mayBeAudio, double maxSeconds, const DecodeOptions& options,
                    const ChunkedDecodeTuning& tuning);

Samples decodeOpenFile(const std::shared_ptr<const SharedFile>& opened, double maxSeconds,
                       const DecodeOptions& options, const ChunkedDecodeTuning& tuning)
{
    const std::int64_t size = opened->size();
    if (size < 0)
        throw systemFailure(static_cast<int>(-size));
    if (size == 0)
        throw DecodeError(DecodeError::Code::empty, 0, "0 bytes");
    // Tags at the start hold nothing the decode needs, yet may be tens of
    // megabytes of cover art: every demuxer starts reading past them.
    const std::int64_t tagsEnd = leadingTagsSize(*opened);
    // Tags and nothing after them: a download that stopped there.
    if (tagsEnd >= size)
        throw DecodeError(DecodeError::Code::damaged, AVERROR_EOF, "tags only, no audio after them");
    ffmpeg::FormatContextPtr format = openDemuxer(opened, {{}, tagsEnd});
    const bool byContent = format->probe_score > nameOnlyProbeScore;
    const bool audio = mayBeAudio(format->probe_score, *opened, tagsEnd);
    try {
        return decodeAudio(opened, std::move(format), tagsEnd, audio, maxSeconds, options, tuning);
    } catch (const TempoError& error) {
        // A demuxer chosen for the name alone that finds nothing to convert:
        // the bytes are not in its format at all.
        if (byContent)
            throw;
        throw DecodeError(audio ? DecodeError::Code::damaged : DecodeError::Code::notAudio, AVERROR_INVALIDDATA,
                          error.detail());
    }
}

Samples decodeAudio(const std::shared_ptr<const SharedFile>& opened, ffmpeg::FormatContextPtr format,
                    std::int64_t tagsEnd, bool mayBeAudio, double maxSeconds, const DecodeOptions& options,
                    const ChunkedDecodeTuning& tuning)
{
    const auto [streamIndex, codec] = audioStream(*format);
    if (tuning.afterProbe)
        tuning.afterProbe();
    if (tuning.report)
        *tuning.report = {};

    const AVStream& stream = *format->streams[streamIndex];
    if (options.maxThreads != 1) {
        std::optional<Samples> samples =
            decodeInChunks(opened, *format, stream, *codec, tagsEnd, maxSeconds, options, tuning);
        if (samples)
            return std::move(*samples);
    }

    // One piece: resampling gets a thread of its own when one is free, and
    // when there is decoding to overlap it with: below the lowest rate music
    // comes in, a header's claim leaves next to nothing to decode.
    constexpr int lowestMusicRate = 8000;
    ThreadBudget& budget = options.budget ? *options.budget : ThreadBudget::process();
    ThreadBudget::Lease helper;
    if (options.maxThreads != 1 && stream.codecpar->sample_rate >= lowestMusicRate)
        helper = budget.tryAcquire(1);
    return decodeSequentially(std::move(format), streamIndex, *codec, maxSeconds, helper.threads() > 0,
                              mayBeAudio, options.stop);
}

} // namespace

Samples load(const std::filesystem::path& file, double maxSeconds, DecodeOptions options,
             const ChunkedDecodeTuning& tuning)
{
    ffmpeg::setUpFfmpeg();
    const std::shared_ptr<const SharedFile> opened = SharedFile::open(file);
    try {
        return decodeOpenFile(opened, maxSeconds, options, tuning);
    } catch (const FileError&) {
        // What FFmpeg made of a read the system failed says nothing of the
        // file: the system's failure is the reason.
        if (const int error = opened->readError())
            throw systemFailure(error);
        throw;
    }
}

} // namespace quintrel::decode

namespace quintrel {

Samples TempoEstimator::load(const std::filesystem::path& file, double maxSeconds, DecodeOptions options)
{
    return decode::load(file, maxSeconds, options, {});
}

} // namespace quintrel
