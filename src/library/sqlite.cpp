#include "library/sqlite.hpp"

#include <sqlite3.h>

#include <climits>

namespace quintrel::library::sqlite {
namespace {

LibraryError::Code codeOf(int result)
{
    switch (result & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return LibraryError::Code::notWritable;
    case SQLITE_FULL:
        return LibraryError::Code::full;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return LibraryError::Code::damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return LibraryError::Code::busy;
    default:
        return LibraryError::Code::other;
    }
}

} // namespace

void Connection::Closer::operator()(sqlite3* db) const noexcept
{
    sqlite3_close_v2(db);
}

namespace {

// Before the first connection: SQLite's count of the memory it holds takes
// one lock of the whole process for every allocation, which threads that
// each read their own entries then wait on most of the time.
int initialised()
{
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); // refused, and harmless, once SQLite is under way
    return sqlite3_initialize();
}

} // namespace

Connection::Connection(const std::filesystem::path& file) : file_(file)
{
    static const int ready = initialised();
    if (ready != SQLITE_OK)
        fail(ready);
    sqlite3* opened = nullptr;
    const int result = sqlite3_open_v2(file.c_str(), &opened,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                       nullptr);
    db_.reset(opened); // a handle comes back even when the open failed
    if (result != SQLITE_OK)
        fail(result);
    sqlite3_extended_result_codes(db_.get(), 1);
}

void Connection::execute(const char* sql)
{
    if (const int result = sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr); result != SQLITE_OK)
        fail(result);
}

int Connection::changes() const noexcept
{
    return sqlite3_changes(db_.get());
}

void Connection::fail(int result) const
{
    std::string detail = sqlite3_errstr(result);
    if (db_ && sqlite3_errcode(db_.get()) == result)
        detail = sqlite3_errmsg(db_.get());
    throw LibraryError(codeOf(result), file_, std::move(detail));
}

void Statement::Finaliser::operator()(sqlite3_stmt* statement) const noexcept
{
    sqlite3_finalize(statement);
}

Statement::Statement(const Connection& connection, std::string_view sql) : connection_(&connection)
{
    sqlite3_stmt* prepared = nullptr;
    const int result = sqlite3_prepare_v2(connection.handle(), sql.data(), static_cast<int>(sql.size()),
                                          &prepared, nullptr);
    statement_.reset(prepared);
    if (result != SQLITE_OK)
        connection.fail(result);
}

Statement& Statement::bind(int index, std::int64_t value)
{
    if (const int result = sqlite3_bind_int64(statement_.get(), index, value); result != SQLITE_OK)
        connection_->fail(result);
    return *this;
}

Statement& Statement::bind(int index, double value)
{
    if (const int result = sqlite3_bind_double(statement_.get(), index, value); result != SQLITE_OK)
        connection_->fail(result);
    return *this;
}

Statement& Statement::bind(int index, std::string_view text)
{
    if (const int result = sqlite3_bind_text64(statement_.get(), index, text.data(), text.size(),
                                               SQLITE_TRANSIENT, SQLITE_UTF8);
        result != SQLITE_OK)
        connection_->fail(result);
    return *this;
}

Statement& Statement::bind(int index, std::span<const std::uint8_t> blob)
{
    if (const int result = sqlite3_bind_blob64(statement_.get(), index, blob.data(), blob.size(),
                                               SQLITE_TRANSIENT);
        result != SQLITE_OK)
        connection_->fail(result);
    return *this;
}

Statement& Statement::bind(int index, std::nullopt_t)
{
    if (const int result = sqlite3_bind_null(statement_.get(), index); result != SQLITE_OK)
        connection_->fail(result);
    return *this;
}

bool Statement::step()
{
    const int result = sqlite3_step(statement_.get());
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    sqlite3_reset(statement_.get());
    connection_->fail(result);
}

void Statement::run()
{
    while (step()) {
    }
    reset();
}

void Statement::reset()
{
    sqlite3_reset(statement_.get());
    sqlite3_clear_bindings(statement_.get());
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL;
}

std::int64_t Statement::integer(int column) const
{
    return sqlite3_column_int64(statement_.get(), column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(statement_.get(), column);
}

std::string Statement::text(int column) const
{
    const auto* text = sqlite3_column_text(statement_.get(), column);
    const int size = sqlite3_column_bytes(statement_.get(), column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)) : std::string();
}

std::vector<std::uint8_t> Statement::blob(int column) const
{
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_.get(), column));
    const int size = sqlite3_column_bytes(statement_.get(), column);
    return data ? std::vector<std::uint8_t>(data, data + size) : std::vector<std::uint8_t>();
}

WriteTransaction::WriteTransaction(Connection& connection) : connection_(connection)
{
    connection_.execute("BEGIN IMMEDIATE");
}

WriteTransaction::~WriteTransaction()
{
    if (open_)
        sqlite3_exec(connection_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void WriteTransaction::commit()
{
    connection_.execute("COMMIT");
    open_ = false;
}

} // namespace quintrel::library::sqlite
