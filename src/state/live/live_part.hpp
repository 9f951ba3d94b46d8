#pragma once
// The Audio In source for the window: a Qt face on the LiveSession, which
// does the listening. It words the session's status and errors (through tr)
// and turns its changes into signals. Lives on the main thread, as the
// session does (see its Thread safety), which here is Qt's event loop.

#include "analysis/tempo_estimator.hpp"
#include "analysis/tempo/tempo_range.hpp"
#include "input/channel_mode.hpp"
#include "input/input_device.hpp"
#include "input/live_input.hpp"
#include "live/live_session.hpp"
#include "state/readout/offered_readings.hpp"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quintrel {

class LivePart : public QObject {
    Q_OBJECT
    // What the level meter shows (meterLevel below).
    Q_PROPERTY(float meterLevel READ meterLevel NOTIFY meterLevelChanged)
    // The Input picker's entries: the devices' names, then, while listening
    // waits for the selected device, its name marked as not connected.
    Q_PROPERTY(QStringList deviceEntries READ deviceEntries NOTIFY deviceEntriesChanged)
    // The selected device's index in deviceEntries, -1 for none; setting it
    // selects that device.
    Q_PROPERTY(int deviceIndex READ deviceIndex WRITE setDeviceIndex NOTIFY deviceEntriesChanged)
    // The channel picker's labels in the order of allChannelModes: the
    // modes' raw values, which the window translates.
    Q_PROPERTY(QStringList channelModeNames READ channelModeNames CONSTANT)

public:
    using Result = TempoEstimator::Result;

    // What it reaches outside itself (see StorePlatform). Its mainThread
    // may be left out: the session then lives on Qt's event loop.
    using Platform = LiveSession::Platform;
    // Lists the devices and takes the input's callbacks; estimates are
    // folded into `range`. Call on the thread of Qt's event loop.
    LivePart(Platform platform, std::optional<TempoRange> range);
    ~LivePart() override;

    // The listening this shows: its values, history among them, unworded.
    LiveSession& session() const { return *session_; }

    const std::vector<InputDevice>& devices() const { return session_->devices(); }
    std::optional<std::uint32_t> deviceID() const { return session_->deviceID(); }
    // Restarts listening when it runs, as does setChannelMode.
    void setDeviceID(std::optional<std::uint32_t> id);
    std::optional<InputDevice> selectedDevice() const { return session_->selectedDevice(); }
    ChannelMode channelMode() const { return session_->channelMode(); }
    void setChannelMode(ChannelMode mode);
    QStringList deviceEntries() const;
    int deviceIndex() const;
    void setDeviceIndex(int index);
    static QStringList channelModeNames();
    bool isListening() const { return session_->isListening(); }
    // The input's last level report, as measured.
    float level() const { return session_->level(); }
    // What the meter shows: the reports' peaks held and falling back
    // (PeakHold), as a linear level; 0 while not listening. Changes at most
    // every meterSpacing.
    float meterLevel() const { return session_->meterLevel(); }
    static constexpr std::chrono::milliseconds meterSpacing = LiveSession::meterSpacing;
    const std::optional<Result>& result() const { return session_->result(); }
    // What the read-out offers besides the shown tempo: its other readings
    // (already folded into the range); none without a result. Changes with
    // result.
    const std::optional<OfferedReadings>& readings() const { return readings_; }
    // How the live tempo's beats group into bars (the session's vote); not
    // measured without a result. Changes with result.
    const MeterReading& meter() const { return session_->meter(); }
    const QString& status() const { return status_; }
    const std::optional<QString>& error() const { return error_; }

    void toggleListening();
    // Asks for microphone access, then (re)starts capture on the selected device.
    void startListening();
    void stopListening();
    void refreshDevices();
    // Estimates from the next one on are folded into the range, and
    // smoothed afresh.
    void setTempoRange(std::optional<TempoRange> range);

signals:
    void devicesChanged();
    void deviceIDChanged();
    // devices or deviceID was assigned.
    void selectedDeviceChanged();
    // deviceEntries or deviceIndex may have changed.
    void deviceEntriesChanged();
    void channelModeChanged();
    void isListeningChanged();
    void levelChanged();
    void meterLevelChanged();
    void resultChanged();
    void statusChanged();
    void errorChanged();
    // Listening started: the read-out shows what is heard.
    void factorReset();
    // The session's history (the plot's seconds) changed.
    void historyChanged();

private:
    void sessionChanged(LiveSession::Change change);
    QString statusText() const;
    std::optional<QString> errorText() const;

    const std::shared_ptr<LiveSession> session_;
    // The session's status and error in words, made when they change.
    QString status_;
    std::optional<QString> error_;
    std::optional<OfferedReadings> readings_;
};

} // namespace quintrel
