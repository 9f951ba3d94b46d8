// --files-from, --null, --shard, --no-library, --reanalyse and --verbose.

#include "cli/batch_options.hpp"

#include "cli/command.hpp"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>

namespace quintrel::cli {

namespace {

std::optional<unsigned> wholeNumber(std::string_view text)
{
    unsigned value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop != end)
        return std::nullopt;
    return value;
}

void readNames(std::istream& in, char separator, std::vector<std::string>& names)
{
    std::string name;
    while (std::getline(in, name, separator)) {
        if (!name.empty())
            names.push_back(name);
    }
}

} // namespace

Shard Shard::parse(std::string_view text)
{
    const auto slash = text.find('/');
    const auto index = slash == std::string_view::npos ? std::nullopt : wholeNumber(text.substr(0, slash));
    const auto count = slash == std::string_view::npos ? std::nullopt : wholeNumber(text.substr(slash + 1));
    if (!index || !count || *count == 0 || *index == 0 || *index > *count)
        throw UsageError("the shard must be K/N with 1 <= K <= N, e.g. 3/8, not '" + std::string(text) + "'");
    return {*index, *count};
}

std::uint64_t pathHash(std::string_view path) noexcept
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char byte : path) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

bool Shard::holds(std::string_view path) const noexcept
{
    return pathHash(path) % count == index - 1;
}

void addBatchOptions(CommandLine& line, BatchOptions& target)
{
    line.option("--files-from", "a file of file names, or - for standard input",
                [&target](const std::string& value) { target.filesFrom.push_back(value); });
    line.flag("--null", target.nullSeparated);
    line.option("--shard", "a shard K/N, e.g. 3/8",
                [&target](const std::string& value) { target.shard = Shard::parse(value); });
    line.flag("--no-library", target.noLibrary);
    line.flag("--reanalyse", target.reanalyse);
    line.flag("--verbose", target.verbose);
}

KeptResults::Options BatchOptions::library() const
{
    return {.use = !noLibrary, .reanalyse = reanalyse, .verbose = verbose};
}

std::string batchOptionsHelp()
{
    return R"(  --files-from FILE
                  also take the files named in FILE, one a line (- reads
                  them from standard input); may be given more than once
  --null          the names in --files-from are separated by NUL bytes
                  (as find -print0 writes them) instead of line breaks
  --shard K/N     take only shard K of N (1 <= K <= N) of the files: those
                  whose name, exactly as given (not made absolute), hashes
                  (64-bit FNV-1a) to K - 1 modulo N. The same files whatever
                  their order and on every machine, so that N runs given
                  the same list share it, each file in exactly one of them
  --no-library    neither use nor keep results in the library
  --reanalyse     analyse every file even when the library holds its
                  analysis, and keep the new one; the tempo you set for a
                  file still wins
  --verbose       say on standard error for each file whether its tempo
                  came from the library ("FILE: from the library", "...,
                  found by its audio") or was analysed ("FILE: analysed")
)";
}

std::vector<std::string> selectedFiles(std::vector<std::string> operands, const BatchOptions& options)
{
    std::vector<std::string> files = std::move(operands);
    const char separator = options.nullSeparated ? '\0' : '\n';
    for (const std::string& list : options.filesFrom) {
        if (list == "-") {
            readNames(std::cin, separator, files);
            continue;
        }
        std::ifstream in(list, std::ios::binary);
        if (!in)
            throw UsageError("can't read the list of files '" + list + "': " + std::strerror(errno));
        readNames(in, separator, files);
    }
    if (options.shard) {
        std::vector<std::string> mine;
        for (std::string& file : files)
            if (options.shard->holds(file))
                mine.push_back(std::move(file));
        files = std::move(mine);
    }
    return files;
}

} // namespace quintrel::cli
