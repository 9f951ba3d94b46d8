// Scans of a file's first bytes: the size of leading tags, and the FLAC
// metadata blocks and Ogg header pages that stretches read without their
// pictures and comments.

#include "analysis/decode/source_scan.hpp"

#include "analysis/decode/shared_file.hpp"

extern "C" {
#include <libavutil/crc.h>
}

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <cstring>
#include <utility>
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

bool startsLikeText(const SharedFile& file, std::int64_t offset)
{
    std::array<std::uint8_t, 1024> bytes{};
    const int count = file.read(bytes.data(), static_cast<int>(bytes.size()), offset);
    if (count <= 0)
        return false;
    return std::all_of(bytes.begin(), bytes.begin() + count, [](std::uint8_t byte) {
        return byte >= 0x20 ? byte != 0x7f : byte == '\n' || byte == '\r' || byte == '\t' || byte == '\f';
    });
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

namespace {

// A seek table longer than this (a point per frame of hours of audio) is
// left out too: the demuxer then seeks by reading frame headers.
constexpr std::uint32_t seekTableAtMost = 1 << 20;

// The FLAC stream at `start` with its STREAMINFO and SEEKTABLE blocks alone
// before the frames; the file as it is when its metadata does not parse.
FileView flacView(const SharedFile& file, std::int64_t start)
{
    const FileView unchanged{{}, start};
    std::array<std::uint8_t, 4> bytes{};
    if (!readExactly(file, bytes.data(), 4, start) || std::memcmp(bytes.data(), "fLaC", 4) != 0)
        return unchanged;
    const std::int64_t size = file.size();
    std::string header("fLaC");
    std::size_t lastKept = 0; // where the last block kept starts in `header`
    std::int64_t offset = start + 4;
    for (bool last = false; !last;) {
        if (!readExactly(file, bytes.data(), 4, offset))
            return unchanged;
        last = (bytes[0] & 0x80) != 0;
        const int type = bytes[0] & 0x7f;
        const std::uint32_t length = std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
        const bool first = offset == start + 4;
        // STREAMINFO first and only there; 127 is no block type.
        if (type == 127 || (type == 0) != first || (type == 0 && length != 34) ||
            offset + 4 + length > size)
            return unchanged;
        if (type == 0 || (type == 3 && length <= seekTableAtMost)) {
            lastKept = header.size();
            header.append(reinterpret_cast<const char*>(bytes.data()), 4);
            header[lastKept] = static_cast<char>(type);
            header.resize(header.size() + length);
            if (!readExactly(file, reinterpret_cast<std::uint8_t*>(header.data()) + lastKept + 4,
                             static_cast<int>(length), offset + 4))
                return unchanged;
        }
        offset += 4 + length;
    }
    header[lastKept] = static_cast<char>(header[lastKept] | 0x80);
    return {std::move(header), offset};
}

// Ogg pages as read from the file: header, segment table and body.
class OggPages {
public:
    OggPages(const SharedFile& file, std::int64_t offset) : file_(file), offset_(offset) {}

    // Reads the page at the current offset and moves past it; false when
    // there is none whole there.
    bool next()
    {
        page_.resize(headerSize);
        if (!readExactly(file_, page_.data(), headerSize, offset_) ||
            std::memcmp(page_.data(), "OggS", 4) != 0 || page_[4] != 0)
            return false;
        const int segments = page_[26];
        page_.resize(headerSize + static_cast<std::size_t>(segments));
        if (!readExactly(file_, page_.data() + headerSize, segments, offset_ + headerSize))
            return false;
        int body = 0;
        for (int i = 0; i < segments; ++i)
            body += page_[headerSize + static_cast<std::size_t>(i)];
        page_.resize(page_.size() + static_cast<std::size_t>(body));
        if (!readExactly(file_, page_.data() + headerSize + segments, body, offset_ + headerSize + segments))
            return false;
        offset_ += static_cast<std::int64_t>(page_.size());
        return true;
    }

    std::span<const std::uint8_t> page() const { return page_; }
    std::uint8_t flags() const { return page_[5]; }
    std::uint32_t serial() const { return littleEndian32(&page_[14]); }
    int segments() const { return page_[26]; }
    int segment(int i) const { return page_[headerSize + static_cast<std::size_t>(i)]; }
    const std::uint8_t* body() const { return page_.data() + headerSize + segments(); }
    std::int64_t offset() const { return offset_; } // past the page read last

    static constexpr int headerSize = 27;

private:
    const SharedFile& file_;
    std::int64_t offset_;
    std::vector<std::uint8_t> page_;
};

void appendLittleEndian32(std::string& bytes, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>(value >> shift & 0xff));
}

// Lays packets out on Ogg pages of one stream, numbered from `sequence` on.
std::string oggPages(const std::vector<std::string>& packets, std::uint32_t serial,
                     std::uint32_t sequence)
{
    // Each packet in segments of 255 bytes and a last one shorter.
    std::vector<std::pair<std::size_t, int>> laced; // packet, segment size
    for (std::size_t p = 0; p < packets.size(); ++p) {
        std::size_t left = packets[p].size();
        for (; left >= 255; left -= 255)
            laced.emplace_back(p, 255);
        laced.emplace_back(p, static_cast<int>(left));
    }
    const AVCRC* crcTable = av_crc_get_table(AV_CRC_32_IEEE);
    std::string pages;
    std::size_t packet = 0, within = 0; // where the body goes on
    for (std::size_t first = 0; first < laced.size(); first += 255) {
        const std::size_t count = std::min<std::size_t>(255, laced.size() - first);
        const bool endsPacket = laced[first + count - 1].second < 255;
        std::string page("OggS", 4);
        page.push_back('\0');
        page.push_back(static_cast<char>(within > 0 ? 0x01 : 0x00)); // continued
        const std::uint64_t granule = endsPacket ? 0 : ~std::uint64_t{0};
        appendLittleEndian32(page, static_cast<std::uint32_t>(granule));
        appendLittleEndian32(page, static_cast<std::uint32_t>(granule >> 32));
        appendLittleEndian32(page, serial);
        appendLittleEndian32(page, sequence++);
        appendLittleEndian32(page, 0); // the checksum, below
        page.push_back(static_cast<char>(count));
        for (std::size_t i = first; i < first + count; ++i)
            page.push_back(static_cast<char>(laced[i].second));
        for (std::size_t i = first; i < first + count; ++i) {
            const auto size = static_cast<std::size_t>(laced[i].second);
            page.append(packets[packet], within, size);
            within += size;
            if (laced[i].second < 255) {
                ++packet;
                within = 0;
            }
        }
        const std::uint32_t crc = av_crc(crcTable, 0, reinterpret_cast<const std::uint8_t*>(page.data()), page.size());
        for (int i = 0; i < 4; ++i)
            page[22 + static_cast<std::size_t>(i)] = static_cast<char>(crc >> (24 - 8 * i) & 0xff);
        pages += page;
    }
    return pages;
}

// Vorbis setup headers take a few kilobytes; one far larger is kept as it is
// rather than copied for every stretch.
constexpr std::size_t setupAtMost = 1 << 20;

// The Vorbis or Opus stream at `start` with an empty comment header: its
// first page as it is, then the comment header without its comments (cover
// art among them) and Vorbis's setup header on pages of their own, then the
// file from its first audio page on. The file as it is when its headers
// don't end a page or don't read as expected.
FileView oggView(const SharedFile& file, std::int64_t start)
{
    const FileView unchanged{{}, start};
    OggPages pages(file, start);
    // The first page holds the identification header alone.
    if (!pages.next() || pages.segments() != 1 || pages.segment(0) == 255)
        return unchanged;
    const std::string identification(reinterpret_cast<const char*>(pages.body()),
                                     static_cast<std::size_t>(pages.segment(0)));
    const std::uint32_t serial = pages.serial();
    std::string header(reinterpret_cast<const char*>(pages.page().data()), pages.page().size());
    std::vector<std::string> packets;
    std::string empty;
    std::size_t headers = 0;
    if (identification.starts_with("\x01vorbis")) {
        headers = 2; // comment and setup
        empty = std::string("\x03vorbis", 7);
        appendLittleEndian32(empty, 0); // vendor
        appendLittleEndian32(empty, 0); // comments
        empty.push_back('\x01');        // framing
    } else if (identification.starts_with("OpusHead")) {
        headers = 1; // comment
        empty = "OpusTags";
        appendLittleEndian32(empty, 0);
        appendLittleEndian32(empty, 0);
    } else {
        return unchanged;
    }
    // Reads the header packets that follow, keeping all but the comments;
    // the last must end its page.
    std::size_t read = 0;
    std::string packet;
    while (read < headers) {
        if (!pages.next() || pages.serial() != serial)
            return unchanged;
        const std::uint8_t* body = pages.body();
        for (int i = 0; i < pages.segments(); ++i) {
            if (read == headers)
                return unchanged; // audio shares the page with a header
            const int size = pages.segment(i);
            // The comment packet is not kept: pictures make it megabytes.
            if (read > 0)
                packet.append(reinterpret_cast<const char*>(body), static_cast<std::size_t>(size));
            if (packet.size() > setupAtMost)
                return unchanged;
            body += size;
            if (size < 255) {
                if (read > 0)
                    packets.push_back(std::move(packet));
                packet.clear();
                ++read;
            }
        }
    }
    packets.insert(packets.begin(), empty);
    header += oggPages(packets, serial, 1);
    return {std::move(header), pages.offset()};
}

} // namespace

FileView stretchView(const SharedFile& file, std::string_view container, std::int64_t tagsEnd)
{
    if (container == "flac")
        return flacView(file, tagsEnd);
    if (container == "ogg")
        return oggView(file, tagsEnd);
    return {{}, tagsEnd};
}

} // namespace quintrel::decode
