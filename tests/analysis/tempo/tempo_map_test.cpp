/*
 * Renders beat tracks whose tempo is known at each moment, maps their tempo over time and checks
 * the map, its sections and the summary line against that known tempo. A Track goes through render
 * to samples, then through tempoMap to tempoSections and tempoSummary. Tempi are mostly compared
 * after octave matching, since half or double time is an acceptable reading there. Other tests
 * hold the map against the analysis of the whole file, and against itself folded into a range.
 */
#include "analysis/tempo/tempo_map.hpp"
#include "analysis/tempo/tempo_sections.hpp"
#include "analysis/tempo/tempo_summary.hpp"
#include "support/test_audio.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace quintrel {

// Stays outside the unnamed namespace: GoogleTest finds it by argument-dependent lookup in the
// namespace of TempoSection. The describe function prints through it too.
void PrintTo(const TempoSection& section, std::ostream* out)
{
    *out << section.start << "-" << section.end << " s: " << section.bpm << " BPM (" << section.confidence << ")";
}

namespace {

// The tempo in the octave of `expected`.
double octaveMatched(double bpm, double expected)
{
    // Distances are measured in octaves, so twice and half are equally far off. A reading of 65
    // against 130 comes back as 130; one that no factor brings closer is returned unchanged. Both
    // tempi must be positive.
    double best = bpm;
    for (const double factor : {0.5, 2.0, 0.25, 4.0}) {
        if (std::abs(std::log2(bpm * factor / expected)) < std::abs(std::log2(best / expected)))
            best = bpm * factor;
    }
    return best;
}

std::string describe(const TempoSections& sections)
{
    std::string text;
    for (const TempoSection& section : sections.sections)
        text += ::testing::PrintToString(section) + "\n";
    return text + (sections.steady ? "steady" : "not steady");
}

struct Expected {
    double start;
    double end;
    double bpm;
};

struct Track {
    std::string name;
    std::function<double(double)> tempoAt;
    double seconds;
    double humanisation = 0;
    // Beats from `from` to `to` seconds sound only every other one.
    double halfTimeFrom = -1;
    // A negative start means that the track has no such break.
    double halfTimeTo = -1;
};

std::vector<float> render(const Track& track)
{
    std::vector<double> beats = test::beatTimes(track.tempoAt, track.seconds);
    if (track.halfTimeFrom >= 0) {
        std::vector<double> kept;
        for (std::size_t i = 0; i < beats.size(); ++i) {
            // The parity comes from the index in the whole track, so the beats left in the break
            // stay on the original grid. At 120 BPM their spacing grows from 0.5 s to 1 s. The
            // start of the break is included, its end is not.
            if (beats[i] < track.halfTimeFrom || beats[i] >= track.halfTimeTo || i % 2 == 0)
                kept.push_back(beats[i]);
        }
        beats = kept;
    }
    // Comes after the thinning, so that the break is cut by exact beat times and not by shifted
    // ones.
    if (track.humanisation > 0)
        beats = test::humanised(beats, track.humanisation);
    return test::beatTrack(beats, track.seconds);
}

// Each section where it should be (changes within 4 s) at its tempo (within
// 1 %, octave-matched); the map's windows away from changes within 2 % too.
struct SectionCase {
    Track track;
    std::vector<Expected> sections;
    bool steady;
    std::string summaryStart; // the summary line up to the time of a change
};

class TempoSectionsOnTracks : public ::testing::TestWithParam<SectionCase> {};

TEST_P(TempoSectionsOnTracks, FindTheSectionsAndTheirTempi)
{
    const SectionCase& c = GetParam();
    const TempoMap map = tempoMap(render(c.track));
    const TempoSections found = tempoSections(map);
    SCOPED_TRACE(describe(found));

    // Must stop the test on a mismatch, as the loop indexes both lists by the same number.
    ASSERT_EQ(found.sections.size(), c.sections.size());
    for (std::size_t i = 0; i < c.sections.size(); ++i) {
        const TempoSection& section = found.sections[i];
        const Expected& expected = c.sections[i];
        EXPECT_NEAR(section.start, expected.start, 4.0) << i;
        EXPECT_NEAR(section.end, expected.end, 4.0) << i;
        EXPECT_NEAR(octaveMatched(section.bpm, expected.bpm) / expected.bpm, 1.0, 0.01) << i;
        EXPECT_GT(section.confidence, 0.3) << i;
    }
    EXPECT_EQ(found.steady, c.steady);
    EXPECT_TRUE(tempoSummary(found).value_or("").starts_with(c.summaryStart)) << tempoSummary(found).value_or("none");
    ASSERT_TRUE(found.driftBpmPerMinute);
    if (c.steady) {
        EXPECT_LT(std::abs(*found.driftBpmPerMinute), 0.5);
    }

    // Windows wholly within a stretch of one tempo read it.
    for (const TempoPoint& point : map.points) {
        // The tempo at both edges of the window decides. A window centred at 57 s spans 51 to 63 s
        // and is skipped in the track that changes at 60 s. Equal edges imply one tempo between
        // them because these tracks change at most once. The half-time break counts as 120
        // throughout, so its windows are checked as well, octave-matched.
        const double early = c.track.tempoAt(point.time - TempoMapSearch::windowSeconds / 2);
        const double late = c.track.tempoAt(point.time + TempoMapSearch::windowSeconds / 2);
        if (early != late)
            continue;
        ASSERT_TRUE(point.tempo) << point.time;
        EXPECT_NEAR(octaveMatched(point.tempo->bpm, early) / early, 1.0, 0.02) << point.time;
    }
}

double abruptChange(double t) { return t < 60.0 ? 100.0 : 130.0; }
double steady120(double) { return 120.0; }
double steady128(double) { return 128.0; }

// The last argument names each test after its track, so those names must be unique and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    GeneratedTracks, TempoSectionsOnTracks,
    ::testing::Values(
        SectionCase{{"abrupt", abruptChange, 120.0}, {{0, 60, 100}, {60, 120, 130}}, false,
                    "Tempo changes: "},
        SectionCase{{"abrupt_late", [](double t) { return t < 95.0 ? 150.0 : 200.0; }, 150.0},
                    {{0, 95, 150}, {95, 150, 200}}, false,
                    "Tempo changes: "},
        // 16 bars of 120 BPM are 32 s.
        SectionCase{{"half_time_break", steady120, 128.0, 0, 48.0, 80.0}, {{0, 128, 120}}, true, "Steady tempo"},
        SectionCase{{"humanised", steady128, 150.0, 0.02}, {{0, 150, 128}}, true, "Steady tempo"}),
    [](const auto& info) { return info.param.track.name; });

// 30 s at 100, two minutes speeding up evenly to 120, 30 s at 120.
double accelerando(double t)
{
    // The clamp holds the tempo level on both sides of the ramp. Halfway, at 90 s, it gives 100 +
    // 20 * 0.5 = 110; the ramp climbs 10 BPM per minute.
    return 100.0 + 20.0 * std::clamp((t - 30.0) / 120.0, 0.0, 1.0);
}

TEST(TempoMap, FollowsAnAccelerando)
{
    const TempoMap map = tempoMap(render({"accelerando", accelerando, 180.0}));
    ASSERT_GT(map.points.size(), 50u);
    for (const TempoPoint& point : map.points) {
        ASSERT_TRUE(point.tempo) << point.time;
        // The window's tempo is the mean of the tempo over it.
        double mean = 0;
        // Averages 13 readings, one second apart, from 6 s before the centre to 6 s after it.
        // Centred at 30 s, seven read 100 and the rest climb to 101, so the mean is about 100.27.
        for (int k = 0; k <= 12; ++k)
            mean += accelerando(point.time - 6.0 + k) / 13.0;
        EXPECT_NEAR(octaveMatched(point.tempo->bpm, mean) / mean, 1.0, 0.01) << point.time;
    }

    const TempoSections found = tempoSections(map);
    SCOPED_TRACE(describe(found));
    EXPECT_FALSE(found.steady);
    ASSERT_FALSE(found.sections.empty());
    ASSERT_TRUE(found.driftBpmPerMinute);
    // The bounds leave room for the ramp's own 10 BPM per minute and for the average over all
    // three minutes, about 6.7.
    EXPECT_GT(*found.driftBpmPerMinute, 4.0);
    EXPECT_LT(*found.driftBpmPerMinute, 12.0);
    // The number of sections is left open for a gradual change; the wording has to agree with
    // whichever number was found.
    EXPECT_TRUE(tempoSummary(found).value_or("").starts_with(found.sections.size() == 1 ? "Drifts +" : "Tempo changes: "))
        << tempoSummary(found).value_or("none");
}

TEST(TempoMap, WindowsOfASteadyTrackReadWhatTheWholeTrackReads)
{
    const std::vector<float> samples = test::beatTrack(test::beatTimes(steady128, 60.0), 60.0);
    const auto whole = TempoEstimator::estimate(samples);
    ASSERT_TRUE(whole);
    const TempoMap map = tempoMap(samples);
    // 12 s windows every 3 s over 60 s: starts 0, 3, ..., 45 (the envelope
    // ends 1024 samples before the audio, so a window from 48 s does not fit).
    ASSERT_EQ(map.points.size(), 16u);
    // A point's time is the middle of its window: 0 + 12 / 2.
    EXPECT_NEAR(map.points.front().time, 6.0, 0.01);
    EXPECT_NEAR(map.points[1].time - map.points[0].time, 3.0, 0.01);
    EXPECT_NEAR(map.duration, 60.0, 0.01);
    for (const TempoPoint& point : map.points) {
        ASSERT_TRUE(point.tempo) << point.time;
        EXPECT_NEAR(point.tempo->bpm, whole->bpm, 0.005 * whole->bpm) << point.time;
        EXPECT_NEAR(point.tempo->confidence, whole->confidence, 0.15) << point.time;
    }
}

// The file's tempo from the map's spectra is the file analysis's own, to the
// last bit, wherever the loudest minute starts.
TEST(TrackSearch, TheTempoIsTheFileAnalysisOwn)
{
    const auto beats = [](double bpm, double seconds) {
        return test::beatTrack(test::beatTimes([bpm](double) { return bpm; }, seconds), seconds);
    };
    std::vector<float> quietStart = beats(124, 150);
    // Second 37 begins at sample 407925, which is 117 samples past a multiple of the 128-sample
    // hop.
    for (std::size_t i = 0; i < 37 * 11025 + 77; ++i)
        quietStart[i] *= 0.05f; // the loudest minute starts at 37 s: not on a frame of the whole track
    const struct {
        std::string name;
        std::vector<float> samples;
    } cases[] = {
        {"nothing", {}},
        {"too short", beats(120, 3)},
        {"half a minute", beats(97, 30)},
        {"a minute and a bit", beats(140, 61.3)},
        {"a loud minute late", quietStart},
        {"a change", render({"abrupt", abruptChange, 120.0})},
        {"silence", std::vector<float>(90 * 11025, 0.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto expected = TempoEstimator::searchSamples(c.samples);
        const TrackSearch found = searchTrack(c.samples);
        ASSERT_EQ(found.tempo.has_value(), expected.has_value());
        if (expected) {
            // Exact equality is intended here, with no tolerance for rounding.
            EXPECT_EQ(found.tempo->result, expected->result);
            EXPECT_EQ(found.tempo->octaveDoubled, expected->octaveDoubled);
            EXPECT_EQ(found.tempo->autocorrelation, expected->autocorrelation);
        }
        // The map as the samples' own, its windows a few milliseconds later.
        const TempoMap map = found.map.map();
        const TempoMap own = tempoMap(c.samples);
        EXPECT_DOUBLE_EQ(map.duration, own.duration);
        ASSERT_EQ(map.points.size(), own.points.size());
        for (std::size_t i = 0; i < map.points.size(); ++i) {
            // One hop of 128 samples lasts 11.6 ms, so the tolerance admits a shift of one frame.
            // The tempi below get 1 % because the windows may cover slightly different audio.
            EXPECT_NEAR(map.points[i].time, own.points[i].time, 0.012);
            ASSERT_EQ(map.points[i].tempo.has_value(), own.points[i].tempo.has_value()) << i;
            if (own.points[i].tempo) {
                EXPECT_NEAR(map.points[i].tempo->bpm, own.points[i].tempo->bpm, 0.01 * own.points[i].tempo->bpm) << i;
            }
        }
    }
}

TEST(TempoMap, SilenceAndShortAudio)
{
    // In 40 s of silence, windows start at 0, 3, ..., 27 s, which makes 10 points without a tempo.
    // Three seconds give 250 envelope values, fewer than the 345 an estimate needs, while eight
    // seconds are enough for one shortened window.
    const struct {
        std::string name;
        std::vector<float> samples;
        std::size_t points;
        bool tempo;
    } cases[] = {
        {"nothing", {}, 0, false},
        {"too short for a tempo", test::beatTrack(test::beatTimes(steady120, 3.0), 3.0), 0, false},
        {"shorter than a window", test::beatTrack(test::beatTimes(steady120, 8.0), 8.0), 1, true},
        {"silence", std::vector<float>(40 * 11025, 0.0f), 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempoMap map = tempoMap(c.samples);
        ASSERT_EQ(map.points.size(), c.points);
        for (const TempoPoint& point : map.points)
            EXPECT_EQ(point.tempo.has_value(), c.tempo);
        const TempoSections sections = tempoSections(map);
        // Points without a tempo form no section, and with no section there is neither a steady
        // verdict nor a drift.
        EXPECT_EQ(sections.sections.size(), c.tempo ? 1u : 0u);
        EXPECT_EQ(sections.steady, c.tempo);
        EXPECT_EQ(sections.driftBpmPerMinute.has_value(), c.tempo);
    }
}

TEST(TempoMap, ARangeFoldsTheMapAndItsSections)
{
    // Both maps come from one search, so they differ by the range alone.
    const TempoMapSearch search = TempoMapSearch::of(render({"abrupt", abruptChange, 120.0}));
    const TempoMap plain = search.map();
    const TempoMap folded = search.map(TempoRange(50, 110));
    ASSERT_EQ(plain.points.size(), folded.points.size());
    for (std::size_t i = 0; i < plain.points.size(); ++i) {
        ASSERT_EQ(plain.points[i].tempo.has_value(), folded.points[i].tempo.has_value());
        if (!plain.points[i].tempo)
            continue;
        const double bpm = plain.points[i].tempo->bpm;
        if (std::abs(bpm / 100 - 1) > 0.02 && std::abs(bpm / 130 - 1) > 0.02)
            continue; // a window across the change, which a range may also read at 3/2
        // The range holds tempi up to 2 % past its end, here 112.2. A window at 100 therefore
        // stays as it is, to the last bit, and one at 130 is halved to 65.
        EXPECT_DOUBLE_EQ(folded.points[i].tempo->bpm, bpm > 110 * 1.02 ? bpm / 2 : bpm) << i;
    }
    const TempoSections sections = tempoSections(folded);
    // Folding must not merge the two parts: 100 and 65 are still different tempi.
    ASSERT_EQ(sections.sections.size(), 2u) << describe(sections);
    EXPECT_NEAR(sections.sections[0].bpm, 100.0, 1.0);
    EXPECT_NEAR(sections.sections[1].bpm, 65.0, 0.65);
}

} // namespace
} // namespace quintrel
