#pragma once
// The copy's other tags compared with the original's, before the copy may
// replace it. Internal to src/tags.

#include "tags/container.hpp"
#include "tags/tag_contents.hpp"

#include <string>
#include <vector>

namespace TagLib {
class File;
}

namespace quintrel::tags {

// What the copy's tags hold beside the tempo that the original's don't, as
// FFmpeg reads both (as players do), as TagLib reads them (taglibBefore:
// the original as TagLib read it; copy: the copy read back) and, for FLAC,
// as its metadata blocks are. Returns the names, as people know them, of
// what would change ("title", "TPE1", "picture"), lost tags among them
// unless repairTags, which adds those to `dropped` instead.
std::vector<std::string> otherTagChanges(int original, int copy, const ProbedContainer& content,
                                         const TagContents& taglibBefore, const TagLib::File* copyRead,
                                         bool repairTags, std::vector<std::string>& dropped);

} // namespace quintrel::tags
