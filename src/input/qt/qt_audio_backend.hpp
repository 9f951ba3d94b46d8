#pragma once
// The sound system through Qt Multimedia: the catalogue of inputs and capture
// from one of them, each capture on a thread of its own. The default input
// comes from the PulseAudio server itself, because Qt 6.4 on Linux reports
// the first device as the default.

#include "input/audio_backend.hpp"

namespace quintrel {

class QtAudioBackend : public AudioBackend {
public:
    // Keys are QAudioDevice::id(), which on PulseAudio is the source name.
    std::vector<DeviceDescription> inputs() override;
    std::optional<std::string> defaultInputKey() override;
    // Captures the device's preferred format, converted to float whatever its
    // sample type.
    std::unique_ptr<CaptureStream> open(const std::string& key, int framesPerBuffer,
                                        CaptureSink sink) override;
};

// The sound system of both programs, the window and the command line's live
// commands: while this lives, InputDevice lists and AudioInput captures
// through a QtAudioBackend. Make it once the QCoreApplication exists and
// before anything lists the inputs (the store does when it is made).
class InstalledQtAudioBackend {
public:
    InstalledQtAudioBackend();
    // Installs no backend in its place.
    ~InstalledQtAudioBackend();
    InstalledQtAudioBackend(const InstalledQtAudioBackend&) = delete;
    InstalledQtAudioBackend& operator=(const InstalledQtAudioBackend&) = delete;
};

} // namespace quintrel
