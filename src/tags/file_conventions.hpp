#pragma once
// What TagLib would change in a file beyond the tag asked for, noted before
// the write and put back after it: a WAV's tag chunk spelling, a FLAC's
// leading ID3v2 tag. Internal to src/tags.

#include "tags/container.hpp"

#include <array>
#include <optional>
#include <vector>

namespace quintrel::tags {

struct FileConventions {
    // How the WAV spells its ID3 chunk; a new one is "id3 ", which exiftool,
    // mutagen and mediainfo all read.
    std::array<char, 4> wavId3Chunk{'i', 'd', '3', ' '};
    // A FLAC's leading ID3v2 tag as it was, byte for byte: TagLib rewrites it
    // as v2.4 although the write has nothing to change in it.
    std::vector<unsigned char> leadingId3v2;
};

FileConventions conventionsOf(int fd, Container container);

// Puts the conventions back into the saved copy. False when a write fails.
bool restoreConventions(int copy, Container container, const FileConventions& conventions);

} // namespace quintrel::tags
