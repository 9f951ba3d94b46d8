#pragma once
// The application: the one store, the window, and files handed over by the
// desktop or by a later launch.

#include "state/file_list_model.hpp"
#include "state/tempo_store.hpp"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace quintrel {

// The files named on a command line, as absolute file URLs (relative paths
// against `workingDirectory`; file: URLs kept). Options are left out.
QList<QUrl> filesFromArguments(const QStringList& arguments, const QString& workingDirectory);

// Files in, from the desktop's "open with", a later launch, a drop or the
// open dialog: the File source is chosen (saved, listening stops); one file
// is analysed alone as before, while several, a folder, or more files for a
// list already showing go to the list.
void openFiles(TempoStore& store, FileListModel& list, const QList<QUrl>& files);

// Makes the rounded face of the read-out available when it is installed.
void loadReadoutFont();

} // namespace quintrel
