// The meter's scale (decibels, colour, fill) and its peak hold, on a clock
// the tests set.

#include "live/level_meter.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace quintrel {
namespace {

TEST(LevelMeter, DecibelsColourAndFill)
{
    struct Case {
        float level;
        float decibels;
        LevelColour colour;
        double fill;
    };
    const Case cases[] = {
        {0.0f, -120.0f, LevelColour::green, 0.0},
        {-0.5f, -120.0f, LevelColour::green, 0.0},
        {0.0000001f, -120.0f, LevelColour::green, 0.0},
        {std::numeric_limits<float>::quiet_NaN(), -120.0f, LevelColour::green, 0.0},
        {0.001f, -60.0f, LevelColour::green, 0.0},
        {0.1f, -20.0f, LevelColour::green, 2.0 / 3.0},
        {0.25f, -12.0412f, LevelColour::green, 0.799313},
        {0.26f, -11.70053f, LevelColour::orange, 0.804991},
        {0.5f, -6.0206f, LevelColour::orange, 0.899657},
        {0.7079f, -3.00056f, LevelColour::orange, 0.94999},
        {0.708f, -2.99933f, LevelColour::red, 0.95001},
        {1.0f, 0.0f, LevelColour::red, 1.0},
        {4.0f, 12.0412f, LevelColour::red, 1.0},
    };
    for (const Case& c : cases) {
        const float decibels = levelDecibels(c.level);
        EXPECT_NEAR(decibels, c.decibels, 0.0001f) << c.level;
        EXPECT_EQ(levelColour(decibels), c.colour) << c.level;
        EXPECT_NEAR(levelFill(decibels), c.fill, 0.00001) << c.level;
    }
}

TEST(LevelMeter, ColourBoundariesAreExclusive)
{
    EXPECT_EQ(levelColour(-3.0f), LevelColour::orange);
    EXPECT_EQ(levelColour(-2.9999f), LevelColour::red);
    EXPECT_EQ(levelColour(-12.0f), LevelColour::green);
    EXPECT_EQ(levelColour(-11.9999f), LevelColour::orange);
}

// A peak hold driven by a clock the test sets: each step observes a level
// (or nothing) at a time and expects what the meter shows then.
struct HoldStep {
    double seconds;
    std::optional<float> level; // none: only looked at
    float shownDecibels;
};

struct HoldCase {
    const char* name;
    std::vector<HoldStep> steps;
};

PeakHold::Time at(double seconds)
{
    return PeakHold::Time(std::chrono::duration<double>(1'700'000'000.0 + seconds));
}

const float click = 0.8f; // -1.938 dB
const float clickDecibels = 20.0f * std::log10(0.8f);

TEST(PeakHold, HoldsEachPeakForASecondThenFallsAtTwentyDecibelsASecond)
{
    const HoldCase cases[] = {
        {"nothing observed reads empty", {{0.0, std::nullopt, -60.0f}, {5.0, std::nullopt, -60.0f}}},
        {"a click is held for a second, then falls",
         {{0.0, click, clickDecibels},
          {0.05, 0.0f, clickDecibels},
          {0.5, 0.0f, clickDecibels},
          {0.999, 0.0f, clickDecibels},
          {1.0, 0.0f, clickDecibels},
          {1.5, 0.0f, clickDecibels - 10.0f},
          {2.0, std::nullopt, clickDecibels - 20.0f},
          {3.0, 0.0f, clickDecibels - 40.0f}}},
        {"silence ends at an empty bar, and stays there",
         {{0.0, click, clickDecibels},
          {4.0, 0.0f, -60.0f},
          {3600.0, 0.0f, -60.0f}}},
        {"a higher peak takes over at once, during the hold and during the fall",
         {{0.0, 0.1f, -20.0f},
          {0.2, 0.5f, -6.0206f},
          {1.7, 0.0f, -16.0206f},
          {1.8, 1.0f, 0.0f},
          {2.8, std::nullopt, 0.0f}}},
        {"a lower peak during the hold changes nothing, and its hold ends with the first",
         {{0.0, 0.5f, -6.0206f},
          {0.5, 0.1f, -6.0206f},
          {1.25, 0.0f, -11.0206f}}},
        {"a peak just under the held one holds it on at its level",
         {{0.0, click, clickDecibels},
          {0.5, 0.78f, clickDecibels},
          {1.0, 0.79f, clickDecibels},
          {1.9, 0.0f, clickDecibels},
          {2.5, 0.0f, clickDecibels - 10.0f}}},
        {"once falling, a lower peak under the bar does not hold it",
         {{0.0, 0.5f, -6.0206f},
          {1.5, 0.1f, -16.0206f},
          {2.0, 0.0f, -26.0206f}}},
        {"a click track reads at the click's level throughout",
         {{0.0, click, clickDecibels},
          {0.5, click, clickDecibels},
          {0.75, 0.0f, clickDecibels},
          {1.0, click, clickDecibels},
          {1.5, click, clickDecibels},
          {2.25, 0.0f, clickDecibels},
          {2.4, 0.0f, clickDecibels}}},
        {"levels at the empty end or unreadable ones show nothing",
         {{0.0, 0.001f, -60.0f},
          {0.1, 0.0f, -60.0f},
          {0.2, std::numeric_limits<float>::quiet_NaN(), -60.0f},
          {0.3, -1.0f, -60.0f}}},
    };
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        PeakHold meter;
        for (const HoldStep& step : c.steps) {
            SCOPED_TRACE(step.seconds);
            if (step.level)
                meter.observe(*step.level, at(step.seconds));
            EXPECT_NEAR(meter.decibels(at(step.seconds)), step.shownDecibels, 0.001f);
            const float linear = meter.level(at(step.seconds));
            if (step.shownDecibels <= -60.0f)
                EXPECT_EQ(linear, 0.0f);
            else
                EXPECT_NEAR(levelDecibels(linear), step.shownDecibels, 0.001f);
        }
    }
}

TEST(PeakHold, AHeldPeakReadsAsTheLevelItself)
{
    PeakHold meter;
    meter.observe(0.3f, at(0.0));
    EXPECT_EQ(meter.level(at(0.0)), 0.3f);
    meter.observe(0.29f, at(0.5));
    EXPECT_EQ(meter.level(at(1.4)), 0.3f);
    EXPECT_LT(meter.level(at(1.6)), 0.3f);
}

TEST(PeakHold, ClearedReadsEmptyAtOnceAndTakesTheNextPeak)
{
    PeakHold meter;
    meter.observe(1.0f, at(0.0));
    ASSERT_EQ(meter.decibels(at(0.1)), 0.0f);
    meter.clear();
    EXPECT_EQ(meter.decibels(at(0.1)), -60.0f);
    EXPECT_EQ(meter.level(at(0.1)), 0.0f);
    meter.observe(0.1f, at(0.2));
    EXPECT_NEAR(meter.decibels(at(1.2)), -20.0f, 0.001f);
    EXPECT_NEAR(meter.decibels(at(1.7)), -30.0f, 0.001f);
}

} // namespace
} // namespace quintrel
