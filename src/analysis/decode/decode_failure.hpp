#pragma once
// Sorting the failures of FFmpeg and the system into the errors users see.
// Pure functions of their arguments: any thread.

#include "analysis/errors.hpp"

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace quintrel::decode {

// The system's `error` (an errno) from opening, examining or reading the file.
DecodeError systemFailure(int error);

// FFmpeg's `averror` while it read the file's container or stream: the
// file's own bytes are at fault (the system's failures are told apart by
// the caller, which saw them). `mayBeAudio` false: nothing says the file was
// ever audio, so it is reported as not audio rather than damaged.
DecodeError formatFailure(int averror, bool mayBeAudio);

// An audio stream whose codec FFmpeg knows, with no decoder for it here.
DecodeError noDecoder(AVCodecID codec);

} // namespace quintrel::decode
