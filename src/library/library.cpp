// Opening the library, moving a damaged one aside, and finding and keeping
// files' entries.

#include "library/library.hpp"

#include "analysis/analysis_version.hpp"
#include "analysis/decode/audio_identity.hpp"
#include "library/analysis_codec.hpp"
#include "library/sighting.hpp"

#include <sqlite3.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <thread>

namespace quintrel::library {
namespace {

// "QTRL": tells this program's libraries from other SQLite files.
constexpr std::int64_t applicationId = 0x5154524c;
// Another writer is waited for this long before a write gives up.
constexpr int busyTimeoutMs = 10000;

// Step k takes a library of version k to version k + 1.
constexpr std::array migrations = {
    R"sql(
    CREATE TABLE files (
        id INTEGER PRIMARY KEY,
        identity TEXT NOT NULL UNIQUE,
        path TEXT UNIQUE,
        device INTEGER,
        inode INTEGER,
        size INTEGER,
        modified_ns INTEGER,
        changed_ns INTEGER,
        analysis_version INTEGER,
        tempo BLOB,
        map BLOB,
        user_bpm REAL,
        checked INTEGER NOT NULL DEFAULT 0
    );
    )sql",
    // Analyses are kept compact: what was kept before is analysed again;
    // the user's choices stay.
    R"sql(
    UPDATE files SET analysis_version = NULL, tempo = NULL, map = NULL;
    )sql",
    // The window's last list (session_list.hpp).
    R"sql(
    CREATE TABLE session_files (
        position INTEGER PRIMARY KEY,
        path TEXT NOT NULL
    );
    CREATE TABLE session (
        id INTEGER PRIMARY KEY CHECK (id = 1),
        sort TEXT NOT NULL,
        selected TEXT
    );
    )sql",
    // How the beats group into bars, kept beside the tempo: "triple",
    // "duple" or "unsure" (analysis_codec.hpp). NULL: kept before the meter
    // was measured, which leaves the analysis as good as it was otherwise.
    R"sql(
    ALTER TABLE files ADD COLUMN meter TEXT;
    ALTER TABLE files ADD COLUMN meter_confidence REAL;
    )sql",
};
constexpr std::int64_t schemaVersion = migrations.size();

constexpr const char* entryColumns =
    "identity, path, device, inode, size, modified_ns, changed_ns, analysis_version, tempo, map, "
    "user_bpm, checked, meter, meter_confidence";

Entry readEntry(const sqlite::Statement& row)
{
    Entry entry;
    entry.identity = row.text(0);
    if (!row.isNull(1))
        entry.seen = FileStamp{row.text(1),
                               static_cast<std::uint64_t>(row.integer(2)),
                               static_cast<std::uint64_t>(row.integer(3)),
                               row.integer(4),
                               row.integer(5),
                               row.integer(6)};
    if (!row.isNull(7) && row.integer(7) == analysisVersion) {
        Analysis analysis;
        bool intact = true;
        if (!row.isNull(8)) {
            analysis.tempo = codec::decodeTempo(row.blob(8));
            intact = analysis.tempo.has_value();
            analysis.meterMeasured = !row.isNull(12);
            if (analysis.tempo && analysis.meterMeasured)
                analysis.tempo->meter = codec::meterOf(row.text(12), row.isNull(13) ? 0.0 : row.real(13));
        }
        if (!row.isNull(9)) {
            analysis.map = codec::decodeMap(row.blob(9));
            intact = intact && analysis.map.has_value();
        }
        if (intact)
            entry.analysis = std::move(analysis);
    }
    if (!row.isNull(10))
        entry.choice.bpm = row.real(10);
    entry.choice.checked = row.integer(11) != 0;
    return entry;
}

std::filesystem::path withFolder(const std::filesystem::path& file)
{
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error)
        throw LibraryError(error == std::errc::no_space_on_device ? LibraryError::Code::full
                                                                  : LibraryError::Code::notWritable,
                           file.parent_path(), error.message());
    return file;
}

std::int64_t nanoseconds(const timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// Where a damaged file goes: beside it, named for when it was moved.
std::filesystem::path asideName(const std::filesystem::path& file)
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::filesystem::path aside = file;
    aside += std::string(".damaged-") + stamp;
    for (int n = 2; std::filesystem::exists(aside); ++n) {
        aside = file;
        aside += std::string(".damaged-") + stamp + "-" + std::to_string(n);
    }
    return aside;
}

} // namespace

std::filesystem::path defaultLibraryFile()
{
    std::filesystem::path data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && std::filesystem::path(xdg).is_absolute())
        data = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        data = std::filesystem::path(home) / ".local" / "share";
    else
        data = std::filesystem::current_path() / ".local" / "share";
    return data / "quintrel" / "library.sqlite3";
}

std::optional<FileStamp> FileStamp::of(const std::filesystem::path& file)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    if (error)
        return std::nullopt;
    struct stat status {};
    if (::stat(absolute.c_str(), &status) != 0)
        return std::nullopt;
    return FileStamp{absolute.lexically_normal(),
                     static_cast<std::uint64_t>(status.st_dev),
                     static_cast<std::uint64_t>(status.st_ino),
                     static_cast<std::int64_t>(status.st_size),
                     nanoseconds(status.st_mtim),
                     nanoseconds(status.st_ctim)};
}

void Library::openWaitingForOthers()
{
    // SQLite gives up at once rather than wait where waiting could deadlock
    // (two connections turning a new file to WAL, one reading while the
    // other writes it): another process opening the library at the same
    // time is waited for here instead, as long as any write would be.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyTimeoutMs);
    for (;;) {
        try {
            openOrStartAgain();
            return;
        } catch (const LibraryError& error) {
            if (error.code() != LibraryError::Code::busy || std::chrono::steady_clock::now() > deadline)
                throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

Library::Library(const std::filesystem::path& file) : connection_(withFolder(file))
{
    try {
        openWaitingForOthers();
    } catch (const LibraryError& error) {
        if (error.code() != LibraryError::Code::damaged)
            throw;
        // Neither a library of ours nor readable as one: keep it for whoever
        // wants to look into it, and start a new one.
        const std::filesystem::path aside = asideName(file);
        std::error_code moved;
        std::filesystem::rename(file, aside, moved);
        if (moved)
            throw LibraryError(LibraryError::Code::notWritable, file, moved.message());
        for (const char* suffix : {"-wal", "-shm"}) {
            std::filesystem::path companion = file;
            companion += suffix;
            std::filesystem::path companionAside = aside;
            companionAside += suffix;
            std::error_code ignored;
            if (std::filesystem::exists(companion, ignored))
                std::filesystem::rename(companion, companionAside, ignored);
        }
        connection_ = sqlite::Connection(file);
        openWaitingForOthers();
        notice_ = "The library " + file.string() + " was damaged or not Quintrel's; it was moved to " +
                  aside.string() + " and a new one was started.";
    }
}

void Library::openOrStartAgain()
{
    sqlite3_busy_timeout(connection_.handle(), busyTimeoutMs);
    // Reading the header tells a damaged or foreign file before anything is
    // written. Both in one statement, so that both come from one state of
    // the file: another process may be creating this library right now, and
    // between two reads its tables could appear before its mark is read.
    sqlite::Statement header(connection_, "SELECT id.application_id, (SELECT count(*) FROM sqlite_schema) "
                                          "FROM pragma_application_id AS id");
    header.step();
    const std::int64_t application = header.integer(0);
    const std::int64_t tableCount = header.integer(1);
    header.reset();
    if (application != applicationId && !(application == 0 && tableCount == 0))
        throw LibraryError(LibraryError::Code::damaged, connection_.file(), "not a library of this program");

    sqlite::Statement mode(connection_, "PRAGMA journal_mode=WAL");
    mode.step();
    mode.reset();
    // Each commit survives the program's end (a crash, kill -9); only a
    // crash of the system may lose the last ones, never the file.
    connection_.execute("PRAGMA synchronous=NORMAL");

    sqlite::WriteTransaction transaction(connection_);
    sqlite::Statement versionOf(connection_, "PRAGMA user_version");
    versionOf.step();
    std::int64_t version = versionOf.integer(0);
    versionOf.reset();
    if (version > schemaVersion)
        throw LibraryError(LibraryError::Code::newerVersion, connection_.file(),
                           "schema version " + std::to_string(version));
    for (; version < schemaVersion; ++version)
        connection_.execute(migrations[static_cast<std::size_t>(version)]);
    connection_.execute(("PRAGMA user_version=" + std::to_string(schemaVersion)).c_str());
    connection_.execute(("PRAGMA application_id=" + std::to_string(applicationId)).c_str());
    transaction.commit();
}

std::optional<Entry> Library::entryWhere(const char* condition, const std::string& value)
{
    sqlite::Statement select(connection_, std::string("SELECT ") + entryColumns + " FROM files WHERE " + condition);
    select.bind(1, value);
    if (!select.step())
        return std::nullopt;
    return readEntry(select);
}

std::optional<Entry> Library::entry(const std::string& identity)
{
    return entryWhere("identity = ?1", identity);
}

std::size_t Library::size()
{
    sqlite::Statement count(connection_, "SELECT count(*) FROM files");
    count.step();
    return static_cast<std::size_t>(count.integer(0));
}

Lookup Library::find(const std::filesystem::path& file)
{
    Lookup lookup;
    const std::optional<FileStamp> stamp = FileStamp::of(file);
    if (!stamp)
        return lookup;
    const std::optional<Entry> atPath = entryWhere("path = ?1", stamp->path.string());
    if (atPath && atPath->seen == *stamp) {
        lookup.found = Lookup::Found{*atPath, Lookup::How::unchanged};
        return lookup;
    }
    const std::string identity = decode::audioIdentity(stamp->path);
    lookup.identity = identity;
    const bool otherAudioHere = atPath && atPath->identity != identity;
    if (otherAudioHere && atPath->choice.isSet())
        lookup.choiceForOldAudio = atPath->choice;

    sqlite::WriteTransaction transaction(connection_);
    if (otherAudioHere) {
        sqlite::Statement leave(connection_, "UPDATE files SET path = NULL WHERE identity = ?1");
        leave.bind(1, atPath->identity).run();
    }
    if (std::optional<Entry> same = entry(identity)) {
        sqlite::Statement move(connection_,
                               "UPDATE files SET path = ?2, device = ?3, inode = ?4, size = ?5, "
                               "modified_ns = ?6, changed_ns = ?7 WHERE identity = ?1");
        bindSighting(move, identity, *stamp).run();
        same->seen = *stamp;
        lookup.found = Lookup::Found{std::move(*same), Lookup::How::sameAudio};
    }
    transaction.commit();
    return lookup;
}

void Library::store(const FileStamp& stamp, const std::string& identity, const Analysis& analysis)
{
    sqlite::WriteTransaction transaction(connection_);
    sqlite::Statement leave(connection_, "UPDATE files SET path = NULL WHERE path = ?1 AND identity != ?2");
    leave.bind(1, stamp.path.string()).bind(2, identity).run();
    sqlite::Statement upsert(connection_,
                             "INSERT INTO files (identity, path, device, inode, size, modified_ns, changed_ns, "
                             "analysis_version, tempo, map, meter, meter_confidence) "
                             "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12) "
                             "ON CONFLICT (identity) DO UPDATE SET path = ?2, device = ?3, inode = ?4, "
                             "size = ?5, modified_ns = ?6, changed_ns = ?7, analysis_version = ?8, "
                             "tempo = ?9, map = ?10, meter = ?11, meter_confidence = ?12");
    bindSighting(upsert, identity, stamp).bind(8, std::int64_t{analysisVersion});
    if (analysis.tempo && analysis.meterMeasured)
        upsert.bind(11, codec::meterText(analysis.tempo->meter)).bind(12, analysis.tempo->meter.confidence);
    else
        upsert.bind(11, std::nullopt).bind(12, std::nullopt);
    if (analysis.tempo)
        upsert.bind(9, codec::encodeTempo(*analysis.tempo));
    else
        upsert.bind(9, std::nullopt);
    if (analysis.map)
        upsert.bind(10, codec::encodeMap(*analysis.map));
    else
        upsert.bind(10, std::nullopt);
    upsert.run();
    transaction.commit();
}

void Library::setChoice(const std::string& identity, const UserChoice& choice)
{
    sqlite::WriteTransaction transaction(connection_);
    sqlite::Statement update(connection_,
                             "INSERT INTO files (identity, user_bpm, checked) VALUES (?1, ?2, ?3) "
                             "ON CONFLICT (identity) DO UPDATE SET user_bpm = ?2, checked = ?3");
    update.bind(1, identity).bind(2, choice.bpm).bind(3, std::int64_t{choice.checked}).run();
    transaction.commit();
}

void Library::forget(const std::string& identity)
{
    sqlite::WriteTransaction transaction(connection_);
    sqlite::Statement remove(connection_, "DELETE FROM files WHERE identity = ?1");
    remove.bind(1, identity).run();
    transaction.commit();
}

} // namespace quintrel::library
