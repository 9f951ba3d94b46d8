// Runs the built quintrel-cli binary as a user would and checks what it
// prints and its exit status.

#include "support/test_audio.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quintrel::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A running quintrel-cli with its standard output and error captured. A run
// that outlives its deadline is killed and fails the test, so that a hang
// can't stall the suite.
class CliProcess {
public:
    explicit CliProcess(const std::vector<std::string>& arguments, const fs::path& directory = {})
        : deadline_(Clock::now() + std::chrono::seconds(50))
    {
        int outPipe[2];
        int errPipe[2];
        if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe2 failed");
        outFd_ = outPipe[0];
        errFd_ = errPipe[0];

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
        posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
        if (!directory.empty())
            posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());

        std::vector<std::string> argv{QUINTREL_CLI};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<char*> pointers;
        for (auto& argument : argv)
            pointers.push_back(argument.data());
        pointers.push_back(nullptr);

        const int error = posix_spawn(&pid_, QUINTREL_CLI, &actions, nullptr, pointers.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(outPipe[1]);
        close(errPipe[1]);
        if (error != 0)
            throw std::runtime_error("can't start " QUINTREL_CLI);
    }

    ~CliProcess()
    {
        if (pid_ > 0 && !waitStatus_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        closeFd(outFd_);
        closeFd(errFd_);
    }

    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    // The next line of standard output without its newline, once it has been
    // written; none when the output ends first.
    std::optional<std::string> readLine()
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

    struct Outcome {
        int status = -1; // the exit status; -1 when it didn't exit normally
        std::string out;
        std::string err;
    };

    // Waits for the end and returns everything it printed.
    Outcome finish()
    {
        while ((outFd_ >= 0 || errFd_ >= 0) && pump()) {
        }
        if ((outFd_ >= 0 || errFd_ >= 0) && !waitStatus_)
            kill(pid_, SIGKILL); // only after the deadline has passed
        if (!waitStatus_) {
            int raw = 0;
            waitpid(pid_, &raw, 0);
            waitStatus_ = raw;
        }
        pid_ = -1;
        return {WIFEXITED(*waitStatus_) ? WEXITSTATUS(*waitStatus_) : -1, out_, err_};
    }

    bool running()
    {
        int raw = 0;
        if (!waitStatus_ && waitpid(pid_, &raw, WNOHANG) == pid_)
            waitStatus_ = raw;
        return !waitStatus_;
    }

private:
    // Waits for output on either stream and appends it. False once the
    // deadline has passed.
    bool pump()
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
        if (left.count() <= 0) {
            ADD_FAILURE() << "quintrel-cli did not finish in time";
            return false;
        }
        pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
        if (poll(fds, 2, static_cast<int>(left.count())) < 0)
            return errno == EINTR;
        drain(fds[0], outFd_, out_);
        drain(fds[1], errFd_, err_);
        return true;
    }

    static void drain(const pollfd& polled, int& fd, std::string& into)
    {
        if (fd < 0 || polled.revents == 0)
            return;
        char buffer[4096];
        const auto count = read(fd, buffer, sizeof buffer);
        if (count > 0)
            into.append(buffer, static_cast<std::size_t>(count));
        else if (count == 0 || errno != EINTR)
            closeFd(fd);
    }

    static void closeFd(int& fd)
    {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }

    Clock::time_point deadline_;
    pid_t pid_ = -1;
    std::optional<int> waitStatus_; // once the process has been waited for
    int outFd_ = -1;
    int errFd_ = -1;
    std::string out_;
    std::string err_;
    std::size_t consumed_ = 0;
};

CliProcess::Outcome runCli(const std::vector<std::string>& arguments, const fs::path& directory = {})
{
    return CliProcess(arguments, directory).finish();
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Splits at the first two tabs: the file name, last, may hold tabs itself.
std::vector<std::string> columns(const std::string& line)
{
    const auto first = line.find('\t');
    const auto second = first == std::string::npos ? first : line.find('\t', first + 1);
    if (second == std::string::npos)
        return {line};
    return {line.substr(0, first), line.substr(first + 1, second - first - 1), line.substr(second + 1)};
}

// Just enough JSON for the output of --json: one flat object of strings,
// numbers and nulls. Anything else, raw control characters in strings
// included, makes it fail.
using JsonValue = std::variant<std::nullptr_t, double, std::string>;
using JsonObject = std::map<std::string, JsonValue>;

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

    std::optional<JsonValue> value()
    {
        skipSpace();
        if (text_.substr(position_).starts_with("null")) {
            position_ += 4;
            return JsonValue(nullptr);
        }
        if (position_ < text_.size() && text_[position_] == '"') {
            auto text = string();
            return text ? std::optional<JsonValue>(*text) : std::nullopt;
        }
        const auto start = position_;
        while (position_ < text_.size() && std::string_view("-+.0123456789eE").find(text_[position_]) != std::string_view::npos)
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
                    return std::nullopt; // the writer never needs surrogate pairs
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

constexpr std::string_view noBeatText = "No steady beat found in this file.";
constexpr double clickTempo = 120.0;

// Audio files made once for the whole suite.
class AnalyseCommandTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        directory_ = std::make_unique<TempDir>();
        makeClickTrack(file("click.wav"), clickTempo, 20.0);
        makeClickTrack(file("click.mp3"), clickTempo, 20.0, 44100, 2, "-b:a 192k");
        makeClickTrack(file("short.wav"), clickTempo, 3.0);
        writeWav(file("silent.wav"), std::vector<float>(20 * 22050, 0.0f), 22050, 1);
        std::ofstream(file("notes.mp3")) << "Not audio, only a text file with an audio name.\n";
        // Opens fine as a picture but holds no audio at all.
        runFfmpeg("-f lavfi -i color=c=red:s=16x16 -frames:v 1 " + shellQuote(file("cover.png")));
    }

    static void TearDownTestSuite() { directory_.reset(); }

    static std::string file(const std::string& name) { return (*directory_ / name).string(); }
    static const fs::path& directory() { return directory_->path(); }

private:
    static inline std::unique_ptr<TempDir> directory_;
};

void expectClickLine(const std::string& line, const std::string& file)
{
    const auto fields = columns(line);
    ASSERT_EQ(fields.size(), 3u) << line;
    EXPECT_NEAR(std::stod(fields[0]), clickTempo, 0.5) << line;
    EXPECT_EQ(fields[0].size() - fields[0].find('.'), 2u) << "not one decimal: " << line;
    EXPECT_EQ(fields[1], "Steady beat") << line;
    EXPECT_EQ(fields[2], file) << line;
}

TEST_F(AnalyseCommandTest, ClickTracksPrintTheirTempoInArgumentOrder)
{
    const std::vector<std::string> files{file("click.wav"), file("click.mp3")};
    const auto run = runCli({"analyse", files[0], files[1]});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const auto lines = splitLines(run.out);
    ASSERT_EQ(lines.size(), files.size()) << run.out;
    for (std::size_t i = 0; i < files.size(); ++i)
        expectClickLine(lines[i], files[i]);
}

TEST_F(AnalyseCommandTest, FilesWithoutABeatKeepTheColumnsAndSucceed)
{
    for (const std::string name : {"silent.wav", "short.wav"}) {
        SCOPED_TRACE(name);
        const auto run = runCli({"analyse", file(name)});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, "-\t" + std::string(noBeatText) + "\t" + file(name) + "\n");
    }
}

TEST_F(AnalyseCommandTest, UnreadableFilesAreReportedAndTheOthersStillAnalysed)
{
    const auto run = runCli({"analyse", "-j", "2", file("click.wav"), file("notes.mp3"),
                             file("missing.wav"), file("cover.png"), file("click.mp3")});
    EXPECT_EQ(run.status, 1);

    const auto lines = splitLines(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    expectClickLine(lines[0], file("click.wav"));
    expectClickLine(lines[1], file("click.mp3"));

    const auto errors = splitLines(run.err);
    ASSERT_EQ(errors.size(), 3u) << run.err;
    const auto notesPrefix = file("notes.mp3") + ": ";
    EXPECT_TRUE(errors[0].starts_with(notesPrefix) && errors[0].size() > notesPrefix.size()) << errors[0];
    EXPECT_EQ(errors[1], file("missing.wav") + ": No such file or directory");
    EXPECT_EQ(errors[2], file("cover.png") + ": This file can't be read as audio.");
}

TEST_F(AnalyseCommandTest, ParallelRunsKeepArgumentOrder)
{
    // The long first file finishes last; each line must still match its file.
    struct Track {
        std::string name;
        double bpm;
        double seconds;
    };
    const std::vector<Track> tracks{{"long100.wav", 100, 90}, {"a140.wav", 140, 6},
                                    {"b120.wav", 120, 6},     {"c100.wav", 100, 6},
                                    {"d140.wav", 140, 6},     {"e120.wav", 120, 6}};
    std::vector<std::string> arguments{"analyse", "-j", "4"};
    for (const auto& track : tracks) {
        makeClickTrack(file(track.name), track.bpm, track.seconds, 22050, 1);
        arguments.push_back(file(track.name));
    }
    const auto run = runCli(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    const auto lines = splitLines(run.out);
    ASSERT_EQ(lines.size(), tracks.size()) << run.out;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const auto fields = columns(lines[i]);
        ASSERT_EQ(fields.size(), 3u) << lines[i];
        EXPECT_EQ(fields[2], file(tracks[i].name));
        EXPECT_NEAR(std::stod(fields[0]), tracks[i].bpm, 1.0) << lines[i];
    }
}

TEST_F(AnalyseCommandTest, ParallelAndSerialRunsGiveTheSameNumbers)
{
    // As many files at once as there are cores (each decoded on one thread)
    // against one file at a time (decoded with a resampling thread): not
    // even the unrounded numbers may differ.
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    std::vector<std::string> files;
    for (unsigned i = 0; i < cores; ++i)
        files.push_back(file(i % 2 == 0 ? "click.wav" : "click.mp3"));
    const auto runWithJobs = [&](unsigned jobs) {
        std::vector<std::string> arguments{"analyse", "--json", "-j", std::to_string(jobs)};
        arguments.insert(arguments.end(), files.begin(), files.end());
        return runCli(arguments);
    };
    const auto serial = runWithJobs(1);
    EXPECT_EQ(serial.status, 0) << serial.err;
    EXPECT_EQ(splitLines(serial.out).size(), files.size()) << serial.out;
    EXPECT_EQ(runWithJobs(cores).out, serial.out);
}

TEST_F(AnalyseCommandTest, EachLineIsPrintedBeforeLaterFilesAreDone)
{
    // Opening a FIFO blocks until someone writes to it, so the second file
    // can't finish before the test lets it: the first line must arrive anyway.
    const auto fifo = file("pending.fifo");
    fs::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    CliProcess cli({"analyse", "-j", "2", file("click.wav"), fifo});

    const auto first = cli.readLine();
    ASSERT_TRUE(first.has_value());
    expectClickLine(*first, file("click.wav"));

    // Let the second file end empty: connect as a writer and hang up.
    while (cli.running()) {
        const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) {
            close(writer);
            break;
        }
        ASSERT_EQ(errno, ENXIO); // no reader yet
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto run = cli.finish();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, *first + "\n");
    EXPECT_TRUE(run.err.starts_with(fifo + ": ")) << run.err;
}

TEST_F(AnalyseCommandTest, JsonGivesOneObjectPerFile)
{
    const auto run = runCli({"analyse", "--json", file("click.wav"), file("silent.wav"), file("missing.wav")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, file("missing.wav") + ": No such file or directory\n");
    const auto lines = splitLines(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;

    std::vector<JsonObject> objects;
    for (const auto& line : lines) {
        auto object = JsonReader(line).object();
        ASSERT_TRUE(object.has_value()) << "not a JSON object: " << line;
        ASSERT_EQ(object->size(), 4u) << line;
        objects.push_back(*object);
    }
    const auto& click = objects[0];
    EXPECT_EQ(click.at("file"), JsonValue(file("click.wav")));
    ASSERT_TRUE(std::holds_alternative<double>(click.at("bpm"))) << lines[0];
    EXPECT_NEAR(std::get<double>(click.at("bpm")), clickTempo, 0.5);
    ASSERT_TRUE(std::holds_alternative<double>(click.at("confidence"))) << lines[0];
    const double confidence = std::get<double>(click.at("confidence"));
    EXPECT_TRUE(confidence >= 0.5 && confidence <= 1.0) << confidence;
    EXPECT_EQ(click.at("error"), JsonValue(nullptr));

    const JsonObject silent{{"file", file("silent.wav")},
                            {"bpm", nullptr},
                            {"confidence", nullptr},
                            {"error", nullptr}};
    EXPECT_EQ(objects[1], silent) << lines[1];
    const JsonObject missing{{"file", file("missing.wav")},
                             {"bpm", nullptr},
                             {"confidence", nullptr},
                             {"error", "No such file or directory"}};
    EXPECT_EQ(objects[2], missing) << lines[2];
}

TEST_F(AnalyseCommandTest, JsonEscapesAnyFileName)
{
    struct Case {
        std::string name;     // the bytes on the command line
        std::string expected; // what the JSON string must read back as
    };
    const std::vector<Case> cases{
        {"say \"hi\".wav", "say \"hi\".wav"},
        {"back\\slash.wav", "back\\slash.wav"},
        {"tab\tnew\nline\r.wav", "tab\tnew\nline\r.wav"},
        {"bell\x07 and escape\x1b.wav", "bell\x07 and escape\x1b.wav"},
        {"caf\xc3\xa9 \xe2\x99\xaa.wav", "caf\xc3\xa9 \xe2\x99\xaa.wav"},
        {"latin1 caf\xe9.wav", "latin1 caf\xef\xbf\xbd.wav"},
        {"cut short \xe2\x99.wav", "cut short \xef\xbf\xbd\xef\xbf\xbd.wav"},
        {"surrogate \xed\xa0\x80.wav", "surrogate \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd.wav"},
    };
    std::vector<std::string> arguments{"analyse", "--json"};
    for (const auto& c : cases)
        arguments.push_back(c.name);
    // Run in the suite's folder, where none of these files exist.
    const auto run = runCli(arguments, directory());
    EXPECT_EQ(run.status, 1);
    const auto lines = splitLines(run.out);
    ASSERT_EQ(lines.size(), cases.size()) << run.out;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto object = JsonReader(lines[i]).object();
        ASSERT_TRUE(object.has_value()) << "not a JSON object: " << lines[i];
        EXPECT_EQ(object->at("file"), JsonValue(cases[i].expected)) << lines[i];
        EXPECT_TRUE(std::holds_alternative<std::string>(object->at("error"))) << lines[i];
    }
}

TEST_F(AnalyseCommandTest, DoubleDashEndsOptions)
{
    for (const char* name : {"-j", "--json"})
        fs::copy_file(file("click.wav"), directory() / name, fs::copy_options::overwrite_existing);
    const auto run = runCli({"analyse", "-j", "2", "--", "-j", "--json"}, directory());
    EXPECT_EQ(run.status, 0) << run.err;
    const auto lines = splitLines(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    expectClickLine(lines[0], "-j");
    expectClickLine(lines[1], "--json");
}

TEST(AnalyseCommandLine, UsageErrorsExitWithTwoAndAnalyseNothing)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string message; // part of what goes to standard error
    };
    const std::vector<Case> cases{
        {{}, "Usage: quintrel-cli"},
        {{"analyze", "song.wav"}, "unknown command 'analyze'"},
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"analyse"}, "no files"},
        {{"analyse", "--json", "-j", "2"}, "no files"},
        {{"analyse", "--"}, "no files"},
        {{"analyse", "--bpm", "song.wav"}, "unknown option '--bpm'"},
        {{"analyse", "-json", "song.wav"}, "unknown option '-json'"},
        {{"analyse", "song.wav", "-j"}, "-j needs a number"},
        {{"analyse", "song.wav", "--jobs"}, "--jobs needs a number"},
        {{"analyse", "-j", "0", "song.wav"}, "not '0'"},
        {{"analyse", "-j", "-3", "song.wav"}, "not '-3'"},
        {{"analyse", "-j", "two", "song.wav"}, "not 'two'"},
        {{"analyse", "-j2x", "song.wav"}, "not '2x'"},
        {{"analyse", "--jobs=", "song.wav"}, "not ''"},
        {{"analyse", "--jobs=99999999999999999999", "song.wav"}, "not '99999999999999999999'"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& argument : c.arguments)
            shown += " " + argument;
        SCOPED_TRACE("quintrel-cli" + shown);
        const auto run = runCli(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, ""); // song.wav doesn't exist: analysing it would print
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST(AnalyseCommandLine, HelpAndVersionGoToStandardOutput)
{
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> mentions;
    };
    const std::vector<Case> cases{
        {{"--help"}, {"Usage: quintrel-cli COMMAND", "analyse"}},
        {{"analyse", "--help"},
         {"Usage: quintrel-cli analyse", "--json", "--jobs", std::string(noBeatText), "Exit status"}},
        {{"analyse", "song.wav", "-h"}, {"Usage: quintrel-cli analyse"}},
        {{"--version"}, {"quintrel-cli "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const auto run = runCli(c.arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        for (const auto& mention : c.mentions)
            EXPECT_NE(run.out.find(mention), std::string::npos) << mention << " missing from\n" << run.out;
    }
}

} // namespace
} // namespace quintrel::test
