#pragma once
// The Qt application and the Qt Multimedia backend that the live subcommands
// need. Only `devices` and `listen` make one, so `analyse` runs on machines
// without a sound server or a display.

#include "input/qt/process_exit.hpp"
#include "input/qt/qt_audio_backend.hpp"

#include <QtGlobal>

#include <memory>

class QCoreApplication;

namespace quintrel::cli {

class SoundSystem {
public:
    // Makes the QCoreApplication (there must be none yet), installs the Qt
    // backend for InputDevice and AudioInput, and silences Qt's own messages.
    SoundSystem();
    // Undoes all three.
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

private:
    // QCoreApplication keeps references to these for its whole life.
    int argc_ = 1;
    char programName_[13] = "quintrel-cli";
    char* argv_[2] = {programName_, nullptr};
    std::unique_ptr<QCoreApplication> application_;
    QtMessageHandler previousHandler_ = nullptr;
    InstalledQtAudioBackend backend_;
};

} // namespace quintrel::cli
