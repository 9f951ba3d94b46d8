#pragma once
// Live capture against a real PulseAudio server: sources made for one test,
// files played into them, and the Qt event loop run until something happens.
// scripts/test starts the server (scripts/lib/pulse.sh) before the tests.

#include "support/qt_wait.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quintrel::test {

// Runs a shell command and returns what it printed; fails the current test
// when the command does not succeed.
std::string commandOutput(const std::string& command);

// Whether a PulseAudio server answers the clients started from here.
bool pulseServerAnswers();

// Skips the test when no server answers, unless QUINTREL_REQUIRE_PULSE is set,
// in which case a missing server is a failure.
class PulseTest : public ::testing::Test {
protected:
    void SetUp() override;
};

// Stops the sound server and starts it again, with the command that
// scripts/lib/pulse.sh exports in QUINTREL_SERVER_RESTART; false when there
// is none or it fails.
bool restartServer();
// The two halves of that: the server stopped, and started again.
bool stopServer();
bool startServer();

// A child process, ended (SIGTERM) and reaped when this goes away.
class ChildProcess {
public:
    // Runs `arguments[0]` found on the PATH; fails the current test when it can't.
    explicit ChildProcess(const std::vector<std::string>& arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Stops and continues the process (SIGSTOP, SIGCONT).
    void pause();
    void resume();

private:
    pid_t pid_ = -1;
};

// A capture source that belongs to one test: a null sink to play into, and
// its monitor remapped as an ordinary source, since Qt hides monitor sources.
// Both are removed from the server when this goes away.
class VirtualSource {
public:
    // `sourceArguments` go to module-remap-source, e.g. "format=u8 rate=22050".
    explicit VirtualSource(const std::string& sourceArguments = {});
    ~VirtualSource();
    VirtualSource(const VirtualSource&) = delete;
    VirtualSource& operator=(const VirtualSource&) = delete;

    const std::string& sinkName() const { return sinkName_; }
    // Also the key under which Qt lists the source.
    const std::string& sourceName() const { return sourceName_; }

    // Waits until a new capture of the source gets audio at once, as from a
    // real device; false if it never does.
    bool waitUntilLive() const;

    // Removes the source from the server now, as when a device is unplugged.
    void unloadSource();
    // Makes the source again under its name, as when the device is plugged
    // back in.
    void plugSourceBackIn();
    // Makes sink and source again under the same names, on a server that
    // was restarted (and so lost them).
    void reload();

private:
    void load();
    void loadSource();

    std::string sourceArguments_;
    std::string sinkName_;
    std::string sourceName_;
    std::optional<std::string> sinkModule_;
    std::optional<std::string> sourceModule_;
    std::optional<ChildProcess> keepAlive_;
};

// Makes `source` the server's default input while this lives; the default
// before it is restored after.
class DefaultSource {
public:
    explicit DefaultSource(const std::string& source);
    ~DefaultSource();
    DefaultSource(const DefaultSource&) = delete;
    DefaultSource& operator=(const DefaultSource&) = delete;

private:
    std::string previous_;
};

// A virtual source that Qt lists under a name of its own, so that a test can
// pick it as a user would, among the sources of tests running beside it.
class NamedSource {
public:
    NamedSource();

    const std::string& name() const { return name_; }
    VirtualSource& source() { return source_; }

private:
    std::string name_;
    VirtualSource source_;
};

// Plays a WAV file into a sink with pacat, paced by the server, until the file
// ends or this goes away.
class Player {
public:
    Player(const std::string& sinkName, const std::filesystem::path& file);

private:
    ChildProcess pacat_;
};

// A 120 BPM click track (see makeClickTrack), 2 channels at 44100 Hz, whose
// bursts peak at 0.8 times the gain of each channel.
std::filesystem::path makeStereoClicks(const std::filesystem::path& file, double seconds, double leftGain,
                                       double rightGain);

// A source fed through a named pipe by a writer paced at the file's own
// rate (ffmpeg -re), which the test can pause: the server then has no data
// for the source at all, as with a stalled network or pipe source.
class PipeSource {
public:
    explicit PipeSource(const std::filesystem::path& folder);
    ~PipeSource();
    PipeSource(const PipeSource&) = delete;
    PipeSource& operator=(const PipeSource&) = delete;

    const std::string& sourceName() const { return sourceName_; }
    // Starts writing the file into the pipe, once a capture reads the source:
    // PipeWire opens the pipe only while the source runs, and a writer that
    // came before would see it closed.
    void startWriting(const std::filesystem::path& clicks);
    ChildProcess& writer() { return *writer_; }

private:
    std::filesystem::path fifo_;
    std::string sourceName_;
    std::optional<std::string> module_;
    std::optional<ChildProcess> writer_;
};

// Runs the Qt event loop for `seconds`.
void processEventsFor(double seconds);

} // namespace quintrel::test
