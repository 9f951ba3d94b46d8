#pragma once
// Pieces the library's tests share: an analysis as large as a real file's,
// and a look at the database file with SQLite itself.

#include "library/library.hpp"

#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace quintrel::library::test {

inline Analysis sampleAnalysis(double bpm, bool withMap = false)
{
    Analysis analysis;
    analysis.tempo.emplace();
    analysis.tempo->result = {bpm, 0.8125};
    analysis.tempo->octaveDoubled = true;
    for (int lag = 0; lag <= 1380; ++lag)
        analysis.tempo->autocorrelation.push_back(1.0f / static_cast<float>(lag + 3));
    if (withMap) {
        std::vector<TempoMapSearch::Window> windows(3);
        windows[0] = {6.0, analysis.tempo};
        windows[1] = {9.0, std::nullopt};
        windows[2] = {12.0, analysis.tempo};
        analysis.map = TempoMapSearch(std::move(windows), 18.5);
    }
    return analysis;
}

inline FileStamp stampFor(const std::string& name, std::uint64_t inode)
{
    return FileStamp{"/music/" + name, 7, inode, 1234, 1'700'000'000'123'456'789, 1'700'000'000'123'456'790};
}

// One value of a query on the file, through a connection of its own.
inline std::string queryText(const std::filesystem::path& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    std::string value = "(failed to open)";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 10000);
        sqlite3_stmt* statement = nullptr;
        value = "(failed: " + std::string(sqlite3_errmsg(db)) + ")";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
            if (sqlite3_step(statement) == SQLITE_ROW)
                value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            else
                value = "(no row: " + std::string(sqlite3_errmsg(db)) + ")";
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db);
    return value;
}

} // namespace quintrel::library::test
