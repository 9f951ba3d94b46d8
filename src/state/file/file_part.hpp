#pragma once
// The File source: the file shown (analysed alone, or a row of the list),
// its tempo or what went wrong, its tags, and the plot of its tempo over
// time. A file analysed alone runs through the same file jobs as the list's
// rows. Lives on the main thread. The store publishes the name, the result,
// the error and whether it analyses; the File panel reads the tags and the
// plot here.

#include "analysis/tempo/tempo_map.hpp"
#include "analysis/tempo_estimator.hpp"
#include "library/library.hpp"
#include "state/file/file_failure.hpp"
#include "state/tags/file_tags.hpp"
#include "state/range/ranged_results.hpp"
#include "state/readout/offered_readings.hpp"
#include "state/file/tempo_plot_model.hpp"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace quintrel {

struct AnalysisOutcome;
class LibraryAccess;
class FileJobs;
class DanceSetting;
class FileListModel;
class RangeSetting;

class FilePart : public QObject {
    Q_OBJECT
    // The tempo the file's tags hold (read when the file is opened), as a
    // number and as the note under the file name, "Tags say 64"; null
    // without one.
    Q_PROPERTY(QVariant tagTempo READ tagTempoVariant NOTIFY tagsChanged)
    Q_PROPERTY(QVariant tagNote READ tagNote NOTIFY tagsChanged)
    // A write of the tempo into the tags runs; what the last one did, or
    // why it failed (null: nothing to say).
    Q_PROPERTY(bool writingTags READ writingTags NOTIFY tagsChanged)
    Q_PROPERTY(QVariant tagMessage READ tagMessageVariant NOTIFY tagsChanged)
    Q_PROPERTY(QVariant tagError READ tagErrorVariant NOTIFY tagsChanged)
    // What FFmpeg or the system said of the error the store shows as
    // fileError, as it said it; null without one.
    Q_PROPERTY(QVariant errorDetail READ errorDetailVariant NOTIFY errorChanged)
    // The plot of the analysed file's tempo over time: whether there is one,
    // and its summary, "Steady tempo", "Tempo changes: …", "Drifts …"
    // (empty without a section).
    Q_PROPERTY(bool hasPlot READ hasPlot NOTIFY plotChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY plotChanged)

public:
    using Result = TempoEstimator::Result;

    // `jobs`, `range` and `dances` outlive it.
    FilePart(FileJobs& jobs, const RangeSetting& range, const DanceSetting& dances);
    ~FilePart() override;

    const std::optional<QString>& name() const { return name_; }
    // The file's tempo as shown before the read-out's factor: the reading
    // the user took, else the one found; the confidence is the file's.
    const std::optional<Result>& result() const { return result_; }
    // What the file offers besides that tempo; none without one.
    const std::optional<OfferedReadings>& readings() const { return readings_; }
    // How the file's beats group into bars, as its analysis measured it
    // (not measured without a result).
    MeterReading meter() const;
    // Shows the file at another of its readings from now on (for a listed
    // row, the row's), with factor 1: halving and doubling then start from
    // it, and copying and tags use it. A range folds it as it folds the rest.
    Q_INVOKABLE void takeReading(double bpm);
    // Back to the tempo found, with factor 1.
    Q_INVOKABLE void backToFound();
    bool analysing() const { return analysing_; }
    // The error's text; none while analysing, with a tempo or without a file.
    std::optional<QString> error() const;
    const std::optional<FileFailure>& failure() const { return failure_; }
    FileTags& tags() { return tags_; }
    const FileTags& tags() const { return tags_; }
    // The file's tempo over time under the tempo range, its tempo dashed;
    // empty for a listed row, a failed analysis or no file.
    const TempoPlotModel& plot() const { return plot_; }
    bool hasPlot() const { return !plot_.empty(); }
    QString summary() const;

    // Analyses the file in the background; the outcome lands in result or
    // error. Each call supersedes those before it: their analyses are asked
    // to stop, what they end with is dropped, and analysing stays true until
    // this one ends.
    // With a library, a file it knows (with its tempo over time) is shown
    // from it instead, and a new analysis is kept there.
    void analyse(const std::filesystem::path& file);
    // The library the file on show is looked up in and kept in from now on.
    void useLibrary(std::shared_ptr<LibraryAccess> library);
    // Shows the list's selected row from now on, as if it had just been
    // analysed alone (its name, its tempo or what went wrong, and the row's
    // own factor), whenever the selection or that row changes; while the
    // File source shows it, the read-out's halving and doubling change that
    // row's factor, which a range change keeps. A row's tempo follows the
    // offered tempo ranges; a range not offered shows the search's own. A
    // cleared list leaves no file on show. One list at a time, which takes
    // the tempo range and the Dances option from now on.
    void follow(FileListModel* list);
    // Shows a listed file's outcome: its name, its tempo (or what went
    // wrong), and the factor the read-out shows it with, the row's own. A
    // row still under way shows its name only.
    void showListed(const FileListModel& list, int row);
    // The factor of the listed row on show, none while no row is shown.
    std::optional<double> listedFactor() const;
    // Keeps the read-out's factor with the listed row on show, if any.
    void setListedFactor(double factor);
    // No file: no name, tempo, error, tags or plot. An analysis under way is
    // stopped and never shown.
    void forget();
    // The tempo range changed: the result and the plot are folded anew from
    // what was kept, and the followed list's rows with it.
    void refold();

    // Repeats the write of the tempo that was refused because the file
    // belongs to another user, letting it become this user's (after
    // ownerChangeAsked).
    Q_INVOKABLE void writeTagsChangingOwner();

signals:
    void nameChanged();
    void resultChanged();
    void analysingChanged();
    void errorChanged();
    void tagsChanged();
    // A write of the tempo was refused because the file belongs to another
    // user or group: the window asks whether to write it anyway.
    void ownerChangeAsked();
    void plotChanged();
    // Another file is shown: the read-out shows it as found.
    void factorReset();
    // A listed row is shown: the read-out shows it with the row's factor.
    void listedFactorShown(double factor);

private:
    void finish(const AnalysisOutcome& outcome);
    void lookUp(const std::filesystem::path& file);
    // The analysis, kept in the library under `identity` when there is one.
    void analyseNow(const std::filesystem::path& file, std::string identity,
                    std::optional<library::FileStamp> stamp);
    void showSelected();
    // The result found, under the range.
    std::optional<Result> foundResult() const;
    // The result and readings shown, from what was found and the reading taken.
    void showResult();
    void setTaken(std::optional<double> bpm);
    void setName(std::optional<QString> name);
    void setResult(std::optional<Result> result);
    void setAnalysing(bool analysing);
    void setError(std::optional<FileFailure> failure);
    void rebuildPlot();
    QVariant tagTempoVariant() const;
    QVariant tagNote() const;
    bool writingTags() const { return tags_.writing(); }
    QVariant tagMessageVariant() const;
    QVariant tagErrorVariant() const;
    QVariant errorDetailVariant() const;

    FileJobs& jobs_;
    const RangeSetting& range_;
    const DanceSetting& dances_;
    FileTags tags_;
    std::optional<QString> name_;
    std::optional<Result> result_;
    std::optional<OfferedReadings> readings_;
    // The reading taken for a file analysed here (a listed row keeps its own).
    std::optional<double> taken_;
    bool analysing_ = false;
    std::optional<FileFailure> failure_;
    // What the result was found in, kept so that a new tempo range refolds
    // it without decoding the file again: the search of a file analysed
    // here, or what the list keeps of a listed file's.
    std::optional<TempoEstimator::Search> search_;
    std::optional<RangedResults> listed_;
    // The other readings of a file analysed here, under each offered range.
    std::optional<RangedResults> ranged_;
    // The windows' searches of a file analysed here, for the plot.
    std::optional<TempoMapSearch> map_;
    TempoPlotModel plot_;
    QPointer<FileListModel> list_;
    // What is shown is the list's selected row.
    bool showsListed_ = false;
    QMetaObject::Connection listSelection_, listData_, listReset_, listDances_;
    std::shared_ptr<LibraryAccess> library_;
    // Counts the look-ups asked: an answer to an earlier one, superseded by
    // another file, a listed row or none, is dropped.
    std::uint64_t lookUpsAsked_ = 0;
};

} // namespace quintrel
