// The entries of one folder, read at once, for the window's own file dialog.

#include "ui/folder_model.hpp"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace quintrel {

FolderModel::FolderModel(QObject* parent) : QAbstractListModel(parent) {}

void FolderModel::setFolder(const QString& folder)
{
    const QString cleaned = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
    if (cleaned == folder_)
        return;
    folder_ = cleaned;
    emit folderChanged();
    reload();
}

QString FolderModel::parentFolder() const
{
    QDir dir(folder_);
    if (folder_.isEmpty() || dir.isRoot() || !dir.cdUp())
        return {};
    return dir.absolutePath();
}

void FolderModel::setNameFilter(const QString& filter)
{
    if (filter == nameFilter_)
        return;
    nameFilter_ = filter;
    emit nameFilterChanged();
    reload();
}

void FolderModel::reload()
{
    beginResetModel();
    entries_.clear();
    if (!folder_.isEmpty()) {
        const QDir dir(folder_);
        const auto order = QDir::Name | QDir::IgnoreCase | QDir::LocaleAware;
        for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, order))
            entries_.push_back({name, true});
        QDir files(folder_);
        files.setNameFilters(patternsOf(nameFilter_));
        for (const QString& name : files.entryList(QDir::Files, order))
            entries_.push_back({name, false});
    }
    endResetModel();
    emit entriesChanged();
    emit selectionChanged();
}

int FolderModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant FolderModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Entry& entry = entries_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return entry.name;
    case PathRole:
        return pathAt(index.row());
    case IsFolderRole:
        return entry.isFolder;
    case SelectedRole:
        return entry.selected;
    default:
        return {};
    }
}

QHash<int, QByteArray> FolderModel::roleNames() const
{
    return {{NameRole, "name"}, {PathRole, "path"}, {IsFolderRole, "isFolder"}, {SelectedRole, "selected"}};
}

QString FolderModel::pathAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return QDir(folder_).filePath(entries_[static_cast<std::size_t>(row)].name);
}

QString FolderModel::nameAt(int row) const
{
    return row < 0 || row >= rowCount() ? QString() : entries_[static_cast<std::size_t>(row)].name;
}

bool FolderModel::isFolderAt(int row) const
{
    return row >= 0 && row < rowCount() && entries_[static_cast<std::size_t>(row)].isFolder;
}

int FolderModel::rowOf(const QString& name) const
{
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
    return found == entries_.end() ? -1 : static_cast<int>(found - entries_.begin());
}

void FolderModel::select(int row, bool toggle)
{
    const bool file = row >= 0 && row < rowCount() && !isFolderAt(row);
    if (!toggle) {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            entries_[i].selected = file && static_cast<int>(i) == row;
    } else if (file) {
        entries_[static_cast<std::size_t>(row)].selected = !entries_[static_cast<std::size_t>(row)].selected;
    }
    if (!entries_.empty())
        emit dataChanged(index(0), index(rowCount() - 1), {SelectedRole});
    emit selectionChanged();
}

void FolderModel::clearSelection()
{
    select(-1);
}

int FolderModel::selectedCount() const
{
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.selected; }));
}

QStringList FolderModel::selectedPaths() const
{
    QStringList paths;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].selected)
            paths.append(pathAt(static_cast<int>(i)));
    }
    return paths;
}

QStringList FolderModel::patternsOf(const QString& filter)
{
    static const QRegularExpression inParentheses(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    const QRegularExpressionMatch match = inParentheses.match(filter);
    const QString patterns = match.hasMatch() ? match.captured(1) : filter;
    return patterns.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

} // namespace quintrel
