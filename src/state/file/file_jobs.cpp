// Analyses and tag writes on worker threads, their outcomes handed to the
// main thread. Failures become the text users see here, once for every
// caller.

#include "state/file/file_jobs.hpp"

#include "analysis/errors.hpp"
#include "analysis/file_search.hpp"
#include "threads/qt/qt_main_thread.hpp"
#include "state/qt_values.hpp"

#include <QCoreApplication>
#include <QThreadPool>

#include <algorithm>
#include <exception>
#include <utility>

namespace quintrel {

namespace {

AnalysisOutcome runAnalysis(const FileEstimator& estimate, const std::filesystem::path& file, std::stop_token stop,
                            AnalysisExtras extras)
{
    AnalysisOutcome outcome;
    try {
        TempoMapSearch map;
        const bool withMap = extras.sections || extras.map;
        outcome.search = estimate(file, std::move(stop), withMap ? &map : nullptr);
        if (outcome.search)
            outcome.ranged.emplace(*outcome.search);
        if (outcome.search && extras.sections)
            outcome.sections.emplace(map);
        if (extras.map)
            outcome.map = std::move(map);
    } catch (const AnalysisCancelled& stopped) {
        outcome.stopped = true;
        outcome.error = failureOf(stopped);
    } catch (const std::exception& error) {
        outcome.error = failureOf(error);
    } catch (...) {
        // Nothing says what: no detail to show.
        outcome.error = FileFailure{shownError(TempoError::unreadable().what())};
    }
    return outcome;
}

std::unique_ptr<QThreadPool> poolOf(unsigned threads)
{
    auto pool = std::make_unique<QThreadPool>();
    pool->setMaxThreadCount(static_cast<int>(std::max(1u, threads)));
    return pool;
}

} // namespace

QString noSteadyBeatText()
{
    return QCoreApplication::translate("FileJobs", "No steady beat found in this file.");
}

std::optional<TempoEstimator::Search> searchFileInBackground(const std::filesystem::path& file, std::stop_token stop,
                                                             TempoMapSearch* map)
{
    return searchFileOnBudget(file, {.stop = std::move(stop), .map = map});
}

std::unique_ptr<FileJobs> FileJobs::ownPools(Work work, unsigned maxParallel)
{
    auto analyses = poolOf(maxParallel);
    auto tags = poolOf(maxParallel);
    QThreadPool* const analysesPool = analyses.get();
    QThreadPool* const tagsPool = tags.get();
    return std::unique_ptr<FileJobs>(
        new FileJobs(std::move(work), analysesPool, tagsPool, std::move(analyses), std::move(tags)));
}

std::unique_ptr<FileJobs> FileJobs::globalPool(Work work)
{
    QThreadPool* const global = QThreadPool::globalInstance();
    return std::unique_ptr<FileJobs>(new FileJobs(std::move(work), global, global, nullptr, nullptr));
}

FileJobs::FileJobs(Work work, QThreadPool* analyses, QThreadPool* tags, std::unique_ptr<QThreadPool> ownAnalyses,
                   std::unique_ptr<QThreadPool> ownTags)
    : work_(std::move(work)), ownAnalyses_(std::move(ownAnalyses)), ownTags_(std::move(ownTags)),
      analyses_(analyses), tags_(tags)
{
}

FileJobs::~FileJobs()
{
    // On the global pool, queued work still runs once its owner is gone (a
    // write the user asked for still happens), and its outcome is dropped.
    if (ownTags_)
        dropTagWrites();
    if (ownAnalyses_)
        dropAnalyses();
    else
        stopAnalyses();
    // Running jobs finish here; what they post back finds no receiver.
    if (ownTags_)
        ownTags_->waitForDone();
    if (ownAnalyses_)
        ownAnalyses_->waitForDone();
}

void FileJobs::analyse(const std::filesystem::path& file, QPointer<QObject> receiver, std::function<void()> started,
                       std::function<void(const AnalysisOutcome&)> finished, AnalysisExtras extras)
{
    analyses_->start([estimate = work_.estimate, read = extras.readTag ? work_.readTag : TagTempoReader(),
                      extras, file,
                      drops = analysisDrops_, queuedIn = analysisDrops_->load(), stop = running_.get_token(),
                      receiver, started = std::move(started), finished = std::move(finished)]() mutable {
        if (drops->load() != queuedIn)
            return;
        if (started)
            QtMainThread::application().postFor(receiver,
                                                [started = std::move(started)](QObject&) { started(); });
        AnalysisOutcome outcome = runAnalysis(estimate, file, stop, extras);
        // Beside the analysis, so that a write of the tempo can say which
        // files hold a different one.
        if (outcome.search && read)
            outcome.tagTempo = readTagTempoQuietly(read, file);
        QtMainThread::application().postFor(
            receiver, [outcome = std::move(outcome), stop, finished = std::move(finished)](QObject&) mutable {
                // Stops are requested on the main thread: once one is, this
                // outcome is no longer waited for.
                outcome.cancelled = stop.stop_requested();
                finished(outcome);
            });
    });
}

void FileJobs::stopAnalyses()
{
    running_.request_stop();
    running_ = std::stop_source();
}

void FileJobs::dropAnalyses()
{
    analysisDrops_->fetch_add(1);
    stopAnalyses();
    if (ownAnalyses_)
        ownAnalyses_->clear();
}

void FileJobs::readTag(const std::filesystem::path& file, QPointer<QObject> receiver,
                       std::function<void(std::optional<double>)> done)
{
    tags_->start([read = work_.readTag, file, receiver, done = std::move(done)]() mutable {
        const std::optional<double> tempo = readTagTempoQuietly(read, file);
        QtMainThread::application().postFor(receiver,
                                            [tempo, done = std::move(done)](QObject&) { done(tempo); });
    });
}

void FileJobs::writeTag(const std::filesystem::path& file, double bpm, TagWritePermission allowed,
                        QPointer<QObject> receiver, std::function<void(const TagWriteReport&)> done)
{
    tags_->start([write = work_.writeTag, file, bpm, allowed, drops = tagDrops_, queuedIn = tagDrops_->load(),
                  receiver, done = std::move(done)]() mutable {
        if (drops->load() != queuedIn)
            return;
        TagWriteReport report = writeTagTempo(write, file, bpm, allowed);
        QtMainThread::application().postFor(
            receiver, [report = std::move(report), drops, queuedIn, done = std::move(done)](QObject&) {
                if (drops->load() == queuedIn)
                    done(report);
            });
    });
}

void FileJobs::dropTagWrites()
{
    tagDrops_->fetch_add(1);
    if (ownTags_)
        ownTags_->clear();
}

} // namespace quintrel
