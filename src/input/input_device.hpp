#pragma once
// The catalogue of audio inputs the user can listen to.

#include "input/audio_backend.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quintrel {

struct InputDevice {
    std::uint32_t id = 0;      // never 0; the same device keeps its id for the whole run
    std::string name;          // "Audio input" when the system gives none
    std::int64_t channels = 0; // at least 1

    bool operator==(const InputDevice&) const = default;

    // Every device with at least one input channel, in the system's order.
    static std::vector<InputDevice> all();
    // The system's default input, or none.
    static std::optional<std::uint32_t> defaultID();

    // The backend that all() and defaultID() read, and that AudioInput captures
    // from. The app installs the PulseAudio backend at start; tests install fakes.
    static void installBackend(std::shared_ptr<AudioBackend> backend);
    static std::shared_ptr<AudioBackend> backend();
    // The backend's key of a listed id, or none for an id never handed out.
    static std::optional<std::string> keyOf(std::uint32_t id);

    // Why no input can be listed, when the sound system tells (no server).
    static std::optional<AudioInputError> unavailableReason();
    // Calls `changed` on any thread when the catalogue changed, while the
    // handle lives (AudioBackend::watch); none without a backend.
    static std::shared_ptr<void> watch(std::function<void()> changed);
};

} // namespace quintrel
