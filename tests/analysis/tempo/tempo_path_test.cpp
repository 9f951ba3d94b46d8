#include "analysis/tempo/tempo_path.hpp"

#include "analysis/tempo/tempo_map.hpp"
#include "analysis/tempo/tempo_sections.hpp"
#include "analysis/tempo/tempo_summary.hpp"
#include "support/drum_patterns.hpp"
#include "support/test_audio.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace quintrel {
namespace {

using tempo_path::Candidate;

// ----- the rules on candidates made by hand -----

TEST(TempoPath, StayingIsFreeAnUnrelatedJumpCostsAndAnotherLevelCostsMore)
{
    EXPECT_EQ(tempo_path::jumpCost(120.0, 120.0), 0.0);
    EXPECT_EQ(tempo_path::jumpCost(120.0, 122.0), 0.0); // a drift
    const double unrelated = tempo_path::jumpCost(100.0, 130.0);
    EXPECT_GT(unrelated, 0.0);
    for (const double level : {240.0, 60.0, 180.0, 80.0, 360.0, 40.0})
        EXPECT_GT(tempo_path::jumpCost(120.0, level), 2.0 * unrelated) << level;
}

// The tempo the path takes in each window, 0 where it takes none.
std::vector<double> chosen(const std::vector<std::vector<Candidate>>& all, std::optional<double> anchor = {})
{
    const auto path = tempo_path::bestPath(all, anchor);
    std::vector<double> tempi;
    for (std::size_t i = 0; i < all.size(); ++i)
        tempi.push_back(path[i] ? all[i][*path[i]].bpm : 0.0);
    return tempi;
}

TEST(TempoPath, AShortStretchAtAnotherLevelIsReadOnTheTracksLevel)
{
    const std::vector<Candidate> track{{120, 0, true}, {60, -0.5, false}};
    const std::vector<Candidate> halfTime{{60, 0, true}, {120, -0.5, false}};
    // Four windows at half time between steady ones: the path stays at 120.
    std::vector<std::vector<Candidate>> all(5, track);
    all.insert(all.end(), 4, halfTime);
    all.insert(all.end(), 5, track);
    for (const double bpm : chosen(all))
        EXPECT_EQ(bpm, 120.0);

    // A long stretch at half time with no support for 120 at all, between
    // windows that hardly support 60: the path follows it there and back.
    std::vector<std::vector<Candidate>> changing(5, {{120, 0, true}, {60, -1.5, false}});
    changing.insert(changing.end(), 20, {{60, 0, true}});
    changing.insert(changing.end(), 5, changing.front());
    const auto tempi = chosen(changing);
    EXPECT_EQ(tempi[4], 120.0);
    EXPECT_EQ(tempi[5], 60.0);
    EXPECT_EQ(tempi[24], 60.0);
    EXPECT_EQ(tempi[25], 120.0);
}

TEST(TempoPath, AnUnrelatedTempoIsAChangeAndGapsAreNeither)
{
    std::vector<std::vector<Candidate>> all(6, {{100, 0, true}, {50, -0.4, false}});
    all.insert(all.end(), 3, {}); // no clear beat
    all.insert(all.end(), 6, {{130, 0, true}, {65, -0.3, false}});
    const auto path = tempo_path::bestPath(all, std::nullopt);
    const auto tempi = chosen(all);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(tempi[i], 100.0) << i;
    for (std::size_t i = 6; i < 9; ++i)
        EXPECT_FALSE(path[i]) << i;
    for (std::size_t i = 9; i < 15; ++i)
        EXPECT_EQ(tempi[i], 130.0) << i;
    EXPECT_TRUE(tempo_path::bestPath({}, 120.0).empty());
    EXPECT_FALSE(tempo_path::bestPath({{}, {}}, 120.0)[1]);
}

TEST(TempoPath, TheTracksOwnTempoDecidesWhereBothLevelsAreAsGood)
{
    // Windows that read 90 and 180 equally well.
    const std::vector<std::vector<Candidate>> all(8, {{90, 0, true}, {180, 0, false}});
    for (const double bpm : chosen(all, 180.0))
        EXPECT_EQ(bpm, 180.0);
    for (const double bpm : chosen(all, 90.0))
        EXPECT_EQ(bpm, 90.0);
    // A window that clearly prefers its own level keeps it.
    const std::vector<std::vector<Candidate>> clear(8, {{90, 0, true}, {180, -1.0, false}});
    for (const double bpm : chosen(clear, 180.0))
        EXPECT_EQ(bpm, 90.0);
}

TEST(TempoPath, ACandidateOfAWindowWithoutAClearBeatIsNone)
{
    TempoEstimator::Search unclear;
    unclear.result = {120.0, 0.29};
    unclear.autocorrelation.assign(600, 0.1f);
    EXPECT_TRUE(tempo_path::candidatesOf(unclear, 120.0).empty());
    TempoEstimator::Search clear = unclear;
    clear.result.confidence = 0.3;
    const auto candidates = tempo_path::candidatesOf(clear);
    ASSERT_FALSE(candidates.empty());
    EXPECT_EQ(candidates[0].bpm, 120.0);
    EXPECT_TRUE(candidates[0].own);
    for (const Candidate& candidate : candidates)
        EXPECT_LE(candidate.evidence, 0.0);
}

// ----- a change located in an envelope -----

TEST(TempoPath, AChangeIsLocatedInTheEnvelopeToAFractionOfASecond)
{
    const struct {
        double before, after, at;
    } cases[] = {{100, 130, 37.3}, {150, 200, 41.0}, {128, 96, 35.55}, {90, 140, 44.2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " to " + std::to_string(c.after));
        const auto beats = test::beatTimes([&](double t) { return t < c.at ? c.before : c.after; }, 80.0);
        // The first beat at the new tempo comes one old beat after the last.
        double first = 0;
        for (const double beat : beats) {
            if (beat >= c.at) {
                first = beat;
                break;
            }
        }
        const auto envelope = TempoEstimator::onsetEnvelope(test::beatTrack(beats, 80.0));
        const double fps = TempoEstimator::sampleRate / static_cast<double>(TempoEstimator::hop);
        const double found = tempo_path::locateChange(envelope, fps, 0.0, c.before, c.after, c.at - 8.0, c.at + 7.0);
        EXPECT_NEAR(found, first, 0.6);
    }
}

// ----- whole tracks -----

std::string describe(const TempoSections& sections)
{
    std::string text;
    for (const TempoSection& section : sections.sections)
        text += std::to_string(section.start) + "-" + std::to_string(section.end) + " s: " +
                std::to_string(section.bpm) + "\n";
    return text + (sections.steady ? "steady" : "not steady");
}

class SteadyTracksInAnotherFeel : public ::testing::TestWithParam<test::Song> {};

// Intros, breaks and outros in another feel, fills in triplets: the map
// reads the track's level throughout, and the track reads steady.
TEST_P(SteadyTracksInAnotherFeel, ReadSteadyOnTheTracksLevel)
{
    const test::Song& song = GetParam();
    const auto samples = test::render(song);
    const TrackSearch track = searchTrack(samples);
    ASSERT_TRUE(track.tempo);
    const double level = track.tempo->result.bpm;
    ASSERT_NEAR(level / song.bpm, 1.0, 0.01);
    const TempoMap map = track.map.map();
    const TempoSections sections = tempoSections(map);
    SCOPED_TRACE(describe(sections));
    EXPECT_TRUE(sections.steady);
    EXPECT_EQ(tempoSummary(sections).value_or("none"), "Steady tempo");
    ASSERT_EQ(sections.sections.size(), 1u);
    EXPECT_NEAR(sections.sections[0].bpm / song.bpm, 1.0, 0.01);
    int beside = 0;
    for (const TempoPoint& point : map.points) {
        if (point.tempo && std::abs(point.tempo->bpm / song.bpm - 1.0) > 0.02)
            ++beside;
    }
    EXPECT_LE(beside, 2) << "windows off the track's level";
}

INSTANTIATE_TEST_SUITE_P(Generated, SteadyTracksInAnotherFeel,
                         ::testing::Values(test::Song{test::Groove::halfTimeIntro, 120, 100, 30, 21},
                                           test::Song{test::Groove::halfTimeIntro, 150, 100, 40, 22},
                                           test::Song{test::Groove::breakOutro, 128, 100, 20, 23},
                                           test::Song{test::Groove::breakOutro, 100, 100, 24, 24},
                                           test::Song{test::Groove::tripletFills, 130, 100, 24, 25}),
                         [](const auto& info) { return "track" + std::to_string(info.index); });

TEST(TempoMapOnTheTracksLevel, AStretchWithoutAClearBeatIsAGap)
{
    // 40 s of rock at 124, 24 s of noise, 40 s more of the rock.
    std::vector<float> samples = test::render({test::Groove::rock, 124, 104, 24, 31});
    std::mt19937 random(5);
    std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
    for (std::size_t i = 40 * 11025; i < 64 * 11025; ++i)
        samples[i] = noise(random);
    const TempoMap map = TempoMapSearch::of(samples).map();
    const TempoSections sections = tempoSections(map);
    SCOPED_TRACE(describe(sections));
    for (const TempoPoint& point : map.points) {
        if (point.time > 48 && point.time < 56) {
            EXPECT_FALSE(point.tempo) << point.time;
        }
    }
    EXPECT_TRUE(sections.steady);
    EXPECT_EQ(tempoSummary(sections).value_or("none"), "Steady tempo");
}

TEST(TempoMapOnTheTracksLevel, AnAbruptChangeIsPlacedWithinTwoSeconds)
{
    const test::Song songs[] = {
        {test::Groove::rock, 100, 120, 24, 41, 60, 130},
        {test::Groove::swing, 140, 130, 24, 42, 64, 105},
        {test::Groove::tripletFills, 110, 120, 24, 43, 52, 145},
        {test::Groove::waltz, 90, 120, 24, 44, 55, 120},
    };
    for (const test::Song& song : songs) {
        SCOPED_TRACE(test::describe(song) + " to " + std::to_string(song.bpmAfter));
        const TempoMap map = searchTrack(test::render(song)).map.map();
        const TempoSections sections = tempoSections(map);
        SCOPED_TRACE(describe(sections));
        ASSERT_EQ(sections.sections.size(), 2u);
        EXPECT_NEAR(sections.sections[0].end, test::changeTime(song), 2.0);
        EXPECT_EQ(sections.sections[0].end, sections.sections[1].start);
        EXPECT_NEAR(sections.sections[0].bpm / song.bpm, 1.0, 0.01);
        EXPECT_NEAR(sections.sections[1].bpm / song.bpmAfter, 1.0, 0.01);
        EXPECT_FALSE(sections.steady);
        EXPECT_TRUE(tempoSummary(sections).value_or("").starts_with("Tempo changes: "));
    }
}

} // namespace
} // namespace quintrel
