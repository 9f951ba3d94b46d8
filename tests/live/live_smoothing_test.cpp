#include "live/live_smoothing.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace quintrel {
namespace {

using Result = TempoEstimator::Result;

std::vector<double> keptTempos(const LiveSmoothing& smoothing)
{
    std::vector<double> tempos;
    for (const Result& kept : smoothing.recent)
        tempos.push_back(kept.bpm);
    return tempos;
}

TEST(LiveSmoothing, OctaveJumpsAgainstThePreviousTempo)
{
    struct Case {
        double previous;
        double raw;
        double stored;
    };
    const Case cases[] = {
        {100, 200, 100},     // exactly twice: halved
        {100, 212, 212},     // 2.12 is outside 0.06 of 2
        {120, 61, 122},      // 0.5083 is within 0.03 of 0.5: doubled
        {120, 56, 56},       // 0.4667 is outside
        {100, 205.9, 102.95}, // just inside the halving tolerance...
        {100, 206, 206},     // ... and on its edge, which is outside
        {100, 194.1, 97.05},
        {100, 194, 194},
        {100, 52.9, 105.8}, // just inside the doubling tolerance...
        {100, 53, 53},      // ... and on its edges
        {100, 47.1, 94.2},
        {100, 47, 47},
        {100, 100, 100},
        {100, 150, 150},
    };
    for (const Case& c : cases) {
        LiveSmoothing smoothing;
        smoothing.add({c.previous, 0.5});
        smoothing.add({c.raw, 0.5});
        ASSERT_EQ(smoothing.recent.size(), 2u);
        EXPECT_DOUBLE_EQ(smoothing.recent[0].bpm, c.previous);
        EXPECT_DOUBLE_EQ(smoothing.recent[1].bpm, c.stored) << c.previous << " then " << c.raw;
    }
}

TEST(LiveSmoothing, CorrectsAgainstTheStoredValueAndShowsTheMedian)
{
    // 242 against 121 is halved; 61 against the stored 121 is doubled.
    LiveSmoothing smoothing;
    for (const double bpm : {120.0, 119.0, 121.0})
        smoothing.add({bpm, 0.5});
    EXPECT_DOUBLE_EQ(smoothing.add({242, 0.5}).bpm, 121); // 119, 120, 121, 121
    EXPECT_DOUBLE_EQ(smoothing.add({61, 0.5}).bpm, 121);  // 119, 120, 121, 121, 122
    EXPECT_EQ(keptTempos(smoothing), (std::vector<double>{120, 119, 121, 121, 122}));
    // A halved value is the reference of the next: 400 against 200 would be
    // halved, against the stored 100 it is not.
    LiveSmoothing chain;
    chain.add({100, 0.5});
    chain.add({200, 0.5});
    chain.add({400, 0.5});
    EXPECT_EQ(keptTempos(chain), (std::vector<double>{100, 100, 400}));
}

TEST(LiveSmoothing, KeepsTheNewestFive)
{
    LiveSmoothing smoothing;
    const double confidences[] = {0.9, 0.1, 0.2, 0.3, 0.4, 0.6};
    Result shown;
    for (int i = 0; i < 6; ++i)
        shown = smoothing.add({100.0 + i, confidences[i]});
    EXPECT_EQ(keptTempos(smoothing), (std::vector<double>{101, 102, 103, 104, 105}));
    EXPECT_DOUBLE_EQ(shown.bpm, 103);
    EXPECT_DOUBLE_EQ(shown.confidence, (0.1 + 0.2 + 0.3 + 0.4 + 0.6) / 5);
    // Confidences are kept as they came, also for a corrected tempo.
    EXPECT_DOUBLE_EQ(smoothing.recent.back().confidence, 0.6);
}

TEST(LiveSmoothing, MedianIsTheHigherMiddleOfAnEvenCount)
{
    struct Case {
        std::vector<double> tempos;
        double median;
    };
    const Case cases[] = {
        {{118, 122}, 122},
        {{122, 118}, 122},
        {{90, 130, 100, 110}, 110},
        {{100, 90, 110}, 100},
        {{140}, 140},
    };
    for (const Case& c : cases) {
        LiveSmoothing smoothing;
        Result shown;
        for (const double bpm : c.tempos)
            shown = smoothing.add({bpm, 0.25});
        EXPECT_DOUBLE_EQ(shown.bpm, c.median) << testing::PrintToString(c.tempos);
        EXPECT_DOUBLE_EQ(shown.confidence, 0.25);
    }
}

TEST(LiveSmoothing, ATempoEndsARunOfMisses)
{
    LiveSmoothing smoothing;
    EXPECT_EQ(smoothing.miss(), 1);
    EXPECT_EQ(smoothing.miss(), 2);
    smoothing.add({120, 0.5});
    EXPECT_EQ(smoothing.misses, 0);
    EXPECT_EQ(smoothing.miss(), 1);
    smoothing.reset();
    EXPECT_EQ(smoothing.misses, 0);
    EXPECT_TRUE(smoothing.recent.empty());
}

} // namespace
} // namespace quintrel
