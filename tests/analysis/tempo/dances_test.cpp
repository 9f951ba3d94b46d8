#include "analysis/tempo/dances.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quintrel {
namespace {

struct Named {
    std::string name;
    double bpm;
    double offBy;
    bool operator==(const Named&) const = default;
};

std::vector<Named> named(const std::vector<DanceFit>& fits)
{
    std::vector<Named> out;
    for (const DanceFit& fit : fits)
        out.push_back({std::string(fit.dance->name), fit.bpm, fit.offBy});
    return out;
}

void PrintTo(const Named& n, std::ostream* os)
{
    *os << n.name << " at " << n.bpm << " off " << n.offBy;
}

TEST(Dances, TheTableCountsTheirOwnBeatsAndTheirMeter)
{
    ASSERT_EQ(ballroomDances().size(), 10u);
    for (const Dance& dance : ballroomDances()) {
        EXPECT_LT(dance.slowestMpm, dance.fastestMpm) << dance.name;
        EXPECT_EQ(dance.meter() == Meter::triple, dance.name.find("Waltz") != std::string_view::npos)
            << dance.name;
    }
}

struct Case {
    const char* what;
    double bpm;
    std::vector<OtherReading> readings;
    std::optional<Meter> meter;
    std::vector<Named> expected;
};

class MatchDances : public testing::TestWithParam<Case> {};

TEST_P(MatchDances, NamesWhatFitsFirstThenWhatIsClose)
{
    const Case& c = GetParam();
    EXPECT_EQ(named(matchDances(c.bpm, c.readings, c.meter)), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MatchDances,
    testing::Values(
        Case{"slow waltz in triple", 88.5, {}, Meter::triple, {{"Slow Waltz", 88.5, 0}}},
        // 58 MPM as a Viennese Waltz is in range; its half is 29 MPM, a slow waltz.
        Case{"waltz read at double: both waltzes, the answer's first",
             174, {{87, 0.8}}, Meter::triple, {{"Viennese Waltz", 174, 0}, {"Slow Waltz", 87, 0}}},
        Case{"a waltz read at double finds its reading that fits",
             168, {{84, 0.9}}, Meter::triple, {{"Slow Waltz", 84, 0}, {"Viennese Waltz", 168, -2}}},
        Case{"samba and paso doble count two beats a bar",
             102, {{204, 0.5}}, Meter::duple, {{"Samba", 102, 0}, {"Rumba", 102, 0}, {"Quickstep", 204, 0}}},
        Case{"cha-cha at 122 fits Cha-Cha and Paso Doble, the same reading",
             122, {}, Meter::duple,
             {{"Cha-Cha", 122, 0}, {"Paso Doble", 122, 0}, {"Tango", 122, -0.5}, {"Slow Foxtrot", 122, 0.5}}},
        Case{"too slow for a rumba by 1.5 MPM is close, nothing fits",
             94, {}, Meter::duple, {{"Rumba", 94, -1.5}}},
        Case{"the meter leaves out the other meter's dances", 175, {}, Meter::duple, {{"Jive", 175, 0}}},
        Case{"an unknown meter counts both",
             175, {}, std::nullopt, {{"Viennese Waltz", 175, 0}, {"Jive", 175, 0}}},
        Case{"far from every dance", 150, {}, Meter::duple, {}},
        // 30.003 and 57.987 MPM show as 30.0 and 58.0; 30.067 shows as 30.1.
        Case{"an MPM that shows as a range's edge fits", 90.01, {{173.96, 0.6}}, Meter::triple,
             {{"Slow Waltz", 90.01, 0}, {"Viennese Waltz", 173.96, 0}}},
        Case{"past the edge by a shown tenth is close", 90.2, {}, Meter::triple, {{"Slow Waltz", 90.2, 0.1}}},
        Case{"the edges of a range fit", 112, {}, Meter::duple, {{"Slow Foxtrot", 112, 0}, {"Rumba", 112, 1}, {"Cha-Cha", 112, -2}}}));

TEST(Dances, AnOtherReadingFitsWhereTheAnswerDoesNot)
{
    // Read at twice a foxtrot's 116: only the reading at 116 fits it.
    const std::vector<OtherReading> readings{{116, 0.7}, {77.33, 0.4}};
    const std::vector<DanceFit> fits = matchDances(232, readings, Meter::duple);
    ASSERT_FALSE(fits.empty());
    EXPECT_EQ(fits.front().dance->name, "Slow Foxtrot");
    EXPECT_DOUBLE_EQ(fits.front().bpm, 116);
    EXPECT_DOUBLE_EQ(fits.front().mpm, 29);
    EXPECT_TRUE(fits.front().fits());
}

} // namespace
} // namespace quintrel
