// The shared open file and the FFmpeg readers over it: positioned reads, and a
// built header in front of the file's own bytes where stretches skip its
// metadata.

#include "analysis/decode/shared_file.hpp"

#include "analysis/decode/decode_failure.hpp"
#include "analysis/errors.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

namespace quintrel::decode {

SharedFile::SharedFile(std::filesystem::path path, int descriptor)
    : path_(std::move(path)), descriptor_(descriptor)
{
}

SharedFile::~SharedFile()
{
    ::close(descriptor_);
}

std::shared_ptr<const SharedFile> SharedFile::open(const std::filesystem::path& file)
{
    // Look before opening: opening a pipe with no writer waits for one, and
    // a socket does not open at all. Directories keep the system's reason.
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0)
        throw systemFailure(errno);
    if (S_ISDIR(status.st_mode))
        throw systemFailure(EISDIR);
    if (!S_ISREG(status.st_mode))
        throw TempoError::unreadable("not a regular file");
    // O_NONBLOCK: should a pipe have taken the name since, the open returns
    // at once and the check below refuses it.
    int descriptor = -1;
    do
        descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        throw systemFailure(errno);
    std::shared_ptr<const SharedFile> opened(new SharedFile(file, descriptor));
    if (::fstat(descriptor, &status) != 0)
        throw systemFailure(errno);
    if (S_ISDIR(status.st_mode))
        throw systemFailure(EISDIR);
    if (!S_ISREG(status.st_mode))
        throw TempoError::unreadable("not a regular file");
    return opened;
}

int SharedFile::read(std::uint8_t* buffer, int size, std::int64_t offset) const
{
    ssize_t count = -1;
    do
        count = ::pread(descriptor_, buffer, static_cast<std::size_t>(size), offset);
    while (count < 0 && errno == EINTR);
    if (count < 0) {
        const int error = errno;
        int none = 0;
        readError_.compare_exchange_strong(none, error);
        return AVERROR(error);
    }
    return static_cast<int>(count);
}

std::int64_t SharedFile::size() const
{
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0)
        return AVERROR(errno);
    return status.st_size;
}

namespace {

// One reader's place in the file as its view shows it.
struct Cursor final : ffmpeg::IoSource {
    Cursor(std::shared_ptr<const SharedFile> file, FileView view)
        : file(std::move(file)), view(std::move(view))
    {
    }

    // The size of the file as shown, or an AVERROR code.
    std::int64_t size() const
    {
        const std::int64_t bytes = file->size();
        if (bytes < 0)
            return bytes;
        return static_cast<std::int64_t>(view.header.size()) + std::max<std::int64_t>(0, bytes - view.rest);
    }

    std::shared_ptr<const SharedFile> file;
    FileView view;
    std::int64_t position = 0; // in the file as shown
};

int readPacket(void* opaque, std::uint8_t* buffer, int size)
{
    auto& cursor = *static_cast<Cursor*>(opaque);
    const auto header = static_cast<std::int64_t>(cursor.view.header.size());
    int count = 0;
    if (cursor.position < header) {
        count = static_cast<int>(std::min<std::int64_t>(size, header - cursor.position));
        std::memcpy(buffer, cursor.view.header.data() + cursor.position, static_cast<std::size_t>(count));
    } else {
        count = cursor.file->read(buffer, size, cursor.view.rest + (cursor.position - header));
    }
    if (count < 0)
        return count;
    if (count == 0)
        return AVERROR_EOF;
    cursor.position += count;
    return count;
}

std::int64_t seek(void* opaque, std::int64_t offset, int whence)
{
    auto& cursor = *static_cast<Cursor*>(opaque);
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE)
        return cursor.size();
    std::int64_t base = 0;
    if (whence == SEEK_CUR) {
        base = cursor.position;
    } else if (whence == SEEK_END) {
        base = cursor.size();
        if (base < 0)
            return base;
    } else if (whence != SEEK_SET) {
        return AVERROR(EINVAL);
    }
    if (offset > std::numeric_limits<std::int64_t>::max() - base || base + offset < 0)
        return AVERROR(EINVAL);
    cursor.position = base + offset;
    return cursor.position;
}

} // namespace

ffmpeg::IoContextPtr openReader(std::shared_ptr<const SharedFile> file, FileView view)
{
    // The size FFmpeg's own file reader uses.
    constexpr int bufferSize = 32768;
    auto cursor = std::make_unique<Cursor>(std::move(file), std::move(view));
    auto* buffer = static_cast<unsigned char*>(av_malloc(bufferSize));
    if (!buffer)
        ffmpeg::throwDecodeError(AVERROR(ENOMEM));
    AVIOContext* io =
        avio_alloc_context(buffer, bufferSize, 0, cursor.get(), readPacket, nullptr, seek);
    if (!io) {
        av_free(buffer);
        ffmpeg::throwDecodeError(AVERROR(ENOMEM));
    }
    cursor.release(); // the reader owns it now
    return ffmpeg::IoContextPtr(io);
}

} // namespace quintrel::decode
