#pragma once
// The background work on files that the single file and the list share:
// analysing a file (reading its tempo tag, its sections or its tempo over
// time beside it when asked) and writing a tempo into its tags. Every
// outcome comes back on the main thread, as plain values with the text
// users see, to a receiver that may have gone by then (it is then dropped).
//
// Thread safety
// - FileJobs itself is confined to the main thread: make it, call every
//   member function and destroy it there. It takes no lock of its own.
// - The FileEstimator, TagTempoReader and TagTempoWriter it is given run on
//   worker threads of its pools (the process's global pool with
//   globalPool()), several at once: they must be safe to call concurrently
//   and may not touch main-thread objects. An estimator's stop_token is
//   requested from the main thread (stopAnalyses, dropAnalyses, the
//   destructor) while it runs.
// - The `started`, `finished` and `done` callbacks run on the main thread,
//   only while their receiver lives; an AnalysisOutcome is built on the
//   worker and handed over whole, so it is never shared between threads.
// - The destructor waits for work on pools of its own; on the global pool it
//   does not wait, and what is still running posts to receivers that are gone.

#include "analysis/tempo/tempo_map.hpp"
#include "analysis/tempo_estimator.hpp"
#include "state/range/ranged_results.hpp"
#include "state/file/file_failure.hpp"
#include "state/range/ranged_sections.hpp"
#include "state/tags/window_tags.hpp"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class QThreadPool;

namespace quintrel {

// "No steady beat found in this file.", translated.
QString noSteadyBeatText();

// One file's analysis, run on a worker thread; none: no steady beat.
// Throws an error whose what() is the text shown to the user (a FileError's
// detail is shown beside it). Once the
// token's stop is requested nobody waits for the outcome any more: it should
// end soon, by throwing AnalysisCancelled or otherwise. When `map` is given
// it receives the tempo over time from the same analysis.
using FileEstimator = std::function<std::optional<TempoEstimator::Search>(const std::filesystem::path&,
                                                                          std::stop_token, TempoMapSearch* map)>;

// The real analysis: searchFileOnBudget, which stops when asked.
std::optional<TempoEstimator::Search> searchFileInBackground(const std::filesystem::path& file, std::stop_token stop,
                                                             TempoMapSearch* map = nullptr);

// How one analysis ended.
struct AnalysisOutcome {
    std::optional<TempoEstimator::Search> search; // none without error: no steady beat
    std::optional<FileFailure> error;             // what users are told, when it failed
    // The search's result and its other readings under each offered range,
    // when it found a tempo: worked out on the worker thread, so that
    // neither the list nor a new range needs the search again.
    std::optional<RangedResults> ranged;
    // It ended by throwing AnalysisCancelled after a stop (error says so).
    bool stopped = false;
    // A stop was requested for it (a later analysis or a cancel) by the time
    // the outcome reached the main thread: nobody waits for it any more.
    bool cancelled = false;
    // The tempo the file's tags hold, when asked for and the file has a tempo.
    std::optional<double> tagTempo;
    // The file's sections, when asked for and the file has a tempo: worked
    // out on the worker thread, so the windows' searches never reach the
    // main thread.
    std::optional<RangedSections> sections;
    // The file's tempo over time, when asked for: the windows' searches, so
    // that a new tempo range refolds it without decoding the file again.
    std::optional<TempoMapSearch> map;
};

// What an analysis brings besides the tempo.
struct AnalysisExtras {
    // The tempo the file's tags hold, read after the analysis when it found one.
    bool readTag = false;
    // The file's sections of steady tempo under each offered range.
    bool sections = false;
    // The file's tempo over time, for a plot.
    bool map = false;
};

class FileJobs {
public:
    struct Work {
        FileEstimator estimate;
        TagTempoReader readTag;
        TagTempoWriter writeTag;
    };
    // Files analysed at once, and tag writes at once, on pools of its own.
    static std::unique_ptr<FileJobs> ownPools(Work work, unsigned maxParallel);
    // On the process's global pool, which nothing waits for on the way out.
    static std::unique_ptr<FileJobs> globalPool(Work work);
    // Analyses are asked to stop. With pools of its own, queued work is
    // dropped and what runs is waited for.
    ~FileJobs();
    FileJobs(const FileJobs&) = delete;
    FileJobs& operator=(const FileJobs&) = delete;

    // Queues the file's analysis. `started` runs on the main thread as it
    // begins, `finished` with its outcome once it ends; both only while
    // `receiver` lives; `extras` says what else the outcome carries.
    void analyse(const std::filesystem::path& file, QPointer<QObject> receiver, std::function<void()> started,
                 std::function<void(const AnalysisOutcome&)> finished, AnalysisExtras extras = {});
    // Asks every analysis queued or running to stop; queued ones still start
    // (their estimator sees the stop) and end as cancelled.
    void stopAnalyses();
    // stopAnalyses, and the queued ones do not start at all.
    void dropAnalyses();

    // Reads the file's tempo tag; none also when the tags can't be read.
    void readTag(const std::filesystem::path& file, QPointer<QObject> receiver,
                 std::function<void(std::optional<double>)> done);
    // Writes bpm as a whole number into the file's tags, replacing what
    // `allowed` lets it; `done` gets what it did.
    void writeTag(const std::filesystem::path& file, double bpm, TagWritePermission allowed,
                  QPointer<QObject> receiver, std::function<void(const TagWriteReport&)> done);
    // Tag writes not started yet are dropped, and those under way are not reported.
    void dropTagWrites();

private:
    FileJobs(Work work, QThreadPool* analyses, QThreadPool* tags, std::unique_ptr<QThreadPool> ownAnalyses,
             std::unique_ptr<QThreadPool> ownTags);

    Work work_;
    std::unique_ptr<QThreadPool> ownAnalyses_;
    std::unique_ptr<QThreadPool> ownTags_;
    QThreadPool* analyses_;
    QThreadPool* tags_;
    // Counts drops: a job queued before the latest one does not start, and a
    // tag write's report is not delivered.
    std::shared_ptr<std::atomic<std::uint64_t>> analysisDrops_ = std::make_shared<std::atomic<std::uint64_t>>(0);
    std::shared_ptr<std::atomic<std::uint64_t>> tagDrops_ = std::make_shared<std::atomic<std::uint64_t>>(0);
    // Requested with every stop: the analyses under way end between stretches.
    std::stop_source running_;
};

} // namespace quintrel
