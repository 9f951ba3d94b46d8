#include "analysis/tempo/tempo_levels.hpp"

#include "analysis/tempo/tempo_search_internal.hpp"
#include "support/drum_patterns.hpp"
#include "support/test_audio.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace quintrel {

void PrintTo(const OtherReading& reading, std::ostream* out)
{
    *out << reading.bpm << " (" << reading.support << ")";
}

namespace {

bool near(double bpm, double expected, double share = 0.01)
{
    return std::abs(bpm / expected - 1.0) <= share;
}

TempoEstimator::Search searchOf(const std::vector<float>& samples)
{
    const auto found = TempoEstimator::searchSamples(samples);
    if (!found) {
        ADD_FAILURE() << "no tempo";
        return {};
    }
    return *found;
}

// What holds for every answer's readings: 30..300 BPM, strongest first, at
// most three, none the answer or another reading again; without a range each
// reading's support is the search's own score at its tempo over the
// answer's (a range folds the tempo and keeps the level's support).
void expectWellFormed(const TempoLevels& levels, const TempoEstimator::Search& search, double answer,
                      bool ranged = false)
{
    const tempo_search::AutocorrelationLookup lookup(search.autocorrelation);
    const auto score = [&](double bpm) { return tempo_search::preference(bpm) * lookup.support(bpm); };
    ASSERT_LE(levels.readings.size(), TempoLevels::mostReadings);
    for (std::size_t i = 0; i < levels.readings.size(); ++i) {
        const OtherReading& reading = levels.readings[i];
        EXPECT_GE(reading.bpm, TempoLevels::slowest) << i;
        EXPECT_LE(reading.bpm, TempoLevels::fastest) << i;
        EXPECT_GE(reading.support, TempoLevels::leastSupport) << i;
        EXPECT_FALSE(near(reading.bpm, answer)) << i;
        if (i > 0) {
            EXPECT_GE(levels.readings[i - 1].support, reading.support) << i;
        }
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(near(reading.bpm, levels.readings[j].bpm)) << i << " " << j;
    }
    bool doubt = false;
    for (const OtherReading& reading : levels.readings)
        doubt = doubt || reading.support >= (reading.bpm > answer ? TempoLevels::doubtFaster : TempoLevels::doubtSlower);
    EXPECT_EQ(levels.levelDoubt, doubt);
    if (!ranged) {
        for (const OtherReading& reading : levels.readings)
            EXPECT_NEAR(reading.support, score(reading.bpm) / score(answer), 1e-12);
    }
}

// The beat musicians count, and what the search alone makes of it: right, or
// at another level with the counted beat as the first or second reading and
// the level in doubt.
struct LevelCase {
    test::Song song;
    double answer; // the search's own tempo
    bool doubt;
};

class LevelsOfBandTracks : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelsOfBandTracks, OfferTheCountedBeatAndDoubtOnlyWhereTheLevelIsOpen)
{
    const LevelCase& c = GetParam();
    const auto search = searchOf(test::render(c.song));
    ASSERT_TRUE(near(search.result.bpm, c.answer, 0.01)) << search.result.bpm;
    const TempoLevels levels = tempoLevels(search);
    SCOPED_TRACE(::testing::PrintToString(levels.readings));
    expectWellFormed(levels, search, search.result.bpm);
    EXPECT_EQ(levels.levelDoubt, c.doubt);
    if (!near(c.answer, c.song.bpm)) {
        ASSERT_GE(levels.readings.size(), 2u);
        EXPECT_TRUE(near(levels.readings[0].bpm, c.song.bpm) || near(levels.readings[1].bpm, c.song.bpm));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Generated, LevelsOfBandTracks,
    ::testing::Values(
        // Read right, and no other level comes close.
        LevelCase{{test::Groove::rock, 110, 60, 24, 3}, 110, false},
        LevelCase{{test::Groove::waltz, 96, 60, 24, 4}, 96, false},
        LevelCase{{test::Groove::swing, 120, 60, 24, 5}, 120, false},
        // Eighth hats at 160 under a backbeat at 80: read at twice the beat.
        LevelCase{{test::Groove::rock, 80, 60, 24, 6}, 160, true},
        // A fast swing read at half its beat.
        LevelCase{{test::Groove::swing, 180, 60, 24, 7}, 90, true},
        // A quick waltz read at its bar: the beat is three times the answer.
        LevelCase{{test::Groove::waltz, 180, 60, 24, 8}, 60, true}),
    [](const auto& info) {
        std::string name = test::describe(info.param.song);
        for (char& c : name)
            if (c == ' ' || c == '-')
                c = '_';
        return name;
    });

TEST(TempoLevels, AClickTrainHasNoFasterLevelAndNoDoubt)
{
    const auto search = searchOf(test::impulseTrain(120.0, 30.0));
    ASSERT_NEAR(search.result.bpm, 120.0, 0.05);
    const TempoLevels levels = tempoLevels(search);
    SCOPED_TRACE(::testing::PrintToString(levels.readings));
    expectWellFormed(levels, search, search.result.bpm);
    EXPECT_FALSE(levels.levelDoubt);
    // Clicks only on the beat: the faster levels have no support of their own.
    for (const OtherReading& reading : levels.readings)
        EXPECT_LT(reading.bpm, 120.0);
}

TEST(TempoLevels, NothingToCompareWithGivesNoReadings)
{
    TempoEstimator::Search search;
    search.result = {120.0, 0.0};
    search.autocorrelation.assign(1381, 0.0f);
    const TempoLevels levels = tempoLevels(search);
    EXPECT_TRUE(levels.readings.empty());
    EXPECT_FALSE(levels.levelDoubt);
    EXPECT_TRUE(tempoLevels(search, TempoRange(80, 160), 120.0).readings.empty());
}

// A one-octave range folds the octaves onto the answer and leaves the other
// levels, each in the range.
TEST(TempoLevelsInARange, AnOctaveRangeLeavesOnlyTheOtherLevels)
{
    const struct {
        const char* name;
        test::Song song;
        const char* range;
    } cases[] = {
        {"swing 180 in 80-160", {test::Groove::swing, 180, 60, 24, 7}, "80-160"},
        {"rock 80 in 100-200", {test::Groove::rock, 80, 60, 24, 6}, "100-200"},
        {"waltz 180 in 90-180", {test::Groove::waltz, 180, 60, 24, 8}, "90-180"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto search = searchOf(test::render(c.song));
        const TempoRange range = TempoRange::parse(c.range);
        const double answer = applyTempoRange(search, range).result.bpm;
        const TempoLevels levels = tempoLevels(search, range, answer);
        SCOPED_TRACE(::testing::PrintToString(levels.readings));
        expectWellFormed(levels, search, answer, true);
        ASSERT_FALSE(levels.readings.empty());
        for (const OtherReading& reading : levels.readings) {
            EXPECT_TRUE(range.holds(reading.bpm)) << reading.bpm;
            const double octaves = std::log2(reading.bpm / answer);
            EXPECT_GT(std::abs(octaves - std::round(octaves)), 0.1) << reading.bpm << " is an octave of " << answer;
        }
    }
}

// Where the range's three-over-two check moved the answer, the search's own
// answer is a reading of its own.
TEST(TempoLevelsInARange, TheSearchsAnswerIsAReadingWhenTheRangeMovedIt)
{
    // Three eighths, three eighths, two at 128 BPM, which the search reads at 85.3.
    std::vector<float> samples(static_cast<std::size_t>(20.0 * test::analysisRate), 0.0f);
    const double step = 60.0 / 128.0 / 2.0;
    for (std::size_t k = 0;; ++k) {
        const auto index = static_cast<std::size_t>(std::floor(static_cast<double>(k) * step * test::analysisRate));
        if (index >= samples.size())
            break;
        if (k % 8 == 0 || k % 8 == 3 || k % 8 == 6)
            samples[index] = 1.0f;
    }
    const auto search = TempoEstimator::search(TempoEstimator::onsetEnvelope(samples));
    ASSERT_TRUE(search);
    ASSERT_NEAR(search->result.bpm, 85.33, 0.15);
    const TempoRange range(80, 160);
    const double answer = applyTempoRange(*search, range).result.bpm;
    ASSERT_NEAR(answer, 128.0, 0.2);
    const TempoLevels levels = tempoLevels(*search, range, answer);
    SCOPED_TRACE(::testing::PrintToString(levels.readings));
    expectWellFormed(levels, *search, answer, true);
    bool found = false;
    for (const OtherReading& reading : levels.readings)
        found = found || (reading.bpm == search->result.bpm && reading.support == 1.0);
    EXPECT_TRUE(found);
}

} // namespace
} // namespace quintrel
