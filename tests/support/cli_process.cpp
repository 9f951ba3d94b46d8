#include "support/cli_process.hpp"

#include "support/wait.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quintrel::test {

namespace {

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

void drain(const pollfd& polled, int& fd, std::string& into)
{
    if (fd < 0 || polled.revents == 0)
        return;
    char buffer[4096];
    // Reads once per wake-up, so it doesn't block. A count of 0 means that no writer is left: the
    // descriptor is closed and set to -1, which poll() skips and the loops take as the end. After
    // EINTR it stays open for the next round.
    const auto count = ::read(fd, buffer, sizeof buffer);
    if (count > 0)
        into.append(buffer, static_cast<std::size_t>(count));
    else if (count == 0 || errno != EINTR)
        closeFd(fd);
}

// An array of objects that hold only numbers; none for anything else.
std::optional<JsonRecords> records(const nlohmann::json& json)
{
    JsonRecords out;
    for (const auto& item : json) {
        if (!item.is_object())
            return std::nullopt;
        std::map<std::string, double> record;
        for (const auto& [key, value] : item.items()) {
            if (!value.is_number())
                return std::nullopt;
            record[key] = value.get<double>();
        }
        out.push_back(std::move(record));
    }
    return out;
}

// The flat value of `json`; none for objects and for arrays of anything but
// numbers or objects of numbers.
std::optional<JsonValue> flatValue(const nlohmann::json& json)
{
    if (json.is_null())
        return JsonValue(nullptr);
    if (json.is_boolean())
        return JsonValue(json.get<bool>());
    if (json.is_number())
        return JsonValue(json.get<double>());
    if (json.is_string())
        return JsonValue(json.get<std::string>());
    if (json.is_array() && !json.empty() && json.front().is_object()) {
        auto found = records(json);
        return found ? std::optional<JsonValue>(JsonValue(std::move(*found))) : std::nullopt;
    }
    if (json.is_array()) {
        std::vector<double> numbers;
        for (const auto& item : json) {
            if (!item.is_number())
                return std::nullopt;
            numbers.push_back(item.get<double>());
        }
        return JsonValue(numbers);
    }
    return std::nullopt;
}

} // namespace

CliProcess::CliProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                       const std::filesystem::path& directory, std::chrono::seconds timeLimit)
    : deadline_(std::chrono::steady_clock::now() + scaled(timeLimit))
{
    int outPipe[2];
    int errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed");
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        throw std::runtime_error("pipe2 failed");
    }
    outFd_ = outPipe[0];
    errFd_ = errPipe[0];

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    if (!directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());

    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    for (auto& argument : argv)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);

    const int error = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (error != 0) {
        pid_ = -1;
        closeFd(outFd_);
        closeFd(errFd_);
        throw std::runtime_error("can't start " + program.string());
    }
}

CliProcess::~CliProcess()
{
    if (pid_ > 0 && !waitStatus_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    closeFd(outFd_);
    closeFd(errFd_);
}

std::optional<std::string> CliProcess::readLine()
{
    for (;;) {
        // consumed_ marks where the next line starts, and out_ is never cut, so finish() can still
        // return everything. With "a\nbc" the first call gives "a" and moves to 2; "bc" is not
        // returned until its newline comes.
        const auto newline = out_.find('\n', consumed_);
        if (newline != std::string::npos) {
            std::string line = out_.substr(consumed_, newline - consumed_);
            consumed_ = newline + 1;
            return line;
        }
        if (outFd_ < 0 || !pump())
            return std::nullopt;
    }
}

CliProcess::Outcome CliProcess::finish()
{
    while ((outFd_ >= 0 || errFd_ >= 0) && pump()) {
    }
    if ((outFd_ >= 0 || errFd_ >= 0) && !waitStatus_)
        ::kill(pid_, SIGKILL); // only after the deadline has passed
    if (!waitStatus_) {
        int raw = 0;
        ::waitpid(pid_, &raw, 0);
        waitStatus_ = raw;
    }
    // waitStatus_ is set by now, so running() is false and sendSignal() can't pass -1 to kill(),
    // which would reach every process it may signal.
    pid_ = -1;
    return {WIFEXITED(*waitStatus_) ? WEXITSTATUS(*waitStatus_) : -1, out_, err_};
}

bool CliProcess::running()
{
    int raw = 0;
    if (!waitStatus_ && ::waitpid(pid_, &raw, WNOHANG) == pid_)
        waitStatus_ = raw;
    return !waitStatus_;
}

void CliProcess::sendSignal(int number)
{
    if (running())
        ::kill(pid_, number);
}

bool CliProcess::pump()
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline_ - std::chrono::steady_clock::now());
    // Checked before poll(), for which a negative time means to wait for ever. When poll() itself
    // times out, nothing is read and the next call ends here.
    if (left.count() <= 0) {
        ADD_FAILURE() << "the program did not finish in time";
        return false;
    }
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    if (::poll(fds, 2, static_cast<int>(left.count())) < 0)
        return errno == EINTR;
    drain(fds[0], outFd_, out_);
    drain(fds[1], errFd_, err_);
    return true;
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

std::optional<JsonObject> parseJsonObject(std::string_view text)
{
    // With exceptions off, bad text yields a discarded value, which is not an object either.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    JsonObject result;
    for (const auto& [key, value] : json.items()) {
        auto flat = flatValue(value);
        if (!flat)
            return std::nullopt;
        result[key] = std::move(*flat);
    }
    return result;
}

} // namespace quintrel::test
