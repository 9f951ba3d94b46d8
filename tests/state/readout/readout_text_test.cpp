#include "state/readout/readout.hpp"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cstdio>

namespace quintrel {
namespace {

TEST(ReadoutTempoText, OneDecimalOrThreeDashes)
{
    EXPECT_EQ(readoutTempoText(std::nullopt), "\u2013 \u2013 \u2013");
    EXPECT_EQ(readoutTempoText(120.0), "120.0");
    EXPECT_EQ(readoutTempoText(119.96), "120.0");
    EXPECT_EQ(readoutTempoText(20.0), "20.0");
    EXPECT_EQ(readoutTempoText(1234.56), "1234.6"); // no grouping
    EXPECT_EQ(readoutTempoText(99.94), "99.9");
}

TEST(ReadoutTempoText, RoundsAsPrintfDoes)
{
    // printf is the reference in the C locale; ties of exact binary values
    // included (0.25 -> "0.2", 0.75 -> "0.8").
    ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
    for (int hundredths = 0; hundredths <= 40000; ++hundredths) {
        for (const double value : {hundredths / 100.0, hundredths / 128.0}) {
            std::array<char, 64> expected{};
            std::snprintf(expected.data(), expected.size(), "%.1f", value);
            ASSERT_EQ(readoutTempoText(value), expected.data()) << value;
        }
    }
}

TEST(ConfidenceTooltip, WholePercentUnclamped)
{
    EXPECT_EQ(confidenceTooltip(0.734), "Confidence 73%");
    EXPECT_EQ(confidenceTooltip(1.0), "Confidence 100%");
    EXPECT_EQ(confidenceTooltip(0.05), "Confidence 5%");
    EXPECT_EQ(confidenceTooltip(0.29), "Confidence 29%");
    EXPECT_EQ(confidenceTooltip(0.0), "Confidence 0%");
    EXPECT_EQ(confidenceTooltip(1.5), "Confidence 150%");
    EXPECT_EQ(confidenceTooltip(-0.2), "Confidence -20%");
}

TEST(TempoRangeName, AnEnDashBetweenTheTempiOrAny)
{
    EXPECT_EQ(tempoRangeName(std::nullopt), "Any");
    EXPECT_EQ(tempoRangeName(TempoRange(80, 160)), "80\u2013160");
    EXPECT_EQ(tempoRangeName(TempoRange(72.5, 145)), "72.5\u2013145");
    EXPECT_EQ(outOfRangeTooltip(0.734, "80\u2013160"), "Confidence 73%\nOutside the tempo range 80\u2013160");
}

} // namespace
} // namespace quintrel
