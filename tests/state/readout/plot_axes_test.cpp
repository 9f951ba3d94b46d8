#include "state/readout/plot_axes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace quintrel {
namespace {

struct ScaleCase {
    double low;
    double high;
    double minimumGap;
    std::vector<double> expected;
};

TEST(TempoScale, RoundTempiAFewOfThemAndNeverCloserThanALabel)
{
    const std::vector<ScaleCase> cases{
        {85, 105, 5, {90, 100}},           // fives would be five labels
        {110, 130, 4, {110, 120, 130}},    // the ends count when they are round
        {115, 125, 3, {115, 120, 125}},    // a steady band's ten BPM
        {119.5, 129.5, 2, {120, 125}},     // twos would be five
        {118, 122, 1.5, {118, 120, 122}},  // ones lie too close
        {121.2, 123.9, 0.3, {122, 123}},   // nothing finer than whole BPM
        {60, 200, 30, {100, 150, 200}},    // the search's whole range
        {35, 405, 60, {100, 200, 300, 400}},
        {95, 105, 12, {100}},              // a plot too low for two
        {100, 100, 1, {}},                 // no span
        {130, 120, 1, {}},                 // upside down
    };
    for (const ScaleCase& c : cases)
        EXPECT_EQ(tempoScale(c.low, c.high, c.minimumGap), c.expected) << c.low << "–" << c.high << " gap " << c.minimumGap;
}

// Whenever a label fits five times into the span, two to four of them show.
TEST(TempoScale, TwoToFourLabelsOnEverySpanThatHasRoomForThem)
{
    for (double low = 40; low < 200; low += 3.7) {
        for (double span = 10; span <= 160; span *= 1.13) {
            for (const double share : {0.08, 0.12, 0.2}) {
                const double gap = span * share;
                const auto values = tempoScale(low, low + span, gap);
                ASSERT_GE(values.size(), 2u) << low << " +" << span << " gap " << gap;
                ASSERT_LE(values.size(), 4u) << low << " +" << span << " gap " << gap;
                for (std::size_t i = 0; i < values.size(); ++i) {
                    ASSERT_GE(values[i], low);
                    ASSERT_LE(values[i], low + span);
                    ASSERT_EQ(values[i], std::round(values[i])) << "a whole tempo";
                    if (i > 0) {
                        ASSERT_GE(values[i] - values[i - 1], gap) << "labels overlap";
                    }
                }
            }
        }
    }
}

std::vector<std::string> labelsOf(const std::vector<TimeMark>& marks)
{
    std::vector<std::string> labels;
    for (const TimeMark& mark : marks)
        labels.push_back(mark.label);
    return labels;
}

TEST(TimeMarks, WholeStepsInMinutesAndSeconds)
{
    using Labels = std::vector<std::string>;
    EXPECT_EQ(labelsOf(timeMarks(0, 69, 5)), (Labels{"0:00", "0:15", "0:30", "0:45", "1:00"}));
    EXPECT_EQ(labelsOf(timeMarks(0, 185, 5)), (Labels{"0:00", "1:00", "2:00", "3:00"}));
    EXPECT_EQ(labelsOf(timeMarks(0, 40, 5)), (Labels{"0:00", "0:10", "0:20", "0:30", "0:40"}));
    // Five minutes of listening, 1 s to 4:59 and later 1:01 to 6:00.
    EXPECT_EQ(labelsOf(timeMarks(1, 299, 6)), (Labels{"1:00", "2:00", "3:00", "4:00"}));
    EXPECT_EQ(labelsOf(timeMarks(61, 360, 6)), (Labels{"2:00", "3:00", "4:00", "5:00", "6:00"}));
    EXPECT_EQ(labelsOf(timeMarks(0, 5, 6)), (Labels{"0:00"}));
    EXPECT_EQ(labelsOf(timeMarks(0, 3600, 5)).front(), "0:00");
    EXPECT_EQ(labelsOf(timeMarks(0, 3600, 5))[1], "10:00");
    EXPECT_TRUE(timeMarks(10, 5, 5).empty());
    EXPECT_EQ(timeMarks(0, 69, 5)[1].seconds, 15.0);
}

TEST(PlotReadingText, TimeAndTempoOrNoBeat)
{
    EXPECT_EQ(plotReadingText(92, 150.0), "1:32  150.0 BPM");
    EXPECT_EQ(plotReadingText(92.4, 83.25), "1:32  83.2 BPM");
    EXPECT_EQ(plotReadingText(5, std::nullopt), "0:05  no beat");
    EXPECT_EQ(plotReadingText(3601, 120.0), "60:01  120.0 BPM");
}

TEST(PlotCopyText, AHeaderThenSecondsAndTempoPerLine)
{
    const std::vector<PlotSample> samples{
        {6, 99.94}, {9, std::nullopt}, {12.25, 83.25}, {0.04, 120.0}, {300, 174.06}};
    EXPECT_EQ(plotCopyText(samples), "seconds,bpm\n"
                                     "6,99.9\n"
                                     "9,\n"
                                     "12.3,83.2\n"
                                     "0,120.0\n"
                                     "300,174.1\n");
    EXPECT_EQ(plotCopyText({}), "seconds,bpm\n");
}

} // namespace
} // namespace quintrel
