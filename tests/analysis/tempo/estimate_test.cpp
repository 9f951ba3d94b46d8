#include "analysis/tempo_estimator.hpp"
#include "support/test_audio.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace quintrel {
namespace {

constexpr std::size_t second = 11025;
constexpr std::size_t minute = 60 * second;

// Where the analysed stretch starts, in samples, checking that it lies
// inside the samples.
std::size_t startOf(std::span<const float> stretch, const std::vector<float>& samples)
{
    EXPECT_GE(stretch.data(), samples.data());
    EXPECT_LE(stretch.data() + stretch.size(), samples.data() + samples.size());
    return static_cast<std::size_t>(stretch.data() - samples.data());
}

void fillNoise(std::vector<float>& samples, std::size_t from, std::size_t to, float amplitude, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(-amplitude, amplitude);
    for (std::size_t i = from; i < to && i < samples.size(); ++i)
        samples[i] = uniform(random);
}

TEST(LoudestMinute, UpToAMinuteIsAnalysedWhole)
{
    for (const std::size_t length : {std::size_t{0}, 30 * second, minute}) {
        std::vector<float> samples(length, 0.0f);
        fillNoise(samples, 0, length, 0.5f, 1);
        const auto stretch = TempoEstimator::loudestMinute(samples);
        EXPECT_EQ(stretch.data(), samples.data()) << length;
        EXPECT_EQ(stretch.size(), length);
    }
}

TEST(LoudestMinute, TailAfterTheLastWholeSecondIsNotMeasured)
{
    // Quiet audio whose part after the first minute is loud. Up to 672525
    // samples there are exactly 60 whole seconds before the last sample, so
    // the loud tail is never measured and the first minute is chosen; one
    // sample more makes the 61st second count.
    const struct {
        std::size_t length;
        std::size_t start;
    } cases[] = {
        {minute + 1, 0},
        {minute + second, 0},
        {minute + second + 1, second},
    };
    for (const auto& c : cases) {
        std::vector<float> samples(c.length);
        fillNoise(samples, 0, minute, 0.01f, 2);
        fillNoise(samples, minute, c.length, 1.0f, 3);
        const auto stretch = TempoEstimator::loudestMinute(samples);
        EXPECT_EQ(startOf(stretch, samples), c.start) << c.length << " samples";
        EXPECT_EQ(stretch.size(), minute) << c.length << " samples";
    }
}

TEST(LoudestMinute, FindsTheOnlySoundingMinute)
{
    // Three minutes, silent except the second: 179 whole seconds are measured
    // and exactly the second minute is chosen.
    std::vector<float> samples(3 * minute, 0.0f);
    fillNoise(samples, minute, 2 * minute, 0.5f, 4);
    const auto stretch = TempoEstimator::loudestMinute(samples);
    EXPECT_EQ(startOf(stretch, samples), minute);
    EXPECT_EQ(stretch.size(), minute);
}

TEST(LoudestMinute, EqualMinutesKeepTheEarlierOne)
{
    // Silence with a burst in second 5 and another in second 125: the
    // minutes holding either burst sum to exactly its energy.
    std::vector<float> samples(3 * minute, 0.0f);
    fillNoise(samples, 5 * second, 6 * second, 0.5f, 5);
    std::copy(samples.begin() + 5 * second, samples.begin() + 6 * second, samples.begin() + 125 * second);
    EXPECT_EQ(startOf(TempoEstimator::loudestMinute(samples), samples), 0u);

    // A slightly louder second burst wins from the first minute that holds it.
    for (std::size_t i = 125 * second; i < 126 * second; ++i)
        samples[i] *= 1.01f;
    const auto louder = TempoEstimator::loudestMinute(samples);
    EXPECT_EQ(startOf(louder, samples), 66 * second);
    EXPECT_EQ(louder.size(), minute);
}

TEST(LoudestMinute, ConstantLevelKeepsTheFirstMinute)
{
    std::vector<float> samples(2 * minute + 5000, 0.25f);
    EXPECT_EQ(startOf(TempoEstimator::loudestMinute(samples), samples), 0u);
}

TEST(Estimate, NeedsAtLeast345EnvelopeValues)
{
    const struct {
        std::size_t samples;
        std::size_t envelope;
        bool estimated;
    } cases[] = {
        {44100, 336, false},
        {45183, 344, false},
        {45184, 345, true},
    };
    const std::vector<float> clicks = test::impulseTrain(120.0, 5.0);
    for (const auto& c : cases) {
        const std::span<const float> samples(clicks.data(), c.samples);
        EXPECT_EQ(TempoEstimator::onsetEnvelope(samples).size(), c.envelope) << c.samples;
        const auto result = TempoEstimator::estimate(samples);
        ASSERT_EQ(result.has_value(), c.estimated) << c.samples;
        if (result) {
            EXPECT_NEAR(result->bpm, 120.0, 0.5);
        }
    }
}

TEST(Estimate, EmptyAudioGivesNone)
{
    EXPECT_FALSE(TempoEstimator::estimate(std::span<const float>{}));
}

TEST(Estimate, AnalysesTheLoudestMinuteOfLongAudio)
{
    // 70 s of quiet clicks at 90 BPM, then 70 s of loud clicks at 140 BPM:
    // only the loud part decides.
    std::vector<float> samples = test::impulseTrain(90.0, 70.0);
    for (float& s : samples)
        s *= 0.3f;
    const std::vector<float> loud = test::impulseTrain(140.0, 70.0);
    samples.insert(samples.end(), loud.begin(), loud.end());

    const auto result = TempoEstimator::estimate(samples);
    ASSERT_TRUE(result.has_value());
    EXPECT_NEAR(result->bpm, 140.0, 0.05);
    EXPECT_GT(result->confidence, 0.9);
}

} // namespace
} // namespace quintrel
