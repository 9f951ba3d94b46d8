// What the library keeps of an analysis gives what a fresh analysis gives:
// the tempo, its confidence, its other readings and their doubt, the map
// and its sections, without a range and under every range, read back from
// a real SQLite file and from its exported lines.

#include "library/library.hpp"

#include "analysis/tempo/tempo_levels.hpp"
#include "analysis/tempo/tempo_sections.hpp"
#include "library/library_fixture.hpp"
#include "support/drum_patterns.hpp"
#include "support/test_audio.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace quintrel::library {
namespace {

namespace fs = std::filesystem;
using quintrel::test::Groove;
using quintrel::test::Song;
using quintrel::test::TempDir;
using test::stampFor;

// The ranges the window offers, then wide, narrow and odd ones the command
// line takes: each octave fold, and tempi no octave reaches.
std::vector<std::optional<TempoRange>> everyRange()
{
    return {std::nullopt,          TempoRange(60, 120),  TempoRange(70, 140),  TempoRange(80, 160),
            TempoRange(90, 180),   TempoRange(100, 200), TempoRange(20, 400),  TempoRange(20, 40),
            TempoRange(300, 400),  TempoRange(150, 155), TempoRange(84, 86.5), TempoRange(55.5, 72)};
}

struct Shown {
    std::optional<TempoEstimator::Result> tempo;
    bool inRange = true;
    std::optional<TempoLevels> levels;
    TempoMap map;
    TempoSections sections;
};

Shown shown(const Analysis& analysis, const std::optional<TempoRange>& range)
{
    Shown out;
    if (analysis.tempo) {
        if (range) {
            const RangedTempo ranged = applyTempoRange(*analysis.tempo, *range);
            out.tempo = ranged.result;
            out.inRange = ranged.inRange;
            out.levels = tempoLevels(*analysis.tempo, *range, ranged.result.bpm);
        } else {
            out.tempo = analysis.tempo->result;
            out.levels = tempoLevels(*analysis.tempo);
        }
    }
    out.map = analysis.map->map(range);
    out.sections = tempoSections(out.map);
    return out;
}

void expectSameShown(const Analysis& kept, const Analysis& fresh, const std::string& what)
{
    for (const std::optional<TempoRange>& range : everyRange()) {
        SCOPED_TRACE(what + " under " + (range ? range->text() : "no range"));
        const Shown a = shown(kept, range);
        const Shown b = shown(fresh, range);
        EXPECT_EQ(a.tempo, b.tempo);
        EXPECT_EQ(a.inRange, b.inRange);
        ASSERT_EQ(a.levels.has_value(), b.levels.has_value());
        if (b.levels) {
            EXPECT_EQ(a.levels->readings, b.levels->readings);
            EXPECT_EQ(a.levels->levelDoubt, b.levels->levelDoubt);
        }
        EXPECT_EQ(a.map.points, b.map.points);
        EXPECT_EQ(a.map.changes, b.map.changes);
        EXPECT_EQ(a.map.duration, b.map.duration);
        EXPECT_EQ(a.sections.sections, b.sections.sections);
        EXPECT_EQ(a.sections.steady, b.sections.steady);
        EXPECT_EQ(a.sections.driftBpmPerMinute, b.sections.driftBpmPerMinute);
    }
}

Song song(Groove groove, double bpm, double seconds = 60.0)
{
    Song s;
    s.groove = groove;
    s.bpm = bpm;
    s.seconds = seconds;
    return s;
}

Song changing(double bpm, double at, double after)
{
    Song s = song(Groove::rock, bpm, 80.0);
    s.changeAt = at;
    s.bpmAfter = after;
    return s;
}

TEST(KeptAnalysis, ShowsWhatAFreshAnalysisShowsUnderEveryRange)
{
    const std::vector<Song> songs = {
        song(Groove::rock, 128),          song(Groove::halfTimeIntro, 140, 70), song(Groove::tripletFills, 100),
        song(Groove::threeThreeTwo, 130), song(Groove::waltz, 84),              song(Groove::swing, 176),
        song(Groove::breakOutro, 92, 80), song(Groove::rock, 62),               changing(120, 40, 150),
        // 3-3-2 at 150 is read at 75, and a range takes its three-over-two.
        song(Groove::threeThreeTwo, 110), song(Groove::threeThreeTwo, 150),     song(Groove::threeThreeTwo, 170),
    };
    TempDir folder;
    Library library(folder / "library.sqlite3");
    std::vector<Analysis> fresh;
    for (std::size_t i = 0; i < songs.size(); ++i) {
        const TrackSearch found = searchTrack(quintrel::test::render(songs[i]));
        ASSERT_TRUE(found.tempo) << quintrel::test::describe(songs[i]);
        fresh.push_back({found.tempo, found.map});
        library.store(stampFor(std::to_string(i) + ".wav", i + 1), "id-" + std::to_string(i), fresh.back());
    }

    std::ostringstream lines;
    library.exportLines(lines);
    Library imported(folder / "imported.sqlite3");
    std::istringstream in(lines.str());
    ASSERT_EQ(imported.importLines(in).added, songs.size());

    for (std::size_t i = 0; i < songs.size(); ++i) {
        const std::string what = quintrel::test::describe(songs[i]);
        for (Library* from : {&library, &imported}) {
            const std::optional<Entry> entry = from->entry("id-" + std::to_string(i));
            ASSERT_TRUE(entry && entry->analysis && entry->analysis->tempo && entry->analysis->map) << what;
            expectSameShown(*entry->analysis, fresh[i], what + (from == &library ? "" : " (imported)"));
        }
    }
}

} // namespace
} // namespace quintrel::library
