#include "analysis/source_scan.hpp"

#include "analysis/shared_file.hpp"

extern "C" {
#include <libavutil/crc.h>
}

#include <array>
#include <cstring>
#include <vector>

namespace quintrel::decode {
namespace {

bool readExactly(const SharedFile& file, std::uint8_t* buffer, int size, std::int64_t offset)
{
    while (size > 0) {
        const int count = file.read(buffer, size, offset);
        if (count <= 0)
            return false;
        buffer += count;
        size -= count;
        offset += count;
    }
    return true;
}

std::uint32_t littleEndian32(const std::uint8_t* bytes)
{
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
           std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
}

std::uint32_t bigEndian32(const std::uint8_t* bytes)
{
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | std::uint32_t{bytes[3]};
}

} // namespace

std::int64_t leadingTagsSize(const SharedFile& file)
{
    // Each tag: "ID3", version, revision, flags, a 28-bit size in four
    // 7-bit bytes counting what follows the 10-byte header, and a 10-byte
    // footer when flag 0x10 says so. Tags may follow one another.
    std::int64_t offset = 0;
    std::array<std::uint8_t, 10> header{};
    while (readExactly(file, header.data(), 10, offset) &&
           std::memcmp(header.data(), "ID3", 3) == 0 && header[3] != 0xff && header[4] != 0xff &&
           (header[6] | header[7] | header[8] | header[9]) < 0x80) {
        const std::int64_t size = std::int64_t{header[6]} << 21 | std::int64_t{header[7]} << 14 |
                                  std::int64_t{header[8]} << 7 | std::int64_t{header[9]};
        offset += 10 + size + (header[5] & 0x10 ? 10 : 0);
    }
    return offset;
}

bool isOneIntactOggStream(const SharedFile& file)
{
    const std::int64_t size = file.size();
    if (size <= 0)
        return false;
    const AVCRC* crcTable = av_crc_get_table(AV_CRC_32_IEEE);
    constexpr int headerSize = 27;
    // Header, segment table and body: at most 27 + 255 + 255 * 255 bytes.
    std::vector<std::uint8_t> page(headerSize + 255 + 255 * 255);
    std::uint32_t serial = 0;
    for (std::int64_t offset = 0; offset < size;) {
        if (!readExactly(file, page.data(), headerSize, offset) ||
            std::memcmp(page.data(), "OggS", 4) != 0 || page[4] != 0)
            return false;
        const std::uint8_t type = page[5];
        const bool first = offset == 0;
        if (first)
            serial = littleEndian32(&page[14]);
        else if (littleEndian32(&page[14]) != serial)
            return false;
        // Begins on the first page only.
        if (((type & 0x02) != 0) != first)
            return false;
        const int segments = page[26];
        if (!readExactly(file, page.data() + headerSize, segments, offset + headerSize))
            return false;
        int body = 0;
        for (int i = 0; i < segments; ++i)
            body += page[headerSize + i];
        const int length = headerSize + segments + body;
        if (!readExactly(file, page.data() + headerSize + segments, body,
                         offset + headerSize + segments))
            return false;
        // FFmpeg's CRC of a big-endian polynomial comes byte-swapped: the
        // checksum stored little-endian reads as it when read big-endian.
        const std::uint32_t stored = bigEndian32(&page[22]);
        std::memset(&page[22], 0, 4);
        if (av_crc(crcTable, 0, page.data(), static_cast<std::size_t>(length)) != stored)
            return false;
        offset += length;
        // Ends on the last page only.
        if (((type & 0x04) != 0) != (offset == size))
            return false;
    }
    return true;
}

} // namespace quintrel::decode
