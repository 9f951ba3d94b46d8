// FFmpeg reading a file through its descriptor, probed from its first byte.

#include "tags/media_input.hpp"

#include "analysis/errors.hpp"
#include "tags/tag_error.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quintrel::tags {

namespace {

// A duplicate descriptor read with pread, so that FFmpeg's position never
// moves anyone else's.
struct DescriptorSource : ffmpeg::IoSource {
    // The caller keeps its own fd. A failed duplication leaves -1 here, which MediaInput's
    // constructor checks.
    explicit DescriptorSource(int fd) : fd(::fcntl(fd, F_DUPFD_CLOEXEC, 0)) {}
    ~DescriptorSource() override
    {
        if (fd >= 0)
            ::close(fd);
    }
    int fd;
    // Duplicates share one file offset in the kernel, so the place is kept here; it starts at 0
    // wherever the caller's offset stands.
    int64_t position = 0;
};

int readPacket(void* opaque, uint8_t* buffer, int size)
{
    auto& source = *static_cast<DescriptorSource*>(opaque);
    for (;;) {
        const ssize_t got = ::pread(source.fd, buffer, static_cast<size_t>(size), source.position);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return AVERROR(errno);
        // FFmpeg wants the end of the file as an error code of its own, not as a count of zero.
        if (got == 0)
            return AVERROR_EOF;
        source.position += got;
        return static_cast<int>(got);
    }
}

// Only moves position, never the descriptor's offset; the next readPacket() reads from there.
int64_t seekTo(void* opaque, int64_t offset, int whence)
{
    auto& source = *static_cast<DescriptorSource*>(opaque);
    struct stat info {};
    // AVSEEK_FORCE is a flag that may be added to any of the cases, so it is masked off first.
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        // A question about the size, which must leave position as it is.
        return ::fstat(source.fd, &info) == 0 ? info.st_size : AVERROR(errno);
    case SEEK_SET:
        return source.position = offset;
    case SEEK_CUR:
        return source.position += offset;
    case SEEK_END:
        if (::fstat(source.fd, &info) != 0)
            return AVERROR(errno);
        // The offset is normally negative: -128 in a file of 1000 bytes gives 872.
        return source.position = info.st_size + offset;
    }
    return AVERROR(EINVAL);
}

[[noreturn]] void notAudio()
{
    throw TagError(TagError::Code::notAudio, TempoError::unreadable().what());
}

} // namespace

MediaInput::MediaInput(int fd)
{
    ffmpeg::setUpFfmpeg();
    // Held by a bare pointer until the I/O context carries it, so the two early failures below
    // delete it by hand.
    auto* source = new DescriptorSource(fd);
    if (source->fd < 0) {
        delete source;
        notAudio();
    }
    constexpr int bufferSize = 1 << 16;
    auto* buffer = static_cast<unsigned char*>(av_malloc(bufferSize));
    ffmpeg::IoContextPtr io(buffer ? avio_alloc_context(buffer, bufferSize, 0, source, readPacket, nullptr, seekTo)
                                   : nullptr);
    // Reached with a null buffer too, which av_free accepts.
    if (!io) {
        av_free(buffer);
        delete source;
        notAudio();
    }
    AVFormatContext* context = avformat_alloc_context();
    if (!context)
        notAudio();
    // From here the reader hangs on the format context, and io no longer frees it.
    context->pb = io.release();
    context->flags |= AVFMT_FLAG_CUSTOM_IO;
    // On failure FFmpeg frees the context but leaves a custom reader to us.
    AVIOContext* reader = context->pb;
    // No file name is passed, so the probe has only the bytes to go by. A failure sets context to
    // null, which is why reader was saved above.
    if (avformat_open_input(&context, nullptr, nullptr, nullptr) < 0) {
        ffmpeg::IoContextFreer{}(reader);
        notAudio();
    }
    context_.reset(context);
    bool hasAudio = false;
    for (unsigned i = 0; i < context->nb_streams; ++i)
        hasAudio = hasAudio || context->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
    // Throwing here leaks nothing: context_ is already built and is destroyed with its contents.
    if (!hasAudio)
        notAudio();
}

AVCodecID MediaInput::firstAudioCodec() const
{
    for (unsigned i = 0; i < context_->nb_streams; ++i)
        if (context_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            return context_->streams[i]->codecpar->codec_id;
    return AV_CODEC_ID_NONE;
}

} // namespace quintrel::tags
