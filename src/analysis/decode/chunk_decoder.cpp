// The decoder of one chunk: its own demuxer over the shared file, its own
// decoder and resampler, placing its samples as a decode from the start would.

#include "analysis/decode/chunk_decoder.hpp"
#include "analysis/errors.hpp"
#include "analysis/decode/mono_resampler.hpp"
#include "analysis/decode/shared_file.hpp"

extern "C" {
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <utility>

namespace quintrel::decode {
namespace {

// Frames whose timestamps vote on the placement of a chunk.
constexpr std::size_t placementVotes = 8;

// Thrown when a chunk can't show that its samples line up with a decode from
// the start; the file is then decoded sequentially.
struct Misaligned {};

// Source samples [from, to) of an overlap with a neighbour.
struct Overlap {
    std::int64_t from = 0;
    std::int64_t to = 0;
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
        resamplerStart_ = index == 0 ? boundary : boundary - layout.overlap;
        produced_ = static_cast<std::int64_t>(
            layout.outputIndex(resamplerStart_ - layout.range.first));
        inputEnd_ = layout.range.first + layout.range.length;
        head_ = index > 0 ? comparedBefore(boundary) : Overlap{boundary, boundary};
        if (index + 1 < layout.chunks())
            tail_ = comparedBefore(layout.range.first + layout.boundaries[index + 1]);
        decodeStart_ = std::max<std::int64_t>(
            0, std::min(resamplerStart_, head_.from) - codecPreroll(source.codec.id, source.rate));
        inputPerPiece_ = static_cast<std::int64_t>(MonoResampler::inputPerCall(source.rate));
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
        result_.bytesRead = format_->pb ? format_->pb->bytes_read : 0;
        return std::move(result_);
    }

private:
    bool needsSeek() const { return index_ > 0 || layout_.range.first > 0; }

    void open()
    {
        // The container as probed, and past the tags at the start as the
        // first demuxer.
        format_ = openDemuxer(source_.file, source_.view, source_.format.iformat, false);
        // Pictures the view leaves out leave out their streams, which follow
        // the audio's.
        const int streamIndex = source_.stream.index;
        if (streamIndex >= static_cast<int>(format_->nb_streams))
            throw Misaligned{};
        stream_ = format_->streams[streamIndex];
        if (stream_->codecpar->codec_id != source_.stream.codecpar->codec_id ||
            av_cmp_q(stream_->time_base, source_.stream.time_base) != 0)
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
        result_.decoded = counted_;
        keep(samples, first, head_, result_.head);
        keep(samples, first, tail_, result_.tail);
        if (done_)
            return;
        // The decoder must start before the resampler does.
        if (!started_ && first > resamplerStart_)
            throw Misaligned{};
        std::int64_t from = std::max(first, resamplerStart_);
        const std::int64_t to = std::min(first + static_cast<std::int64_t>(samples.size()), inputEnd_);
        for (; from < to && !done_; from += inputPerPiece_) {
            started_ = true;
            const auto input = samples.subspan(static_cast<std::size_t>(from - first),
                                               static_cast<std::size_t>(std::min(to - from, inputPerPiece_)));
            scratch_.resize(resampler_.capacityFor(input.size()));
            emit(resampler_.process(input, scratch_));
        }
        if (first + static_cast<std::int64_t>(samples.size()) >= inputEnd_)
            endOfInput();
    }

    // The source samples neighbours both decode and compare before `boundary`.
    Overlap comparedBefore(std::int64_t boundary) const
    {
        return {std::max(boundary - layout_.compared, layout_.range.first), boundary};
    }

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
        result_.resampled += count;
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
    std::int64_t inputPerPiece_ = 1;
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

} // namespace

ChunkResult decodeChunk(const Source& source, const Layout& layout, std::size_t index,
                        std::span<float> output, FrameIndex* frames, bool fail)
{
    return ChunkDecoder(source, layout, index, output, frames, fail).run();
}

} // namespace quintrel::decode
