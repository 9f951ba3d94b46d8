// quintrel-cli analyse: the other readings of a tempo in --json and in the
// --alternatives column, with and without a range.

#include "analysis/tempo/tempo_range.hpp"
#include "support/cli_process.hpp"
#include "support/drum_patterns.hpp"
#include "support/test_audio.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace quintrel::test {
namespace {

CliProcess::Outcome runCli(const std::vector<std::string>& arguments)
{
    return CliProcess(QUINTREL_CLI, arguments).finish();
}

bool near(double bpm, double expected)
{
    return std::abs(bpm / expected - 1.0) <= 0.01;
}

// Files made once: a fast swing the search reads at half its beat, and a
// plain rock beat it reads right.
class AnalyseLevelsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        directory_ = std::make_unique<TempDir>();
        writeWav(file("swing180.wav"), render({Groove::swing, 180, 60, 24, 7}), 11025, 1);
        writeWav(file("rock110.wav"), render({Groove::rock, 110, 60, 24, 3}), 11025, 1);
    }
    static void TearDownTestSuite() { directory_.reset(); }
    static std::string file(const std::string& name) { return (*directory_ / name).string(); }

    struct Reading {
        double bpm;
        double support;
    };

    struct Found {
        double bpm = 0;
        std::vector<Reading> readings;
        bool doubt = false;
    };

    static Found analyse(const std::vector<std::string>& extra, const std::string& name)
    {
        std::vector<std::string> arguments{"analyse", "--json"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.push_back(file(name));
        const auto run = runCli(arguments);
        Found found;
        EXPECT_EQ(run.status, 0) << run.err;
        const auto object = parseJsonObject(splitLines(run.out).at(0));
        if (!object) {
            ADD_FAILURE() << "not a JSON object: " << run.out;
            return found;
        }
        found.bpm = std::get<double>(object->at("bpm"));
        found.doubt = std::get<bool>(object->at("levelDoubt"));
        const JsonValue& alternatives = object->at("alternatives");
        if (const auto* records = std::get_if<JsonRecords>(&alternatives)) {
            for (const auto& record : *records) {
                EXPECT_EQ(record.size(), 2u);
                found.readings.push_back({record.at("bpm"), record.at("support")});
            }
        } else {
            EXPECT_EQ(alternatives, JsonValue(std::vector<double>{})) << run.out;
        }
        return found;
    }

private:
    static inline std::unique_ptr<TempDir> directory_;
};

TEST_F(AnalyseLevelsTest, JsonOffersTheCountedBeatAndSaysTheLevelIsInDoubt)
{
    const Found swing = analyse({}, "swing180.wav");
    EXPECT_TRUE(near(swing.bpm, 90)) << swing.bpm;
    ASSERT_FALSE(swing.readings.empty());
    EXPECT_LE(swing.readings.size(), 3u);
    EXPECT_TRUE(near(swing.readings[0].bpm, 180)) << swing.readings[0].bpm;
    for (std::size_t i = 1; i < swing.readings.size(); ++i)
        EXPECT_GE(swing.readings[i - 1].support, swing.readings[i].support);
    // Rounded to hundredths.
    for (const Reading& reading : swing.readings) {
        EXPECT_DOUBLE_EQ(reading.bpm, std::round(reading.bpm * 100) / 100);
        EXPECT_DOUBLE_EQ(reading.support, std::round(reading.support * 100) / 100);
    }
    EXPECT_TRUE(swing.doubt);

    const Found rock = analyse({}, "rock110.wav");
    EXPECT_TRUE(near(rock.bpm, 110)) << rock.bpm;
    EXPECT_FALSE(rock.doubt);
}

TEST_F(AnalyseLevelsTest, ARangeFoldsTheReadingsAndDropsThoseOnTheTempo)
{
    // 80-160 holds 90 and folds 180 onto it: only the other levels are left.
    const Found swing = analyse({"--range", "80-160"}, "swing180.wav");
    EXPECT_TRUE(near(swing.bpm, 90)) << swing.bpm;
    const TempoRange range(80, 160);
    for (const Reading& reading : swing.readings) {
        EXPECT_TRUE(range.holds(reading.bpm)) << reading.bpm;
        EXPECT_FALSE(near(reading.bpm, swing.bpm)) << reading.bpm;
        const double octaves = std::log2(reading.bpm / swing.bpm);
        EXPECT_GT(std::abs(octaves - std::round(octaves)), 0.1) << reading.bpm;
    }
    for (std::size_t i = 1; i < swing.readings.size(); ++i)
        EXPECT_FALSE(near(swing.readings[i].bpm, swing.readings[i - 1].bpm));

    // 100-200 folds the answer up to 180, the beat: 90 is no reading then.
    const Found folded = analyse({"--range", "100-200"}, "swing180.wav");
    EXPECT_TRUE(near(folded.bpm, 180)) << folded.bpm;
    for (const Reading& reading : folded.readings)
        EXPECT_FALSE(near(reading.bpm, 90) || near(reading.bpm, 180)) << reading.bpm;
}

TEST_F(AnalyseLevelsTest, TextShowsTheReadingsOnlyWhenAskedFor)
{
    const auto plain = runCli({"analyse", file("swing180.wav")});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out.substr(0, plain.out.find('\t')), "90.0");
    EXPECT_EQ(std::count(plain.out.begin(), plain.out.end(), '\t'), 2) << plain.out;

    const Found json = analyse({}, "swing180.wav");
    std::string expected = "or ";
    for (std::size_t i = 0; i < json.readings.size(); ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", json.readings[i].bpm);
        expected += (i ? " / " : "") + std::string(text);
    }
    const auto run = runCli({"analyse", "--alternatives", "--show-tags", file("swing180.wav")});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = splitLines(run.out);
    ASSERT_EQ(lines.size(), 1u);
    // TEMPO, LABEL, OTHER, TAGS, FILE.
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const auto tab = lines[0].find('\t', start);
        ASSERT_NE(tab, std::string::npos) << lines[0];
        fields.push_back(lines[0].substr(start, tab - start));
        start = tab + 1;
    }
    fields.push_back(lines[0].substr(start));
    EXPECT_EQ(fields[0], "90.0");
    EXPECT_EQ(fields[2], expected);
    EXPECT_EQ(fields[3], "-");
    EXPECT_EQ(fields[4], file("swing180.wav"));

    // No tempo: the column keeps its place.
    TempDir silent;
    writeWav(silent / "silent.wav", std::vector<float>(20 * 11025, 0.0f), 11025, 1);
    const auto none = runCli({"analyse", "--alternatives", (silent / "silent.wav").string()});
    EXPECT_EQ(none.out, "-\tNo steady beat found in this file.\t-\t" + (silent / "silent.wav").string() + "\n");
}

} // namespace
} // namespace quintrel::test
