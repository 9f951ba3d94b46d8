#pragma once
// The window's list of files as it was left: its files in the order they
// were added, the order it was sorted in and the file selected, kept beside
// the library's entries so that the next launch shows the list again.
//
// Thread safety: a SessionList is used by one thread at a time; it has a
// connection of its own to the library's file, which a Library opened (and
// brought to the current version) first.

#include "library/sqlite.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quintrel::library {

struct Session {
    std::vector<std::filesystem::path> files; // absolute, in the order added
    std::string sort;                         // the sort key's name, as the window gave it
    std::optional<std::filesystem::path> selected;
    bool operator==(const Session&) const = default;
};

class SessionList {
public:
    // Throws LibraryError.
    explicit SessionList(const std::filesystem::path& libraryFile);

    // Replaces the session kept, in one transaction.
    void save(const Session& session);
    // An empty session when none was kept.
    Session load();

private:
    sqlite::Connection connection_;
};

} // namespace quintrel::library
