// Listening: starting and stopping the input, the devices, the level meter,
// and the smoothing of its estimates into the shown tempo.

#include "state/live_part.hpp"

#include "input/audio_input_error.hpp"
#include "input/qt/qt_main_thread.hpp"

#include <QPointer>

#include <algorithm>
#include <exception>
#include <utility>

namespace quintrel {

namespace {

QString listeningStartedText()
{
    // The first estimate needs AudioInput::minimumFill of audio.
    constexpr int secondsToFirstTempo = 6;
    return QStringLiteral("Listening\u2026 the first tempo appears after about %1 seconds").arg(secondsToFirstTempo);
}

const QString measuringText = QStringLiteral("Tempo of the last 10 seconds");
const QString noSignalText = QStringLiteral("No signal on this input");
const QString noBeatText = QStringLiteral("No steady beat");
const QString stoppedWithTempoText = QStringLiteral("Stopped \u2014 last measured tempo");
const QString noDeviceText = QStringLiteral("No audio input found.");

} // namespace

LivePart::LivePart(Platform platform, std::optional<TempoRange> range) : platform_(std::move(platform))
{
    refreshDevices();
    // The meter is sampled on a clock of its own rather than at every
    // report, so that the window redraws it no more often than this.
    meterTimer_.setInterval(meterSpacing);
    connect(&meterTimer_, &QTimer::timeout, this, &LivePart::refreshMeter);

    // The input may outlive this (it is shared), so its callbacks hold it weakly.
    LiveInput& input = *platform_.input;
    input.tempoRange = range;
    const QPointer<LivePart> self(this);
    input.onLevel = [self](float level) {
        if (self)
            self->setLevel(level);
    };
    input.onEstimate = [self](std::optional<Result> estimate) {
        if (self)
            self->receive(estimate);
    };
    input.onFailure = [self](const std::exception& error) {
        if (self)
            self->inputFailed(QString::fromUtf8(error.what()));
    };
    if (platform_.watchDevices) {
        deviceWatch_ = platform_.watchDevices([self] {
            QtMainThread::application().postFor(self, [](LivePart& live) { live.catalogueChanged(); });
        });
    }
}

void LivePart::setDeviceID(std::optional<std::uint32_t> id)
{
    deviceID_ = id;
    emit deviceIDChanged();
    emit selectedDeviceChanged();
    if (isListening_)
        startListening();
}

std::optional<InputDevice> LivePart::selectedDevice() const
{
    if (!deviceID_)
        return std::nullopt;
    const auto found = std::find_if(devices_.begin(), devices_.end(),
                                    [id = *deviceID_](const InputDevice& device) { return device.id == id; });
    if (found == devices_.end())
        return std::nullopt;
    return *found;
}

void LivePart::setChannelMode(ChannelMode mode)
{
    channelMode_ = mode;
    emit channelModeChanged();
    if (isListening_)
        startListening();
}

void LivePart::toggleListening()
{
    if (isListening_)
        stopListening();
    else
        startListening();
}

void LivePart::startListening()
{
    // Asked on every start and restart: the answer is not remembered.
    platform_.requestMicrophoneAccess([self = QPointer<LivePart>(this)](bool granted) {
        QtMainThread::application().postFor(self,
                                            [granted](LivePart& live) { live.permissionAnswered(granted); });
    });
}

void LivePart::permissionAnswered(bool granted)
{
    if (granted)
        beginListening();
    else
        setError(QString::fromUtf8(AudioInputError::permissionDenied().what()));
}

void LivePart::beginListening()
{
    const auto device = selectedDevice();
    if (!device) {
        const auto reason = platform_.noDeviceReason ? platform_.noDeviceReason() : std::nullopt;
        setError(reason ? QString::fromStdString(*reason) : noDeviceText);
        return;
    }
    // A one-channel device has no input 2; the chosen mode is kept for the next device.
    const ChannelMode mode = device->channels >= 2 ? channelMode_ : ChannelMode::left;
    try {
        platform_.input->start(device->id, mode);
    } catch (const std::exception& error) {
        setIsListening(false);
        setError(QString::fromUtf8(error.what()));
        return;
    }
    setIsListening(true);
    setError(std::nullopt);
    smoothing_.reset();
    setResult(std::nullopt);
    emit factorReset();
    setStatus(listeningStartedText());
}

void LivePart::stopListening()
{
    if (!isListening_)
        return;
    platform_.input->stop();
    setIsListening(false);
    setLevel(0);
    // The last tempo stays on show, and the smoothing is kept until the next start.
    setStatus(result_ ? stoppedWithTempoText : QString());
}

void LivePart::inputFailed(const QString& message)
{
    // The input has stopped itself already; stopping again is harmless.
    stopListening();
    setError(message);
}

void LivePart::refreshDevices()
{
    setDevices(platform_.listDevices());
    if (selectedDevice())
        return;

    std::optional<std::uint32_t> chosen = platform_.defaultDevice();
    if (!chosen && !devices_.empty())
        chosen = devices_.front().id;
    setDeviceID(chosen);
}

void LivePart::setTempoRange(std::optional<TempoRange> range)
{
    // Estimates under way were folded into the old range; the input drops
    // them. The kept ones were too, and the smoothing's octave correction
    // would pull new estimates back to their octave.
    platform_.input->tempoRange = range;
    smoothing_.recent.clear();
}

void LivePart::receive(std::optional<Result> estimate)
{
    if (!isListening_)
        return; // late deliveries of a stopped capture
    if (!estimate) {
        const auto misses = smoothing_.miss();
        if (misses >= LiveSmoothing::statusMisses)
            setStatus(level_ < LiveInput::silenceLevel ? noSignalText : noBeatText);
        if (misses >= LiveSmoothing::clearMisses) {
            setResult(std::nullopt);
            smoothing_.recent.clear();
        }
        return;
    }
    setResult(smoothing_.add(*estimate));
    setStatus(measuringText);
}

void LivePart::catalogueChanged()
{
    auto devices = platform_.listDevices();
    if (devices == devices_ && (selectedDevice() || devices.empty()))
        return; // nothing the picker shows has changed
    if (isListening_ && deviceID_) {
        setDevices(std::move(devices));
        return;
    }
    refreshDevices();
}

void LivePart::setDevices(std::vector<InputDevice> devices)
{
    devices_ = std::move(devices);
    emit devicesChanged();
    emit selectedDeviceChanged();
}

void LivePart::setIsListening(bool listening)
{
    isListening_ = listening;
    // Each listening starts with an empty meter, and ends with one.
    clearMeter();
    emit isListeningChanged();
}

void LivePart::setLevel(float level)
{
    level_ = level;
    emit levelChanged();
    if (!isListening_)
        return; // a late report of a stopped capture leaves the meter empty
    meter_.observe(level, platform_.now());
    // The first peak after a quiet spell shows at once; later changes at
    // the timer's pace.
    if (!meterTimer_.isActive()) {
        refreshMeter();
        if (meterLevel_ > 0)
            meterTimer_.start();
    }
}

void LivePart::refreshMeter()
{
    const float shown = meter_.level(platform_.now());
    if (shown <= 0)
        meterTimer_.stop();
    if (shown == meterLevel_)
        return;
    meterLevel_ = shown;
    emit meterLevelChanged();
}

void LivePart::clearMeter()
{
    meter_.clear();
    refreshMeter();
}

void LivePart::setResult(std::optional<Result> result)
{
    result_ = result;
    emit resultChanged();
}

void LivePart::setStatus(QString status)
{
    status_ = std::move(status);
    emit statusChanged();
}

void LivePart::setError(std::optional<QString> message)
{
    error_ = std::move(message);
    emit errorChanged();
}

} // namespace quintrel
