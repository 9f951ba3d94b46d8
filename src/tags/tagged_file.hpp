#pragma once
// One file opened with TagLib, seen through its tempo field only. The TagLib
// class is chosen by the probed content, never by the name. Internal to
// src/tags.

#include "tags/container.hpp"

#include <memory>
#include <optional>
#include <string>

namespace TagLib {
class File;
}

namespace quintrel::tags {

// What the tempo fields hold: the first value that reads as a tempo, or
// else the first value there is.
struct StoredTempo {
    std::optional<double> bpm;
    std::optional<std::string> unreadable;

    bool present() const { return bpm || unreadable; }
};

class TaggedFile {
public:
    // Where a format keeps its tempo.
    enum class Field { none, id3v2, mp4, xiph, ape, asf };

    // Opens its own duplicate of fd; writable needs fd open for reading and
    // writing. A container without a tempo field has the field none.
    TaggedFile(int fd, bool writable, const ProbedContainer& content);
    ~TaggedFile();
    TaggedFile(const TaggedFile&) = delete;
    TaggedFile& operator=(const TaggedFile&) = delete;

    Field field() const { return field_; }
    // False when the container has a tempo field but TagLib can't make sense
    // of its tags.
    bool readable() const;
    // Only text fields take decimals; MP4 tmpo is a 16-bit integer.
    bool takesDecimals() const { return field_ != Field::mp4 && field_ != Field::none; }

    StoredTempo tempo() const;
    // The file as TagLib read it, for a look at everything else its tags
    // hold; null when TagLib can't read it.
    const TagLib::File* taglibFile() const { return readable() ? file_.get() : nullptr; }
    // Puts text (as tagTempoText() makes it) into the field, and into an MP3's
    // APE BPM item where there is one, replacing what was there, and saves
    // the file, keeping every other tag and frame and the ID3v2 version (a
    // new ID3v2 tag is v2.3). False when TagLib fails to save.
    bool writeTempo(const std::string& text);

private:
    std::unique_ptr<TagLib::File> file_;
    Field field_ = Field::none;
    bool hadId3v2_ = false;
};

} // namespace quintrel::tags
