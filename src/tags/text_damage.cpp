// Vorbis comments and MP4 text items checked for what TagLib would not keep
// as it is.

#include "tags/tag_damage.hpp"

#include "tags/read_at.hpp"
#include "tags/tag_contents.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string_view>

namespace quintrel::tags {

namespace {

uint32_t littleEndian(std::string_view bytes)
{
    const auto byte = [&](std::size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])); };
    return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

uint64_t bigEndian(std::string_view bytes, std::size_t length)
{
    uint64_t value = 0;
    for (std::size_t i = 0; i < length; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
}

bool isUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3
                                                                                 : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                                                                                 : 0;
        if (length == 0 || at + length > text.size())
            return false;
        for (std::size_t i = 1; i < length; ++i)
            if ((static_cast<unsigned char>(text[at + i]) & 0xc0) != 0x80)
                return false;
        at += length;
    }
    return true;
}

// What TagLib's UTF-8 strings can't hold as they are.
std::optional<std::string> textFault(std::string_view text)
{
    if (text.find('\0') != std::string_view::npos)
        return "a zero byte";
    if (!isUtf8(text))
        return "what isn't UTF-8";
    return std::nullopt;
}

// A Vorbis comment block from its vendor string on: every comment must be
// NAME=VALUE, as TagLib drops the others, with text TagLib keeps.
std::optional<TagDamage> vorbisCommentDamage(std::string_view data)
{
    const auto damaged = [](const std::string& what) {
        return TagDamage{"its Vorbis comment " + what, {"that comment"}};
    };
    if (data.size() < 4)
        return damaged("block is cut short");
    std::size_t at = 4 + littleEndian(data);
    if (at + 4 > data.size())
        return damaged("block is cut short");
    const uint32_t count = littleEndian(data.substr(at));
    at += 4;
    for (uint32_t i = 0; i < count; ++i) {
        if (at + 4 > data.size())
            return damaged("block is cut short");
        const uint32_t length = littleEndian(data.substr(at));
        at += 4;
        if (length > data.size() - at)
            return damaged("block is cut short");
        const std::string_view comment = data.substr(at, length);
        at += length;
        const auto equals = comment.find('=');
        const std::string name(comment.substr(0, std::min(equals, comment.size())));
        bool validName = equals != std::string_view::npos && equals > 0;
        for (const char c : name)
            validName = validName && c >= 0x20 && c <= 0x7d;
        if (!validName)
            return damaged(std::to_string(i + 1) + " has no field name");
        if (const auto fault = textFault(comment.substr(equals + 1)))
            return damaged(name + " holds " + *fault);
    }
    return std::nullopt;
}

// The second packet of the file's first Ogg stream: the comment header.
std::optional<std::string> oggCommentPacket(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    std::optional<std::string> serial;
    std::string packet;
    int index = 0;
    for (off_t at = 0; at + 27 <= info.st_size && packet.size() < (16u << 20);) {
        const std::string header = readAt(fd, at, 27);
        if (header.size() < 27 || !header.starts_with("OggS"))
            return std::nullopt;
        const std::string segments = readAt(fd, at + 27, static_cast<unsigned char>(header[26]));
        off_t data = at + 27 + static_cast<off_t>(segments.size());
        const bool ours = !serial || *serial == header.substr(14, 4);
        if (!serial)
            serial = header.substr(14, 4);
        for (const char segment : segments) {
            const auto length = static_cast<unsigned char>(segment);
            if (ours && index == 1)
                packet += readAt(fd, data, length);
            data += length;
            if (ours && length < 255 && index++ == 1)
                return packet;
        }
        at = data;
    }
    return std::nullopt;
}

// The text items of an MP4's iTunes-style list (moov/udta/meta/ilst).
std::optional<TagDamage> mp4TextDamage(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    struct Atom {
        off_t at, end, content;
        std::string name;
    };
    const auto atomsIn = [fd](off_t from, off_t to) {
        std::vector<Atom> atoms;
        for (off_t at = from; at + 8 <= to;) {
            const std::string header = readAt(fd, at, 16);
            if (header.size() < 8)
                break;
            uint64_t size = bigEndian(header, 4);
            off_t content = at + 8;
            if (size == 1 && header.size() == 16) {
                size = bigEndian(std::string_view(header).substr(8), 8);
                content = at + 16;
            } else if (size == 0) {
                size = static_cast<uint64_t>(to - at);
            }
            if (size < 8 || size > static_cast<uint64_t>(to - at))
                break;
            atoms.push_back({at, at + static_cast<off_t>(size), content, header.substr(4, 4)});
            at += static_cast<off_t>(size);
        }
        return atoms;
    };
    const auto child = [&](const std::vector<Atom>& atoms, std::string_view name) -> std::optional<Atom> {
        for (const Atom& atom : atoms)
            if (atom.name == name)
                return atom;
        return std::nullopt;
    };
    const auto moov = child(atomsIn(0, info.st_size), "moov");
    const auto udta = moov ? child(atomsIn(moov->content, moov->end), "udta") : std::nullopt;
    const auto meta = udta ? child(atomsIn(udta->content, udta->end), "meta") : std::nullopt;
    const auto ilst = meta ? child(atomsIn(meta->content + 4, meta->end), "ilst") : std::nullopt;
    if (!ilst)
        return std::nullopt;
    for (const Atom& item : atomsIn(ilst->content, ilst->end)) {
        for (const Atom& data : atomsIn(item.content, item.end)) {
            if (data.name != "data" || data.end - data.content < 8)
                continue;
            const std::string head = readAt(fd, data.content, 8);
            if (bigEndian(head, 4) != 1) // UTF-8 text
                continue;
            const std::string text = readAt(fd, data.content + 8, static_cast<std::size_t>(data.end - data.content - 8));
            if (const auto fault = textFault(text)) {
                std::string name = item.name;
                for (char& c : name)
                    c = static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f ? '?' : c;
                return TagDamage{"its MP4 item " + name + " holds " + *fault, {name}};
            }
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<TagDamage> textDamage(int fd, const ProbedContainer& content)
{
    switch (content.container) {
    case Container::flac:
        for (const TagItem& block : flacBlocks(fd, true))
            if (block.name == "FLAC VORBIS_COMMENT")
                return vorbisCommentDamage(block.value);
        return std::nullopt;
    case Container::ogg:
    case Container::opus: {
        const auto packet = oggCommentPacket(fd);
        if (!packet)
            return std::nullopt;
        const std::string_view data(*packet);
        if (content.codec == "vorbis" && data.starts_with("\x03vorbis"))
            return vorbisCommentDamage(data.substr(7));
        if (content.codec == "opus" && data.starts_with("OpusTags"))
            return vorbisCommentDamage(data.substr(8));
        if (content.codec == "flac" && data.size() >= 4)
            return vorbisCommentDamage(data.substr(4));
        if (content.codec == "speex")
            return vorbisCommentDamage(data);
        return std::nullopt;
    }
    case Container::mp4:
        return mp4TextDamage(fd);
    default:
        return std::nullopt;
    }
}

} // namespace quintrel::tags
