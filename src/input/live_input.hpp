#pragma once
// What the app's state needs of live input: start and stop capture on a
// device, and three callbacks on the main thread. AudioInput is the real one;
// tests use fakes.

#include "analysis/tempo_estimator.hpp"
#include "analysis/tempo/meter.hpp"
#include "analysis/tempo/tempo_levels.hpp"
#include "analysis/tempo/tempo_range.hpp"
#include "input/channel_mode.hpp"

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace quintrel {

// Whether the input is there to be captured while listening.
enum class InputPresence {
    capturing,  // a stream is open on it
    inputAway,  // the server answers but the input is gone: waited for
    serverAway, // no sound server answers: waited for
};

// One analysis of the live window that found a tempo: the estimate, the
// other readings of its beat (folded into the range as the estimate is), and
// how its beats group into bars.
struct LiveEstimate {
    LiveEstimate(TempoEstimator::Result estimate, TempoLevels otherLevels = {}, MeterReading barMeter = {})
        : result(estimate), levels(std::move(otherLevels)), meter(barMeter)
    {
    }
    TempoEstimator::Result result;
    TempoLevels levels;
    MeterReading meter;
};

class LiveInput {
public:
    virtual ~LiveInput() = default;

    // Below this level (RMS of full scale) the input holds no signal: a
    // window that quiet is not analysed, and a run of missing tempos at it
    // reads as no signal rather than no steady beat.
    static constexpr float silenceLevel = 0.003f;

    // Set once by the owner; called on the main thread.
    std::function<void(float level)> onLevel;
    std::function<void(std::optional<LiveEstimate>)> onEstimate;
    // Capture broke, or the device left the catalogue; listening has stopped.
    std::function<void(const std::exception& error)> onFailure;
    // Optional. Listening goes on while the input or the server is away;
    // called when that changes, with what it is now.
    std::function<void(InputPresence)> onPresence;

    // The range each estimate is folded into before it is delivered; none:
    // the search's own. Set by the owner on the main thread; it applies from
    // the next analysis on, and an estimate made under another range than
    // the one set when it arrives is not delivered.
    std::optional<TempoRange> tempoRange;

    // Stops any capture first. Throws an error whose what() is the user-facing text.
    virtual void start(std::uint32_t device, ChannelMode mode) = 0;
    // Harmless when nothing runs. Deliveries already queued still arrive.
    virtual void stop() = 0;
    // While listening waits for its input or the server: the mode the
    // stream is opened in when the input is back. Nothing else changes.
    virtual void setAwaitedMode(ChannelMode mode) = 0;
};

} // namespace quintrel
