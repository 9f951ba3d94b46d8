#pragma once
// The entry point of the PulseAudio backend module (quintrel-pulse.so), which
// resolves what it uses of the live input (AudioInputError, InputDevice) in
// the program that loads it.

#include "input/audio_backend.hpp"

// The module's one symbol.
inline constexpr const char* pulseModuleEntry = "quintrel_make_pulse_backend";

extern "C" {
// A new PulseBackend, connecting in the background; the caller owns it. Call
// on the main thread. Throws what the backend's constructor throws.
using MakePulseBackend = quintrel::AudioBackend* (*)();
quintrel::AudioBackend* quintrel_make_pulse_backend();
}
