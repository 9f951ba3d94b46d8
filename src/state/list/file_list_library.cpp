// The list and the library: files it knows shown at once, analyses and the
// user's tempos kept in it, the list kept as the session's and brought back,
// the user's check mark, Clear's undo, and forgetting a file.

#include "state/library/library_access.hpp"
#include "state/list/file_list_model.hpp"
#include "threads/qt/qt_main_thread.hpp"

#include <QMetaEnum>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <exception>
#include <utility>

namespace quintrel {

struct FileListModel::Known {
    std::uint64_t id = 0;
    // The file is no longer there.
    bool gone = false;
    // Its audio identity; "" when it could not be read (the analysis says
    // why) or without a library: nothing is kept then.
    std::string identity;
    // The file as it was looked up: what its analysis is kept under.
    std::optional<library::FileStamp> stamp;
    // The library held an analysis of this version: results and sections
    // are its, worked out from `kept` on a worker thread, which then lets
    // it go.
    bool analysed = false;
    std::optional<library::Analysis> kept;
    std::optional<RangedResults> results;
    std::optional<RangedSections> sections;
    library::UserChoice choice;
    // Another audio took the place of the one the user set a tempo for.
    bool audioChanged = false;
};

namespace {

// Answers handed on at once: rows appear in steps without one event per
// file, and the results of a batch are worked out on one worker thread.
constexpr std::size_t answersAtOnce = 32;
// Batches being worked out at most: the library's thread waits beyond, so
// that the searches read (some 160 KB a file) never pile up.
constexpr int batchesInFlight = 32;

// Counts the batches handed to worker threads and not yet done.
class InFlight {
public:
    void enter()
    {
        std::unique_lock lock(mutex_);
        left_.wait(lock, [this] { return count_ < batchesInFlight; });
        ++count_;
    }
    void leave()
    {
        {
            const std::lock_guard lock(mutex_);
            --count_;
        }
        left_.notify_one();
    }

private:
    std::mutex mutex_;
    std::condition_variable left_;
    int count_ = 0;
};
// Changes to the list within this long are saved together.
constexpr int sessionSaveDelayMs = 1000;

QString sortName(FileListModel::SortKey key)
{
    return QString::fromLatin1(QMetaEnum::fromType<FileListModel::SortKey>().valueToKey(static_cast<int>(key)));
}

std::optional<FileListModel::SortKey> sortKeyNamed(const QString& name)
{
    bool valid = false;
    const int value = QMetaEnum::fromType<FileListModel::SortKey>().keyToValue(name.toLatin1().constData(), &valid);
    return valid ? std::optional(static_cast<FileListModel::SortKey>(value)) : std::nullopt;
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
    if (const auto key = sortKeyNamed(sort))
        this->sort(*key);
    if (selected && selected_ < 0) {
        const auto id = known_.constFind(realLocation(*selected));
        if (id != known_.constEnd())
            setSelectedRow(rowOf(*id));
    }
    emit progressChanged();
}

void FileListModel::lookUpQueued()
{
    if (toLookUp_.empty() || !library_)
        return;
    auto files = std::move(toLookUp_);
    toLookUp_.clear();
    const QPointer<QObject> self(this);
    library_->post([self, model = this, files = std::move(files), drops = lookUpDrops_,
                    queuedIn = lookUpDrops_->load()](LibraryAccess::Open& open) {
        std::vector<Known> answers;
        std::optional<std::string> failure;
        const auto inFlight = std::make_shared<InFlight>();
        // The kept searches refolded under every range, on the worker
        // threads: a long list comes back as fast as they allow.
        const auto handOver = [&] {
            inFlight->enter();
            QThreadPool::globalInstance()->start(
                [self, model, inFlight, answers = std::move(answers), failure]() mutable {
                    for (Known& known : answers) {
                        if (!known.kept)
                            continue;
                        if (known.kept->tempo) {
                            known.results.emplace(*known.kept->tempo);
                            if (known.kept->map)
                                known.sections.emplace(*known.kept->map);
                        }
                        known.kept.reset();
                    }
                    inFlight->leave();
                    QtMainThread::application().postFor(
                        self, [model, answers = std::move(answers), failure](QObject&) mutable {
                            if (failure)
                                model->noteLibrary(
                                    tr("Results are not kept: %1").arg(QString::fromStdString(*failure)));
                            model->applyKnown(answers);
                        });
                });
            answers = {};
            failure.reset();
        };
        for (const auto& [id, file] : files) {
            if (drops->load() != queuedIn)
                return;
            Known known;
            known.id = id;
            known.stamp = library::FileStamp::of(file);
            if (!known.stamp) {
                known.gone = true;
            } else if (open.library) {
                try {
                    library::Lookup lookup = open.library->find(file);
                    known.audioChanged = lookup.choiceForOldAudio.has_value();
                    if (lookup.found) {
                        library::Entry& entry = lookup.found->entry;
                        known.identity = entry.identity;
                        known.choice = entry.choice;
                        if (entry.analysis) {
                            known.analysed = true;
                            known.kept = std::move(entry.analysis);
                        }
                    } else if (lookup.identity) {
                        known.identity = *lookup.identity;
                    }
                } catch (const library::LibraryError& error) {
                    failure = error.what();
                } catch (const std::exception&) {
                    // The file can't be read: its analysis says why.
                }
            }
            answers.push_back(std::move(known));
            if (answers.size() >= answersAtOnce)
                handOver();
        }
        if (!answers.empty() || failure)
            handOver();
    });
}

void FileListModel::applyKnown(std::vector<Known>& found)
{
    for (Known& known : found)
        applyKnown(known);
    emit progressChanged();
}

void FileListModel::applyKnown(Known& known)
{
    const int position = rowOf(known.id);
    // Cleared or stopped meanwhile.
    if (position < 0 || rows_[static_cast<std::size_t>(position)].state != RowState::Waiting)
        return;
    Row& row = rows_[static_cast<std::size_t>(position)];
    row.identity = known.identity;
    if (known.gone) {
        row.state = RowState::Missing;
        row.error = tr("File not found");
        ++analysed_;
        changed(position);
        return;
    }
    if (!known.analysed) {
        row.audioChanged = known.audioChanged;
        analyse(row, std::move(known.identity), std::move(known.stamp), known.choice);
        if (known.audioChanged)
            changed(position);
        return;
    }
    row.results = std::move(known.results);
    row.sections = std::move(known.sections);
    row.taken = known.choice.bpm;
    row.checked = known.choice.checked && row.results;
    row.factor = 1.0;
    rerange(row);
    row.state = row.results ? RowState::Done : RowState::NoBeat;
    if (!row.results)
        row.error = noSteadyBeatText();
    ++analysed_;
    if (row.results && readsTags_) {
        // As an analysis reads them beside it: a write of the tempo then
        // says which files hold another.
        ++tagReadsDue_;
        jobs_->readTag(row.path, QPointer<QObject>(this), [this, id = row.id](std::optional<double> tempo) {
            --tagReadsDue_;
            if (const int at = rowOf(id); at >= 0)
                rows_[static_cast<std::size_t>(at)].tagTempo = tempo;
            emit tagsChanged();
        });
    }
    changed(position);
    keepInPlace(position);
}

void FileListModel::analyse(const Row& row, std::string identity, std::optional<library::FileStamp> stamp,
                            library::UserChoice choice)
{
    const bool keep = library_ && !identity.empty() && stamp;
    const QPointer<QObject> self(this);
    jobs_->analyse(
        row.path, self, [this, id = row.id] { started(id); },
        [this, self, id = row.id, identity = std::move(identity), stamp = std::move(stamp), choice,
         keep](const AnalysisOutcome& outcome) {
            if (outcome.stopped) {
                stoppedWhileRunning(id);
                return;
            }
            // A row forgotten meanwhile is not kept again.
            if (keep && !outcome.error && rowOf(id) >= 0) {
                library_->post([self, model = this, stamp = *stamp, identity,
                                analysis = library::Analysis{outcome.search, outcome.map}](LibraryAccess::Open& open) {
                    if (!open.library)
                        return;
                    try {
                        open.library->store(stamp, identity, analysis);
                    } catch (const library::LibraryError& error) {
                        QtMainThread::application().postFor(self, [model, text = std::string(error.what())](QObject&) {
                            model->noteLibrary(tr("Results are not kept: %1").arg(QString::fromStdString(text)));
                        });
                    }
                });
            }
            finished(id, outcome, choice);
        },
        {.readTag = readsTags_, .sections = true, .map = keep});
}

bool FileListModel::setByUser(const Row& row)
{
    if (!row.readings)
        return false;
    // Halving a doubled tempo is back at the one found; as offeredReadings
    // counts a reading within 1 % of it.
    const double found = row.readings->found.value_or(row.readings->base);
    return std::abs(row.readings->base * row.factor / found - 1.0) > 0.01;
}

std::optional<double> FileListModel::userTempo(const Row& row)
{
    return row.checked || setByUser(row) ? shownTempo(row) : std::nullopt;
}

void FileListModel::rememberChoice(const Row& row)
{
    if (!library_ || row.identity.empty())
        return;
    const library::UserChoice choice{userTempo(row), row.checked};
    const QPointer<QObject> self(this);
    library_->post([self, model = this, identity = row.identity, choice](LibraryAccess::Open& open) {
        if (!open.library)
            return;
        try {
            open.library->setChoice(identity, choice);
        } catch (const library::LibraryError& error) {
            QtMainThread::application().postFor(self, [model, text = std::string(error.what())](QObject&) {
                model->noteLibrary(tr("Your tempo is not kept: %1").arg(QString::fromStdString(text)));
            });
        }
    });
}

bool FileListModel::userSet(int row) const
{
    return row >= 0 && row < rowCount() && setByUser(rows_[static_cast<std::size_t>(row)]);
}

bool FileListModel::checked(int row) const
{
    return row >= 0 && row < rowCount() && rows_[static_cast<std::size_t>(row)].checked;
}

void FileListModel::toggleChecked(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    Row& listed = rows_[static_cast<std::size_t>(row)];
    if (!listed.readings)
        return;
    listed.checked = !listed.checked;
    if (listed.checked) {
        // The tempo checked is the one shown: kept as the user's, so that a
        // new analysis can't move it.
        listed.taken = shownTempo(listed);
        listed.factor = 1.0;
        listed.audioChanged = false;
        rerange(listed);
    }
    rememberChoice(listed);
    changed(row);
    keepInPlace(row);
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
    reindex();
    for (Row& row : rows_) {
        // What was under way when cleared starts again.
        if (row.state == RowState::Analysing)
            row.state = RowState::Waiting;
        if (row.tagStatus == TagStatus::Writing)
            row.tagStatus = TagStatus::None;
    }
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
    std::sort(added.begin(), added.end(), [](const Row* a, const Row* b) { return a->id < b->id; });
    library::Session session;
    session.files.reserve(added.size());
    for (const Row* row : added)
        session.files.push_back(row->path);
    session.sort = sortName(sortKey_).toStdString();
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
