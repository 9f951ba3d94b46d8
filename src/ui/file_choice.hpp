#pragma once
// Where the window's file dialogs start and what a typed name leads to: the
// suggested export name, the start folders, the added suffix and when saving
// asks before replacing. Plain functions over paths, so that tests reach them.

#include <QString>
#include <QStringList>

namespace quintrel::FileChoice {

// An existing folder; false for "".
bool isFolder(const QString& path);

// The name an export suggests: "Tempi.csv".
QString suggestedExportName();

// The deepest folder that holds every one of `files` (absolute paths), when
// there is one below the file system's root and it exists; else `documents`
// when it exists; else the home folder.
QString exportStartFolder(const QStringList& files, const QString& documents);

// Choose File… starts in `lastFolder` when it still exists, else in `music`
// when that exists, else in the home folder.
QString openStartFolder(const QString& lastFolder, const QString& music);

// `name` ending in ".suffix" (any case); the suffix added when it does not.
// A name that is empty or ends in a separator is left alone.
QString withSuffix(const QString& name, const QString& suffix);

// The absolute, cleaned path a typed name leads to from `folder`: an
// absolute name as it is, "~/…" in the home folder, anything else inside
// `folder`. Empty for an empty (or blank) name.
QString resolve(const QString& folder, const QString& typed);

// The file a save writes: the typed name resolved, `suffix` added when
// missing. Empty for an empty name or one that leads to a folder.
QString savePath(const QString& folder, const QString& typed, const QString& suffix);

// Saving to `path` replaces a file that is there: ask first.
bool asksReplace(const QString& path);

} // namespace quintrel::FileChoice
