#include "analysis/tempo_estimator.hpp"
#include "analysis/tempo/tempo_search_internal.hpp"
#include "support/test_audio.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace quintrel {
namespace {

std::vector<float> randomEnvelope(std::size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<float> normal(0.0f, 1.0f);
    std::vector<float> values(n);
    for (float& v : values)
        v = normal(random);
    return values;
}

struct WorkedExample {
    double clickBpm;
    double seconds;
    std::size_t envelopeLength;
    double bpm;
    double confidence;
};

// Where the figures come from: bpm and confidence are what the search gave
// for these click trains when it was written, recorded so that any change to
// the envelope or the search that moves them shows (within 0.015 BPM and 0.01
// of confidence). What bounds them: a perfect pulse train correlates fully
// with itself at every whole number of beats, so its harmonic support reaches
// fullSupport (1 + 1/2 + 1/3 + 1/4) and its confidence 1. The onset envelope
// of a real click is a few frames wide and its beat falls between frames, so
// the autocorrelation read at 1-4 beats stays a little under its peak: the
// confidences lie just under 1.
TEST(Tempo, ImpulseTrains)
{
    const WorkedExample examples[] = {
        {120.0, 30.0, 2575, 120.01, 0.981},
        // Doubling the half tempo 95 would exceed 175: it stays.
        {190.0, 20.0, 1714, 94.97, 0.955},
        // The support at 160 is below 0.55 of that at 80: not doubled.
        {80.0, 20.0, 1714, 80.02, 0.962},
    };
    for (const auto& example : examples) {
        SCOPED_TRACE(testing::Message() << example.clickBpm << " BPM over " << example.seconds << " s");
        const std::vector<float> envelope =
            TempoEstimator::onsetEnvelope(test::impulseTrain(example.clickBpm, example.seconds));
        ASSERT_EQ(envelope.size(), example.envelopeLength);
        const auto result = TempoEstimator::tempo(envelope);
        ASSERT_TRUE(result.has_value());
        EXPECT_NEAR(result->bpm, example.bpm, 0.015);
        EXPECT_NEAR(result->confidence, example.confidence, 0.01);
    }
}

TEST(Tempo, TooShortForTheFastestBeatGivesNone)
{
    // Up to 3 values the autocorrelation has fewer than 3 lags; up to 51 it
    // stops before the 25.84-frame lag of 200 BPM, so nothing is supported.
    for (std::size_t n = 0; n <= 51; ++n)
        EXPECT_FALSE(TempoEstimator::tempo(randomEnvelope(n, static_cast<unsigned>(n)))) << n << " values";
}

TEST(Tempo, FiftyTwoValuesReachTheFastestBeat)
{
    // Two pulses 26 frames apart: lag 26 is the first that supports a tempo
    // near 200 BPM, and 52 values are the fewest that keep it.
    std::vector<float> envelope(52, 0.0f);
    envelope[0] = 1.0f;
    envelope[26] = 1.0f;
    const auto result = TempoEstimator::tempo(envelope);
    ASSERT_TRUE(result.has_value());
    EXPECT_GE(result->bpm, 198.75);
    EXPECT_LE(result->bpm, 200.0);

    envelope.pop_back();
    EXPECT_FALSE(TempoEstimator::tempo(envelope));
}

TEST(Tempo, AllZeroEnvelopeGivesNone)
{
    EXPECT_FALSE(TempoEstimator::tempo(std::vector<float>(2000, 0.0f)));
}

TEST(Tempo, ResultStaysWithinItsRanges)
{
    for (unsigned seed = 0; seed < 20; ++seed) {
        const auto result = TempoEstimator::tempo(randomEnvelope(400 + 200 * seed, seed));
        if (!result)
            continue;
        EXPECT_GE(result->bpm, 60.0);
        EXPECT_LE(result->bpm, 200.0);
        EXPECT_GE(result->confidence, 0.0);
        EXPECT_LE(result->confidence, 1.0);
    }
}

// ----- the decision rules, each on its own -----

TEST(TempoPreference, IsABellOverOctavesAroundOneHundredTwenty)
{
    using tempo_search::preference;
    EXPECT_EQ(preference(120.0), 1.0);
    EXPECT_NEAR(preference(60.0), 0.7066, 1e-4);
    EXPECT_NEAR(preference(200.0), 0.8281, 1e-4);
    // Symmetric in octaves.
    EXPECT_DOUBLE_EQ(preference(60.0), preference(240.0));
}

TEST(CoarseSearch, VisitsEveryQuarterBpmFromSixtyToTwoHundred)
{
    std::vector<double> visited;
    tempo_search::coarseSearch([&](double bpm) {
        visited.push_back(bpm);
        return 0.0;
    });
    ASSERT_EQ(visited.size(), 561u);
    for (std::size_t i = 0; i < visited.size(); ++i)
        ASSERT_EQ(visited[i], 60.0 + 0.25 * static_cast<double>(i));
    EXPECT_EQ(visited.back(), 200.0);
}

TEST(CoarseSearch, EqualScoresKeepTheSlowerTempo)
{
    const auto twoPeaks = tempo_search::coarseSearch([](double bpm) {
        return bpm == 100.0 || bpm == 150.0 ? 2.0 : 1.0;
    });
    EXPECT_EQ(twoPeaks.bpm, 100.0);
    EXPECT_EQ(twoPeaks.score, 2.0);

    const auto flat = tempo_search::coarseSearch([](double) { return 0.0; });
    EXPECT_EQ(flat.bpm, 60.0);
    EXPECT_EQ(flat.score, 0.0); // not positive: the search gives no tempo

    const auto later = tempo_search::coarseSearch([](double bpm) { return bpm == 150.0 ? 2.0 : 1.0; });
    EXPECT_EQ(later.bpm, 150.0);
}

TEST(FineSearch, StepsByHundredthsWithinHalfABpm)
{
    std::vector<double> visited;
    tempo_search::refine(120.25, [&](double bpm) {
        visited.push_back(bpm);
        return 0.0;
    });
    // The winner itself first, then its 101 neighbours in order.
    ASSERT_EQ(visited.size(), 102u);
    EXPECT_EQ(visited[0], 120.25);
    EXPECT_EQ(visited[1], 119.75);
    EXPECT_EQ(visited[51], 120.25);  // k = 50 gives the winner exactly
    EXPECT_EQ(visited[101], 120.75); // and k = 100 the upper end exactly
    for (std::size_t i = 2; i < visited.size(); ++i)
        ASSERT_NEAR(visited[i] - visited[i - 1], 0.01, 1e-9);
}

TEST(FineSearch, SkipsCandidatesOutsideTheTempoRange)
{
    for (const double coarse : {60.0, 200.0}) {
        std::vector<double> visited;
        tempo_search::refine(coarse, [&](double bpm) {
            visited.push_back(bpm);
            return 0.0;
        });
        EXPECT_EQ(visited.size(), 1u + 51u) << coarse;
        for (double bpm : visited) {
            EXPECT_GE(bpm, 60.0);
            EXPECT_LE(bpm, 200.0);
        }
    }
}

TEST(FineSearch, OnlyAStrictlyBetterCandidateReplacesTheBest)
{
    // Equal to the winner only: the winner stays.
    EXPECT_EQ(tempo_search::refine(120.0, [](double) { return 1.0; }), 120.0);
    // Two equal peaks: the earlier (slower) one.
    const auto near = [](double a, double b) { return std::abs(a - b) < 1e-9; };
    EXPECT_NEAR(tempo_search::refine(120.0, [&](double bpm) {
                    return near(bpm, 119.8) || near(bpm, 120.3) ? 2.0 : 1.0;
                }),
                119.8, 1e-9);
    // A better candidate at the very end of the range.
    EXPECT_EQ(tempo_search::refine(120.0, [](double bpm) { return bpm == 120.5 ? 2.0 : 1.0; }), 120.5);
}

struct OctaveCase {
    double bpm;
    double support;        // support at bpm
    double doubledSupport; // support at 2 * bpm
    double expected;
};

TEST(OctaveRule, DoublesOnlySlowTempiWithEnoughSupportAtTheDouble)
{
    const double justBelow = std::nextafter(0.55, 0.0);
    const OctaveCase cases[] = {
        {60.0, 1.0, 1.0, 120.0},
        {80.0, 1.0, 0.55, 160.0},      // exactly 0.55 of the support is enough
        {80.0, 1.0, justBelow, 80.0},  // just below is not
        {87.5, 1.0, 1.0, 175.0},       // 175 is the highest allowed double
        {87.51, 1.0, 1.0, 87.51},      // its double would exceed 175
        {94.99, 1.0, 1.0, 94.99},
        {95.0, 1.0, 1.0, 95.0},        // not below 95
        {120.0, 1.0, 5.0, 120.0},
        {70.0, -1.0, -0.6, 70.0},      // compared as S(2T) >= 0.55 S(T), not as a ratio
    };
    for (const auto& c : cases) {
        const auto support = [&c](double bpm) { return bpm == c.bpm ? c.support : c.doubledSupport; };
        EXPECT_EQ(tempo_search::applyOctaveRule(c.bpm, support), c.expected)
            << c.bpm << " BPM, supports " << c.support << " and " << c.doubledSupport;
    }
}

TEST(Confidence, IsTheSupportOverItsMaximumClampedToZeroToOne)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        double support;
        double expected;
    } cases[] = {
        {25.0 / 24.0, 0.5}, {25.0 / 12.0, 1.0}, {3.0, 1.0},       {infinity, 1.0}, {nan, 1.0},
        {0.0, 0.0},         {-0.1, 0.0},        {-infinity, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tempo_search::confidence(c.support), c.expected) << "support " << c.support;
}

} // namespace
} // namespace quintrel
