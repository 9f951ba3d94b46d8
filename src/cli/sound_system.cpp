// The installed sound system for the live subcommands, with Qt's own messages kept off the output.

#include "cli/sound_system.hpp"

#include "input/input_device.hpp"

#include <QCoreApplication>

namespace quintrel::cli {

SoundSystem::SoundSystem() : application_(std::make_unique<QCoreApplication>(argc_, argv_))
{
    if (const auto backend = InputDevice::backend())
        backend->waitUntilSettled(answerTimeout);
}

SoundSystem::~SoundSystem() = default;

} // namespace quintrel::cli
