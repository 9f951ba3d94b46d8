// Listening: starting and stopping the input, the devices, the level meter,
// the smoothing of its estimates into the shown tempo, and its history.

#include "live/live_session.hpp"

#include "input/audio_input_error.hpp"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

namespace quintrel {

LiveSession::Repeating::~Repeating()
{
    if (running_)
        *running_ = false;
}

void LiveSession::Repeating::start(double seconds, std::function<void()> tick)
{
    stop();
    running_ = std::make_shared<bool>(true);
    handle_ = thread_.every(seconds, [running = running_, tick = std::move(tick)] {
        if (*running)
            tick();
    });
}

void LiveSession::Repeating::stop()
{
    if (!handle_)
        return;
    *running_ = false;
    running_.reset();
    // Released by a later job: this may run inside the timer's own tick.
    thread_.post([ended = std::shared_ptr<MainThread::Timer>(std::move(handle_))] {});
}

std::shared_ptr<LiveSession> LiveSession::create(Platform platform, std::optional<TempoRange> range)
{
    if (!platform.mainThread || !platform.input || !platform.listDevices || !platform.defaultDevice ||
        !platform.requestMicrophoneAccess || !platform.now)
        throw std::invalid_argument("LiveSession needs every member of its Platform that is not optional");
    std::shared_ptr<LiveSession> session(new LiveSession(std::move(platform)));
    session->connectInput(range);
    return session;
}

LiveSession::LiveSession(Platform platform)
    : platform_(std::move(platform)), meterTimer_(*platform_.mainThread), historyTimer_(*platform_.mainThread)
{
}

LiveSession::~LiveSession() = default;

void LiveSession::connectInput(std::optional<TempoRange> range)
{
    refreshDevices();

    // The input may outlive this (it is shared), so its callbacks hold it weakly.
    LiveInput& input = *platform_.input;
    input.tempoRange = range;
    const std::weak_ptr<LiveSession> self = weak_from_this();
    input.onLevel = [self](float level) {
        if (const auto session = self.lock())
            session->setLevel(level);
    };
    input.onEstimate = [self](std::optional<LiveEstimate> estimate) {
        if (const auto session = self.lock())
            session->receive(estimate);
    };
    input.onFailure = [self](const std::exception& error) {
        if (const auto session = self.lock())
            session->inputFailed(error.what());
    };
    input.onPresence = [self](InputPresence presence) {
        if (const auto session = self.lock())
            session->presenceChanged(presence);
    };
    if (platform_.watchDevices) {
        deviceWatch_ = platform_.watchDevices([self, thread = platform_.mainThread.get()] {
            thread->post([self] {
                if (const auto session = self.lock())
                    session->catalogueChanged();
            });
        });
    }
}

void LiveSession::changed(Change change)
{
    if (onChange)
        onChange(change);
}

void LiveSession::setDeviceID(std::optional<std::uint32_t> id)
{
    if (id == deviceID_ && selectedDeviceAway())
        return; // chosen again while it is away: listening goes on waiting for it
    deviceID_ = id;
    changed(Change::deviceID);
    changed(Change::selectedDevice);
    if (isListening_)
        startListening();
}

std::optional<InputDevice> LiveSession::listedDevice() const
{
    if (!deviceID_)
        return std::nullopt;
    const auto found = std::find_if(devices_.begin(), devices_.end(),
                                    [id = *deviceID_](const InputDevice& device) { return device.id == id; });
    if (found == devices_.end())
        return std::nullopt;
    return *found;
}

std::optional<InputDevice> LiveSession::selectedDevice() const
{
    if (auto listed = listedDevice())
        return listed;
    if (selectedDeviceAway())
        return listenedDevice_;
    return std::nullopt;
}

bool LiveSession::selectedDeviceAway() const
{
    return isListening_ && listenedDevice_ && deviceID_ == listenedDevice_->id && !listedDevice();
}

ChannelMode LiveSession::modeFor(const InputDevice& device) const
{
    // A one-channel device has no input 2; the chosen mode is kept for the next device.
    return device.channels >= 2 ? channelMode_ : ChannelMode::left;
}

void LiveSession::setChannelMode(ChannelMode mode)
{
    channelMode_ = mode;
    changed(Change::channelMode);
    if (selectedDeviceAway()) {
        // Nothing to restart: the stream opens in this mode when the input is back.
        platform_.input->setAwaitedMode(modeFor(*listenedDevice_));
        return;
    }
    if (isListening_)
        startListening();
}

void LiveSession::toggleListening()
{
    if (isListening_)
        stopListening();
    else
        startListening();
}

void LiveSession::startListening()
{
    // Asked on every start and restart: the answer is not remembered.
    platform_.requestMicrophoneAccess(
        [self = weak_from_this(), thread = platform_.mainThread.get()](bool granted) {
            thread->post([self, granted] {
                if (const auto session = self.lock())
                    session->permissionAnswered(granted);
            });
        });
}

void LiveSession::permissionAnswered(bool granted)
{
    if (granted)
        beginListening();
    else
        setError(LiveError{AudioInputError::permissionDenied().what()});
}

void LiveSession::beginListening()
{
    const auto device = selectedDevice();
    if (!device) {
        setError(noInputError(), ErrorCause::noInput);
        return;
    }
    const ChannelMode mode = modeFor(*device);
    try {
        platform_.input->start(device->id, mode);
    } catch (const std::exception& error) {
        setIsListening(false);
        setError(LiveError{error.what()}, ErrorCause::inputFailed, device->id);
        return;
    }
    listenedDevice_ = device;
    presence_ = InputPresence::capturing;
    serverProblem_.reset();
    setIsListening(true);
    setError(std::nullopt);
    smoothing_.reset();
    forgetLevels();
    setResult(std::nullopt);
    changed(Change::factorReset);
    setStatus(LiveStatus::listening);
}

void LiveSession::stopListening()
{
    if (!isListening_)
        return;
    platform_.input->stop();
    const bool wasAway = selectedDeviceAway();
    listenedDevice_.reset();
    presence_ = InputPresence::capturing;
    serverProblem_.reset();
    setIsListening(false);
    setLevel(0);
    // The last tempo stays on show, and the smoothing is kept until the next start.
    setStatus(result_ ? LiveStatus::stoppedWithTempo : LiveStatus::none);
    // Nothing waits for an input that left any more: the choice goes where
    // it goes when an input leaves while not listening.
    if (wasAway)
        refreshDevices();
}

void LiveSession::inputFailed(std::string message)
{
    const auto failed = listenedDevice_ ? std::optional(listenedDevice_->id) : std::nullopt;
    // The input has stopped itself already; stopping again is harmless.
    stopListening();
    setError(LiveError{std::move(message)}, ErrorCause::inputFailed, failed);
}

void LiveSession::presenceChanged(InputPresence presence)
{
    if (!isListening_ || presence == presence_)
        return;
    presence_ = presence;
    switch (presence) {
    case InputPresence::capturing:
        serverProblem_.reset();
        setStatus(result_ ? LiveStatus::measuring : LiveStatus::listening);
        break;
    case InputPresence::inputAway:
        serverProblem_.reset();
        setStatus(LiveStatus::waitingForInput);
        break;
    case InputPresence::serverAway:
        serverProblem_ = noInputError().description;
        setStatus(LiveStatus::noSoundServer);
        break;
    }
}

void LiveSession::refreshDevices()
{
    const auto before = devices_;
    setDevices(platform_.listDevices());
    // An input listening waits for counts as gone here: looking again is
    // the user's choice of the default instead.
    if (!listedDevice()) {
        std::optional<std::uint32_t> chosen = platform_.defaultDevice();
        if (!chosen && !devices_.empty())
            chosen = devices_.front().id;
        setDeviceID(chosen);
    }
    reviewError(before);
}

void LiveSession::setTempoRange(std::optional<TempoRange> range)
{
    // Estimates under way were folded into the old range; the input drops
    // them. The kept ones were too, and the smoothing's octave correction
    // would pull new estimates back to their octave.
    platform_.input->tempoRange = range;
    smoothing_.recent.clear();
    forgetLevels();
}

void LiveSession::addSecond(std::optional<double> bpm)
{
    history_.add(bpm);
    changed(Change::history);
}

void LiveSession::receive(std::optional<LiveEstimate> estimate)
{
    if (!isListening_)
        return; // late deliveries of a stopped capture
    if (!estimate) {
        const auto misses = smoothing_.miss();
        // While the input is away, the status says so rather than what its
        // absence sounds like.
        if (misses >= LiveSmoothing::statusMisses && presence_ == InputPresence::capturing)
            setStatus(level_ < LiveInput::silenceLevel ? LiveStatus::noSignal : LiveStatus::noBeat);
        if (misses >= LiveSmoothing::clearMisses) {
            smoothing_.recent.clear();
            forgetLevels();
            setResult(std::nullopt);
        }
        return;
    }
    const Result smoothed = smoothing_.add(estimate->result);
    keepLevels(*estimate, smoothing_.recent.back().bpm);
    setResult(smoothed);
    if (presence_ == InputPresence::capturing)
        setStatus(LiveStatus::measuring);
}

void LiveSession::catalogueChanged()
{
    if (status_ == LiveStatus::noSoundServer) {
        // Still waiting for the server: the status says why as it is now
        // (PipeWire's PulseAudio service gone, or the whole server).
        if (auto problem = noInputError().description; problem != serverProblem_) {
            serverProblem_ = std::move(problem);
            setStatus(LiveStatus::noSoundServer);
        }
    }
    auto devices = platform_.listDevices();
    if (devices == devices_ && (listedDevice() || devices.empty())) {
        // Nothing the picker shows has changed; why there is no input may have.
        reviewError(devices_);
        return;
    }
    if (isListening_ && deviceID_) {
        const auto before = devices_;
        setDevices(std::move(devices));
        reviewError(before);
        return;
    }
    refreshDevices();
}

void LiveSession::setDevices(std::vector<InputDevice> devices)
{
    devices_ = std::move(devices);
    changed(Change::devices);
    changed(Change::selectedDevice);
}

void LiveSession::setIsListening(bool listening)
{
    isListening_ = listening;
    // Each listening starts with an empty meter and an empty plot. The meter
    // empties when it ends; the plot stays to be looked at until the next.
    clearMeter();
    if (listening) {
        history_.clear();
        historyTimer_.start(historySpacingSeconds, [self = weak_from_this()] {
            if (const auto session = self.lock())
                session->addSecond(session->result_ ? std::optional<double>(session->result_->bpm) : std::nullopt);
        });
    } else {
        historyTimer_.stop();
    }
    changed(Change::listening);
    changed(Change::history);
}

void LiveSession::setLevel(float level)
{
    level_ = level;
    changed(Change::level);
    if (!isListening_)
        return; // a late report of a stopped capture leaves the meter empty
    meter_.observe(level, platform_.now());
    // The first peak after a quiet spell shows at once; later changes at
    // the timer's pace.
    if (!meterTimer_.active()) {
        refreshMeter();
        if (meterLevel_ > 0) {
            meterTimer_.start(std::chrono::duration<double>(meterSpacing).count(), [self = weak_from_this()] {
                if (const auto session = self.lock())
                    session->refreshMeter();
            });
        }
    }
}

void LiveSession::refreshMeter()
{
    const float shown = meter_.level(platform_.now());
    if (shown <= 0)
        meterTimer_.stop();
    if (shown == meterLevel_)
        return;
    meterLevel_ = shown;
    changed(Change::meterLevel);
}

void LiveSession::clearMeter()
{
    meter_.clear();
    refreshMeter();
}

void LiveSession::keepLevels(const LiveEstimate& estimate, double keptBpm)
{
    // The smoothing may have halved or doubled the estimate: its readings
    // move with it.
    const double scale = keptBpm / estimate.result.bpm;
    TempoLevels levels = estimate.levels;
    for (OtherReading& reading : levels.readings)
        reading.bpm *= scale;
    keptLevels_.push_back({keptBpm, std::move(levels), estimate.meter});
    if (keptLevels_.size() > LiveSmoothing::window)
        keptLevels_.erase(keptLevels_.begin());
}

void LiveSession::forgetLevels()
{
    keptLevels_.clear();
}

void LiveSession::setResult(std::optional<Result> result)
{
    result_ = result;
    levels_.reset();
    barMeter_ = {};
    if (result) {
        std::vector<MeterReading> meters;
        meters.reserve(keptLevels_.size());
        for (const KeptLevels& entry : keptLevels_)
            meters.push_back(entry.meter);
        barMeter_ = voteMeter(meters);
        // The median is one of the kept tempi; the newest estimate kept at it.
        const auto kept = std::find_if(keptLevels_.rbegin(), keptLevels_.rend(),
                                       [bpm = result->bpm](const KeptLevels& entry) { return entry.bpm == bpm; });
        if (kept != keptLevels_.rend())
            levels_ = kept->levels;
    }
    changed(Change::result);
}

void LiveSession::setStatus(LiveStatus status)
{
    status_ = status;
    changed(Change::status);
}

void LiveSession::setError(std::optional<LiveError> error, ErrorCause cause,
                           std::optional<std::uint32_t> failedDevice)
{
    error_ = std::move(error);
    errorCause_ = error_ ? cause : ErrorCause::lasting;
    failedDevice_ = error_ && cause == ErrorCause::inputFailed ? failedDevice : std::nullopt;
    changed(Change::error);
}

LiveError LiveSession::noInputError() const
{
    return LiveError{platform_.noDeviceReason ? platform_.noDeviceReason() : std::nullopt};
}

void LiveSession::reviewError(const std::vector<InputDevice>& before)
{
    if (!error_)
        return;
    const auto lists = [](const std::vector<InputDevice>& devices, std::uint32_t id) {
        return std::any_of(devices.begin(), devices.end(), [id](const InputDevice& device) { return device.id == id; });
    };
    switch (errorCause_) {
    case ErrorCause::lasting:
        return;
    case ErrorCause::noInput:
        if (listedDevice()) {
            setError(std::nullopt);
        } else if (auto now = noInputError(); now != *error_) {
            // Still nothing to listen to, for another reason (the server
            // is back without inputs): the message says the current one.
            setError(std::move(now), ErrorCause::noInput);
        }
        return;
    case ErrorCause::inputFailed:
        // Its input came back: whatever kept it from opening has changed.
        if (failedDevice_ && lists(devices_, *failedDevice_) && !lists(before, *failedDevice_))
            setError(std::nullopt);
        return;
    }
}

} // namespace quintrel
