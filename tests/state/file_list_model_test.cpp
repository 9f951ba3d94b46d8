// The list of files: adding files and folders, analyses finishing in any
// order, stop and clear, sorting, the tempo range and the exported tables.

#include "state/file_list_model.hpp"

#include "store_fixture.hpp"
#include "support/test_audio.hpp"

#include <QSignalSpy>

#include <fstream>

namespace quintrel::test {
namespace {

namespace fs = std::filesystem;
using State = FileListModel::RowState;

// Creates missing parent folders first, because ofstream would fail without them and report
// nothing. The content is no audio: in these tests the outcomes come from GatedAnalysis, so only
// the file's name and presence count.
void touch(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

GatedAnalysis::Outcome tempo(TempoEstimator::Result result)
{
    return {result, {}};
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
        platform.estimateFile = [this](const fs::path& file, std::stop_token stop) {
            return analysis.estimate(file, std::move(stop));
        };
        platform.maxParallel = 3;
        model = std::make_unique<FileListModel>(platform);
    }
    ~FileListTest() override
    {
        analysis.releaseAll();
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
    // Sorting moves rows, so tests look a row up by name each time. The result is -1 for a name
    // not listed, and the helpers below pass it on unchecked, so they need a listed name.
    int rowNamed(const QString& name) const
    {
        const auto all = names();
        const auto found = std::find(all.begin(), all.end(), name);
        return found == all.end() ? -1 : static_cast<int>(found - all.begin());
    }
    State stateOf(const QString& name) const { return model->state(rowNamed(name)); }
    // Rows that ended without a beat or with an error count as analysed, stopped ones do not:
    // after a stop this stays false. It is true at once for an empty list.
    bool analysedAll() const { return model->analysedCount() == model->rowCount(); }

    TempDir dir;
    GatedAnalysis analysis;
    FileListPlatform platform;
    // Declared after the fakes, so it would be destroyed before them even without the reset in the
    // destructor.
    std::unique_ptr<FileListModel> model;
};

TEST_F(FileListTest, FoldersAddTheirAudioFilesRecursivelyWithoutHiddenOnesOrLinkLoops)
{
    // One entry for each rule: an extension in capitals, a picture, a hidden file, a hidden
    // folder, a nested folder, and a link leading from the inside back to the top, which a scan
    // that simply followed it would never finish.
    touch(dir / "music/b.mp3");
    touch(dir / "music/a.FLAC");
    touch(dir / "music/cover.jpg");
    touch(dir / "music/.hidden.wav");
    touch(dir / "music/.cache/c.wav");
    touch(dir / "music/deeper/d.wav");
    fs::create_directory_symlink(dir / "music", dir / "music/deeper/loop");
    analysis.releaseAll();

    model->addPaths({dir / "music"});

    // The rows are there as soon as addPaths returns, before the event loop has run and whatever
    // the analyses do.
    EXPECT_EQ(names(), (std::vector<QString>{"a.FLAC", "b.mp3", "d.wav"}));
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
    EXPECT_EQ(model->state(notes.row()), State::error);
    EXPECT_EQ(notes.data(FileListModel::StateTextRole).toString(), "This file can't be read as audio.");
    EXPECT_EQ(model->analysedCount(), 2);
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
    ASSERT_TRUE(processEventsUntil([&] { return stateOf("c.wav") == State::done; }));
    EXPECT_EQ(model->progressText(), "1 of 3 analysed");
    EXPECT_NE(stateOf("a.wav"), State::done);
    analysis.release("a.wav");
    analysis.release("b.wav");
    ASSERT_TRUE(processEventsUntil([&] { return analysedAll(); }));

    EXPECT_EQ(names(), (std::vector<QString>{"a.wav", "b.wav", "c.wav"}));
    EXPECT_EQ(model->result(0), (TempoEstimator::Result{120.0, 0.8}));
    EXPECT_EQ(model->state(1), State::noBeat);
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
    ASSERT_TRUE(processEventsUntil([&] { return stateOf("a.wav") == State::analysing; }));

    model->stop();
    analysis.release("a.wav");
    ASSERT_TRUE(processEventsUntil([&] { return stateOf("a.wav") == State::done; }));
    EXPECT_EQ(stateOf("b.wav"), State::stopped);
    EXPECT_EQ(stateOf("c.wav"), State::stopped);
    EXPECT_FALSE(model->working());
    analysis.releaseAll();
    // Nothing else starts: only a.wav ever reached the estimator.
    model->addPaths({dir / "d.wav"});
    ASSERT_TRUE(processEventsUntil([&] { return stateOf("d.wav") != State::waiting && stateOf("d.wav") != State::analysing; }));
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
        [&] { return stateOf("a.wav") == State::analysing && stateOf("b.wav") == State::analysing; }));

    model->stop();
    ASSERT_TRUE(processEventsUntil(
        [&] { return stateOf("a.wav") == State::stopped && stateOf("b.wav") == State::stopped; }));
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
    ASSERT_TRUE(processEventsUntil([&] { return stateOf("a.wav") == State::analysing; }));

    model->clear();
    model->addPaths({dir / "b.wav"});
    analysis.releaseAll();
    ASSERT_TRUE(processEventsUntil([&] { return stateOf("b.wav") == State::done; }));

    EXPECT_EQ(names(), (std::vector<QString>{"b.wav"}));
    EXPECT_EQ(model->analysedCount(), 1);
    EXPECT_EQ(model->result(0), (TempoEstimator::Result{90.0, 0.8}));
}

TEST_F(FileListTest, SortsByNameTempoAndConfidenceWithRowsWithoutATempoLast)
{
    analysis.set("b.wav", tempo(TempoEstimator::Result{140.0, 0.3}));
    // The capital tells whether names are compared without regard to case: by character code C.wav
    // would come before a.wav.
    analysis.set("C.wav", tempo(TempoEstimator::Result{90.0, 0.9}));
    analysis.set("a.wav", noBeat());
    analysis.set("d.wav", tempo(TempoEstimator::Result{120.0, 0.6}));
    analysis.releaseAll();
    model->addPaths({dir / "b.wav", dir / "C.wav", dir / "a.wav", dir / "d.wav"});
    ASSERT_TRUE(processEventsUntil([&] { return analysedAll(); }));
    // A persistent index has to follow its file when the rows move, as a selection in a view does;
    // a plain index would keep the old row number.
    const QPersistentModelIndex selected = model->index(rowNamed("d.wav"));

    // Tempo sorts upwards (90, 120, 140) and confidence downwards (0.9, 0.6, 0.3), which comes to
    // the same order for these files. a.wav has neither value and is last in both.
    const struct {
        FileListModel::SortKey key;
        std::vector<QString> order;
    } cases[] = {
        {FileListModel::SortKey::name, {"a.wav", "b.wav", "C.wav", "d.wav"}},
        {FileListModel::SortKey::tempo, {"C.wav", "d.wav", "b.wav", "a.wav"}},
        {FileListModel::SortKey::confidence, {"C.wav", "d.wav", "b.wav", "a.wav"}},
    };
    for (const auto& c : cases) {
        model->sort(c.key);
        EXPECT_EQ(names(), c.order) << static_cast<int>(c.key);
        EXPECT_EQ(selected.data(FileListModel::NameRole).toString(), "d.wav");
    }
    model->sort(FileListModel::SortKey::tempo);
    // Results keep finding their rows after a sort.
    analysis.set("e.wav", tempo(TempoEstimator::Result{60.0, 0.9}));
    model->addPaths({dir / "e.wav"});
    // The earlier releaseAll also covers files added later, so e.wav needs no release of its own.
    ASSERT_TRUE(processEventsUntil([&] { return analysedAll(); }));
    EXPECT_EQ(model->result(rowNamed("e.wav")), (TempoEstimator::Result{60.0, 0.9}));
    EXPECT_EQ(model->result(rowNamed("b.wav")), (TempoEstimator::Result{140.0, 0.3}));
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
    ASSERT_TRUE(processEventsUntil([&] { return stateOf("a.wav") == State::done; }));

    model->setTempoRange(TempoRange(100.0, 200.0));
    EXPECT_NEAR(model->result(0)->bpm, 160.0, 2.0);
    analysis.release("b.wav");
    ASSERT_TRUE(processEventsUntil([&] { return analysedAll(); }));
    EXPECT_NEAR(model->result(1)->bpm, 160.0, 2.0);

    model->setTempoRange(std::nullopt);
    EXPECT_EQ(model->result(0), search->result);
    EXPECT_EQ(model->result(1), search->result);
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
              "File\tTempo\tConfidence\tPath\n"
              "\"tab\there.wav\"\t128.0\tSteady beat\t\"" + root + "/tab\there.wav\"\n"
              "\"say \"\"hi\"\", ok.wav\"\t100.0\tFairly sure\t\"" + root + "/say \"\"hi\"\", ok.wav\"\n"
              "bad.wav\t\tThis file can't be read as audio.\t" + root + "/bad.wav\n");
    EXPECT_EQ(model->csvText(),
              "File,Tempo,Confidence,Path\n"
              "tab\there.wav,128.0,Steady beat,\"" + root + "/tab\there.wav\"\n"
              "\"say \"\"hi\"\", ok.wav\",100.0,Fairly sure,\"" + root + "/say \"\"hi\"\", ok.wav\"\n"
              "bad.wav,,This file can't be read as audio.,\"" + root + "/bad.wav\"\n");
}

} // namespace
} // namespace quintrel::test
