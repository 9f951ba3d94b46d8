// The rules of the window's file dialogs: names, start folders, suffixes.

#include "ui/file_choice.hpp"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace quintrel::FileChoice {

namespace {

QString firstFolder(std::initializer_list<QString> candidates)
{
    for (const QString& candidate : candidates) {
        if (isFolder(candidate))
            return QDir::cleanPath(candidate);
    }
    return QDir::homePath();
}

// The common leading folders of two cleaned absolute folder paths.
QString commonFolder(const QString& a, const QString& b)
{
    const QStringList left = a.split('/');
    const QStringList right = b.split('/');
    QStringList common;
    for (qsizetype i = 0; i < std::min(left.size(), right.size()) && left[i] == right[i]; ++i)
        common.append(left[i]);
    return common.join('/');
}

} // namespace

bool isFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString suggestedExportName()
{
    return QStringLiteral("Tempi.csv");
}

QString exportStartFolder(const QStringList& files, const QString& documents)
{
    std::optional<QString> common;
    for (const QString& file : files) {
        const QString folder = QDir::cleanPath(QFileInfo(file).absolutePath());
        common = common ? commonFolder(*common, folder) : folder;
    }
    // "" is the root itself: files from all over the disk share no folder worth starting in.
    if (common && !common->isEmpty() && *common != "/")
        return firstFolder({*common, documents});
    return firstFolder({documents});
}

QString openStartFolder(const QString& lastFolder, const QString& music)
{
    return firstFolder({lastFolder, music});
}

QString withSuffix(const QString& name, const QString& suffix)
{
    if (name.isEmpty() || name.endsWith('/') || suffix.isEmpty())
        return name;
    const QString ending = '.' + suffix;
    if (name.endsWith(ending, Qt::CaseInsensitive))
        return name;
    return name + ending;
}

QString resolve(const QString& folder, const QString& typed)
{
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return {};
    if (name == "~")
        return QDir::homePath();
    if (name.startsWith("~/"))
        return QDir::cleanPath(QDir::homePath() + name.mid(1));
    if (QDir::isAbsolutePath(name))
        return QDir::cleanPath(name);
    return QDir::cleanPath(QDir(folder).absoluteFilePath(name));
}

QString savePath(const QString& folder, const QString& typed, const QString& suffix)
{
    const QString path = resolve(folder, typed);
    if (path.isEmpty() || isFolder(path) || typed.trimmed().endsWith('/'))
        return {};
    return withSuffix(path, suffix);
}

bool asksReplace(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

} // namespace quintrel::FileChoice
