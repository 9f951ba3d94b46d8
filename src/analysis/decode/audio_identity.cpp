// Hashing a file's audio packets as they come out of the demuxer.

#include "analysis/decode/audio_identity.hpp"

#include "analysis/decode/decode_failure.hpp"
#include "analysis/decode/decode_internal.hpp"
#include "analysis/decode/ffmpeg_raii.hpp"
#include "analysis/decode/shared_file.hpp"
#include "analysis/decode/source_scan.hpp"
#include "analysis/errors.hpp"

extern "C" {
#include <libavutil/hash.h>
}

#include <array>
#include <cstdint>
#include <memory>

namespace quintrel::decode {
namespace {

struct HashFreer {
    void operator()(AVHashContext* context) const noexcept { av_hash_freep(&context); }
};
using HashPtr = std::unique_ptr<AVHashContext, HashFreer>;

template <typename T>
void hashValue(AVHashContext& hash, T value)
{
    std::array<std::uint8_t, sizeof(T)> bytes{};
    // Little-endian whatever the machine, so that identities match across them.
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
    av_hash_update(&hash, bytes.data(), bytes.size());
}

} // namespace

std::string audioIdentity(const std::filesystem::path& file)
{
    ffmpeg::setUpFfmpeg();
    const std::shared_ptr<const SharedFile> opened = SharedFile::open(file);
    const std::int64_t tagsEnd = leadingTagsSize(*opened);
    ffmpeg::FormatContextPtr format = openDemuxer(opened, {{}, tagsEnd});
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream < 0)
        throw TempoError::unreadable("no audio stream");

    AVHashContext* made = nullptr;
    if (const int result = av_hash_alloc(&made, "murmur3"); result < 0)
        ffmpeg::throwDecodeError(result);
    HashPtr hash(made);
    av_hash_init(hash.get());

    const AVCodecParameters& codec = *format->streams[stream]->codecpar;
    hashValue(*hash, static_cast<std::uint32_t>(codec.codec_id));
    hashValue(*hash, static_cast<std::uint32_t>(codec.sample_rate));
    hashValue(*hash, static_cast<std::uint32_t>(codec.ch_layout.nb_channels));

    ffmpeg::PacketPtr packet(av_packet_alloc());
    if (!packet)
        ffmpeg::throwDecodeError(AVERROR(ENOMEM));
    std::uint64_t packets = 0;
    for (;;) {
        const int result = av_read_frame(format.get(), packet.get());
        if (result == AVERROR_EOF)
            break;
        if (result < 0) {
            if (opened->readError() != 0)
                throw systemFailure(opened->readError());
            throw formatFailure(result, true);
        }
        if (packet->stream_index == stream && packet->size > 0) {
            hashValue(*hash, static_cast<std::uint32_t>(packet->size));
            av_hash_update(hash.get(), packet->data, static_cast<std::size_t>(packet->size));
            ++packets;
        }
        av_packet_unref(packet.get());
    }
    if (packets == 0)
        throw TempoError::unreadable("no audio packets");

    std::array<char, 2 * 16 + 1> hex{};
    av_hash_final_hex(hash.get(), reinterpret_cast<std::uint8_t*>(hex.data()), static_cast<int>(hex.size()));
    return std::string(hex.data());
}

} // namespace quintrel::decode
