#pragma once
// Why no PulseAudio server answered: none runs at all, or PipeWire runs
// without the service that speaks PulseAudio's protocol.

#include "input/audio_input_error.hpp"

namespace quintrel::pulse {

// Looks for PipeWire's own socket (PIPEWIRE_RUNTIME_DIR or XDG_RUNTIME_DIR,
// PIPEWIRE_REMOTE or "pipewire-0") and whether something accepts on it.
AudioInputError serverProblem();

} // namespace quintrel::pulse
