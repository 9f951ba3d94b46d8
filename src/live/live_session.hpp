#pragma once
// Listening to one input, free of Qt: the inputs and the chosen one, starting
// and stopping the live input, its level and the meter's hold, its estimates
// smoothed into the shown tempo, the status as a value, and the shown tempo's
// last five minutes for the plot. The window (LivePart) and quintrel-cli
// listen show the same session; each makes its own texts from its values.
//
// Thread safety
// -------------
// A session is confined to its main thread (the MainThread it is given):
// make it, call every member and destroy it there, and `onChange` is called
// there, synchronously, from inside the member that made the change or from
// a job or tick of that thread. There is no lock. Work that arrives from
// elsewhere only posts a job to the main thread, which then finds the session
// through a weak reference and does nothing once it is gone:
// - the microphone permission's answer, on any thread;
// - the device watch's calls, on the sound system's thread;
// - the live input's deliveries (level, estimate, failure), which LiveInput
//   already makes on the main thread.
// The session's own timers (the meter's pace, the plot's second) tick on the
// main thread. The MainThread must outlive the session and every answer
// still owed to it: the window uses the application's, which lives as long
// as the process.

#include "analysis/tempo_estimator.hpp"
#include "analysis/tempo/tempo_range.hpp"
#include "input/channel_mode.hpp"
#include "input/input_device.hpp"
#include "input/live_input.hpp"
#include "threads/main_thread.hpp"
#include "live/level_meter.hpp"
#include "live/live_smoothing.hpp"
#include "live/live_tempo_history.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quintrel {

// What the status line says, as a value; whoever shows it words it.
enum class LiveStatus {
    none,             // not listening and no tempo kept: the line is empty
    listening,        // started; the first tempo comes after firstTempoSeconds
    measuring,        // a tempo of the last windowSeconds is on show
    noSignal,         // a run of analyses without a tempo, the input silent
    noBeat,           // the same with sound on the input
    stoppedWithTempo, // stopped; the last measured tempo stays on show
    waitingForInput,  // listening, but the input is away: listenedDevice() names it
    noSoundServer,    // listening, but no sound server answers: serverProblem() says why
};

// Why listening did not start, or stopped by itself.
struct LiveError {
    // The failure's own user-facing text (UTF-8); none: there is no input
    // to listen to and the sound system gives no reason, which whoever
    // shows it says in its own words.
    std::optional<std::string> description;
    bool operator==(const LiveError&) const = default;
};

class LiveSession : public std::enable_shared_from_this<LiveSession> {
public:
    using Result = TempoEstimator::Result;

    // Numbers the status texts speak of: the live input's minimum fill
    // before its first estimate, and its analysis window.
    static constexpr int firstTempoSeconds = 6;
    static constexpr int windowSeconds = 10;
    // The meter's shown level changes at most this often.
    static constexpr std::chrono::milliseconds meterSpacing{50};
    // The plot takes the shown tempo this often while listening.
    static constexpr double historySpacingSeconds = 1.0;

    // What it reaches outside itself.
    struct Platform {
        std::shared_ptr<LiveInput> input;
        std::function<std::vector<InputDevice>()> listDevices;
        std::function<std::optional<std::uint32_t>()> defaultDevice;
        // Answers once, on any thread.
        std::function<void(std::function<void(bool granted)>)> requestMicrophoneAccess;
        // Optional. Calls its argument, on any thread, whenever the devices
        // may have changed, while the handle it returns lives.
        std::function<std::shared_ptr<void>(std::function<void()>)> watchDevices;
        // Optional. Why no device is listed, when the sound system says.
        std::function<std::optional<std::string>()> noDeviceReason;
        // The clock of the meter's hold.
        std::function<PeakHold::Time()> now;
        // Where the session lives; see Thread safety.
        std::shared_ptr<MainThread> mainThread = nullptr;
    };

    // What a change notified through onChange is about.
    enum class Change {
        devices,
        deviceID,
        selectedDevice, // devices or deviceID was assigned
        channelMode,
        listening,
        level,
        meterLevel,
        result,
        status,
        error,
        factorReset, // listening started: the read-out shows what is heard
        history,
    };

    // Lists the devices and takes the input's callbacks; estimates are
    // folded into `range`. Throws std::invalid_argument when a member of
    // the platform that is not optional is missing.
    static std::shared_ptr<LiveSession> create(Platform platform, std::optional<TempoRange> range);
    ~LiveSession();
    LiveSession(const LiveSession&) = delete;
    LiveSession& operator=(const LiveSession&) = delete;

    // Set once by the owner: called after each change, in the order they
    // are made.
    std::function<void(Change)> onChange;

    const std::vector<InputDevice>& devices() const { return devices_; }
    std::optional<std::uint32_t> deviceID() const { return deviceID_; }
    // Restarts listening when it runs, as does setChannelMode.
    void setDeviceID(std::optional<std::uint32_t> id);
    // The listed device with deviceID; while listening waits for its input
    // (away, or the server with it), that input, though no longer listed.
    std::optional<InputDevice> selectedDevice() const;
    // Listening waits for the selected device: it is not listed now.
    bool selectedDeviceAway() const;
    ChannelMode channelMode() const { return channelMode_; }
    // While the selected device is away, the mode is kept for its return
    // instead of restarting.
    void setChannelMode(ChannelMode mode);
    bool isListening() const { return isListening_; }
    // The input's last level report, as measured (linear, 1 = full scale).
    float level() const { return level_; }
    // What the meter shows: the reports' peaks held and falling back
    // (PeakHold), as a linear level; 0 while not listening. Changes at most
    // every meterSpacing.
    float meterLevel() const { return meterLevel_; }
    const std::optional<Result>& result() const { return result_; }
    // The other readings of the shown tempo's beat: those of the kept
    // estimate the median is, scaled as the smoothing folded it; none
    // without a result. Changes with result.
    const std::optional<TempoLevels>& levels() const { return levels_; }
    // How the shown tempo's beats group into bars: the vote of the kept
    // estimates' meters (voteMeter); not measured without a result.
    // Changes with result.
    const MeterReading& meter() const { return barMeter_; }
    LiveStatus status() const { return status_; }
    // Why listening did not start or stopped; none again on the next start,
    // and by itself once its cause has gone: an error of no input once an
    // input is listed (while there is none, it follows the sound system's
    // reason), an input's failure once that input leaves the list and comes
    // back. A refused microphone stays until the next start.
    const std::optional<LiveError>& error() const { return error_; }
    // The input this listening started on, kept while it is away; none
    // while not listening.
    const std::optional<InputDevice>& listenedDevice() const { return listenedDevice_; }
    // While the status is noSoundServer: the sound system's own words for
    // it, when it has them.
    const std::optional<std::string>& serverProblem() const { return serverProblem_; }
    // The shown tempo once a second while listening; empty again on every
    // start, kept after a stop until the next.
    const LiveTempoHistory& history() const { return history_; }

    void toggleListening();
    // Asks for microphone access, then (re)starts capture on the selected device.
    void startListening();
    void stopListening();
    void refreshDevices();
    // Estimates from the next one on are folded into the range, and
    // smoothed afresh.
    void setTempoRange(std::optional<TempoRange> range);
    // One second of the plot: the tempo shown then, or none.
    void addSecond(std::optional<double> bpm);

private:
    explicit LiveSession(Platform platform);
    void connectInput(std::optional<TempoRange> range);
    void changed(Change change);

    void permissionAnswered(bool granted);
    void beginListening();
    void receive(std::optional<LiveEstimate> estimate);
    void inputFailed(std::string message);
    void presenceChanged(InputPresence presence);
    // The sound system's inputs changed: what refresh does, except that an
    // input that left while listening stays chosen (the live input waits for it).
    void catalogueChanged();
    void setDevices(std::vector<InputDevice> devices);
    // The entry of devices with deviceID, or none.
    std::optional<InputDevice> listedDevice() const;
    // The mode capture on `device` runs in: the chosen one, or left for a
    // device with one channel.
    ChannelMode modeFor(const InputDevice& device) const;
    void setIsListening(bool listening);
    void setLevel(float level);
    // Shows what the hold reads now; the meter's timer runs while that is
    // more than nothing.
    void refreshMeter();
    void clearMeter();
    void setResult(std::optional<Result> result);
    // The kept estimates' levels and meters, as the smoothing holds the estimates.
    void keepLevels(const LiveEstimate& estimate, double keptBpm);
    void forgetLevels();
    void setStatus(LiveStatus status);
    // What would make an error go by itself: nothing (the user must act),
    // an input to listen to, or the failed input's return.
    enum class ErrorCause { lasting, noInput, inputFailed };
    void setError(std::optional<LiveError> error, ErrorCause cause = ErrorCause::lasting,
                  std::optional<std::uint32_t> failedDevice = std::nullopt);
    // The error of no input, worded as the sound system explains it now.
    LiveError noInputError() const;
    // The inputs were listed again (they were `before`): an error whose
    // cause has gone meanwhile goes too, and one of no input follows the
    // sound system's current reason.
    void reviewError(const std::vector<InputDevice>& before);

    // A repeating timer of the main thread that may be stopped from its own
    // tick: it ticks no more at once, and its handle goes after the tick.
    class Repeating {
    public:
        explicit Repeating(MainThread& thread) : thread_(thread) {}
        ~Repeating();
        Repeating(const Repeating&) = delete;
        Repeating& operator=(const Repeating&) = delete;
        bool active() const { return handle_ != nullptr; }
        void start(double seconds, std::function<void()> tick);
        void stop();

    private:
        MainThread& thread_;
        std::shared_ptr<bool> running_;
        std::unique_ptr<MainThread::Timer> handle_;
    };

    Platform platform_;
    std::vector<InputDevice> devices_;
    std::optional<std::uint32_t> deviceID_;
    ChannelMode channelMode_ = ChannelMode::stereo;
    bool isListening_ = false;
    float level_ = 0;
    PeakHold meter_;
    float meterLevel_ = 0;
    std::optional<Result> result_;
    std::optional<TempoLevels> levels_;
    MeterReading barMeter_;
    // The levels and meters of the last few estimates, beside the tempo
    // each was kept at.
    struct KeptLevels {
        double bpm;
        TempoLevels levels;
        MeterReading meter;
    };
    std::vector<KeptLevels> keptLevels_;
    LiveStatus status_ = LiveStatus::none;
    std::optional<LiveError> error_;
    ErrorCause errorCause_ = ErrorCause::lasting;
    std::optional<std::uint32_t> failedDevice_; // the input an inputFailed error is about
    std::optional<InputDevice> listenedDevice_;
    InputPresence presence_ = InputPresence::capturing;
    std::optional<std::string> serverProblem_;
    LiveSmoothing smoothing_;
    LiveTempoHistory history_;
    // Last: stopped before the rest goes.
    Repeating meterTimer_;
    Repeating historyTimer_;
    std::shared_ptr<void> deviceWatch_; // while it lives, catalogue changes arrive
};

} // namespace quintrel
