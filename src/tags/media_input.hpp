#pragma once
// An audio file opened with FFmpeg the way other programs open it: by its
// content, from its first byte, through a descriptor, so that the original
// and a copy that has no name yet read alike. Internal to src/tags.

#include "analysis/decode/ffmpeg_raii.hpp"

#include <string>

namespace quintrel::tags {

class MediaInput {
public:
    // Reads through its own duplicate of fd, at its own offset. Throws
    // TagError notAudio when FFmpeg finds no container with audio in it.
    explicit MediaInput(int fd);

    AVFormatContext* context() const { return context_.get(); }
    // FFmpeg's name of the container: "mp3", "mov,mp4,m4a,3gp,3g2,mj2".
    std::string formatName() const { return context_->iformat->name; }
    // The codec of the first audio stream.
    AVCodecID firstAudioCodec() const;

private:
    ffmpeg::FormatContextPtr context_;
};

} // namespace quintrel::tags
