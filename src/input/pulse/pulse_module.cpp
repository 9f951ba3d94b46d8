// The PulseAudio backend as a module that quintrel-cli loads only for its
// live subcommands, so that libpulse and the libraries under it cost the
// other subcommands nothing at start.

#include "input/pulse/pulse_module.hpp"

#include "input/pulse/pulse_backend.hpp"

extern "C" __attribute__((visibility("default"))) quintrel::AudioBackend* quintrel_make_pulse_backend()
{
    return new quintrel::PulseBackend();
}
