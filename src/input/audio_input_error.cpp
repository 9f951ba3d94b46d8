// The live-input errors and their texts.

#include "input/audio_input_error.hpp"

namespace quintrel {

namespace {
// Fixes the user's text when the error is built: the code picks a sentence, which goes to
// std::runtime_error, so what() and code() agree.
const char* describe(AudioInputError::Code code)
{
    switch (code) {
    case AudioInputError::Code::deviceUnavailable:
        return "This input can't be opened. Check that it's connected.";
    case AudioInputError::Code::permissionDenied:
        return "Allow Quintrel under System Settings \u2192 Privacy & Security \u2192 Microphone.";
    case AudioInputError::Code::noSoundServer:
        return "No sound server is running. Start PulseAudio or PipeWire.";
    case AudioInputError::Code::pipeWireWithoutPulse:
        return "PipeWire is running without its PulseAudio service (pipewire-pulse).";
    }
    return "";
}
} // namespace

// The base is built before code_, so the text is taken from the parameter; code_ would still be
// unset at that point.
AudioInputError::AudioInputError(Code code) : std::runtime_error(describe(code)), code_(code) {}

} // namespace quintrel
