#pragma once
// What every quintrel-cli subcommand shares: its arguments, its exit statuses
// and the error that reports a malformed command line.

#include <span>
#include <stdexcept>
#include <string_view>

namespace quintrel::cli {

// The arguments after the subcommand's name.
using Arguments = std::span<const std::string_view>;

enum ExitStatus : int {
    success = 0,
    someFilesUnreadable = 1,
    commandFailed = 1, // devices, listen: no input, capture failed, output failed; help not written
    usageError = 2,
};

// A command line the subcommand can't run; what() says what is wrong with it.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace quintrel::cli
