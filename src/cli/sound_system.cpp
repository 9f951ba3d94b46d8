// The sound system for the live subcommands: the PulseAudio backend's module,
// loaded on demand.

#include "cli/sound_system.hpp"

#include "input/input_device.hpp"
#include "input/pulse/pulse_module.hpp"

#include <dlfcn.h>

#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace quintrel::cli {

namespace {

std::filesystem::path programFolder()
{
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

// The first of the places that loads; the module is never unloaded.
MakePulseBackend loadModule()
{
    std::string reasons;
    for (const auto& place : SoundSystem::modulePlaces()) {
        void* module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            if (const char* reason = ::dlerror())
                reasons += std::string("\n  ") + reason;
            continue;
        }
        if (auto* make = reinterpret_cast<MakePulseBackend>(::dlsym(module, pulseModuleEntry)))
            return make;
        reasons += "\n  " + place.string() + ": no " + pulseModuleEntry;
    }
    throw SoundSystemMissing("can't load the sound system's module " QUINTREL_PULSE_MODULE ":" + reasons);
}

} // namespace

std::vector<std::filesystem::path> SoundSystem::modulePlaces()
{
    const auto folder = programFolder();
    return {folder / QUINTREL_PULSE_MODULE, (folder / QUINTREL_MODULES_FROM_BIN / QUINTREL_PULSE_MODULE).lexically_normal()};
}

SoundSystem::SoundSystem()
{
    const std::shared_ptr<AudioBackend> backend(loadModule()());
    InputDevice::installBackend(backend);
    backend->waitUntilSettled(answerTimeout);
}

SoundSystem::~SoundSystem()
{
    InputDevice::installBackend(nullptr);
}

} // namespace quintrel::cli
