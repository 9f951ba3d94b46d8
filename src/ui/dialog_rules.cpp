// The file dialogs' rules for QML, over FileChoice and the platform theme.

#include "ui/dialog_rules.hpp"

#include "analysis/audio_extensions.hpp"
#include "state/file/audio_files.hpp"
#include "state/list/file_list_model.hpp"
#include "ui/file_choice.hpp"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformtheme.h>

namespace quintrel {

bool DialogRules::nativeFileDialog()
{
    const QPlatformTheme* theme = QGuiApplicationPrivate::platformTheme();
    return theme && theme->usePlatformNativeDialog(QPlatformTheme::FileDialog);
}

QString DialogRules::suggestedExportName()
{
    return FileChoice::suggestedExportName();
}

QString DialogRules::audioFilter()
{
    QStringList patterns;
    for (const std::string_view extension : audioFileExtensions)
        patterns << QStringLiteral("*.") + QString::fromLatin1(extension.data(), static_cast<qsizetype>(extension.size()));
    return tr("Audio files (%1)").arg(patterns.join(QLatin1Char(' ')));
}

QString DialogRules::exportStartFolder(const FileListModel* list)
{
    QStringList files;
    for (int row = 0; list && row < list->rowCount(); ++row)
        files.append(fromPath(list->path(row)));
    return FileChoice::exportStartFolder(files, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString DialogRules::openStartFolder(const QString& lastFolder)
{
    return FileChoice::openStartFolder(lastFolder, QStandardPaths::writableLocation(QStandardPaths::MusicLocation));
}

QString DialogRules::resolve(const QString& folder, const QString& typed)
{
    return FileChoice::resolve(folder, typed);
}

QString DialogRules::savePath(const QString& folder, const QString& typed, const QString& suffix)
{
    return FileChoice::savePath(folder, typed, suffix);
}

bool DialogRules::asksReplace(const QString& path)
{
    return FileChoice::asksReplace(path);
}

bool DialogRules::isFolder(const QString& path)
{
    return FileChoice::isFolder(path);
}

bool DialogRules::isFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString DialogRules::folderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

QString DialogRules::nameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

QUrl DialogRules::urlOf(const QString& path)
{
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

QString DialogRules::pathOf(const QUrl& url)
{
    return url.isLocalFile() ? QDir::cleanPath(url.toLocalFile()) : QString();
}

QList<QUrl> DialogRules::urlsOf(const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    return urls;
}

QString DialogRules::saveText(const QString& path, const QString& text)
{
    if (path.isEmpty())
        return tr("No file name was given.");
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit()) {
        // The system's "Permission denied" names neither the file nor the folder.
        const QFileInfo folder(QFileInfo(path).absolutePath());
        if (folder.isDir() && !folder.isWritable())
            return tr("Could not save %1: the folder %2 can't be written to.")
                .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(folder.absoluteFilePath()));
        return tr("Could not save %1: %2").arg(QDir::toNativeSeparators(path), out.errorString());
    }
    return {};
}

} // namespace quintrel
