// A WAV's tag chunk spelling and a FLAC's leading ID3v2 tag, noted and put
// back.

#include "tags/file_conventions.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

namespace quintrel::tags {

namespace {

constexpr std::size_t id3HeaderSize = 10;
constexpr unsigned char id3Footer = 0x10;
constexpr unsigned char id3ExtendedHeader = 0x40;

bool readAt(int fd, void* data, std::size_t size, off_t at)
{
    return ::pread(fd, data, size, at) == static_cast<ssize_t>(size);
}

bool isId3Chunk(const std::array<char, 4>& id)
{
    return std::tolower(static_cast<unsigned char>(id[0])) == 'i' &&
           std::tolower(static_cast<unsigned char>(id[1])) == 'd' && id[2] == '3' && id[3] == ' ';
}

// Where the WAV's ID3 chunk's name is, and how it is spelt.
std::optional<std::pair<off_t, std::array<char, 4>>> wavId3Chunk(int fd)
{
    char riff[12];
    struct stat info {};
    if (!readAt(fd, riff, sizeof riff, 0) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0 ||
        ::fstat(fd, &info) != 0)
        return std::nullopt;
    for (off_t at = 12; at + 8 <= info.st_size;) {
        unsigned char header[8];
        if (!readAt(fd, header, sizeof header, at))
            return std::nullopt;
        std::array<char, 4> id{};
        std::memcpy(id.data(), header, 4);
        if (isId3Chunk(id))
            return std::pair{at, id};
        const uint32_t size = header[4] | header[5] << 8 | header[6] << 16 | static_cast<uint32_t>(header[7]) << 24;
        at += 8 + static_cast<off_t>(size) + (size & 1);
    }
    return std::nullopt;
}

uint32_t syncsafe(const unsigned char* bytes)
{
    return (bytes[0] & 0x7fu) << 21 | (bytes[1] & 0x7fu) << 14 | (bytes[2] & 0x7fu) << 7 | (bytes[3] & 0x7fu);
}

// The size of the ID3v2 tag at the start of the file, header included.
std::optional<std::size_t> leadingId3v2Size(int fd, unsigned char* header)
{
    if (!readAt(fd, header, id3HeaderSize, 0) || std::memcmp(header, "ID3", 3) != 0)
        return std::nullopt;
    return id3HeaderSize + syncsafe(header + 6) + (header[5] & id3Footer ? id3HeaderSize : 0);
}

bool restoreLeadingId3v2(int copy, const std::vector<unsigned char>& tag)
{
    unsigned char header[id3HeaderSize];
    const auto written = leadingId3v2Size(copy, header);
    // The original goes into the space TagLib left, its header claiming the
    // rest as padding, where what does not fit is padding too (TagLib keeps
    // about a tag's size when its frames fit, so this is the usual case).
    if (!written || *written - id3HeaderSize >= (1u << 28))
        return true;
    const std::size_t kept = std::min(*written, tag.size());
    if (std::any_of(tag.begin() + static_cast<std::ptrdiff_t>(kept), tag.end(), [](unsigned char c) { return c != 0; }))
        return true;
    std::vector<unsigned char> restored(*written, 0);
    std::copy(tag.begin(), tag.begin() + static_cast<std::ptrdiff_t>(kept), restored.begin());
    const auto size = static_cast<uint32_t>(*written - id3HeaderSize);
    for (int i = 0; i < 4; ++i)
        restored[6 + static_cast<std::size_t>(i)] = static_cast<unsigned char>((size >> (7 * (3 - i))) & 0x7f);
    return ::pwrite(copy, restored.data(), restored.size(), 0) == static_cast<ssize_t>(restored.size());
}

} // namespace

FileConventions conventionsOf(int fd, Container container)
{
    FileConventions conventions;
    if (container == Container::wav) {
        if (const auto chunk = wavId3Chunk(fd))
            conventions.wavId3Chunk = chunk->second;
    } else if (container == Container::flac) {
        unsigned char header[id3HeaderSize];
        const auto size = leadingId3v2Size(fd, header);
        // A footer or an extended header would have to be rewritten to take
        // the padding; TagLib's rendering stands then.
        if (size && !(header[5] & (id3Footer | id3ExtendedHeader))) {
            conventions.leadingId3v2.resize(*size);
            if (!readAt(fd, conventions.leadingId3v2.data(), *size, 0))
                conventions.leadingId3v2.clear();
        }
    }
    return conventions;
}

bool restoreConventions(int copy, Container container, const FileConventions& conventions)
{
    if (container == Container::wav) {
        const auto chunk = wavId3Chunk(copy);
        if (chunk && chunk->second != conventions.wavId3Chunk)
            return ::pwrite(copy, conventions.wavId3Chunk.data(), 4, chunk->first) == 4;
    } else if (container == Container::flac && !conventions.leadingId3v2.empty()) {
        return restoreLeadingId3v2(copy, conventions.leadingId3v2);
    }
    return true;
}

} // namespace quintrel::tags
