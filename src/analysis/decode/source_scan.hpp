#pragma once
// Quick looks at the bytes of an open file that tell the chunked decode
// where its stretches may start reading and whether they may split it.

#include "analysis/decode/shared_file.hpp"

#include <cstdint>
#include <string_view>

namespace quintrel::decode {

// Bytes taken by the ID3v2 tags at the file's start (cover art can make
// them tens of megabytes); 0 when there are none.
std::int64_t leadingTagsSize(const SharedFile& file);

// True when the bytes from `offset` on start like text: no control
// characters but line breaks, tabs and form feeds in the first kilobyte.
// Text is what a file that was never audio usually is (notes, a playlist,
// a web page saved under a song's name); damaged audio is not.
bool startsLikeText(const SharedFile& file, std::int64_t offset);

// True when the file is one Ogg stream from end to end: every page intact
// (its checksum holds), one serial number throughout, begun on the first
// page and ended on the last. Chained files, several streams and damage of
// any kind give false.
bool isOneIntactOggStream(const SharedFile& file);

// What each stretch's demuxer reads of a file of this container whose
// leading tags end at `tagsEnd`: the file past the tags and, of a FLAC
// stream, only the metadata the demuxer needs to find and seek frames
// (STREAMINFO and SEEKTABLE), without pictures, comments or padding.
FileView stretchView(const SharedFile& file, std::string_view container, std::int64_t tagsEnd);

} // namespace quintrel::decode
