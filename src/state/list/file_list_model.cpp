// The window's list of files: its rows added, analysed through the file
// jobs, stopped and cleared, and the tempo range applied to them.

#include "state/list/file_list_model.hpp"

#include "analysis/thread_budget.hpp"
#include "tags/tempo_tags.hpp"

#include <QFile>
#include <QPointer>
#include <QUrl>

#include <algorithm>

namespace quintrel {

FileListPlatform FileListPlatform::system()
{
    FileListPlatform platform;
    platform.estimateFile = searchFileInBackground;
    platform.maxParallel = static_cast<unsigned>(ThreadBudget::process().capacity());
    platform.readTagTempo = fileTagReader();
    platform.writeTagTempo = fileTagWriter();
    platform.removeLeftovers = [](const std::filesystem::path& folder) { tags::removeLeftoverCopies(folder); };
    return platform;
}

FileListModel::FileListModel(FileListPlatform platform, QObject* parent)
    : QAbstractListModel(parent), readsTags_(static_cast<bool>(platform.readTagTempo)),
      jobs_(FileJobs::ownPools({std::move(platform.estimateFile), std::move(platform.readTagTempo),
                                std::move(platform.writeTagTempo)},
                               platform.maxParallel)),
      leftovers_(std::move(platform.removeLeftovers))
{
    // Whether tags can be written follows the analyses.
    connect(this, &FileListModel::progressChanged, this, &FileListModel::tagsChanged);
}

// The jobs drop what waits and wait for what runs; what that posts back
// finds no model. The library's thread keeps the list as it is now before
// it ends.
FileListModel::~FileListModel()
{
    lookUpDrops_->fetch_add(1);
    if (sessionSaveDue_)
        saveSession();
}

int FileListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int FileListModel::addPaths(const std::vector<std::filesystem::path>& paths)
{
    std::vector<FoundFile> found = findAudioFiles(paths);
    const std::optional<QString> firstKey = found.empty() ? std::nullopt : std::optional<QString>(found.front().key);
    addFound(std::move(found));
    emit progressChanged();
    return firstKey ? rowOf(known_.value(*firstKey)) : -1;
}

int FileListModel::addUrls(const QList<QUrl>& urls)
{
    std::vector<std::filesystem::path> paths;
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            paths.emplace_back(QFile::encodeName(url.toLocalFile()).toStdString());
    return addPaths(paths);
}

void FileListModel::addFound(std::vector<FoundFile> found)
{
    // A thousand files dropped at once are one insertion for the view, not a
    // thousand: the main thread stays free to draw.
    std::vector<FoundFile> added;
    for (FoundFile& file : found) {
        if (known_.contains(file.key))
            continue;
        known_.insert(file.key, 0);
        // The key is the file's real location: its folder's is in it.
        leftovers_.touch(std::filesystem::path(QFile::encodeName(file.key).toStdString()).parent_path());
        added.push_back(std::move(file));
    }
    if (added.empty())
        return;
    takeUndo();
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
    for (FoundFile& file : added) {
        Row row;
        row.id = nextId_++;
        row.added = row.id;
        auto name = file.file.filename();
        row.name = fromPath(name.empty() ? file.file : name);
        row.inFolder = pathInFolder(file);
        row.path = std::move(file.file);
        index_.insert(row.id, rowCount());
        known_.insert(file.key, row.id);
        rows_.push_back(std::move(row));
    }
    endInsertRows();
    for (std::size_t i = static_cast<std::size_t>(first); i < rows_.size(); ++i)
        queue(rows_[i]);
    keepSorted();
}

void FileListModel::queue(const Row& row)
{
    if (!library_) {
        analyse(row, {}, std::nullopt, {});
        return;
    }
    // What the library knows of the files added at once is asked in one go.
    if (toLookUp_.empty())
        QMetaObject::invokeMethod(this, &FileListModel::lookUpQueued, Qt::QueuedConnection);
    toLookUp_.emplace_back(row.id, row.path);
}

void FileListModel::started(std::uint64_t id)
{
    const int row = rowOf(id);
    if (row < 0 || rows_[static_cast<std::size_t>(row)].state != RowState::Waiting)
        return;
    rows_[static_cast<std::size_t>(row)].state = RowState::Analysing;
    changed(row);
}

void FileListModel::finished(std::uint64_t id, const AnalysisOutcome& outcome, const library::UserChoice& choice)
{
    const int position = rowOf(id);
    if (position < 0)
        return; // cleared meanwhile
    Row& row = rows_[static_cast<std::size_t>(position)];
    if (outcome.error) {
        row.state = RowState::Error;
        row.error = outcome.error->text;
        row.errorDetail = outcome.error->detail;
    } else {
        // Only the results are kept, not the search: a list may hold thousands.
        row.results = outcome.ranged;
        row.sections = outcome.sections;
        row.taken = choice.bpm;
        row.checked = choice.checked && row.results;
        row.factor = 1.0;
        rerange(row);
        row.state = row.results ? RowState::Done : RowState::NoBeat;
        if (!row.results)
            row.error = noSteadyBeatText();
        // Read beside the analysis, so that a write of the tempo can say
        // which files hold a different one.
        row.tagTempo = outcome.tagTempo;
    }
    ++analysed_;
    changed(position);
    keepInPlace(position);
    emit progressChanged();
}

int FileListModel::rowOf(std::uint64_t id) const
{
    return index_.value(id, -1);
}

void FileListModel::reindex()
{
    index_.clear();
    for (std::size_t i = 0; i < rows_.size(); ++i)
        index_.insert(rows_[i].id, static_cast<int>(i));
}

void FileListModel::changed(int row)
{
    const QModelIndex at = index(row);
    emit dataChanged(at, at);
}

void FileListModel::stoppedWhileRunning(std::uint64_t id)
{
    const int position = rowOf(id);
    if (position < 0)
        return; // cleared meanwhile
    rows_[static_cast<std::size_t>(position)].state = RowState::Stopped;
    changed(position);
    emit progressChanged();
}

void FileListModel::stop()
{
    jobs_->dropAnalyses();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].state == RowState::Waiting) {
            rows_[i].state = RowState::Stopped;
            changed(static_cast<int>(i));
        }
    }
    emit progressChanged();
}

void FileListModel::clear()
{
    jobs_->dropAnalyses();
    jobs_->dropTagWrites();
    tagWrites_ = 0;
    tagSkips_ = 0;
    const bool undoWas = cleared_.has_value();
    cleared_.reset();
    if (!rows_.empty()) {
        cleared_.emplace();
        if (selected_ >= 0)
            cleared_->selected = rows_[static_cast<std::size_t>(selected_)].id;
        cleared_->rows = std::move(rows_);
        cleared_->known = std::move(known_);
        cleared_->analysed = analysed_;
    }
    if (cleared_.has_value() || undoWas)
        emit undoChanged();
    toLookUp_.clear();
    lookUpDrops_->fetch_add(1);
    setSelectedRow(-1);
    beginResetModel();
    rows_.clear();
    index_.clear();
    known_.clear();
    leftovers_.forget();
    analysed_ = 0;
    endResetModel();
    emit progressChanged();
}

void FileListModel::setTempoRange(std::optional<TempoRange> range)
{
    range_ = range;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (!rows_[i].results)
            continue;
        rerange(rows_[i]);
        changed(static_cast<int>(i));
    }
    keepSorted();
}

std::optional<TempoEstimator::Result> FileListModel::ranged(const std::optional<RangedResults>& results) const
{
    if (!results)
        return std::nullopt;
    return results->under(range_);
}

const SectionShape* FileListModel::shapeOf(const Row& row) const
{
    return row.result && row.sections ? &row.sections->under(range_) : nullptr;
}

const SectionShape* FileListModel::sections(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    return shapeOf(rows_[static_cast<std::size_t>(row)]);
}

bool FileListModel::working() const
{
    if (restoring_ || !toLookUp_.empty())
        return true;
    return std::any_of(rows_.begin(), rows_.end(), [](const Row& row) {
        return row.state == RowState::Waiting || row.state == RowState::Analysing;
    });
}

QString FileListModel::progressText() const
{
    return tr("%1 of %2 analysed").arg(analysed_).arg(rowCount());
}

std::optional<TempoEstimator::Result> FileListModel::result(int row) const
{
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    return rows_[static_cast<std::size_t>(row)].result;
}

const std::optional<RangedResults>& FileListModel::rangedResults(int row) const
{
    return rows_.at(static_cast<std::size_t>(row)).results;
}

FileListModel::RowState FileListModel::state(int row) const
{
    return rows_.at(static_cast<std::size_t>(row)).state;
}

std::filesystem::path FileListModel::path(int row) const
{
    return rows_.at(static_cast<std::size_t>(row)).path;
}

std::optional<QString> FileListModel::error(int row) const
{
    const QString& error = rows_.at(static_cast<std::size_t>(row)).error;
    return error.isEmpty() ? std::nullopt : std::optional<QString>(error);
}

std::optional<FileFailure> FileListModel::failure(int row) const
{
    const Row& listed = rows_.at(static_cast<std::size_t>(row));
    if (listed.error.isEmpty())
        return std::nullopt;
    return FileFailure{listed.error, listed.errorDetail};
}

} // namespace quintrel
