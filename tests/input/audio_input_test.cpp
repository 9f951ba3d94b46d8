#include "input/audio_input.hpp"

#include "fake_platform.hpp"
#include "input/audio_input_error.hpp"
#include "input/input_device.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>

namespace quintrel {
namespace {

using namespace std::chrono_literals;
using test::FakeBackend;
using test::ManualMainThread;

constexpr double cdRate = 44100.0;
const std::string deviceUnavailableText = "This input can't be opened. Check that it's connected.";

// Interleaved frames of a click track: a 10 ms burst of a 1 kHz tone on every
// beat, the same on every channel. The tone lies well inside the analysis
// band, so resampling keeps its level.
std::vector<float> clickTrack(double bpm, double seconds, int channels, float amplitude = 0.8f,
                              double rate = cdRate)
{
    const auto frames = static_cast<std::size_t>(seconds * rate);
    // Seconds from one beat to the next: 60 / 120 BPM = 0.5 s.
    const double beat = 60.0 / bpm;
    std::vector<float> interleaved(frames * static_cast<std::size_t>(channels), 0.0f);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        // The first burst starts at time 0. At 44.1 kHz each burst is about 441 frames long, and
        // the rest of the beat stays at the zero the vector was filled with.
        if (std::fmod(t, beat) < 0.01) {
            // The tone's phase runs on from time 0 and does not restart with the burst. At 120 BPM
            // a beat holds exactly 500 cycles, so the bursts are alike; at 174 BPM they begin at
            // differing phases.
            const auto sample = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * 1000.0 * t));
            for (int c = 0; c < channels; ++c)
                interleaved[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = sample;
        }
    }
    return interleaved;
}

// Needs at least one sample, since the sum is divided by the count. Summing in double keeps
// hundreds of thousands of small squares from being lost to rounding.
float rootMeanSquare(const std::vector<float>& samples)
{
    double sum = 0;
    for (const float s : samples)
        sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

TEST(AudioInputError, CarriesItsCaseAndText)
{
    const auto unavailable = AudioInputError::deviceUnavailable();
    const auto denied = AudioInputError::permissionDenied();
    EXPECT_EQ(unavailable.code(), AudioInputError::Code::deviceUnavailable);
    EXPECT_EQ(denied.code(), AudioInputError::Code::permissionDenied);
    EXPECT_EQ(std::string(unavailable.what()), deviceUnavailableText);
    EXPECT_EQ(std::string(denied.what()),
              "Allow Quintrel under System Settings \xE2\x86\x92 Privacy & Security \xE2\x86\x92 Microphone.");
    // Two errors made separately compare equal, so equality goes by content and not by identity.
    EXPECT_EQ(unavailable, AudioInputError::deviceUnavailable());
    EXPECT_FALSE(unavailable == denied);
}

// The expected capacity is frames * 11025 / rate, truncated, plus a margin of 32. For 2048 frames
// at 44100 that is 512 + 32; at 8000 the output is longer than the input, and with no frames just
// the margin is left.
TEST(AudioInputCapacity, RoomForOneResampledBlock)
{
    struct Case {
        std::size_t frames;
        double rate;
        std::size_t capacity;
    };
    const Case cases[] = {
        {2048, 44100, 512 + 32},
        {2048, 48000, 470 + 32}, // 470.4, truncated
        {2048, 96000, 235 + 32}, // 235.2
        {2048, 11025, 2048 + 32},
        {2048, 8000, 2822 + 32}, // 2822.4
        {441, 44100, 110 + 32},  // 110.25
        {0, 44100, 32},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AudioInput::resampledCapacity(c.frames, c.rate), c.capacity) << c.frames << " at " << c.rate;
}

class AudioInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Inputs with one, two and four channels, so that each channel mode can be tried on fewer
        // and on more channels than it reads.
        backend->setInputs({{"live:stereo", "Line in", 2}, {"live:mono", "Microphone", 1}, {"live:quad", "Interface", 4}});
        // Must come before any call to device(), which finds its ids in the list this backend
        // supplies.
        InputDevice::installBackend(backend);
        input = makeInput();
    }
    void TearDown() override
    {
        // The input goes first: its callbacks write to the fixture's vectors and its stream refers
        // to the backend, so both must still exist while it shuts down.
        input.reset();
        InputDevice::installBackend(nullptr);
    }

    std::shared_ptr<AudioInput> makeInput()
    {
        auto made = AudioInput::create(mainThread);
        made->onLevel = [this](float level) { levels.push_back(level); };
        made->onEstimate = [this](std::optional<LiveEstimate> estimate) {
            estimates.push_back(estimate ? std::optional(estimate->result) : std::nullopt);
        };
        made->onFailure = [this](const std::exception& error) { failures.emplace_back(error.what()); };
        made->onPresence = [this](InputPresence presence) { presences.push_back(presence); };
        return made;
    }

    // Turns a backend key into the numeric id that start() takes. If the key is not listed the
    // test is marked as failed and 0 comes back, an id that start() rejects.
    static std::uint32_t device(const std::string& key)
    {
        for (const InputDevice& listed : InputDevice::all()) {
            if (InputDevice::keyOf(listed.id) == key)
                return listed.id;
        }
        ADD_FAILURE() << key << " is not listed";
        return 0;
    }

    // Hands audio to the open stream in buffers of `block` frames, as a
    // capture thread would, moving the clock on by each buffer's length.
    void capture(std::span<const float> interleaved, int channels, double rate = cdRate, std::size_t block = 2048)
    {
        const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
        for (std::size_t first = 0; first < frames; first += block) {
            // The last buffer may be shorter: 44100 frames in blocks of 2048 make 21 full buffers
            // and one of 1092 frames.
            const std::size_t count = std::min(block, frames - first);
            // A failed assertion here returns from capture() only; the calling test carries on.
            ASSERT_TRUE(backend->deliver(interleaved.subspan(first * channels, count * channels), channels, rate));
            // The clock moves after the delivery, so the first buffer arrives at the time the
            // caller left on the clock.
            mainThread->advance(std::chrono::duration<double>(static_cast<double>(count) / rate));
        }
    }

    // Waits for the analyses under way and runs what reached the main thread.
    void settle()
    {
        // The order matters: an analysis posts its estimate when it finishes, so draining first
        // could miss it.
        input->waitForAnalyses();
        mainThread->drain();
    }

    // One analysis tick, followed through to its delivery.
    void tick()
    {
        mainThread->drain(); // what happened before the tick comes first
        mainThread->tick();
        settle();
    }

    // Checks the input's own view, the backend's open stream and the timers separately, since any
    // of them could be left behind when the others are gone.
    void expectIdle()
    {
        EXPECT_FALSE(input->isRunning());
        EXPECT_FALSE(backend->capturing());
        EXPECT_TRUE(mainThread->liveTimers().empty());
    }

    std::shared_ptr<ManualMainThread> mainThread = std::make_shared<ManualMainThread>();
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
    std::shared_ptr<AudioInput> input;

    std::vector<float> levels;
    std::vector<std::optional<TempoEstimator::Result>> estimates;
    std::vector<std::string> failures;
    std::vector<InputPresence> presences;
};

TEST_F(AudioInputTest, StartOpensTheDeviceAndTicksEverySecond)
{
    input->start(device("live:quad"), ChannelMode::left);
    EXPECT_TRUE(input->isRunning());
    EXPECT_EQ(backend->openKey(), "live:quad");
    EXPECT_EQ(backend->fragment(), std::chrono::milliseconds(50));
    // The comparison also proves that there is exactly one timer, with an interval of one second.
    EXPECT_EQ(mainThread->liveTimers(), std::vector<double>{1.0});

    input->stop();
    expectIdle();
    // A second stop must find nothing to do and leave the same idle state.
    input->stop();
    expectIdle();
}

TEST_F(AudioInputTest, StopBeforeAnyStartDoesNothing)
{
    input->stop();
    expectIdle();
    EXPECT_EQ(backend->opens(), 0);
    // Zero jobs run, so stop() posted nothing either.
    EXPECT_EQ(mainThread->drain(), 0);
    EXPECT_TRUE(levels.empty() && estimates.empty() && failures.empty());
}

TEST_F(AudioInputTest, AnUnknownDeviceIsUnavailableAndNothingRuns)
{
    input->start(device("live:stereo"), ChannelMode::stereo);
    // The first id is tried while the stereo input is being listened to, the second from the idle
    // state that the first failure leaves.
    for (const std::uint32_t unknown : {0u, 0xfffffff0u}) {
        try {
            input->start(unknown, ChannelMode::stereo);
            // Reached only if start() returned normally. An exception of another type is not
            // caught below and fails the test too.
            ADD_FAILURE() << "started with device " << unknown;
        } catch (const AudioInputError& error) {
            EXPECT_EQ(error.code(), AudioInputError::Code::deviceUnavailable);
        }
        expectIdle(); // the listening before is stopped as well
    }
    // A known id, but no sound system to open it with.
    const std::uint32_t known = device("live:stereo");
    InputDevice::installBackend(nullptr);
    EXPECT_THROW(input->start(known, ChannelMode::stereo), AudioInputError);
    // The one open is the successful start at the top. The backend counts even failed opens, so
    // this shows that the bad ids and the missing backend were turned down before open() was
    // reached.
    EXPECT_EQ(backend->opens(), 1);
    expectIdle();
    input->stop();
    expectIdle();
}

TEST_F(AudioInputTest, AnOpenThatFailsPassesItsErrorOnAndNothingRuns)
{
    const std::uint32_t id = device("live:stereo");
    struct Case {
        std::exception_ptr error;
        std::string text;
        bool isAudioInputError;
    };
    // One error of the input's own type and one foreign error. Both have to reach the caller with
    // type and text unchanged, which the dynamic_cast below would reveal if the foreign one were
    // wrapped.
    const Case cases[] = {
        {std::make_exception_ptr(AudioInputError::deviceUnavailable()), deviceUnavailableText, true},
        {std::make_exception_ptr(std::runtime_error("Connection refused")), "Connection refused", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Applies to one open only; the backend clears the error as it throws it, which is why the
        // start after the loop can succeed.
        backend->failNextOpen(c.error);
        try {
            input->start(id, ChannelMode::stereo);
            ADD_FAILURE() << "started";
        } catch (const std::exception& error) {
            EXPECT_EQ(error.what(), c.text);
            EXPECT_EQ(dynamic_cast<const AudioInputError*>(&error) != nullptr, c.isAudioInputError);
        }
        expectIdle();
    }
    // The next attempt is a fresh one.
    input->start(id, ChannelMode::stereo);
    EXPECT_TRUE(input->isRunning());
}

TEST_F(AudioInputTest, ChannelModeChoosesTheAnalysedSignal)
{
    // Frames of up to four channels; the level is the peak of what is analysed.
    const std::vector<float> stereoFrames = {0.8f, 0.2f, 0.0f, -0.6f, -0.1f, 0.1f};
    const std::vector<float> monoFrames = {0.8f, -0.3f};
    // Inputs 1 and 2 give the same peaks as the stereo frames. Inputs 3 and 4 hold 0.99 in
    // magnitude, so picking either by mistake would show in the level.
    const std::vector<float> quadFrames = {0.8f, 0.2f, 0.99f, -0.99f, 0.0f, -0.6f, 0.99f, 0.99f};
    struct Case {
        const char* key;
        int channels;
        const std::vector<float>* frames;
        ChannelMode mode;
        float level;
    };
    const Case cases[] = {
        {"live:stereo", 2, &stereoFrames, ChannelMode::stereo, 0.5f}, // mean of 1 and 2
        {"live:stereo", 2, &stereoFrames, ChannelMode::left, 0.8f},
        {"live:stereo", 2, &stereoFrames, ChannelMode::right, 0.6f},
        {"live:mono", 1, &monoFrames, ChannelMode::stereo, 0.8f}, // input 1 with itself
        {"live:mono", 1, &monoFrames, ChannelMode::left, 0.8f},
        {"live:mono", 1, &monoFrames, ChannelMode::right, 0.8f}, // input 1 stands in for 2
        {"live:quad", 4, &quadFrames, ChannelMode::stereo, 0.5f}, // inputs 3 and 4 are never heard
        {"live:quad", 4, &quadFrames, ChannelMode::left, 0.8f},
        {"live:quad", 4, &quadFrames, ChannelMode::right, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::string(rawValue(c.mode)));
        levels.clear();
        input = makeInput(); // so that its first buffer is reported at once
        input->start(device(c.key), c.mode);
        // All frames fit in one buffer, hence exactly one level report per case.
        capture(*c.frames, c.channels);
        mainThread->drain();
        ASSERT_EQ(levels.size(), 1u);
        EXPECT_FLOAT_EQ(levels[0], c.level);
    }
}

TEST_F(AudioInputTest, LevelReportsAreThinnedAndKeepTheLargestPeak)
{
    input->start(device("live:stereo"), ChannelMode::stereo);
    // One short buffer whose analysed signal peaks at `peak`, `after` the previous one.
    const auto bufferPeaking = [&](std::chrono::milliseconds after, float peak) {
        mainThread->advance(after);
        // Both channels are equal, so their mean is the channel value itself. The peak sits in the
        // middle frame, where looking at just the first or last frame would miss it.
        const std::vector<float> frames = {0.0f, 0.0f, peak, peak, peak / 2, peak / 2};
        ASSERT_TRUE(backend->deliver(frames, 2, cdRate));
        mainThread->drain();
    };
    // On a clock starting at 0 ms, the buffers come at 0, 20, 40, 50, 60, 80 and 200 ms. Reports
    // go out at 0, 60 and 200 ms; the one at 60 ms carries 1.7, the largest magnitude since the
    // first report, and not its own 0.2.
    bufferPeaking(0ms, 0.25f);
    EXPECT_EQ(levels, std::vector<float>{0.25f}) << "the first buffer is reported at once";
    bufferPeaking(20ms, 0.3f);
    bufferPeaking(20ms, -1.7f); // over-driven: reported as it is
    bufferPeaking(10ms, 0.4f);  // 0.05 s on: not yet more than 0.05 s
    EXPECT_EQ(levels, std::vector<float>{0.25f});
    bufferPeaking(10ms, 0.2f);
    EXPECT_EQ(levels, (std::vector<float>{0.25f, 1.7f}));
    bufferPeaking(20ms, 0.1f);
    bufferPeaking(120ms, 0.05f);
    EXPECT_EQ(levels, (std::vector<float>{0.25f, 1.7f, 0.1f})) << "the peak starts afresh after a report";
}

TEST_F(AudioInputTest, NoEstimateBeforeSixSecondsThenOneEverySecond)
{
    input->start(device("live:stereo"), ChannelMode::stereo);
    const auto track = clickTrack(120, 9, 2);
    const std::span<const float> audio(track);
    // Counted in samples and not in frames: two channels at 44100 make 88200 values a second.
    const std::size_t second = 2 * static_cast<std::size_t>(cdRate);
    std::vector<std::size_t> estimatesAfterTick;
    for (std::size_t s = 0; s < 9; ++s) {
        capture(audio.subspan(s * second, second), 2);
        // The tick follows each full second of audio, so entry s of the list is the number of
        // estimates after s + 1 seconds.
        tick();
        estimatesAfterTick.push_back(estimates.size());
    }
    // The resampler holds back a few samples, so 6 s of input may fall just
    // short of 6 s in the ring: the first estimate comes at the tick after
    // 6 or 7 s.
    const std::vector<std::size_t> atSix = {0, 0, 0, 0, 0, 1, 2, 3, 4};
    const std::vector<std::size_t> atSeven = {0, 0, 0, 0, 0, 0, 1, 2, 3};
    EXPECT_TRUE(estimatesAfterTick == atSix || estimatesAfterTick == atSeven)
        << ::testing::PrintToString(estimatesAfterTick);
}

// Not at the next tick: the first window of a start, a return or the end of
// a gap is analysed as it fills.
TEST_F(AudioInputTest, AFirstWindowIsAnalysedAsItFillsAndTheTicksFollowASecondApart)
{
    input->start(device("live:mono"), ChannelMode::left);
    const auto track = clickTrack(120, 9, 1, 0.8f, 11025);
    const std::span<const float> audio(track);
    capture(audio.first(AudioInput::minimumFill - 1), 1, 11025);
    settle();
    EXPECT_TRUE(estimates.empty());
    capture(audio.subspan(AudioInput::minimumFill - 1, 1), 1, 11025);
    mainThread->drain();
    settle();
    ASSERT_EQ(estimates.size(), 1u) << "not analysed as it filled";
    EXPECT_TRUE(estimates[0].has_value());
    // The tick that comes next, within the second, analyses nothing more;
    // the one after it does.
    mainThread->advance(200ms);
    tick();
    EXPECT_EQ(estimates.size(), 1u);
    capture(audio.subspan(AudioInput::minimumFill, 11025), 1, 11025);
    tick();
    EXPECT_EQ(estimates.size(), 2u);

    // Filling once is all: later audio waits for the ticks.
    capture(audio.subspan(AudioInput::minimumFill + 11025, 11025), 1, 11025);
    mainThread->drain();
    settle();
    EXPECT_EQ(estimates.size(), 2u);
}

TEST_F(AudioInputTest, TheThresholdIsSixSecondsOfResampledAudio)
{
    // At the analysis rate itself the resampler passes samples straight
    // through, so the ring holds exactly what was fed.
    input->start(device("live:mono"), ChannelMode::left);
    const auto track = clickTrack(120, 7, 1, 0.8f, 11025);
    const std::span<const float> audio(track);
    // One sample short of the threshold, so the tick must give nothing; the single sample fed next
    // makes the difference.
    capture(audio.first(AudioInput::minimumFill - 1), 1, 11025);
    tick();
    EXPECT_TRUE(estimates.empty());
    capture(audio.subspan(AudioInput::minimumFill - 1, 1), 1, 11025);
    tick();
    EXPECT_EQ(estimates.size(), 1u);
}

TEST_F(AudioInputTest, AClickTrackAt120BpmReadsAbout120AlsoOnceTheRingWraps)
{
    input->start(device("live:stereo"), ChannelMode::stereo);
    const auto track = clickTrack(120, 16, 2);
    const std::span<const float> audio(track);
    // Ten seconds go in before the first tick, so there is one estimate and not one for each
    // second past the sixth.
    capture(audio.first(10 * 2 * static_cast<std::size_t>(cdRate)), 2);
    tick();
    ASSERT_EQ(estimates.size(), 1u);
    ASSERT_TRUE(estimates[0].has_value());
    EXPECT_NEAR(estimates[0]->bpm, 120.0, 1.0);
    EXPECT_GT(estimates[0]->confidence, 0.0);

    // 16 s in all: the 12 s ring has wrapped, the window crosses its seam.
    for (std::size_t s = 10; s < 16; ++s) {
        // The pieces are cut from one continuous track, so the beats keep their spacing across the
        // calls.
        capture(audio.subspan(s * 2 * static_cast<std::size_t>(cdRate), 2 * static_cast<std::size_t>(cdRate)), 2);
        tick();
    }
    // One estimate from the first ten seconds and one for each of the six ticks since.
    ASSERT_EQ(estimates.size(), 7u);
    for (const auto& estimate : estimates) {
        ASSERT_TRUE(estimate.has_value());
        EXPECT_NEAR(estimate->bpm, 120.0, 1.0);
    }
}

TEST_F(AudioInputTest, ATempoRangeFoldsEachEstimateBeforeItIsDelivered)
{
    input->start(device("live:stereo"), ChannelMode::stereo);
    capture(clickTrack(174, 10, 2), 2);
    const struct {
        std::optional<TempoRange> range;
        double bpm;
    } cases[] = {{TempoRange(80, 160), 87.0}, {TempoRange(100, 200), 174.0}, {TempoRange(60, 120), 87.0}};
    tick(); // the window analysed as it filled, without a range
    for (const auto& c : cases) {
        estimates.clear();
        input->tempoRange = c.range;
        tick();
        ASSERT_EQ(estimates.size(), 1u);
        ASSERT_TRUE(estimates[0].has_value());
        EXPECT_NEAR(estimates[0]->bpm, c.bpm, 0.5) << c.range->text();
    }
}

TEST_F(AudioInputTest, AnEstimateMadeUnderAnotherRangeIsNotDelivered)
{
    input->start(device("live:stereo"), ChannelMode::stereo);
    capture(clickTrack(174, 8, 2), 2);
    tick(); // the window analysed as it filled
    ASSERT_EQ(estimates.size(), 1u);
    estimates.clear();
    mainThread->drain();
    input->tempoRange = TempoRange(80, 160);
    mainThread->tick(); // an analysis under 80-160, under way
    input->tempoRange = TempoRange(100, 200);
    settle();
    EXPECT_TRUE(estimates.empty());

    tick();
    ASSERT_EQ(estimates.size(), 1u);
    ASSERT_TRUE(estimates[0].has_value());
    EXPECT_NEAR(estimates[0]->bpm, 174.0, 0.5);
}

TEST_F(AudioInputTest, AQuietInputGivesNoTempoOncePerSecond)
{
    // Reference for scaling: RMS grows in proportion to amplitude. At amplitude 0.8 the bursts
    // fill 2 % of the time, which gives about 0.08, so a target of 0.006 needs an amplitude of
    // about 0.06.
    const float loud = rootMeanSquare(clickTrack(120, 2, 1));
    struct Case {
        float rootMeanSquare; // of the input
        bool tempo;
    };
    // The nonzero cases lie at half and twice the gate, which leaves room for small level changes
    // in resampling.
    const Case cases[] = {{0.0f, false}, {0.0015f, false}, {0.006f, true}}; // the gate is at 0.003
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rootMeanSquare);
        estimates.clear();
        input->start(device("live:stereo"), ChannelMode::stereo);
        const auto track = clickTrack(120, 8, 2, 0.8f * c.rootMeanSquare / loud);
        capture(track, 2);
        tick();
        // The second tick has no new audio, yet a quiet input must still report once per tick,
        // with an empty estimate.
        tick();
        ASSERT_EQ(estimates.size(), 2u);
        for (const auto& estimate : estimates) {
            EXPECT_EQ(estimate.has_value(), c.tempo);
            if (estimate) {
                EXPECT_NEAR(estimate->bpm, 120.0, 1.0);
            }
        }
    }
}

TEST_F(AudioInputTest, DeliveriesQueuedBeforeStopStillArrive)
{
    input->start(device("live:stereo"), ChannelMode::stereo);
    capture(clickTrack(120, 7, 2), 2);
    mainThread->drain();
    // Counted after draining, so that only the report queued below can raise it.
    const std::size_t levelsBefore = levels.size();

    // Well past the 0.05 s between level reports, so the next buffer is certain to be reported.
    mainThread->advance(100ms);
    const std::vector<float> frames = {0.9f, 0.9f};
    ASSERT_TRUE(backend->deliver(frames, 2, cdRate)); // a level report, queued
    mainThread->tick();                               // an analysis, under way
    // Stops while one report is queued and one analysis is unfinished; both belong to the time
    // before the stop and have to arrive.
    input->stop();
    settle();
    EXPECT_EQ(levels.size(), levelsBefore + 1);
    EXPECT_FLOAT_EQ(levels.back(), 0.9f);
    ASSERT_EQ(estimates.size(), 1u);
    EXPECT_TRUE(estimates[0].has_value());

    tick();
    EXPECT_EQ(estimates.size(), 1u) << "a stopped input analyses nothing";
}

TEST_F(AudioInputTest, ARestartCountsTheRingAsEmpty)
{
    input->start(device("live:stereo"), ChannelMode::stereo);
    const auto track = clickTrack(120, 7, 2);
    capture(track, 2);
    tick();
    ASSERT_EQ(estimates.size(), 1u);

    // Starting again without stop() replaces the stream and the timer; the single live timer below
    // shows that the old one did not survive.
    input->start(device("live:quad"), ChannelMode::right);
    EXPECT_EQ(backend->openKey(), "live:quad");
    EXPECT_EQ(mainThread->liveTimers().size(), 1u);
    // The ring took in seven seconds before the restart, enough for an estimate, so silence here
    // means that its fill was reset.
    tick();
    EXPECT_EQ(estimates.size(), 1u) << "analysed audio from before the restart";
    capture(clickTrack(120, 7, 4), 4);
    tick();
    EXPECT_EQ(estimates.size(), 2u);
}

// The ways an input leaves while listened to, and how it comes back.
struct Departure {
    const char* what;
    std::function<void(FakeBackend&)> leave;
    std::function<void(FakeBackend&)> comeBack; // none: it is still listed, so back at once
    std::optional<InputPresence> away;           // what the owner is told meanwhile
};

std::vector<Departure> departures()
{
    const std::vector<DeviceDescription> all = {{"live:stereo", "Line in", 2}, {"live:mono", "Microphone", 1}};
    return {
        {"unplugged", [](FakeBackend& b) { b.setInputs({{"live:mono", "Microphone", 1}}); },
         [all](FakeBackend& b) { b.setInputs(all); }, InputPresence::inputAway},
        {"stream broke", [](FakeBackend& b) { std::thread([&] { EXPECT_TRUE(b.breakStream()); }).join(); }, {},
         std::nullopt},
        {"server went away",
         [](FakeBackend& b) {
             EXPECT_TRUE(b.breakStream());
             b.setInputs({});
             b.setState({false, AudioInputError::noSoundServer()});
         },
         [all](FakeBackend& b) {
             b.setState({});
             b.setInputs(all);
         },
         InputPresence::serverAway},
    };
}

// Not a tick later: the sound system's news that it is listed again opens it.
TEST_F(AudioInputTest, AnInputBackIsOpenedAgainAsSoonAsTheSoundSystemListsIt)
{
    for (const Departure& departure : departures()) {
        if (!departure.comeBack)
            continue;
        SCOPED_TRACE(departure.what);
        backend->setInputs({{"live:stereo", "Line in", 2}, {"live:mono", "Microphone", 1}});
        backend->setState({});
        presences.clear();
        input->start(device("live:stereo"), ChannelMode::stereo);
        departure.leave(*backend);
        std::thread([&] { backend->announce(); }).join();
        mainThread->drain();
        tick();
        ASSERT_FALSE(input->isCapturing());
        ASSERT_EQ(presences, std::vector<InputPresence>{*departure.away});
        const int opens = backend->opens();

        // News that changes nothing for it opens nothing.
        std::thread([&] { backend->announce(); }).join();
        mainThread->drain();
        EXPECT_EQ(backend->opens(), opens);

        departure.comeBack(*backend);
        std::thread([&] { backend->announce(); }).join();
        mainThread->drain();
        EXPECT_TRUE(input->isCapturing());
        EXPECT_EQ(backend->opens(), opens + 1);
        EXPECT_EQ(presences, (std::vector<InputPresence>{*departure.away, InputPresence::capturing}));

        // Once stopped, news of it opens nothing.
        input->stop();
        std::thread([&] { backend->announce(); }).join();
        mainThread->drain();
        EXPECT_FALSE(input->isCapturing());
        EXPECT_EQ(backend->opens(), opens + 1);
    }
}

TEST_F(AudioInputTest, AnInputThatLeftIsOpenedAgainWhenItIsBack)
{
    for (const Departure& departure : departures()) {
        SCOPED_TRACE(departure.what);
        backend->setInputs({{"live:stereo", "Line in", 2}, {"live:mono", "Microphone", 1}});
        backend->setState({});
        estimates.clear();
        failures.clear();
        presences.clear();
        input->start(device("live:stereo"), ChannelMode::stereo);
        capture(clickTrack(120, 7, 2), 2);
        tick();
        ASSERT_EQ(estimates.size(), 1u);
        const int opens = backend->opens();

        departure.leave(*backend);
        mainThread->advance(1s);
        tick();
        mainThread->drain();
        EXPECT_TRUE(input->isRunning()) << "listening goes on while the input is away";
        if (departure.comeBack) {
            EXPECT_FALSE(input->isCapturing());
            EXPECT_FALSE(backend->capturing()) << "nothing else is captured in its place";
            EXPECT_EQ(presences, std::vector<InputPresence>{*departure.away});
            departure.comeBack(*backend);
            mainThread->advance(1s);
            tick();
            mainThread->drain();
            EXPECT_EQ(presences, (std::vector<InputPresence>{*departure.away, InputPresence::capturing}));
        }
        EXPECT_TRUE(input->isCapturing());
        EXPECT_EQ(backend->opens(), opens + 1);
        EXPECT_EQ(backend->openKey(), "live:stereo");
        // The new stream's first buffer is given as long as the first one
        // of a start: no gap is counted meanwhile.
        const std::size_t reopened = estimates.size();
        mainThread->advance(std::chrono::duration<double>(AudioInput::firstAudioSeconds - 1.0));
        tick();
        EXPECT_EQ(estimates.size(), reopened) << "a gap was counted before the new stream's first buffer";
        // The time away was a gap: the tempo is read again from the audio
        // after it, once there is enough of it.
        capture(clickTrack(120, 7, 2), 2);
        tick();
        ASSERT_FALSE(estimates.empty());
        ASSERT_TRUE(estimates.back().has_value()) << "the tempo is read again";
        EXPECT_NEAR(estimates.back()->bpm, 120.0, 1.0);
        EXPECT_TRUE(failures.empty());
        input->stop();
    }
}

TEST_F(AudioInputTest, AnInputThatDoesNotComeBackIsWaitedForUnlessTheOwnerGivesUp)
{
    struct Case {
        const char* what;
        bool serverAnswers;
        std::optional<double> giveUpAfter;
    };
    const Case cases[] = {
        {"the server answers without it, waited for", true, std::nullopt},
        {"no server answers, waited for", false, std::nullopt},
        {"the server answers without it, given up", true, 10.0},
        {"no server answers, given up", false, 30.0},
    };
    // Ten times the longest wait the input ever had.
    constexpr double longOutage = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        backend->setInputs({{"live:stereo", "Line in", 2}});
        backend->setState({});
        failures.clear();
        input->giveUpAfterSeconds = c.giveUpAfter;
        input->start(device("live:stereo"), ChannelMode::stereo);
        capture(clickTrack(120, 1, 2), 2);
        ASSERT_TRUE(backend->breakStream());
        backend->setInputs({});
        if (!c.serverAnswers)
            backend->setState({false, AudioInputError::noSoundServer()});
        tick(); // notices it gone
        const double patience = c.giveUpAfter.value_or(longOutage);
        for (double waited = 0; waited + 1.0 < patience; waited += 1.0) {
            mainThread->advance(1s);
            tick();
        }
        EXPECT_TRUE(failures.empty()) << "given up too soon";
        EXPECT_TRUE(input->isRunning());
        mainThread->advance(1500ms);
        tick();
        if (c.giveUpAfter) {
            EXPECT_EQ(failures, std::vector<std::string>{deviceUnavailableText});
            expectIdle();
        } else {
            EXPECT_TRUE(failures.empty());
            EXPECT_TRUE(input->isRunning());
            input->stop();
        }
    }
}

TEST_F(AudioInputTest, EachTickOfAGapIsAnAnalysisWithoutATempoAndTheAnalysisStartsAfterIt)
{
    input->start(device("live:stereo"), ChannelMode::stereo);
    capture(clickTrack(150, 7, 2), 2);
    tick();
    ASSERT_EQ(estimates.size(), 1u);
    ASSERT_TRUE(estimates.back().has_value());
    levels.clear();

    mainThread->advance(900ms);
    tick();
    EXPECT_TRUE(levels.empty()) << "under 1 s without audio is no gap yet";
    ASSERT_EQ(estimates.size(), 2u);
    EXPECT_TRUE(estimates.back().has_value()) << "the window before it is still analysed";
    mainThread->advance(100ms);
    tick();
    EXPECT_EQ(levels, std::vector<float>{0.0f});

    // Every second of the gap is a missing tempo, however long it lasts.
    const std::size_t before = estimates.size() - 1;
    for (int second = 0; second < 9; ++second) {
        mainThread->advance(1s);
        tick();
    }
    ASSERT_EQ(estimates.size(), before + 10);
    for (std::size_t i = before; i < estimates.size(); ++i)
        EXPECT_FALSE(estimates[i].has_value()) << "a tempo of " << estimates[i]->bpm << " in the gap";
    EXPECT_TRUE(input->isRunning());
    EXPECT_TRUE(input->isCapturing());
    EXPECT_TRUE(failures.empty());

    // Audio of another tempo comes: nothing is read from a window that
    // joins the old audio to the new, and the new tempo once there is enough.
    const std::size_t gapEnd = estimates.size();
    const auto after = clickTrack(100, 8, 2);
    const std::size_t second = static_cast<std::size_t>(cdRate) * 2;
    for (int s = 0; s < 8; ++s) {
        capture(std::span<const float>(after).subspan(s * second, second), 2);
        tick();
    }
    ASSERT_GT(estimates.size(), gapEnd);
    for (std::size_t i = gapEnd; i < estimates.size(); ++i) {
        ASSERT_TRUE(estimates[i].has_value()) << "no tempo " << i - gapEnd << " s after the gap";
        EXPECT_NEAR(estimates[i]->bpm, 100.0, 1.0) << i - gapEnd << " s after the gap";
    }
    EXPECT_LE(estimates.size() - gapEnd, 3u) << "the analysis waited for 6 s of the new audio";
    EXPECT_TRUE(failures.empty());
}

TEST_F(AudioInputTest, ABreakOfAnEarlierStreamDoesNotTouchTheNextOne)
{
    input->start(device("live:stereo"), ChannelMode::stereo);
    ASSERT_TRUE(backend->breakStream()); // its report waits on the main thread
    input->start(device("live:mono"), ChannelMode::left);
    // Runs the old stream's failure report after the new stream has opened; it must neither close
    // that stream nor start a reopening.
    mainThread->drain();
    EXPECT_TRUE(failures.empty());
    EXPECT_TRUE(input->isCapturing());
    EXPECT_TRUE(backend->capturing());
    EXPECT_EQ(backend->openKey(), "live:mono");
}

TEST_F(AudioInputTest, NothingIsCalledOnceTheInputIsGone)
{
    input->start(device("live:stereo"), ChannelMode::stereo);
    capture(clickTrack(120, 7, 2), 2); // level reports, queued
    mainThread->tick();                // an analysis
    ASSERT_TRUE(backend->breakStream()); // a failure report
    input->waitForAnalyses();            // its estimate, queued

    // Nothing has been drained so far, so the level reports, the estimate and the failure are all
    // still queued when their target disappears.
    input.reset();
    EXPECT_FALSE(backend->capturing());
    EXPECT_TRUE(mainThread->liveTimers().empty());
    EXPECT_FALSE(backend->deliver(std::vector<float>(64, 0.5f), 2, cdRate));
    mainThread->tick();
    // At least three jobs run, one of each kind, and the empty vectors below show that they called
    // nothing.
    EXPECT_GT(mainThread->drain(), 2) << "the queued deliveries should still be there to run";
    EXPECT_TRUE(levels.empty());
    EXPECT_TRUE(estimates.empty());
    EXPECT_TRUE(failures.empty());
}

TEST_F(AudioInputTest, CaptureOnItsOwnThreadWhileTheMainThreadTicks)
{
    input->start(device("live:stereo"), ChannelMode::stereo);
    const auto track = clickTrack(120, 12, 2);
    const std::span<const float> audio(track);
    const std::size_t second = 2 * static_cast<std::size_t>(cdRate);
    // The capture thread runs at most a second ahead of the ticks, so that
    // appends and snapshots overlap.
    std::atomic<int> ticks{0};
    std::atomic<bool> captured{false};
    // Ticks follow the manual clock, which the capture thread moves on as it delivers.
    auto nextTick = mainThread->now() + 1s;
    std::thread captureThread([&] {
        for (std::size_t s = 0; s < 12; ++s) {
            capture(audio.subspan(s * second, second), 2);
            // After second s the thread waits until s - 1 ticks have run. The last round has s =
            // 11, so at least 10 ticks are done when it ends, which the check below relies on.
            while (ticks.load() + 1 < static_cast<int>(s))
                std::this_thread::yield();
        }
        captured = true;
    });
    while (!captured) {
        if (mainThread->now() >= nextTick) {
            mainThread->tick();
            ++ticks;
            // Moves by one second and not to the present time, so ticks that fell behind are made
            // up one by one.
            nextTick += 1s;
        }
        mainThread->drain();
        std::this_thread::yield();
    }
    captureThread.join();
    tick();
    EXPECT_GE(ticks.load(), 10);
    ASSERT_GE(estimates.size(), 2u);
    for (const auto& estimate : estimates) {
        ASSERT_TRUE(estimate.has_value());
        EXPECT_NEAR(estimate->bpm, 120.0, 1.0);
    }
    EXPECT_FALSE(levels.empty());

    // Stopping, and then dropping the input, while audio still comes in.
    std::atomic<bool> stopped{false};
    // Delivers without pause and ignores the result, since there is no open stream between stop
    // and start or after the input is gone.
    std::thread lateCapture([&] {
        const std::vector<float> frames(4096, 0.1f);
        while (!stopped)
            backend->deliver(frames, 2, cdRate);
    });
    mainThread->tick();
    // Closing the stream waits for the delivery in progress, so the backend holds no sink once
    // this returns, even with the other thread still calling.
    input->stop();
    EXPECT_FALSE(backend->capturing());
    input->start(device("live:stereo"), ChannelMode::left);
    mainThread->tick();
    input.reset();
    stopped = true;
    lateCapture.join();
    // Runs the reports the late deliveries left behind, whose input no longer exists.
    mainThread->drain();
    EXPECT_FALSE(backend->capturing());
}

} // namespace
} // namespace quintrel
