// When the first live tempo shows: at the first analysis, the moment six
// seconds of audio are in, without waiting for a tick, a second estimate or
// anything else. The session over the real AudioInput on a fake sound system
// and a main thread run by hand, so that the test decides how much audio
// there is and when a second passes.

#include "live/live_session.hpp"

#include "input/audio_input.hpp"
#include "input/fake_platform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <span>
#include <vector>

namespace quintrel {
namespace {

using test::FakeBackend;
using test::ManualMainThread;

constexpr double rate = 44100.0;
constexpr std::size_t block = 2048;

// Mono frames of a click track: a 10 ms burst of a 1 kHz tone on every beat.
std::vector<float> clicks(double bpm, double seconds)
{
    std::vector<float> frames(static_cast<std::size_t>(seconds * rate), 0.0f);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        if (std::fmod(t, 60.0 / bpm) < 0.01)
            frames[i] = static_cast<float>(0.8 * std::sin(2 * std::numbers::pi * 1000.0 * t));
    }
    return frames;
}

TEST(LiveSessionFirstTempo, ShowsAtTheFirstAnalysisOfSixSecondsWithoutATick)
{
    const auto mainThread = std::make_shared<ManualMainThread>();
    const auto backend = std::make_shared<FakeBackend>(std::vector<DeviceDescription>{{"live:mono", "Mono", 1}});
    InputDevice::installBackend(backend);
    const auto input = AudioInput::create(mainThread);
    LiveSession::Platform platform;
    platform.input = input;
    platform.listDevices = [] { return InputDevice::all(); };
    platform.defaultDevice = [] { return InputDevice::defaultID(); };
    platform.requestMicrophoneAccess = [](std::function<void(bool)> answer) { answer(true); };
    platform.now = [] { return PeakHold::Time{}; };
    platform.mainThread = mainThread;
    auto session = LiveSession::create(std::move(platform), std::nullopt);
    std::vector<LiveStatus> statuses;
    session->onChange = [&](LiveSession::Change change) {
        if (change == LiveSession::Change::status)
            statuses.push_back(session->status());
    };
    session->startListening();
    mainThread->drain();
    ASSERT_TRUE(session->isListening());

    // Six seconds of the device's audio, block by block, make just over
    // 66150 samples at the analysis rate (the resampler holds back a few).
    const auto audio = clicks(120, 7);
    const std::span<const float> frames(audio);
    std::size_t delivered = 0;
    while (!session->result() && delivered + block <= frames.size()) {
        ASSERT_TRUE(backend->deliver(frames.subspan(delivered, block), 1, rate));
        delivered += block;
        mainThread->drain();
        input->waitForAnalyses();
        mainThread->drain();
    }
    ASSERT_TRUE(session->result()) << "no tempo after " << delivered / rate << " s of audio";
    EXPECT_NEAR(session->result()->bpm, 120.0, 1.0);
    EXPECT_LT(static_cast<double>(delivered) / rate, LiveSession::firstTempoSeconds + 0.1)
        << "the first tempo waited for more audio than the first window";
    EXPECT_EQ(statuses, (std::vector<LiveStatus>{LiveStatus::listening, LiveStatus::measuring}))
        << "the first analysis was not the one shown";
    EXPECT_TRUE(session->history().empty()) << "no second has passed, and none was waited for";

    session->stopListening();
    session.reset();
    mainThread->drain();
    InputDevice::installBackend(nullptr);
}

} // namespace
} // namespace quintrel
