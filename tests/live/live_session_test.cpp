// The listening session without Qt: on the real AudioInput over a fake sound
// system and a main thread run by hand, and on a fake live input for the
// rules of its timers and late answers.

#include "live/live_session.hpp"

#include "input/audio_input.hpp"
#include "input/audio_input_error.hpp"
#include "input/fake_platform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <thread>

namespace quintrel {
namespace {

using namespace std::chrono_literals;
using test::FakeBackend;
using test::ManualMainThread;
using Change = LiveSession::Change;

constexpr double cdRate = 44100.0;

// Interleaved stereo frames of a click track: a 10 ms burst of a 1 kHz tone on every beat.
std::vector<float> clickTrack(double bpm, double seconds)
{
    const auto frames = static_cast<std::size_t>(seconds * cdRate);
    std::vector<float> interleaved(frames * 2, 0.0f);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / cdRate;
        if (std::fmod(t, 60.0 / bpm) < 0.01)
            interleaved[2 * i] = interleaved[2 * i + 1] =
                static_cast<float>(0.8 * std::sin(2 * std::numbers::pi * 1000.0 * t));
    }
    return interleaved;
}

// Records its calls; the test makes its deliveries.
class FakeLiveInput : public LiveInput {
public:
    int starts = 0;
    int stops = 0;
    void start(std::uint32_t, ChannelMode) override { ++starts; }
    void stop() override { ++stops; }
    std::vector<ChannelMode> awaitedModes;
    void setAwaitedMode(ChannelMode mode) override { awaitedModes.push_back(mode); }
};

// Answers each request on a thread of its own, as a platform may.
class ThreadedPermission {
public:
    ~ThreadedPermission() { join(); }
    void request(std::function<void(bool)> answer)
    {
        threads_.emplace_back([answer = std::move(answer)] { answer(true); });
    }
    void join()
    {
        for (auto& thread : threads_)
            thread.join();
        threads_.clear();
    }

private:
    std::vector<std::thread> threads_;
};

class LiveSessionTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        permission.join();
        session.reset();
        InputDevice::installBackend(nullptr);
    }

    LiveSession::Platform platformOn(std::shared_ptr<LiveInput> input)
    {
        LiveSession::Platform platform;
        platform.input = std::move(input);
        platform.listDevices = [] { return InputDevice::all(); };
        platform.defaultDevice = [] { return InputDevice::defaultID(); };
        platform.requestMicrophoneAccess = [this](std::function<void(bool)> answer) {
            permission.request(std::move(answer));
        };
        platform.now = [this] { return clock; };
        platform.mainThread = mainThread;
        return platform;
    }

    void make(std::shared_ptr<LiveInput> input)
    {
        session = LiveSession::create(platformOn(std::move(input)), std::nullopt);
        session->onChange = [this](Change change) { changes.push_back(change); };
    }

    // The permission's answer, through the main thread.
    void listen()
    {
        session->startListening();
        permission.join();
        mainThread->drain();
    }

    void advance(std::chrono::duration<double> step)
    {
        mainThread->advance(step);
        clock += std::chrono::duration_cast<std::chrono::system_clock::duration>(step);
    }

    std::shared_ptr<ManualMainThread> mainThread = std::make_shared<ManualMainThread>();
    std::shared_ptr<FakeBackend> backend =
        std::make_shared<FakeBackend>(std::vector<DeviceDescription>{{"live:stereo", "Stereo", 2}});
    ThreadedPermission permission;
    PeakHold::Time clock{std::chrono::seconds(1'700'000'000)};
    std::shared_ptr<LiveSession> session;
    std::vector<Change> changes;
};

TEST_F(LiveSessionTest, MeasuresAClickTrackThroughTheRealInput)
{
    InputDevice::installBackend(backend);
    const auto input = AudioInput::create(mainThread);
    make(input);
    ASSERT_EQ(session->devices().size(), 1u);

    listen();
    ASSERT_TRUE(session->isListening());
    EXPECT_TRUE(backend->capturing());
    EXPECT_EQ(session->status(), LiveStatus::listening);
    EXPECT_EQ(session->error(), std::nullopt);

    const auto track = clickTrack(120, 8);
    const std::span<const float> audio(track);
    for (std::size_t second = 0; second < 8; ++second) {
        const auto oneSecond = audio.subspan(second * 2 * 44100, 2 * 44100);
        for (std::size_t first = 0; first < oneSecond.size(); first += 2 * 2048) {
            const auto block = oneSecond.subspan(first, std::min<std::size_t>(2 * 2048, oneSecond.size() - first));
            ASSERT_TRUE(backend->deliver(block, 2, cdRate));
            advance(std::chrono::duration<double>(static_cast<double>(block.size() / 2) / cdRate));
        }
        mainThread->drain();
        mainThread->tick();
        input->waitForAnalyses();
        mainThread->drain();
    }
    ASSERT_TRUE(session->result().has_value());
    EXPECT_NEAR(session->result()->bpm, 120.0, 1.0);
    EXPECT_EQ(session->status(), LiveStatus::measuring);
    EXPECT_GT(session->meterLevel(), 0.0f) << "the clicks' peaks are held on the meter";
    EXPECT_EQ(session->history().size(), 8u) << "one second of the plot per tick";
    EXPECT_EQ(session->history().lines().size(), 1u) << "the seconds since the first tempo make one line";

    session->stopListening();
    EXPECT_FALSE(backend->capturing());
    EXPECT_EQ(session->status(), LiveStatus::stoppedWithTempo);
    EXPECT_EQ(session->history().size(), 8u) << "the plot stays after Stop";
    mainThread->drain();
    EXPECT_TRUE(mainThread->liveTimers().empty()) << "no timer of the session or the input outlives listening";
}

// The errors are values; the edge words "no input" itself.
TEST_F(LiveSessionTest, ErrorsCarryTheirOwnTextOrNoneForNoInput)
{
    struct Case {
        const char* name;
        std::function<std::optional<std::string>()> reason;
        LiveError error;
    };
    const Case cases[] = {
        {"no device, no reason", nullptr, LiveError{std::nullopt}},
        {"no device, the server's reason", [] { return std::optional<std::string>("no server"); },
         LiveError{"no server"}},
    };
    for (const Case& c : cases) {
        auto platform = platformOn(std::make_shared<FakeLiveInput>());
        platform.noDeviceReason = c.reason;
        session = LiveSession::create(std::move(platform), std::nullopt);
        listen();
        EXPECT_FALSE(session->isListening()) << c.name;
        EXPECT_EQ(session->error(), c.error) << c.name;
    }

    // The input's own failure, with its own text.
    InputDevice::installBackend(backend);
    const auto input = std::make_shared<FakeLiveInput>();
    make(input);
    listen();
    ASSERT_TRUE(session->isListening());
    input->onFailure(AudioInputError::deviceUnavailable());
    EXPECT_FALSE(session->isListening());
    EXPECT_EQ(session->error(), LiveError{AudioInputError::deviceUnavailable().what()});
    EXPECT_EQ(session->status(), LiveStatus::none);
}

TEST_F(LiveSessionTest, WhileTheInputIsAwayTheStatusSaysWhatIsAwaitedAndTheTempoStillClears)
{
    InputDevice::installBackend(backend);
    const auto input = std::make_shared<FakeLiveInput>();
    std::optional<std::string> reason;
    auto platform = platformOn(input);
    platform.noDeviceReason = [&] { return reason; };
    session = LiveSession::create(std::move(platform), std::nullopt);
    listen();
    ASSERT_TRUE(session->isListening());
    ASSERT_TRUE(session->listenedDevice());
    EXPECT_EQ(session->listenedDevice()->name, "Stereo");
    input->onEstimate(TempoEstimator::Result{124, 0.7});
    ASSERT_EQ(session->status(), LiveStatus::measuring);

    input->onPresence(InputPresence::inputAway);
    EXPECT_EQ(session->status(), LiveStatus::waitingForInput);
    // The input's analyses find nothing meanwhile: the tempo goes after as
    // many as ever, the status keeps saying why.
    for (std::int64_t miss = 1; miss < LiveSmoothing::clearMisses; ++miss)
        input->onEstimate(std::nullopt);
    EXPECT_TRUE(session->result());
    input->onEstimate(std::nullopt);
    EXPECT_FALSE(session->result());
    EXPECT_EQ(session->status(), LiveStatus::waitingForInput);
    EXPECT_TRUE(session->isListening());

    reason = AudioInputError::pipeWireWithoutPulse().what();
    input->onPresence(InputPresence::serverAway);
    EXPECT_EQ(session->status(), LiveStatus::noSoundServer);
    EXPECT_EQ(session->serverProblem(), reason);

    input->onPresence(InputPresence::capturing);
    EXPECT_EQ(session->status(), LiveStatus::listening);
    EXPECT_FALSE(session->serverProblem());
    input->onEstimate(TempoEstimator::Result{120, 0.6});
    EXPECT_EQ(session->status(), LiveStatus::measuring);

    session->stopListening();
    EXPECT_FALSE(session->listenedDevice());
    // A late report of the stopped listening changes nothing.
    input->onPresence(InputPresence::inputAway);
    EXPECT_EQ(session->status(), LiveStatus::stoppedWithTempo);
}

// The meter goes with the shown tempo: a vote of the kept estimates, so one
// window heard otherwise does not turn it, none before a tempo and after it
// clears, and a fresh start forgets the last listening's.
TEST_F(LiveSessionTest, TheMeterIsTheKeptEstimatesVoteAndGoesWithTheTempo)
{
    InputDevice::installBackend(backend);
    const auto input = std::make_shared<FakeLiveInput>();
    make(input);
    listen();
    ASSERT_TRUE(session->isListening());
    EXPECT_EQ(session->meter(), MeterReading{});

    const auto heard = [&](std::optional<Meter> meter, double confidence) {
        input->onEstimate(LiveEstimate(TempoEstimator::Result{88, 0.7}, {}, MeterReading{meter, confidence}));
    };
    heard(std::nullopt, 0); // measured, but unsure
    EXPECT_TRUE(session->result());
    EXPECT_EQ(session->meter(), MeterReading{});
    heard(Meter::triple, 0.6);
    heard(Meter::triple, 0.6);
    ASSERT_EQ(session->meter().meter, Meter::triple);
    EXPECT_DOUBLE_EQ(session->meter().confidence, 1.2 / 3);
    heard(Meter::duple, 0.3);
    ASSERT_EQ(session->meter().meter, Meter::triple);
    EXPECT_DOUBLE_EQ(session->meter().confidence, 0.9 / 4);

    for (std::int64_t miss = 0; miss < LiveSmoothing::clearMisses; ++miss)
        input->onEstimate(std::nullopt);
    EXPECT_FALSE(session->result());
    EXPECT_EQ(session->meter(), MeterReading{});

    heard(Meter::duple, 0.5);
    EXPECT_EQ(session->meter(), (MeterReading{Meter::duple, 0.5}));
    session->stopListening();
    EXPECT_EQ(session->meter(), (MeterReading{Meter::duple, 0.5})) << "stays with the tempo kept on show";
    listen();
    EXPECT_EQ(session->meter(), MeterReading{});
}

// An input that leaves while listening stays the selected device, with its
// channel mode; a mode chosen meanwhile waits for its return, and looking for
// inputs again (or stopping) gives the choice up for the default.
TEST_F(LiveSessionTest, AnInputAwayStaysSelectedWithItsModeUntilRefreshOrStop)
{
    backend->setInputs({{"live:stereo", "Stereo", 2}, {"live:other", "Other", 2}});
    backend->setDefault("live:other");
    InputDevice::installBackend(backend);
    const auto input = std::make_shared<FakeLiveInput>();
    std::function<void()> catalogueChanged;
    auto platform = platformOn(input);
    platform.watchDevices = [&](std::function<void()> changed) {
        catalogueChanged = std::move(changed);
        return std::make_shared<int>(0);
    };
    const auto unplug = [&] {
        backend->setInputs({{"live:other", "Other", 2}});
        catalogueChanged();
        mainThread->drain();
        input->onPresence(InputPresence::inputAway);
    };

    struct Case {
        const char* name;
        std::function<void()> giveUp; // what ends the wait; none: the input comes back
    };
    const Case cases[] = {
        {"the input comes back", nullptr},
        {"refresh", [&] { session->refreshDevices(); }},
        {"stop", [&] { session->stopListening(); }},
    };
    for (const Case& c : cases) {
        backend->setInputs({{"live:stereo", "Stereo", 2}, {"live:other", "Other", 2}});
        input->starts = 0;
        input->awaitedModes.clear();
        session = LiveSession::create(platform, std::nullopt);
        const auto stereo = *InputDevice::all().begin();
        session->setDeviceID(stereo.id);
        listen();
        ASSERT_TRUE(session->isListening()) << c.name;
        ASSERT_EQ(input->starts, 1) << c.name;

        unplug();
        EXPECT_EQ(session->selectedDevice(), stereo) << c.name;
        EXPECT_TRUE(session->selectedDeviceAway()) << c.name;
        EXPECT_EQ(session->deviceID(), stereo.id) << c.name;
        // Another mode meanwhile: no restart, no permission asked, no error.
        session->setChannelMode(ChannelMode::right);
        mainThread->drain();
        EXPECT_EQ(input->awaitedModes, std::vector<ChannelMode>{ChannelMode::right}) << c.name;
        EXPECT_EQ(input->starts, 1) << c.name;
        EXPECT_EQ(session->channelMode(), ChannelMode::right) << c.name;
        // Choosing it again changes nothing either.
        session->setDeviceID(stereo.id);
        mainThread->drain();
        EXPECT_EQ(input->starts, 1) << c.name;
        EXPECT_TRUE(session->isListening()) << c.name;
        EXPECT_FALSE(session->error()) << c.name;
        EXPECT_EQ(session->status(), LiveStatus::waitingForInput) << c.name;

        if (!c.giveUp) {
            backend->setInputs({{"live:stereo", "Stereo", 2}, {"live:other", "Other", 2}});
            catalogueChanged();
            mainThread->drain();
            input->onPresence(InputPresence::capturing);
            EXPECT_EQ(session->selectedDevice(), stereo) << c.name;
            EXPECT_FALSE(session->selectedDeviceAway()) << c.name;
            EXPECT_EQ(input->starts, 1) << c.name;
            continue;
        }
        c.giveUp();
        listen(); // the refresh's restart asks first
        EXPECT_FALSE(session->selectedDeviceAway()) << c.name;
        EXPECT_EQ(session->deviceID(), InputDevice::defaultID()) << c.name;
        ASSERT_TRUE(session->selectedDevice()) << c.name;
        EXPECT_EQ(session->selectedDevice()->name, "Other") << c.name;
    }
}

TEST_F(LiveSessionTest, ThePlotTakesTheShownTempoEverySecondWhileListening)
{
    InputDevice::installBackend(backend);
    const auto input = std::make_shared<FakeLiveInput>();
    make(input);
    EXPECT_TRUE(mainThread->liveTimers().empty());
    listen();
    EXPECT_EQ(mainThread->liveTimers(), std::vector<double>{LiveSession::historySpacingSeconds});

    mainThread->tick();
    input->onEstimate(TempoEstimator::Result{124, 0.7});
    mainThread->tick();
    ASSERT_EQ(session->history().size(), 2u);
    const auto lines = session->history().lines();
    ASSERT_EQ(lines.size(), 1u) << "the second without a tempo draws no line";
    ASSERT_EQ(lines[0].size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0][0].y, session->history().yOf(124));

    // A restart starts afresh.
    changes.clear();
    listen();
    EXPECT_TRUE(session->history().empty());
    EXPECT_NE(std::find(changes.begin(), changes.end(), Change::history), changes.end());

    // Stop keeps what was heard to look at; no second joins it afterwards.
    mainThread->tick();
    changes.clear();
    session->stopListening();
    EXPECT_EQ(session->history().size(), 1u);
    mainThread->drain();
    EXPECT_TRUE(mainThread->liveTimers().empty());
    mainThread->tick();
    EXPECT_EQ(session->history().size(), 1u);

    // The next Listen starts it afresh.
    listen();
    EXPECT_TRUE(session->history().empty());
    EXPECT_NE(std::find(changes.begin(), changes.end(), Change::history), changes.end());
    session->stopListening();
}

// The meter's timer ends in its own tick once the bar is empty.
TEST_F(LiveSessionTest, TheMeterTicksWhileItHasSomethingToShow)
{
    InputDevice::installBackend(backend);
    const auto input = std::make_shared<FakeLiveInput>();
    make(input);
    listen();
    const double meterSeconds = std::chrono::duration<double>(LiveSession::meterSpacing).count();
    const auto meterTicking = [&] {
        const auto timers = mainThread->liveTimers();
        return std::count(timers.begin(), timers.end(), meterSeconds) == 1;
    };

    input->onLevel(0.5f);
    EXPECT_EQ(session->meterLevel(), 0.5f);
    EXPECT_TRUE(meterTicking());

    // Held for a second, then falling 20 dB a second from -6 dB to -60 dB.
    advance(1.5s);
    mainThread->tick();
    EXPECT_GT(session->meterLevel(), 0.0f);
    EXPECT_LT(session->meterLevel(), 0.5f);
    EXPECT_TRUE(meterTicking());
    advance(3s);
    mainThread->tick();
    EXPECT_EQ(session->meterLevel(), 0.0f);
    mainThread->drain();
    EXPECT_FALSE(meterTicking()) << "an empty bar needs no timer";
    mainThread->tick();
    EXPECT_EQ(session->meterLevel(), 0.0f);

    // The next peak shows at once and starts it again.
    input->onLevel(0.25f);
    EXPECT_EQ(session->meterLevel(), 0.25f);
    EXPECT_TRUE(meterTicking());
}

TEST_F(LiveSessionTest, AnswersThatFindTheSessionGoneDoNothing)
{
    InputDevice::installBackend(backend);
    const auto input = std::make_shared<FakeLiveInput>();
    make(input);
    session->startListening();
    session.reset();
    permission.join();
    mainThread->drain();
    EXPECT_EQ(input->starts, 0);
    // The input outlives the session: its deliveries find nobody.
    input->onLevel(0.5f);
    input->onEstimate(TempoEstimator::Result{120, 0.5});
    input->onFailure(AudioInputError::deviceUnavailable());
    EXPECT_EQ(input->stops, 0);
}

TEST_F(LiveSessionTest, NeedsEveryMemberThatIsNotOptional)
{
    auto platform = platformOn(std::make_shared<FakeLiveInput>());
    platform.mainThread = nullptr;
    EXPECT_THROW(LiveSession::create(std::move(platform), std::nullopt), std::invalid_argument);
}

} // namespace
} // namespace quintrel
