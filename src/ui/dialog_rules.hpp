#pragma once
// The file dialogs' rules as QML reaches them: whether the desktop provides
// its own dialog, the export's suggested name and start folder, Choose
// File…'s start folder and filter, the path a typed name saves to, and the export itself.

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqml.h>

#include "state/list/file_list_model.hpp"

namespace quintrel {

class DialogRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The platform theme (or the desktop portal behind it) shows file
    // dialogs of its own; else the window shows its own FileChooser.
    Q_PROPERTY(bool nativeFileDialog READ nativeFileDialog CONSTANT)
    Q_PROPERTY(QString suggestedExportName READ suggestedExportName CONSTANT)
    // Choose File…'s filter: "Audio files (*.wav *.wave …)", the names a
    // folder gives to the list.
    Q_PROPERTY(QString audioFilter READ audioFilter CONSTANT)

public:
    using QObject::QObject;

    static bool nativeFileDialog();
    static QString suggestedExportName();
    static QString audioFilter();

    // The folder holding every listed file, else the user's Documents.
    Q_INVOKABLE static QString exportStartFolder(const quintrel::FileListModel* list);
    // The last folder used, else the user's Music.
    Q_INVOKABLE static QString openStartFolder(const QString& lastFolder);

    // As FileChoice::resolve, savePath and asksReplace.
    Q_INVOKABLE static QString resolve(const QString& folder, const QString& typed);
    Q_INVOKABLE static QString savePath(const QString& folder, const QString& typed, const QString& suffix);
    Q_INVOKABLE static bool asksReplace(const QString& path);
    Q_INVOKABLE static bool isFolder(const QString& path);
    Q_INVOKABLE static bool isFile(const QString& path);
    // The folder a file is in.
    Q_INVOKABLE static QString folderOf(const QString& path);
    // The last part of a path: "Tempi.csv".
    Q_INVOKABLE static QString nameOf(const QString& path);

    Q_INVOKABLE static QUrl urlOf(const QString& path);
    // The local path of a file: URL; "" for any other.
    Q_INVOKABLE static QString pathOf(const QUrl& url);
    Q_INVOKABLE static QList<QUrl> urlsOf(const QStringList& paths);

    // Writes the text to the file as UTF-8, whole or not at all: "" when
    // it is written, else the failure naming the file.
    Q_INVOKABLE static QString saveText(const QString& path, const QString& text);
};

} // namespace quintrel
