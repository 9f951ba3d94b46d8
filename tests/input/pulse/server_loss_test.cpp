// Capture when the sound server goes away. Qt never reconnects to a server
// that was absent at its first use, so this test brings its own server up
// before anything in the process touches Qt Multimedia: it must stay the only
// test in its executable.

#include "input/audio_input.hpp"
#include "input/audio_input_error.hpp"
#include "input/input_device.hpp"
#include "input/qt/qt_audio_backend.hpp"
#include "input/qt/qt_main_thread.hpp"
#include "pulse_test_support.hpp"
#include "support/test_audio.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <unistd.h>

namespace quintrel {
namespace {

using test::processEventsFor;
using test::processEventsUntil;

bool commandExists(const std::string& name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// A PulseAudio server of this process's own, in a fresh runtime folder that
// every client started afterwards (Qt, pactl, pacat) is pointed at.
class PrivateServer {
public:
    PrivateServer()
    {
        if (const char* previous = std::getenv("XDG_RUNTIME_DIR"))
            previousRuntime_ = previous;
        std::filesystem::permissions(runtime_.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
        ::unsetenv("PULSE_SERVER");
        test::commandOutput("pulseaudio -D --exit-idle-time=-1 --system=false -n "
                            "--load=module-native-protocol-unix 2>/dev/null");
        answers_ = processEventsUntil(test::pulseServerAnswers, 10);
    }

    ~PrivateServer()
    {
        stop();
        if (previousRuntime_)
            ::setenv("XDG_RUNTIME_DIR", previousRuntime_->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }

    bool answers() const { return answers_; }

    void stop()
    {
        std::ifstream pidFile(runtime_ / "pulse/pid");
        pid_t pid = 0;
        if (!(pidFile >> pid) || pid <= 0)
            return;
        ::kill(pid, SIGTERM);
        processEventsUntil([pid] { return ::kill(pid, 0) != 0; }, 10);
    }

private:
    test::TempDir runtime_;
    std::optional<std::string> previousRuntime_;
    bool answers_ = false;
};

TEST(ServerLossTest, CaptureFailsOnceAndListeningStopsWhenTheServerGoesAway)
{
    if (!commandExists("pulseaudio") || !commandExists("pactl")) {
        if (std::getenv("QUINTREL_REQUIRE_PULSE"))
            FAIL() << "pulseaudio and pactl are needed, and QUINTREL_REQUIRE_PULSE is set";
        GTEST_SKIP() << "pulseaudio is not installed";
    }
    PrivateServer server;
    ASSERT_TRUE(server.answers()) << "the private PulseAudio server did not start";
    auto source = std::make_unique<test::VirtualSource>();
    auto backend = std::make_shared<QtAudioBackend>();
    InputDevice::installBackend(backend);

    ASSERT_TRUE(source->waitUntilLive());
    std::optional<std::uint32_t> id;
    ASSERT_TRUE(processEventsUntil(
        [&] {
            for (const InputDevice& device : InputDevice::all()) {
                if (InputDevice::keyOf(device.id) == source->sourceName())
                    id = device.id;
            }
            return id.has_value();
        },
        10));

    // The backend's own report, and what AudioInput makes of it.
    std::mutex mutex;
    int failures = 0;
    bool audio = false;
    CaptureSink sink;
    sink.audio = [&](std::span<const float>, int, double) {
        const std::lock_guard lock(mutex);
        audio = true;
    };
    sink.failed = [&] {
        const std::lock_guard lock(mutex);
        ++failures;
    };
    auto stream = backend->open(source->sourceName(), 2048, std::move(sink));

    auto input = AudioInput::create(std::make_shared<QtMainThread>());
    bool levelReported = false;
    std::optional<std::string> failure;
    input->onLevel = [&](float) { levelReported = true; };
    input->onFailure = [&](const std::exception& error) { failure = error.what(); };
    input->start(*id, ChannelMode::stereo);
    ASSERT_TRUE(processEventsUntil(
        [&] {
            const std::lock_guard lock(mutex);
            return audio && levelReported;
        },
        10));
    ASSERT_TRUE(input->isRunning());

    server.stop();
    source.reset(); // its modules went with the server
    EXPECT_TRUE(processEventsUntil(
        [&] {
            const std::lock_guard lock(mutex);
            return failures > 0 && failure.has_value();
        },
        10));
    processEventsFor(0.3);
    {
        const std::lock_guard lock(mutex);
        EXPECT_EQ(failures, 1);
    }
    EXPECT_EQ(failure, std::string(AudioInputError::deviceUnavailable().what()));
    EXPECT_FALSE(input->isRunning());
    stream.reset(); // a broken stream still stops and joins
    InputDevice::installBackend(nullptr);
}

} // namespace
} // namespace quintrel
