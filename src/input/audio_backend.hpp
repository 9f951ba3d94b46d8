#pragma once
// The platform under live input: what the sound system lists, and a capture
// stream from one of its inputs. The app uses the Qt Multimedia backend;
// tests plug in fakes.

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

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Every input the system lists, in the system's order.
    virtual std::vector<DeviceDescription> inputs() = 0;
    // The system's default input, or none.
    virtual std::optional<std::string> defaultInputKey() = 0;
    // Starts capturing `key`, asking for buffers of about `framesPerBuffer`.
    // Throws AudioInputError::deviceUnavailable() when it can't be opened.
    virtual std::unique_ptr<CaptureStream> open(const std::string& key, int framesPerBuffer,
                                                CaptureSink sink) = 0;
};

// The thread that owns the app's state: deliveries and the analysis tick run
// there. The app uses the Qt event loop; tests drive a manual one.
class MainThread {
public:
    virtual ~MainThread() = default;

    // Runs `job` on the main thread, later, in posting order. Callable from any thread.
    virtual void post(std::function<void()> job) = 0;

    // A repeating timer on the main thread; destroying the handle stops it.
    class Timer {
    public:
        virtual ~Timer() = default;
    };
    virtual std::unique_ptr<Timer> every(double seconds, std::function<void()> tick) = 0;

    // The clock of the live analysis (level spacing, a stream gone quiet).
    // Callable from any thread.
    virtual std::chrono::steady_clock::time_point now() const { return std::chrono::steady_clock::now(); }
};

} // namespace quintrel
