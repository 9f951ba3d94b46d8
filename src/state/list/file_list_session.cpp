// The list kept as the session's and brought back at launch, the library's
// note, Clear's undo, and forgetting a file.

#include "state/library/library_access.hpp"
#include "state/list/file_list_model.hpp"
#include "threads/qt/qt_main_thread.hpp"

#include <QMetaEnum>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <utility>

namespace quintrel {

namespace {

// Changes to the list within this long are saved together.
constexpr int sessionSaveDelayMs = 1000;

// The key's name, "tempo", and " reversed" after it when the rows go the
// other way from the key's own direction: a list kept before the direction
// could be turned reads as it was.
const QString reversedSuffix = QStringLiteral(" reversed");

QString sortName(FileListModel::SortKey key, bool descending)
{
    const QString name =
        QString::fromLatin1(QMetaEnum::fromType<FileListModel::SortKey>().valueToKey(static_cast<int>(key)));
    return descending == FileListModel::descendingByDefault(key) ? name : name + reversedSuffix;
}

struct SortOrder {
    FileListModel::SortKey key;
    bool descending;
};

std::optional<SortOrder> sortNamed(QString name)
{
    const bool reversed = name.endsWith(reversedSuffix);
    if (reversed)
        name.chop(reversedSuffix.size());
    bool valid = false;
    const int value = QMetaEnum::fromType<FileListModel::SortKey>().keyToValue(name.toLatin1().constData(), &valid);
    if (!valid)
        return std::nullopt;
    const auto key = static_cast<FileListModel::SortKey>(value);
    return SortOrder{key, FileListModel::descendingByDefault(key) != reversed};
}

} // namespace

void FileListModel::useLibrary(std::shared_ptr<LibraryAccess> library)
{
    library_ = std::move(library);
    restoring_ = true;
    for (const auto signal : {&FileListModel::sortKeyChanged, &FileListModel::selectedRowChanged})
        connect(this, signal, this, &FileListModel::scheduleSessionSave);
    connect(this, &QAbstractItemModel::rowsInserted, this, &FileListModel::scheduleSessionSave);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &FileListModel::scheduleSessionSave);
    connect(this, &QAbstractItemModel::modelReset, this, &FileListModel::scheduleSessionSave);

    const QPointer<QObject> self(this);
    library_->post([self, model = this](LibraryAccess::Open& open) {
        std::optional<std::string> note = open.note;
        const bool available = open.library != nullptr;
        library::Session session;
        if (open.session) {
            try {
                session = open.session->load();
            } catch (const library::LibraryError& error) {
                note = error.what();
            }
        }
        QtMainThread::application().postFor(self, [model, note, available, session](QObject&) {
            if (note)
                model->noteLibrary(available ? QString::fromStdString(*note)
                                             : tr("Results are not kept: %1").arg(QString::fromStdString(*note)));
            model->restore(session.files, QString::fromStdString(session.sort), session.selected);
        });
    });
    emit progressChanged();
}

void FileListModel::noteLibrary(const QString& note)
{
    // Once: the first thing to say about the library is the one that matters.
    if (!libraryNote_.isEmpty())
        return;
    libraryNote_ = note;
    emit libraryNoteChanged();
}

void FileListModel::restore(std::vector<std::filesystem::path> files, const QString& sort,
                            const std::optional<std::filesystem::path>& selected)
{
    restoring_ = false;
    std::vector<FoundFile> found;
    found.reserve(files.size());
    for (std::filesystem::path& file : files) {
        QString key = realLocation(file);
        found.push_back({std::move(file), std::move(key)});
    }
    // Kept while the list loaded: an earlier Clear's undo stays.
    std::optional<ClearedList> cleared = std::move(cleared_);
    cleared_.reset();
    addFound(std::move(found));
    cleared_ = std::move(cleared);
    if (const auto order = sortNamed(sort))
        this->sort(order->key, order->descending);
    if (selected && selected_ < 0) {
        const auto id = known_.constFind(realLocation(*selected));
        if (id != known_.constEnd())
            setSelectedRow(rowOf(*id));
    }
    emit progressChanged();
}

void FileListModel::takeUndo()
{
    if (!cleared_)
        return;
    cleared_.reset();
    emit undoChanged();
}

void FileListModel::undoClear()
{
    if (!cleared_ || !rows_.empty())
        return;
    ClearedList back = std::move(*cleared_);
    cleared_.reset();
    beginResetModel();
    rows_ = std::move(back.rows);
    known_ = std::move(back.known);
    analysed_ = back.analysed;
    QHash<std::uint64_t, std::uint64_t> renamed;
    for (Row& row : rows_) {
        // What was under way when cleared starts again, under a new id: what
        // its analysis or look-up of before the Clear still hands back is
        // dropped, not taken for the new one's.
        if (row.state == RowState::Analysing || row.state == RowState::Waiting) {
            const std::uint64_t before = row.id;
            row.id = nextId_++;
            renamed.insert(before, row.id);
            row.state = RowState::Waiting;
        }
        if (row.tagStatus == TagStatus::Writing)
            row.tagStatus = TagStatus::None;
    }
    for (auto key = known_.begin(); key != known_.end(); ++key)
        key.value() = renamed.value(key.value(), key.value());
    if (back.selected)
        back.selected = renamed.value(*back.selected, *back.selected);
    reindex();
    endResetModel();
    for (const Row& row : rows_)
        if (row.state == RowState::Waiting)
            queue(row);
    if (back.selected)
        setSelectedRow(rowOf(*back.selected));
    emit undoChanged();
    emit progressChanged();
}

void FileListModel::forget(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    takeUndo();
    const auto at = rows_.begin() + row;
    if (library_ && !at->identity.empty()) {
        library_->post([identity = at->identity](LibraryAccess::Open& open) {
            if (!open.library)
                return;
            try {
                open.library->forget(identity);
            } catch (const library::LibraryError&) {
                // Still listed there: the next look-up shows it again.
            }
        });
    }
    const RowState state = at->state;
    if (state == RowState::Done || state == RowState::NoBeat || state == RowState::Error ||
        state == RowState::Missing)
        --analysed_;
    for (auto key = known_.begin(); key != known_.end();)
        key = key.value() == at->id ? known_.erase(key) : std::next(key);
    const int selected = selected_;
    beginRemoveRows({}, row, row);
    rows_.erase(at);
    reindex();
    endRemoveRows();
    if (selected == row)
        setSelectedRow(-1);
    else if (selected > row) {
        selected_ = selected - 1;
        emit selectedRowChanged();
    }
    emit progressChanged();
}

void FileListModel::scheduleSessionSave()
{
    if (!library_ || restoring_ || sessionSaveDue_)
        return;
    sessionSaveDue_ = true;
    QTimer::singleShot(sessionSaveDelayMs, this, [this] {
        if (sessionSaveDue_)
            saveSession();
    });
}

void FileListModel::saveSession()
{
    sessionSaveDue_ = false;
    if (!library_)
        return;
    std::vector<const Row*> added;
    added.reserve(rows_.size());
    for (const Row& row : rows_)
        added.push_back(&row);
    // In the order added: the sort key puts them in its order again.
    std::sort(added.begin(), added.end(), [](const Row* a, const Row* b) { return a->added < b->added; });
    library::Session session;
    session.files.reserve(added.size());
    for (const Row* row : added)
        session.files.push_back(row->path);
    session.sort = sortName(sortKey_, descending_).toStdString();
    if (selected_ >= 0)
        session.selected = rows_[static_cast<std::size_t>(selected_)].path;
    library_->post([session = std::move(session)](LibraryAccess::Open& open) {
        if (!open.session)
            return;
        try {
            open.session->save(session);
        } catch (const library::LibraryError&) {
            // The list is not kept this time; the next change tries again.
        }
    });
}

} // namespace quintrel
