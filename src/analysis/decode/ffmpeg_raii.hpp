#pragma once
// Owning handles for the FFmpeg objects the analysis uses, so that every
// path out of a decode, a throw included, frees them.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
}

#include "analysis/errors.hpp"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

namespace quintrel::ffmpeg {

// What a custom reader's callbacks work on; the reader owns it.
struct IoSource {
    virtual ~IoSource() = default;
};

// Frees a reader made with avio_alloc_context whose opaque is an IoSource.
struct IoContextFreer {
    void operator()(AVIOContext* io) const noexcept
    {
        if (!io)
            return;
        delete static_cast<IoSource*>(io->opaque);
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};
using IoContextPtr = std::unique_ptr<AVIOContext, IoContextFreer>;

// Closes a demuxer and, when it was given a reader of ours, that reader too
// (FFmpeg leaves custom readers to their owner).
struct FormatContextCloser {
    void operator()(AVFormatContext* context) const noexcept
    {
        AVIOContext* own = context && (context->flags & AVFMT_FLAG_CUSTOM_IO) ? context->pb : nullptr;
        avformat_close_input(&context);
        IoContextFreer{}(own);
    }
};
using FormatContextPtr = std::unique_ptr<AVFormatContext, FormatContextCloser>;

struct CodecContextFreer {
    void operator()(AVCodecContext* context) const noexcept { avcodec_free_context(&context); }
};
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFreer>;

struct PacketFreer {
    void operator()(AVPacket* packet) const noexcept { av_packet_free(&packet); }
};
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;

struct FrameFreer {
    void operator()(AVFrame* frame) const noexcept { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;

struct ResamplerFreer {
    void operator()(SwrContext* context) const noexcept { swr_free(&context); }
};
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerFreer>;

// An option dictionary. FFmpeg takes it by AVDictionary** and may replace or
// empty it, so it is held by pointer rather than a unique_ptr.
class Dictionary {
public:
    Dictionary() = default;
    ~Dictionary() { av_dict_free(&entries_); }
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    // False when FFmpeg could not store the entry (out of memory).
    bool set(const char* key, const char* value)
    {
        return av_dict_set(&entries_, key, value, 0) >= 0;
    }
    AVDictionary** address() noexcept { return &entries_; }

private:
    AVDictionary* entries_ = nullptr;
};

// FFmpeg's own description of an AVERROR code.
inline std::string errorText(int averror)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(averror, text, sizeof text);
    return text;
}

// One allocation by FFmpeg may take at most this. A header may claim a
// chunk of gigabytes (a RIFF INFO list, say) that the demuxer would allocate
// and clear for a file of kilobytes; such an allocation fails instead, and
// the demuxer skips what it was for. Cover art, the largest thing a file
// legitimately holds in one piece, stays far below.
inline constexpr std::size_t largestAllocation = std::size_t{256} << 20;

// Sets FFmpeg up for the app, once: it never logs (its messages reach the
// user as errors instead), and allocates at most largestAllocation at once.
inline void setUpFfmpeg()
{
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_QUIET);
        av_max_alloc(largestAllocation);
    });
}

// Reports a failure that says nothing about the file (memory, a limit of
// the resampler): the catch-all sentence, with FFmpeg's description as the
// detail.
[[noreturn]] inline void throwDecodeError(int averror)
{
    throw DecodeError(DecodeError::Code::other, averror, errorText(averror));
}

} // namespace quintrel::ffmpeg
