// AudioInput listening to the sound server through libpulse, in real time.

#include "input/audio_input.hpp"
#include "input/audio_input_error.hpp"
#include "input/input_device.hpp"
#include "input/pulse/pulse_backend.hpp"
#include "threads/qt/qt_main_thread.hpp"
#include "pulse_test_support.hpp"
#include "support/test_audio.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>

namespace quintrel {
namespace {

using test::processEventsUntil;
using test::VirtualSource;
using Clock = std::chrono::steady_clock;

// Everything one AudioInput reported, with when it came (seconds after start).
struct Listener {
    std::shared_ptr<AudioInput> input;
    Clock::time_point started;
    // An entry with an empty result is a delivery that found no tempo; it is stored too, so
    // silence can be counted and timed like music.
    std::vector<std::pair<double, std::optional<TempoEstimator::Result>>> estimates;
    std::vector<float> levels;
    std::optional<std::string> failure;

    explicit Listener(const std::shared_ptr<MainThread>& mainThread) : input(AudioInput::create(mainThread))
    {
        // Callbacks run on the main thread, which is the test's own.
        input->onEstimate = [this](std::optional<LiveEstimate> estimate) {
            estimates.emplace_back(secondsSinceStart(),
                                   estimate ? std::optional(estimate->result) : std::nullopt);
        };
        input->onLevel = [this](float level) { levels.push_back(level); };
        input->onFailure = [this](const std::exception& error) { failure = error.what(); };
    }
    ~Listener() { input->stop(); }

    void start(std::uint32_t device, ChannelMode mode)
    {
        // Set before the input starts, so that no callback measures its time from an unset clock.
        started = Clock::now();
        input->start(device, mode);
    }

    double secondsSinceStart() const { return std::chrono::duration<double>(Clock::now() - started).count(); }
    // Returns 0 before the first level, because max_element of an empty range gives end(), which
    // must not be dereferenced. That lets wait conditions call it from the beginning.
    float loudest() const { return levels.empty() ? 0.0f : *std::max_element(levels.begin(), levels.end()); }
};

class LiveInputTest : public test::PulseTest {
protected:
    void SetUp() override
    {
        PulseTest::SetUp();
        // A skip or fatal failure in the base SetUp() returns only from that function, so it has
        // to be asked for here before a backend is made.
        if (IsSkipped() || HasFatalFailure())
            return;
        InputDevice::installBackend(std::make_shared<PulseBackend>());
    }
    void TearDown() override { InputDevice::installBackend(nullptr); }

    // The catalogue id of a source that delivers audio, once it is listed.
    static std::optional<std::uint32_t> idOf(const VirtualSource& source)
    {
        std::optional<std::uint32_t> id;
        // Audio has to flow before the list is searched; a source that stays mute gives an empty
        // id, which the callers assert on.
        if (!source.waitUntilLive())
            return id;
        processEventsUntil(
            [&] {
                for (const InputDevice& device : InputDevice::all()) {
                    // keyOf() gives an optional, and an empty one does not equal a name, so an
                    // unknown id cannot match.
                    if (InputDevice::keyOf(device.id) == source.sourceName())
                        id = device.id;
                }
                return id.has_value();
            });
        return id;
    }

    // Callbacks arrive through the Qt event loop of the test's thread, so a test has to wait with
    // processEventsUntil() or processEventsFor(); a plain sleep would hold them back.
    std::shared_ptr<MainThread> mainThread = std::make_shared<QtMainThread>();
    test::TempDir folder;
};

void expectAbout120(const std::optional<TempoEstimator::Result>& estimate)
{
    // Guards the dereference below. It leaves only this helper, so a caller's loop goes on to the
    // next estimate.
    ASSERT_TRUE(estimate.has_value()) << "no tempo";
    EXPECT_NEAR(estimate->bpm, 120.0, 2.0);
}

// The ring needs 6 s of audio before the first analysis, and the analysis
// runs on the 1 s tick: the first delivery comes 6 to 7 s after the start.
// Allow a busy machine some slack after that, and a little before for audio
// that the server had buffered.
void expectFirstDeliveryAfterSixSeconds(const Listener& listener)
{
    ASSERT_FALSE(listener.estimates.empty());
    EXPECT_GE(listener.estimates.front().first, 5.5);
    EXPECT_LE(listener.estimates.front().first, 12.0);
}

TEST_F(LiveInputTest, FirstDeliveryAfterSixSecondsIsTheTempoOrNoneForSilence)
{
    const auto clicks = folder / "clicks.wav";
    test::makeStereoClicks(clicks, 40, 1.0, 1.0);
    VirtualSource playing("format=float32le rate=48000");
    VirtualSource silent("format=float32le rate=48000");
    // Playback starts before the ids are looked up, so part of the 40 s track has passed when
    // listening begins; what remains must cover the deliveries waited for below.
    test::Player player(playing.sinkName(), clicks);
    const auto playingId = idOf(playing);
    const auto silentId = idOf(silent);
    ASSERT_TRUE(playingId && silentId);

    Listener music(mainThread);
    Listener silence(mainThread);
    music.start(*playingId, ChannelMode::stereo);
    silence.start(*silentId, ChannelMode::stereo);
    // With the first delivery 6 to 7 s after the start and one more on each 1 s tick, three of
    // them take about 8 to 9 s. Both listeners must get there, so silence has to report as well.
    ASSERT_TRUE(processEventsUntil(
        [&] { return music.estimates.size() >= 3 && silence.estimates.size() >= 3; }));

    EXPECT_FALSE(music.failure);
    EXPECT_FALSE(silence.failure);
    {
        SCOPED_TRACE("clicks");
        expectFirstDeliveryAfterSixSeconds(music);
        for (const auto& [when, estimate] : music.estimates)
            expectAbout120(estimate);
    }
    {
        SCOPED_TRACE("silence");
        expectFirstDeliveryAfterSixSeconds(silence);
        for (const auto& [when, estimate] : silence.estimates)
            EXPECT_FALSE(estimate.has_value()) << "a tempo of " << estimate->bpm;
    }
}

TEST_F(LiveInputTest, ChannelModesAnalyseTheirOwnInputs)
{
    // Clicks on input 1, silence on input 2.
    const auto leftOnly = folder / "left-only.wav";
    test::makeStereoClicks(leftOnly, 40, 1.0, 0.0);
    VirtualSource source;
    test::Player player(source.sinkName(), leftOnly);
    const auto id = idOf(source);
    ASSERT_TRUE(id);

    struct ModeCase {
        ChannelMode mode;
        bool hearsClicks;
    };
    // Stereo still finds the tempo although one of its two inputs is silent; left reads input 1
    // with the clicks, right reads input 2 with nothing.
    const ModeCase cases[] = {{ChannelMode::stereo, true}, {ChannelMode::left, true}, {ChannelMode::right, false}};
    // Held by pointer because the callbacks keep the address of their Listener: when the vector
    // grows, it moves the pointers and leaves the objects in place.
    std::vector<std::unique_ptr<Listener>> listeners;
    for (const ModeCase& modeCase : cases) {
        listeners.push_back(std::make_unique<Listener>(mainThread));
        listeners.back()->start(*id, modeCase.mode);
    }
    ASSERT_TRUE(processEventsUntil(
        [&] {
            return std::all_of(listeners.begin(), listeners.end(),
                               [](const auto& listener) { return listener->estimates.size() >= 2; });
        }));

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::string(rawValue(cases[i].mode)));
        const Listener& listener = *listeners[i];
        EXPECT_FALSE(listener.failure);
        for (const auto& [when, estimate] : listener.estimates) {
            if (cases[i].hearsClicks)
                expectAbout120(estimate);
            else
                EXPECT_FALSE(estimate.has_value()) << "a tempo of " << estimate->bpm;
        }
    }
}

TEST_F(LiveInputTest, LevelIsThePeakOfTheSignal)
{
    // The click bursts peak at 0.8; the quiet track is 12 dB down at 0.2.
    const auto loud = folder / "loud.wav";
    const auto quiet = folder / "quiet.wav";
    test::makeStereoClicks(loud, 20, 1.0, 1.0);
    test::makeStereoClicks(quiet, 20, 0.25, 0.25);
    VirtualSource loudSource("format=float32le");
    VirtualSource quietSource("format=float32le");
    test::Player loudPlayer(loudSource.sinkName(), loud);
    test::Player quietPlayer(quietSource.sinkName(), quiet);
    const auto loudId = idOf(loudSource);
    const auto quietId = idOf(quietSource);
    ASSERT_TRUE(loudId && quietId);

    Listener loudListener(mainThread);
    Listener quietListener(mainThread);
    loudListener.start(*loudId, ChannelMode::left);
    quietListener.start(*quietId, ChannelMode::left);
    // Once the clicks come through, listen to a few more beats (two a second).
    ASSERT_TRUE(processEventsUntil(
        [&] { return loudListener.loudest() > 0.1f && quietListener.loudest() > 0.1f; }));
    // At two clicks a second this adds about five bursts. The wait above ends at the first level
    // over 0.1, which may come from a block that caught only the edge of a burst.
    test::processEventsFor(2.5);

    // The accepted ranges, 0.7 to 0.9 here and 0.15 to 0.25 for the quiet track, do not meet, so a
    // level that ignored the gain would fail one of them.
    EXPECT_NEAR(loudListener.loudest(), 0.8f, 0.1f);
    EXPECT_NEAR(quietListener.loudest(), 0.2f, 0.05f);
    EXPECT_FALSE(loudListener.failure);
    EXPECT_FALSE(quietListener.failure);
}

TEST_F(LiveInputTest, RemovingTheSourceEndsInTheFailureCallbackWhenTheOwnerGivesUp)
{
    VirtualSource source;
    const auto id = idOf(source);
    ASSERT_TRUE(id);
    Listener listener(mainThread);
    listener.input->giveUpAfterSeconds = 2.0;
    listener.start(*id, ChannelMode::stereo);
    ASSERT_TRUE(processEventsUntil([&] { return !listener.levels.empty(); })) << "no audio came";

    source.unloadSource();
    ASSERT_TRUE(processEventsUntil([&] { return listener.failure.has_value(); }));
    EXPECT_EQ(*listener.failure, AudioInputError::deviceUnavailable().what());
    EXPECT_FALSE(listener.input->isRunning());
}

// The estimates with about 120 BPM that came after `since` seconds.
std::size_t tempiAfter(const Listener& listener, double since)
{
    // The value is tested before it is read, as silent entries have none. With since = 10, the
    // entries (9.5, 120), (10.5, none) and (11.5, 120.4) count as 1.
    return static_cast<std::size_t>(std::count_if(listener.estimates.begin(), listener.estimates.end(), [&](const auto& entry) {
        return entry.first > since && entry.second && std::abs(entry.second->bpm - 120.0) <= 1.0;
    }));
}

TEST_F(LiveInputTest, ASourceWhoseDataStopsForFiveSecondsReadsAsSilenceAndTheTempoComesBack)
{
    const auto clicks = folder / "clicks.wav";
    test::makeStereoClicks(clicks, 60, 1.0, 1.0);
    test::PipeSource source(folder.path());
    std::optional<std::uint32_t> id;
    // This search is written out because idOf() first waits for audio, and the pipe carries none
    // until startWriting() below.
    ASSERT_TRUE(processEventsUntil([&] {
        for (const InputDevice& device : InputDevice::all()) {
            if (InputDevice::keyOf(device.id) == source.sourceName())
                id = device.id;
        }
        return id.has_value();
    }));
    Listener listener(mainThread);
    listener.start(*id, ChannelMode::stereo);
    source.startWriting(clicks);
    ASSERT_TRUE(processEventsUntil([&] { return tempiAfter(listener, 0) >= 1; })) << "no tempo before the pause";

    // The writer is stopped, not ended: it keeps the pipe open, so the source stays listed and
    // merely has no data.
    source.writer().pause();
    const double paused = listener.secondsSinceStart();
    // The level falls to 0 once the input has had nothing for a while.
    ASSERT_TRUE(processEventsUntil([&] { return !listener.levels.empty() && listener.levels.back() == 0.0f; }));
    // Fills the pause up to five seconds in total: if the level took 1.5 s to reach 0, this waits
    // another 3.5 s.
    test::processEventsFor(5.0 - (listener.secondsSinceStart() - paused));
    source.writer().resume();
    const double resumed = listener.secondsSinceStart();

    // Only estimates later than the resume count, so the tempo found before the pause cannot
    // satisfy this.
    ASSERT_TRUE(processEventsUntil([&] { return tempiAfter(listener, resumed) >= 2; }))
        << "no tempo after the data came back";
    EXPECT_FALSE(listener.failure) << *listener.failure;
    EXPECT_TRUE(listener.input->isCapturing());
}

// The server's index of a source, as `pactl list sources short` gives it.
std::string sourceIndex(const std::string& name)
{
    std::istringstream lines(test::commandOutput("pactl list sources short"));
    std::string index;
    std::string listedName;
    std::string rest;
    while (lines >> index >> listedName && std::getline(lines, rest)) {
        if (listedName == name)
            return index;
    }
    return {};
}

// How many clients' streams capture the source with that index.
int capturesOf(const std::string& index)
{
    std::istringstream lines(test::commandOutput("pactl list source-outputs short"));
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string output;
        std::string source;
        std::string client;
        fields >> output >> source >> client;
        if (source == index && client != "-")
            ++count;
    }
    return count;
}

TEST_F(LiveInputTest, TheStreamStaysOnItsInputWhenTheDefaultChangesAndAnotherIsReplugged)
{
    const auto slow = folder / "100.wav";
    const auto fast = folder / "150.wav";
    test::makeClickTrack(slow, 100, 60);
    test::makeClickTrack(fast, 150, 60);
    VirtualSource chosen;
    VirtualSource other;
    test::Player chosenPlayer(chosen.sinkName(), slow);
    test::Player otherPlayer(other.sinkName(), fast);
    const auto id = idOf(chosen);
    ASSERT_TRUE(id);
    ASSERT_TRUE(other.waitUntilLive());
    Listener listener(mainThread);
    listener.start(*id, ChannelMode::stereo);
    ASSERT_TRUE(processEventsUntil([&] { return !listener.estimates.empty(); })) << "no reading at all";

    {
        const test::DefaultSource otherIsDefault(other.sourceName());
        test::processEventsFor(2.0);
        for (int replug = 0; replug < 3; ++replug) {
            other.unloadSource();
            test::processEventsFor(1.0);
            other.plugSourceBackIn();
            test::processEventsFor(1.5);
        }
        EXPECT_EQ(capturesOf(sourceIndex(other.sourceName())), 0) << "a stream was moved to the other input";
        const double replugged = listener.secondsSinceStart();
        // Long enough for a moved stream's audio to fill the analysed window.
        ASSERT_TRUE(processEventsUntil([&] {
            return std::count_if(listener.estimates.begin(), listener.estimates.end(),
                                 [&](const auto& entry) { return entry.first > replugged; }) >= 9;
        }));
    }

    EXPECT_FALSE(listener.failure) << *listener.failure;
    EXPECT_TRUE(listener.input->isCapturing());
    for (const auto& [when, estimate] : listener.estimates) {
        SCOPED_TRACE(testing::Message() << "at " << when << " s");
        ASSERT_TRUE(estimate.has_value()) << "no tempo";
        EXPECT_NEAR(estimate->bpm, 100.0, 2.0);
    }
}

TEST_F(LiveInputTest, ASourceUnpluggedForFifteenSecondsIsWaitedForAndReadAgainWhenItIsBack)
{
    const auto clicks = folder / "clicks.wav";
    test::makeStereoClicks(clicks, 90, 1.0, 1.0);
    VirtualSource source;
    test::Player player(source.sinkName(), clicks);
    const auto id = idOf(source);
    ASSERT_TRUE(id);
    Listener listener(mainThread);
    std::vector<InputPresence> presences;
    listener.input->onPresence = [&](InputPresence presence) { presences.push_back(presence); };
    listener.start(*id, ChannelMode::stereo);
    ASSERT_TRUE(processEventsUntil([&] { return tempiAfter(listener, 0) >= 1; })) << "no tempo before the unplug";

    source.unloadSource();
    ASSERT_TRUE(processEventsUntil([&] { return !presences.empty(); }));
    EXPECT_EQ(presences.back(), InputPresence::inputAway);
    test::processEventsFor(15.0);
    EXPECT_TRUE(listener.input->isRunning()) << "listening gave up";
    EXPECT_FALSE(listener.failure) << *listener.failure;
    source.plugSourceBackIn();
    const double back = listener.secondsSinceStart();

    ASSERT_TRUE(processEventsUntil([&] { return tempiAfter(listener, back) >= 1; })) << "no tempo after the return";
    const auto first = std::find_if(listener.estimates.begin(), listener.estimates.end(), [&](const auto& entry) {
        return entry.first > back && entry.second && std::abs(entry.second->bpm - 120.0) <= 1.0;
    });
    // The ring needs 6 s of the returned audio; a busy machine gets some slack.
    EXPECT_LE(first->first - back, 10.0);
    EXPECT_EQ(presences.back(), InputPresence::capturing);
    EXPECT_TRUE(listener.input->isCapturing());
}

TEST_F(LiveInputTest, ATenSecondStallGivesNoTempoDuringItAndNoWrongOneAfterIt)
{
    const auto clicks = folder / "clicks.wav";
    test::makeStereoClicks(clicks, 60, 1.0, 1.0);
    test::PipeSource source(folder.path());
    std::optional<std::uint32_t> id;
    ASSERT_TRUE(processEventsUntil([&] {
        for (const InputDevice& device : InputDevice::all()) {
            if (InputDevice::keyOf(device.id) == source.sourceName())
                id = device.id;
        }
        return id.has_value();
    }));
    Listener listener(mainThread);
    listener.start(*id, ChannelMode::stereo);
    source.startWriting(clicks);
    ASSERT_TRUE(processEventsUntil([&] { return tempiAfter(listener, 0) >= 1; })) << "no tempo before the stall";

    source.writer().pause();
    const double stalled = listener.secondsSinceStart();
    test::processEventsFor(10.0);
    source.writer().resume();
    const double resumed = listener.secondsSinceStart();
    ASSERT_TRUE(processEventsUntil([&] { return tempiAfter(listener, resumed) >= 3; }))
        << "no tempo after the data came back";

    // PulseAudio's pipe source sends nothing while its writer stalls: a gap.
    // PipeWire's sends silence in its place, which is audio like any other
    // silence, and the old clicks in the window may still give their tempo.
    const bool stallIsAGap = test::commandOutput("pactl info").find("PipeWire") == std::string::npos;
    // Allow the first seconds for what the server held when the data stopped.
    const auto inStall = [&](double when) { return when > stalled + 2.0 && when <= resumed; };
    int missing = 0;
    for (const auto& [when, estimate] : listener.estimates) {
        SCOPED_TRACE(testing::Message() << "at " << when << " s");
        if (inStall(when) && stallIsAGap) {
            EXPECT_FALSE(estimate.has_value()) << "a tempo of " << estimate->bpm << " in the gap";
            ++missing;
        } else if (when > stalled && estimate) {
            EXPECT_NEAR(estimate->bpm, 120.0, 120.0 * 0.04);
        }
    }
    if (stallIsAGap) {
        EXPECT_GE(missing, 6) << "every second of the gap counts as one without a tempo";
    }
    EXPECT_FALSE(listener.failure) << *listener.failure;
    EXPECT_TRUE(listener.input->isCapturing());
}

TEST_F(LiveInputTest, TheServerShowsTheStreamAsQuintrelsTempoAnalysis)
{
    VirtualSource source;
    const auto id = idOf(source);
    ASSERT_TRUE(id);
    Listener listener(mainThread);
    listener.start(*id, ChannelMode::stereo);
    // A first level shows that the stream is connected, so the server has it to list by now.
    ASSERT_TRUE(processEventsUntil([&] { return !listener.levels.empty(); }));

    const std::string outputs = test::commandOutput("pactl list source-outputs");
    for (const char* property : {"application.name = \"Quintrel\"", "application.id = \"org.quintrel.Quintrel\"",
                                 "application.icon_name = \"org.quintrel.Quintrel\"",
                                 "media.name = \"Tempo analysis\"", "media.role = \"music\""}) {
        EXPECT_NE(outputs.find(property), std::string::npos) << property << " is not in\n" << outputs;
    }
}

// Stops the server under the test suite: ctest runs it alone (ServerRestart
// in the name).
TEST_F(LiveInputTest, ServerRestartWhileListeningResumesOnTheSameInput)
{
    const auto clicks = folder / "clicks.wav";
    test::makeStereoClicks(clicks, 60, 1.0, 1.0);
    VirtualSource source;
    // Held by pointer so that this player can be ended before the restart and a new one started
    // once the sink exists again.
    auto player = std::make_unique<test::Player>(source.sinkName(), clicks);
    const auto id = idOf(source);
    ASSERT_TRUE(id);
    Listener listener(mainThread);
    listener.start(*id, ChannelMode::stereo);
    ASSERT_TRUE(processEventsUntil([&] { return tempiAfter(listener, 0) >= 1; }));

    player.reset();
    ASSERT_TRUE(test::restartServer()) << "QUINTREL_SERVER_RESTART is not set or failed";
    // The restarted server lists no such input until it is made again.
    ASSERT_TRUE(processEventsUntil([&] {
        const auto devices = InputDevice::all();
        // Waits for the id to vanish. Without this, a list from before the restart could pass for
        // the return of the input.
        return std::none_of(devices.begin(), devices.end(),
                            [&](const InputDevice& device) { return device.id == *id; });
    }));
    // The modules are made again under the same names, so the source has the same key and must get
    // the same id.
    source.reload();
    player = std::make_unique<test::Player>(source.sinkName(), clicks);
    // The clicks come through the new stream; the ring's older ones meanwhile
    // are no sign of that.
    listener.levels.clear();
    // The levels were just cleared, so loudest() starts again from 0, and 0.5 is well below the
    // 0.8 peak of the clicks.
    ASSERT_TRUE(processEventsUntil([&] { return listener.loudest() > 0.5f; })) << "listening did not resume";
    // Taken once the new clicks are heard, so that tempi found while the input was away are not
    // counted.
    const double resumed = listener.secondsSinceStart();
    ASSERT_TRUE(processEventsUntil([&] { return tempiAfter(listener, resumed) >= 2; }));
    EXPECT_FALSE(listener.failure) << *listener.failure;
    EXPECT_TRUE(listener.input->isCapturing());
    const auto devices = InputDevice::all();
    EXPECT_TRUE(std::any_of(devices.begin(), devices.end(), [&](const InputDevice& device) { return device.id == *id; }))
        << "the input came back under another id";
}

} // namespace
} // namespace quintrel
