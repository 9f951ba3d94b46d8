#pragma once
// The sound server connection that the live subcommands need. Only `devices`
// and `listen` make one, so `analyse` runs on machines without a sound server,
// and neither libpulse nor anything under it is loaded before.

#include "input/process_exit.hpp"

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace quintrel::cli {

// The sound system's module can't be loaded; what() says which and why.
class SoundSystemMissing : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SoundSystem {
public:
    // How long the server has to answer with its inputs; a local one answers
    // in milliseconds.
    static constexpr std::chrono::seconds answerTimeout{5};

    // Loads the PulseAudio backend's module (beside this program, or where
    // it is installed), installs the backend for InputDevice and AudioInput,
    // and waits until the server has listed its inputs or is known to be
    // missing. Throws SoundSystemMissing when the module can't be loaded.
    // Call on the main thread.
    SoundSystem();
    // Installs no backend in its place. The module stays loaded: the
    // backend's threads may still be ending.
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // Where the module is looked for, in this order.
    static std::vector<std::filesystem::path> modulePlaces();
};

} // namespace quintrel::cli
