// Loading a file: the probe, then the choice between decoding it in chunks
// side by side (chunked_decode.cpp) and in one piece (audio_file.cpp).

#include "analysis/decode/decode_internal.hpp"
#include "analysis/decode/shared_file.hpp"
#include "analysis/decode/source_scan.hpp"
#include "analysis/errors.hpp"
#include "analysis/thread_budget.hpp"

#include <memory>
#include <optional>
#include <utility>

namespace quintrel::decode {

Samples load(const std::filesystem::path& file, double maxSeconds, DecodeOptions options,
             const ChunkedDecodeTuning& tuning)
{
    ffmpeg::setUpFfmpeg();
    const std::shared_ptr<const SharedFile> opened = SharedFile::open(file);
    // Tags at the start hold nothing the decode needs, yet may be tens of
    // megabytes of cover art: every demuxer starts reading past them.
    const std::int64_t tagsEnd = leadingTagsSize(*opened);
    ffmpeg::FormatContextPtr format = openDemuxer(opened, {{}, tagsEnd});
    const AVCodec* codec = nullptr;
    const int streamIndex = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (streamIndex < 0 || !codec)
        throw TempoError::unreadable();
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
                              options.stop);
}

} // namespace quintrel::decode

namespace quintrel {

Samples TempoEstimator::load(const std::filesystem::path& file, double maxSeconds, DecodeOptions options)
{
    return decode::load(file, maxSeconds, options, {});
}

} // namespace quintrel
