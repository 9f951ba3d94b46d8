#pragma once
// The library: what was found in each audio file and what the user chose for
// it, kept in one SQLite file per user, so that a file seen before is shown
// at once and a user's correction survives a new run, a rename, a move and
// tags written by any program.
//
// A file is found by where it was last seen (path, device, inode, size, and
// modification and change times to the nanosecond) when none of them
// changed, else by its audio identity (decode/audio_identity.hpp). A kept
// analysis of another analysisVersion counts as none.
//
// Thread safety: a Library is used by one thread at a time. Threads and
// processes may each open their own on the same file: writes wait for one
// another within the busy timeout, and each keeps its results.

#include "analysis/tempo/tempo_map.hpp"
#include "analysis/tempo_estimator.hpp"
#include "library/library_error.hpp"
#include "library/sqlite.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace quintrel::library {

// Where the user's library lives: $XDG_DATA_HOME/quintrel/library.sqlite3,
// with ~/.local/share when XDG_DATA_HOME is unset or not absolute.
std::filesystem::path defaultLibraryFile();

// Where a file was seen and how it was then.
struct FileStamp {
    std::filesystem::path path; // absolute
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;          // bytes
    std::int64_t modifiedNs = 0;    // st_mtim, nanoseconds since the epoch
    std::int64_t changedNs = 0;     // st_ctim, nanoseconds since the epoch
    bool operator==(const FileStamp&) const = default;

    // The file as it is now (symbolic links followed); none when it can't be
    // examined.
    static std::optional<FileStamp> of(const std::filesystem::path& file);
};

// What the analysis found, all that is needed to show the file's tempo under
// any range and its other readings without decoding again.
struct Analysis {
    std::optional<TempoEstimator::Search> tempo; // none: no steady beat
    std::optional<TempoMapSearch> map;           // none: the map was not measured
    // False for a tempo kept before its meter was measured: its meter is
    // none for want of measuring, not for doubt. Analyses made now measure it.
    bool meterMeasured = true;
};

// What the user set: it wins over any analysis.
struct UserChoice {
    std::optional<double> bpm; // the tempo they chose, BPM
    bool checked = false;      // marked as checked: nothing but the user changes it
    bool isSet() const noexcept { return bpm.has_value() || checked; }
    bool operator==(const UserChoice&) const = default;
};

struct Entry {
    std::string identity;
    std::optional<FileStamp> seen;     // none once another audio took its place
    std::optional<Analysis> analysis;  // none: analyse it (never, or by another version)
    UserChoice choice;
};

struct Lookup {
    enum class How { unchanged, sameAudio };
    struct Found {
        Entry entry;
        How how;
    };
    std::optional<Found> found; // none: a new analysis is the caller's
    // The file's audio identity, when it had to be read: what store() takes.
    std::optional<std::string> identity;
    // The choice the user made for the audio that was at this path before;
    // that audio changed, so the choice is no longer applied to it. The
    // caller says so.
    std::optional<UserChoice> choiceForOldAudio;
};

struct ImportReport {
    std::size_t added = 0;  // entries new to this library
    std::size_t merged = 0; // entries it held already
    std::vector<std::size_t> rejectedLines; // 1-based: not a library line
};

class Library {
public:
    // Opens or creates the library at `file`, making its folder. A file that
    // is no library of this program (damaged, or another program's
    // database) is moved aside and a new one started: notice() then says
    // so. Throws LibraryError when the library can't be kept there (a
    // read-only or full folder, a newer version's file); the caller goes on
    // without it.
    explicit Library(const std::filesystem::path& file);

    const std::filesystem::path& file() const noexcept { return connection_.file(); }
    // A sentence for the user about the opening, naming the files; none
    // when there is nothing to say.
    const std::optional<std::string>& notice() const noexcept { return notice_; }

    // The entry for the file as it is now; reads its audio identity when the
    // stamp changed (a FileError propagates when the file can't be read).
    // Updates where the entry was seen when found by its audio.
    Lookup find(const std::filesystem::path& file);

    // Keeps an analysis of the file with audio identity `identity`, seen as
    // `stamp`; the user's choice for it stays.
    void store(const FileStamp& stamp, const std::string& identity, const Analysis& analysis);
    void setChoice(const std::string& identity, const UserChoice& choice);
    // Forgets the entry and what the user chose for it.
    void forget(const std::string& identity);
    std::optional<Entry> entry(const std::string& identity);
    std::size_t size();

    // Every entry as one JSON object a line, and the merge of such lines:
    // an imported user's choice replaces the one held, an imported analysis
    // only fills in where none of this version is held, and where an
    // entry was seen stays this library's unless it has none.
    void exportLines(std::ostream& out);
    ImportReport importLines(std::istream& in);

private:
    void openOrStartAgain();
    void openWaitingForOthers();
    std::optional<Entry> entryWhere(const char* condition, const std::string& value);
    sqlite::Connection connection_;
    std::optional<std::string> notice_;
};

} // namespace quintrel::library
