#pragma once
// Everything a file's tags hold, as one reader sees it, so that what a write
// kept can be told from what it lost or changed. Internal to src/tags.

#include <string>
#include <vector>

namespace TagLib {
class File;
}

namespace quintrel::tags {

// One value of one tag: "ffmpeg title" = "Song"; a picture's value is its
// bytes. Several values under one name keep their order.
struct TagItem {
    std::string name;
    std::string value;

    auto operator<=>(const TagItem&) const = default;
};

// Sorted by name, then by the order the reader gave the values in.
using TagContents = std::vector<TagItem>;

// What FFmpeg reads from the file as other players do: the container's and
// each stream's metadata, chapters, and attached pictures. The tempo fields
// are left out. Opens its own duplicate of fd; throws TagError notAudio
// when FFmpeg can't open it.
TagContents ffmpegContents(int fd);

// A FLAC file's metadata blocks as they are, byte for byte, but for its
// padding and (unless withComment) its Vorbis comment: TagLib renders every
// block again when it saves, and what it can't parse in a picture it
// changes. Named "FLAC PICTURE" and so on; empty for anything else.
TagContents flacBlocks(int fd, bool withComment = false);

// What TagLib reads: every property, every ID3v2 frame and every picture,
// the tempo fields left out.
TagContents taglibContents(const TagLib::File& file);

// The names under which `after` lost, gained or changed a value of
// `before`, each once, in order.
struct TagChanges {
    std::vector<std::string> lost;
    std::vector<std::string> changed; // changed values and new ones

    bool empty() const { return lost.empty() && changed.empty(); }
};
TagChanges compareContents(const TagContents& before, const TagContents& after);

// A list of names for a sentence: "title, artist and 3 more".
std::string listedNames(const std::vector<std::string>& names);

} // namespace quintrel::tags
