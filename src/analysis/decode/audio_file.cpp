// Decoding audio files to mono float samples at the analysis rate, on
// FFmpeg. Only local files are ever opened.

#include "analysis/audio_extensions.hpp"
#include "analysis/decode/chunk_resampler.hpp"
#include "analysis/decode/decode_failure.hpp"
#include "analysis/decode/decode_internal.hpp"
#include "analysis/errors.hpp"
#include "analysis/decode/ffmpeg_raii.hpp"
#include "analysis/decode/mono_resampler.hpp"
#include "analysis/decode/shared_file.hpp"
#include "analysis/decode/source_scan.hpp"
#include "analysis/tempo_estimator.hpp"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/samplefmt.h>
}

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace quintrel::decode {
namespace {

constexpr double analysisRate = TempoEstimator::sampleRate;
// A lead-in is skipped only from files longer than maxSeconds plus this
// margin, and never more than this share of the file.
constexpr double leadInMargin = 20.0;
constexpr double leadInShare = 0.2;

} // namespace

std::int64_t sampleCount(double seconds, double rate)
{
    const double count = std::floor(seconds * rate);
    if (!(count > 0))
        return 0;
    if (count >= 0x1p62)
        return std::int64_t{1} << 62;
    return static_cast<std::int64_t>(count);
}

bool mayBeAudio(int probeScore, const SharedFile& file, std::int64_t start)
{
    // A name and stray bytes that pass for an MP3 frame score alike: they
    // tie, and then no format matches. Damage can leave no more than an
    // audio file's name, and bytes that are no text.
    if (probeScore > nameOnlyProbeScore)
        return true;
    return isNamedLikeAudio(file.path()) && !startsLikeText(file, start);
}

ffmpeg::FormatContextPtr openDemuxer(std::shared_ptr<const SharedFile> file, FileView view,
                                     const AVInputFormat* format, bool findStreamInfo)
{
    // Nested opens a demuxer makes (playlists, references) stay local.
    ffmpeg::Dictionary options;
    if (!options.set("protocol_whitelist", "file"))
        ffmpeg::throwDecodeError(AVERROR(ENOMEM));
    // MP3 seeks read the frames up to the target rather than trust the
    // table of contents, which misplaces samples.
    if (!options.set("usetoc", "0"))
        ffmpeg::throwDecodeError(AVERROR(ENOMEM));
    // A demuxer opened for what an earlier one found has nothing to probe:
    // without this, the WAV demuxer looks for other codecs inside 16-bit
    // PCM over the first packets it reads, probing every format each time.
    if (!findStreamInfo && !options.set("probesize", "32"))
        ffmpeg::throwDecodeError(AVERROR(ENOMEM));
    // The name only hints at the format; the bytes come from the open file.
    const std::string url = "file:" + file->path().string();
    const std::shared_ptr<const SharedFile> source = file;
    const std::int64_t start = view.header.empty() ? view.rest : 0;
    ffmpeg::IoContextPtr reader = openReader(std::move(file), std::move(view));
    // The probe FFmpeg would make, made here to keep its score: how a failure
    // to read the header is told to users depends on it.
    int probeScore = AVPROBE_SCORE_MAX;
    if (!format) {
        probeScore = av_probe_input_buffer2(reader.get(), &format, url.c_str(), nullptr, 0, 0);
        if (probeScore < 0) // AVERROR_INVALIDDATA: no format matched
            throw formatFailure(probeScore, mayBeAudio(0, *source, start));
    }
    ffmpeg::FormatContextPtr context(avformat_alloc_context());
    if (!context)
        ffmpeg::throwDecodeError(AVERROR(ENOMEM));
    context->pb = reader.get();
    context->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVFormatContext* opened = context.release(); // avformat_open_input frees it on failure
    if (const int result = avformat_open_input(&opened, url.c_str(), format, options.address());
        result < 0)
        throw formatFailure(result, mayBeAudio(probeScore, *source, start));
    context.reset(opened);
    reader.release(); // closed with the context
    context->probe_score = probeScore;
    if (findStreamInfo) {
        if (const int result = avformat_find_stream_info(context.get(), nullptr); result < 0)
            throw formatFailure(result, mayBeAudio(probeScore, *source, start));
    }
    return context;
}

ffmpeg::CodecContextPtr openDecoder(const AVStream& stream, const AVCodec& codec, int threads)
{
    ffmpeg::CodecContextPtr decoder(avcodec_alloc_context3(&codec));
    if (!decoder)
        ffmpeg::throwDecodeError(AVERROR(ENOMEM));
    if (const int result = avcodec_parameters_to_context(decoder.get(), stream.codecpar); result < 0)
        ffmpeg::throwDecodeError(result); // it only allocates
    decoder->pkt_timebase = stream.time_base;
    // Decoders that offer float output give it then (libopus would otherwise
    // give 16 bits); the others keep their own format, which downmix() reads.
    decoder->request_sample_fmt = AV_SAMPLE_FMT_FLT;
    // Decoders that work on several frames at once (FLAC, ALAC, WavPack) use
    // these; the others ignore it.
    decoder->thread_count = threads;
    decoder->thread_type = FF_THREAD_FRAME;
    // A decoder that won't take the stream's parameters: no conversion of
    // this stream to the analysis format.
    if (const int result = avcodec_open2(decoder.get(), &codec, nullptr); result < 0) {
        if (result == AVERROR(ENOMEM))
            ffmpeg::throwDecodeError(result);
        if (result == AVERROR_PATCHWELCOME || result == AVERROR(ENOSYS))
            throw formatFailure(result, true);
        throw TempoError::unreadable(ffmpeg::errorText(result));
    }
    return decoder;
}

std::optional<double> durationSeconds(const AVFormatContext& format, const AVStream& stream)
{
    std::optional<double> duration;
    if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0)
        duration = static_cast<double>(stream.duration) * av_q2d(stream.time_base);
    else if (format.duration != AV_NOPTS_VALUE && format.duration > 0)
        duration = static_cast<double>(format.duration) / AV_TIME_BASE;
    // Uncompressed audio can't last longer than its bytes: a header that
    // claims more would move the lead-in past the end and size the output
    // for audio that isn't there.
    const AVCodecParameters& codec = *stream.codecpar;
    if (duration && format.pb && av_get_bits_per_sample(codec.codec_id) > 0 &&
        codec.block_align > 0 && codec.sample_rate > 0) {
        const std::int64_t bytes = avio_size(format.pb);
        if (bytes >= 0)
            duration = std::min(*duration, static_cast<double>(bytes) / codec.block_align /
                                               codec.sample_rate);
    }
    return duration;
}

SourceRange rangeToDecode(std::optional<double> duration, int rate, double maxSeconds)
{
    SourceRange range{0, sampleCount(maxSeconds, rate)};
    if (duration && *duration > maxSeconds + leadInMargin) {
        const double start = std::min(*duration - maxSeconds, leadInShare * *duration);
        range.first = sampleCount(start, rate);
    }
    return range;
}

void preferHugePages([[maybe_unused]] std::span<const float> memory)
{
#ifdef MADV_HUGEPAGE
    const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(memory.data());
    const auto end = reinterpret_cast<std::uintptr_t>(memory.data() + memory.size());
    const std::uintptr_t firstPage = (begin + pageSize - 1) / pageSize * pageSize;
    const std::uintptr_t lastPage = end / pageSize * pageSize;
    if (lastPage > firstPage)
        madvise(reinterpret_cast<void*>(firstPage), lastPage - firstPage, MADV_HUGEPAGE);
#endif
}

std::int64_t codecPreroll(AVCodecID codec, int rate)
{
    switch (codec) {
    case AV_CODEC_ID_MP3: // the bit reservoir and the overlap: ten frames
        return 11520;
    case AV_CODEC_ID_VORBIS: // one long block's overlap
        return 2048;
    case AV_CODEC_ID_OPUS: // its predictors settle within half a second
        return rate;
    default: // FLAC and PCM frames stand alone
        return 0;
    }
}

namespace {

// One decode of the audio stream of an open file: demuxing, decoding and
// downmixing on the calling thread, resampling on the calling thread too or
// on a thread of its own.
class StreamDecoder {
public:
    StreamDecoder(ffmpeg::FormatContextPtr format, int streamIndex, const AVCodec& codec,
                  double maxSeconds, bool resampleThread, bool mayBeAudio, std::stop_token stop)
        : format_(std::move(format)),
          stream_(*format_->streams[streamIndex]),
          // One decoder thread, whatever else runs: a frame-threaded
          // decoder reports damage later and loses other frames with it, so
          // its samples would depend on the thread count.
          decoder_(openDecoder(stream_, codec, 1)),
          packet_(av_packet_alloc()),
          frame_(av_frame_alloc()),
          maxSeconds_(maxSeconds),
          resampleThread_(resampleThread),
          mayBeAudio_(mayBeAudio),
          stop_(std::move(stop))
    {
        if (!packet_ || !frame_)
            ffmpeg::throwDecodeError(AVERROR(ENOMEM));
        rate_ = decoder_->sample_rate;
        if (rate_ <= 0)
            throw TempoError::unreadable("no sample rate");
        // Only the chosen stream is demuxed: skips cover art, video, other tracks.
        for (unsigned i = 0; i < format_->nb_streams; ++i)
            if (static_cast<int>(i) != streamIndex)
                format_->streams[i]->discard = AVDISCARD_ALL;
        range_ = rangeToDecode(durationSeconds(*format_, stream_), rate_, maxSeconds);
        remaining_ = range_.length;
        chunk_.rate = rate_;
    }

    Samples run()
    {
        resampler_.emplace(
            ResampledOutput(rate_, static_cast<std::size_t>(sampleCount(maxSeconds_, analysisRate)),
                            std::isfinite(maxSeconds_)),
            resampleThread_);
        seekToFirstSample();
        while (remaining_ > 0 && !resamplingStopped_) {
            AnalysisCancelled::throwIfRequested(stop_);
            // A read error ends decoding as the end of the file does: the
            // audio decoded so far is still worth analysing.
            if (av_read_frame(format_.get(), packet_.get()) < 0) {
                decode(nullptr); // drains the decoder
                break;
            }
            if (packet_->stream_index == stream_.index)
                decode(packet_.get());
            av_packet_unref(packet_.get());
        }
        sendChunk();
        Samples samples = resampler_->finish();
        // Rejected packets and not one frame: damaged audio, or bytes that
        // were never audio, which must not pass for silence.
        if (packetsRejected_ && !framesDecoded_)
            throw formatFailure(AVERROR_INVALIDDATA, mayBeAudio_);
        return samples;
    }

private:
    // Source samples gathered before a chunk goes to the resampler.
    static constexpr std::size_t chunkSamples = 16384;

    void seekToFirstSample()
    {
        if (range_.first == 0) {
            position_ = 0;
            return;
        }
        // Land on or before the first sample, early enough for the decoder to
        // give there what it gives when decoding from the start; the frames'
        // timestamps then tell how much to drop. When the demuxer can't seek,
        // reading goes on from the start and drops everything before the
        // first sample.
        const std::int64_t start =
            std::max<std::int64_t>(0, range_.first - codecPreroll(decoder_->codec_id, rate_));
        const std::int64_t target =
            origin() + av_rescale_q(start, AVRational{1, rate_}, stream_.time_base);
        const bool seeked =
            av_seek_frame(format_.get(), stream_.index, target, AVSEEK_FLAG_BACKWARD) >= 0;
        positionWithoutTimestamp_ = seeked ? start : 0;
        position_.reset();
    }

    std::int64_t origin() const
    {
        return stream_.start_time != AV_NOPTS_VALUE ? stream_.start_time : 0;
    }

    // Sends a packet (nullptr: the end of the stream) and takes the frames it gives.
    void decode(const AVPacket* packet)
    {
        const int sent = avcodec_send_packet(decoder_.get(), packet);
        if (sent == AVERROR(ENOMEM))
            ffmpeg::throwDecodeError(sent);
        if (sent < 0 && sent != AVERROR_EOF)
            packetsRejected_ = true; // damaged data: skip this packet
        while (remaining_ > 0 && !resamplingStopped_) {
            const int received = avcodec_receive_frame(decoder_.get(), frame_.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return;
            if (received == AVERROR(ENOMEM))
                ffmpeg::throwDecodeError(received);
            if (received < 0) { // frame-threaded decoders report damage here
                packetsRejected_ = true;
                return;
            }
            framesDecoded_ = true;
            take(*frame_);
            av_frame_unref(frame_.get());
        }
    }

    // Downmixes the part of a frame within the range into the current chunk.
    void take(const AVFrame& frame)
    {
        if (frame.sample_rate > 0 && frame.sample_rate != chunk_.rate) {
            sendChunk();
            remaining_ = av_rescale(remaining_, frame.sample_rate, chunk_.rate);
            chunk_.rate = frame.sample_rate;
        }
        if (!position_) {
            const std::int64_t pts = frame.best_effort_timestamp;
            position_ = pts == AV_NOPTS_VALUE
                            ? positionWithoutTimestamp_
                            : av_rescale_q(pts - origin(), stream_.time_base, AVRational{1, rate_});
        }
        const std::int64_t skip =
            std::clamp<std::int64_t>(range_.first - *position_, 0, frame.nb_samples);
        const std::int64_t count = std::min<std::int64_t>(frame.nb_samples - skip, remaining_);
        *position_ += frame.nb_samples;
        if (count <= 0)
            return;
        std::vector<float>& samples = chunk_.samples;
        const std::size_t used = samples.size();
        if (used == 0)
            samples.reserve(chunkSamples + static_cast<std::size_t>(count));
        samples.resize(used + static_cast<std::size_t>(count));
        decode::downmix(frame, static_cast<int>(skip), static_cast<int>(count), samples.data() + used);
        remaining_ -= count;
        if (samples.size() >= chunkSamples)
            sendChunk();
    }

    void sendChunk()
    {
        if (chunk_.samples.empty())
            return;
        resamplingStopped_ = !resampler_->send(chunk_);
    }

    ffmpeg::FormatContextPtr format_;
    AVStream& stream_;
    ffmpeg::CodecContextPtr decoder_;
    ffmpeg::PacketPtr packet_;
    ffmpeg::FramePtr frame_;
    double maxSeconds_;
    bool resampleThread_;
    bool mayBeAudio_;
    std::stop_token stop_;
    int rate_ = 0; // the stream's rate, which positions are counted in
    SourceRange range_;
    std::int64_t remaining_ = 0; // counted at chunk_.rate
    std::optional<std::int64_t> position_;      // source sample at the next frame's start
    std::int64_t positionWithoutTimestamp_ = 0; // assumed for a first frame with no timestamp
    MonoChunk chunk_;
    bool resamplingStopped_ = false;
    bool framesDecoded_ = false;
    bool packetsRejected_ = false;
    std::optional<ChunkResampler> resampler_; // last: its thread stops first
};

} // namespace

Samples decodeSequentially(ffmpeg::FormatContextPtr format, int streamIndex,
                           const AVCodec& codec, double maxSeconds, bool resampleThread,
                           bool mayBeAudio, std::stop_token stop)
{
    return StreamDecoder(std::move(format), streamIndex, codec, maxSeconds, resampleThread, mayBeAudio,
                         std::move(stop))
        .run();
}

} // namespace quintrel::decode
