#pragma once
// Where an entry was seen, as every statement that records it binds it:
// the identity to ?1, then path, device, inode, size, modified_ns and
// changed_ns to ?2..?7.

#include "library/library.hpp"
#include "library/sqlite.hpp"

#include <cstdint>
#include <string>

namespace quintrel::library {

inline sqlite::Statement& bindSighting(sqlite::Statement& statement, const std::string& identity,
                                       const FileStamp& stamp)
{
    return statement.bind(1, identity)
        .bind(2, stamp.path.string())
        .bind(3, static_cast<std::int64_t>(stamp.device))
        .bind(4, static_cast<std::int64_t>(stamp.inode))
        .bind(5, stamp.size)
        .bind(6, stamp.modifiedNs)
        .bind(7, stamp.changedNs);
}

} // namespace quintrel::library
