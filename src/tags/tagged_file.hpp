#pragma once
// One file opened with TagLib, seen through its tempo field only. Internal to
// src/tags.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace TagLib {
class FileRef;
}

namespace quintrel::tags {

class TaggedFile {
public:
    // Where a format keeps its tempo.
    enum class Field { none, id3v2, mp4, xiph, ape, asf };

    // A file TagLib can't open as a format it knows has the field none.
    explicit TaggedFile(const std::filesystem::path& file);
    ~TaggedFile();
    TaggedFile(const TaggedFile&) = delete;
    TaggedFile& operator=(const TaggedFile&) = delete;

    Field field() const { return field_; }
    // Only text fields take decimals; MP4 tmpo is a 16-bit integer.
    bool takesDecimals() const { return field_ != Field::mp4 && field_ != Field::none; }

    std::optional<double> tempo() const;
    // Puts text (as tagTempoText() makes it) into the field, replacing what was
    // there, and saves the file, keeping every other tag and frame as it was.
    // False when TagLib fails to save.
    bool writeTempo(const std::string& text);

private:
    std::unique_ptr<TagLib::FileRef> ref_;
    Field field_ = Field::none;
};

} // namespace quintrel::tags
