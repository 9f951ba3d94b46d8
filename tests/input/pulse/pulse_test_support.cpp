#include "pulse_test_support.hpp"

#include "support/test_audio.hpp"

#include <QEventLoop>
#include <QTimer>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quintrel::test {

namespace {

std::string uniqueName(const std::string& stem)
{
    // The process id keeps test programs that run at the same time apart, and the counter does so
    // within one program, giving names such as quintrel-sink-4711-1.
    static std::atomic<int> counter{0};
    return "quintrel-" + stem + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::string loadModule(const std::string& arguments)
{
    return trimmed(commandOutput("pactl load-module " + arguments));
}

// Clears the id afterwards, so a second call does nothing; that is what lets a destructor follow
// unloadSource(). The exit status is ignored, so a module that is already gone is no failure.
void unloadModule(std::optional<std::string>& module)
{
    if (!module)
        return;
    std::system(("pactl unload-module " + shellQuote(*module) + " >/dev/null 2>&1").c_str());
    module.reset();
}

} // namespace

std::string commandOutput(const std::string& command)
{
    struct PipeClose {
        void operator()(std::FILE* pipe) const { ::pclose(pipe); }
    };
    std::string output;
    std::FILE* raw = ::popen(command.c_str(), "r");
    if (!raw) {
        ADD_FAILURE() << "could not run: " << command;
        return output;
    }
    std::unique_ptr<std::FILE, PipeClose> pipe(raw);
    std::array<char, 4096> chunk{};
    while (const std::size_t read = std::fread(chunk.data(), 1, chunk.size(), pipe.get()))
        output.append(chunk.data(), read);
    // Ownership is released first so that the pipe is closed once, here, where the exit status can
    // be read. The deleter is only for an early exit, such as an exception while appending.
    const int status = ::pclose(pipe.release());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "failed: " << command;
    return output;
}

bool pulseServerAnswers()
{
    return std::system("pactl info >/dev/null 2>&1") == 0;
}

void PulseTest::SetUp()
{
    // Static, so the server is asked once per test program and later tests reuse the answer.
    static const bool answers = pulseServerAnswers();
    if (answers)
        return;
    if (std::getenv("QUINTREL_REQUIRE_PULSE"))
        FAIL() << "no PulseAudio server answers, and QUINTREL_REQUIRE_PULSE is set";
    GTEST_SKIP() << "no PulseAudio server answers (scripts/test starts one; "
                    "set QUINTREL_REQUIRE_PULSE=1 to make this a failure)";
}

ChildProcess::ChildProcess(const std::vector<std::string>& arguments)
{
    // posix_spawnp() wants writable char pointers. They point into these strings, so the copies
    // must not change or go away before the call.
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // An empty command leaves only the closing null pointer in argv, which is a size of 1, and is
    // reported without trying to start anything.
    if (argv.size() < 2 || ::posix_spawnp(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
        ADD_FAILURE() << "could not start " << (arguments.empty() ? "" : arguments.front());
    }
}

ChildProcess::~ChildProcess()
{
    // Needed because kill() with -1 would signal every process it may reach. SIGCONT follows
    // SIGTERM below since a stopped child cannot act on SIGTERM until it runs again.
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    ::kill(pid_, SIGCONT);
    // A writer blocked on a pipe nobody reads any more may never get to
    // handle SIGTERM: it is killed once it has had its time.
    int status = 0;
    // WNOHANG makes each poll return at once; the one that succeeds also reaps the child, so no
    // zombie is left.
    const bool ended = test::waitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; },
                                       std::chrono::seconds(5));
    if (!ended) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
    }
}

namespace {

bool runServerCommand(const char* half)
{
    const char* command = std::getenv("QUINTREL_SERVER_RESTART");
    if (!command || !*command)
        return false;
    return std::system((std::string(command) + " " + half).c_str()) == 0;
}

} // namespace

bool restartServer()
{
    return runServerCommand("restart");
}

bool stopServer()
{
    return runServerCommand("stop");
}

bool startServer()
{
    return runServerCommand("start");
}

void ChildProcess::pause()
{
    if (pid_ > 0)
        ::kill(pid_, SIGSTOP);
}

void ChildProcess::resume()
{
    if (pid_ > 0)
        ::kill(pid_, SIGCONT);
}

VirtualSource::VirtualSource(const std::string& sourceArguments)
    : sourceArguments_(sourceArguments), sinkName_(uniqueName("sink")), sourceName_(uniqueName("mic"))
{
    load();
}

void VirtualSource::reload()
{
    // The restarted server has none of the old modules: nothing to unload.
    sourceModule_.reset();
    keepAlive_.reset();
    sinkModule_.reset();
    load();
}

void VirtualSource::load()
{
    sinkModule_ = loadModule("module-null-sink sink_name=" + sinkName_);
    // An idle null sink renders 2 s at a time, so a new capture of its monitor
    // would wait up to 2 s for its first buffer. A steady stream of silence
    // keeps it rendering in small blocks.
    keepAlive_.emplace(std::vector<std::string>{"pacat", "--raw", "--latency-msec=40",
                                                "--device=" + sinkName_, "/dev/zero"});
    loadSource();
}

void VirtualSource::loadSource()
{
    sourceModule_ = loadModule("module-remap-source master=" + sinkName_ +
                               ".monitor source_name=" + sourceName_ + " " + sourceArguments_);
}

VirtualSource::~VirtualSource()
{
    unloadModule(sourceModule_);
    keepAlive_.reset();
    unloadModule(sinkModule_);
}

bool VirtualSource::waitUntilLive() const
{
    // The first buffer of a short capture, timed: it comes within a few
    // milliseconds once the sink renders in small blocks.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const auto started = std::chrono::steady_clock::now();
        const auto limit = std::chrono::duration<double>(scaled(std::chrono::seconds(10))).count();
        // The pipeline's exit status is that of wc, so a parec cut off by the time limit shows up
        // as a count below 64 and not as a failed command.
        const std::string bytes = trimmed(commandOutput("timeout " + std::to_string(limit) +
                                                        " parec --latency-msec=20 --device=" +
                                                        shellQuote(sourceName_) + " 2>/dev/null | head -c 64 | wc -c"));
        if (bytes != "64")
            return false;
        // A first buffer that took longer than this means the sink still renders in large blocks;
        // the capture is tried again, up to 20 times.
        if (std::chrono::steady_clock::now() - started < scaled(std::chrono::milliseconds(500)))
            return true;
    }
    return false;
}

void VirtualSource::unloadSource()
{
    // The sink and its keep-alive stream stay, so only the input disappears from the server.
    unloadModule(sourceModule_);
}

void VirtualSource::plugSourceBackIn()
{
    if (!sourceModule_)
        loadSource();
}

DefaultSource::DefaultSource(const std::string& source)
    : previous_(trimmed(commandOutput("pactl get-default-source")))
{
    commandOutput("pactl set-default-source " + shellQuote(source));
}

DefaultSource::~DefaultSource()
{
    std::system(("pactl set-default-source " + shellQuote(previous_) + " >/dev/null 2>&1").c_str());
}

NamedSource::NamedSource()
    : name_(uniqueName("input")), source_("source_properties=device.description=" + name_)
{
}

PipeSource::PipeSource(const std::filesystem::path& folder) : sourceName_(uniqueName("pipe"))
{
    fifo_ = folder / (sourceName_ + ".fifo");
    // The module makes the pipe.
    module_ = loadModule("module-pipe-source source_name=" + sourceName_ + " file=" + shellQuote(fifo_.string()) +
                         " format=s16le rate=44100 channels=2");
}

void PipeSource::startWriting(const std::filesystem::path& clicks)
{
    // The -re option makes ffmpeg write at playing speed, as a live source would, and -y lets it
    // write to the pipe that already exists. The sample format, rate and channels must match those
    // given to the module.
    writer_.emplace(std::vector<std::string>{"ffmpeg", "-nostdin", "-loglevel", "error", "-re", "-i",
                                             clicks.string(), "-f", "s16le", "-ar", "44100", "-ac", "2", "-y",
                                             fifo_.string()});
}

PipeSource::~PipeSource()
{
    if (writer_)
        writer_->resume();
    // The writer ends while the module still reads the pipe, so it is not left blocked on a full
    // one.
    writer_.reset();
    unloadModule(module_);
}

Player::Player(const std::string& sinkName, const std::filesystem::path& file)
    : pacat_({"pacat", "--file-format=wav", "--device=" + sinkName, file.string()})
{
}

std::filesystem::path makeStereoClicks(const std::filesystem::path& file, double seconds, double leftGain,
                                       double rightGain)
{
    // Panned from the mono track by hand: ffmpeg's own upmix lowers each channel by 3 dB.
    std::ostringstream pan;
    // Both outputs are taken from the single mono input c0. Gains of 1 and 0.25 give
    // "pan=stereo|c0=1*c0|c1=0.25*c0"; the bars are why it is quoted for the shell.
    pan << "pan=stereo|c0=" << leftGain << "*c0|c1=" << rightGain << "*c0";
    makeClickTrack(file, 120, seconds, 44100, 2, "-af " + shellQuote(pan.str()));
    return file;
}

void processEventsFor(double seconds)
{
    // A nested event loop instead of a sleep, so queued callbacks and server events are still
    // handled while the time passes.
    QEventLoop loop;
    QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(seconds)),
                       &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace quintrel::test
