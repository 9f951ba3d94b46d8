#pragma once
// Owning handles over SQLite: a connection, its prepared statements and a
// write transaction, each freed on every path out, a throw included. Every
// failure becomes a LibraryError naming the database file.
//
// Thread safety: a Connection and its Statements are used by one thread at a
// time; other threads and processes open connections of their own.

#include "library/library_error.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace quintrel::library::sqlite {

class Connection {
public:
    // Opens or creates the file, read-write. Throws LibraryError.
    explicit Connection(const std::filesystem::path& file);

    void execute(const char* sql);
    // Rows the last statement inserted, changed or deleted.
    int changes() const noexcept;
    const std::filesystem::path& file() const noexcept { return file_; }
    sqlite3* handle() const noexcept { return db_.get(); }

    // The error for SQLite's result code `result` on this connection.
    [[noreturn]] void fail(int result) const;

private:
    struct Closer {
        void operator()(sqlite3* db) const noexcept;
    };
    std::filesystem::path file_;
    std::unique_ptr<sqlite3, Closer> db_;
};

class Statement {
public:
    Statement(const Connection& connection, std::string_view sql);

    // Parameters count from 1, as in SQL's ?1.
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, double value);
    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, std::span<const std::uint8_t> blob);
    Statement& bind(int index, std::nullopt_t);
    template <typename T>
    Statement& bind(int index, const std::optional<T>& value)
    {
        return value ? bind(index, *value) : bind(index, std::nullopt);
    }

    // True while a row is there to read.
    bool step();
    // Runs a statement that returns no rows, then makes it ready to run again.
    void run();
    void reset();

    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    std::vector<std::uint8_t> blob(int column) const;

private:
    struct Finaliser {
        void operator()(sqlite3_stmt* statement) const noexcept;
    };
    const Connection* connection_;
    std::unique_ptr<sqlite3_stmt, Finaliser> statement_;
};

// BEGIN IMMEDIATE on construction, so that a writer waits for others at its
// start (within the busy timeout) rather than failing halfway; rolled back
// unless commit() was called.
class WriteTransaction {
public:
    explicit WriteTransaction(Connection& connection);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;
    void commit();

private:
    Connection& connection_;
    bool open_ = true;
};

} // namespace quintrel::library::sqlite
