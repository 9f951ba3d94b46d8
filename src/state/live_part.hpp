#pragma once
// The Audio In source: the devices, the chosen one and its channels,
// listening, the input's level and the meter that shows it, and its
// estimates smoothed into the shown tempo with a status line. Lives on the
// main thread.

#include "analysis/tempo_estimator.hpp"
#include "analysis/tempo/tempo_range.hpp"
#include "input/channel_mode.hpp"
#include "input/input_device.hpp"
#include "input/live_input.hpp"
#include "state/level_meter.hpp"
#include "state/live_smoothing.hpp"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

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
    // The selected device's index in devices, -1 for none; setting it
    // selects that device.
    Q_PROPERTY(int deviceIndex READ deviceIndex WRITE setDeviceIndex NOTIFY selectedDeviceChanged)
    // The channel picker's labels in the order of allChannelModes: the
    // modes' raw values, which the window translates.
    Q_PROPERTY(QStringList channelModeNames READ channelModeNames CONSTANT)

public:
    using Result = TempoEstimator::Result;

    // What it reaches outside itself (see StorePlatform).
    struct Platform {
        std::shared_ptr<LiveInput> input;
        std::function<std::vector<InputDevice>()> listDevices;
        std::function<std::optional<std::uint32_t>()> defaultDevice;
        std::function<void(std::function<void(bool granted)>)> requestMicrophoneAccess;
        std::function<std::shared_ptr<void>(std::function<void()>)> watchDevices; // optional
        std::function<std::optional<std::string>()> noDeviceReason;                 // optional
        // The clock of the meter's hold.
        std::function<PeakHold::Time()> now;
    };
    // Lists the devices and takes the input's callbacks; estimates are
    // folded into `range`.
    LivePart(Platform platform, std::optional<TempoRange> range);

    const std::vector<InputDevice>& devices() const { return devices_; }
    std::optional<std::uint32_t> deviceID() const { return deviceID_; }
    // Restarts listening when it runs, as does setChannelMode.
    void setDeviceID(std::optional<std::uint32_t> id);
    std::optional<InputDevice> selectedDevice() const;
    ChannelMode channelMode() const { return channelMode_; }
    void setChannelMode(ChannelMode mode);
    int deviceIndex() const;
    void setDeviceIndex(int index);
    static QStringList channelModeNames();
    bool isListening() const { return isListening_; }
    // The input's last level report, as measured.
    float level() const { return level_; }
    // What the meter shows: the reports' peaks held and falling back
    // (PeakHold), as a linear level; 0 while not listening. Changes at most
    // every meterSpacing.
    float meterLevel() const { return meterLevel_; }
    static constexpr std::chrono::milliseconds meterSpacing{50};
    const std::optional<Result>& result() const { return result_; }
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
    void channelModeChanged();
    void isListeningChanged();
    void levelChanged();
    void meterLevelChanged();
    void resultChanged();
    void statusChanged();
    void errorChanged();
    // Listening started: the read-out shows what is heard.
    void factorReset();

private:
    void permissionAnswered(bool granted);
    void beginListening();
    void receive(std::optional<Result> estimate);
    void inputFailed(const QString& message);
    // The sound system's inputs changed: what refresh does, except that an
    // input that left while listening stays chosen (the live input waits for it).
    void catalogueChanged();
    void setDevices(std::vector<InputDevice> devices);
    void setIsListening(bool listening);
    void setLevel(float level);
    // Shows what the hold reads now; the meter's timer runs while that is
    // more than nothing.
    void refreshMeter();
    void clearMeter();
    void setResult(std::optional<Result> result);
    void setStatus(QString status);
    void setError(std::optional<QString> message);

    Platform platform_;
    std::vector<InputDevice> devices_;
    std::optional<std::uint32_t> deviceID_;
    ChannelMode channelMode_ = ChannelMode::stereo;
    bool isListening_ = false;
    float level_ = 0;
    PeakHold meter_;
    float meterLevel_ = 0;
    QTimer meterTimer_;
    std::optional<Result> result_;
    QString status_;
    std::optional<QString> error_;
    LiveSmoothing smoothing_;
    std::shared_ptr<void> deviceWatch_; // while it lives, catalogue changes arrive
};

} // namespace quintrel
