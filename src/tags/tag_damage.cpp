// ID3v2 tags, their chunks and Ogg header pages checked against their own
// sizes and checksums.

#include "tags/tag_damage.hpp"

#include "tags/read_at.hpp"

#include <taglib/aifffile.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/trueaudiofile.h>
#include <taglib/wavfile.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>

namespace quintrel::tags {

namespace {

constexpr std::size_t id3HeaderSize = 10;

std::vector<unsigned char> readBytesAt(int fd, off_t at, std::size_t size)
{
    const std::string data = tags::readAt(fd, at, size);
    return {data.begin(), data.end()};
}

off_t fileSize(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? info.st_size : 0;
}

uint32_t syncsafe(const unsigned char* bytes)
{
    return (bytes[0] & 0x7fu) << 21 | (bytes[1] & 0x7fu) << 14 | (bytes[2] & 0x7fu) << 7 | (bytes[3] & 0x7fu);
}

uint32_t bigEndian(const unsigned char* bytes, int length)
{
    uint32_t value = 0;
    for (int i = 0; i < length; ++i)
        value = value << 8 | bytes[i];
    return value;
}

uint32_t littleEndian(const unsigned char* bytes)
{
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

bool isFrameIdCharacter(unsigned char c)
{
    return std::isupper(c) || std::isdigit(c);
}

struct FrameWalk {
    std::vector<std::string> frames;
    std::optional<std::string> overrun;    // the frame whose size runs past the tag
    bool junkAfterFrames = false;          // what follows the frames is not padding
    std::optional<std::string> emptyValue; // a text frame with values TagLib drops
};

// Whether a text frame's values (split at their terminators, the last
// terminator aside) include empty ones, which TagLib drops and other
// readers keep; or its encoding is none TagLib knows.
bool dropsValues(std::string_view id, const unsigned char* data, std::size_t size)
{
    if (size == 0 || id.empty() || id[0] != 'T')
        return false;
    const unsigned encoding = data[0];
    if (encoding > 3)
        return true;
    const std::size_t width = encoding == 1 || encoding == 2 ? 2 : 1;
    std::vector<std::size_t> lengths{0};
    for (std::size_t at = 1; at + width <= size; at += width) {
        const bool terminator = data[at] == 0 && (width == 1 || data[at + 1] == 0);
        if (terminator)
            lengths.push_back(0);
        else
            lengths.back() += width;
    }
    if (lengths.size() > 1 && lengths.back() == 0)
        lengths.pop_back();
    // A user-defined frame's first field is its description, often empty.
    const std::size_t first = id == "TXXX" || id == "TXX" ? 1 : 0;
    return lengths.size() > 1 &&
           std::any_of(lengths.begin() + static_cast<std::ptrdiff_t>(std::min(first, lengths.size())), lengths.end(),
                       [](std::size_t length) { return length == 0; });
}

// The frames from `at` on, each size read as ID3v2.4 says (syncsafe) or as
// ID3v2.3 and some ID3v2.4 writers have it (plain). Stops at padding or at
// what is no frame ID, as every reader does.
FrameWalk walkFrames(const std::vector<unsigned char>& tag, std::size_t at, int version, bool syncsafeSizes)
{
    FrameWalk walk;
    const std::size_t idLength = version == 2 ? 3 : 4;
    const std::size_t headerLength = version == 2 ? 6 : 10;
    while (at + headerLength <= tag.size()) {
        const unsigned char* header = tag.data() + at;
        bool isId = true;
        for (std::size_t i = 0; i < idLength; ++i)
            isId = isId && isFrameIdCharacter(header[i]);
        if (!isId)
            break;
        const std::string id(reinterpret_cast<const char*>(header), idLength);
        const uint32_t size = version == 2       ? bigEndian(header + 3, 3)
                              : syncsafeSizes ? syncsafe(header + 4)
                                              : bigEndian(header + 4, 4);
        if (size > tag.size() - at - headerLength) {
            walk.overrun = id;
            break;
        }
        // Compressed, encrypted or unsynchronised frames are left to TagLib.
        const bool plain = version == 2 || (header[9] & (version == 3 ? 0xe0 : 0x0f)) == 0;
        if (plain && !walk.emptyValue && dropsValues(id, header + headerLength, size))
            walk.emptyValue = id;
        walk.frames.push_back(id);
        at += headerLength + size;
    }
    walk.junkAfterFrames = std::any_of(tag.begin() + static_cast<std::ptrdiff_t>(std::min(at, tag.size())), tag.end(),
                                       [](unsigned char c) { return c != 0; });
    return walk;
}

// An ID3v2 tag whose bytes start at `at` and may go up to `end`, in a block
// named `where` ("its ID3 chunk", "the file").
std::optional<TagDamage> id3v2Damage(int fd, off_t at, off_t end, const std::string& where,
                                     const TagLib::ID3v2::Tag* read)
{
    const auto header = readBytesAt(fd, at, id3HeaderSize);
    if (header.size() < id3HeaderSize || std::memcmp(header.data(), "ID3", 3) != 0)
        return std::nullopt;
    const int version = header[3];
    const uint32_t declared = syncsafe(header.data() + 6);
    const off_t room = end - at - static_cast<off_t>(id3HeaderSize);
    if (static_cast<off_t>(declared) > room)
        return TagDamage{"its ID3v2 tag claims " + std::to_string(declared - room) + " bytes more than " + where +
                             " holds",
                         {"the whole ID3v2 tag"}};
    // Unsynchronised or unknown tags are left to TagLib's reading.
    if ((version != 2 && version != 3 && version != 4) || (header[5] & 0x80))
        return std::nullopt;
    auto tag = readBytesAt(fd, at, id3HeaderSize + declared);
    std::size_t first = id3HeaderSize;
    if (header[5] & 0x40 && version >= 3 && tag.size() >= first + 4) {
        const uint32_t extended = version == 4 ? syncsafe(tag.data() + first) : bigEndian(tag.data() + first, 4) + 4;
        first += extended;
    }
    FrameWalk walk = walkFrames(tag, first, version, version == 4);
    if ((walk.overrun || walk.junkAfterFrames) && version == 4) {
        FrameWalk plain = walkFrames(tag, first, version, false);
        if (!plain.overrun && !plain.junkAfterFrames)
            walk = plain;
    }
    if (walk.overrun)
        return TagDamage{"its ID3v2 frame " + *walk.overrun + " claims more bytes than the tag holds",
                         {*walk.overrun + " and what follows it"}};
    if (walk.junkAfterFrames) {
        const std::string after = walk.frames.empty() ? "its header" : "its frame " + walk.frames.back();
        return TagDamage{"its ID3v2 tag holds what is neither a frame nor padding after " + after,
                         {"what follows " + (walk.frames.empty() ? std::string("the ID3v2 header") : walk.frames.back())}};
    }
    if (walk.emptyValue)
        return TagDamage{"its ID3v2 frame " + *walk.emptyValue + " holds empty values between its values",
                         {"the empty values of " + *walk.emptyValue}};
    if (!walk.frames.empty() && (!read || read->frameList().isEmpty()))
        return TagDamage{"its ID3v2 tag holds frames TagLib can't read", walk.frames};
    return std::nullopt;
}

struct Chunk {
    off_t at = 0;        // where its data starts
    uint32_t size = 0;   // as its header says
};

// The first chunk of a RIFF (little-endian sizes) or IFF (big-endian) file
// whose name matches.
std::optional<Chunk> findChunk(int fd, bool littleEndianSizes, std::string_view form,
                               std::initializer_list<std::string_view> names)
{
    const auto head = readBytesAt(fd, 0, 12);
    if (head.size() < 12 || std::memcmp(head.data() + 8, form.data(), 4) != 0)
        return std::nullopt;
    const off_t size = fileSize(fd);
    for (off_t at = 12; at + 8 <= size;) {
        const auto header = readBytesAt(fd, at, 8);
        if (header.size() < 8)
            return std::nullopt;
        const std::string_view name(reinterpret_cast<const char*>(header.data()), 4);
        const uint32_t length = littleEndianSizes ? littleEndian(header.data() + 4) : bigEndian(header.data() + 4, 4);
        for (const std::string_view wanted : names)
            if (name == wanted)
                return Chunk{at + 8, length};
        at += 8 + static_cast<off_t>(length) + (length & 1);
    }
    return std::nullopt;
}

std::optional<TagDamage> chunkedId3v2Damage(int fd, bool littleEndianSizes, std::string_view form,
                                            const TagLib::ID3v2::Tag* read)
{
    const auto chunk = findChunk(fd, littleEndianSizes, form, {"id3 ", "ID3 "});
    if (!chunk)
        return std::nullopt;
    const off_t size = fileSize(fd);
    const off_t end = chunk->at + static_cast<off_t>(chunk->size);
    if (end > size)
        return TagDamage{"its ID3 chunk claims " + std::to_string(end - size) + " bytes more than the file holds",
                         {"the whole ID3v2 tag"}};
    return id3v2Damage(fd, chunk->at, end, "its chunk", read);
}

uint32_t oggCrc(const std::vector<unsigned char>& page)
{
    static const auto table = [] {
        std::array<uint32_t, 256> entries{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t value = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                value = value & 0x80000000u ? value << 1 ^ 0x04c11db7u : value << 1;
            entries[i] = value;
        }
        return entries;
    }();
    uint32_t crc = 0;
    for (std::size_t i = 0; i < page.size(); ++i) {
        const unsigned char byte = i >= 22 && i < 26 ? 0 : page[i];
        crc = crc << 8 ^ table[(crc >> 24 ^ byte) & 0xff];
    }
    return crc;
}

// Every page is checked: a write that changes how many pages the headers
// take renumbers every later page, giving a damaged one a valid checksum.
std::optional<TagDamage> oggPageDamage(int fd)
{
    const off_t size = fileSize(fd);
    for (off_t at = 0; at + 27 <= size;) {
        const auto header = readBytesAt(fd, at, 27);
        if (header.size() < 27 || std::memcmp(header.data(), "OggS", 4) != 0)
            return std::nullopt; // what isn't a page is FFmpeg's and TagLib's to refuse
        const auto segments = readBytesAt(fd, at + 27, header[26]);
        std::size_t length = 27 + segments.size();
        for (const unsigned char segment : segments)
            length += segment;
        const auto page = readBytesAt(fd, at, length);
        if (page.size() < length || oggCrc(page) != littleEndian(page.data() + 22))
            return TagDamage{"its Ogg page at byte " + std::to_string(at) + " is damaged (its checksum is wrong)", {},
                             false};
        at += static_cast<off_t>(length);
    }
    return std::nullopt;
}

} // namespace

std::optional<TagDamage> tagDamage(int fd, Container container, const TagLib::File& constRead)
{
    auto& read = const_cast<TagLib::File&>(constRead); // TagLib's getters are not const
    const off_t size = fileSize(fd);
    switch (container) {
    case Container::mp3:
        if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(&read))
            return id3v2Damage(fd, 0, size, "the file", mpeg->hasID3v2Tag() ? mpeg->ID3v2Tag() : nullptr);
        return std::nullopt;
    case Container::trueAudio:
        if (auto* tta = dynamic_cast<TagLib::TrueAudio::File*>(&read))
            return id3v2Damage(fd, 0, size, "the file", tta->hasID3v2Tag() ? tta->ID3v2Tag() : nullptr);
        return std::nullopt;
    case Container::flac:
        if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(&read))
            return id3v2Damage(fd, 0, size, "the file", flac->hasID3v2Tag() ? flac->ID3v2Tag() : nullptr);
        return std::nullopt;
    case Container::wav:
        if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(&read))
            return chunkedId3v2Damage(fd, true, "WAVE", wav->hasID3v2Tag() ? wav->ID3v2Tag() : nullptr);
        return std::nullopt;
    case Container::aiff:
        if (auto* aiff = dynamic_cast<TagLib::RIFF::AIFF::File*>(&read)) {
            const auto* tag = aiff->hasID3v2Tag() ? aiff->tag() : nullptr;
            if (auto damage = chunkedId3v2Damage(fd, false, "AIFF", tag))
                return damage;
            return chunkedId3v2Damage(fd, false, "AIFC", tag);
        }
        return std::nullopt;
    case Container::ogg:
    case Container::opus:
        return oggPageDamage(fd);
    default:
        return std::nullopt;
    }
}

} // namespace quintrel::tags
