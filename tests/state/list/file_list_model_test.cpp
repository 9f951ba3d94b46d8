// The list of files: adding files and folders, analyses finishing in any
// order, stop and clear, sorting, the tempo range, the exported tables and
// writing the tempos into the files' tags.

#include "state/list/file_list_model.hpp"

#include "state/store_fixture.hpp"
#include "support/test_audio.hpp"

#include <QSignalSpy>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>

namespace quintrel::test {
namespace {

namespace fs = std::filesystem;
using State = FileListModel::RowState;

void touch(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

GatedAnalysis::Outcome tempo(TempoEstimator::Result result)
{
    return {result, {}};
}
GatedAnalysis::Outcome mapped(double bpm, TempoMapSearch map)
{
    return {TempoEstimator::Result{bpm, 0.8}, {}, false, std::nullopt, std::move(map)};
}

GatedAnalysis::Outcome noBeat()
{
    return {std::nullopt, {}};
}
GatedAnalysis::Outcome failure(std::string error)
{
    return {std::nullopt, std::move(error)};
}

class FileListTest : public testing::Test {
protected:
    FileListTest()
    {
        platform.estimateFile = [this](const fs::path& file, std::stop_token stop, TempoMapSearch* map) {
            return analysis.estimate(file, std::move(stop), map);
        };
        platform.maxParallel = 3;
        platform.readTagTempo = [this](const fs::path& file) { return tags.read(file); };
        platform.writeTagTempo = [this](const fs::path& file, double bpm, const tags::WriteOptions& options) {
            return tags.write(file, bpm, options);
        };
        model = std::make_unique<FileListModel>(platform);
    }
    ~FileListTest() override
    {
        analysis.releaseAll();
        tags.openGate();
        model.reset(); // waits for the analyses under way
        QCoreApplication::processEvents();
    }

    std::vector<QString> names() const
    {
        std::vector<QString> result;
        for (int row = 0; row < model->rowCount(); ++row)
            result.push_back(model->index(row).data(FileListModel::NameRole).toString());
        return result;
    }
    int rowNamed(const QString& name) const
    {
        const auto all = names();
        const auto found = std::find(all.begin(), all.end(), name);
        return found == all.end() ? -1 : static_cast<int>(found - all.begin());
    }
    State stateOf(const QString& name) const { return model->state(rowNamed(name)); }
    bool analysedAll() const { return model->analysedCount() == model->rowCount(); }

    QString tagOutcome(const QString& name) const
    {
        return model->index(rowNamed(name)).data(FileListModel::TagOutcomeRole).toString();
    }
    bool tagFailed(const QString& name) const
    {
        return model->index(rowNamed(name)).data(FileListModel::TagFailedRole).toBool();
    }
    std::vector<std::string> filesWritten() const
    {
        std::vector<std::string> names;
        for (const auto& write : tags.writes())
            names.push_back(write.file.filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir;
    GatedAnalysis analysis;
    FakeTags tags;
    FileListPlatform platform;
    std::unique_ptr<FileListModel> model;
};

TEST_F(FileListTest, FoldersAddTheirAudioFilesRecursivelyWithoutHiddenOnesOrLinkLoops)
{
    touch(dir / "music/b.mp3");
    touch(dir / "music/a.FLAC");
    touch(dir / "music/cover.jpg");
    touch(dir / "music/.hidden.wav");
    touch(dir / "music/.cache/c.wav");
    touch(dir / "music/deeper/d.wav");
    fs::create_directory_symlink(dir / "music", dir / "music/deeper/loop");
    analysis.releaseAll();

    model->addPaths({dir / "music"});

    EXPECT_EQ(names(), (std::vector<QString>{"a.FLAC", "b.mp3", "d.wav"}));
    ASSERT_TRUE(processEventsUntil([&] { return analysedAll(); }));

    // Each row knows where it lies in the folder given; one from a
    // subfolder says so on hover, a file given by itself has no place.
    touch(dir / "alone.wav");
    model->addPaths({dir / "alone.wav"});
    const struct {
        const char* name;
        const char* relativePath;
        const char* toolTip;
    } places[] = {{"a.FLAC", "a.FLAC", ""}, {"d.wav", "deeper/d.wav", "deeper/d.wav"}, {"alone.wav", "", ""}};
    for (const auto& place : places) {
        const QModelIndex row = model->index(rowNamed(place.name));
        EXPECT_EQ(row.data(FileListModel::RelativePathRole).toString(), place.relativePath) << place.name;
        EXPECT_EQ(row.data(FileListModel::ToolTipRole).toString(), place.toolTip) << place.name;
    }
    ASSERT_TRUE(processEventsUntil([&] { return analysedAll(); }));
}

TEST_F(FileListTest, AFileAlreadyListedIsNotAddedTwiceAndNonAudioFilesAreListedWithTheirError)
{
    touch(dir / "a.wav");
    touch(dir / "notes.txt");
    analysis.set("notes.txt", failure("This file can't be read as audio."));
    analysis.releaseAll();

    model->addPaths({dir / "a.wav", dir / "notes.txt"});
    model->addPaths({dir / "a.wav", dir / "." / "a.wav", dir.path()});

    EXPECT_EQ(names(), (std::vector<QString>{"a.wav", "notes.txt"}));
    ASSERT_TRUE(processEventsUntil([&] { return analysedAll(); }));
    const QModelIndex notes = model->index(rowNamed("notes.txt"));
    EXPECT_EQ(model->state(notes.row()), State::Error);
    EXPECT_EQ(notes.data(FileListModel::StateTextRole).toString(), "This file can't be read as audio.");
    EXPECT_EQ(model->analysedCount(), 2);
}

// However a file is reached, by a link beside it, through a linked folder or
// by name, it is one row.
TEST_F(FileListTest, AFileReachedThroughLinksIsListedOnce)
{
    touch(dir / "music/a.wav");
    fs::create_symlink(dir / "music/a.wav", dir / "music/b link.wav");
    fs::create_directory_symlink(dir / "music", dir / "shortcut");
    analysis.releaseAll();

    model->addPaths({dir / "music"});
    model->addPaths({dir / "shortcut", dir / "shortcut/a.wav", dir / "shortcut/b link.wav"});

    EXPECT_EQ(names(), (std::vector<QString>{"a.wav"}));
    ASSERT_TRUE(processEventsUntil([&] { return analysedAll(); }));
}

TEST_F(FileListTest, EachResultLandsInItsOwnRowWhateverOrderTheAnalysesFinishIn)
{
    analysis.set("a.wav", tempo(TempoEstimator::Result{120.0, 0.8}));
    analysis.set("b.wav", noBeat());
    analysis.set("c.wav", tempo(TempoEstimator::Result{90.0, 0.2}));
    model->addPaths({dir / "a.wav", dir / "b.wav", dir / "c.wav"});
    EXPECT_EQ(model->progressText(), "0 of 3 analysed");
    EXPECT_TRUE(model->working());

    // c first, then a, then b: rows keep their places.
    analysis.release("c.wav");
    ASSERT_TRUE(processEventsUntil([&] { return stateOf("c.wav") == State::Done; }));
    EXPECT_EQ(model->progressText(), "1 of 3 analysed");
    EXPECT_NE(stateOf("a.wav"), State::Done);
    analysis.release("a.wav");
    analysis.release("b.wav");
    ASSERT_TRUE(processEventsUntil([&] { return analysedAll(); }));

    EXPECT_EQ(names(), (std::vector<QString>{"a.wav", "b.wav", "c.wav"}));
    EXPECT_EQ(model->result(0), (TempoEstimator::Result{120.0, 0.8}));
    EXPECT_EQ(model->state(1), State::NoBeat);
    EXPECT_FALSE(model->result(1));
    EXPECT_EQ(model->result(2), (TempoEstimator::Result{90.0, 0.2}));
    EXPECT_EQ(model->index(0).data(FileListModel::ConfidenceLabelRole).toString(), "Steady beat");
    EXPECT_EQ(model->index(2).data(FileListModel::ConfidenceLabelRole).toString(), "Uncertain: no clear beat");
    EXPECT_EQ(model->progressText(), "3 of 3 analysed");
    EXPECT_FALSE(model->working());
}

TEST_F(FileListTest, StopCancelsTheFilesNotStartedAndClearEmptiesTheList)
{
    FileListPlatform one = platform;
    one.maxParallel = 1;
    model = std::make_unique<FileListModel>(one);
    analysis.set("a.wav", tempo(TempoEstimator::Result{120.0, 0.8}));
    model->addPaths({dir / "a.wav", dir / "b.wav", dir / "c.wav"});
    ASSERT_TRUE(processEventsUntil([&] { return stateOf("a.wav") == State::Analysing; }));

    model->stop();
    analysis.release("a.wav");
    ASSERT_TRUE(processEventsUntil([&] { return stateOf("a.wav") == State::Done; }));
    EXPECT_EQ(stateOf("b.wav"), State::Stopped);
    EXPECT_EQ(stateOf("c.wav"), State::Stopped);
    EXPECT_FALSE(model->working());
    analysis.releaseAll();
    // Nothing else starts: only a.wav ever reached the estimator.
    model->addPaths({dir / "d.wav"});
    ASSERT_TRUE(processEventsUntil([&] { return stateOf("d.wav") != State::Waiting && stateOf("d.wav") != State::Analysing; }));
    std::vector<std::string> started;
    for (const auto& file : analysis.files())
        started.push_back(file.filename().string());
    EXPECT_EQ(started, (std::vector<std::string>{"a.wav", "d.wav"}));

    model->clear();
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(model->progressText(), "0 of 0 analysed");
    model->addPaths({dir / "a.wav"}); // no longer listed, so added again
    EXPECT_EQ(model->rowCount(), 1);
}

TEST_F(FileListTest, StopAlsoEndsTheAnalysesUnderWay)
{
    GatedAnalysis::Outcome stops = tempo(TempoEstimator::Result{120.0, 0.8});
    stops.stopsWhenAsked = true;
    analysis.set("a.wav", stops);
    analysis.set("b.wav", stops);
    model->addPaths({dir / "a.wav", dir / "b.wav"});
    ASSERT_TRUE(processEventsUntil(
        [&] { return stateOf("a.wav") == State::Analysing && stateOf("b.wav") == State::Analysing; }));

    model->stop();
    ASSERT_TRUE(processEventsUntil(
        [&] { return stateOf("a.wav") == State::Stopped && stateOf("b.wav") == State::Stopped; }));
    EXPECT_FALSE(model->working());
    EXPECT_EQ(model->progressText(), "0 of 2 analysed");
}

TEST_F(FileListTest, AnAnalysisThatEndsAfterClearLeavesTheNewListAlone)
{
    // One file at a time: a.wav's outcome is delivered before b.wav starts.
    FileListPlatform one = platform;
    one.maxParallel = 1;
    model = std::make_unique<FileListModel>(one);
    analysis.set("a.wav", tempo(TempoEstimator::Result{120.0, 0.8}));
    analysis.set("b.wav", tempo(TempoEstimator::Result{90.0, 0.8}));
    model->addPaths({dir / "a.wav"});
    ASSERT_TRUE(processEventsUntil([&] { return stateOf("a.wav") == State::Analysing; }));

    model->clear();
    model->addPaths({dir / "b.wav"});
    analysis.releaseAll();
    ASSERT_TRUE(processEventsUntil([&] { return stateOf("b.wav") == State::Done; }));

    EXPECT_EQ(names(), (std::vector<QString>{"b.wav"}));
    EXPECT_EQ(model->analysedCount(), 1);
    EXPECT_EQ(model->result(0), (TempoEstimator::Result{90.0, 0.8}));
}

TEST_F(FileListTest, SortsByNameTempoAndConfidenceWithRowsWithoutATempoLast)
{
    analysis.set("b.wav", tempo(TempoEstimator::Result{140.0, 0.3}));
    analysis.set("C.wav", tempo(TempoEstimator::Result{90.0, 0.9}));
    analysis.set("a.wav", noBeat());
    analysis.set("d.wav", tempo(TempoEstimator::Result{120.0, 0.6}));
    analysis.releaseAll();
    model->addPaths({dir / "b.wav", dir / "C.wav", dir / "a.wav", dir / "d.wav"});
    ASSERT_TRUE(processEventsUntil([&] { return analysedAll(); }));
    const QPersistentModelIndex selected = model->index(rowNamed("d.wav"));

    EXPECT_EQ(model->sortKey(), FileListModel::SortKey::added) << "the order given, from the start";
    QSignalSpy keyChanged(model.get(), &FileListModel::sortKeyChanged);
    const struct {
        FileListModel::SortKey key;
        std::vector<QString> order;
    } cases[] = {
        {FileListModel::SortKey::name, {"a.wav", "b.wav", "C.wav", "d.wav"}},
        {FileListModel::SortKey::added, {"b.wav", "C.wav", "a.wav", "d.wav"}},
        {FileListModel::SortKey::tempo, {"C.wav", "d.wav", "b.wav", "a.wav"}},
        {FileListModel::SortKey::confidence, {"C.wav", "d.wav", "b.wav", "a.wav"}},
    };
    for (const auto& c : cases) {
        model->sort(c.key);
        EXPECT_EQ(model->sortKey(), c.key);
        EXPECT_EQ(names(), c.order) << static_cast<int>(c.key);
        EXPECT_EQ(selected.data(FileListModel::NameRole).toString(), "d.wav");
    }
    EXPECT_EQ(keyChanged.count(), 4);
    model->sort(FileListModel::SortKey::tempo);
    // Results keep finding their rows after a sort.
    analysis.set("e.wav", tempo(TempoEstimator::Result{60.0, 0.9}));
    model->addPaths({dir / "e.wav"});
    ASSERT_TRUE(processEventsUntil([&] { return analysedAll(); }));
    EXPECT_EQ(model->result(rowNamed("e.wav")), (TempoEstimator::Result{60.0, 0.9}));
    EXPECT_EQ(model->result(rowNamed("b.wav")), (TempoEstimator::Result{140.0, 0.3}));
}

// Each key both ways: the reverse of its order, rows without a tempo still
// last in name order, ties in name order; the selection keeps its file.
TEST_F(FileListTest, SortsEachKeyBothWaysWithRowsWithoutATempoLastEitherWay)
{
    analysis.set("b.wav", tempo(TempoEstimator::Result{140.0, 0.3}));
    analysis.set("C.wav", tempo(TempoEstimator::Result{90.0, 0.9}));
    analysis.set("a.wav", noBeat());
    analysis.set("d.wav", tempo(TempoEstimator::Result{120.0, 0.6}));
    analysis.set("e.wav", tempo(TempoEstimator::Result{90.0, 0.6}));
    analysis.set("0.wav", noBeat());
    analysis.releaseAll();
    model->addPaths({dir / "b.wav", dir / "C.wav", dir / "a.wav", dir / "d.wav", dir / "e.wav", dir / "0.wav"});
    ASSERT_TRUE(processEventsUntil([&] { return analysedAll(); }));
    const QPersistentModelIndex selected = model->index(rowNamed("d.wav"));
    model->setSelectedRow(selected.row());
    QSignalSpy keyChanged(model.get(), &FileListModel::sortKeyChanged);

    using Key = FileListModel::SortKey;
    const struct {
        Key key;
        bool descending;
        std::vector<QString> order;
    } cases[] = {
        {Key::name, false, {"0.wav", "a.wav", "b.wav", "C.wav", "d.wav", "e.wav"}},
        {Key::name, true, {"e.wav", "d.wav", "C.wav", "b.wav", "a.wav", "0.wav"}},
        {Key::added, true, {"0.wav", "e.wav", "d.wav", "a.wav", "C.wav", "b.wav"}},
        {Key::added, false, {"b.wav", "C.wav", "a.wav", "d.wav", "e.wav", "0.wav"}},
        {Key::tempo, false, {"C.wav", "e.wav", "d.wav", "b.wav", "0.wav", "a.wav"}},
        {Key::tempo, true, {"b.wav", "d.wav", "C.wav", "e.wav", "0.wav", "a.wav"}},
        {Key::confidence, true, {"C.wav", "d.wav", "e.wav", "b.wav", "0.wav", "a.wav"}},
        {Key::confidence, false, {"b.wav", "d.wav", "e.wav", "C.wav", "0.wav", "a.wav"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.key) << (c.descending ? " descending" : " ascending"));
        model->sort(c.key, c.descending);
        EXPECT_EQ(model->sortKey(), c.key);
        EXPECT_EQ(model->sortDescending(), c.descending);
        EXPECT_EQ(names(), c.order);
        EXPECT_EQ(model->selectedRow(), selected.row());
        EXPECT_EQ(selected.data(FileListModel::NameRole).toString(), "d.wav");
    }
    EXPECT_EQ(keyChanged.count(), 8) << "every turn is a change of order";

    // The direction alone turns the order round; a key on its own takes its
    // own direction: the most confident first, the rest ascending.
    model->setSortDescending(true);
    EXPECT_EQ(names(), (std::vector<QString>{"C.wav", "d.wav", "e.wav", "b.wav", "0.wav", "a.wav"}));
    model->sort(Key::tempo);
    EXPECT_FALSE(model->sortDescending());
    model->sort(Key::confidence);
    EXPECT_TRUE(model->sortDescending());
    EXPECT_EQ(names(), (std::vector<QString>{"C.wav", "d.wav", "e.wav", "b.wav", "0.wav", "a.wav"}));
}

// The view follows the selected row when its own change moves it (÷2, ×2,
// another reading, a new order), not when another row passes it.
TEST_F(FileListTest, TellsWhenTheSelectedRowMovedByItsOwnChange)
{
    analysis.set("a.wav", tempo(TempoEstimator::Result{80.0, 0.8}));
    analysis.set("b.wav", tempo(TempoEstimator::Result{100.0, 0.8}));
    analysis.set("c.wav", tempo(TempoEstimator::Result{120.0, 0.8}));
    analysis.releaseAll();
    model->addPaths({dir / "a.wav", dir / "b.wav", dir / "c.wav"});
    ASSERT_TRUE(processEventsUntil([&] { return analysedAll(); }));
    model->sort(FileListModel::SortKey::tempo, true);
    model->setSelectedRow(rowNamed("b.wav"));
    QSignalSpy followed(model.get(), &FileListModel::selectionMoved);

    model->setFactor(rowNamed("a.wav"), 2.0); // 160: passes b, which is now third
    EXPECT_EQ(names(), (std::vector<QString>{"a.wav", "c.wav", "b.wav"}));
    EXPECT_EQ(model->selectedRow(), 2);
    EXPECT_EQ(followed.count(), 0) << "another row moved";

    model->setFactor(rowNamed("b.wav"), 2.0); // 200: first
    EXPECT_EQ(names(), (std::vector<QString>{"b.wav", "a.wav", "c.wav"}));
    EXPECT_EQ(model->selectedRow(), 0);
    EXPECT_EQ(followed.count(), 1);

    model->setFactor(rowNamed("b.wav"), 1.5); // 150: below a's 160
    EXPECT_EQ(names(), (std::vector<QString>{"a.wav", "b.wav", "c.wav"}));
    EXPECT_EQ(followed.count(), 2);
    model->setFactor(rowNamed("b.wav"), 1.4); // 140: where it was
    EXPECT_EQ(followed.count(), 2) << "it did not move";

    model->sort(FileListModel::SortKey::tempo, false);
    EXPECT_EQ(names(), (std::vector<QString>{"c.wav", "b.wav", "a.wav"}));
    EXPECT_EQ(model->selectedRow(), 1);
    EXPECT_EQ(followed.count(), 3) << "a new order moves the selection too";
}

TEST_F(FileListTest, TheTempoRangeAppliesToEveryRowAndRefoldsFinishedOnes)
{
    const auto search = TempoEstimator::searchSamples(impulseTrain(80.0, 30.0));
    ASSERT_TRUE(search);
    ASSERT_NEAR(search->result.bpm, 80.0, 1.0);
    analysis.set("a.wav", {search->result, {}, false, search});
    analysis.set("b.wav", {search->result, {}, false, search});
    analysis.release("a.wav");
    model->addPaths({dir / "a.wav", dir / "b.wav"});
    ASSERT_TRUE(processEventsUntil([&] { return stateOf("a.wav") == State::Done; }));

    model->setTempoRange(TempoRange(100.0, 200.0));
    EXPECT_NEAR(model->result(0)->bpm, 160.0, 2.0);
    analysis.release("b.wav");
    ASSERT_TRUE(processEventsUntil([&] { return analysedAll(); }));
    EXPECT_NEAR(model->result(1)->bpm, 160.0, 2.0);

    model->setTempoRange(std::nullopt);
    EXPECT_EQ(model->result(0), search->result);
    EXPECT_EQ(model->result(1), search->result);
}

// A sorted list stays in its order whatever changes the values: rows that
// finish, files added, a new range; the selection keeps its file.
TEST_F(FileListTest, ASortedListStaysSortedAsValuesChangeAndTheSelectionFollowsItsFile)
{
    // 80 folds to 160 under 100-200 and 172 to 86 under 70-140; 128 stays.
    const auto at80 = TempoEstimator::searchSamples(impulseTrain(80.0, 30.0));
    const auto at128 = TempoEstimator::searchSamples(impulseTrain(128.0, 30.0));
    const auto at172 = TempoEstimator::searchSamples(impulseTrain(172.0, 30.0));
    const auto at100 = TempoEstimator::searchSamples(impulseTrain(100.0, 30.0));
    ASSERT_TRUE(at80 && at128 && at172 && at100);
    analysis.set("slow.wav", {at80->result, {}, false, at80});
    analysis.set("mid.wav", {at128->result, {}, false, at128});
    analysis.set("fast.wav", {at172->result, {}, false, at172});
    analysis.set("late.wav", {at100->result, {}, false, at100});
    model->sort(FileListModel::SortKey::tempo);
    model->addPaths({dir / "mid.wav", dir / "slow.wav", dir / "fast.wav"});
    EXPECT_EQ(names(), (std::vector<QString>{"fast.wav", "mid.wav", "slow.wav"})) << "none done: by name";
    model->setSelectedRow(rowNamed("mid.wav"));
    QSignalSpy moved(model.get(), &FileListModel::layoutChanged);

    const struct {
        std::function<void()> change;
        const char* what;
        std::vector<QString> order;
    } steps[] = {
        {[&] { analysis.release("fast.wav"); }, "fast done", {"fast.wav", "mid.wav", "slow.wav"}},
        {[&] { analysis.release("slow.wav"); }, "slow done", {"slow.wav", "fast.wav", "mid.wav"}},
        {[&] { analysis.release("mid.wav"); }, "all done", {"slow.wav", "mid.wav", "fast.wav"}},
        {[&] { model->setTempoRange(TempoRange(100.0, 200.0)); }, "100-200", {"mid.wav", "slow.wav", "fast.wav"}},
        {[&] { model->setTempoRange(TempoRange(70.0, 140.0)); }, "70-140", {"slow.wav", "fast.wav", "mid.wav"}},
        {[&] {
             analysis.release("late.wav");
             model->addPaths({dir / "late.wav"});
         },
         "added", {"slow.wav", "fast.wav", "late.wav", "mid.wav"}},
        {[&] { model->setTempoRange(std::nullopt); }, "Any", {"slow.wav", "late.wav", "mid.wav", "fast.wav"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        ASSERT_TRUE(processEventsUntil([&] { return names() == step.order; }));
        EXPECT_EQ(model->selectedRow(), rowNamed("mid.wav"));
        for (int row = 1; row < model->rowCount(); ++row) {
            if (!model->result(row))
                continue; // rows without a tempo go last
            ASSERT_TRUE(model->result(row - 1)) << row;
            EXPECT_LE(model->result(row - 1)->bpm, model->result(row)->bpm) << row;
        }
    }
    EXPECT_GT(moved.count(), 0);
    EXPECT_EQ(model->sortKey(), FileListModel::SortKey::tempo);
}

// ÷2 and ×2 on a row belong to it: its tempo, its place under Sort: Tempo
// and the tables show them, and a new range keeps them.
TEST_F(FileListTest, ARowsFactorIsShownSortedByAndExportedAndSurvivesARangeChange)
{
    const auto at80 = TempoEstimator::searchSamples(impulseTrain(80.0, 30.0));
    ASSERT_TRUE(at80);
    analysis.set("a.wav", {at80->result, {}, false, at80});
    analysis.set("b.wav", tempo(TempoEstimator::Result{120.0, 0.8}));
    analysis.releaseAll();
    model->addPaths({dir / "a.wav", dir / "b.wav"});
    ASSERT_TRUE(processEventsUntil([&] { return analysedAll(); }));
    model->sort(FileListModel::SortKey::tempo);
    ASSERT_EQ(names(), (std::vector<QString>{"a.wav", "b.wav"}));
    const double found = at80->result.bpm;
    const QString path = QString::fromStdString((dir / "a.wav").string());
    model->setSelectedRow(rowNamed("a.wav"));
    QSignalSpy moves(model.get(), &FileListModel::rowsMoved);

    const struct {
        std::function<void()> change;
        const char* what;
        double factor;
        double shown;
        std::vector<QString> order;
    } steps[] = {
        {[] {}, "as found", 1.0, found, {"a.wav", "b.wav"}},
        {[&] { model->setFactor(rowNamed("a.wav"), 2.0); }, "doubled", 2.0, found * 2, {"b.wav", "a.wav"}},
        {[&] { model->setTempoRange(TempoRange(100.0, 200.0)); }, "folded up", 2.0, at80->result.bpm * 4,
         {"b.wav", "a.wav"}},
        {[&] { model->setFactor(rowNamed("a.wav"), 0.5); }, "halved", 0.5, found, {"a.wav", "b.wav"}},
        {[&] { model->setTempoRange(std::nullopt); }, "Any", 0.5, found / 2, {"a.wav", "b.wav"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(names(), step.order);
        const int row = rowNamed("a.wav");
        const double folded = model->result(row)->bpm;
        EXPECT_DOUBLE_EQ(model->factor(row), step.factor);
        EXPECT_DOUBLE_EQ(model->index(row).data(FileListModel::FactorRole).toDouble(), step.factor);
        EXPECT_NEAR(*model->shownTempo(row), step.shown, 2.0);
        EXPECT_DOUBLE_EQ(*model->shownTempo(row), folded * step.factor);
        EXPECT_DOUBLE_EQ(model->index(row).data(FileListModel::BpmRole).toDouble(), folded * step.factor);
        const QString tempo = QString::number(folded * step.factor, 'f', 1);
        for (const auto& [text, separator] : {std::pair{model->tsvText(), '\t'}, std::pair{model->csvText(), ','}}) {
            const QStringList fields = text.split('\n')[row + 1].split(separator);
            ASSERT_EQ(fields.size(), 7) << text.toStdString();
            EXPECT_EQ(fields[0], "a.wav");
            EXPECT_EQ(fields[1], tempo) << text.toStdString();
            EXPECT_EQ(fields[4], path);
            EXPECT_EQ(fields[6], step.factor == 1.0 ? "" : "yes") << "halved or doubled, it is the user's";
        }
        EXPECT_EQ(model->selectedRow(), row) << "the selection moves with its row";
        // The other row keeps its own.
        EXPECT_DOUBLE_EQ(model->factor(rowNamed("b.wav")), 1.0);
        EXPECT_DOUBLE_EQ(*model->shownTempo(rowNamed("b.wav")), 120.0);
    }
    EXPECT_EQ(moves.count(), 2) << "a row's own change moves it alone";
    model->clear();
    model->addPaths({dir / "a.wav"});
    ASSERT_TRUE(processEventsUntil([&] { return analysedAll(); }));
    EXPECT_DOUBLE_EQ(model->factor(0), 1.0) << "a file listed anew starts as found";
}

TEST_F(FileListTest, TablesQuoteFieldsHoldingTheSeparatorQuotesOrLineBreaks)
{
    analysis.set("tab\there.wav", tempo(TempoEstimator::Result{128.04, 0.7}));
    analysis.set("say \"hi\", ok.wav", tempo(TempoEstimator::Result{99.96, 0.4}));
    analysis.set("bad.wav", failure("This file can't be read as audio."));
    analysis.releaseAll();
    const fs::path folder = dir / "a,b";
    model->addPaths({folder / "tab\there.wav", folder / "say \"hi\", ok.wav", folder / "bad.wav"});
    ASSERT_TRUE(processEventsUntil([&] { return analysedAll(); }));
    const QString root = QString::fromStdString(folder.string());

    EXPECT_EQ(model->tsvText(),
              "File\tTempo\tConfidence\tSteady\tPath\tAlternatives\tSet by you\n"
              "\"tab\there.wav\"\t128.0\tSteady beat\t\t\"" + root + "/tab\there.wav\"\t\t\n"
              "\"say \"\"hi\"\", ok.wav\"\t100.0\tFairly sure\t\t\"" + root + "/say \"\"hi\"\", ok.wav\"\t\t\n"
              "bad.wav\t\tThis file can't be read as audio.\t\t" + root + "/bad.wav\t\t\n");
    EXPECT_EQ(model->csvText(),
              "File,Tempo,Confidence,Steady,Path,Alternatives,Set by you\n"
              "tab\there.wav,128.0,Steady beat,,\"" + root + "/tab\there.wav\",,\n"
              "\"say \"\"hi\"\", ok.wav\",100.0,Fairly sure,,\"" + root + "/say \"\"hi\"\", ok.wav\",,\n"
              "bad.wav,,This file can't be read as audio.,,\"" + root + "/bad.wav\",,\n");
}

// The tables round a tempo as the command line prints the same double: a
// tie of the binary value goes to the even digit, as printf's "%.1f" does.
TEST_F(FileListTest, TablesRoundTempiAsPrintfDoes)
{
    const double tempi[] = {83.25, 120.05, 99.95, 0.05, 299.95, 60.25, 174.75, 128.04};
    std::vector<fs::path> paths;
    for (const double bpm : tempi) {
        const std::string name = std::to_string(bpm) + ".wav";
        analysis.set(name, tempo(TempoEstimator::Result{bpm, 0.8}));
        paths.push_back(dir / name);
    }
    analysis.releaseAll();
    model->addPaths(paths);
    ASSERT_TRUE(processEventsUntil([&] { return analysedAll(); }));
    ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
    const QStringList lines = model->tsvText().split('\n');
    for (const double bpm : tempi) {
        SCOPED_TRACE(bpm);
        char expected[32];
        std::snprintf(expected, sizeof expected, "%.1f", bpm);
        const QString name = QString::fromStdString(std::to_string(bpm) + ".wav");
        const int row = rowNamed(name);
        ASSERT_GE(row, 0);
        const QStringList fields = lines[row + 1].split('\t');
        ASSERT_EQ(fields.size(), 7) << lines[row + 1].toStdString();
        EXPECT_EQ(fields[1].toStdString(), expected);
        EXPECT_EQ(model->csvText().split('\n')[row + 1].split(',')[1].toStdString(), expected);
    }
}

// Under a translation the list's texts change, and a count goes into its
// plural form; the tables are a data format, their header the same in every
// language.
TEST_F(FileListTest, ATranslationChangesTheShownTextsButNotTheTablesHeader)
{
    BracketingTranslator translator;
    analysis.set("one.wav", tempo(TempoEstimator::Result{120, 0.9}));
    analysis.set("two.wav", tempo(TempoEstimator::Result{90, 0.9}));
    analysis.set("quiet.wav", noBeat());
    analysis.set("bad.wav", failure("This file can't be read as audio."));
    analysis.releaseAll();
    model->addPaths({dir / "one.wav", dir / "two.wav", dir / "quiet.wav", dir / "bad.wav"});
    ASSERT_TRUE(processEventsUntil([&] { return analysedAll(); }));

    EXPECT_EQ(model->error(rowNamed("quiet.wav")), "[No steady beat found in this file.]");
    EXPECT_EQ(model->error(rowNamed("bad.wav")), "[This file can't be read as audio.]");
    EXPECT_EQ(model->tagWriteQuestion(), "[Write the tempo to 2 files?]");
    EXPECT_TRUE(model->csvText().startsWith("File,Tempo,Confidence,Steady,Path,Alternatives,Set by you\n")) << model->csvText().toStdString();
    EXPECT_TRUE(model->tsvText().startsWith("File\tTempo\tConfidence\tSteady\tPath\tAlternatives\tSet by you\n"));
}

TEST_F(FileListTest, ARowWhoseTrackChangesTempoVariesAndTheTablesSayWhetherEachIsSteady)
{
    const auto abrupt = [](double time) { return time < 61.0 ? 100.0 : 130.0; };
    const auto halfThenWhole = [](double time) { return time < 61.0 ? 80.0 : 160.0; };
    struct Case {
        const char* name;
        GatedAnalysis::Outcome outcome;
        bool varies;
        QString sections;
        QString steadyColumn;
    } cases[] = {
        {"steady.wav", mapped(128.0, windowsOf(120, [](double) { return 128.0; })),
         false, "0:00\u2013" "2:00  128.0", "yes"},
        {"abrupt.wav", mapped(100.0, windowsOf(120, abrupt)),
         true, "0:00\u2013" "1:02  100.0\n1:02\u2013" "2:00  130.0", "no"},
        {"octave.wav", mapped(80.0, windowsOf(120, halfThenWhole)),
         true, "0:00\u2013" "1:02  80.0\n1:02\u2013" "2:00  160.0", "no"},
        // A short track is one section, steady; a map with no window at all
        // does not tell whether the track holds its tempo.
        {"short.wav", mapped(128.0, windowsOf(14, [](double) { return 128.0; })),
         false, "0:00\u2013" "0:14  128.0", "yes"},
        {"unmapped.wav", mapped(128.0, TempoMapSearch()), false, "", ""},
        {"silent.wav", noBeat(), false, "", ""},
        {"bad.wav", failure("This file can't be read as audio."), false, "", ""},
    };
    std::vector<fs::path> files;
    for (const Case& c : cases) {
        analysis.set(c.name, c.outcome);
        files.push_back(dir / c.name);
    }
    analysis.releaseAll();
    model->addPaths(files);
    ASSERT_TRUE(processEventsUntil([&] { return analysedAll(); }));

    const QStringList csv = model->csvText().split('\n');
    const QStringList tsv = model->tsvText().split('\n');
    EXPECT_EQ(csv[0], "File,Tempo,Confidence,Steady,Path,Alternatives,Set by you");
    EXPECT_EQ(tsv[0], "File\tTempo\tConfidence\tSteady\tPath\tAlternatives\tSet by you");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int row = rowNamed(c.name);
        ASSERT_GE(row, 0);
        EXPECT_EQ(model->index(row).data(FileListModel::VariesRole).toBool(), c.varies);
        EXPECT_EQ(model->index(row).data(FileListModel::SectionsTextRole).toString(), c.sections);
        EXPECT_EQ(csv[row + 1].split(',')[3], c.steadyColumn) << csv[row + 1].toStdString();
        EXPECT_EQ(tsv[row + 1].split('\t')[3], c.steadyColumn) << tsv[row + 1].toStdString();
    }

    // Folded into 100-200 as its tempo is, the half-time start reads 160 too:
    // one steady section.
    const int octave = rowNamed("octave.wav");
    model->setTempoRange(TempoRange(100.0, 200.0));
    EXPECT_FALSE(model->index(octave).data(FileListModel::VariesRole).toBool());
    EXPECT_EQ(model->index(octave).data(FileListModel::SectionsTextRole).toString(), "0:00\u2013" "2:00  160.0");
    EXPECT_EQ(model->csvText().split('\n')[octave + 1].split(',')[3], "yes");
    EXPECT_TRUE(model->index(rowNamed("abrupt.wav")).data(FileListModel::VariesRole).toBool());
    model->setTempoRange(std::nullopt);
    EXPECT_TRUE(model->index(octave).data(FileListModel::VariesRole).toBool());
}

// A generated drum track that goes from 100 to 130 BPM a minute in, through
// the list's real analysis.
TEST(FileListSections, AnAbruptTempoChangeMarksTheRowAsVaryingWithItsSections)
{
    TempDir dir;
    const auto beats = beatTimes([](double time) { return time < 60.0 ? 100.0 : 130.0; }, 120.0);
    writeWav(dir / "change.wav", beatTrack(beats, 120.0), static_cast<int>(analysisRate), 1);
    FileListPlatform platform = FileListPlatform::system();
    platform.readTagTempo = {};
    FileListModel model(platform);
    model.addPaths({dir / "change.wav"});
    ASSERT_TRUE(processEventsUntil([&] { return model.analysedCount() == 1; }));
    ASSERT_EQ(model.state(0), FileListModel::RowState::Done) << model.error(0).value_or("").toStdString();

    EXPECT_TRUE(model.index(0).data(FileListModel::VariesRole).toBool());
    const SectionShape* shape = model.sections(0);
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->sections.size(), 2u) << model.index(0).data(FileListModel::SectionsTextRole).toString().toStdString();
    EXPECT_NEAR(shape->sections[0].bpm, 100.0, 1.0);
    EXPECT_NEAR(shape->sections[1].bpm, 130.0, 1.3);
    EXPECT_NEAR(shape->sections[0].end, 60.0, 4.0);
    const QStringList lines = model.index(0).data(FileListModel::SectionsTextRole).toString().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("0:00\u2013")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("  " + QString::number(shape->sections[0].bpm, 'f', 1))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith("2:00  " + QString::number(shape->sections[1].bpm, 'f', 1))) << lines[1].toStdString();
    EXPECT_EQ(model.csvText().split('\n')[1].split(',')[3], "no");
}

// Rows as the window would write them: a tempo and no tag, a different tempo
// in the tags, the same whole number there already, no tempo at all, and a
// file whose write fails.
class WriteTagsTest : public FileListTest {
protected:
    void analyseRows()
    {
        analysis.set("new.wav", tempo(TempoEstimator::Result{120.4, 0.8}));
        analysis.set("other.wav", tempo(TempoEstimator::Result{128.0, 0.8}));
        tags.setTempo("other.wav", 64.0);
        analysis.set("same.wav", tempo(TempoEstimator::Result{99.6, 0.8}));
        tags.setTempo("same.wav", 100.0);
        analysis.set("quiet.wav", noBeat());
        tags.setTempo("quiet.wav", 80.0);
        analysis.set("bad.txt", failure("This file can't be read as audio."));
        analysis.set("locked.wav", tempo(TempoEstimator::Result{90.0, 0.8}));
        tags.failWrites("locked.wav", "The file is read-only. The file was left as it was.");
        tags.decideByTempo();
        analysis.releaseAll();
        model->addPaths({dir / "new.wav", dir / "other.wav", dir / "same.wav", dir / "quiet.wav", dir / "bad.txt",
                         dir / "locked.wav"});
        ASSERT_TRUE(processEventsUntil([&] { return analysedAll(); }));
    }

    bool writesDone()
    {
        return processEventsUntil([&] { return !model->writingTags(); });
    }
};

TEST_F(WriteTagsTest, CountsTheFilesAWriteChangesThenEachRowTellsWhatHappened)
{
    const struct {
        bool overwrite;
        const char* otherOutcome;
        std::optional<double> otherAfter;
        int changesAfter;
        int conflictsAfter;
    } cases[] = {
        {false, "Kept the tempo 64 already in the file's tags", 64.0, 2, 1},
        {true, "Tempo 128 written to the file's tags", 128.0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.overwrite ? "overwrite" : "keep");
        tags.openGate();
        model->clear();
        tags.setTempo("new.wav", std::nullopt);
        tags.setTempo("other.wav", 64.0);
        ASSERT_NO_FATAL_FAILURE(analyseRows());

        // same.wav's 99.6 is written as 100, which its tags say already.
        EXPECT_EQ(model->tagChangeCount(), 3);
        EXPECT_EQ(model->tagConflictCount(), 1);
        EXPECT_EQ(model->tagWriteQuestion(), "Write the tempo to 3 files? 1 of them already holds a different tempo.");
        ASSERT_TRUE(model->canWriteTags());

        const auto writesBefore = tags.writes().size();
        model->writeTags(c.overwrite);
        EXPECT_TRUE(model->writingTags());
        EXPECT_EQ(model->index(rowNamed("new.wav")).data(FileListModel::TagStatusRole).toInt(),
                  static_cast<int>(FileListModel::TagStatus::Writing));
        EXPECT_FALSE(model->canWriteTags());
        ASSERT_TRUE(writesDone());

        EXPECT_EQ(tagOutcome("new.wav"), "Tempo 120 written to the file's tags");
        EXPECT_EQ(tagOutcome("other.wav"), c.otherOutcome);
        EXPECT_EQ(tagOutcome("same.wav"), "The file's tags already say 100");
        EXPECT_EQ(tagOutcome("locked.wav"), "The file is read-only. The file was left as it was.");
        EXPECT_TRUE(tagFailed("locked.wav"));
        const auto tagStatus = [&](const char* name) {
            return static_cast<FileListModel::TagStatus>(
                model->index(rowNamed(name)).data(FileListModel::TagStatusRole).toInt());
        };
        EXPECT_EQ(tagStatus("locked.wav"), FileListModel::TagStatus::Failed);
        EXPECT_EQ(tagStatus("new.wav"), FileListModel::TagStatus::Written);
        EXPECT_EQ(tagStatus("quiet.wav"), FileListModel::TagStatus::None);
        // The whole sentence, after the error, is the row's tooltip.
        EXPECT_EQ(model->index(rowNamed("locked.wav")).data(FileListModel::ToolTipRole).toString(),
                  "The file is read-only. The file was left as it was.");
        EXPECT_EQ(model->index(rowNamed("bad.txt")).data(FileListModel::ToolTipRole).toString(),
                  "This file can't be read as audio.");
        for (const char* fine : {"new.wav", "other.wav", "same.wav"})
            EXPECT_FALSE(tagFailed(fine)) << fine;
        for (const char* untouched : {"quiet.wav", "bad.txt"})
            EXPECT_EQ(tagOutcome(untouched), "") << untouched;

        // Only the rows with a tempo were written, each with its shown tempo
        // to be written as a whole number.
        const auto writes = tags.writes();
        std::vector<std::string> written;
        for (auto write = writes.begin() + static_cast<std::ptrdiff_t>(writesBefore); write != writes.end(); ++write) {
            written.push_back(write->file.filename().string());
            EXPECT_EQ(write->options.overwrite, c.overwrite);
            EXPECT_EQ(write->options.decimals, 0);
            EXPECT_EQ(write->bpm, model->result(rowNamed(QString::fromStdString(written.back())))->bpm);
        }
        std::sort(written.begin(), written.end());
        EXPECT_EQ(written, (std::vector<std::string>{"locked.wav", "new.wav", "other.wav", "same.wav"}));
        EXPECT_EQ(tags.tempo("other.wav"), c.otherAfter);
        EXPECT_EQ(tags.tempo("quiet.wav"), 80.0);

        // The counts follow what the write left in the tags.
        EXPECT_EQ(model->tagChangeCount(), c.changesAfter);
        EXPECT_EQ(model->tagConflictCount(), c.conflictsAfter);
        EXPECT_TRUE(model->canWriteTags());
    }
}

TEST_F(WriteTagsTest, TheQuestionSaysHowManyFilesChange)
{
    const struct {
        std::vector<std::pair<double, std::optional<double>>> rows; // shown tempo, tag tempo
        const char* question;
    } cases[] = {
        {{{120, std::nullopt}}, "Write the tempo to 1 file?"},
        {{{120, 64.0}}, "Write the tempo to 1 file? It already holds a different tempo."},
        {{{120, 64.0}, {90, 45.0}, {100, std::nullopt}},
         "Write the tempo to 3 files? 2 of them already hold a different tempo."},
        {{{120, 120.0}, {90, 90.0}}, "Every file's tags already hold its tempo."},
    };
    int listed = 0;
    for (const auto& c : cases) {
        model->clear();
        std::vector<fs::path> files;
        for (const auto& row : c.rows) {
            const std::string name = "song" + std::to_string(++listed) + ".wav";
            analysis.set(name, tempo(TempoEstimator::Result{row.first, 0.8}));
            tags.setTempo(name, row.second);
            files.push_back(dir / name);
        }
        analysis.releaseAll();
        model->addPaths(files);
        ASSERT_TRUE(processEventsUntil([&] { return analysedAll(); }));
        EXPECT_EQ(model->tagWriteQuestion(), c.question);
    }
}

TEST_F(WriteTagsTest, NothingIsWrittenWhileFilesAreAnalysedOrBeingWritten)
{
    analysis.set("a.wav", tempo(TempoEstimator::Result{120.0, 0.8}));
    tags.decideByTempo();
    EXPECT_FALSE(model->canWriteTags()) << "with no rows";
    model->addPaths({dir / "a.wav", dir / "b.wav"});
    analysis.release("a.wav");
    ASSERT_TRUE(processEventsUntil([&] { return stateOf("a.wav") == State::Done; }));
    EXPECT_FALSE(model->canWriteTags()) << "while b.wav is analysed";
    model->writeTags(true);
    EXPECT_FALSE(model->writingTags());

    analysis.set("b.wav", noBeat());
    analysis.release("b.wav");
    ASSERT_TRUE(processEventsUntil([&] { return model->canWriteTags(); }));
    model->writeTags(false);
    ASSERT_TRUE(processEventsUntil([&] { return tags.writes().size() == 1; }));
    model->writeTags(false); // a second write while the first runs
    tags.openGate();
    ASSERT_TRUE(writesDone());
    EXPECT_EQ(filesWritten(), (std::vector<std::string>{"a.wav"}));
    EXPECT_EQ(tagOutcome("a.wav"), "Tempo 120 written to the file's tags");
}

// The tempo written is the one the row shows: with the range applied.
TEST_F(WriteTagsTest, TheRowsTempoIsWrittenWithTheRangeApplied)
{
    const auto search = TempoEstimator::searchSamples(impulseTrain(80.0, 30.0));
    ASSERT_TRUE(search);
    analysis.set("a.wav", {search->result, {}, false, search});
    tags.setTempo("a.wav", tags::parseTempo(tags::tagTempoText(search->result.bpm, 0)));
    tags.decideByTempo();
    tags.openGate();
    analysis.releaseAll();
    model->addPaths({dir / "a.wav"});
    ASSERT_TRUE(processEventsUntil([&] { return analysedAll(); }));
    EXPECT_EQ(model->tagChangeCount(), 0);

    model->setTempoRange(TempoRange(100.0, 200.0));
    // Clicks only on the beat: at twice it the range's reading has no clear
    // beat, so it is written only when asked.
    ASSERT_LT(model->result(0)->confidence, 0.3);
    EXPECT_EQ(model->tagChangeCount(), 0);
    EXPECT_EQ(model->uncertainCount(), 1);
    EXPECT_EQ(model->tagChangeCount(true), 1);
    EXPECT_EQ(model->tagConflictCount(true), 1);
    model->writeTags(true, true);
    ASSERT_TRUE(writesDone());
    ASSERT_EQ(tags.writes().size(), 1u);
    EXPECT_EQ(tags.writes()[0].bpm, model->result(0)->bpm);
    EXPECT_NEAR(*tags.tempo("a.wav"), 160.0, 2.0);
}

// A halved or doubled row writes the tempo it shows, and the counts before
// the write follow it.
TEST_F(WriteTagsTest, ARowsFactorIsWhatItsTagsGet)
{
    analysis.set("half.wav", tempo(TempoEstimator::Result{140.0, 0.8}));
    tags.setTempo("half.wav", 70.0);
    analysis.set("double.wav", tempo(TempoEstimator::Result{64.0, 0.8}));
    tags.decideByTempo();
    tags.openGate();
    analysis.releaseAll();
    model->addPaths({dir / "half.wav", dir / "double.wav"});
    ASSERT_TRUE(processEventsUntil([&] { return analysedAll(); }));
    EXPECT_EQ(model->tagChangeCount(), 2);
    EXPECT_EQ(model->tagConflictCount(), 1);

    model->setFactor(rowNamed("half.wav"), 0.5);
    model->setFactor(rowNamed("double.wav"), 2.0);
    EXPECT_EQ(model->tagChangeCount(), 1) << "half.wav's tags say 70 already";
    EXPECT_EQ(model->tagConflictCount(), 0);
    model->writeTags(false);
    ASSERT_TRUE(writesDone());
    std::map<std::string, double> written;
    for (const auto& write : tags.writes())
        written[write.file.filename().string()] = write.bpm;
    EXPECT_EQ(written, (std::map<std::string, double>{{"double.wav", 128.0}, {"half.wav", 70.0}}));
    EXPECT_EQ(tags.tempo("double.wav"), 128.0);
    EXPECT_EQ(tagOutcome("double.wav"), "Tempo 128 written to the file's tags");
    EXPECT_EQ(tagOutcome("half.wav"), "The file's tags already say 70");
}

TEST_F(WriteTagsTest, AClearDuringAWriteDropsItsOutcomeAndTheWritesNotStarted)
{
    // One write at a time: the first file's outcome is delivered before
    // d.wav's write starts.
    FileListPlatform one = platform;
    one.maxParallel = 1;
    model = std::make_unique<FileListModel>(one);
    tags.decideByTempo();
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav"})
        analysis.set(name, tempo(TempoEstimator::Result{120.0, 0.8}));
    analysis.releaseAll();
    model->addPaths({dir / "a.wav", dir / "b.wav", dir / "c.wav"});
    ASSERT_TRUE(processEventsUntil([&] { return analysedAll(); }));
    model->writeTags(false);
    ASSERT_TRUE(processEventsUntil([&] { return tags.writes().size() == 1; }));

    model->stop(); // for analyses only
    EXPECT_TRUE(model->writingTags());
    model->clear();
    EXPECT_FALSE(model->writingTags());
    model->addPaths({dir / "d.wav"});
    ASSERT_TRUE(processEventsUntil([&] { return analysedAll(); }));
    model->writeTags(false);
    tags.openGate();
    ASSERT_TRUE(processEventsUntil([&] { return !tagOutcome("d.wav").isEmpty() && !model->writingTags(); }));
    EXPECT_EQ(tagOutcome("d.wav"), "Tempo 120 written to the file's tags");
    const auto writes = tags.writes();
    ASSERT_EQ(writes.size(), 2u) << "a write queued before the clear started";
    EXPECT_EQ(writes[1].file.filename(), "d.wav");
    EXPECT_EQ(names(), (std::vector<QString>{"d.wav"}));
}

} // namespace
} // namespace quintrel::test

namespace quintrel::test {
namespace {

// A failed row shows its sentence, and its tooltip what FFmpeg said beside
// it; the read-out's panel gets both when the row is selected.
TEST_F(FileListTest, AFailedRowKeepsWhatTheDecoderSaidForItsTooltip)
{
    GatedAnalysis::Outcome damaged;
    damaged.decodeError = DecodeError(DecodeError::Code::damaged, -1094995529, "Invalid data found when processing input");
    analysis.set("cut.flac", damaged);
    analysis.set("odd.wav", failure("Something else went wrong."));
    analysis.releaseAll();
    touch(dir / "live/cut.flac");
    touch(dir / "live/odd.wav");
    model->addPaths({dir.path()});
    ASSERT_TRUE(processEventsUntil([&] { return analysedAll(); }));

    const QString sentence = QString::fromUtf8(damaged.decodeError->what());
    const QModelIndex cut = model->index(rowNamed("cut.flac"));
    EXPECT_EQ(cut.data(FileListModel::StateTextRole).toString(), sentence);
    EXPECT_EQ(cut.data(FileListModel::ErrorRole).toString(), sentence);
    EXPECT_EQ(cut.data(FileListModel::ToolTipRole).toString(),
              "live/cut.flac\n" + sentence + "\nInvalid data found when processing input");
    EXPECT_EQ(model->failure(cut.row()), (FileFailure{sentence, "Invalid data found when processing input"}));
    const QModelIndex odd = model->index(rowNamed("odd.wav"));
    EXPECT_EQ(odd.data(FileListModel::ToolTipRole).toString(), "live/odd.wav\nSomething else went wrong.");
    EXPECT_EQ(model->failure(odd.row()), (FileFailure{"Something else went wrong."}));
}

// Removes nothing; counts the folders it was asked to clean, from the
// cleanup's thread.
struct CountingRemover {
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
    std::shared_ptr<std::vector<fs::path>> folders = std::make_shared<std::vector<fs::path>>();

    LeftoverRemover remover() const
    {
        return [mutex = mutex, folders = folders](const fs::path& folder) {
            std::lock_guard lock(*mutex);
            folders->push_back(folder);
        };
    }
    std::vector<fs::path> asked() const
    {
        std::lock_guard lock(*mutex);
        auto sorted = *folders;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }
};

// Each folder files come from is cleaned once, by its real location, also
// when it is reached under another name or more files come from it later;
// a cleared list is a new one.
TEST_F(FileListTest, EachFolderFilesComeFromIsCleanedOnce)
{
    CountingRemover counting;
    FileListPlatform one = platform;
    one.removeLeftovers = counting.remover();
    model = std::make_unique<FileListModel>(one);
    analysis.releaseAll();
    touch(dir / "a/1.wav");
    touch(dir / "a/2.wav");
    touch(dir / "a/deeper/3.wav");
    touch(dir / "b/4.wav");
    touch(dir / "c/notes.txt");
    fs::create_directory_symlink(dir / "a", dir / "same-as-a");
    const fs::path a = fs::canonical(dir / "a");
    const fs::path b = fs::canonical(dir / "b");

    model->addPaths({dir / "a/1.wav"});
    model->addPaths({dir / "same-as-a" / "2.wav", dir / "a", dir / "b", dir / "c"});
    const std::vector<fs::path> expected{a, a / "deeper", b};
    ASSERT_TRUE(processEventsUntil([&] { return counting.asked().size() >= expected.size(); }));
    ASSERT_TRUE(processEventsUntil([&] { return analysedAll(); }));
    EXPECT_EQ(counting.asked(), expected) << "c gave no file";

    model->clear();
    model->addPaths({dir / "b"});
    ASSERT_TRUE(processEventsUntil([&] { return counting.asked().size() >= expected.size() + 1; }));
    EXPECT_EQ(counting.asked(), (std::vector<fs::path>{a, a / "deeper", b, b}));
}

// The real clean-up: a killed writer's copy goes, one a running writer holds
// stays, and the files beside them are listed as ever.
TEST_F(FileListTest, LeftoverCopiesGoWhenTheirFolderIsListed)
{
    FileListPlatform one = platform;
    one.removeLeftovers = FileListPlatform::system().removeLeftovers;
    model = std::make_unique<FileListModel>(one);
    analysis.releaseAll();
    touch(dir / "set/song.wav");
    touch(dir / "set/sub/intro.wav");
    const fs::path left = dir / "set/.song.quintrel-a1B2c3.wav";
    const fs::path deeper = dir / "set/sub/.intro.quintrel-Zz9Yy8.wav";
    const fs::path held = dir / "set/.song.quintrel-HELD00.wav";
    for (const auto& copy : {left, deeper, held})
        touch(copy);
    const int lock = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);

    model->addPaths({dir / "set"});
    EXPECT_EQ(names(), (std::vector<QString>{"song.wav", "intro.wav"}));
    EXPECT_TRUE(processEventsUntil([&] { return !fs::exists(left) && !fs::exists(deeper); }));
    ASSERT_TRUE(processEventsUntil([&] { return analysedAll(); }));
    model.reset(); // waits for the clean-up under way
    EXPECT_TRUE(fs::exists(held)) << "a running writer's copy removed";
    ::close(lock);
}

// The list asks about files of another user once, when its writes end,
// and writes only those again when the user agrees, never asking twice.
TEST_F(WriteTagsTest, FilesOfAnotherUserAreAskedAboutOnceAndWrittenOnlyWhenAllowed)
{
    analysis.set("mine.wav", tempo(TempoEstimator::Result{120, 0.8}));
    analysis.set("theirs.wav", tempo(TempoEstimator::Result{128, 0.8}));
    analysis.set("also-theirs.wav", tempo(TempoEstimator::Result{90, 0.8}));
    tags.setTempo("also-theirs.wav", 60.0);
    tags.ownedByAnother("theirs.wav");
    tags.ownedByAnother("also-theirs.wav");
    tags.decideByTempo();
    tags.openGate();
    analysis.releaseAll();
    model->addPaths({dir / "mine.wav", dir / "theirs.wav", dir / "also-theirs.wav"});
    ASSERT_TRUE(processEventsUntil([&] { return analysedAll(); }));
    QSignalSpy asked(model.get(), &FileListModel::ownerChangeAsked);

    model->writeTags(true);
    ASSERT_TRUE(writesDone());
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(model->ownerRefusedCount(), 2);
    EXPECT_EQ(model->ownerChangeQuestion(),
              "2 files belong to another user or to a group you are not in, so their tempo was not written. "
              "Write it anyway? The files then belong to you and your group.");
    EXPECT_EQ(tagOutcome("theirs.wav"), QString::fromStdString(tags::otherOwnerMessage));
    EXPECT_TRUE(tagFailed("theirs.wav"));
    EXPECT_EQ(tags.tempo("mine.wav"), 120.0);
    EXPECT_EQ(tags.tempo("theirs.wav"), std::nullopt);

    const auto before = tags.writes().size();
    model->writeTagsChangingOwner();
    ASSERT_TRUE(writesDone());
    const auto writes = tags.writes();
    ASSERT_EQ(writes.size(), before + 2);
    std::vector<std::string> again;
    for (auto it = writes.begin() + static_cast<std::ptrdiff_t>(before); it != writes.end(); ++it) {
        EXPECT_TRUE(it->options.allowOwnerChange);
        EXPECT_TRUE(it->options.overwrite) << "the list's own choice, kept";
        again.push_back(it->file.filename().string());
    }
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, (std::vector<std::string>{"also-theirs.wav", "theirs.wav"}));
    EXPECT_EQ(tags.tempo("theirs.wav"), 128.0);
    EXPECT_EQ(tags.tempo("also-theirs.wav"), 90.0);
    EXPECT_EQ(tagOutcome("theirs.wav"), "Tempo 128 written to the file's tags");
    EXPECT_EQ(model->ownerRefusedCount(), 0);
    EXPECT_EQ(asked.count(), 1);

    // A list without such files asks nothing.
    model->writeTags(false);
    ASSERT_TRUE(writesDone());
    EXPECT_EQ(asked.count(), 1);
}

TEST_F(WriteTagsTest, TheOwnerQuestionCountsInTheSingular)
{
    analysis.set("theirs.wav", tempo(TempoEstimator::Result{128, 0.8}));
    tags.ownedByAnother("theirs.wav");
    tags.decideByTempo();
    tags.openGate();
    analysis.releaseAll();
    model->addPaths({dir / "theirs.wav"});
    ASSERT_TRUE(processEventsUntil([&] { return analysedAll(); }));
    model->writeTags(false);
    ASSERT_TRUE(writesDone());
    EXPECT_EQ(model->ownerChangeQuestion(),
              "1 file belongs to another user or to a group you are not in, so its tempo was not written. "
              "Write it anyway? The file then belongs to you and your group.");
}

} // namespace
} // namespace quintrel::test
