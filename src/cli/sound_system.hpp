#pragma once
// The Qt application (for the store's event loop) and the sound server
// connection that the live subcommands need. Only `devices` and `listen`
// make one, so `analyse` runs on machines without a sound server.

#include "input/pulse/pulse_backend.hpp"
#include "input/qt/process_exit.hpp"

#include <chrono>
#include <memory>

class QCoreApplication;

namespace quintrel::cli {

class SoundSystem {
public:
    // How long the server has to answer with its inputs; a local one answers
    // in milliseconds.
    static constexpr std::chrono::seconds answerTimeout{5};

    // Makes the QCoreApplication (there must be none yet), installs the
    // PulseAudio backend for InputDevice and AudioInput, and waits until the
    // server has listed its inputs or is known to be missing.
    SoundSystem();
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

private:
    // QCoreApplication keeps references to these for its whole life.
    int argc_ = 1;
    char programName_[13] = "quintrel-cli";
    char* argv_[2] = {programName_, nullptr};
    std::unique_ptr<QCoreApplication> application_;
    InstalledPulseBackend backend_;
};

} // namespace quintrel::cli
