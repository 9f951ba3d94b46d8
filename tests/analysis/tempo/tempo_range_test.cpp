#include "analysis/tempo/tempo_range.hpp"
#include "analysis/tempo/tempo_search_internal.hpp"
#include "support/test_audio.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace quintrel {
namespace {

// ----- the range itself -----

TEST(TempoRange, ParsesTwoTempiAndWritesThemBack)
{
    const struct {
        const char* text;
        double lo;
        double hi;
        const char* written;
    } cases[] = {
        {"80-160", 80, 160, "80-160"},     {"20-400", 20, 400, "20-400"},
        {"72.5-145", 72.5, 145, "72.5-145"}, {"100-101", 100, 101, "100-101"}, // narrower than an octave
        {"080-160.0", 80, 160, "80-160"},
    };
    for (const auto& c : cases) {
        const TempoRange range = TempoRange::parse(c.text);
        EXPECT_EQ(range.lo(), c.lo) << c.text;
        EXPECT_EQ(range.hi(), c.hi) << c.text;
        EXPECT_EQ(range.text(), c.written) << c.text;
        EXPECT_EQ(TempoRange::parse(range.text()), range) << c.text;
    }
}

TEST(TempoRange, RefusesMalformedReversedAndOutOfBoundsRanges)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "the tempo range must be two tempi as LO-HI, e.g. 80-160, not ''"},
        {"80", "must be two tempi as LO-HI"},
        {"80-", "must be two tempi as LO-HI"},
        {"-80-160", "must be two tempi as LO-HI"},
        {"+80-160", "must be two tempi as LO-HI"},
        {"80-160-200", "must be two tempi as LO-HI"},
        {"80 - 160", "must be two tempi as LO-HI"},
        {"80\xe2\x80\x93" "160", "must be two tempi as LO-HI"}, // an en dash
        {"1e2-160", "must be two tempi as LO-HI"},
        {"80-160x", "must be two tempi as LO-HI"},
        {"fast-slow", "must be two tempi as LO-HI"},
        {"inf-nan", "must be two tempi as LO-HI"},
        {"160-80", "the tempo range must go from a slower to a faster tempo, not '160-80'"},
        {"80-80", "must go from a slower to a faster tempo"},
        {"10-160", "the tempo range must lie within 20 to 400 BPM, not '10-160'"},
        {"19.99-160", "must lie within 20 to 400 BPM"},
        {"80-400.5", "must lie within 20 to 400 BPM"},
        {"0-0", "must lie within 20 to 400 BPM"},
        {"500-450", "must lie within 20 to 400 BPM"},
    };
    for (const auto& c : cases) {
        try {
            TempoRange::parse(c.text);
            ADD_FAILURE() << "'" << c.text << "' was taken";
        } catch (const TempoRangeError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                << c.text << ": " << error.what();
        }
    }
    EXPECT_THROW(TempoRange(80, std::nan("")), TempoRangeError);
}

TEST(TempoRange, HoldsTempiWithinTwoPercentOfItsEnds)
{
    const TempoRange range(80, 160); // held: 78.4 .. 163.2
    const struct {
        double bpm;
        bool held;
    } cases[] = {
        {80, true}, {160, true}, {120, true}, {78.41, true}, {163.19, true},
        {78.39, false}, {163.21, false}, {40, false}, {320, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(range.holds(c.bpm), c.held) << c.bpm;
}

// ----- the rules, each on its own -----

TEST(FoldIntoWindow, TriesTwiceHalfFourTimesAndAQuarterInThatOrder)
{
    const struct {
        double bpm;
        double low;
        double high;
        std::optional<double> folded;
    } cases[] = {
        {120, 78.4, 163.2, 120},   // inside: unchanged
        {174, 78.4, 163.2, 87},    // half
        {60, 98, 204, 120},        // twice
        {40, 156.8, 244.8, 160},   // four times (twice is not enough)
        {200, 39.2, 61.2, 50},     // a quarter
        {100, 60, 250, 100},       // twice would fit too, but it is inside already
        {90, 170, 200, 180},       // twice comes before a quarter
        {120, 127.4, 153, std::nullopt}, // 240, 60, 480, 30: none fits
        {78.4, 78.4, 163.2, 78.4},  // both ends belong to the window
        {163.2, 78.4, 163.2, 163.2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tempo_search::foldIntoWindow(c.bpm, c.low, c.high), c.folded)
            << c.bpm << " into " << c.low << ".." << c.high;
}

TEST(ThreeOverTwo, MovesOnlySlowUndoubledTempiWhoseThreeHalvesLineUpBetterOverBars)
{
    const double justBelow = std::nextafter(0.55, 0.0);
    const struct {
        double bpm;
        bool doubled;
        double supportAtFaster; // the support at bpm is 1
        std::optional<double> barAtTempo;
        std::optional<double> barAtFaster;
        double expected;
    } cases[] = {
        {85.25, false, 0.8, 0.3, 0.9, 127.875},
        {80, false, 0.55, 0.3, 0.9, 120},        // exactly 0.55 of the support is enough
        {80, false, justBelow, 0.3, 0.9, 80},    // just below is not
        {80, true, 0.8, 0.3, 0.9, 80},           // the octave rule doubled it
        {94.99, false, 0.8, 0.3, 0.9, 1.5 * 94.99},
        {95, false, 0.8, 0.3, 0.9, 95},          // not below 95
        {80, false, 0.8, 0.9, 0.9, 80},          // equal over bars is not better
        {80, false, 0.8, 0.9, 0.3, 80},          // 6/8, shuffles: support, but no bars
        {80, false, 0.8, std::nullopt, 0.9, 80}, // no bar lag fits the autocorrelation
        {80, false, 0.8, 0.3, std::nullopt, 80},
    };
    for (const auto& c : cases) {
        const auto support = [&c](double bpm) { return bpm == c.bpm ? 1.0 : c.supportAtFaster; };
        const auto bar = [&c](double bpm) { return bpm == c.bpm ? c.barAtTempo : c.barAtFaster; };
        EXPECT_EQ(tempo_search::applyThreeOverTwo(c.bpm, c.doubled, support, bar), c.expected)
            << c.bpm << (c.doubled ? " doubled" : "") << ", support at 3/2 " << c.supportAtFaster;
    }
}

TEST(Bar, IsTheMeanOfTheTermsThatPrecisionAdds)
{
    // Lags 4, 8, 12 and 16 beats at 120 BPM: 172.3, 344.5, 516.8 and 689.1
    // frames. Each autocorrelation length keeps one term fewer.
    const struct {
        std::size_t length;
        int terms;
    } cases[] = {{700, 4}, {600, 3}, {400, 2}, {200, 1}, {150, 0}};
    for (const auto& c : cases) {
        std::vector<float> r(c.length);
        for (std::size_t lag = 0; lag < r.size(); ++lag)
            r[lag] = 1.0f / (1.0f + static_cast<float>(lag) / 100.0f);
        const tempo_search::AutocorrelationLookup lookup(r);
        const auto bar = lookup.bar(120.0);
        if (c.terms == 0) {
            EXPECT_FALSE(bar) << c.length;
            EXPECT_EQ(lookup.precision(120.0), 0.0);
            continue;
        }
        ASSERT_TRUE(bar) << c.length;
        EXPECT_DOUBLE_EQ(*bar, lookup.precision(120.0) / c.terms) << c.length;
    }
}

// ----- the rules on small signals -----

constexpr double seconds = 20.0;

// One bar of hits after another: amplitude `bar[i]` (0: none) every `step` seconds.
std::vector<float> pattern(double step, const std::vector<float>& bar)
{
    const auto length = static_cast<std::size_t>(seconds * test::analysisRate);
    std::vector<float> samples(length, 0.0f);
    for (std::size_t k = 0;; ++k) {
        const auto index = static_cast<std::size_t>(std::floor(static_cast<double>(k) * step * test::analysisRate));
        if (index >= length)
            return samples;
        samples[index] = bar[k % bar.size()];
    }
}

TempoEstimator::Search searchOf(const std::vector<float>& samples)
{
    const auto found = TempoEstimator::search(TempoEstimator::onsetEnvelope(samples));
    if (!found) {
        ADD_FAILURE() << "no tempo";
        return {};
    }
    return *found;
}

// Three eighths, three eighths, two at 128 BPM: the 3-3-2 accents of clave
// and bossa patterns, which make two-thirds of the tempo win.
std::vector<float> claveAt128()
{
    return pattern(60.0 / 128.0 / 2.0, {1, 0, 0, 1, 0, 0, 1, 0});
}

TEST(TempoRangeRules, AClaveReadAtTwoThirdsOfItsTempoBecomesItsTempo)
{
    const auto search = searchOf(claveAt128());
    ASSERT_NEAR(search.result.bpm, 128.0 * 2.0 / 3.0, 0.15); // the search alone: about 85.3
    for (const char* range : {"80-160", "100-200", "90-180", "70-140"}) {
        const RangedTempo ranged = applyTempoRange(search, TempoRange::parse(range));
        EXPECT_NEAR(ranged.result.bpm, 128.0, 0.2) << range;
        EXPECT_TRUE(ranged.inRange) << range;
    }
    // 3/2 of the reading, then folded into the range: half of it.
    EXPECT_NEAR(applyTempoRange(search, TempoRange(60, 120)).result.bpm, 64.0, 0.1);
}

TEST(TempoRangeRules, SixEightAndShufflesKeepTheirBeat)
{
    // The three-over-two check sees support at 3/2 of their beat in both; only
    // the bar test tells them from a clave.
    const struct {
        const char* name;
        std::vector<float> samples;
        double bpm;
    } cases[] = {
        // 6/8 at 80 dotted quarters: the two beats of each bar accented,
        // ghosted eighths between.
        {"6/8", pattern(60.0 / 80.0 / 3.0, {1, 0.05f, 0.05f, 0.7f, 0.05f, 0.05f}), 80.0},
        // A shuffle at 85: the beat, a ghosted middle triplet, the swung eighth.
        {"shuffle", pattern(60.0 / 85.0 / 3.0, {1, 0.05f, 0.7f}), 85.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto search = searchOf(c.samples);
        const double r = search.result.bpm;
        ASSERT_NEAR(r, c.bpm, 0.1);
        const tempo_search::AutocorrelationLookup lookup(search.autocorrelation);
        ASSERT_FALSE(search.octaveDoubled);
        ASSERT_GE(lookup.support(1.5 * r), tempo_search::octaveRatio * lookup.support(r)) << "no support at 3/2";

        const RangedTempo ranged = applyTempoRange(search, TempoRange(80, 160));
        EXPECT_EQ(ranged.result, search.result);
        EXPECT_TRUE(ranged.inRange);
    }
}

TEST(TempoRangeRules, ImpulseTrainsFoldIntoTheRange)
{
    const struct {
        double clickBpm;
        const char* range;
        double bpm;
    } cases[] = {
        {174, "80-160", 87.0},  {174, "100-200", 174.0}, {174, "60-120", 87.0},
        {205, "80-160", 102.5}, {205, "100-200", 102.5}, {205, "150-300", 205.0},
        {60, "100-200", 120.0}, {60, "20-40", 30.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clickBpm << " BPM into " << c.range);
        const auto search = searchOf(test::impulseTrain(c.clickBpm, seconds));
        const RangedTempo ranged = applyTempoRange(search, TempoRange::parse(c.range));
        EXPECT_NEAR(ranged.result.bpm, c.bpm, 0.1);
        EXPECT_TRUE(ranged.inRange);
    }
}

TEST(TempoRangeRules, TheConfidenceIsThatOfTheFoldedTempo)
{
    // Half of a beat is as well supported as the beat; its double is not,
    // since every other beat it expects is missing.
    const auto search = searchOf(test::impulseTrain(60, seconds));
    ASSERT_GT(search.result.confidence, 0.9);
    const RangedTempo doubled = applyTempoRange(search, TempoRange(100, 200));
    EXPECT_NEAR(doubled.result.bpm, 120.0, 0.1);
    EXPECT_LT(doubled.result.confidence, 0.5);
    const RangedTempo halved = applyTempoRange(search, TempoRange(20, 40));
    EXPECT_NEAR(halved.result.bpm, 30.0, 0.1);
    EXPECT_GT(halved.result.confidence, 0.9);
}

TEST(TempoRangeRules, ATempoNoOctaveBringsInStaysAndIsOutOfRange)
{
    const auto search = searchOf(test::impulseTrain(120, seconds));
    for (const char* range : {"127-150", "65-75", "200-230"}) {
        const RangedTempo ranged = applyTempoRange(search, TempoRange::parse(range));
        EXPECT_FALSE(ranged.inRange) << range;
        EXPECT_EQ(ranged.result, search.result) << range;
    }
}

TEST(TempoRangeRules, TheTwoPercentToleranceDecidesAtTheEdges)
{
    const auto search = searchOf(test::impulseTrain(120, seconds));
    ASSERT_NEAR(search.result.bpm, 120.01, 0.015);
    const struct {
        const char* range;
        double bpm;
    } cases[] = {
        {"60-117.7", 120.01}, // 117.7 * 1.02 = 120.054: inside
        {"60-117.6", 60.005}, // 119.952: outside, and half of it is inside
        {"122.4-240", 120.01}, // 122.4 * 0.98 = 119.952
        {"122.5-240", 240.02}, // 120.05
    };
    for (const auto& c : cases) {
        const RangedTempo ranged = applyTempoRange(search, TempoRange::parse(c.range));
        EXPECT_NEAR(ranged.result.bpm, c.bpm, 0.006) << c.range;
        EXPECT_TRUE(ranged.inRange) << c.range;
    }
}

TEST(TempoRangeRules, AResultInsideTheRangeIsTheSearchsOwnToTheLastBit)
{
    for (const double clickBpm : {120.0, 80.0, 190.0}) {
        const auto search = searchOf(test::impulseTrain(clickBpm, seconds));
        const RangedTempo ranged = applyTempoRange(search, TempoRange(60, 200));
        EXPECT_EQ(ranged.result, search.result) << clickBpm;
        EXPECT_TRUE(ranged.inRange);
    }
}

} // namespace
} // namespace quintrel
