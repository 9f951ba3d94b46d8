#include "state/file/tempo_plot_model.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace quintrel {
namespace {

// Windows every 3 s from 6 s, as the map makes them.
TempoMap mapOf(const std::vector<std::optional<double>>& tempi)
{
    TempoMap map;
    for (std::size_t i = 0; i < tempi.size(); ++i) {
        TempoPoint point{6.0 + 3.0 * static_cast<double>(i), std::nullopt};
        if (tempi[i])
            point.tempo = TempoEstimator::Result{*tempi[i], 0.9};
        map.points.push_back(point);
    }
    map.duration = 12.0 + 3.0 * static_cast<double>(tempi.size() - 1);
    return map;
}

TempoPlotModel modelOf(const std::vector<std::optional<double>>& tempi, std::optional<double> reference)
{
    const TempoMap map = mapOf(tempi);
    return TempoPlotModel(map, tempoSections(map), reference);
}

TEST(TempoPlotModel, AChangeShowsAsTwoBandsAndALineThatSteps)
{
    std::vector<std::optional<double>> tempi(10, 100.0);
    tempi.resize(20, 130.0); // 69 s in all, the change at 34.5 s
    const TempoPlotModel model = modelOf(tempi, 130.0);

    EXPECT_EQ(model.summary(), "Tempo changes: 100.0 \u2192 130.0 at 0:35");
    ASSERT_EQ(model.lines().size(), 1u);
    const auto& line = model.lines()[0];
    ASSERT_EQ(line.size(), 20u);
    EXPECT_DOUBLE_EQ(line.front().x, 6.0 / 69.0);
    EXPECT_DOUBLE_EQ(line.back().x, 63.0 / 69.0);
    // Faster is higher up: y runs from the top.
    EXPECT_GT(line.front().y, line.back().y);
    for (const auto& point : line) {
        EXPECT_GT(point.y, 0.0);
        EXPECT_LT(point.y, 1.0);
    }
    EXPECT_LT(model.lowestBpm(), 100.0);
    EXPECT_GT(model.highestBpm(), 130.0);

    ASSERT_EQ(model.bands().size(), 2u);
    EXPECT_DOUBLE_EQ(model.bands()[0].x0, 0.0);
    EXPECT_DOUBLE_EQ(model.bands()[0].x1, 34.5 / 69.0);
    EXPECT_DOUBLE_EQ(model.bands()[1].x0, 34.5 / 69.0);
    EXPECT_DOUBLE_EQ(model.bands()[1].x1, 1.0);
    EXPECT_EQ(model.bands()[1].bpm, 130.0);
    ASSERT_TRUE(model.referenceY());
    EXPECT_DOUBLE_EQ(*model.referenceY(), line.back().y);

    std::vector<std::string> labels;
    for (const auto& tick : model.ticks())
        labels.push_back(tick.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"0:00", "0:15", "0:30", "0:45", "1:00"}));
    EXPECT_DOUBLE_EQ(model.ticks()[1].x, 15.0 / 69.0);

    const auto atChange = model.readingAt(36.0 / 69.0 + 0.001);
    ASSERT_TRUE(atChange);
    EXPECT_EQ(atChange->text, "0:36  130.0 BPM");
    EXPECT_EQ(model.readingAt(-1.0)->text, "0:06  100.0 BPM");
    EXPECT_EQ(model.readingAt(2.0)->text, "1:03  130.0 BPM");
    EXPECT_EQ(model.windowCount(), 20u);
    EXPECT_EQ(model.reading(10)->text, "0:36  130.0 BPM");
    EXPECT_FALSE(model.reading(20));
}

TEST(TempoPlotModel, AWindowWithoutABeatBreaksTheLine)
{
    std::vector<std::optional<double>> tempi(12, 120.0);
    tempi[5] = std::nullopt;
    const TempoPlotModel model = modelOf(tempi, std::nullopt);
    ASSERT_EQ(model.lines().size(), 2u);
    EXPECT_EQ(model.lines()[0].size(), 5u);
    EXPECT_EQ(model.lines()[1].size(), 6u);
    EXPECT_EQ(model.reading(5)->text, "0:21  no beat");
    EXPECT_FALSE(model.reading(5)->bpm);
    EXPECT_FALSE(model.referenceY());
}

TEST(TempoPlotModel, CopiesEveryWindowGapsIncluded)
{
    std::vector<std::optional<double>> tempi{100.0, 100.04, std::nullopt, 130.0};
    const TempoPlotModel model = modelOf(tempi, 100.0);
    EXPECT_EQ(model.copyText(), "seconds,bpm\n6,100.0\n9,100.0\n12,\n15,130.0\n");
}

TEST(TempoPlotModel, ASteadyTrackLiesFlatInTheMiddle)
{
    std::vector<std::optional<double>> tempi(30, 128.0);
    tempi[7] = 128.4;
    const TempoPlotModel model = modelOf(tempi, 128.0);
    EXPECT_EQ(model.summary(), "Steady tempo");
    ASSERT_EQ(model.bands().size(), 1u);
    // At least 20 BPM from bottom to top, so 0.4 BPM hardly moves the line.
    EXPECT_GE(model.highestBpm() - model.lowestBpm(), 20.0);
    EXPECT_NEAR(*model.referenceY(), 0.5, 0.02);
    EXPECT_NEAR(model.lines()[0][7].y, *model.referenceY(), 0.03);
}

TEST(TempoPlotModel, NoBeatAnywhereDrawsNothing)
{
    const TempoPlotModel model = modelOf(std::vector<std::optional<double>>(8, std::nullopt), std::nullopt);
    EXPECT_TRUE(model.empty());
    EXPECT_TRUE(model.bands().empty());
    EXPECT_EQ(model.summary(), "");
    EXPECT_TRUE(TempoPlotModel().empty());
}

} // namespace
} // namespace quintrel
