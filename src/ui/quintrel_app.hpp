#pragma once
// The application: the one store, the window, and files handed over by the
// desktop or by a later launch.

#include "state/tempo_store.hpp"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace quintrel {

// The files named on a command line, as absolute file URLs (relative paths
// against `workingDirectory`; file: URLs kept). Options are left out.
QList<QUrl> filesFromArguments(const QStringList& arguments, const QString& workingDirectory);

// What the desktop's "open with" does, file by file: the File source is
// chosen (saved, listening stops) and the file is analysed.
void openFiles(TempoStore& store, const QList<QUrl>& files);

// Makes the rounded face of the read-out available when it is installed.
void loadReadoutFont();

} // namespace quintrel
