#pragma once
// The platform under live input: what the sound system lists, and a capture
// stream from one of its inputs. The app uses the PulseAudio backend (which
// PipeWire serves too); tests plug in fakes.

#include "input/audio_input_error.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quintrel {

// One input as the sound system describes it.
struct DeviceDescription {
    std::string key;           // the sound system's own, stable identifier
    std::string name;          // display name; may be empty
    std::int64_t channels = 0; // input channels; 0 for a device without inputs
    bool operator==(const DeviceDescription&) const = default;
};

// Receives captured audio, on the capture thread.
struct CaptureSink {
    // Interleaved float frames of `channels` channels at `sampleRate`.
    std::function<void(std::span<const float> interleaved, int channels, double sampleRate)> audio;
    // The stream broke (device gone, server gone); no more audio follows.
    std::function<void()> failed;
};

// A running capture. Destroying it stops the capture: once the destructor
// returns, the sink is not called again.
class CaptureStream {
public:
    virtual ~CaptureStream() = default;
};

// Whether the list of inputs is the sound system's answer.
struct CatalogueState {
    // Connected, and every input listed: an input missing from the list is gone.
    bool current = true;
    // Why there is no list: no sound server answers, or the wrong one does.
    std::optional<AudioInputError> problem;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Every input the system lists, in the system's order.
    virtual std::vector<DeviceDescription> inputs() = 0;
    // The system's default input, or none.
    virtual std::optional<std::string> defaultInputKey() = 0;
    // Starts capturing `key`, asking for buffers of about `fragment`.
    // Throws AudioInputError::deviceUnavailable() when it can't be opened.
    virtual std::unique_ptr<CaptureStream> open(const std::string& key, std::chrono::milliseconds fragment,
                                                CaptureSink sink) = 0;

    virtual CatalogueState catalogueState() { return {}; }
    // Calls `changed`, on any thread, whenever the inputs, the default or the
    // connection changed, until the returned handle is destroyed.
    virtual std::shared_ptr<void> watch(std::function<void()> changed)
    {
        (void)changed;
        return nullptr;
    }
    // Blocks until the list is current or a problem is known, at most `timeout`.
    virtual void waitUntilSettled(std::chrono::milliseconds timeout) { (void)timeout; }
};

} // namespace quintrel
