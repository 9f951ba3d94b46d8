// Decoding a long file as chunks side by side. Each chunk has its own
// demuxer, decoder and resampler and writes its stretch of the output in
// place; the samples are those of a decode from start to end:
// - the signal is mixed to mono before resampling, so the resampler is the
//   only stage with memory that crosses a chunk boundary;
// - boundaries lie where source and output samples coincide, so a resampler
//   started on the grid before a boundary computes exactly the samples a
//   resampler running from the start computes there;
// - each decoder starts a codec-dependent stretch earlier still, so its
//   output has settled by the time the resampler needs it;
// - decoded samples are placed by counting from one offset agreed by the
//   first frames' timestamps (Ogg gives some Vorbis frames late ones).
// Whenever a chunk can't show that it lines up, the file decodes
// sequentially instead, so the result never depends on the chunks.

#include "analysis/decode_internal.hpp"
#include "analysis/errors.hpp"
#include "analysis/mono_resampler.hpp"
#include "analysis/shared_file.hpp"
#include "analysis/source_scan.hpp"
#include "analysis/thread_budget.hpp"

extern "C" {
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <span>
#include <string_view>
#include <thread>
#include <utility>

namespace quintrel::decode {
namespace {

constexpr std::int64_t analysisRate = 11025;
// Resampler input before a boundary whose output is dropped: far more than
// the filter reaches (about 16 source samples per output step).
constexpr std::int64_t resamplerPreroll = 2048;
// Frames whose timestamps vote on the placement of a chunk.
constexpr std::size_t placementVotes = 8;

// Thrown when a chunk can't show that its samples line up with a decode from
// the start; the file is then decoded sequentially.
struct Misaligned {};

bool isSplittablePcm(AVCodecID codec)
{
    switch (codec) {
    case AV_CODEC_ID_PCM_U8:
    case AV_CODEC_ID_PCM_S8:
    case AV_CODEC_ID_PCM_S16LE:
    case AV_CODEC_ID_PCM_S16BE:
    case AV_CODEC_ID_PCM_S24LE:
    case AV_CODEC_ID_PCM_S24BE:
    case AV_CODEC_ID_PCM_S32LE:
    case AV_CODEC_ID_PCM_S32BE:
    case AV_CODEC_ID_PCM_F32LE:
    case AV_CODEC_ID_PCM_F32BE:
    case AV_CODEC_ID_PCM_F64LE:
    case AV_CODEC_ID_PCM_F64BE:
        return true;
    default:
        return false;
    }
}

// Containers and codecs whose chunks were checked to decode exactly. AAC is
// not among them: with perceptual noise substitution its noise generator's
// state runs through the whole stream, so no chunk can start mid-stream.
// Ogg only as one intact stream: after a seek its demuxer stops at the end
// of a chained file's link, and the layout would follow the last link's
// length.
bool splittable(const AVInputFormat& format, AVCodecID codec, const SharedFile& file)
{
    const std::string_view container = format.name;
    if (container == "mp3")
        return codec == AV_CODEC_ID_MP3;
    if (container == "ogg")
        return (codec == AV_CODEC_ID_VORBIS || codec == AV_CODEC_ID_OPUS) &&
               isOneIntactOggStream(file);
    if (container == "flac")
        return codec == AV_CODEC_ID_FLAC;
    if (container == "wav" || container == "aiff")
        return isSplittablePcm(codec);
    return false;
}

// The file as probed once, for every chunk to open alike.
struct Source {
    std::shared_ptr<const SharedFile> file;
    const AVFormatContext& format;
    const AVStream& stream;
    const AVCodec& codec;
    int rate = 0;
    std::int64_t origin = 0;     // the stream's start, in its time base
    std::int64_t tagsEnd = 0;    // where demuxers start reading: past leading tags
};

// Where the chunks lie. Boundaries count source samples from range.first,
// on multiples of `grid`, where `outputPerGrid` output samples fall.
struct Layout {
    SourceRange range;
    std::int64_t span = 0; // source samples the file is expected to hold from range.first
    std::int64_t grid = 1;
    std::int64_t outputPerGrid = 1;
    std::vector<std::int64_t> boundaries; // the first is 0
    std::size_t limit = 0;                // output samples at most

    std::size_t chunks() const { return boundaries.size(); }
    std::size_t outputIndex(std::int64_t boundary) const
    {
        return static_cast<std::size_t>(boundary / grid * outputPerGrid);
    }
    std::size_t slotStart(std::size_t k) const
    {
        return std::min(outputIndex(boundaries[k]), limit);
    }
    std::size_t slotEnd(std::size_t k) const
    {
        return k + 1 < chunks() ? slotStart(k + 1) : limit;
    }
};

Layout makeLayout(int rate, SourceRange range, std::int64_t span, double chunkSeconds,
                  std::size_t limit)
{
    Layout layout;
    layout.range = range;
    layout.span = span;
    const std::int64_t common = std::gcd(std::int64_t{rate}, analysisRate);
    layout.grid = rate / common;
    layout.outputPerGrid = analysisRate / common;
    layout.limit = limit;
    const std::int64_t chunk = std::max<std::int64_t>(
        1, std::llround(chunkSeconds * rate / static_cast<double>(layout.grid))) * layout.grid;
    for (std::int64_t boundary = 0; boundary < span; boundary += chunk)
        layout.boundaries.push_back(boundary);
    // A last chunk under a quarter of the others joins the one before.
    if (layout.chunks() > 1 && span - layout.boundaries.back() < chunk / 4)
        layout.boundaries.pop_back();
    return layout;
}

// Where MP3 frames lie, gathered from every chunk's demuxer. An MP3 seek that
// must be exact reads every frame from the nearest known one before the
// target; without this each chunk would read from the start of the file.
class FrameIndex {
public:
    // Gives the stream the known frame nearest before `timestamp`, if any.
    void lend(AVStream& stream, std::int64_t timestamp)
    {
        const std::lock_guard lock(mutex_);
        auto after = positions_.upper_bound(timestamp);
        if (after == positions_.begin())
            return;
        const auto& [frameTimestamp, position] = *std::prev(after);
        av_add_index_entry(&stream, position, frameTimestamp, 0, 0, AVINDEX_KEYFRAME);
    }

    // Keeps the frames the stream's demuxer has found.
    void gather(AVStream& stream)
    {
        const int count = avformat_index_get_entries_count(&stream);
        const std::lock_guard lock(mutex_);
        for (int i = 0; i < count; ++i)
            if (const AVIndexEntry* entry = avformat_index_get_entry(&stream, i))
                positions_.emplace(entry->timestamp, entry->pos);
    }

private:
    std::mutex mutex_;
    std::map<std::int64_t, std::int64_t> positions_;
};

// What a chunk put into its slot of the output.
struct ChunkResult {
    std::size_t written = 0;     // samples from the slot's start
    bool reachedEnd = false;     // the input ended (end of file or of the range) in it
    std::vector<float> overflow; // the last chunk's samples past the output buffer
    // The decoded source samples just before its own boundary (head) and the
    // next chunk's (tail), where the two chunks overlap. Equal pairs show
    // that neighbours decoded the same samples at the same places.
    std::vector<float> head;
    std::vector<float> tail;
};

class ChunkDecoder {
public:
    ChunkDecoder(const Source& source, const Layout& layout, std::size_t index,
                 std::span<float> output, FrameIndex* frames, bool fail)
        : source_(source), layout_(layout), index_(index), output_(output), frames_(frames),
          fail_(fail),
          slotStart_(layout.slotStart(index)), slotEnd_(layout.slotEnd(index)),
          resampler_(source.rate)
    {
        const std::int64_t boundary = layout.range.first + layout.boundaries[index];
        // The first chunk starts its resampler where a decode from the start
        // does; the others a grid-aligned stretch before their boundary.
        const std::int64_t overlap =
            (resamplerPreroll + layout.grid - 1) / layout.grid * layout.grid;
        resamplerStart_ = index == 0 ? boundary : boundary - overlap;
        produced_ = static_cast<std::int64_t>(
            layout.outputIndex(resamplerStart_ - layout.range.first));
        inputEnd_ = layout.range.first + layout.range.length;
        head_ = {resamplerStart_, boundary};
        if (index + 1 < layout.chunks()) {
            const std::int64_t next = layout.range.first + layout.boundaries[index + 1];
            tail_ = {next - overlap, next};
        }
        decodeStart_ = std::max<std::int64_t>(
            0, resamplerStart_ - codecPreroll(source.codec.id, source.rate));
    }

    ChunkResult run()
    {
        if (slotStart_ >= slotEnd_)
            return {};
        open();
        if (needsSeek() && !seek())
            return {}; // nothing there: a later check tells whether that is right
        packet_.reset(av_packet_alloc());
        frame_.reset(av_frame_alloc());
        if (!packet_ || !frame_)
            ffmpeg::throwDecodeError(AVERROR(ENOMEM));
        while (!done_) {
            if (const int read = av_read_frame(format_.get(), packet_.get()); read < 0) {
                // A decode from the start stops at a read error; whether
                // this chunk's is the same one, only that decode can tell.
                if (read != AVERROR_EOF)
                    throw Misaligned{};
                decode(nullptr);
                endOfInput();
                break;
            }
            if (packet_->stream_index == stream_->index)
                decode(packet_.get());
            av_packet_unref(packet_.get());
        }
        if (frames_)
            frames_->gather(*stream_);
        return std::move(result_);
    }

private:
    bool needsSeek() const { return index_ > 0 || layout_.range.first > 0; }

    void open()
    {
        // The container as probed, and past the tags at the start as the
        // first demuxer.
        format_ = openDemuxer(source_.file, source_.tagsEnd, source_.format.iformat, false);
        const int streamIndex = source_.stream.index;
        if (format_->nb_streams != source_.format.nb_streams)
            throw Misaligned{};
        stream_ = format_->streams[streamIndex];
        if (av_cmp_q(stream_->time_base, source_.stream.time_base) != 0)
            throw Misaligned{};
        if (avcodec_parameters_copy(stream_->codecpar, source_.stream.codecpar) < 0)
            ffmpeg::throwDecodeError(AVERROR(ENOMEM));
        for (unsigned i = 0; i < format_->nb_streams; ++i)
            if (static_cast<int>(i) != streamIndex)
                format_->streams[i]->discard = AVDISCARD_ALL;
        // Chunks run side by side already: one thread each.
        decoder_ = openDecoder(*stream_, source_.codec, 1);
    }

    bool seek()
    {
        const std::int64_t target =
            source_.origin +
            av_rescale_q(decodeStart_, AVRational{1, source_.rate}, stream_->time_base);
        if (frames_)
            frames_->lend(*stream_, target);
        const bool seeked =
            av_seek_frame(format_.get(), stream_->index, target, AVSEEK_FLAG_BACKWARD) >= 0;
        if (frames_)
            frames_->gather(*stream_);
        // The first chunk must land as a decode from the start does.
        if (!seeked && index_ == 0)
            throw Misaligned{};
        return seeked;
    }

    void decode(const AVPacket* packet)
    {
        const int sent = avcodec_send_packet(decoder_.get(), packet);
        if (sent == AVERROR(ENOMEM))
            ffmpeg::throwDecodeError(sent);
        // Damaged data is for the sequential decode to deal with.
        if (sent < 0 && sent != AVERROR_EOF)
            throw Misaligned{};
        while (!done_) {
            const int received = avcodec_receive_frame(decoder_.get(), frame_.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return;
            if (received == AVERROR(ENOMEM))
                ffmpeg::throwDecodeError(received);
            // Damage the decoder got past, in its own way.
            if (received < 0 || (frame_->flags & AV_FRAME_FLAG_CORRUPT) ||
                frame_->decode_error_flags != 0)
                throw Misaligned{};
            if (fail_)
                ffmpeg::throwDecodeError(AVERROR_INVALIDDATA);
            take(*frame_);
            av_frame_unref(frame_.get());
        }
    }

    std::int64_t samplePosition(std::int64_t timestamp) const
    {
        return av_rescale_q(timestamp - source_.origin, stream_->time_base,
                            AVRational{1, source_.rate});
    }

    void take(const AVFrame& frame)
    {
        // A change of rate restarts the resampler in a decode from the start.
        if (frame.sample_rate != source_.rate || frame.nb_samples <= 0)
            throw Misaligned{};
        if (!offset_) {
            const std::int64_t timestamp = frame.best_effort_timestamp;
            const auto decoded = static_cast<std::int64_t>(pending_.size());
            if (timestamp != AV_NOPTS_VALUE) {
                if (decoded == 0)
                    firstPlacement_ = samplePosition(timestamp);
                votes_.push_back(samplePosition(timestamp) - decoded);
            } else if (decoded == 0) {
                firstWithoutTimestamp_ = true;
            }
            pending_.resize(pending_.size() + static_cast<std::size_t>(frame.nb_samples));
            downmix(frame, 0, frame.nb_samples, pending_.data() + decoded);
            if (votes_.size() >= placementVotes)
                place();
            return;
        }
        mixed_.resize(static_cast<std::size_t>(frame.nb_samples));
        downmix(frame, 0, frame.nb_samples, mixed_.data());
        feed(mixed_);
    }

    // Settles the offset of the decoded samples from the votes, and feeds
    // what was held back.
    void place()
    {
        std::map<std::int64_t, std::size_t> tally;
        for (const std::int64_t vote : votes_)
            ++tally[vote];
        const auto winner = std::max_element(
            tally.begin(), tally.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        if (winner == tally.end() || winner->second * 2 <= votes_.size())
            throw Misaligned{};
        offset_ = winner->first;
        // The first chunk must agree with how a decode from the start places
        // its samples: from 0 without a seek, else from its first frame.
        if (index_ == 0) {
            const std::int64_t sequential =
                !needsSeek() ? 0
                             : (firstWithoutTimestamp_ ? decodeStart_ : firstPlacement_.value_or(-1));
            if (*offset_ != sequential)
                throw Misaligned{};
        }
        std::vector<float> held = std::move(pending_);
        pending_ = {};
        feed(held);
    }

    // Takes decoded samples that follow those before, placed by counting.
    void feed(std::span<const float> samples)
    {
        const std::int64_t first = *offset_ + counted_;
        counted_ += static_cast<std::int64_t>(samples.size());
        keep(samples, first, head_, result_.head);
        keep(samples, first, tail_, result_.tail);
        if (done_)
            return;
        // The decoder must start before the resampler does.
        if (!started_ && first > resamplerStart_)
            throw Misaligned{};
        const std::int64_t from = std::max(first, resamplerStart_);
        const std::int64_t to = std::min(first + static_cast<std::int64_t>(samples.size()), inputEnd_);
        if (from < to) {
            started_ = true;
            const auto input = samples.subspan(static_cast<std::size_t>(from - first),
                                               static_cast<std::size_t>(to - from));
            scratch_.resize(resampler_.capacityFor(input.size()));
            emit(resampler_.process(input, scratch_));
        }
        if (first + static_cast<std::int64_t>(samples.size()) >= inputEnd_)
            endOfInput();
    }

    // Source samples [from, to) of an overlap with a neighbour.
    struct Overlap {
        std::int64_t from = 0;
        std::int64_t to = 0;
    };

    // Appends the part of `samples`, the source's from `first` on, that
    // lies in the overlap.
    static void keep(std::span<const float> samples, std::int64_t first, Overlap overlap,
                     std::vector<float>& kept)
    {
        const std::int64_t from = std::max(first, overlap.from + static_cast<std::int64_t>(kept.size()));
        const std::int64_t to = std::min(first + static_cast<std::int64_t>(samples.size()), overlap.to);
        if (from < to)
            kept.insert(kept.end(), samples.begin() + (from - first), samples.begin() + (to - first));
    }

    // The input ends here: the resampler gives what it still holds.
    void endOfInput()
    {
        if (done_)
            return;
        if (!offset_) {
            if (pending_.empty())
                throw Misaligned{};
            place();
            if (done_)
                return;
        }
        if (started_) {
            std::size_t made = 0;
            do {
                scratch_.resize(resampler_.capacityFor(0));
                made = resampler_.flush(scratch_);
                emit(made);
            } while (made > 0 && !done_);
        }
        done_ = true;
        result_.reachedEnd = true;
    }

    // Copies the part of the resampler's latest output that lies in the slot.
    void emit(std::size_t count)
    {
        const auto begin = static_cast<std::size_t>(produced_);
        produced_ += static_cast<std::int64_t>(count);
        const std::size_t from = std::max(begin, slotStart_);
        const std::size_t to = std::min(begin + count, slotEnd_);
        for (std::size_t at = from; at < to;) {
            const float* samples = scratch_.data() + (at - begin);
            if (at < output_.size()) {
                const std::size_t n = std::min(to, output_.size()) - at;
                std::memcpy(output_.data() + at, samples, n * sizeof(float));
                at += n;
            } else {
                result_.overflow.insert(result_.overflow.end(), samples, samples + (to - at));
                at = to;
            }
        }
        if (to > from)
            result_.written = to - slotStart_;
        if (begin + count >= slotEnd_)
            done_ = true;
    }

    const Source& source_;
    const Layout& layout_;
    std::size_t index_;
    std::span<float> output_;
    FrameIndex* frames_;
    bool fail_;
    std::size_t slotStart_;
    std::size_t slotEnd_;
    MonoResampler resampler_;
    std::int64_t resamplerStart_ = 0; // source sample the resampler starts at
    std::int64_t produced_ = 0;       // output index of the resampler's next sample
    std::int64_t inputEnd_ = 0;
    std::int64_t decodeStart_ = 0;
    Overlap head_;
    Overlap tail_;

    ffmpeg::FormatContextPtr format_;
    AVStream* stream_ = nullptr;
    ffmpeg::CodecContextPtr decoder_;
    ffmpeg::PacketPtr packet_;
    ffmpeg::FramePtr frame_;

    std::vector<std::int64_t> votes_;
    std::optional<std::int64_t> firstPlacement_;
    bool firstWithoutTimestamp_ = false;
    std::optional<std::int64_t> offset_; // source sample of the first decoded sample
    std::int64_t counted_ = 0;          // decoded samples placed so far
    std::vector<float> pending_;        // decoded before the placement was settled
    std::vector<float> mixed_;
    std::vector<float> scratch_;
    bool started_ = false;
    bool done_ = false;
    ChunkResult result_;
};

// The chunks' results as one output, or none when they don't line up: the
// first chunk short of its slot must have reached the end of the input, and
// every later one must be empty.
std::optional<std::size_t> outputLength(const Layout& layout, const std::vector<ChunkResult>& results)
{
    // Where neighbours both wrote, their overlap must hold the same samples,
    // bit for bit: anything else (damage one of them decoded past, a frame
    // lost or placed elsewhere) is left to the sequential decode.
    for (std::size_t k = 1; k < results.size(); ++k)
        if (results[k].written > 0 &&
            (results[k - 1].tail.size() != results[k].head.size() ||
             std::memcmp(results[k - 1].tail.data(), results[k].head.data(),
                         results[k].head.size() * sizeof(float)) != 0))
            return std::nullopt;
    for (std::size_t k = 0; k < results.size(); ++k) {
        const std::size_t slot = layout.slotEnd(k) - layout.slotStart(k);
        if (results[k].written >= slot && k + 1 < results.size())
            continue;
        if (results[k].written < slot && !results[k].reachedEnd)
            return std::nullopt;
        for (std::size_t later = k + 1; later < results.size(); ++later)
            if (results[later].written > 0)
                return std::nullopt;
        return layout.slotStart(k) + results[k].written;
    }
    return 0;
}

class ChunkedDecode {
public:
    ChunkedDecode(const Source& source, const Layout& layout, const DecodeOptions& options,
                  const ChunkedDecodeTuning& tuning)
        : source_(source), layout_(layout), options_(options), tuning_(tuning),
          results_(layout.chunks())
    {
        if (source.stream.codecpar->codec_id == AV_CODEC_ID_MP3)
            frames_ = std::make_unique<FrameIndex>();
    }

    // The samples, or none when a chunk failed or did not line up.
    std::optional<Samples> run(bool reserveLimit)
    {
        // Room up to the expected end; a last chunk that runs longer keeps
        // the rest aside.
        const std::int64_t expected = layout_.span;
        const std::size_t room = std::max(
            std::min(layout_.limit,
                     layout_.outputIndex((expected + layout_.grid - 1) / layout_.grid * layout_.grid) + 64),
            layout_.slotStart(layout_.chunks() - 1));
        Samples output;
        output.reserve(reserveLimit ? std::max(room, layout_.limit) : room);
        preferHugePages(std::span(output.data(), output.capacity()));
        // Left unwritten: each chunk fills its own slot, so the pages are
        // first touched by the threads that decode into them, side by side.
        output.resize(room);
        output_ = output;
        {
            std::vector<std::jthread> workers; // joined on every way out
            const std::size_t wanted = std::min(
                options_.maxThreads == 0 ? layout_.chunks() : options_.maxThreads, layout_.chunks()) - 1;
            ThreadBudget& budget = options_.budget ? *options_.budget : ThreadBudget::process();
            while (!failed_.load()) {
                addWorkers(workers, budget, wanted);
                if (!decodeNext())
                    break;
            }
        }
        if (failed_.load())
            return std::nullopt;
        const std::optional<std::size_t> length = outputLength(layout_, results_);
        if (!length)
            return std::nullopt;
        output.resize(std::min(*length, output.size()));
        if (*length > output.size()) {
            const std::vector<float>& overflow = results_.back().overflow;
            if (output.size() + overflow.size() != *length)
                return std::nullopt;
            output.insert(output.end(), overflow.begin(), overflow.end());
        }
        return output;
    }

private:
    // Takes threads the budget has free now while chunks remain for them.
    void addWorkers(std::vector<std::jthread>& workers, ThreadBudget& budget, std::size_t wanted)
    {
        while (workers.size() < wanted && next_.load() + workers.size() + 1 < layout_.chunks()) {
            ThreadBudget::Lease lease = budget.tryAcquire(1);
            if (lease.threads() == 0)
                return;
            try {
                workers.emplace_back([this, lease = std::move(lease)]() mutable {
                    while (decodeNext()) {
                    }
                    lease.releaseOne();
                });
            } catch (const std::system_error&) {
                return; // the chunks left go to the threads there are
            }
        }
    }

    // Decodes the next chunk; false when none is left or one failed.
    bool decodeNext() noexcept
    {
        if (failed_.load())
            return false;
        const std::size_t k = next_.fetch_add(1);
        if (k >= layout_.chunks())
            return false;
        try {
            const bool fail = tuning_.failingChunk == k;
            if (tuning_.beforeChunk)
                tuning_.beforeChunk(k);
            results_[k] = ChunkDecoder(source_, layout_, k, output_, frames_.get(), fail).run();
            return true;
        } catch (...) {
            failed_.store(true);
            return false;
        }
    }

    const Source& source_;
    const Layout& layout_;
    const DecodeOptions& options_;
    const ChunkedDecodeTuning& tuning_;
    std::vector<ChunkResult> results_;
    std::unique_ptr<FrameIndex> frames_;
    std::span<float> output_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> failed_{false};
};

double defaultChunkSeconds(double spanSeconds)
{
    // About two dozen chunks keep eight threads evenly busy; each chunk
    // costs an open, a seek and a pre-roll, so not too short either.
    return std::clamp(spanSeconds / 24.0, 8.0, 45.0);
}

} // namespace

Samples load(const std::filesystem::path& file, double maxSeconds, DecodeOptions options,
             const ChunkedDecodeTuning& tuning)
{
    ffmpeg::silenceLogs();
    const std::shared_ptr<const SharedFile> opened = SharedFile::open(file);
    // Tags at the start hold nothing the decode needs, yet may be tens of
    // megabytes of cover art: every demuxer starts reading past them.
    const std::int64_t tagsEnd = leadingTagsSize(*opened);
    ffmpeg::FormatContextPtr format = openDemuxer(opened, tagsEnd);
    const AVCodec* codec = nullptr;
    const int streamIndex =
        av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (streamIndex < 0 || !codec)
        throw TempoError::unreadable();
    if (tuning.afterProbe)
        tuning.afterProbe();
    if (tuning.report)
        *tuning.report = {};
    ThreadBudget& budget = options.budget ? *options.budget : ThreadBudget::process();

    const AVStream& stream = *format->streams[streamIndex];
    const int rate = stream.codecpar->sample_rate;
    const std::optional<double> duration = durationSeconds(*format, stream);
    if (options.maxThreads != 1 && rate > 0 && duration &&
        splittable(*format->iformat, stream.codecpar->codec_id, *opened)) {
        const SourceRange range = rangeToDecode(duration, rate, maxSeconds);
        const std::int64_t span =
            std::min(range.length, sampleCount(*duration, rate) - range.first);
        const double spanSeconds = static_cast<double>(span) / rate;
        if (spanSeconds >= tuning.minimumSeconds) {
            const double chunkSeconds =
                tuning.chunkSeconds > 0 ? tuning.chunkSeconds : defaultChunkSeconds(spanSeconds);
            const auto limit = static_cast<std::size_t>(sampleCount(maxSeconds, analysisRate));
            const Layout layout = makeLayout(rate, range, span, chunkSeconds, limit);
            if (layout.chunks() > 1) {
                const Source source{opened, *format, stream, *codec, rate,
                                    stream.start_time != AV_NOPTS_VALUE ? stream.start_time : 0,
                                    tagsEnd};
                if (tuning.report)
                    tuning.report->chunks = layout.chunks();
                std::optional<Samples> samples =
                    ChunkedDecode(source, layout, options, tuning).run(std::isfinite(maxSeconds));
                if (samples)
                    return std::move(*samples);
                if (tuning.report)
                    tuning.report->fellBack = true;
            }
        }
    }

    // One piece: resampling gets a thread of its own when one is free.
    ThreadBudget::Lease helper;
    if (options.maxThreads != 1)
        helper = budget.tryAcquire(1);
    return decodeSequentially(std::move(format), streamIndex, *codec, maxSeconds,
                              helper.threads() > 0);
}

} // namespace quintrel::decode

namespace quintrel {

Samples TempoEstimator::load(const std::filesystem::path& file, double maxSeconds,
                             DecodeOptions options)
{
    return decode::load(file, maxSeconds, options, {});
}

} // namespace quintrel
