#pragma once
// Listens to one input, keeps its last 12 s at the analysis rate, analyses
// the last 10 s once a second and reports the input level.
//
// Thread safety
// -------------
// An AudioInput belongs to the thread of its MainThread, the main thread:
// make it, call start(), stop(), isRunning(), isCapturing() and set its
// callbacks and tempoRange there. Its callbacks (onLevel, onEstimate,
// onFailure, onPresence) are called only there, from jobs posted to the MainThread, each
// of which finds the AudioInput through a weak reference and does nothing
// once it is gone; a delivery posted before stop() still arrives after it.
// Three other threads work for it and never call back into it directly:
// - the capture thread of the sound system's stream: channel choice, peak,
//   resampling and the append to the ring (which has its own lock, held for
//   one append or one snapshot copy), posting the thinned level, and posting
//   once when the ring, started again, holds its first window (analysed then
//   at once; the tick after it analyses nothing);
// - the analysis worker (a SerialQueue, one job at a time in order): the
//   silence gate and tempo search on its own copy of the window, then
//   posting the estimate (a gap's missing estimates go the same way, so
//   that they arrive in order with the analyses before them);
// - whichever thread the sound system reports a broken stream or a change
//   of its inputs on: that only posts to the main thread, where an input
//   that is away is opened again as soon as it is listed.
// The destructor, on the main thread, closes the stream (after which the
// capture thread calls nothing more) and joins the analysis worker: a
// running analysis finishes, those not yet begun are dropped.
// waitForAnalyses() blocks its caller until the worker is idle: for tests,
// never on the main thread of a running app.

#include "analysis/tempo_estimator.hpp"
#include "input/audio_backend.hpp"
#include "input/channel_mode.hpp"
#include "input/live_input.hpp"
#include "threads/main_thread.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quintrel {

class AudioInput : public LiveInput, public std::enable_shared_from_this<AudioInput> {
public:
    static constexpr std::size_t ringCapacity = 132300;  // 12 s
    static constexpr std::size_t minimumFill = 66150;    // 6 s before the first analysis
    static constexpr std::size_t analysisWindow = 110250; // the last 10 s
    // What the sound server is asked to hand over at a time.
    static constexpr std::chrono::milliseconds fragment{50};
    static constexpr double tickSeconds = 1.0;
    static constexpr double levelSpacingSeconds = 0.05;
    // A gap: the server delivered nothing for this long (the server or the
    // input is gone, or the stream stalled). Each tick of a gap counts as an
    // analysis without a tempo, the level reads 0, and the analysis starts
    // again from the audio after it. Silence that arrives as audio is no gap.
    static constexpr double gapSeconds = 1.0;
    // ... and before the first buffer, which a sound server may hold back a while.
    static constexpr double firstAudioSeconds = 5.0;
    // An input that left (its stream broke, the server went away or no
    // longer lists it) is opened again when it is back, however long that
    // takes, unless the owner gives up after a while.

    // Set on the main thread before start(): once the input has been away
    // this many seconds, listening stops with onFailure. None: it is waited
    // for until stop().
    std::optional<double> giveUpAfterSeconds;

    // Made shared: every job handed to another thread holds it weakly.
    static std::shared_ptr<AudioInput> create(std::shared_ptr<MainThread> mainThread);
    ~AudioInput();

    // On the main thread. Stops any capture first. Throws
    // AudioInputError::deviceUnavailable() for an unknown id or a device that
    // can't be opened.
    void start(std::uint32_t device, ChannelMode mode) override;
    // On the main thread; harmless when nothing runs. Deliveries already
    // queued still arrive.
    void stop() override;
    // On the main thread; only the streams opened from now on use it.
    void setAwaitedMode(ChannelMode mode) override;

    // Listening: from a successful start until stop() or the input is given up,
    // also while it waits for the input or the server to come back.
    bool isRunning() const;
    // A stream is open on the input.
    bool isCapturing() const;

    // Blocks until every analysis started so far has finished and posted its
    // delivery to the main thread. Lets tests step the pipeline exactly; not
    // for the main thread of a running app, which it would stall.
    void waitForAnalyses();

    // Room for one resampled block: what `frames` frames at `sampleRate`
    // give at the analysis rate, truncated, plus 32 for the filter's carry.
    static std::size_t resampledCapacity(std::size_t frames, double sampleRate);

private:
    explicit AudioInput(std::shared_ptr<MainThread> mainThread);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace quintrel
