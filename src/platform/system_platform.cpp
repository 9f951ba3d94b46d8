// The store's real platform: the settings file, the installed audio
// backend, the system clock.

#include "platform/system_platform.hpp"

#include "input/audio_input.hpp"
#include "threads/qt/qt_main_thread.hpp"

#include <QSettings>

#include <chrono>

namespace quintrel {

std::shared_ptr<QSettings> systemSettings()
{
    return std::make_shared<QSettings>(QStringLiteral("Quintrel"), QStringLiteral("Quintrel"));
}

StorePlatform systemStorePlatform(std::shared_ptr<QSettings> settings)
{
    StorePlatform platform;
    platform.settings = std::move(settings);
    platform.input = AudioInput::create(std::make_shared<QtMainThread>());
    platform.listDevices = [] { return InputDevice::all(); };
    platform.defaultDevice = [] { return InputDevice::defaultID(); };
    platform.watchDevices = [](std::function<void()> changed) { return InputDevice::watch(std::move(changed)); };
    platform.noDeviceReason = []() -> std::optional<std::string> {
        if (const auto reason = InputDevice::unavailableReason())
            return reason->what();
        return std::nullopt;
    };
    platform.requestMicrophoneAccess = [](std::function<void(bool granted)> answer) {
        // Linux asks the user nothing; answer later, as a platform that asks would.
        QtMainThread::application().post([answer = std::move(answer)] { answer(true); });
    };
    platform.now = [] { return TapTime(std::chrono::system_clock::now()); };
    return platform;
}

} // namespace quintrel
