#pragma once
// The window's list of files: one row per file dropped, chosen or handed
// over, each analysed in the background through the process's thread budget.
// Lives on the main thread beside the TempoStore. Keeps each file's results,
// never its samples nor its search: the tempo, and whether the track holds
// it with its sections, without a range and under each offered range, worked
// out when the file is done, so that a new range needs no search (about
// 1.4 KB a row, and some 400 bytes more for the sections: six shapes of a
// span or two; bench/file_list_memory measures it).
//
// With a library (useLibrary), a file it knows is shown at once from what it
// holds and only new or changed files are analysed; every analysis and every
// tempo the user sets or checks is kept there, and the list itself is kept
// as the session's, to come back at the next launch. All of that runs on the
// library's own thread (LibraryAccess).

#include "analysis/tempo_estimator.hpp"
#include "analysis/tempo/tempo_range.hpp"
#include "library/library.hpp"
#include "state/file/audio_files.hpp"
#include "state/file/file_jobs.hpp"
#include "state/list/leftover_cleanup.hpp"
#include "state/range/ranged_results.hpp"
#include "state/range/ranged_sections.hpp"
#include "state/readout/dance_fits.hpp"
#include "state/readout/offered_readings.hpp"
#include "state/tags/window_tags.hpp"

#include <QAbstractListModel>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quintrel {

class LibraryAccess;

struct FileListPlatform {
    // One file's analysis (see FileEstimator); asked to stop when the list
    // is stopped or cleared.
    FileEstimator estimateFile;
    // Files analysed at once, and files whose tags are written at once.
    unsigned maxParallel = 1;
    // The tempo in a file's tags, read beside its analysis when it has a
    // tempo (none set: not read), and writing one.
    TagTempoReader readTagTempo;
    TagTempoWriter writeTagTempo;
    // Removes the copies killed tag writes left in a folder, once for each
    // folder files are added from (none set: nothing is removed).
    LeftoverRemover removeLeftovers;

    // searchFileInBackground, as many files at once as the process's
    // thread budget has threads; the real tags::readTempo, tags::writeTempo
    // and tags::removeLeftoverCopies.
    static FileListPlatform system();
};

class FileListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY progressChanged)
    Q_PROPERTY(int analysed READ analysedCount NOTIFY progressChanged)
    // Files still waiting or being analysed.
    Q_PROPERTY(bool working READ working NOTIFY progressChanged)
    // "12 of 240 analysed"
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressChanged)
    // Some row has a tempo, and no file is being analysed or written.
    Q_PROPERTY(bool canWriteTags READ canWriteTags NOTIFY tagsChanged)
    Q_PROPERTY(bool writingTags READ writingTags NOTIFY tagsChanged)
    // How many files the last Write Tags skipped for their lack of a clear
    // beat, "2 files skipped: no clear beat"; empty when none.
    Q_PROPERTY(QString tagSkipNote READ tagSkipNote NOTIFY tagsChanged)
    // The row the window shows in the read-out, -1 for none. It follows its
    // file when the rows are sorted, and is -1 again once they are cleared.
    Q_PROPERTY(int selectedRow READ selectedRow WRITE setSelectedRow NOTIFY selectedRowChanged)
    // The order the rows are kept in, from the first file added on: they
    // move as values change under it (a result landing, a new range).
    Q_PROPERTY(quintrel::FileListModel::SortKey sortKey READ sortKey WRITE sort NOTIFY sortKeyChanged)
    // The key's order turned round: Z to A, fastest or newest first, least
    // sure first. Rows without a tempo stay last either way.
    Q_PROPERTY(bool sortDescending READ sortDescending WRITE setSortDescending NOTIFY sortKeyChanged)
    // What the user is told once about the library: why results are not
    // kept, or that a damaged one was moved aside; "" when all is well.
    Q_PROPERTY(QString libraryNote READ libraryNote NOTIFY libraryNoteChanged)
    // The rows of the last Clear can be brought back: nothing changed the
    // list since.
    Q_PROPERTY(bool canUndoClear READ canUndoClear NOTIFY undoChanged)

public:
    // Capitalised, as QML reads enum values.
    // Missing: a file of the last session that is no longer there.
    enum class RowState { Waiting, Analysing, Done, NoBeat, Error, Stopped, Missing };
    Q_ENUM(RowState)
    // Where writing tags stands for a row.
    enum class TagStatus { None, Writing, Written, Failed };
    Q_ENUM(TagStatus)
    // In the sort picker's order.
    enum class SortKey { added, name, tempo, confidence, dance };
    Q_ENUM(SortKey)
    enum Role {
        NameRole = Qt::UserRole + 1,
        PathRole,
        BpmRole,             // double: the tempo shown, with the row's factor; a null QVariant without a tempo
        ConfidenceRole,      // double, or null
        ConfidenceLabelRole, // "Steady beat"..., or "" without a tempo
        StateRole,           // RowState
        StateTextRole,       // "Waiting", "Analysing…", "No steady beat", the error...
        ErrorRole,           // the error's text, or ""
        TagOutcomeRole,      // what writing tags did to the file, or ""
        TagFailedRole,       // bool: that outcome is an error
        HasTempoRole,        // bool: the row has a tempo, and a confidence
        VariesRole,          // bool: the row has a tempo and its track does not hold it
        SectionsTextRole,    // "0:00–1:32  150.0" lines, one per section, or ""
        FactorRole,          // double: what ÷2 and ×2 made of the row's tempo, 1 as found
        TagStatusRole,       // TagStatus
        RelativePathRole,    // where the file lies in the folder given ("live/intro.flac"), or ""
        ToolTipRole,         // what the row shows only on hover: its place in a subfolder,
                             // its error in full and what FFmpeg or the system said of it,
                             // and its tag outcome, a line each; or ""
        LevelDoubtRole,      // bool: the row has a tempo whose level is in doubt, and no reading was taken
        ReadingTakenRole,    // bool: the user took another reading for the row
        ReadingsTextRole,    // what the row's mark tells on hover: its other readings, or the one found; or ""
        UserSetRole,         // bool: the tempo shown is the one the user set (÷2, ×2, another reading)
        CheckedRole,         // bool: the user marked the row's tempo as checked
        DanceRole,           // the first dance the tempo shown fits with its bars per minute,
                             // "Cha-Cha 30.5" (translated), or ""
    };

    explicit FileListModel(FileListPlatform platform = FileListPlatform::system(), QObject* parent = nullptr);
    ~FileListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Adds files, and the audio files in folders (recursively, hidden ones
    // and symbolic-link loops left out), in the order given; a file already
    // listed is not added again. Each added file is queued for analysis.
    // Returns the row of the first file the paths stand for, listed now or
    // before; -1 when they stand for none.
    int addPaths(const std::vector<std::filesystem::path>& paths);
    Q_INVOKABLE int addUrls(const QList<QUrl>& urls);
    // Cancels the files not yet started; the running ones finish.
    Q_INVOKABLE void stop();
    // Empties the list (not the library); analyses under way are dropped.
    // undoClear brings the rows back until the list changes again.
    Q_INVOKABLE void clear();
    Q_INVOKABLE void undoClear();
    bool canUndoClear() const { return cleared_.has_value(); }
    // Keeps the rows in this order from now on; the selected row follows
    // its file. Rows without a tempo go last, in name order, under tempo and
    // confidence. Without a direction, the key's own: the most confident
    // first, the others ascending.
    Q_INVOKABLE void sort(quintrel::FileListModel::SortKey key);
    void sort(SortKey key, bool descending);
    SortKey sortKey() const { return sortKey_; }
    bool sortDescending() const { return descending_; }
    void setSortDescending(bool descending) { sort(sortKey_, descending); }
    static bool descendingByDefault(SortKey key) { return key == SortKey::confidence; }

    int selectedRow() const { return selected_; }
    // A row out of range selects none.
    void setSelectedRow(int row);

    // Applies to every row from now on, the finished ones included. A range
    // that is not offered (offeredTempoRanges) shows each search's own tempo.
    void setTempoRange(std::optional<TempoRange> range);
    // The Dances option: the tables gain their Dance column, and the window
    // offers the dance order (rows that fit no dance last, by name). Hidden
    // again, a dance order goes back to the order added.
    void setDancesShown(bool shown);
    bool dancesShown() const { return dancesShown_; }

    int analysedCount() const { return analysed_; }
    bool working() const;
    QString progressText() const;

    // Row by row: the file's name, its tempo with one decimal, the
    // confidence label (or what went wrong), whether its track holds the
    // tempo ("yes", "no", or empty when not known), its path and its other
    // readings ("86.7 / 65.0", or empty), after a header; while the dances
    // are shown, last, the first dance the tempo fits in English with its
    // bars per minute ("Slow Waltz 29.5", or empty).
    Q_INVOKABLE QString tsvText() const;
    Q_INVOKABLE QString csvText() const;

    // A row's result under the range, as found (before its factor); none
    // without one.
    std::optional<TempoEstimator::Result> result(int row) const;
    // The tempo the row shows, and its tables and tag writes use: the
    // result's times the row's factor; none without a tempo.
    std::optional<double> shownTempo(int row) const;
    // What the row offers besides its tempo; none without a tempo.
    const std::optional<OfferedReadings>& readings(int row) const;
    // The reading the user took for the row (as given, before a range folds
    // it), none for the one found.
    std::optional<double> takenTempo(int row) const;
    // Shows the row at this reading from now on (none: the one found), with
    // factor 1; kept across sorting and range changes.
    void takeReading(int row, std::optional<double> bpm);
    // The click on a row's mark: takes its strongest other reading, or,
    // once one is taken, goes back to the one found.
    Q_INVOKABLE void switchReading(int row);
    // The read-out's halving and doubling of a row's tempo, kept with the row
    // across sorting and range changes until the list is cleared.
    double factor(int row) const;
    void setFactor(int row, double factor);
    // The tempo shown is the user's: another reading taken, halved or
    // doubled, or checked.
    bool userSet(int row) const;
    // A checked row keeps its tempo whatever else happens to it (a new
    // analysis, a kept result from elsewhere): only the user changes it.
    // Checking one keeps the tempo shown as the user's. Rows without a
    // tempo can't be checked.
    bool checked(int row) const;
    Q_INVOKABLE void toggleChecked(int row);
    // Takes the row out of the list and its file's entry, with what the
    // user set for it, out of the library.
    Q_INVOKABLE void forget(int row);

    // Keeps results and choices in this library from now on, and brings
    // back the list the last session left, after what the list holds.
    // Call once.
    void useLibrary(std::shared_ptr<LibraryAccess> library);
    QString libraryNote() const { return libraryNote_; }

    // The row's sections under the range, none without a tempo.
    const SectionShape* sections(int row) const;
    // A row's results under every offered range, none while under way or
    // without a tempo.
    const std::optional<RangedResults>& rangedResults(int row) const;
    RowState state(int row) const;
    std::filesystem::path path(int row) const;
    // What went wrong with a row's file, none while under way or with a tempo.
    std::optional<QString> error(int row) const;
    // The same with what FFmpeg or the system said of it.
    std::optional<FileFailure> failure(int row) const;

    // Writing the rows' tempos into their files' tags, as whole numbers:
    // the files a write would change (their tags hold another tempo or
    // none), and of those the ones holding another tempo, which a write
    // keeps unless told to overwrite. Counted from the tags as read beside
    // each analysis, or as the last write left them.
    bool canWriteTags() const;
    bool writingTags() const { return tagWrites_ > 0; }
    // Files whose confidence is "Uncertain: no clear beat" (noise, speech)
    // are left out unless includeUncertain.
    Q_INVOKABLE int tagChangeCount(bool includeUncertain = false) const;
    Q_INVOKABLE int tagConflictCount(bool includeUncertain = false) const;
    // The files without a clear beat a write would change if included.
    Q_INVOKABLE int uncertainCount() const;
    // "Write the tempo to 12 files? 3 of them already hold a different
    // tempo. 2 files have no clear beat: they are skipped."
    Q_INVOKABLE QString tagWriteQuestion(bool includeUncertain = false) const;
    QString tagSkipNote() const;
    // Writes the tempo of every row that has one, in the background, but
    // for those without a clear beat unless includeUncertain; each of those
    // rows then tells what happened in TagOutcomeRole ("Skipped: no clear
    // beat" for one left out). Does nothing unless canWriteTags. Clear
    // drops the writes not yet started.
    Q_INVOKABLE void writeTags(bool overwrite, bool includeUncertain = false);
    // Files whose write was refused because they belong to another user or
    // group (ownerChangeAsked tells when the writes end), the question
    // asked once for all of them, and their writes again, letting them
    // become this user's.
    Q_INVOKABLE int ownerRefusedCount() const;
    Q_INVOKABLE QString ownerChangeQuestion() const;
    Q_INVOKABLE void writeTagsChangingOwner();

signals:
    void progressChanged();
    // canWriteTags or writingTags may have changed.
    void tagsChanged();
    void selectedRowChanged();
    // The selected row moved to another place because its own tempo or the
    // order changed (not because another row passed it): a view brings it
    // back into sight.
    void selectionMoved();
    void sortKeyChanged();
    void libraryNoteChanged();
    void undoChanged();
    // The tag writes have ended, and some were refused for their file's owner.
    void ownerChangeAsked();

private:
    struct Row {
        // What its background work is handed back by; a row under way when
        // cleared and brought back gets a new one.
        std::uint64_t id = 0;
        // Its place in the order added.
        std::uint64_t added = 0;
        std::filesystem::path path;
        QString name;
        RowState state = RowState::Waiting;
        std::optional<RangedResults> results;
        std::optional<TempoEstimator::Result> result; // results under the range
        // The reading taken instead of the result's tempo, as taken; what
        // the row offers under the range (from result, results and taken).
        std::optional<double> taken;
        std::optional<OfferedReadings> readings;
        double factor = 1.0;
        std::optional<RangedSections> sections;
        QString error;
        QString errorDetail; // what FFmpeg or the system said of the error, or ""
        // What the file's tags hold, as read or as written; what the last
        // write did to them.
        std::optional<double> tagTempo;
        QString tagOutcome;
        TagStatus tagStatus = TagStatus::None;
        // The last write was refused because the file belongs to another user.
        bool ownerRefused = false;
        QString inFolder; // pathInFolder
        // The file's audio identity in the library, "" until looked up or
        // without a library.
        std::string identity;
        bool checked = false;
        // Its audio changed since the user set its tempo: analysed again,
        // and that tempo not applied. Said in the row until the user sets one.
        bool audioChanged = false;
    };
    // What the library knows of a row's file, found on its thread.
    struct Known;
    struct ClearedList {
        std::vector<Row> rows;
        QHash<QString, std::uint64_t> known;
        std::optional<std::uint64_t> selected;
        int analysed = 0;
    };

    // Adds the files not listed yet, in one insertion, and queues them.
    void addFound(std::vector<FoundFile> found);
    void queue(const Row& row);
    // The analysis, and with a library its keeping under `identity`.
    void analyse(const Row& row, std::string identity, std::optional<library::FileStamp> stamp,
                 library::UserChoice choice);
    void lookUpQueued();
    void applyKnown(std::vector<Known>& found);
    void applyKnown(Known& found);
    void restore(std::vector<std::filesystem::path> files, const QString& sort,
                 const std::optional<std::filesystem::path>& selected);
    void rememberChoice(const Row& row);
    void scheduleSessionSave();
    void saveSession();
    void takeUndo();
    // The tempo the row shows is one the user set: another reading, ÷2 or ×2.
    static bool setByUser(const Row& row);
    // What the library keeps as the user's tempo: the one set, or checked.
    static std::optional<double> userTempo(const Row& row);
    void noteLibrary(const QString& note);
    void started(std::uint64_t id);
    // `choice`: what the user set for the file before, applied to the new result.
    void finished(std::uint64_t id, const AnalysisOutcome& outcome, const library::UserChoice& choice = {});
    void stoppedWhileRunning(std::uint64_t id);
    int rowOf(std::uint64_t id) const;
    void reindex();
    // Puts the rows back in the sort key's order when a change moved one
    // out of it; the selection and persistent indexes follow their files.
    void keepSorted();
    // The same after one row's values changed, in time proportional to the
    // rows it passes: a thousand rows finishing cost no thousand sorts.
    void keepInPlace(int position);
    bool inOrder(const Row& a, const Row& b) const;
    // The dance order: by the dance's name as shown, then its bars per
    // minute, either way; rows that fit none last, by name.
    static bool danceInOrder(const Row& a, const Row& b, bool descending);
    void changed(int row);
    std::optional<TempoEstimator::Result> ranged(const std::optional<RangedResults>& results) const;
    // Works out the row's result and readings under the range anew.
    void rerange(Row& row) const;
    static std::optional<double> shownTempo(const Row& row);
    // The first dance the row's tempo shown fits, none without one.
    static std::optional<DanceFit> danceOf(const Row& row);
    const SectionShape* shapeOf(const Row& row) const;
    QString table(QChar separator) const;
    static QString toolTip(const Row& row);
    static QString readingsText(const Row& row);
    void tagWritten(std::uint64_t id, const TagWriteReport& report);
    static bool noClearBeat(const Row& row);
    static bool writesTag(const Row& row, bool includeUncertain);
    void writeRowTag(std::size_t position, TagWritePermission allowed);

    bool readsTags_;
    bool dancesShown_ = false;
    std::unique_ptr<FileJobs> jobs_;
    std::vector<Row> rows_;
    QHash<std::uint64_t, int> index_;      // row id -> position
    QHash<QString, std::uint64_t> known_;  // canonical path -> row id
    std::uint64_t nextId_ = 1;
    int analysed_ = 0;
    int selected_ = -1;
    SortKey sortKey_ = SortKey::added;
    bool descending_ = false;
    std::optional<TempoRange> range_;
    // Tag writes under way, what they may change, and the rows the last
    // Write Tags skipped.
    int tagWrites_ = 0;
    int tagSkips_ = 0;
    TagWritePermission writesAllowed_;
    LeftoverCleanup leftovers_;

    std::shared_ptr<LibraryAccess> library_;
    QString libraryNote_;
    // The last session's list is still on its way: nothing is saved before.
    bool restoring_ = false;
    bool sessionSaveDue_ = false;
    // Rows waiting for the library's answer, looked up together.
    std::vector<std::pair<std::uint64_t, std::filesystem::path>> toLookUp_;
    // Counts Clears and the list's end: look-ups asked before the latest
    // one stop between files (reading an identity means reading the file).
    std::shared_ptr<std::atomic<std::uint64_t>> lookUpDrops_ = std::make_shared<std::atomic<std::uint64_t>>(0);
    std::optional<ClearedList> cleared_;
    // Tags of rows shown from the library, still being read: until then a
    // write could not tell which files hold another tempo.
    int tagReadsDue_ = 0;
};

} // namespace quintrel
