// What the window offers besides a file's tempo: the rule the read-out and
// the list share, and a listed row's reading kept through a range change.

#include "state/readout/offered_readings.hpp"

#include "state/store_fixture.hpp"
#include "state/list/file_list_model.hpp"
#include "support/drum_patterns.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace quintrel {
namespace {

TempoLevels levelsOf(std::vector<OtherReading> readings, bool doubt)
{
    TempoLevels levels;
    levels.readings = std::move(readings);
    levels.levelDoubt = doubt;
    return levels;
}

struct OfferCase {
    const char* what;
    double found;
    std::optional<double> taken;
    std::optional<TempoRange> range;
    double base;
    std::optional<double> foundShown;
    std::vector<double> alternatives;
    friend void PrintTo(const OfferCase& c, std::ostream* out) { *out << c.what; }
};

class OfferedReadingsRule : public testing::TestWithParam<OfferCase> {};

// 130 found, 86.67 (two-thirds) nearly as strong, 65 (half) weaker.
TEST_P(OfferedReadingsRule, OffersWhatTheShownTempoIsNot)
{
    const OfferCase& c = GetParam();
    const TempoLevels levels = levelsOf({{86.67, 0.95}, {65.0, 0.4}}, true);
    const OfferedReadings offered = offeredReadings(c.found, levels, c.taken, c.range);
    EXPECT_DOUBLE_EQ(offered.base, c.base);
    EXPECT_EQ(offered.found, c.foundShown);
    EXPECT_EQ(offered.taken(), c.foundShown.has_value());
    EXPECT_EQ(offered.alternatives, c.alternatives);
    EXPECT_TRUE(offered.levelDoubt) << "the doubt is the file's, whatever was taken";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OfferedReadingsRule,
    testing::Values(
        OfferCase{"as found", 130.0, std::nullopt, std::nullopt, 130.0, std::nullopt, {86.67, 65.0}},
        OfferCase{"a reading taken: the found one first, then the rest", 130.0, 86.67, std::nullopt, 86.67, 130.0,
                  {130.0, 65.0}},
        OfferCase{"taken within 1 % of the found: none taken", 130.0, 130.9, std::nullopt, 130.0, std::nullopt,
                  {86.67, 65.0}},
        // The range folds the taken reading by octaves, as it folds the others.
        OfferCase{"taken 65 under 100-200: the found one", 130.0, 65.0, TempoRange(100, 200), 130.0, std::nullopt,
                  {86.67, 65.0}},
        OfferCase{"taken 43.3 under 100-200: 173.3", 130.0, 43.335, TempoRange(100, 200), 173.34, 130.0,
                  {130.0, 86.67, 65.0}}));

TEST(OfferedReadings, AlternativesAreWrittenWithOneDecimalEach)
{
    EXPECT_EQ(alternativesText({86.667, 65.0}), "86.7 / 65.0");
    EXPECT_EQ(alternativesText({}), "");
}

// A reading taken for a row stays with it through a range change (folded by
// it), goes into its tag write, and the way back restores the found one.
class ListedReadingTest : public test::StoreTest {};

TEST_F(ListedReadingTest, ARowsTakenReadingIsFoldedByTheRangeAndWrittenIntoItsTags)
{
    const auto search = TempoEstimator::searchSamples(test::render({test::Groove::rock, 80, 60, 24, 6}));
    ASSERT_TRUE(search);
    const TempoLevels levels = tempoLevels(*search);
    ASSERT_FALSE(levels.readings.empty());
    FileListPlatform platform;
    platform.estimateFile = [analysis = analysis](const std::filesystem::path& file, std::stop_token stop,
                                                  TempoMapSearch* map) {
        return analysis->estimate(file, std::move(stop), map);
    };
    platform.writeTagTempo = [tags = fakeTags](const std::filesystem::path& file, double bpm,
                                               const tags::WriteOptions& options) {
        return tags->write(file, bpm, options);
    };
    FileListModel list(platform);
    analysis->set("band.wav", {search->result, {}, false, *search});
    analysis->releaseAll();
    list.addPaths({folder / "band.wav"});
    ASSERT_TRUE(test::processEventsUntil([&] { return !list.working(); }));
    ASSERT_TRUE(list.readings(0));
    EXPECT_EQ(list.readings(0)->alternatives.front(), levels.readings.front().bpm);

    const double reading = levels.readings.front().bpm;
    list.setFactor(0, 2.0);
    list.switchReading(0);
    EXPECT_DOUBLE_EQ(*list.shownTempo(0), reading) << "taken at factor 1";
    EXPECT_DOUBLE_EQ(list.factor(0), 1.0);
    EXPECT_EQ(list.takenTempo(0), reading);

    const TempoRange range(100, 200);
    list.setTempoRange(range);
    EXPECT_DOUBLE_EQ(*list.shownTempo(0), foldIntoRange(reading, range));
    EXPECT_TRUE(range.holds(*list.shownTempo(0)));
    fakeTags->openGate();
    list.writeTags(false, true);
    ASSERT_TRUE(test::processEventsUntil([&] { return fakeTags->writes().size() == 1 && !list.writingTags(); }));
    EXPECT_DOUBLE_EQ(fakeTags->writes()[0].bpm, *list.shownTempo(0));

    list.setTempoRange(std::nullopt);
    EXPECT_DOUBLE_EQ(*list.shownTempo(0), reading);
    list.switchReading(0);
    EXPECT_DOUBLE_EQ(*list.shownTempo(0), search->result.bpm);
    EXPECT_EQ(list.takenTempo(0), std::nullopt);
}

} // namespace
} // namespace quintrel
