// The window's last list, in two tables of the library's file.

#include "library/session_list.hpp"

#include <sqlite3.h>

namespace quintrel::library {
namespace {

// As the library's own connections wait for another writer.
constexpr int busyTimeoutMs = 10000;

} // namespace

SessionList::SessionList(const std::filesystem::path& libraryFile) : connection_(libraryFile)
{
    sqlite3_busy_timeout(connection_.handle(), busyTimeoutMs);
}

void SessionList::save(const Session& session)
{
    sqlite::WriteTransaction transaction(connection_);
    connection_.execute("DELETE FROM session_files");
    sqlite::Statement insert(connection_, "INSERT INTO session_files (position, path) VALUES (?1, ?2)");
    std::int64_t position = 0;
    for (const std::filesystem::path& file : session.files) {
        insert.bind(1, position++).bind(2, file.string()).run();
    }
    sqlite::Statement state(connection_,
                            "INSERT INTO session (id, sort, selected) VALUES (1, ?1, ?2) "
                            "ON CONFLICT (id) DO UPDATE SET sort = ?1, selected = ?2");
    state.bind(1, session.sort);
    if (session.selected)
        state.bind(2, session.selected->string());
    else
        state.bind(2, std::nullopt);
    state.run();
    transaction.commit();
}

Session SessionList::load()
{
    Session session;
    sqlite::Statement files(connection_, "SELECT path FROM session_files ORDER BY position");
    while (files.step())
        session.files.emplace_back(files.text(0));
    sqlite::Statement state(connection_, "SELECT sort, selected FROM session WHERE id = 1");
    if (state.step()) {
        session.sort = state.text(0);
        if (!state.isNull(1))
            session.selected = std::filesystem::path(state.text(1));
    }
    return session;
}

} // namespace quintrel::library
