// The copy's other tags as FFmpeg, TagLib and a FLAC's own blocks show them,
// against the original's.

#include "tags/other_tags_check.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace quintrel::tags {

namespace {

// "ffmpeg stream 1 picture" as people name it: "picture".
std::string shownName(const std::string& name)
{
    std::string shown = name;
    if (name == "FLAC PICTURE")
        return "picture";
    for (const std::string_view reader : {"ffmpeg ", "ID3v1 ", "ID3v2 ", "INFO ", "APE ", "Xiph ", "ASF ", "MP4 ",
                                          "FLAC "})
        if (shown.starts_with(reader))
            shown.erase(0, reader.size());
    if (shown.starts_with("stream ")) {
        const auto end = shown.find(' ', 7);
        shown.erase(0, end == std::string::npos ? shown.size() : end + 1);
    }
    return shown;
}

bool sameName(const std::string& a, const std::string& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Each once, whatever its case: FFmpeg's "artist" and a Vorbis comment's "ARTIST" are one.
void addShown(std::vector<std::string>& names, const std::vector<std::string>& more)
{
    for (const auto& name : more) {
        const std::string shown = shownName(name);
        if (std::none_of(names.begin(), names.end(), [&](const std::string& known) { return sameName(known, shown); }))
            names.push_back(shown);
    }
}

void add(TagChanges& changes, const TagChanges& more)
{
    changes.lost.insert(changes.lost.end(), more.lost.begin(), more.lost.end());
    changes.changed.insert(changes.changed.end(), more.changed.begin(), more.changed.end());
}

} // namespace

std::vector<std::string> otherTagChanges(int original, int copy, const ProbedContainer& content,
                                         const TagContents& taglibBefore, const TagLib::File* copyRead,
                                         bool repairTags, std::vector<std::string>& dropped)
{
    TagContents ffmpegBefore = ffmpegContents(original);
    TagContents ffmpegAfter = ffmpegContents(copy);
    // FFmpeg shows an MP3's ID3v1 tag only while it has no ID3v2 tag, which
    // the write may add: the ID3v1 tag itself is in TagLib's view, tag by tag.
    const bool hadId3v2 = std::any_of(taglibBefore.begin(), taglibBefore.end(),
                                      [](const TagItem& item) { return item.name.starts_with("ID3v2 "); });
    if (content.container == Container::mp3 && !hadId3v2) {
        const auto formatLevel = [](const TagItem& item) {
            return !item.name.starts_with("ffmpeg stream ") && !item.name.starts_with("ffmpeg chapter ");
        };
        std::erase_if(ffmpegBefore, formatLevel);
        std::erase_if(ffmpegAfter, formatLevel);
    }
    TagChanges changes = compareContents(ffmpegBefore, ffmpegAfter);
    if (content.container == Container::flac)
        add(changes, compareContents(flacBlocks(original), flacBlocks(copy)));
    add(changes, compareContents(taglibBefore, copyRead ? taglibContents(*copyRead) : TagContents{}));
    std::vector<std::string> changed;
    addShown(changed, changes.changed);
    if (!repairTags)
        addShown(changed, changes.lost);
    else if (changed.empty())
        addShown(dropped, changes.lost);
    return changed;
}


} // namespace quintrel::tags
