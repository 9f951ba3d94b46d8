#pragma once
// The options analyse and tag share for large collections: which files
// (--files-from, --null, --shard) and the library (--no-library,
// --reanalyse, --verbose), with their help.

#include "cli/command_line.hpp"
#include "cli/kept_results.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quintrel::cli {

// Shard `index` of `count`, 1 <= index <= count.
struct Shard {
    unsigned index = 1;
    unsigned count = 1;
    // "3/8"; throws UsageError for anything else.
    static Shard parse(std::string_view text);
    // The file named exactly `path` (as given, not made absolute) belongs here.
    bool holds(std::string_view path) const noexcept;
};

// FNV-1a, 64 bits: the same number for the same bytes on every machine.
std::uint64_t pathHash(std::string_view path) noexcept;

struct BatchOptions {
    std::vector<std::string> filesFrom; // "-": standard input
    bool nullSeparated = false;
    std::optional<Shard> shard;
    bool noLibrary = false;
    bool reanalyse = false;
    bool verbose = false;
    KeptResults::Options library() const;
};

void addBatchOptions(CommandLine& line, BatchOptions& target);

// The options' lines for a subcommand's help, descriptions starting at column 18.
std::string batchOptionsHelp();

// The files given as operands, then those listed in --files-from (one a
// line, or NUL-separated with --null; empty names skipped), then only the
// shard's. Throws UsageError when a list can't be read.
std::vector<std::string> selectedFiles(std::vector<std::string> operands, const BatchOptions& options);

} // namespace quintrel::cli
