#pragma once
// Decoding a file's audio packets to find the first that fails. Internal to
// src/tags.

#include "analysis/decode/ffmpeg_raii.hpp"

#include <cstddef>
#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace quintrel::tags {

struct ParametersFreer {
    void operator()(AVCodecParameters* parameters) const noexcept { avcodec_parameters_free(&parameters); }
};
using ParametersPtr = std::unique_ptr<AVCodecParameters, ParametersFreer>;
using StreamParameters = std::vector<ParametersPtr>;

// One decoder for each audio stream, fed packet after packet.
class StreamDecoders {
public:
    explicit StreamDecoders(const StreamParameters& streams);

    // False when the packet (its stream_index the stream's place among the
    // audio streams) fails to decode.
    bool decode(const AVPacket& packet);
    // Decodes what the decoders hold back; false when that fails.
    bool finish();

private:
    bool drain(AVCodecContext& context, const AVPacket* packet);

    std::vector<ffmpeg::CodecContextPtr> contexts_;
    ffmpeg::FramePtr frame_{av_frame_alloc()};
    bool opened_ = true;
};

// Decodes the audio packets of each stream, counting the packets, to find
// the first that fails. Where every packet decodes on its own (FLAC, ALAC,
// WavPack, PCM), runs of packets decode on several threads at once, each
// with decoders of its own, a few runs at a time.
class Decoders {
public:
    explicit Decoders(const std::vector<AVStream*>& streams);

    // The index of the first packet that failed to decode, counting from 0;
    // complete once finish() returned.
    std::optional<std::size_t> failure() const { return failed_; }

    void decode(const AVPacket& packet);
    void finish();

private:
    static constexpr std::size_t batchSize = 256;

    void submit();
    void collect();

    std::shared_ptr<StreamParameters> streams_;
    unsigned threads_;
    bool parallel_ = false;
    std::optional<StreamDecoders> serial_;
    std::vector<ffmpeg::PacketPtr> batch_;
    std::deque<std::future<std::optional<std::size_t>>> jobs_;
    std::optional<std::size_t> failed_;
    std::size_t packets_ = 0;
};

} // namespace quintrel::tags
