// quintrel-cli analyse --dances on generated band pieces: the meter and the
// dances in --json and in the DANCES column, under a range, for a tempo the
// user set, and for a library entry kept before the meter was measured.

#include "support/cli_process.hpp"
#include "support/drum_patterns.hpp"
#include "support/test_audio.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quintrel::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

CliProcess::Outcome runCli(const std::vector<std::string>& arguments)
{
    return CliProcess(QUINTREL_CLI, arguments).finish();
}

// What Python's own sqlite3 module does with the library.
std::string sqlite(const fs::path& database, const std::string& sql)
{
    const std::string script = "import sqlite3, sys\n"
                               "db = sqlite3.connect(sys.argv[1])\n"
                               "rows = db.execute(sys.argv[2]).fetchall()\n"
                               "db.commit()\n"
                               "print(rows)\n";
    const auto run = CliProcess(QUINTREL_PYTHON, {"-c", script, database.string(), sql}).finish();
    return run.status == 0 ? run.out : "(failed: " + run.err + ")";
}

// Pieces made once, 40 s each, loosely timed as a band plays.
class AnalyseDancesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        directory_ = std::make_unique<TempDir>();
        const auto make = [](const std::string& name, Groove groove, double bpm) {
            Song song{groove, bpm, 40.0};
            song.seed = 9;
            song.looseness = 0.012;
            writeWav(file(name), render(song), 11025, 1);
        };
        make("waltz.wav", Groove::waltz, 88.5);
        make("tango.wav", Groove::tango, 128);
        make("fast-waltz.wav", Groove::waltz, 110);
        make("slow-waltz.wav", Groove::waltz, 81);
    }
    static void TearDownTestSuite() { directory_.reset(); }
    static std::string file(const std::string& name) { return (*directory_ / name).string(); }

    void SetUp() override { ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1); }
    fs::path database() const { return folder / "data" / "quintrel" / "library.sqlite3"; }

    static Json analyse(const std::vector<std::string>& extra, const std::string& name)
    {
        std::vector<std::string> arguments{"analyse", "--json", "--dances"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.push_back(file(name));
        const auto run = runCli(arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        return Json::parse(run.out);
    }

    static std::vector<std::string> columns(const std::string& line)
    {
        std::vector<std::string> parts;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            parts.push_back(line.substr(start, tab - start));
        parts.push_back(line.substr(start, line.find('\n', start) - start));
        return parts;
    }

    TempDir folder;

private:
    static inline std::unique_ptr<TempDir> directory_;
};

TEST_F(AnalyseDancesTest, JsonGivesTheMeterAndTheDancesThatFitOrAreClose)
{
    const Json waltz = analyse({}, "waltz.wav");
    EXPECT_EQ(waltz.at("meter"), "triple");
    ASSERT_FALSE(waltz.at("dances").empty()) << waltz.dump();
    const Json& first = waltz.at("dances").at(0);
    EXPECT_EQ(first.at("name"), "Slow Waltz");
    EXPECT_EQ(first.at("beatsPerBar"), 3);
    EXPECT_EQ(first.at("fits"), true);
    EXPECT_NEAR(first.at("mpm").get<double>(), 29.5, 0.295) << "within 1 %";
    EXPECT_DOUBLE_EQ(first.at("mpm").get<double>(), std::round(first.at("bpm").get<double>() / 3 * 100) / 100);
    for (const Json& dance : waltz.at("dances"))
        EXPECT_EQ(dance.at("beatsPerBar"), 3) << "a triple meter leaves out the duple dances: " << waltz.dump();
    EXPECT_EQ(first.size(), 5u) << first.dump();

    const Json tango = analyse({}, "tango.wav");
    EXPECT_EQ(tango.at("meter"), "duple");
    std::vector<std::string> fitting;
    for (const Json& dance : tango.at("dances"))
        if (dance.at("fits").get<bool>())
            fitting.push_back(dance.at("name"));
    EXPECT_NE(std::find(fitting.begin(), fitting.end(), "Tango"), fitting.end()) << tango.dump();
    for (const Json& dance : tango.at("dances"))
        EXPECT_NE(dance.at("beatsPerBar"), 3) << tango.dump();

    // A waltz at 110 BPM is no ballroom waltz at any of its levels.
    const Json fast = analyse({}, "fast-waltz.wav");
    EXPECT_EQ(fast.at("meter"), "triple");
    EXPECT_EQ(fast.at("dances"), Json::array()) << fast.dump();

    // Without --dances the fields are not there.
    const auto plain = runCli({"analyse", "--json", file("waltz.wav")});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_FALSE(Json::parse(plain.out).contains("dances"));
    EXPECT_FALSE(Json::parse(plain.out).contains("meter"));
}

TEST_F(AnalyseDancesTest, TheDancesColumnNamesFitsOrHowCloseTheNearestAre)
{
    const auto run = runCli({"analyse", "--dances", "--alternatives", "--show-tags", file("waltz.wav"),
                             file("slow-waltz.wav"), file("fast-waltz.wav")});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = splitLines(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    // TEMPO, LABEL, OTHER, DANCES, TAGS, FILE.
    const std::vector<std::string> waltz = columns(lines[0]);
    ASSERT_EQ(waltz.size(), 6u) << lines[0];
    EXPECT_TRUE(waltz[3].starts_with("Slow Waltz 29.")) << waltz[3];
    EXPECT_EQ(waltz[5], file("waltz.wav"));
    // 81 BPM in three is 27 bars a minute: a slow waltz too slow by 1.
    const std::vector<std::string> slow = columns(lines[1]);
    ASSERT_EQ(slow.size(), 6u) << lines[1];
    EXPECT_EQ(slow[3], "close: Slow Waltz \u22121.0") << lines[1];
    const std::vector<std::string> fast = columns(lines[2]);
    EXPECT_EQ(fast.at(3), "-") << lines[2];
}

TEST_F(AnalyseDancesTest, ARangeFoldsTheReadingsTheDancesAreFoundAt)
{
    // Folded into 160-200, the slow waltz's 88.5 reads at 177: a Viennese
    // waltz's tempo; its reading at the beat, folded too, finds no slow waltz.
    const Json folded = analyse({"--range", "160-200"}, "waltz.wav");
    EXPECT_EQ(folded.at("meter"), "triple");
    ASSERT_FALSE(folded.at("dances").empty()) << folded.dump();
    EXPECT_EQ(folded.at("dances").at(0).at("name"), "Viennese Waltz");
    for (const Json& dance : folded.at("dances"))
        EXPECT_GE(dance.at("bpm").get<double>(), 160 * 0.98) << folded.dump();
}

TEST_F(AnalyseDancesTest, AnEntryKeptWithoutItsMeterIsAnalysedAgainForIt)
{
    ASSERT_EQ(runCli({"analyse", file("waltz.wav")}).status, 0);
    // As a library of the version before the meter leaves it after its
    // schema step: the analysis kept, the meter NULL.
    EXPECT_EQ(sqlite(database(), "UPDATE files SET meter = NULL, meter_confidence = NULL"), "[]\n");

    // Without --dances, the kept analysis serves.
    const auto plain = runCli({"analyse", "--verbose", file("waltz.wav")});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_NE(plain.err.find(": from the library"), std::string::npos) << plain.err;
    EXPECT_EQ(sqlite(database(), "SELECT meter FROM files"), "[(None,)]\n");

    const auto again = runCli({"analyse", "--verbose", "--json", "--dances", file("waltz.wav")});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.err.find(": analysed again for its meter"), std::string::npos) << again.err;
    EXPECT_EQ(Json::parse(again.out).at("meter"), "triple");
    EXPECT_EQ(sqlite(database(), "SELECT meter FROM files"), "[('triple',)]\n");

    // Kept now: the next run takes it from the library.
    const auto kept = runCli({"analyse", "--verbose", "--json", "--dances", file("waltz.wav")});
    EXPECT_NE(kept.err.find(": from the library"), std::string::npos) << kept.err;
    EXPECT_EQ(Json::parse(kept.out).at("meter"), "triple");
}

} // namespace
} // namespace quintrel::test
