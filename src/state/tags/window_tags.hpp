#pragma once
// A file's tempo tag as the window reads and writes it: the same rules for
// the single file and for every row of the list.

#include "tags/tempo_tags.hpp"

#include <QString>

#include <filesystem>
#include <functional>
#include <optional>

namespace quintrel {

// Reading and writing a file's tempo tag. Both block (a write decodes the
// file twice), so they run off the main thread, and throw an error whose
// what() is the text shown to the user.
using TagTempoReader = std::function<std::optional<double>(const std::filesystem::path&)>;
using TagTempoWriter =
    std::function<tags::WriteOutcome(const std::filesystem::path&, double bpm, const tags::WriteOptions&)>;

// The real ones: tags::readTempo and tags::writeTempo.
TagTempoReader fileTagReader();
TagTempoWriter fileTagWriter();

// The tempo the file's tags hold; none also when they can't be read (the
// analysis reports what is wrong with such a file). Blocking.
std::optional<double> readTagTempoQuietly(const TagTempoReader& read, const std::filesystem::path& file);

// The text a write puts into the tags for bpm: a whole number, "128".
QString tagTextFor(double bpm);
// Whether tags holding `existing` already say what a write of bpm would put there.
bool tagHolds(std::optional<double> existing, double bpm);
// Whether they hold a tempo, other than the one a write of bpm would put there.
bool tagHoldsOther(std::optional<double> existing, double bpm);

// What a write may change besides the tempo: a different tempo already in
// the tags, and the owner of another user's file (whose copy can only be
// this user's).
struct TagWritePermission {
    bool overwrite = false;
    bool ownerChange = false;
};

// What a write did, in one sentence; a failure is shown as an error.
struct TagWriteReport {
    QString text;
    bool failed = false;
    // The tempo the tags hold afterwards, when the write tells.
    std::optional<double> tagTempo;
    // Refused because the file belongs to another user or group: a write
    // allowed to change its owner would go ahead.
    bool otherOwner = false;
};

// Writes bpm as a whole number into the file's tags, changing only what
// `allowed` lets it. Blocking; never throws.
TagWriteReport writeTagTempo(const TagTempoWriter& write, const std::filesystem::path& file, double bpm,
                             TagWritePermission allowed);

} // namespace quintrel
