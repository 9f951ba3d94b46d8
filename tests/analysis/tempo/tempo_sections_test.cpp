// The rules that cut a tempo map into sections and put it into words, on
// maps made by hand.

#include "analysis/tempo/tempo_sections.hpp"
#include "analysis/tempo/tempo_summary.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quintrel {
namespace {

// Text for failure messages only, so nothing compares it: one line per section with
// std::to_string's six decimals, then the steady flag, which is there even when no section was
// found.
std::string describe(const TempoSections& sections)
{
    std::string text;
    for (const TempoSection& section : sections.sections)
        text += std::to_string(section.start) + "-" + std::to_string(section.end) + " s: " +
                std::to_string(section.bpm) + " BPM\n";
    return text + (sections.steady ? "steady" : "not steady");
}

// Windows every 3 s from 6 s, as the map makes them.
TempoMap mapOf(std::vector<std::optional<double>> tempi)
{
    TempoMap map;
    for (std::size_t i = 0; i < tempi.size(); ++i) {
        // The points lie in the middle of 12 s windows: the first at 6 s, the eleventh at 6 + 3 *
        // 10 = 36 s. An entry without a tempo still gets its point, so the ones after it keep
        // their times. The confidence is the same 0.8 throughout, which leaves the tempi as the
        // only thing that differs between maps.
        TempoPoint point{6.0 + 3.0 * static_cast<double>(i), std::nullopt};
        if (tempi[i])
            point.tempo = TempoEstimator::Result{*tempi[i], 0.8};
        map.points.push_back(point);
    }
    // The end of the last window, 6 s past its point: 21 tempi put the last point at 66 s and the
    // end at 72 s. Needs at least one tempo, as size() - 1 is unsigned.
    map.duration = 12.0 + 3.0 * static_cast<double>(tempi.size() - 1);
    return map;
}

std::vector<std::optional<double>> repeated(double bpm, std::size_t count)
{
    // The parentheses matter: braces would make a list of two tempi, count and bpm, instead of
    // count copies of bpm.
    return std::vector<std::optional<double>>(count, bpm);
}

std::vector<std::optional<double>> joined(std::initializer_list<std::vector<std::optional<double>>> parts)
{
    // Takes braced lists as well as repeated() runs, so a case can put {60.0, 97.0} between two
    // long stretches.
    std::vector<std::optional<double>> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST(TempoSections, RulesOnMapsMadeByHand)
{
    // A window stands for 3 s when reading the lengths: 5 windows are 15 s, under the 20 s a
    // section needs. For the octave runs, 16 bars of four beats at 120 BPM last 32 s, which lies
    // between the 30 s of 10 windows (folded) and the 60 s of 20 (kept). For the 2 % rule, 121 is
    // 0.8 % above 120, while 123.6 is exactly 3 % above it.
    const struct {
        std::string name;
        std::vector<std::optional<double>> tempi;
        std::vector<double> bpms;
        bool steady;
    } cases[] = {
        {"two odd windows do not cut", joined({repeated(120, 10), {60.0, 97.0}, repeated(120, 10)}), {120}, true},
        {"a short stretch at another tempo between the same tempo is left out",
         joined({repeated(120, 10), {97.0, 97.0, 97.0}, repeated(120, 10)}),
         {120},
         true},
        {"a window without a tempo does not cut", joined({repeated(120, 10), {std::nullopt}, repeated(120, 10)}),
         {120},
         true},
        {"within 2 % is one tempo", joined({repeated(120, 10), repeated(121, 10)}), {120.5}, true},
        {"3 % apart is two", joined({repeated(120, 10), repeated(123.6, 10)}), {120, 123.6}, false},
        {"a long octave break between two sides is folded",
         joined({repeated(120, 10), repeated(60, 10), repeated(120, 10)}),
         {120},
         true},
        {"a switch to double time is kept", joined({repeated(100, 20), repeated(200, 20)}), {100, 200}, false},
        {"an octave run longer than 16 bars is kept",
         joined({repeated(120, 10), repeated(60, 20), repeated(120, 10)}),
         {120, 60, 120},
         false},
        {"a section shorter than 20 s is left out", joined({repeated(120, 20), repeated(90, 5), repeated(150, 20)}),
         {120, 150},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempoSections found = tempoSections(mapOf(c.tempi));
        std::vector<double> bpms;
        for (const TempoSection& section : found.sections)
            bpms.push_back(section.bpm);
        // Compares the doubles exactly, so a merged section has to come out at 120.5 itself and
        // not merely near it.
        EXPECT_EQ(bpms, c.bpms) << describe(found);
        EXPECT_EQ(found.steady, c.steady);
    }
}

TEST(TempoSections, DriftIsTheSlopeOfTheMainSection)
{
    // A minute and a half at 120 speeding up by 1.8 BPM a minute, after
    // 30 s at 90.
    std::vector<std::optional<double>> tempi = repeated(90, 10);
    // Each window adds 1.8 * 3 / 60 = 0.09 BPM, so the last of the 30 is at 122.61. The flat
    // stretch at 90 is shorter; were it taken as the main section, the slope would be 0.
    for (int i = 0; i < 30; ++i)
        tempi.push_back(120.0 + 1.8 * (3.0 * i) / 60.0);
    const TempoSections found = tempoSections(mapOf(tempi));
    ASSERT_EQ(found.sections.size(), 2u) << describe(found);
    ASSERT_TRUE(found.driftBpmPerMinute);
    EXPECT_NEAR(*found.driftBpmPerMinute, 1.8, 1e-6);
    EXPECT_FALSE(found.steady);

    // The same drift over a whole track moves its tempo more than 2 %.
    std::vector<std::optional<double>> drifting;
    // Over 80 windows the tempo climbs to 127.11, nearly 6 % above its start. No two neighbours
    // differ by more than 0.09 BPM, so it stays one section, and one section alone doesn't make a
    // track steady.
    for (int i = 0; i < 80; ++i)
        drifting.push_back(120.0 + 1.8 * (3.0 * i) / 60.0);
    const TempoSections whole = tempoSections(mapOf(drifting));
    ASSERT_EQ(whole.sections.size(), 1u) << describe(whole);
    EXPECT_FALSE(whole.steady);
    EXPECT_NEAR(*whole.driftBpmPerMinute, 1.8, 1e-6);
}

TEST(TempoSummary, SaysWhetherATrackHoldsItsTempo)
{
    // A section is written as start, end, BPM and confidence; the steady flag and the drift in BPM
    // per minute follow the list. In the drift cases the tempo moves 1.8 * 4 = 7.2 BPM and about
    // 10 BPM over 240 s. After the intro it moves only 0.2 * 144 / 60 = 0.48 BPM, which reads as
    // steady although the flag is false.
    const struct {
        std::string name;
        TempoSections sections;
        std::optional<std::string> text;
    } cases[] = {
        {"no sections", {}, std::nullopt},
        {"steady", {{{0, 180, 128, 0.9}}, true, 0.1}, "Steady tempo"},
        {"a change", {{{0, 92.1, 150, 0.9}, {92.1, 180, 200, 0.8}}, false, 0.0},
         "Tempo changes: 150.0 \u2192 200.0 at 1:32"},
        {"the first of several changes", {{{0, 40, 120, 0.9}, {40, 80, 90.04, 0.8}, {80, 200, 120, 0.9}}, false, 0.0},
         "Tempo changes: 120.0 \u2192 90.0 at 0:40"},
        {"a drift up", {{{0, 240, 120, 0.9}}, false, 1.8}, "Drifts +1.8 BPM per minute"},
        {"a drift down", {{{0, 240, 120, 0.9}}, false, -2.54}, "Drifts -2.5 BPM per minute"},
        // 80 % of the track after an intro without a beat, moving 0.4 %.
        {"one section after an intro", {{{36, 180, 120, 0.9}}, false, 0.2}, "Steady tempo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tempoSummary(c.sections), c.text);
    }
}

TEST(TempoSummary, ClockTimes)
{
    // Rounding comes before the split into minutes, so 59.5 carries over to 1:00 and never shows
    // as 0:60. Times below zero count as zero.
    const std::pair<double, std::string> cases[] = {
        {0.0, "0:00"}, {0.49, "0:00"}, {59.5, "1:00"}, {92.1, "1:32"}, {725.0, "12:05"}, {-1.0, "0:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(clockTime(seconds), text) << seconds;
}

} // namespace
} // namespace quintrel
