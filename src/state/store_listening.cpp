// The store's live input: starting and stopping it, the devices, and the
// smoothing of its estimates into the shown tempo.

#include "input/audio_input_error.hpp"
#include "state/main_thread.hpp"
#include "state/store_state.hpp"

#include <QPointer>

#include <exception>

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

void TempoStore::toggleListening()
{
    if (state_->isListening)
        stopListening();
    else
        startListening();
}

void TempoStore::startListening()
{
    // Asked on every start and restart: the answer is not remembered.
    state_->platform.requestMicrophoneAccess([self = QPointer<TempoStore>(this)](bool granted) {
        onMainThread(self, [granted](TempoStore& store) { store.permissionAnswered(granted); });
    });
}

void TempoStore::permissionAnswered(bool granted)
{
    if (granted)
        beginListening();
    else
        setInputError(QString::fromUtf8(AudioInputError::permissionDenied().what()));
}

void TempoStore::beginListening()
{
    const auto device = selectedDevice();
    if (!device) {
        const auto reason = state_->platform.noDeviceReason ? state_->platform.noDeviceReason() : std::nullopt;
        setInputError(reason ? QString::fromStdString(*reason) : noDeviceText);
        return;
    }
    // A one-channel device has no input 2; the chosen mode is kept for the next device.
    const ChannelMode mode = device->channels >= 2 ? state_->channelMode : ChannelMode::left;
    try {
        state_->platform.input->start(device->id, mode);
    } catch (const std::exception& error) {
        setIsListening(false);
        setInputError(QString::fromUtf8(error.what()));
        return;
    }
    setIsListening(true);
    setInputError(std::nullopt);
    state_->smoothing.reset();
    setLiveResult(std::nullopt);
    setFactor(1.0);
    setLiveStatus(listeningStartedText());
}

void TempoStore::stopListening()
{
    if (!state_->isListening)
        return;
    state_->platform.input->stop();
    setIsListening(false);
    setLevel(0);
    // The last tempo stays on show, and the smoothing is kept until the next start.
    setLiveStatus(state_->liveResult ? stoppedWithTempoText : QString());
}

void TempoStore::inputFailed(const QString& message)
{
    // The input has stopped itself already; stopping again is harmless.
    stopListening();
    setInputError(message);
}

void TempoStore::refreshDevices()
{
    setDevices(state_->platform.listDevices());
    if (selectedDevice())
        return;

    std::optional<std::uint32_t> chosen = state_->platform.defaultDevice();
    if (!chosen && !state_->devices.empty())
        chosen = state_->devices.front().id;
    setDeviceID(chosen);
}

void TempoStore::catalogueChanged()
{
    auto devices = state_->platform.listDevices();
    if (devices == state_->devices && (selectedDevice() || devices.empty()))
        return; // nothing the picker shows has changed
    if (state_->isListening && state_->deviceID) {
        setDevices(std::move(devices));
        return;
    }
    refreshDevices();
}

void TempoStore::receive(std::optional<Result> estimate)
{
    if (!state_->isListening)
        return; // late deliveries of a stopped capture
    LiveSmoothing& smoothing = state_->smoothing;

    if (!estimate) {
        const auto misses = smoothing.miss();
        if (misses >= LiveSmoothing::statusMisses)
            setLiveStatus(state_->level < silenceLevel ? noSignalText : noBeatText);
        if (misses >= LiveSmoothing::clearMisses) {
            setLiveResult(std::nullopt);
            smoothing.recent.clear();
        }
        return;
    }
    setLiveResult(smoothing.add(*estimate));
    setLiveStatus(measuringText);
}

} // namespace quintrel
