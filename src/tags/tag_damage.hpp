#pragma once
// Damage in a file's tag blocks that a write through TagLib would hide or
// lose: TagLib reads such a block as far as it makes sense of it and saves
// only that. Found by reading the blocks' own sizes. Internal to src/tags.

#include "tags/container.hpp"

#include <optional>
#include <string>
#include <vector>

namespace TagLib {
class File;
}

namespace quintrel::tags {

struct TagDamage {
    // For a sentence: "its ID3v2 tag claims 1000 bytes more than its chunk holds".
    std::string what;
    // What a write would drop, as far as it can be named: "TPE1 and what follows it".
    std::vector<std::string> dropped;
    // Whether a write may drop it when asked to (--repair-tags): an Ogg
    // page's wrong checksum would be hidden by a rewrite, never repaired.
    bool repairable = true;
};

// The first damage found in the file's tag blocks: an ID3v2 tag (at an MP3's,
// TTA's or FLAC's start, in a WAV's or AIFF's chunk) or its chunk claiming
// more bytes than there are, an ID3v2 frame running past its tag, an ID3v2
// tag whose frames TagLib reads none of, an Ogg page whose checksum is
// wrong.
std::optional<TagDamage> tagDamage(int fd, Container container, const TagLib::File& read);

// Text TagLib would change when it saves the tags again: a Vorbis comment
// (FLAC, Ogg) with no field name, a zero byte or what isn't UTF-8 in a
// Vorbis comment's or an MP4 text item's value.
std::optional<TagDamage> textDamage(int fd, const ProbedContainer& content);

} // namespace quintrel::tags
