// The list's order and selection, and each row's factor: the rows kept in
// the sort key's order as values change, the selection following its file.

#include "state/list/file_list_model.hpp"

#include <algorithm>

namespace quintrel {

void FileListModel::sort(SortKey key)
{
    sort(key, descendingByDefault(key));
}

void FileListModel::sort(SortKey key, bool descending)
{
    const bool changedKey = key != sortKey_ || descending != descending_;
    if (changedKey)
        takeUndo();
    sortKey_ = key;
    descending_ = descending;
    keepSorted();
    if (changedKey)
        emit sortKeyChanged();
}

bool FileListModel::inOrder(const Row& a, const Row& b) const
{
    // Either direction, ties go by name and then by the order added.
    const auto byName = [](const Row& a, const Row& b) {
        const int compared = a.name.compare(b.name, Qt::CaseInsensitive);
        return compared != 0 ? compared < 0 : a.added < b.added;
    };
    const auto directed = [this](const auto& aValue, const auto& bValue) {
        return descending_ ? bValue < aValue : aValue < bValue;
    };
    switch (sortKey_) {
    case SortKey::added:
        return directed(a.added, b.added);
    case SortKey::name: {
        const int compared = a.name.compare(b.name, Qt::CaseInsensitive);
        return compared != 0 ? directed(compared, 0) : a.added < b.added;
    }
    case SortKey::tempo:
    case SortKey::confidence:
        break;
    case SortKey::dance:
        return danceInOrder(a, b, descending_);
    }
    // Rows with nothing to sort by stay at the end.
    if (a.result.has_value() != b.result.has_value())
        return a.result.has_value();
    if (!a.result)
        return byName(a, b);
    // The tempo as the row shows it.
    const double aValue = sortKey_ == SortKey::tempo ? *shownTempo(a) : a.result->confidence;
    const double bValue = sortKey_ == SortKey::tempo ? *shownTempo(b) : b.result->confidence;
    return aValue != bValue ? directed(aValue, bValue) : byName(a, b);
}

void FileListModel::keepInPlace(int position)
{
    const auto less = [this](const Row& a, const Row& b) { return inOrder(a, b); };
    const auto begin = rows_.begin();
    const auto at = begin + position;
    const bool afterPrevious = position == 0 || !less(*at, *(at - 1));
    const bool beforeNext = position + 1 == rowCount() || !less(*(at + 1), *at);
    if (afterPrevious && beforeNext)
        return;
    std::optional<std::uint64_t> selectedId;
    if (selected_ >= 0)
        selectedId = rows_[static_cast<std::size_t>(selected_)].id;
    const int selectedBefore = selected_;
    // The other rows are in order: the row goes before the first that
    // comes after it, one move for the view instead of a new layout.
    const int target = static_cast<int>(
        (afterPrevious ? std::upper_bound(at + 1, rows_.end(), *at, less) : std::upper_bound(begin, at, *at, less)) -
        begin);
    beginMoveRows({}, position, position, {}, target);
    if (target < position)
        std::rotate(begin + target, at, at + 1);
    else
        std::rotate(at, at + 1, begin + target);
    for (int i = std::min(position, target); i < std::max(position + 1, target); ++i)
        index_.insert(rows_[static_cast<std::size_t>(i)].id, i);
    endMoveRows();
    if (selectedId)
        setSelectedRow(rowOf(*selectedId));
    if (position == selectedBefore)
        emit selectionMoved();
}

void FileListModel::keepSorted()
{
    const auto less = [this](const Row& a, const Row& b) { return inOrder(a, b); };
    // Most changes leave the order as it was: checked in one pass, and the
    // view is told of a new layout only when rows move.
    if (std::is_sorted(rows_.begin(), rows_.end(), less))
        return;
    std::optional<std::uint64_t> selectedId;
    if (selected_ >= 0)
        selectedId = rows_[static_cast<std::size_t>(selected_)].id;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<std::uint64_t> persistentIds;
    for (const QModelIndex& at : before)
        persistentIds.push_back(rows_[static_cast<std::size_t>(at.row())].id);

    std::sort(rows_.begin(), rows_.end(), less);
    reindex();
    QModelIndexList after;
    for (std::uint64_t id : persistentIds)
        after.push_back(index(rowOf(id)));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    if (selectedId) {
        setSelectedRow(rowOf(*selectedId));
        emit selectionMoved();
    }
}

void FileListModel::setSelectedRow(int row)
{
    const int selected = row >= 0 && row < rowCount() ? row : -1;
    if (selected == selected_)
        return;
    selected_ = selected;
    emit selectedRowChanged();
}

std::optional<double> FileListModel::shownTempo(const Row& row)
{
    return row.readings ? std::optional<double>(row.readings->base * row.factor) : std::nullopt;
}

std::optional<double> FileListModel::shownTempo(int row) const
{
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    return shownTempo(rows_[static_cast<std::size_t>(row)]);
}

double FileListModel::factor(int row) const
{
    return rows_.at(static_cast<std::size_t>(row)).factor;
}

void FileListModel::setFactor(int row, double factor)
{
    if (row < 0 || row >= rowCount() || rows_[static_cast<std::size_t>(row)].factor == factor)
        return;
    rows_[static_cast<std::size_t>(row)].factor = factor;
    rows_[static_cast<std::size_t>(row)].audioChanged = false;
    rememberChoice(rows_[static_cast<std::size_t>(row)]);
    changed(row);
    keepInPlace(row);
}

} // namespace quintrel
