#pragma once
// The tempo in a file's tags: read it, and write it without ever putting the
// file at risk. Qt-free, so that the command line links it too.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quintrel::tags {

struct WriteOptions {
    // 0 writes a whole number, rounded half away from zero (what ID3v2 and
    // MP4 define and what many players read); 1 or 2 write that many
    // decimals where the field is text. MP4 `tmpo` always takes a whole number.
    int decimals = 0;
    // Replace a different tempo already in the tags.
    bool overwrite = false;
    // Decide and check everything, but write nothing.
    bool dryRun = false;
    // Write even where damaged tags would be dropped, which the outcome
    // names; without it such a file is left alone.
    bool repairTags = false;
    // Write a file another user owns, which then belongs to this user:
    // only the super-user can keep another user's ownership.
    bool allowOwnerChange = false;
};

struct WriteOutcome {
    enum class Kind {
        written,       // the tempo is in the file now (or would be, on a dry run)
        keptExisting,  // the tags hold a different tempo, kept without overwrite
        keptUnreadable, // the tempo tag holds what isn't a tempo, kept without overwrite
        unchanged,     // the tags already hold this tempo
        notSupported,  // the file's format has no tag that holds a tempo
    };
    Kind kind = Kind::notSupported;
    // The text written or to be written: "128", "128.5".
    std::string text;
    // The tempo the tags held before, if any.
    std::optional<double> existing;
    bool dryRun = false;
    // What the tempo tag held before when it wasn't a tempo: "99999".
    std::optional<std::string> existingText = std::nullopt;
    // With repairTags: what of the damaged tags the write dropped ("TPE1 and
    // what follows it", "title"); empty when nothing was.
    std::vector<std::string> dropped = {};

    bool operator==(const WriteOutcome&) const = default;
};

// The tempo stored in the file's tags, if any: ID3v2 TBPM (MP3, WAV, AIFF;
// in an MP3 the APE BPM item too), MP4 tmpo, the Xiph comment BPM (FLAC,
// Ogg Vorbis, Opus), APE BPM (WavPack, APE, Musepack), ASF
// WM/BeatsPerMinute; the first value that is a tempo (see parseTempo). The
// tag kind goes by the file's content. None for a format without such a
// tag. Throws TagError when the file can't be opened, isn't audio or its
// content is another format than its name says.
std::optional<double> readTempo(const std::filesystem::path& file);

// Writes bpm into the tag that belongs to the file's content, creating the
// tag when there is none. A file whose content is another format than its
// name says is refused. A symbolic link is followed and its target written.
// The file is never written in place: a copy beside it gets the tag, is
// opened from its first byte as other programs open it and compared packet
// for packet with the original and decoded to its end, flushed and then
// renamed over it, once every other tag reads back as it was, as FFmpeg and
// TagLib read them (tags TagLib would drop refuse the write unless
// repairTags says so). The file keeps its owner, or the write is refused
// unless allowOwnerChange says so. Throws TagError on any failure, with the
// original untouched and no copy left behind. Blocking (one demux of each, one
// decode of the copy): call it off the UI thread.
WriteOutcome writeTempo(const std::filesystem::path& file, double bpm, const WriteOptions& options = {});

// Where the file system has no unnamed files (FAT, exFAT, some network
// file systems), a write's copy has a name from the start: a write killed
// (SIGKILL, a crash, a power cut) leaves it behind, hidden where names
// starting with a dot are. These are the ones in folder that no process is
// writing any more (each writer holds a lock on its copy), sorted; every
// program that touches a folder removes them: the command line's analyse
// and tag, the window's list. Blocking (reads the folder); any thread.
std::vector<std::filesystem::path> leftoverCopies(const std::filesystem::path& folder);
// Removes those; returns the ones removed.
std::vector<std::filesystem::path> removeLeftoverCopies(const std::filesystem::path& folder);

// The text the tags get for bpm: "128", "128.5", "127.25". Rounded half away
// from zero; decimals beyond 2 are treated as 2.
std::string tagTempoText(double bpm, int decimals);

// A tempo for people: "128", "127.5", "127.25" (no trailing zeros).
std::string displayTempo(double bpm);

// One sentence on what was done: "Tempo 128 written to the file's tags".
std::string describe(const WriteOutcome& outcome);

// The tempi a tag's value counts as, in BPM: anything else is no tempo.
inline constexpr double minTagTempo = 20;
inline constexpr double maxTagTempo = 400;

// Lenient parsing of a tempo field: leading and trailing blanks, a full stop
// or a comma as decimal separator, a trailing unit ("128 BPM"). None for
// anything else and for a number outside minTagTempo to maxTagTempo.
std::optional<double> parseTempo(std::string_view text);

} // namespace quintrel::tags
