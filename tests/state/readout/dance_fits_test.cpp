// The dances the shown tempo fits, from it and the readings the window knows
// of it, and the form the read-out's line takes: a table of tempi, readings
// and meters.

#include "state/readout/dance_fits.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quintrel {
namespace {

struct LineCase {
    const char* name;
    double bpm;
    OfferedReadings offered; // base 0: no readings at all (taps)
    std::optional<Meter> meter;
    DanceLine::Form form;
    // The dances the line names with their bars per minute, in its order.
    std::vector<std::pair<std::string, double>> dances;
    friend void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }
};

class DanceLineRule : public testing::TestWithParam<LineCase> {};

TEST_P(DanceLineRule, NamesTheDancesInTheirOrder)
{
    const LineCase& c = GetParam();
    const DanceLine line = danceLine(c.bpm, c.offered.base > 0 ? &c.offered : nullptr, c.meter);
    EXPECT_EQ(line.form, c.form);
    ASSERT_EQ(line.dances.size(), c.dances.size());
    for (std::size_t i = 0; i < c.dances.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(line.dances[i].dance->name, c.dances[i].first);
        EXPECT_NEAR(line.dances[i].mpm, c.dances[i].second, 0.01);
    }
    // The list's column takes the first that fits, and only one that fits.
    const auto first = firstFittingDance(c.bpm, c.offered.base > 0 ? &c.offered : nullptr, c.meter);
    const bool fits = c.form == DanceLine::Form::oneFit || c.form == DanceLine::Form::severalFit;
    ASSERT_EQ(first.has_value(), fits);
    if (first) {
        EXPECT_EQ(*first, line.dances.front());
    }
}

using Form = DanceLine::Form;
constexpr auto triple = Meter::triple;
constexpr auto duple = Meter::duple;

INSTANTIATE_TEST_SUITE_P(
    Cases, DanceLineRule,
    testing::Values(
        LineCase{"WaltzInThree", 88.5, {88.5, {}, {}, false}, triple, Form::oneFit, {{"Slow Waltz", 29.5}}},
        // The same tempo in four fits no dance, nor comes within 2 MPM of one.
        LineCase{"TheSameInFour", 88.5, {88.5, {}, {}, false}, duple, Form::none, {}},
        // Without a meter both count: in four and in two.
        LineCase{"ChaChaOrPasoDoble", 122, {122, {}, {}, false}, std::nullopt, Form::severalFit,
                 {{"Cha-Cha", 30.5}, {"Paso Doble", 61.0}}},
        LineCase{"CloseToRumbaOnly", 96, {96, {}, {}, false}, duple, Form::closeOnly, {{"Rumba", 24.0}}},
        LineCase{"CloseToTango", 140, {140, {}, {}, false}, std::nullopt, Form::closeOnly, {{"Tango", 35.0}}},
        LineCase{"NothingNear", 150, {150, {}, {}, false}, std::nullopt, Form::none, {}},
        // A waltz read at twice its beat finds the Slow Waltz by its half
        // reading; the Viennese Waltz is only close at 56 MPM.
        LineCase{"WaltzReadTwiceAsFast", 168, {168, {}, {84, 252}, true}, triple, Form::oneFit,
                 {{"Slow Waltz", 28.0}}},
        // Both levels of a waltz fit a dance: the tempo shown first.
        LineCase{"BothWaltzes", 176, {176, {}, {88}, true}, triple, Form::severalFit,
                 {{"Viennese Waltz", 58.67}, {"Slow Waltz", 29.33}}},
        // Halved to 84: the 168 found is a reading of its own.
        LineCase{"HalvedByTheUser", 84, {168, {}, {252}, true}, triple, Form::oneFit, {{"Slow Waltz", 28.0}}},
        // A reading taken: the one found is among the alternatives.
        LineCase{"ReadingTaken", 84, {84, 168, {168, 252}, true}, triple, Form::oneFit, {{"Slow Waltz", 28.0}}},
        // Taps: no readings but the tempo tapped.
        LineCase{"TappedBars", 90, {}, triple, Form::oneFit, {{"Slow Waltz", 30.0}}},
        // Every dance that fits, the answer's before its readings'.
        LineCase{"QuickstepSambaOrRumba", 202, {202, {}, {101}, false}, duple, Form::severalFit,
                 {{"Quickstep", 50.5}, {"Samba", 50.5}, {"Rumba", 25.25}}}),
    [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

TEST(DanceReadings, AreTheOtherTempiTheWindowKnowsOnceEach)
{
    // Shown as found: the alternatives alone.
    auto beside = readingsBeside({120, {}, {60, 240}, true}, 120);
    ASSERT_EQ(beside.size(), 2u);
    EXPECT_EQ(beside[0].bpm, 60);
    EXPECT_EQ(beside[1].bpm, 240);
    // Doubled: the tempo it was doubled from comes first; none within 1 %
    // of the tempo shown, none twice.
    beside = readingsBeside({120, {}, {240.5, 80, 80.4}, true}, 240);
    ASSERT_EQ(beside.size(), 2u);
    EXPECT_EQ(beside[0].bpm, 120);
    EXPECT_EQ(beside[1].bpm, 80);
    EXPECT_TRUE(readingsBeside({100, {}, {}, false}, 100).empty());
}

TEST(DanceReadings, NoTempoNoDance)
{
    EXPECT_EQ(danceLine(0, nullptr, std::nullopt), DanceLine{});
    EXPECT_EQ(firstFittingDance(-5, nullptr, std::nullopt), std::nullopt);
}

} // namespace
} // namespace quintrel
