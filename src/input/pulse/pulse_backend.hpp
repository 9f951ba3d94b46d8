#pragma once
// The sound system through libpulse, which PulseAudio and PipeWire (with
// pipewire-pulse) both serve: the catalogue of sources, kept current by the
// server's events and across restarts of the server, and capture from one of
// them as 32-bit float at the source's own rate and channels. A capture stays
// on the source it was opened on: the server does not move it to another, and
// once its source leaves, the stream fails.

#include "input/audio_backend.hpp"

#include <memory>

namespace quintrel {

namespace pulse {
class Connection;
}

class PulseBackend : public AudioBackend {
public:
    // Connects in the background: the catalogue is empty until the server answers.
    PulseBackend();
    ~PulseBackend() override;

    // Keys are source names; sinks' monitors are left out.
    std::vector<DeviceDescription> inputs() override;
    std::optional<std::string> defaultInputKey() override;
    std::unique_ptr<CaptureStream> open(const std::string& key, std::chrono::milliseconds fragment,
                                        CaptureSink sink) override;
    CatalogueState catalogueState() override;
    std::shared_ptr<void> watch(std::function<void()> changed) override;
    void waitUntilSettled(std::chrono::milliseconds timeout) override;

    // A stream that is not running this long after it was asked for counts as failed.
    static constexpr std::chrono::seconds startTimeout{5};

private:
    std::shared_ptr<pulse::Connection> connection_;
};

// The sound system of both programs: while this lives, InputDevice lists and
// AudioInput captures through a PulseBackend.
class InstalledPulseBackend {
public:
    InstalledPulseBackend();
    // Installs no backend in its place.
    ~InstalledPulseBackend();
    InstalledPulseBackend(const InstalledPulseBackend&) = delete;
    InstalledPulseBackend& operator=(const InstalledPulseBackend&) = delete;
};

} // namespace quintrel
