#pragma once

// The window's language: our own catalogue and Qt's, chosen from the
// languages the desktop asks for.
//
// Thread safety: the main thread calls these, before the QML engine starts
// (texts already shown are not translated again).

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace quintrel {

// The first of `uiLanguages` (BCP 47 names such as "pt-BR", in the user's
// order of preference) that `available` holds, tried with its region and
// then without ("de-AT" takes "de"); "" for English, which every text is
// written in, when English comes first or no language is available.
// `available` holds catalogue suffixes: "de", "pt_BR".
QString chooseLanguage(const QStringList& uiLanguages, const QStringList& available);

// The languages whose catalogues are built into the application.
QStringList builtInLanguages();

// Installs the catalogue for the system's languages on `application`
// (which owns it), with Qt's own for its dialogs where Qt ships one.
// Returns the language chosen, "" for English.
QString installTranslations(QCoreApplication& application);

} // namespace quintrel
