#include "support/cli_process.hpp"

#include "support/wait.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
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
    const auto count = ::read(fd, buffer, sizeof buffer);
    if (count > 0)
        into.append(buffer, static_cast<std::size_t>(count));
    else if (count == 0 || errno != EINTR)
        closeFd(fd);
}

class JsonReader {
public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    std::optional<JsonObject> object()
    {
        JsonObject result;
        if (!take('{'))
            return std::nullopt;
        if (!take('}')) {
            do {
                auto key = string();
                if (!key || !take(':'))
                    return std::nullopt;
                auto value = this->value();
                if (!value)
                    return std::nullopt;
                result[*key] = *value;
            } while (take(','));
            if (!take('}'))
                return std::nullopt;
        }
        skipSpace();
        if (position_ != text_.size())
            return std::nullopt;
        return result;
    }

private:
    void skipSpace()
    {
        while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\t'))
            ++position_;
    }

    bool take(char c)
    {
        skipSpace();
        if (position_ < text_.size() && text_[position_] == c) {
            ++position_;
            return true;
        }
        return false;
    }

    bool takeWord(std::string_view word)
    {
        if (!text_.substr(position_).starts_with(word))
            return false;
        position_ += word.size();
        return true;
    }

    std::optional<JsonValue> value()
    {
        skipSpace();
        if (takeWord("null"))
            return JsonValue(nullptr);
        if (takeWord("true"))
            return JsonValue(true);
        if (takeWord("false"))
            return JsonValue(false);
        if (position_ < text_.size() && text_[position_] == '"') {
            auto text = string();
            return text ? std::optional<JsonValue>(*text) : std::nullopt;
        }
        const auto start = position_;
        while (position_ < text_.size() &&
               std::string_view("-+.0123456789eE").find(text_[position_]) != std::string_view::npos)
            ++position_;
        const std::string number(text_.substr(start, position_ - start));
        char* end = nullptr;
        const double parsed = std::strtod(number.c_str(), &end);
        if (number.empty() || end != number.c_str() + number.size())
            return std::nullopt;
        return JsonValue(parsed);
    }

    std::optional<std::string> string()
    {
        if (!take('"'))
            return std::nullopt;
        std::string result;
        while (position_ < text_.size()) {
            const char c = text_[position_++];
            if (c == '"')
                return result;
            if (static_cast<unsigned char>(c) < 0x20)
                return std::nullopt;
            if (c != '\\') {
                result += c;
                continue;
            }
            if (position_ >= text_.size())
                return std::nullopt;
            const char escaped = text_[position_++];
            switch (escaped) {
            case '"': case '\\': case '/': result += escaped; break;
            case 'b': result += '\b'; break;
            case 'f': result += '\f'; break;
            case 'n': result += '\n'; break;
            case 'r': result += '\r'; break;
            case 't': result += '\t'; break;
            case 'u': {
                if (position_ + 4 > text_.size())
                    return std::nullopt;
                const unsigned code = std::stoul(std::string(text_.substr(position_, 4)), nullptr, 16);
                position_ += 4;
                if (code >= 0xd800 && code <= 0xdfff)
                    return std::nullopt; // the writers never need surrogate pairs
                appendUtf8(result, code);
                break;
            }
            default:
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    static void appendUtf8(std::string& out, unsigned code)
    {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xc0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3f));
        } else {
            out += static_cast<char>(0xe0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (code & 0x3f));
        }
    }

    std::string_view text_;
    std::size_t position_ = 0;
};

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
    return JsonReader(text).object();
}

} // namespace quintrel::test
