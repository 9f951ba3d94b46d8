// The copy checked against the original: container, streams and every packet
// compared, then decoded to its end.

#include "tags/audio_check.hpp"

#include "tags/audio_decoders.hpp"
#include "tags/media_input.hpp"
#include "tags/tag_error.hpp"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <unistd.h>

#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quintrel::tags {

namespace {

[[noreturn]] void changed()
{
    throw TagError(TagError::Code::audioChanged,
                   "Writing the tags would have changed the audio. The file was left as it was.");
}

std::array<char, 4> leadingBytes(int fd)
{
    std::array<char, 4> bytes{};
    if (::pread(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
        bytes = {};
    return bytes;
}

bool startsWithId3(const std::array<char, 4>& bytes)
{
    return std::memcmp(bytes.data(), "ID3", 3) == 0;
}

// FFmpeg skips a leading ID3v2 tag before it probes any container, but most
// other programs do not: only where the container takes one may the copy
// start with a tag the original did not.
bool sameStart(int original, int copy, Container container)
{
    const auto before = leadingBytes(original);
    const auto after = leadingBytes(copy);
    if (startsWithId3(after) && !startsWithId3(before))
        return takesLeadingId3v2(container);
    return startsWithId3(before) ? startsWithId3(after) : before == after;
}

std::span<const uint8_t> bytesOf(const uint8_t* data, int size)
{
    return data && size > 0 ? std::span<const uint8_t>(data, static_cast<std::size_t>(size))
                            : std::span<const uint8_t>();
}

bool sameBytes(std::span<const uint8_t> a, std::span<const uint8_t> b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

// A Vorbis stream's extradata is its three headers, Xiph-laced; the second
// is the comment header, where its tags live.
std::optional<std::array<std::span<const uint8_t>, 3>> vorbisHeaders(std::span<const uint8_t> data)
{
    if (data.size() < 3 || data[0] != 2)
        return std::nullopt;
    std::size_t at = 1;
    std::array<std::size_t, 2> sizes{};
    for (auto& size : sizes) {
        while (at < data.size() && data[at] == 255)
            size += data[at++];
        if (at >= data.size())
            return std::nullopt;
        size += data[at++];
    }
    if (sizes[0] + sizes[1] > data.size() - at)
        return std::nullopt;
    const auto first = data.subspan(at, sizes[0]);
    const auto second = data.subspan(at + sizes[0], sizes[1]);
    return std::array{first, second, data.subspan(at + sizes[0] + sizes[1])};
}

bool sameExtradata(const AVCodecParameters& a, const AVCodecParameters& b)
{
    const auto before = bytesOf(a.extradata, a.extradata_size);
    const auto after = bytesOf(b.extradata, b.extradata_size);
    if (a.codec_id == AV_CODEC_ID_VORBIS) {
        const auto headersBefore = vorbisHeaders(before);
        const auto headersAfter = vorbisHeaders(after);
        if (headersBefore && headersAfter)
            return sameBytes((*headersBefore)[0], (*headersAfter)[0]) &&
                   sameBytes((*headersBefore)[2], (*headersAfter)[2]);
    }
    return sameBytes(before, after);
}

// The bit rate is left out: several demuxers estimate it from the file's size.
bool sameParameters(const AVCodecParameters& a, const AVCodecParameters& b)
{
    return a.codec_id == b.codec_id && a.codec_tag == b.codec_tag && a.format == b.format &&
           a.sample_rate == b.sample_rate && av_channel_layout_compare(&a.ch_layout, &b.ch_layout) == 0 &&
           a.bits_per_coded_sample == b.bits_per_coded_sample && a.bits_per_raw_sample == b.bits_per_raw_sample &&
           a.block_align == b.block_align && a.frame_size == b.frame_size && a.initial_padding == b.initial_padding &&
           a.trailing_padding == b.trailing_padding && a.seek_preroll == b.seek_preroll && a.profile == b.profile &&
           sameExtradata(a, b);
}

// Side data that carries the tags themselves (Ogg hands its comments to the
// first packet) is left out; the rest must be equal, in order.
std::vector<const AVPacketSideData*> audioSideData(const AVPacket& packet)
{
    std::vector<const AVPacketSideData*> kept;
    for (int i = 0; i < packet.side_data_elems; ++i)
        if (packet.side_data[i].type != AV_PKT_DATA_METADATA_UPDATE &&
            packet.side_data[i].type != AV_PKT_DATA_STRINGS_METADATA)
            kept.push_back(&packet.side_data[i]);
    return kept;
}

bool sameSideData(const AVPacket& a, const AVPacket& b)
{
    const auto before = audioSideData(a);
    const auto after = audioSideData(b);
    if (before.size() != after.size())
        return false;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i]->type != after[i]->type ||
            !sameBytes(bytesOf(before[i]->data, static_cast<int>(before[i]->size)),
                       bytesOf(after[i]->data, static_cast<int>(after[i]->size))))
            return false;
    return true;
}

bool samePacket(const AVPacket& a, const AVPacket& b)
{
    return a.pts == b.pts && a.dts == b.dts && a.duration == b.duration && a.flags == b.flags &&
           sameBytes(bytesOf(a.data, a.size), bytesOf(b.data, b.size)) && sameSideData(a, b);
}

// The audio streams of an input, in order, and where each stream index is among them.
class AudioStreams {
public:
    explicit AudioStreams(const MediaInput& input) : input_(input)
    {
        AVFormatContext* context = input.context();
        ordinal_.assign(context->nb_streams, -1);
        for (unsigned i = 0; i < context->nb_streams; ++i) {
            if (context->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
                ordinal_[i] = static_cast<int>(streams_.size());
                streams_.push_back(context->streams[i]);
            }
        }
    }

    const std::vector<AVStream*>& streams() const { return streams_; }

    // The next audio packet, its stream's ordinal in stream_index; false at the end.
    bool next(AVPacket& packet)
    {
        for (;;) {
            av_packet_unref(&packet);
            const int result = av_read_frame(input_.context(), &packet);
            if (result == AVERROR_EOF)
                return false;
            if (result < 0)
                changed(); // a read error mid-file: neither side is trusted
            const int ordinal = ordinal_[static_cast<std::size_t>(packet.stream_index)];
            if (ordinal >= 0) {
                packet.stream_index = ordinal;
                return true;
            }
        }
    }

private:
    const MediaInput& input_;
    std::vector<int> ordinal_;
    std::vector<AVStream*> streams_;
};

// Where the original's own decode first fails, to tell a damaged recording
// from damage done by the write.
std::optional<std::size_t> firstDecodeFailure(int original, std::size_t until)
{
    MediaInput input(original);
    AudioStreams audio(input);
    Decoders decoders(audio.streams());
    ffmpeg::PacketPtr packet(av_packet_alloc());
    for (std::size_t index = 0; !decoders.failure() && index <= until && audio.next(*packet); ++index)
        decoders.decode(*packet);
    if (!decoders.failure())
        decoders.finish();
    return decoders.failure();
}

} // namespace

void checkSameAudio(int original, int copy, const ProbedContainer& content)
{
    if (!sameStart(original, copy, content.container))
        changed();
    std::optional<std::size_t> failure;
    {
        MediaInput before(original);
        std::optional<MediaInput> after;
        try {
            after.emplace(copy);
        } catch (const TagError&) {
            changed();
        }
        if (before.formatName() != after->formatName())
            changed();
        AudioStreams streamsBefore(before);
        AudioStreams streamsAfter(*after);
        const auto& a = streamsBefore.streams();
        const auto& b = streamsAfter.streams();
        if (a.size() != b.size())
            changed();
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!sameParameters(*a[i]->codecpar, *b[i]->codecpar) || av_cmp_q(a[i]->time_base, b[i]->time_base) != 0)
                changed();

        Decoders decoders(b);
        ffmpeg::PacketPtr packetBefore(av_packet_alloc());
        ffmpeg::PacketPtr packetAfter(av_packet_alloc());
        if (!packetBefore || !packetAfter)
            changed();
        for (;;) {
            const bool more = streamsBefore.next(*packetBefore);
            if (more != streamsAfter.next(*packetAfter))
                changed();
            if (!more)
                break;
            if (packetBefore->stream_index != packetAfter->stream_index || !samePacket(*packetBefore, *packetAfter))
                changed();
            decoders.decode(*packetAfter);
        }
        decoders.finish();
        failure = decoders.failure();
    }
    if (failure && firstDecodeFailure(original, *failure) != failure)
        changed();
}

} // namespace quintrel::tags
