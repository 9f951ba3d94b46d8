// The installed sound system for the live subcommands, with Qt's own messages kept off the output.

#include "cli/sound_system.hpp"

#include <QCoreApplication>

namespace quintrel::cli {

namespace {

// Qt Multimedia warns on standard error about what the commands report in
// their own words ("pa_context_connect() failed" when there is no server,
// a source it could not look up): standard error is kept for those.
void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

SoundSystem::SoundSystem()
    : application_(std::make_unique<QCoreApplication>(argc_, argv_)),
      previousHandler_(qInstallMessageHandler(dropMessage))
{
}

SoundSystem::~SoundSystem()
{
    qInstallMessageHandler(previousHandler_);
}

} // namespace quintrel::cli
