// The list and the library: files it knows shown at once from what it
// holds, only the others analysed, and every analysis, tempo the user sets
// and check mark kept there.

#include "state/library/library_access.hpp"
#include "state/list/file_list_model.hpp"
#include "threads/qt/qt_main_thread.hpp"

#include <QPointer>
#include <QThreadPool>

#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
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

} // namespace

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

} // namespace quintrel
