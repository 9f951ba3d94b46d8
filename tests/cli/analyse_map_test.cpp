// quintrel-cli analyse --map, run as a user would on files made from
// generated beats and encoded by ffmpeg.

#include "support/cli_process.hpp"
#include "support/test_audio.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace quintrel::test {
namespace {

using Json = nlohmann::ordered_json;

// Runs the analyse command on three generated recordings and checks what --map adds to its text
// and JSON output. The fixture makes the recordings once, in a temporary directory that all the
// tests read from. Each test passes their paths to runCli, which waits for the process to end and
// hands back its exit status and captured output. That output is then split into lines and read
// either by sectionLine or by the JSON parser. Expected values come from how the recordings were
// built: 100 BPM changing to 130 at 60 s, a constant 120, and silence.
CliProcess::Outcome runCli(const std::vector<std::string>& arguments)
{
    return CliProcess(QUINTREL_CLI, arguments, {}).finish();
}

struct SectionLine {
    int start; // seconds, as printed
    int end;
    double bpm;
};

// "\t0:00–1:32\t150.0"; fails the test for any other line.
SectionLine sectionLine(const std::string& line)
{
    // Minutes may have any number of digits, seconds run from 00 to 59, and the tempo must show
    // exactly one decimal, so "150" or "150.00" is refused.
    static const std::regex pattern("\t([0-9]+):([0-5][0-9])\u2013([0-9]+):([0-5][0-9])\t([0-9]+\\.[0-9])");
    std::smatch match;
    if (!std::regex_match(line, match, pattern)) {
        ADD_FAILURE() << "not a section line: " << line;
        // ADD_FAILURE does not stop the test, so the caller goes on with a zeroed section.
        return {};
    }
    // The end time of "0:00–1:32" becomes 1 * 60 + 32 = 92 seconds.
    return {std::stoi(match[1]) * 60 + std::stoi(match[2]), std::stoi(match[3]) * 60 + std::stoi(match[4]),
            std::stod(match[5])};
}

class AnalyseMapTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the ffmpeg encoding is not repeated. The
    // tests share these files and must leave them unchanged.
    static void SetUpTestSuite()
    {
        directory_ = std::make_unique<TempDir>();
        // 100 BPM, then 130 from 60 s on; 40 s steady at 120.
        const auto change = beatTimes([](double t) { return t < 60.0 ? 100.0 : 130.0; }, 100.0);
        writeWav(*directory_ / "change.wav", beatTrack(change, 100.0), 11025, 1);
        // The MP3 is resampled to 44100 Hz stereo, so change.mp3 reaches the analysis in another
        // rate and channel count than the 11025 Hz mono WAV files.
        runFfmpeg("-i " + shellQuote(file("change.wav")) + " -ar 44100 -ac 2 -b:a 192k " +
                  shellQuote(file("change.mp3")));
        const auto steady = beatTimes([](double) { return 120.0; }, 40.0);
        writeWav(*directory_ / "steady.wav", beatTrack(steady, 40.0), 11025, 1);
        // 30 * 11025 zero samples in one channel make 30 seconds of silence.
        writeWav(*directory_ / "silent.wav", std::vector<float>(30 * 11025, 0.0f), 11025, 1);
    }

    static void TearDownTestSuite() { directory_.reset(); }

    // Only builds a path, so it also serves for a file that does not exist, such as missing.wav.
    // It needs the directory made by SetUpTestSuite.
    static std::string file(const std::string& name) { return (*directory_ / name).string(); }

private:
    static inline std::unique_ptr<TempDir> directory_;
};

TEST_F(AnalyseMapTest, SectionLinesFollowEachFilesOwnLine)
{
    // With two jobs the files may finish in any order; the checks below require the output to keep
    // the order of the arguments.
    const std::vector<std::string> files{file("change.mp3"), file("steady.wav"), file("silent.wav")};
    const auto plain = runCli({"analyse", "-j", "2", files[0], files[1], files[2]});
    const auto mapped = runCli({"analyse", "--map", "-j", "2", files[0], files[1], files[2]});
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(mapped.status, 0) << mapped.err;
    EXPECT_EQ(mapped.err, "");

    // The usual lines, unchanged, each followed by its file's sections.
    const auto plainLines = splitLines(plain.out);
    const auto lines = splitLines(mapped.out);
    ASSERT_EQ(plainLines.size(), 3u) << plain.out;
    // Three own lines, two sections for the tempo change and one for the steady file; silence adds
    // none. The own lines therefore stand at 0, 3 and 5, and the sections at 1, 2 and 4.
    ASSERT_EQ(lines.size(), 3u + 2u + 1u) << mapped.out;
    EXPECT_EQ(lines[0], plainLines[0]);
    EXPECT_EQ(lines[3], plainLines[1]);
    EXPECT_EQ(lines[5], plainLines[2]);

    const SectionLine first = sectionLine(lines[1]);
    const SectionLine second = sectionLine(lines[2]);
    EXPECT_EQ(first.start, 0);
    EXPECT_NEAR(first.end, 60, 4);
    // The boundary itself may be up to 4 s off, but the sections must meet exactly, without a gap
    // or an overlap.
    EXPECT_EQ(second.start, first.end);
    EXPECT_EQ(second.end, 100);
    EXPECT_NEAR(first.bpm, 100.0, 1.0);
    // The tempo tolerances are one percent of the expected value: 1.0 at 100, 1.3 at 130 and 1.2
    // at 120 BPM.
    EXPECT_NEAR(second.bpm, 130.0, 1.3);

    const SectionLine steady = sectionLine(lines[4]);
    EXPECT_EQ(steady.start, 0);
    EXPECT_EQ(steady.end, 40);
    EXPECT_NEAR(steady.bpm, 120.0, 1.2);
}

TEST_F(AnalyseMapTest, JsonGainsTheMapSectionsAndVerdict)
{
    const auto run = runCli({"analyse", "--map", "--json", "--range", "50-110", file("change.mp3"),
                             file("steady.wav"), file("silent.wav"), file("missing.wav")});
    EXPECT_EQ(run.status, 1);
    const auto lines = splitLines(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;

    const Json change = Json::parse(lines[0]);
    std::vector<std::string> keys;
    for (const auto& item : change.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"file", "bpm", "confidence", "label", "source", "range", "inRange", "alternatives",
                                               "levelDoubt", "sections", "steady", "driftBpmPerMinute", "map",
                                               "error", "errorDetail"}));
    const Json& sections = change.at("sections");
    ASSERT_EQ(sections.size(), 2u) << lines[0];
    EXPECT_EQ(sections[0].at("start").get<double>(), 0.0);
    EXPECT_NEAR(sections[0].at("end").get<double>(), 60.0, 4.0);
    EXPECT_EQ(sections[1].at("start"), sections[0].at("end"));
    EXPECT_NEAR(sections[1].at("end").get<double>(), 100.0, 0.05);
    EXPECT_NEAR(sections[0].at("bpm").get<double>(), 100.0, 1.0);
    // 130 folded into 50-110 by the range, as the tempo is.
    EXPECT_NEAR(sections[1].at("bpm").get<double>(), 65.0, 0.65);
    for (const Json& section : sections)
        EXPECT_GT(section.at("confidence").get<double>(), 0.5);
    EXPECT_EQ(change.at("steady"), false);
    EXPECT_TRUE(change.at("driftBpmPerMinute").is_number());

    const Json& map = change.at("map");
    ASSERT_GE(map.size(), 25u);
    double previous = 0;
    for (const Json& point : map) {
        ASSERT_EQ(point.size(), 3u);
        const double time = point[0].get<double>();
        EXPECT_NEAR(time - previous, previous == 0 ? 6.0 : 3.0, 0.051) << point;
        previous = time;
        ASSERT_TRUE(point[1].is_number()) << point;
        EXPECT_LE(point[1].get<double>(), 110.0 * 1.02) << point;
        EXPECT_GE(point[2].get<double>(), 0.0);
        EXPECT_LE(point[2].get<double>(), 1.0);
    }

    const Json steady = Json::parse(lines[1]);
    EXPECT_EQ(steady.at("steady"), true);
    ASSERT_EQ(steady.at("sections").size(), 1u);
    EXPECT_LT(std::abs(steady.at("driftBpmPerMinute").get<double>()), 0.5);

    // No beat anywhere: the windows are there, without a tempo.
    const Json silent = Json::parse(lines[2]);
    EXPECT_EQ(silent.at("sections"), Json::array());
    EXPECT_EQ(silent.at("steady"), false);
    EXPECT_TRUE(silent.at("driftBpmPerMinute").is_null());
    ASSERT_FALSE(silent.at("map").empty());
    for (const Json& point : silent.at("map"))
        EXPECT_TRUE(point[1].is_null() && point[2].is_null()) << point;

    const Json missing = Json::parse(lines[3]);
    for (const char* key : {"sections", "steady", "driftBpmPerMinute", "map"})
        EXPECT_TRUE(missing.at(key).is_null()) << key;
    EXPECT_TRUE(missing.at("error").is_string());
}

TEST_F(AnalyseMapTest, WithoutTheOptionTheJsonIsAsBefore)
{
    const auto run = runCli({"analyse", "--json", file("change.mp3")});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json object = Json::parse(splitLines(run.out).at(0));
    // Without --map the keys are left out altogether, not set to null.
    for (const char* key : {"sections", "steady", "driftBpmPerMinute", "map"})
        EXPECT_FALSE(object.contains(key)) << key;
}

} // namespace
} // namespace quintrel::test
