// An ASF header's Extended Content Description rebuilt with a new tempo, and
// the file's bytes after the header moved to fit it.

#include "tags/asf_tempo.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace quintrel::tags {

namespace {

using Bytes = std::vector<unsigned char>;
using Guid = std::array<unsigned char, 16>;

constexpr Guid headerObject{0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                            0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr Guid filePropertiesObject{0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                    0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr Guid extendedContentObject{0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11,
                                     0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};
constexpr std::size_t objectHeaderSize = 24; // GUID, 64-bit size
constexpr std::size_t headerObjectSize = 30; // and a 32-bit count, two reserved bytes
constexpr std::size_t filePropertiesSizeField = 40;
const std::string tempoName = "WM/BeatsPerMinute";

uint64_t readLittle(const unsigned char* bytes, int length)
{
    uint64_t value = 0;
    for (int i = length - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

void writeLittle(unsigned char* bytes, uint64_t value, int length)
{
    for (int i = 0; i < length; ++i, value >>= 8)
        bytes[i] = static_cast<unsigned char>(value & 0xff);
}

void appendLittle(Bytes& bytes, uint64_t value, int length)
{
    bytes.resize(bytes.size() + static_cast<std::size_t>(length));
    writeLittle(bytes.data() + bytes.size() - static_cast<std::size_t>(length), value, length);
}

// An ASCII name or Latin-1 text as ASF keeps it: UTF-16LE with a terminating zero.
Bytes utf16(const std::string& text)
{
    Bytes bytes;
    for (const char c : text) {
        bytes.push_back(static_cast<unsigned char>(c));
        bytes.push_back(0);
    }
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

bool readAll(int fd, unsigned char* data, std::size_t size, off_t at)
{
    for (std::size_t done = 0; done < size;) {
        const ssize_t got = ::pread(fd, data + done, size - done, at + static_cast<off_t>(done));
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

bool writeAll(int fd, const unsigned char* data, std::size_t size, off_t at)
{
    for (std::size_t done = 0; done < size;) {
        const ssize_t put = ::pwrite(fd, data + done, size - done, at + static_cast<off_t>(done));
        if (put <= 0)
            return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// Puts `replacement` where the file's first `length` bytes are, moving what
// follows: from the end when it grows, from the front when it shrinks.
bool replaceStart(int fd, std::size_t length, const Bytes& replacement)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return false;
    const off_t size = info.st_size;
    const off_t shift = static_cast<off_t>(replacement.size()) - static_cast<off_t>(length);
    const off_t tail = size - static_cast<off_t>(length);
    Bytes block(1 << 20);
    if (shift > 0) {
        for (off_t done = 0; done < tail;) {
            const off_t chunk = std::min<off_t>(static_cast<off_t>(block.size()), tail - done);
            const off_t from = size - done - chunk;
            if (!readAll(fd, block.data(), static_cast<std::size_t>(chunk), from) ||
                !writeAll(fd, block.data(), static_cast<std::size_t>(chunk), from + shift))
                return false;
            done += chunk;
        }
    } else if (shift < 0) {
        for (off_t done = 0; done < tail;) {
            const off_t chunk = std::min<off_t>(static_cast<off_t>(block.size()), tail - done);
            const off_t from = static_cast<off_t>(length) + done;
            if (!readAll(fd, block.data(), static_cast<std::size_t>(chunk), from) ||
                !writeAll(fd, block.data(), static_cast<std::size_t>(chunk), from + shift))
                return false;
            done += chunk;
        }
        if (::ftruncate(fd, size + shift) != 0)
            return false;
    }
    return writeAll(fd, replacement.data(), replacement.size(), 0);
}

bool isGuid(const unsigned char* bytes, const Guid& guid)
{
    return std::memcmp(bytes, guid.data(), guid.size()) == 0;
}

// The descriptor WM/BeatsPerMinute = text.
Bytes tempoDescriptor(const std::string& text)
{
    const Bytes name = utf16(tempoName);
    const Bytes value = utf16(text);
    Bytes descriptor;
    appendLittle(descriptor, name.size(), 2);
    descriptor.insert(descriptor.end(), name.begin(), name.end());
    appendLittle(descriptor, 0, 2); // a Unicode string
    appendLittle(descriptor, value.size(), 2);
    descriptor.insert(descriptor.end(), value.begin(), value.end());
    return descriptor;
}

// The object rebuilt: every descriptor as it was but the tempo's, whose
// first place the new one takes (or the end). None when it doesn't parse.
std::optional<Bytes> withTempo(const unsigned char* object, std::size_t size, const std::string& text)
{
    const Bytes tempoNameBytes = utf16(tempoName);
    Bytes descriptors;
    std::size_t count = 0;
    bool placed = false;
    std::size_t at = objectHeaderSize + 2;
    if (size < at)
        return std::nullopt;
    const auto declared = readLittle(object + objectHeaderSize, 2);
    for (uint64_t i = 0; i < declared; ++i) {
        if (at + 2 > size)
            return std::nullopt;
        const auto nameLength = readLittle(object + at, 2);
        if (at + 2 + nameLength + 4 > size)
            return std::nullopt;
        const auto valueLength = readLittle(object + at + 2 + nameLength + 2, 2);
        const std::size_t length = 2 + nameLength + 4 + valueLength;
        if (at + length > size)
            return std::nullopt;
        const bool isTempo = nameLength == tempoNameBytes.size() &&
                             std::memcmp(object + at + 2, tempoNameBytes.data(), nameLength) == 0;
        if (isTempo && !placed) {
            const Bytes descriptor = tempoDescriptor(text);
            descriptors.insert(descriptors.end(), descriptor.begin(), descriptor.end());
            placed = true;
            ++count;
        } else if (!isTempo) {
            descriptors.insert(descriptors.end(), object + at, object + at + length);
            ++count;
        }
        at += length;
    }
    if (at != size)
        return std::nullopt;
    if (!placed) {
        const Bytes descriptor = tempoDescriptor(text);
        descriptors.insert(descriptors.end(), descriptor.begin(), descriptor.end());
        ++count;
    }
    Bytes rebuilt(object, object + 16);
    appendLittle(rebuilt, objectHeaderSize + 2 + descriptors.size(), 8);
    appendLittle(rebuilt, count, 2);
    rebuilt.insert(rebuilt.end(), descriptors.begin(), descriptors.end());
    return rebuilt;
}

} // namespace

bool writeAsfTempo(int fd, const std::string& text)
{
    unsigned char start[headerObjectSize];
    if (!readAll(fd, start, sizeof start, 0) || !isGuid(start, headerObject))
        return false;
    const uint64_t headerSize = readLittle(start + 16, 8);
    const auto objects = static_cast<uint32_t>(readLittle(start + 24, 4));
    if (headerSize < headerObjectSize || headerSize > (64u << 20))
        return false;
    Bytes header(static_cast<std::size_t>(headerSize));
    if (!readAll(fd, header.data(), header.size(), 0))
        return false;

    Bytes children;
    std::optional<std::size_t> fileProperties; // where its size field is in children
    bool rebuilt = false;
    std::size_t at = headerObjectSize;
    for (uint32_t i = 0; i < objects; ++i) {
        if (at + objectHeaderSize > header.size())
            return false;
        const uint64_t size = readLittle(header.data() + at + 16, 8);
        if (size < objectHeaderSize || size > header.size() - at)
            return false;
        const unsigned char* object = header.data() + at;
        if (isGuid(object, extendedContentObject) && !rebuilt) {
            const auto replaced = withTempo(object, static_cast<std::size_t>(size), text);
            if (!replaced)
                return false;
            children.insert(children.end(), replaced->begin(), replaced->end());
            rebuilt = true;
        } else {
            if (isGuid(object, filePropertiesObject) && size >= filePropertiesSizeField + 8)
                fileProperties = children.size() + filePropertiesSizeField;
            children.insert(children.end(), object, object + size);
        }
        at += static_cast<std::size_t>(size);
    }
    if (!fileProperties)
        return false;
    uint32_t count = objects;
    if (!rebuilt) {
        Bytes empty(extendedContentObject.begin(), extendedContentObject.end());
        appendLittle(empty, objectHeaderSize + 2, 8);
        appendLittle(empty, 0, 2);
        const auto added = withTempo(empty.data(), empty.size(), text);
        children.insert(children.end(), added->begin(), added->end());
        ++count;
    }
    // Anything after the objects the count covers stays where it was in the header.
    children.insert(children.end(), header.begin() + static_cast<std::ptrdiff_t>(at), header.end());

    Bytes replacement(start, start + headerObjectSize);
    writeLittle(replacement.data() + 16, headerObjectSize + children.size(), 8);
    writeLittle(replacement.data() + 24, count, 4);
    const auto growth = static_cast<int64_t>(headerObjectSize + children.size()) - static_cast<int64_t>(headerSize);
    unsigned char* fileSize = children.data() + *fileProperties;
    const uint64_t size = readLittle(fileSize, 8);
    // Zero means the size is not known (a broadcast); it stays so.
    if (size != 0)
        writeLittle(fileSize, static_cast<uint64_t>(static_cast<int64_t>(size) + growth), 8);
    replacement.insert(replacement.end(), children.begin(), children.end());
    return replaceStart(fd, header.size(), replacement);
}

} // namespace quintrel::tags
