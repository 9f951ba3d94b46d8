#pragma once
// Runs a command-line program as a user would, with its standard output and
// error captured, and reads the flat JSON objects it prints.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <variant>
#include <vector>

namespace quintrel::test {

// A running program whose standard input is /dev/null. A run that outlives
// its time limit is killed and fails the test, so that a hang can't stall
// the suite. The limit leaves room for sanitizer builds on a loaded machine,
// and scales like every wait of the tests (support/wait.hpp).
class CliProcess {
public:
    CliProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               const std::filesystem::path& directory = {},
               std::chrono::seconds timeLimit = std::chrono::seconds(180));
    ~CliProcess();
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    // The next line of standard output without its newline, once it has been
    // written; none when the output ends first.
    std::optional<std::string> readLine();

    struct Outcome {
        int status = -1; // the exit status; -1 when it didn't exit normally
        std::string out;
        std::string err;
    };

    // Waits for the end and returns everything it printed.
    Outcome finish();

    bool running();

    // Sends `number` (SIGINT, SIGTERM...) to the program.
    void sendSignal(int number);

private:
    // Waits for output on either stream and appends it. False once the
    // deadline has passed.
    bool pump();

    std::chrono::steady_clock::time_point deadline_;
    pid_t pid_ = -1;
    std::optional<int> waitStatus_; // once the process has been waited for
    int outFd_ = -1;
    int errFd_ = -1;
    std::string out_;
    std::string err_;
    std::size_t consumed_ = 0;
};

std::vector<std::string> splitLines(const std::string& text);

// Just enough JSON for the programs' --json output: one flat object of
// strings, numbers, booleans, nulls, arrays of numbers and arrays of objects
// of numbers (an empty array reads as numbers).
using JsonRecords = std::vector<std::map<std::string, double>>;
using JsonValue = std::variant<std::nullptr_t, bool, double, std::string, std::vector<double>, JsonRecords>;
using JsonObject = std::map<std::string, JsonValue>;

// None when `text` is anything else (not JSON, raw control characters in
// strings included, or not that flat).
std::optional<JsonObject> parseJsonObject(std::string_view text);

} // namespace quintrel::test
