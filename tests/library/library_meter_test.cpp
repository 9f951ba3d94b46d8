// The meter kept with an analysis on real SQLite files: stored and found,
// a library of the last version without it taken up, and export and import
// lines that carry it or, from an older library, do not.

#include "library/library.hpp"

#include "analysis/analysis_version.hpp"
#include "library/library_fixture.hpp"
#include "support/test_audio.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sstream>

namespace quintrel::library {
namespace {

namespace fs = std::filesystem;
using quintrel::test::TempDir;
using test::queryText;
using test::sampleAnalysis;
using test::stampFor;

Analysis withMeter(double bpm, MeterReading meter)
{
    Analysis analysis = sampleAnalysis(bpm);
    analysis.tempo->meter = meter;
    return analysis;
}

std::string exported(Library& library)
{
    std::ostringstream out;
    library.exportLines(out);
    return out.str();
}

// Makes `file` what the library of the last schema (3) left: the same
// tables and rows without the meter's columns, at user_version 3.
void asTheLastSchemaLeftIt(const fs::path& file)
{
    EXPECT_EQ(queryText(file, "ALTER TABLE files DROP COLUMN meter_confidence"), "(no row: no more rows available)");
    EXPECT_EQ(queryText(file, "ALTER TABLE files DROP COLUMN meter"), "(no row: no more rows available)");
    EXPECT_EQ(queryText(file, "PRAGMA user_version = 3"), "(no row: no more rows available)");
    ASSERT_EQ(queryText(file, "PRAGMA user_version"), "3");
    ASSERT_EQ(queryText(file, "SELECT count(*) FROM pragma_table_info('files') WHERE name LIKE 'meter%'"), "0");
}

TEST(LibraryMeter, IsKeptWithTheTempoUnsureIncluded)
{
    TempDir folder;
    const fs::path file = folder / "library.sqlite3";
    {
        Library library(file);
        library.store(stampFor("waltz.flac", 1), "id-waltz", withMeter(88.5, {Meter::triple, 0.75}));
        library.store(stampFor("tango.flac", 2), "id-tango", withMeter(128, {Meter::duple, 0.5}));
        library.store(stampFor("unsure.flac", 3), "id-unsure", withMeter(100, {}));
        library.store(stampFor("nobeat.flac", 4), "id-nobeat", Analysis{});
    }
    EXPECT_EQ(queryText(file, "SELECT meter || ' ' || meter_confidence FROM files WHERE identity = 'id-waltz'"),
              "triple 0.75");
    EXPECT_EQ(queryText(file, "SELECT meter FROM files WHERE identity = 'id-unsure'"), "unsure");
    EXPECT_EQ(queryText(file, "SELECT meter IS NULL FROM files WHERE identity = 'id-nobeat'"), "1");

    Library library(file);
    const std::optional<Entry> triple = library.entry("id-waltz");
    ASSERT_TRUE(triple && triple->analysis && triple->analysis->tempo);
    EXPECT_TRUE(triple->analysis->meterMeasured);
    EXPECT_EQ(triple->analysis->tempo->meter, (MeterReading{Meter::triple, 0.75}));
    EXPECT_EQ(triple->analysis->tempo->result, (TempoEstimator::Result{88.5, 0.8125}));
    EXPECT_EQ(library.entry("id-tango")->analysis->tempo->meter, (MeterReading{Meter::duple, 0.5}));
    const std::optional<Entry> unsure = library.entry("id-unsure");
    EXPECT_TRUE(unsure->analysis->meterMeasured) << "unsure is a measured meter";
    EXPECT_EQ(unsure->analysis->tempo->meter, MeterReading{});
}

TEST(LibraryMeter, ALibraryOfTheLastSchemaKeepsItsAnalysesWithTheMeterNotMeasured)
{
    TempDir folder;
    const fs::path file = folder / "library.sqlite3";
    const Analysis kept = sampleAnalysis(143.27, true);
    {
        Library library(file);
        library.store(stampFor("a.flac", 1), "id-a", kept);
        library.setChoice("id-a", {71.64, true});
        library.store(stampFor("b.flac", 2), "id-b", Analysis{});
    }
    asTheLastSchemaLeftIt(file);

    {
        Library library(file);
        EXPECT_FALSE(library.notice());
        EXPECT_EQ(library.size(), 2u);
        const std::optional<Entry> a = library.entry("id-a");
        ASSERT_TRUE(a && a->analysis && a->analysis->tempo) << "the analysis is as good as it was";
        EXPECT_FALSE(a->analysis->meterMeasured);
        EXPECT_EQ(a->analysis->tempo->meter, MeterReading{});
        EXPECT_EQ(a->analysis->tempo->result, kept.tempo->result);
        EXPECT_TRUE(a->analysis->map);
        EXPECT_EQ(a->choice, (UserChoice{71.64, true}));

        // Its export says nothing of a meter; measured again, it keeps one.
        std::istringstream line(exported(library));
        std::string first;
        std::getline(line, first);
        EXPECT_FALSE(nlohmann::json::parse(first).at("analysis").at("tempo").contains("meter"));
        library.store(stampFor("a.flac", 1), "id-a", withMeter(143.27, {Meter::duple, 0.9}));
        EXPECT_TRUE(library.entry("id-a")->analysis->meterMeasured);
        EXPECT_EQ(library.entry("id-a")->choice, (UserChoice{71.64, true}));
    }
    EXPECT_EQ(queryText(file, "PRAGMA user_version"), "4");
}

TEST(LibraryMeter, ExportAndImportCarryItAndFillItWhereItWasNotMeasured)
{
    TempDir folder;
    Library shard(folder / "shard.sqlite3");
    shard.store(stampFor("waltz.flac", 1), "id-waltz", withMeter(88.5, {Meter::triple, 0.625}));
    shard.store(stampFor("unsure.flac", 2), "id-unsure", withMeter(100, {}));
    const std::string lines = exported(shard);
    {
        std::istringstream line(lines);
        std::string first;
        std::getline(line, first);
        EXPECT_EQ(nlohmann::json::parse(first).at("analysis").at("tempo").at("meter"),
                  (nlohmann::json{{"grouping", "triple"}, {"confidence", 0.625}}));
    }

    // A library of the last schema holds the waltz without its meter.
    const fs::path old = folder / "old.sqlite3";
    {
        Library library(old);
        library.store(stampFor("waltz.flac", 1), "id-waltz", withMeter(88.5, {Meter::triple, 0.625}));
    }
    asTheLastSchemaLeftIt(old);
    Library merged(old);
    ASSERT_FALSE(merged.entry("id-waltz")->analysis->meterMeasured);
    std::istringstream in(lines);
    const ImportReport report = merged.importLines(in);
    EXPECT_EQ(report.added, 1u);
    EXPECT_EQ(report.merged, 1u);
    EXPECT_TRUE(report.rejectedLines.empty());
    EXPECT_EQ(merged.entry("id-waltz")->analysis->tempo->meter, (MeterReading{Meter::triple, 0.625}));
    EXPECT_TRUE(merged.entry("id-unsure")->analysis->meterMeasured);
    EXPECT_EQ(exported(merged), lines);

    // A line of an older library (no meter) imports as not measured; a
    // meter of no known grouping is no library line.
    Library fresh(folder / "fresh.sqlite3");
    nlohmann::json line = nlohmann::json::parse(lines.substr(0, lines.find('\n')));
    line["analysis"]["tempo"].erase("meter");
    nlohmann::json odd = line;
    odd["identity"] = "id-odd";
    odd["analysis"]["tempo"]["meter"] = {{"grouping", "quintuple"}, {"confidence", 1}};
    std::istringstream older(line.dump() + "\n" + odd.dump() + "\n");
    const ImportReport olderReport = fresh.importLines(older);
    EXPECT_EQ(olderReport.added, 1u);
    EXPECT_EQ(olderReport.rejectedLines, std::vector<std::size_t>{2});
    EXPECT_FALSE(fresh.entry("id-waltz")->analysis->meterMeasured);
}

} // namespace
} // namespace quintrel::library
