// The window's face on listening: the session's changes as signals, its
// status and errors in words.

#include "state/live/live_part.hpp"

#include "input/audio_input_error.hpp"
#include "state/qt_values.hpp"
#include "threads/qt/qt_main_thread.hpp"

#include <utility>

namespace quintrel {

namespace {

LiveSession::Platform onQtEventLoop(LiveSession::Platform platform)
{
    if (!platform.mainThread) {
        // The application's lives as long as the process, as the session's
        // main thread must (answers may still be owed to it).
        platform.mainThread = std::shared_ptr<MainThread>(std::shared_ptr<void>(), &QtMainThread::application());
    }
    return platform;
}

} // namespace

LivePart::LivePart(Platform platform, std::optional<TempoRange> range)
    : session_(LiveSession::create(onQtEventLoop(std::move(platform)), range))
{
    status_ = statusText();
    error_ = errorText();
    session_->onChange = [this](LiveSession::Change change) { sessionChanged(change); };
}

LivePart::~LivePart()
{
    session_->onChange = nullptr;
}

void LivePart::setDeviceID(std::optional<std::uint32_t> id) { session_->setDeviceID(id); }
void LivePart::setChannelMode(ChannelMode mode) { session_->setChannelMode(mode); }
void LivePart::toggleListening() { session_->toggleListening(); }
void LivePart::startListening() { session_->startListening(); }
void LivePart::stopListening() { session_->stopListening(); }
void LivePart::refreshDevices() { session_->refreshDevices(); }
void LivePart::setTempoRange(std::optional<TempoRange> range) { session_->setTempoRange(range); }

void LivePart::sessionChanged(LiveSession::Change change)
{
    using Change = LiveSession::Change;
    switch (change) {
    case Change::devices:
        emit devicesChanged();
        break;
    case Change::deviceID:
        emit deviceIDChanged();
        break;
    case Change::selectedDevice:
        emit selectedDeviceChanged();
        emit deviceEntriesChanged();
        break;
    case Change::channelMode:
        emit channelModeChanged();
        break;
    case Change::listening:
        emit isListeningChanged();
        // Whether an input that is away is waited for, and so shown.
        emit selectedDeviceChanged();
        emit deviceEntriesChanged();
        break;
    case Change::level:
        emit levelChanged();
        break;
    case Change::meterLevel:
        emit meterLevelChanged();
        break;
    case Change::result:
        readings_.reset();
        if (const auto& result = session_->result(); result && session_->levels())
            readings_ = offeredReadings(result->bpm, *session_->levels(), std::nullopt, std::nullopt);
        emit resultChanged();
        break;
    case Change::status:
        status_ = statusText();
        emit statusChanged();
        break;
    case Change::error:
        error_ = errorText();
        emit errorChanged();
        break;
    case Change::factorReset:
        emit factorReset();
        break;
    case Change::history:
        emit historyChanged();
        break;
    }
}

QString LivePart::statusText() const
{
    switch (session_->status()) {
    case LiveStatus::none:
        return {};
    case LiveStatus::listening:
        return tr("Listening\u2026 the first tempo appears after about %n seconds", nullptr,
                  LiveSession::firstTempoSeconds);
    case LiveStatus::measuring:
        return tr("Tempo of the last %n seconds", nullptr, LiveSession::windowSeconds);
    case LiveStatus::noSignal:
        return tr("No signal on this input");
    case LiveStatus::noBeat:
        return tr("No steady beat");
    case LiveStatus::stoppedWithTempo:
        return tr("Stopped \u2014 last measured tempo");
    case LiveStatus::waitingForInput:
        if (const auto& device = session_->listenedDevice(); device && !device->name.empty())
            return tr("Waiting for %1\u2026").arg(QString::fromStdString(device->name));
        return tr("Waiting for the input\u2026");
    case LiveStatus::noSoundServer:
        // The sound system's reason, as the errors show it.
        return shownError(session_->serverProblem().value_or(AudioInputError::noSoundServer().what()).c_str());
    }
    return {};
}

std::optional<QString> LivePart::errorText() const
{
    const auto& error = session_->error();
    if (!error)
        return std::nullopt;
    if (error->description)
        return shownError(error->description->c_str());
    return tr("No audio input found.");
}

} // namespace quintrel
