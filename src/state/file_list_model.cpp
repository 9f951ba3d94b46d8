#include "state/file_list_model.hpp"

#include "analysis/confidence_level.hpp"
#include "analysis/errors.hpp"
#include "analysis/thread_budget.hpp"
#include "state/main_thread.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <exception>
#include <set>
#include <system_error>

namespace quintrel {

namespace {

const QString noBeatText = QStringLiteral("No steady beat found in this file.");
const QString notAudioText = QStringLiteral("This file can't be read as audio.");

QString fromPath(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

bool isHidden(const std::filesystem::path& path)
{
    const auto name = path.filename().native();
    return !name.empty() && name.front() == '.';
}

bool hasAudioExtension(const std::filesystem::path& file)
{
    QString extension = fromPath(file.extension());
    if (extension.startsWith(QLatin1Char('.')))
        extension.remove(0, 1);
    return FileListModel::audioExtensions().contains(extension.toLower());
}

// What tells a file apart from the other names it may have.
QString realLocation(const std::filesystem::path& file)
{
    std::error_code error;
    const std::filesystem::path real = std::filesystem::weakly_canonical(file, error);
    return fromPath(error ? file : real);
}

// Quotes a field that holds the separator, a quote or a line break, with
// its quotes doubled, so that spreadsheets read it back as it was.
QString field(const QString& text, QChar separator)
{
    const bool quote = text.contains(separator) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!quote)
        return text;
    QString escaped = text;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

FileListPlatform FileListPlatform::system()
{
    FileListPlatform platform;
    platform.estimateFile = [](const std::filesystem::path& file, std::stop_token stop) {
        // Each file holds one thread of the budget; its decode takes more
        // only while they are free, as the command line's -j does.
        const ThreadBudget::Lease own = ThreadBudget::process().acquire();
        const DecodeOptions options{.maxThreads = 0, .budget = &ThreadBudget::process(), .stop = std::move(stop)};
        return TempoEstimator::searchFile(file, options);
    };
    platform.maxParallel = static_cast<unsigned>(ThreadBudget::process().capacity());
    platform.readTagTempo = [](const std::filesystem::path& file) { return tags::readTempo(file); };
    platform.writeTagTempo = [](const std::filesystem::path& file, double bpm, const tags::WriteOptions& options) {
        return tags::writeTempo(file, bpm, options);
    };
    return platform;
}

const QStringList& FileListModel::audioExtensions()
{
    static const QStringList extensions{
        QStringLiteral("wav"), QStringLiteral("wave"), QStringLiteral("aif"), QStringLiteral("aiff"),
        QStringLiteral("aifc"), QStringLiteral("mp3"), QStringLiteral("m4a"), QStringLiteral("aac"),
        QStringLiteral("flac"), QStringLiteral("ogg"), QStringLiteral("oga"), QStringLiteral("opus"),
        QStringLiteral("wv"), QStringLiteral("ape"), QStringLiteral("wma"), QStringLiteral("mka"),
        QStringLiteral("mp4"), QStringLiteral("caf"), QStringLiteral("au"), QStringLiteral("snd"),
        QStringLiteral("ac3"), QStringLiteral("mp2"), QStringLiteral("amr"), QStringLiteral("3gp"),
        QStringLiteral("webm")};
    return extensions;
}

FileListModel::FileListModel(FileListPlatform platform, QObject* parent)
    : QAbstractListModel(parent), platform_(std::move(platform)), pool_(std::make_unique<QThreadPool>()),
      tagPool_(std::make_unique<QThreadPool>())
{
    pool_->setMaxThreadCount(static_cast<int>(std::max(1u, platform_.maxParallel)));
    tagPool_->setMaxThreadCount(static_cast<int>(std::max(1u, platform_.maxParallel)));
    // Whether tags can be written follows the analyses.
    connect(this, &FileListModel::progressChanged, this, &FileListModel::tagsChanged);
}

FileListModel::~FileListModel()
{
    tagGeneration_->fetch_add(1);
    tagPool_->clear();
    tagPool_->waitForDone();
    cancelAll();
    // Running analyses finish here; what they post back finds no model.
    pool_->waitForDone();
}

int FileListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return row.name;
    case PathRole:
        return fromPath(row.path);
    case BpmRole:
        return row.result ? QVariant(row.result->bpm) : QVariant();
    case ConfidenceRole:
        return row.result ? QVariant(row.result->confidence) : QVariant();
    case ConfidenceLabelRole:
        return row.result ? QString::fromUtf8(confidenceText(confidenceLevel(row.result->confidence)).data())
                          : QString();
    case StateRole:
        return static_cast<int>(row.state);
    case StateTextRole:
        switch (row.state) {
        case RowState::waiting:
            return tr("Waiting");
        case RowState::analysing:
            return tr("Analysing…");
        case RowState::done:
            return QString();
        case RowState::noBeat:
            return tr("No steady beat");
        case RowState::error:
            return row.error;
        case RowState::stopped:
            return tr("Stopped");
        }
        return {};
    case ErrorRole:
        return row.error;
    case TagOutcomeRole:
        return row.tagOutcome;
    case TagFailedRole:
        return row.tagFailed;
    default:
        return {};
    }
}

QHash<int, QByteArray> FileListModel::roleNames() const
{
    return {{NameRole, "name"},
            {PathRole, "path"},
            {BpmRole, "bpm"},
            {ConfidenceRole, "confidence"},
            {ConfidenceLabelRole, "confidenceLabel"},
            {StateRole, "state"},
            {StateTextRole, "stateText"},
            {ErrorRole, "error"},
            {TagOutcomeRole, "tagOutcome"},
            {TagFailedRole, "tagFailed"}};
}

void FileListModel::addPaths(const std::vector<std::filesystem::path>& paths)
{
    std::vector<Found> found;
    for (const auto& path : paths) {
        std::error_code error;
        if (std::filesystem::is_directory(path, error))
            findAudioFiles(path, found);
        else
            found.push_back({path, realLocation(path)});
    }
    addFound(std::move(found));
    emit progressChanged();
}

void FileListModel::addUrls(const QList<QUrl>& urls)
{
    std::vector<std::filesystem::path> paths;
    // URLs that are not local files are skipped. encodeName gives the bytes the file system uses,
    // the reverse of fromPath.
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            paths.emplace_back(QFile::encodeName(url.toLocalFile()).toStdString());
    addPaths(paths);
}

void FileListModel::findAudioFiles(const std::filesystem::path& folder, std::vector<Found>& found)
{
    namespace fs = std::filesystem;
    // Folders already walked, by their real location: a link back up the
    // tree would otherwise be walked for ever.
    std::set<fs::path> walked;
    std::vector<fs::path> pending{folder};
    while (!pending.empty()) {
        const fs::path current = pending.back();
        pending.pop_back();
        std::error_code error;
        const fs::path real = fs::canonical(current, error);
        if (error || !walked.insert(real).second)
            continue;
        // The kinds of the entries come with the listing: no look-up per
        // file unless it is a link.
        std::vector<fs::directory_entry> entries;
        for (fs::directory_iterator it(current, error), end; !error && it != end; it.increment(error))
            entries.push_back(*it);
        std::sort(entries.begin(), entries.end());
        std::vector<fs::path> subfolders;
        for (const auto& entry : entries) {
            if (isHidden(entry.path()))
                continue;
            std::error_code kindError;
            if (entry.is_directory(kindError))
                subfolders.push_back(entry.path());
            else if (entry.is_regular_file(kindError) && hasAudioExtension(entry.path()))
                found.push_back({entry.path(), entry.is_symlink(kindError)
                                                   ? realLocation(entry.path())
                                                   : fromPath(real / entry.path().filename())});
        }
        pending.insert(pending.end(), subfolders.rbegin(), subfolders.rend());
    }
}

void FileListModel::addFound(std::vector<Found> found)
{
    // A thousand files dropped at once are one insertion for the view, not a
    // thousand: the main thread stays free to draw.
    std::vector<Found> added;
    for (Found& file : found) {
        if (known_.contains(file.key))
            continue;
        known_.insert(file.key, 0);
        added.push_back(std::move(file));
    }
    if (added.empty())
        return;
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
    for (Found& file : added) {
        Row row;
        row.id = nextId_++;
        auto name = file.file.filename();
        row.name = fromPath(name.empty() ? file.file : name);
        row.path = std::move(file.file);
        index_.insert(row.id, rowCount());
        known_.insert(file.key, row.id);
        rows_.push_back(std::move(row));
    }
    endInsertRows();
    for (std::size_t i = static_cast<std::size_t>(first); i < rows_.size(); ++i)
        queue(rows_[i]);
}

struct FileListModel::Job {
    std::uint64_t id;
    std::filesystem::path file;
    std::shared_ptr<const std::atomic<std::uint64_t>> generation;
    std::uint64_t queuedIn; // the generation when queued
    FileListPlatform::FileEstimator estimateFile;
    std::stop_token stop;
    QPointer<FileListModel> model;
    TagTempoReader readTagTempo = {};
};

void FileListModel::queue(Row& row)
{
    Job job{row.id,
            row.path,
            generation_,
            generation_->load(),
            platform_.estimateFile,
            running_.get_token(),
            QPointer<FileListModel>(this)};
    job.readTagTempo = platform_.readTagTempo;
    pool_->start([job = std::move(job)] {
        if (job.generation->load() != job.queuedIn)
            return;
        onMainThread(job.model, [id = job.id](FileListModel& model) { model.started(id); });
        std::optional<RangedResults> results;
        std::optional<QString> error;
        bool stopped = false;
        try {
            // Only the results are kept, not the search: a list may hold thousands.
            if (const auto search = job.estimateFile(job.file, job.stop))
                results.emplace(*search);
        } catch (const AnalysisCancelled&) {
            stopped = true;
        } catch (const std::exception& failure) {
            error = QString::fromUtf8(failure.what());
        } catch (...) {
            error = notAudioText;
        }
        if (stopped) {
            onMainThread(job.model, [id = job.id](FileListModel& model) { model.stoppedWhileRunning(id); });
            return;
        }
        // Beside the analysis, so that a write of the tempo can say which
        // files hold a different one; arrives before the result.
        if (results && job.readTagTempo)
            onMainThread(job.model, [id = job.id, tempo = readTagTempoQuietly(job.readTagTempo, job.file)](
                                        FileListModel& model) { model.tagRead(id, tempo); });
        onMainThread(job.model, [id = job.id, results, error = std::move(error)](FileListModel& model) mutable {
            model.finished(id, results, std::move(error));
        });
    });
}

void FileListModel::started(std::uint64_t id)
{
    const int row = rowOf(id);
    if (row < 0 || rows_[static_cast<std::size_t>(row)].state != RowState::waiting)
        return;
    rows_[static_cast<std::size_t>(row)].state = RowState::analysing;
    changed(row);
}

void FileListModel::finished(std::uint64_t id, std::optional<RangedResults> results, std::optional<QString> error)
{
    const int position = rowOf(id);
    if (position < 0)
        return; // cleared meanwhile
    Row& row = rows_[static_cast<std::size_t>(position)];
    if (error) {
        row.state = RowState::error;
        row.error = *error;
    } else {
        row.results = results;
        row.result = ranged(row.results);
        row.state = row.results ? RowState::done : RowState::noBeat;
        if (!row.results)
            row.error = noBeatText;
    }
    ++analysed_;
    changed(position);
    emit progressChanged();
}

int FileListModel::rowOf(std::uint64_t id) const
{
    // -1 stands for a row that is gone; callbacks that arrive late rely on it.
    return index_.value(id, -1);
}

void FileListModel::reindex()
{
    // Needed after every reordering of rows_, or outcomes would land on the wrong rows.
    index_.clear();
    for (std::size_t i = 0; i < rows_.size(); ++i)
        index_.insert(rows_[i].id, static_cast<int>(i));
}

void FileListModel::changed(int row)
{
    const QModelIndex at = index(row);
    // Names no roles, which Qt takes as all of them having changed.
    emit dataChanged(at, at);
}

void FileListModel::cancelAll()
{
    generation_->fetch_add(1);
    running_.request_stop();
    running_ = std::stop_source();
}

void FileListModel::stoppedWhileRunning(std::uint64_t id)
{
    const int position = rowOf(id);
    if (position < 0)
        return; // cleared meanwhile
    rows_[static_cast<std::size_t>(position)].state = RowState::stopped;
    changed(position);
    emit progressChanged();
}

void FileListModel::stop()
{
    cancelAll();
    pool_->clear();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].state == RowState::waiting) {
            rows_[i].state = RowState::stopped;
            changed(static_cast<int>(i));
        }
    }
    emit progressChanged();
}

void FileListModel::clear()
{
    cancelAll();
    pool_->clear();
    tagGeneration_->fetch_add(1);
    tagPool_->clear();
    tagWrites_ = 0;
    beginResetModel();
    rows_.clear();
    index_.clear();
    known_.clear();
    analysed_ = 0;
    endResetModel();
    emit progressChanged();
}

void FileListModel::sort(SortKey key)
{
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<std::uint64_t> persistentIds;
    for (const QModelIndex& at : before)
        persistentIds.push_back(rows_[static_cast<std::size_t>(at.row())].id);

    // Rows without a tempo go last, in name order, whatever the key.
    auto byName = [](const Row& a, const Row& b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; };
    std::stable_sort(rows_.begin(), rows_.end(), [&](const Row& a, const Row& b) {
        if (key == SortKey::name)
            return byName(a, b);
        if (a.result.has_value() != b.result.has_value())
            return a.result.has_value();
        if (!a.result)
            return byName(a, b);
        if (key == SortKey::tempo)
            return a.result->bpm < b.result->bpm;
        return a.result->confidence > b.result->confidence;
    });
    reindex();
    QModelIndexList after;
    for (std::uint64_t id : persistentIds)
        after.push_back(index(rowOf(id)));
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

int FileListModel::sortBy(int key, int keep)
{
    const bool kept = keep >= 0 && keep < rowCount();
    const std::uint64_t id = kept ? rows_[static_cast<std::size_t>(keep)].id : 0;
    sort(static_cast<SortKey>(std::clamp(key, 0, 2)));
    return kept ? rowOf(id) : -1;
}

void FileListModel::setTempoRange(std::optional<TempoRange> range)
{
    range_ = range;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // Rows without results have nothing to choose from. For the others the change signal also
        // refreshes the section roles, which read range_ when asked.
        if (!rows_[i].results)
            continue;
        rows_[i].result = ranged(rows_[i].results);
        changed(static_cast<int>(i));
    }
}

std::optional<TempoEstimator::Result> FileListModel::ranged(const std::optional<RangedResults>& results) const
{
    if (!results)
        return std::nullopt;
    return results->under(range_);
}

bool FileListModel::working() const
{
    return std::any_of(rows_.begin(), rows_.end(), [](const Row& row) {
        return row.state == RowState::waiting || row.state == RowState::analysing;
    });
}

QString FileListModel::progressText() const
{
    // The total includes stopped rows, so after a stop the text can stay at "3 of 10 analysed".
    return tr("%1 of %2 analysed").arg(analysed_).arg(rowCount());
}

QString FileListModel::table(QChar separator) const
{
    QString text;
    const QStringList header{tr("File"), tr("Tempo"), tr("Confidence"), tr("Path")};
    for (qsizetype i = 0; i < header.size(); ++i)
        text += (i ? QString(separator) : QString()) + field(header[i], separator);
    text += QLatin1Char('\n');
    for (const Row& row : rows_) {
        const QString tempo = row.result ? QString::number(row.result->bpm, 'f', 1) : QString();
        const QString label = row.result ? QString::fromUtf8(confidenceText(confidenceLevel(row.result->confidence)).data())
                                         : row.error;
        text += field(row.name, separator) + separator + tempo + separator + field(label, separator) + separator +
                field(fromPath(row.path), separator) + QLatin1Char('\n');
    }
    return text;
}

QString FileListModel::tsvText() const
{
    return table(QLatin1Char('\t'));
}

QString FileListModel::csvText() const
{
    return table(QLatin1Char(','));
}

std::optional<TempoEstimator::Result> FileListModel::result(int row) const
{
    // Tolerates a row outside the list, such as -1 for no selection. The accessors below use at()
    // and throw std::out_of_range instead; a negative row becomes a huge index and throws too.
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    return rows_[static_cast<std::size_t>(row)].result;
}

const std::optional<RangedResults>& FileListModel::rangedResults(int row) const
{
    // A reference into the row itself, valid only until the rows are changed.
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

void FileListModel::tagRead(std::uint64_t id, std::optional<double> tempo)
{
    const int position = rowOf(id);
    if (position >= 0)
        rows_[static_cast<std::size_t>(position)].tagTempo = tempo;
}

bool FileListModel::canWriteTags() const
{
    return !working() && !writingTags() &&
           std::any_of(rows_.begin(), rows_.end(), [](const Row& row) { return row.result.has_value(); });
}

int FileListModel::tagChangeCount() const
{
    return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [](const Row& row) {
        return row.result && !tagHolds(row.tagTempo, row.result->bpm);
    }));
}

int FileListModel::tagConflictCount() const
{
    return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [](const Row& row) {
        return row.result && tagHoldsOther(row.tagTempo, row.result->bpm);
    }));
}

QString FileListModel::tagWriteQuestion() const
{
    const int changes = tagChangeCount();
    const int conflicts = tagConflictCount();
    if (changes == 0)
        return tr("Every file's tags already hold its tempo.");
    QStringList question{changes == 1 ? tr("Write the tempo to 1 file?")
                                      : tr("Write the tempo to %1 files?").arg(changes)};
    if (conflicts == 1 && changes == 1)
        question << tr("It already holds a different tempo.");
    else if (conflicts == 1)
        question << tr("1 of them already holds a different tempo.");
    else if (conflicts > 1)
        question << tr("%1 of them already hold a different tempo.").arg(conflicts);
    return question.join(QLatin1Char(' '));
}

void FileListModel::writeTags(bool overwrite)
{
    if (!canWriteTags())
        return;
    const std::uint64_t generation = tagGeneration_->load();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        if (!row.result)
            continue;
        row.tagOutcome = tr("Writing tags…");
        row.tagFailed = false;
        ++tagWrites_;
        changed(static_cast<int>(i));
        tagPool_->start([write = platform_.writeTagTempo, file = row.path, bpm = row.result->bpm, overwrite,
                         id = row.id, current = tagGeneration_, generation, model = QPointer<FileListModel>(this)] {
            if (current->load() != generation)
                return;
            TagWriteReport report = writeTagTempo(write, file, bpm, overwrite);
            onMainThread(model, [id, generation, report = std::move(report)](FileListModel& list) {
                list.tagWritten(id, generation, report);
            });
        });
    }
    emit tagsChanged();
}

void FileListModel::tagWritten(std::uint64_t id, std::uint64_t generation, const TagWriteReport& report)
{
    if (generation != tagGeneration_->load())
        return; // cleared meanwhile
    const int position = rowOf(id);
    if (position >= 0) {
        Row& row = rows_[static_cast<std::size_t>(position)];
        row.tagOutcome = report.text;
        row.tagFailed = report.failed;
        if (!report.failed)
            row.tagTempo = report.tagTempo;
        changed(position);
    }
    if (--tagWrites_ == 0)
        emit tagsChanged();
}

} // namespace quintrel
