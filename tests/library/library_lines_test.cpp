// The library as JSON lines: exported, and merged into another library as
// shards of one collection come together.

#include "library/library.hpp"

#include "analysis/tempo/kept_search.hpp"
#include "library/library_fixture.hpp"
#include "support/test_audio.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sstream>

namespace quintrel::library {
namespace {

namespace fs = std::filesystem;
using quintrel::test::TempDir;
using test::sampleAnalysis;
using test::stampFor;

std::string exported(Library& library)
{
    std::ostringstream out;
    library.exportLines(out);
    return out.str();
}

TEST(LibraryLines, ExportAndImportKeepEverythingToTheBit)
{
    TempDir folder;
    Library shard(folder / "shard.sqlite3");
    Analysis odd = sampleAnalysis(123.456, true);
    // Lags the tempo's own support reads, so they are kept whatever the values.
    const auto lag = static_cast<std::size_t>(TempoEstimator::framesPerMinute / 123.456);
    odd.tempo->autocorrelation[lag] = 1.0f / 3.0f; // no short decimal
    odd.tempo->autocorrelation[lag + 1] = -0.0f;
    shard.store(stampFor("a.flac", 1), "id-a", odd);
    shard.store(stampFor("b.flac", 2), "id-b", Analysis{});
    shard.setChoice("id-b", {88.5, true});
    const std::string lines = exported(shard);

    std::istringstream line(lines);
    std::string first;
    std::getline(line, first);
    const nlohmann::json parsed = nlohmann::json::parse(first);
    EXPECT_EQ(parsed.at("identity"), "id-a");
    EXPECT_EQ(parsed.at("seen").at("path"), "/music/a.flac");
    EXPECT_EQ(parsed.at("analysis").at("tempo").at("bpm"), 123.456);

    Library merged(folder / "merged.sqlite3");
    std::istringstream in(lines);
    const ImportReport report = merged.importLines(in);
    EXPECT_EQ(report.added, 2u);
    EXPECT_EQ(report.merged, 0u);
    EXPECT_TRUE(report.rejectedLines.empty());
    EXPECT_EQ(exported(merged), lines);

    const std::optional<Entry> a = merged.entry("id-a");
    ASSERT_TRUE(a && a->analysis && a->analysis->tempo && a->analysis->map);
    EXPECT_EQ(a->analysis->tempo->autocorrelation, keptForLater(*odd.tempo).autocorrelation);
    EXPECT_EQ(a->analysis->tempo->autocorrelation[lag], 1.0f / 3.0f);
    EXPECT_TRUE(std::signbit(a->analysis->tempo->autocorrelation[lag + 1]));
    EXPECT_EQ(a->analysis->map->map().points, odd.map->map().points);
    EXPECT_EQ(a->seen, stampFor("a.flac", 1));
}

TEST(LibraryLines, TheUsersChoicesWinOverAnalyses)
{
    TempDir folder;
    Library here(folder / "here.sqlite3");
    here.store(stampFor("a.flac", 1), "id-a", sampleAnalysis(120));
    here.setChoice("id-a", {60.0, true});
    here.store(stampFor("b.flac", 2), "id-b", sampleAnalysis(90));

    Library other(folder / "other.sqlite3");
    other.store(stampFor("elsewhere/a.flac", 9), "id-a", sampleAnalysis(121)); // an analysis only
    other.store(stampFor("b.flac", 2), "id-b", sampleAnalysis(91));
    other.setChoice("id-b", {182.0, false}); // a choice made there
    other.setChoice("id-c", {75.0, true});   // a choice for a file never analysed here
    std::istringstream in(exported(other) + "\nnot json\n{\"identity\": 5}\n");

    const ImportReport report = here.importLines(in);
    EXPECT_EQ(report.added, 1u);
    EXPECT_EQ(report.merged, 2u);
    EXPECT_EQ(report.rejectedLines, (std::vector<std::size_t>{5, 6}));

    const Entry a = *here.entry("id-a");
    EXPECT_EQ(a.choice, (UserChoice{60.0, true})) << "an analysis undid the user's choice";
    EXPECT_EQ(a.analysis->tempo->result.bpm, 120) << "an analysis of this version was replaced";
    EXPECT_EQ(a.seen, stampFor("a.flac", 1)) << "where it was seen here was replaced";
    const Entry b = *here.entry("id-b");
    EXPECT_EQ(b.choice, (UserChoice{182.0, false}));
    EXPECT_EQ(here.entry("id-c")->choice, (UserChoice{75.0, true}));
    EXPECT_FALSE(here.entry("id-c")->analysis);
}

} // namespace
} // namespace quintrel::library
