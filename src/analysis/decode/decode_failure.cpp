// Which sentence each failure of FFmpeg or the system gets.

#include "analysis/decode/decode_failure.hpp"

#include "analysis/decode/ffmpeg_raii.hpp"

extern "C" {
#include <libavcodec/codec_desc.h>
}

#include <cerrno>
#include <string>

namespace quintrel::decode {

DecodeError systemFailure(int error)
{
    using Code = DecodeError::Code;
    Code code = Code::other;
    switch (error) {
    case ENOENT:
    case ENOTDIR: // a folder on the way is a file now
        code = Code::missing;
        break;
    case EACCES:
    case EPERM:
        code = Code::noPermission;
        break;
    case EISDIR:
        code = Code::folder;
        break;
    case EIO:
        code = Code::readFailure;
        break;
    default:
        break;
    }
    return DecodeError(code, AVERROR(error), ffmpeg::errorText(AVERROR(error)));
}

DecodeError formatFailure(int averror, bool mayBeAudio)
{
    using Code = DecodeError::Code;
    const Code damaged = mayBeAudio ? Code::damaged : Code::notAudio;
    Code code = Code::other;
    switch (averror) {
    case AVERROR_INVALIDDATA:
    case AVERROR_EOF: // cut off before what the header promised
    case AVERROR(EIO): // FFmpeg's own for a short read: the file ends early
    case AVERROR(EINVAL): // values no stream can have
    case AVERROR(ERANGE):
    case AVERROR(EDOM):
    case AVERROR_BUFFER_TOO_SMALL:
    // The allocation limit (ffmpeg::largestAllocation) turns a header's
    // claim of gigabytes into this, long before memory runs out.
    case AVERROR(ENOMEM):
        code = damaged;
        break;
    case AVERROR_PATCHWELCOME: // a feature of the format FFmpeg lacks
    case AVERROR(ENOSYS):
        code = Code::unsupportedFormat;
        break;
    default:
        break;
    }
    return DecodeError(code, averror, ffmpeg::errorText(averror));
}

DecodeError noDecoder(AVCodecID codec)
{
    std::string detail = ffmpeg::errorText(AVERROR_DECODER_NOT_FOUND);
    if (const AVCodecDescriptor* descriptor = avcodec_descriptor_get(codec)) {
        detail += std::string(": ") + descriptor->name;
        if (descriptor->long_name)
            detail += std::string(" (") + descriptor->long_name + ")";
    }
    return DecodeError(DecodeError::Code::unsupportedFormat, AVERROR_DECODER_NOT_FOUND, detail);
}

} // namespace quintrel::decode
