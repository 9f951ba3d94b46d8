// Errors that go by themselves when their cause does: the session over the
// real AudioInput and the real device catalogue, on a fake sound system whose
// server the test takes away and brings back.

#include "live/live_session.hpp"

#include "input/audio_input.hpp"
#include "input/audio_input_error.hpp"
#include "input/fake_platform.hpp"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quintrel {
namespace {

using test::FakeBackend;
using test::ManualMainThread;

const DeviceDescription stereo{"live:stereo", "Stereo", 2};
const DeviceDescription other{"live:other", "Other", 2};

class LiveSessionErrorsTest : public ::testing::Test {
protected:
    void SetUp() override { InputDevice::installBackend(backend); }
    void TearDown() override
    {
        session.reset();
        mainThread->drain();
        InputDevice::installBackend(nullptr);
    }

    // As the application's platform: the catalogue, its watch and its
    // reason for listing nothing; permission as the test says.
    void make()
    {
        LiveSession::Platform platform;
        platform.input = AudioInput::create(mainThread);
        platform.listDevices = [] { return InputDevice::all(); };
        platform.defaultDevice = [] { return InputDevice::defaultID(); };
        platform.watchDevices = [](std::function<void()> changed) { return InputDevice::watch(std::move(changed)); };
        platform.noDeviceReason = []() -> std::optional<std::string> {
            if (const auto reason = InputDevice::unavailableReason())
                return reason->what();
            return std::nullopt;
        };
        platform.requestMicrophoneAccess = [this](std::function<void(bool)> answer) { answer(granted); };
        platform.now = [] { return PeakHold::Time{}; };
        platform.mainThread = mainThread;
        session = LiveSession::create(std::move(platform), std::nullopt);
    }

    void listen()
    {
        session->startListening();
        mainThread->drain();
    }

    // The sound system's inputs become these, and it says so.
    void catalogueBecomes(std::vector<DeviceDescription> inputs, CatalogueState state = {})
    {
        backend->setInputs(std::move(inputs));
        backend->setState(std::move(state));
        backend->announce();
        mainThread->drain();
    }

    static CatalogueState noServer()
    {
        return CatalogueState{false, AudioInputError::noSoundServer()};
    }

    std::shared_ptr<ManualMainThread> mainThread = std::make_shared<ManualMainThread>();
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>(std::vector<DeviceDescription>{stereo});
    bool granted = true;
    std::shared_ptr<LiveSession> session;
};

// Listen pressed while no server runs; the server comes back, with or
// without inputs. The error goes once there is an input to listen to, and
// until then says why there is none now; listening does not start by itself.
TEST_F(LiveSessionErrorsTest, NoInputGoesWhenAnInputIsListedAgain)
{
    const std::string noServerText = AudioInputError::noSoundServer().what();
    struct Case {
        const char* name;
        std::vector<std::vector<DeviceDescription>> returns; // the catalogues after the server's return
    };
    const Case cases[] = {
        {"the server comes back with its input", {{stereo}}},
        {"the server comes back with another input", {{other}}},
        {"the server comes back empty, then the input appears", {{}, {stereo}}},
    };
    for (const Case& c : cases) {
        backend->setInputs({stereo});
        backend->setState({});
        make();
        catalogueBecomes({}, noServer());
        ASSERT_TRUE(session->devices().empty()) << c.name;
        listen();
        ASSERT_FALSE(session->isListening()) << c.name;
        ASSERT_EQ(session->error(), LiveError{noServerText}) << c.name;

        for (std::size_t step = 0; step < c.returns.size(); ++step) {
            const bool last = step + 1 == c.returns.size();
            catalogueBecomes(c.returns[step]);
            if (last) {
                EXPECT_EQ(session->error(), std::nullopt) << c.name;
                EXPECT_TRUE(session->selectedDevice()) << c.name;
            } else {
                // A server, but nothing to listen to: no more word of a missing server.
                EXPECT_EQ(session->error(), LiveError{std::nullopt}) << c.name << ", step " << step;
            }
            EXPECT_FALSE(session->isListening()) << c.name;
            EXPECT_EQ(session->status(), LiveStatus::none) << c.name;
        }
        session.reset();
    }
}

// An input that could not be opened: the error stays while the catalogue
// changes around it, and goes when that input leaves and comes back.
TEST_F(LiveSessionErrorsTest, AFailedInputsErrorGoesWhenItComesBack)
{
    backend->setInputs({stereo, other});
    make();
    const auto failing = std::find_if(session->devices().begin(), session->devices().end(),
                                      [](const InputDevice& device) { return device.name == "Stereo"; });
    ASSERT_NE(failing, session->devices().end());
    const auto failingID = failing->id;
    session->setDeviceID(failingID);
    backend->failNextOpen(std::make_exception_ptr(AudioInputError::deviceUnavailable()));
    listen();
    ASSERT_FALSE(session->isListening());
    const LiveError unavailable{AudioInputError::deviceUnavailable().what()};
    ASSERT_EQ(session->error(), unavailable);

    // Another input leaving and coming back, the same list announced again:
    // nothing about the failed one has changed.
    catalogueBecomes({stereo});
    catalogueBecomes({stereo, other});
    EXPECT_EQ(session->error(), unavailable);

    catalogueBecomes({other});
    EXPECT_EQ(session->error(), unavailable) << "gone is not back";
    catalogueBecomes({stereo, other});
    EXPECT_EQ(session->error(), std::nullopt);
    EXPECT_FALSE(session->isListening());
}

// What nothing in the sound system can lift stays until the user acts.
TEST_F(LiveSessionErrorsTest, ARefusedMicrophoneStaysThroughCatalogueChanges)
{
    make();
    granted = false;
    listen();
    const LiveError refused{AudioInputError::permissionDenied().what()};
    ASSERT_EQ(session->error(), refused);
    catalogueBecomes({}, noServer());
    catalogueBecomes({stereo, other});
    session->refreshDevices();
    EXPECT_EQ(session->error(), refused);

    granted = true;
    listen();
    EXPECT_TRUE(session->isListening());
    EXPECT_EQ(session->error(), std::nullopt);
}

// Listening waits for a server that went: the status line gives the sound
// system's reason as it is now, not as it was when the server went.
TEST_F(LiveSessionErrorsTest, WhileTheServerIsAwayTheStatusSaysWhyAsItIsNow)
{
    make();
    listen();
    ASSERT_TRUE(session->isListening());
    ASSERT_TRUE(backend->breakStream());
    catalogueBecomes({}, CatalogueState{false, AudioInputError::pipeWireWithoutPulse()});
    mainThread->tick(); // the input notices at its next tick
    mainThread->drain();
    ASSERT_EQ(session->status(), LiveStatus::noSoundServer);
    EXPECT_EQ(session->serverProblem(), std::string(AudioInputError::pipeWireWithoutPulse().what()));

    catalogueBecomes({}, noServer());
    EXPECT_EQ(session->status(), LiveStatus::noSoundServer);
    EXPECT_EQ(session->serverProblem(), std::string(AudioInputError::noSoundServer().what()));
    EXPECT_TRUE(session->isListening());
    EXPECT_EQ(session->error(), std::nullopt);
}

} // namespace
} // namespace quintrel
