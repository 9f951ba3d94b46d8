// The plot of the shown file's tempo over time: it comes with the file's own
// analysis, refolds with the tempo range, and goes with the file.

#include "state/list/file_list_model.hpp"
#include "state/store_fixture.hpp"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThreadPool>

namespace quintrel {
namespace {

using test::StoreTest;
using test::windowsOf;
using Result = TempoEstimator::Result;

// 100 BPM, then 130 from 60 s on.
TempoMapSearch changingMap()
{
    return windowsOf(120, [](double time) { return time < 60.0 ? 100.0 : 130.0; });
}

class FilePlotTest : public StoreTest {
protected:
    // Analyses the file alone and waits for its outcome.
    void analyseAlone(TempoStore& store, const std::string& name, test::GatedAnalysis::Outcome outcome)
    {
        analysis->set(name, std::move(outcome));
        store.analyse("/music/" + name);
        analysis->release(name);
        ASSERT_TRUE(test::processEventsUntil([&] { return !store.analysing(); }));
    }
};

TEST_F(FilePlotTest, ComesWithTheFilesAnalysisAndItsTempoDashed)
{
    TempoStore& store = make();
    const FilePart& file = store.file();
    EXPECT_FALSE(file.hasPlot());
    EXPECT_FALSE(file.property("hasPlot").toBool());

    analysis->set("change.wav", {Result{100, 0.8}, {}, false, std::nullopt, changingMap()});
    store.analyse("/music/change.wav");
    EXPECT_FALSE(file.hasPlot()) << "nothing is plotted while the file is analysed";
    analysis->release("change.wav");
    ASSERT_TRUE(test::processEventsUntil([&] { return !store.analysing(); }));

    ASSERT_TRUE(file.hasPlot());
    EXPECT_TRUE(file.property("hasPlot").toBool());
    const QString summary = file.property("summary").toString();
    EXPECT_TRUE(summary.startsWith("Tempo changes: 100.0 \u2192 130.0 at ")) << summary.toStdString();
    const auto& plot = file.plot();
    ASSERT_TRUE(plot.referenceY());
    EXPECT_NEAR(*plot.referenceY(), (plot.highestBpm() - 100.0) / (plot.highestBpm() - plot.lowestBpm()), 1e-9)
        << "the file's tempo is the dashed line";
}

TEST_F(FilePlotTest, ATempoRangeRefoldsItWithoutAnotherAnalysis)
{
    TempoStore& store = make();
    analyseAlone(store, "change.wav", {Result{100, 0.8}, {}, false, std::nullopt, changingMap()});
    QSignalSpy plotChanged(&store.file(), &FilePart::plotChanged);

    store.setTempoRange(TempoRange(50, 110));
    EXPECT_GE(plotChanged.count(), 1);
    const QString folded = store.file().summary();
    EXPECT_TRUE(folded.startsWith("Tempo changes: 100.0 \u2192 65.0 at ")) << folded.toStdString();

    store.setTempoRange(std::nullopt);
    EXPECT_TRUE(store.file().summary().startsWith("Tempo changes: 100.0 \u2192 130.0 at "));
    EXPECT_EQ(analysis->files().size(), 1u) << "no file was analysed again";
}

// A file without a steady beat still has its windows' tempi; one that can't
// be read has none, and a file analysed without windows shows no plot.
TEST_F(FilePlotTest, GoesWithTheFileItBelongsTo)
{
    TempoStore& store = make();
    const FilePart& file = store.file();
    const auto mapped = [](std::optional<Result> result) {
        return test::GatedAnalysis::Outcome{result, {}, false, std::nullopt, changingMap()};
    };

    analyseAlone(store, "a.wav", mapped(Result{100, 0.8}));
    ASSERT_TRUE(file.hasPlot());
    analyseAlone(store, "bad.wav", {std::nullopt, "This file can't be read as audio."});
    EXPECT_FALSE(file.hasPlot()) << "after a failure";

    analyseAlone(store, "a.wav", mapped(Result{100, 0.8}));
    analyseAlone(store, "plain.wav", {Result{120, 0.9}, {}});
    EXPECT_FALSE(file.hasPlot()) << "another file without windows";

    analyseAlone(store, "nobeat.wav", mapped(std::nullopt));
    EXPECT_EQ(store.fileError(), "No steady beat found in this file.");
    EXPECT_TRUE(file.hasPlot()) << "the windows of a file without one steady beat";
    EXPECT_FALSE(file.plot().referenceY());

    store.file().forget();
    EXPECT_FALSE(file.hasPlot()) << "no file on show";
}

// What an analysis that a later one superseded ends with is never plotted.
TEST_F(FilePlotTest, ASupersededAnalysisIsNotPlotted)
{
    TempoStore& store = make();
    analysis->set("early.wav", {Result{100, 0.8}, {}, false, std::nullopt, changingMap()});
    analysis->set("late.wav", {Result{120, 0.9}, {}});
    store.analyse("/music/early.wav");
    store.analyse("/music/late.wav");
    analysis->release("late.wav");
    ASSERT_TRUE(test::processEventsUntil([&] { return !store.analysing(); }));
    analysis->release("early.wav");
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(store.fileName(), QString("late.wav"));
    EXPECT_FALSE(store.file().hasPlot());
}

// A row of the list shows no plot: the list keeps its rows' sections only.
TEST_F(FilePlotTest, AListedRowShowsNoPlot)
{
    TempoStore& store = make();
    analyseAlone(store, "alone.wav", {Result{100, 0.8}, {}, false, std::nullopt, changingMap()});
    ASSERT_TRUE(store.file().hasPlot());

    FileListPlatform platform;
    platform.estimateFile = [analysis = analysis](const std::filesystem::path& file, std::stop_token stop,
                                                 TempoMapSearch* map) {
        return analysis->estimate(file, std::move(stop), map);
    };
    FileListModel list(platform);
    analysis->set("listed.wav", {Result{100, 0.8}, {}, false, std::nullopt, changingMap()});
    analysis->release("listed.wav");
    list.addPaths({"/music/listed.wav"});
    ASSERT_TRUE(test::processEventsUntil([&] { return list.analysedCount() == 1; }));
    store.file().follow(&list);
    list.setSelectedRow(0);
    EXPECT_EQ(store.fileName(), QString("listed.wav"));
    EXPECT_FALSE(store.file().hasPlot());
}

} // namespace
} // namespace quintrel
