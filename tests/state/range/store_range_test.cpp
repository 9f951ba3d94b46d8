// The tempo range through the store: the setting, the file result refolded
// without a new analysis, listed files, live estimates, and taps that never
// change.

#include "state/list/file_list_model.hpp"
#include "state/store_fixture.hpp"

#include <QSignalSpy>

namespace quintrel {
namespace {

using test::StoreTest;
using Result = TempoEstimator::Result;

// The search behind a click track's tempo, as the file analysis gives it.
TempoEstimator::Search clickSearch(double bpm)
{
    const auto search =
        TempoEstimator::search(TempoEstimator::onsetEnvelope(test::impulseTrain(bpm, 20.0)));
    if (!search)
        throw std::logic_error("no tempo in a click track");
    return *search;
}

TEST_F(StoreTest, TheTempoRangeIsSavedAndSurvivesARestart)
{
    TempoStore& first = make();
    EXPECT_EQ(first.tempoRange(), std::nullopt);
    EXPECT_EQ(first.property("tempoRange").toInt(), 0);
    EXPECT_EQ(first.range().property("names").toStringList(),
              (QStringList{"Any", "60\u2013120", "70\u2013140", "80\u2013160", "90\u2013180", "100\u2013200"}));

    ASSERT_TRUE(first.setProperty("tempoRange", 3));
    EXPECT_EQ(first.tempoRange(), TempoRange(80, 160));
    EXPECT_EQ(input->tempoRange, TempoRange(80, 160));
    EXPECT_EQ(QSettings(settingsFile(), QSettings::IniFormat).value("tempoRange").toString(), "80-160");

    store.reset();
    input->tempoRange.reset();
    TempoStore& second = make();
    EXPECT_EQ(second.tempoRange(), TempoRange(80, 160));
    EXPECT_EQ(second.property("tempoRange").toInt(), 3);
    EXPECT_EQ(input->tempoRange, TempoRange(80, 160)) << "the input folds from the first estimate on";

    second.setTempoRange(std::nullopt); // "Any"
    EXPECT_FALSE(QSettings(settingsFile(), QSettings::IniFormat).contains("tempoRange"));
    store.reset();
    EXPECT_EQ(make().tempoRange(), std::nullopt);
}

TEST_F(StoreTest, BadStoredTempoRangesFallBackToAny)
{
    for (const char* stored : {"", "Any", "fast", "160-80", "80-160 ", "80\u2013160", "10-500", "85-170"}) {
        SCOPED_TRACE(stored);
        QSettings(settingsFile(), QSettings::IniFormat).setValue("tempoRange", stored);
        TempoStore& store = make();
        EXPECT_EQ(store.tempoRange(), std::nullopt);
        EXPECT_EQ(store.property("tempoRange").toInt(), 0);
        EXPECT_EQ(input->tempoRange, std::nullopt);
        EXPECT_EQ(QSettings(settingsFile(), QSettings::IniFormat).value("tempoRange").toString(), stored)
            << "nothing is written back at launch";
        this->store.reset();
    }
}

TEST_F(StoreTest, ChoosingARangeRefoldsTheFileResultWithoutANewAnalysis)
{
    TempoStore& store = make();
    store.setSource(Source::file);
    const auto search = clickSearch(174);
    ASSERT_NEAR(search.result.bpm, 174.0, 0.1);
    analysis->set("dnb.wav", {search.result, {}, false, search});
    store.analyse("/music/dnb.wav");
    analysis->release("dnb.wav");
    ASSERT_TRUE(test::processEventsUntil([&] { return !store.analysing(); }));
    EXPECT_EQ(store.fileResult(), search.result);

    QSignalSpy results(&store, &TempoStore::fileResultChanged);
    QSignalSpy readouts(&store, &TempoStore::readoutChanged);
    store.setTempoRange(TempoRange(80, 160));
    EXPECT_EQ(results.count(), 1);
    EXPECT_GE(readouts.count(), 1);
    ASSERT_TRUE(store.fileResult());
    EXPECT_NEAR(*store.bpm(), 87.0, 0.1);
    EXPECT_GT(*store.confidence(), 0.9);
    EXPECT_TRUE(store.readout().inRange());

    // No octave of 174 lies within 125 to 150: it stays, marked.
    store.setTempoRange(TempoRange(125, 150));
    EXPECT_EQ(store.fileResult(), search.result);
    EXPECT_FALSE(store.readout().inRange());
    EXPECT_FALSE(store.readout().property("inRange").toBool());

    store.setTempoRange(std::nullopt);
    EXPECT_EQ(store.fileResult(), search.result) << "the search's own result, to the last bit";
    EXPECT_TRUE(store.readout().inRange());
    EXPECT_EQ(analysis->files().size(), 1u) << "no file was analysed again";
}

TEST_F(StoreTest, ARangeChosenDuringAnAnalysisAppliesToItsResult)
{
    TempoStore& store = make();
    const auto search = clickSearch(174);
    analysis->set("dnb.wav", {search.result, {}, false, search});
    store.analyse("/music/dnb.wav");
    store.setTempoRange(TempoRange(60, 120));
    EXPECT_EQ(store.fileResult(), std::nullopt) << "nothing to refold yet";
    analysis->release("dnb.wav");
    ASSERT_TRUE(test::processEventsUntil([&] { return !store.analysing(); }));
    ASSERT_TRUE(store.fileResult());
    EXPECT_NEAR(store.fileResult()->bpm, 87.0, 0.1);
}

// The list keeps each row's results under the offered ranges, not its search:
// whatever range is chosen after the rows are done, a row and the read-out
// showing it give what the search gives under that range.
TEST_F(StoreTest, ListedFilesFollowEveryOfferedRangeAsTheirSearchesWould)
{
    TempoStore& store = make();
    FileListPlatform platform;
    platform.estimateFile = [analysis = analysis](const std::filesystem::path& file, std::stop_token stop,
                                                 TempoMapSearch* map) {
        return analysis->estimate(file, std::move(stop), map);
    };
    FileListModel list(platform);
    // Tempi that tell each offered range from the next: no two choices give
    // the same tempi for all of them.
    const std::vector<std::pair<std::string, TempoEstimator::Search>> files{
        {"a.wav", clickSearch(174)}, {"b.wav", clickSearch(84)}, {"c.wav", clickSearch(126)},
        {"d.wav", clickSearch(150)}, {"e.wav", clickSearch(95)}};
    std::vector<std::filesystem::path> paths;
    for (const auto& [name, search] : files) {
        analysis->set(name, {search.result, {}, false, search});
        paths.push_back("/music/" + name);
    }
    analysis->releaseAll();
    list.addPaths(paths);
    ASSERT_TRUE(test::processEventsUntil([&] { return list.analysedCount() == 5; }));
    store.file().follow(&list);

    std::vector<std::optional<TempoRange>> choices{std::nullopt};
    choices.insert(choices.end(), offeredTempoRanges().begin(), offeredTempoRanges().end());
    for (const auto& range : choices) {
        const auto expected = [&range](const TempoEstimator::Search& search) {
            return range ? applyTempoRange(search, *range).result : search.result;
        };
        const std::string name = range ? range->text() : "Any";
        // The store passes its range on to the list it follows.
        list.setSelectedRow(0);
        store.setTempoRange(range);
        EXPECT_EQ(store.fileResult(), expected(files[0].second)) << name << ": the shown row refolds";
        for (int row = 0; row < list.rowCount(); ++row) {
            const auto& search = files[static_cast<std::size_t>(row)].second;
            EXPECT_EQ(list.result(row), expected(search)) << name << ", row " << row;
            list.setSelectedRow(row);
            EXPECT_EQ(store.fileResult(), expected(search)) << name << ", row " << row;
        }
    }
    EXPECT_EQ(analysis->files().size(), 5u) << "no file was analysed again";
}

// ÷2 and ×2 on the read-out of a listed row go to that row: the row shows
// them, another row shows its own, and neither a range change nor a trip to
// another source loses them.
TEST_F(StoreTest, HalvingAListedRowIsThatRowsOwnAndSurvivesARangeChange)
{
    TempoStore& store = make();
    store.setSource(Source::file);
    FileListPlatform platform;
    platform.estimateFile = [analysis = analysis](const std::filesystem::path& file, std::stop_token stop,
                                                 TempoMapSearch* map) {
        return analysis->estimate(file, std::move(stop), map);
    };
    FileListModel list(platform);
    const auto at84 = clickSearch(84);
    analysis->set("a.wav", {at84.result, {}, false, at84});
    analysis->set("b.wav", {Result{120.0, 0.8}, {}});
    analysis->releaseAll();
    list.addPaths({"/music/a.wav", "/music/b.wav"});
    ASSERT_TRUE(test::processEventsUntil([&] { return list.analysedCount() == 2; }));
    store.file().follow(&list);
    const double found = at84.result.bpm;

    list.setSelectedRow(0);
    store.doubleTempo();
    EXPECT_DOUBLE_EQ(*store.bpm(), found * 2);
    EXPECT_DOUBLE_EQ(list.factor(0), 2.0);
    EXPECT_DOUBLE_EQ(*list.shownTempo(0), found * 2);

    list.setSelectedRow(1);
    EXPECT_DOUBLE_EQ(store.factor(), 1.0) << "the other row shows its own";
    EXPECT_DOUBLE_EQ(*store.bpm(), 120.0);
    store.halveTempo();
    EXPECT_DOUBLE_EQ(list.factor(1), 0.5);
    EXPECT_DOUBLE_EQ(list.factor(0), 2.0);

    list.setSelectedRow(0);
    EXPECT_DOUBLE_EQ(store.factor(), 2.0);
    EXPECT_DOUBLE_EQ(*store.bpm(), found * 2);

    store.setTempoRange(TempoRange(100.0, 200.0));
    const double folded = list.result(0)->bpm;
    ASSERT_NEAR(folded, found * 2, 2.0);
    EXPECT_DOUBLE_EQ(store.factor(), 2.0) << "a range change keeps the row's factor";
    EXPECT_DOUBLE_EQ(list.factor(0), 2.0);
    EXPECT_DOUBLE_EQ(*store.bpm(), folded * 2);
    EXPECT_DOUBLE_EQ(*list.shownTempo(0), folded * 2);

    // Taps halved meanwhile leave the rows alone; back on File the row's own.
    store.setSource(Source::tap);
    store.setFactor(0.25);
    EXPECT_DOUBLE_EQ(list.factor(0), 2.0);
    store.setSource(Source::file);
    EXPECT_DOUBLE_EQ(store.factor(), 2.0);
    EXPECT_DOUBLE_EQ(*store.bpm(), folded * 2);

    // A file shown alone again starts as found, and leaves the rows as they are.
    analysis->set("alone.wav", {Result{100.0, 0.8}, {}});
    store.analyse(std::filesystem::path("/music/alone.wav"));
    ASSERT_TRUE(test::processEventsUntil([&] { return !store.analysing(); }));
    EXPECT_DOUBLE_EQ(store.factor(), 1.0);
    store.halveTempo();
    EXPECT_DOUBLE_EQ(list.factor(0), 2.0);
    EXPECT_DOUBLE_EQ(list.factor(1), 0.5);
}

TEST_F(StoreTest, LiveEstimatesAfterARangeChangeAreSmoothedAfresh)
{
    TempoStore& store = make();
    store.setSource(Source::input);
    listen();
    input->onEstimate(Result{87, 0.9});
    input->onEstimate(Result{87, 0.9});
    ASSERT_EQ(store.bpm(), 87.0);

    store.setTempoRange(TempoRange(100, 200));
    EXPECT_EQ(input->tempoRange, TempoRange(100, 200));
    EXPECT_EQ(store.bpm(), 87.0) << "live results change from the next estimate on";
    // The input now folds into 100-200. Against the estimates kept from
    // before, the octave correction would halve 174 back to 87.
    input->onEstimate(Result{174, 0.9});
    EXPECT_EQ(store.bpm(), 174.0);
    input->onEstimate(Result{174.5, 0.9});
    EXPECT_EQ(store.bpm(), 174.5);
    EXPECT_TRUE(store.readout().inRange());

    store.setTempoRange(TempoRange(125, 150));
    input->onEstimate(Result{174, 0.9}); // what the input delivers when no octave fits
    EXPECT_FALSE(store.readout().inRange());
}

TEST_F(StoreTest, TapsNeverChangeWithTheRange)
{
    TempoStore& store = make();
    store.registerTap();
    advanceClock(0.3); // 200 BPM
    store.registerTap();
    const auto tapped = store.bpm();
    ASSERT_TRUE(tapped);
    for (const auto& range : {std::optional(TempoRange(80, 160)), std::optional(TempoRange(60, 120))}) {
        store.setTempoRange(range);
        EXPECT_EQ(store.bpm(), tapped);
        EXPECT_TRUE(store.readout().inRange()) << "taps are what the user hears";
    }
}

} // namespace
} // namespace quintrel
