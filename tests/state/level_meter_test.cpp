/*
 * Checks the path a level reading takes to the meter: levelDecibels turns it into decibels, and
 * levelColour and levelFill both work from that decibel value, not from the raw level.
 */
#include "state/level_meter.hpp"

#include <gtest/gtest.h>

#include <limits>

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
    // Decibels are 20 times log10 of the level, held at -120 for zero, negative, NaN or tiny
    // input. The fill rises linearly from 0 at -60 dB to 1 at 0 dB and is clamped: 0.1 gives -20
    // dB, so 40 / 60 = 2 / 3.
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

// -12 itself is still green and -3 itself still orange.
TEST(LevelMeter, ColourBoundariesAreExclusive)
{
    EXPECT_EQ(levelColour(-3.0f), LevelColour::orange);
    EXPECT_EQ(levelColour(-2.9999f), LevelColour::red);
    EXPECT_EQ(levelColour(-12.0f), LevelColour::green);
    EXPECT_EQ(levelColour(-11.9999f), LevelColour::orange);
}

} // namespace
} // namespace quintrel
