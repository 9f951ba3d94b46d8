#include "live/live_tempo_history.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quintrel {
namespace {

void addSeconds(LiveTempoHistory& history, std::size_t seconds, std::optional<double> bpm)
{
    for (std::size_t i = 0; i < seconds; ++i)
        history.add(bpm);
}

TEST(LiveTempoHistory, TheFirstSteadyMinuteIsTheReference)
{
    const struct {
        std::string name;
        std::vector<std::pair<std::size_t, std::optional<double>>> seconds;
        std::optional<double> reference;
    } cases[] = {
        {"59 seconds are not a minute", {{59, 120.0}}, std::nullopt},
        {"a minute", {{60, 120.0}}, 120.0},
        {"the first minute, not a later one", {{60, 120.0}, {60, 126.0}}, 120.0},
        {"searching first", {{20, 90.0}, {60, 121.0}}, 121.0},
        {"a second without a tempo starts again", {{40, 120.0}, {1, std::nullopt}, {40, 120.0}}, std::nullopt},
        {"within 2 % is steady", {{30, 120.0}, {30, 122.0}}, 121.0},
        {"a 3 % step is not", {{30, 120.0}, {29, 123.6}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LiveTempoHistory history;
        for (const auto& [count, bpm] : c.seconds)
            addSeconds(history, count, bpm);
        EXPECT_EQ(history.reference(), c.reference);
    }
}

TEST(LiveTempoHistory, TheReferenceHoldsThroughADriftAndFollowsANewTempo)
{
    const struct {
        std::string name;
        std::vector<std::pair<std::size_t, std::optional<double>>> seconds;
        std::optional<double> reference;
    } cases[] = {
        {"29 s far from it are not enough", {{60, 120.0}, {29, 100.0}}, 120.0},
        {"30 s far from it let it go", {{60, 120.0}, {30, 100.0}}, std::nullopt},
        {"and the new tempo's steady minute is the new one", {{60, 120.0}, {60, 100.0}}, 100.0},
        {"a new tempo after a pause", {{60, 120.0}, {20, std::nullopt}, {60, 140.0}}, 140.0},
        {"under 8 % away is still near", {{60, 100.0}, {120, 107.9}}, 100.0},
        {"a second back near it starts the count again",
         {{60, 120.0}, {29, 100.0}, {1, 120.0}, {29, 100.0}},
         120.0},
        {"seconds without a tempo neither count nor end the count",
         {{60, 120.0}, {15, 100.0}, {5, std::nullopt}, {14, 100.0}},
         120.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LiveTempoHistory history;
        for (const auto& [count, bpm] : c.seconds)
            addSeconds(history, count, bpm);
        EXPECT_EQ(history.reference(), c.reference);
    }

    // A band drifting 6 % faster over four minutes stays measured against
    // where it started.
    LiveTempoHistory drifting;
    addSeconds(drifting, 60, 120.0);
    for (int second = 0; second < 240; ++second)
        drifting.add(120.0 * (1.0 + 0.06 * second / 240.0));
    EXPECT_EQ(drifting.reference(), 120.0);
}

TEST(LiveTempoHistory, KeepsFiveMinutesWithTheNewestAtTheRight)
{
    LiveTempoHistory history;
    addSeconds(history, 100, 120.0);
    addSeconds(history, 1, std::nullopt);
    addSeconds(history, 250, 124.0);
    EXPECT_EQ(history.size(), 300u);
    // The seconds before the gap that are still kept, then those after it.
    const auto lines = history.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 49u);
    EXPECT_EQ(lines[1].size(), 250u);
    EXPECT_DOUBLE_EQ(lines[0].front().x, 0.0);
    EXPECT_DOUBLE_EQ(lines[1].back().x, 1.0);
    // Faster is higher up; the reference (120) stays though its minute has gone.
    EXPECT_GT(lines[0].front().y, lines[1].back().y);
    ASSERT_TRUE(history.referenceY());
    EXPECT_DOUBLE_EQ(*history.referenceY(), lines[0].front().y);

    history.clear();
    EXPECT_TRUE(history.empty());
    EXPECT_TRUE(history.lines().empty());
    EXPECT_FALSE(history.reference());
    EXPECT_EQ(history.secondsHeard(), 0u);
}

// Each second keeps its time since the history began as older ones go, so
// that the time marks and a second's reading stay with it.
TEST(LiveTempoHistory, SecondsKeepTheirTimeSinceTheStart)
{
    LiveTempoHistory history;
    addSeconds(history, 3, 120.0);
    EXPECT_EQ(history.secondsHeard(), 3u);
    EXPECT_DOUBLE_EQ(history.timeOf(0), 1.0) << "the first second ends one second in";
    EXPECT_DOUBLE_EQ(history.timeOf(2), 3.0);
    EXPECT_DOUBLE_EQ(history.xOf(2), 1.0);
    EXPECT_DOUBLE_EQ(history.xOfTime(0.0), 1.0 - 3.0 / 299.0);

    addSeconds(history, 397, std::nullopt);
    addSeconds(history, 1, 131.0);
    EXPECT_EQ(history.secondsHeard(), 401u);
    ASSERT_EQ(history.size(), 300u);
    EXPECT_DOUBLE_EQ(history.timeOf(0), 102.0);
    EXPECT_DOUBLE_EQ(history.timeOf(299), 401.0);
    EXPECT_DOUBLE_EQ(history.xOf(0), 0.0);
    EXPECT_DOUBLE_EQ(history.xOfTime(401.0 - 299.0 / 2.0), 0.5);
    EXPECT_EQ(history.valueAt(299), 131.0);
    EXPECT_FALSE(history.valueAt(0));
}

} // namespace
} // namespace quintrel
