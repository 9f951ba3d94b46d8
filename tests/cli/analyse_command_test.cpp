// Runs the built quintrel-cli binary as a user would and checks what it
// prints and its exit status.

#include "state/readout/confidence_level.hpp"
#include "support/cli_process.hpp"
#include "support/test_audio.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quintrel::test {
namespace {

namespace fs = std::filesystem;

// Waits for the program to end and returns its status with all it printed. Tests that must act
// while it still runs use CliProcess themselves.
CliProcess::Outcome runCli(const std::vector<std::string>& arguments, const fs::path& directory = {},
                           const fs::path& program = QUINTREL_CLI)
{
    return CliProcess(program, arguments, directory).finish();
}

// Splits at the first two tabs: the file name, last, may hold tabs itself.
std::vector<std::string> columns(const std::string& line)
{
    // With fewer than two tabs the whole line comes back as one field, so a caller's check for
    // three fields fails and shows it. For example "120.0\tSteady beat\ta\tb.wav" gives "a\tb.wav"
    // as its third field. The test for npos keeps the second search from starting again at 0,
    // which npos + 1 would be.
    const auto first = line.find('\t');
    const auto second = first == std::string::npos ? first : line.find('\t', first + 1);
    if (second == std::string::npos)
        return {line};
    return {line.substr(0, first), line.substr(first + 1, second - first - 1), line.substr(second + 1)};
}

// The exact wording counts: it is compared with the text column and looked for in the help.
constexpr std::string_view noBeatText = "No steady beat found in this file.";
constexpr double clickTempo = 120.0;

// Audio files made once for the whole suite.
class AnalyseCommandTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        directory_ = std::make_unique<TempDir>();
        makeClickTrack(file("click.wav"), clickTempo, 20.0);
        makeClickTrack(file("click.mp3"), clickTempo, 20.0, 44100, 2, "-b:a 192k");
        makeClickTrack(file("short.wav"), clickTempo, 3.0);
        // 20 s of zeros, as long as the click tracks, so it is the silence and not the length that
        // leaves it without a tempo. short.wav is the opposite case: it has clicks, but only 3 s
        // of them.
        writeWav(file("silent.wav"), std::vector<float>(20 * 22050, 0.0f), 22050, 1);
        std::ofstream(file("notes.mp3")) << "Not audio, only a text file with an audio name.\n";
        // Opens fine as a picture but holds no audio at all.
        runFfmpeg("-f lavfi -i color=c=red:s=16x16 -frames:v 1 " + shellQuote(file("cover.png")));
    }

    static void TearDownTestSuite() { directory_.reset(); }

    // Tests pass this string to the program and expect the same one back in its output and error
    // messages.
    static std::string file(const std::string& name) { return (*directory_ / name).string(); }
    static const fs::path& directory() { return directory_->path(); }

private:
    // Static because a new fixture object is made for each test, while the files are to be made
    // once. Tests also add files of their own to this folder, so a new one needs a name that no
    // other test relies on.
    static inline std::unique_ptr<TempDir> directory_;
};

// A failed ASSERT in here leaves only this helper; the calling test goes on with its next line.
void expectClickLine(const std::string& line, const std::string& file)
{
    const auto fields = columns(line);
    ASSERT_EQ(fields.size(), 3u) << line;
    EXPECT_NEAR(std::stod(fields[0]), clickTempo, 0.5) << line;
    // Counts the characters from the point on: "120.0" has 5 with the point at index 3, which
    // gives 2. Without a point, find returns npos and the unsigned difference for "120" is 4, so
    // that fails too.
    EXPECT_EQ(fields[0].size() - fields[0].find('.'), 2u) << "not one decimal: " << line;
    EXPECT_EQ(fields[1], "Steady beat") << line;
    EXPECT_EQ(fields[2], file) << line;
}

TEST_F(AnalyseCommandTest, ClickTracksPrintTheirTempoInArgumentOrder)
{
    // The same clicks once uncompressed and once as MP3: both have to come within 0.5 BPM of 120,
    // whatever the encoding did to them.
    const std::vector<std::string> files{file("click.wav"), file("click.mp3")};
    const auto run = runCli({"analyse", files[0], files[1]});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const auto lines = splitLines(run.out);
    ASSERT_EQ(lines.size(), files.size()) << run.out;
    for (std::size_t i = 0; i < files.size(); ++i)
        expectClickLine(lines[i], files[i]);
}

TEST_F(AnalyseCommandTest, FilesWithoutABeatKeepTheColumnsAndSucceed)
{
    // Finding no beat is a result and not an error: status 0, nothing on standard error, and a "-"
    // where the tempo would be, so a script can still split the line at its tabs.
    for (const std::string name : {"silent.wav", "short.wav"}) {
        SCOPED_TRACE(name);
        const auto run = runCli({"analyse", file(name)});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, "-\t" + std::string(noBeatText) + "\t" + file(name) + "\n");
    }
}

TEST_F(AnalyseCommandTest, UnreadableFilesAreReportedAndTheOthersStillAnalysed)
{
    const auto run = runCli({"analyse", "-j", "2", file("click.wav"), file("notes.mp3"),
                             file("missing.wav"), file("cover.png"), file("click.mp3")});
    EXPECT_EQ(run.status, 1);

    const auto lines = splitLines(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    expectClickLine(lines[0], file("click.wav"));
    expectClickLine(lines[1], file("click.mp3"));

    const auto errors = splitLines(run.err);
    ASSERT_EQ(errors.size(), 3u) << run.err;
    EXPECT_EQ(errors[0], file("notes.mp3") + ": This doesn't look like an audio file.");
    EXPECT_EQ(errors[1], file("missing.wav") + ": This file can't be found.");
    EXPECT_EQ(errors[2], file("cover.png") + ": This file can't be read as audio.");
}

// A full disk under standard output: the results are lost, and both batch
// commands say so and fail instead of reporting success.
TEST_F(AnalyseCommandTest, AFullStandardOutputFailsAndSaysSo)
{
    for (const std::string command : {"analyse", "tag"}) {
        SCOPED_TRACE(command);
        const std::string extra = command == "tag" ? " --dry-run" : "";
        // The shell is there only for the redirection. After -c and the script, the next argument
        // becomes $0, here the program, and the one after it $1, the audio file; both are quoted,
        // so spaces in a path do no harm. exec puts the program in the shell's place, so the
        // status is the program's own. Writes to /dev/full fail with "No space left on device".
        const auto run = runCli({"-c", "exec \"$0\" " + command + extra + " \"$1\" >/dev/full", QUINTREL_CLI,
                                 file("click.wav")},
                                {}, "/bin/sh");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "quintrel-cli " + command + ": can't write the results: No space left on device\n");
    }
}

TEST_F(AnalyseCommandTest, ParallelRunsKeepArgumentOrder)
{
    // The long first file finishes last; each line must still match its file.
    struct Track {
        std::string name;
        double bpm;
        double seconds;
    };
    // Six files for four jobs, so some must wait for a free one. Neighbours differ by at least 20
    // BPM, far more than the 1 BPM allowed below, so a tempo printed beside the next file's name
    // can't pass. The name is checked on its own, as some tempi occur twice.
    const std::vector<Track> tracks{{"long100.wav", 100, 90}, {"a140.wav", 140, 6},
                                    {"b120.wav", 120, 6},     {"c100.wav", 100, 6},
                                    {"d140.wav", 140, 6},     {"e120.wav", 120, 6}};
    std::vector<std::string> arguments{"analyse", "-j", "4"};
    for (const auto& track : tracks) {
        makeClickTrack(file(track.name), track.bpm, track.seconds, 22050, 1);
        arguments.push_back(file(track.name));
    }
    const auto run = runCli(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    const auto lines = splitLines(run.out);
    ASSERT_EQ(lines.size(), tracks.size()) << run.out;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const auto fields = columns(lines[i]);
        ASSERT_EQ(fields.size(), 3u) << lines[i];
        EXPECT_EQ(fields[2], file(tracks[i].name));
        EXPECT_NEAR(std::stod(fields[0]), tracks[i].bpm, 1.0) << lines[i];
    }
}

TEST_F(AnalyseCommandTest, ParallelAndSerialRunsGiveTheSameNumbers)
{
    // As many files at once as there are cores (each on one thread, as they
    // take the whole thread budget) against one file at a time (decoded in
    // stretches on all of them): not even the unrounded numbers may differ.
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    std::vector<std::string> files;
    // The same two files are named again and again; each mention is analysed and gets a line of
    // its own.
    for (unsigned i = 0; i < cores; ++i)
        files.push_back(file(i % 2 == 0 ? "click.wav" : "click.mp3"));
    const auto runWithJobs = [&](unsigned jobs) {
        // JSON, because the text columns round to one decimal and would hide small differences.
        std::vector<std::string> arguments{"analyse", "--json", "-j", std::to_string(jobs)};
        arguments.insert(arguments.end(), files.begin(), files.end());
        return runCli(arguments);
    };
    const auto serial = runWithJobs(1);
    EXPECT_EQ(serial.status, 0) << serial.err;
    // Without this, two runs that both printed nothing would count as equal.
    EXPECT_EQ(splitLines(serial.out).size(), files.size()) << serial.out;
    // Compares the output as one string, so the order of the lines has to match as well as the
    // numbers.
    EXPECT_EQ(runWithJobs(cores).out, serial.out);
}

TEST_F(AnalyseCommandTest, DecodeThreadsChangeNothingInTheResults)
{
    // Long enough to be decoded in several stretches side by side. Every
    // spelling of the option must be taken and give what a decode from start
    // to end on one thread gives, unrounded numbers included.
    makeClickTrack(file("long.mp3"), 128.0, 47.3, 44100, 2, "-b:a 160k");
    // Together with the MP3, three codecs with different sample rates and channel counts, since
    // finding the start of a stretch in the middle of a file differs between formats.
    makeClickTrack(file("long.flac"), 96.0, 44.0, 48000, 1);
    makeClickTrack(file("long.ogg"), 140.0, 41.0, 22050, 2, "-c:a libvorbis -q:a 3");
    const std::vector<std::string> files{file("long.mp3"), file("long.flac"), file("long.ogg")};
    const auto runWith = [&](std::vector<std::string> arguments) {
        // The options end up between "--json" and the files: for the first run "analyse --json
        // --threads 1 -j 1" and then the three names.
        arguments.insert(arguments.begin(), {"analyse", "--json"});
        arguments.insert(arguments.end(), files.begin(), files.end());
        return runCli(arguments);
    };
    const auto sequential = runWith({"--threads", "1", "-j", "1"});
    ASSERT_EQ(sequential.status, 0) << sequential.err;
    const auto lines = splitLines(sequential.out);
    ASSERT_EQ(lines.size(), files.size()) << sequential.out;
    // A file without a tempo would give the same null in each run, and the comparison below would
    // prove little. The first search passes when it finds nothing, so it depends on how the JSON
    // is spaced; the second has to find its text and fails if that spacing changes.
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("\"bpm\": null"), std::string::npos) << "no tempo: " << line;
        EXPECT_NE(line.find("\"error\": null"), std::string::npos) << line;
    }

    // More threads than one file may need, the "=" spelling with the default number of jobs,
    // several files sharing the budget, and no option at all.
    const std::vector<std::vector<std::string>> variants{
        {"--threads", "8", "-j", "1"},
        {"--threads=3"},
        {"--threads", "2", "-j", "3"},
        {}, // as many as the budget has free
    };
    for (const auto& variant : variants) {
        std::string shown;
        for (const auto& argument : variant)
            shown += " " + argument;
        SCOPED_TRACE("analyse" + shown);
        const auto run = runWith(variant);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, sequential.out);
    }
}

TEST_F(AnalyseCommandTest, EachLineIsPrintedBeforeLaterFilesAreDone)
{
    // Opening a FIFO blocks until someone writes to it, so the second file
    // can't finish before the test lets it: the first line must arrive anyway.
    const auto fifo = file("pending.fifo");
    // mkfifo fails if the name already exists.
    fs::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Two jobs, so that the second file can be opened, and block, while the first is still being
    // analysed. CliProcess is used directly because runCli would wait for the end.
    CliProcess cli(QUINTREL_CLI, {"analyse", "-j", "2", file("click.wav"), fifo});

    const auto first = cli.readLine();
    ASSERT_TRUE(first.has_value());
    expectClickLine(*first, file("click.wav"));

    // Let the second file end empty: connect as a writer and hang up.
    while (cli.running()) {
        const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) {
            close(writer);
            break;
        }
        ASSERT_EQ(errno, ENXIO); // no reader yet
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto run = cli.finish();
    EXPECT_EQ(run.status, 1);
    // The outcome holds all of the output, including the line read earlier, so this also shows
    // that nothing came after it.
    EXPECT_EQ(run.out, *first + "\n");
    EXPECT_TRUE(run.err.starts_with(fifo + ": ")) << run.err;
}

TEST_F(AnalyseCommandTest, JsonGivesOneObjectPerFile)
{
    const auto run = runCli({"analyse", "--json", file("click.wav"), file("silent.wav"), file("missing.wav")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, file("missing.wav") + ": This file can't be found.\n");
    const auto lines = splitLines(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;

    std::vector<JsonObject> objects;
    for (const auto& line : lines) {
        auto object = parseJsonObject(line);
        ASSERT_TRUE(object.has_value()) << "not a JSON object: " << line;
        ASSERT_EQ(object->size(), 11u) << line;
        objects.push_back(*object);
    }
    const auto& click = objects[0];
    EXPECT_EQ(click.at("file"), JsonValue(file("click.wav")));
    ASSERT_TRUE(std::holds_alternative<double>(click.at("bpm"))) << lines[0];
    EXPECT_NEAR(std::get<double>(click.at("bpm")), clickTempo, 0.5);
    ASSERT_TRUE(std::holds_alternative<double>(click.at("confidence"))) << lines[0];
    const double confidence = std::get<double>(click.at("confidence"));
    EXPECT_TRUE(confidence >= 0.5 && confidence <= 1.0) << confidence;
    EXPECT_EQ(click.at("label"), JsonValue(std::string(confidenceText(confidenceLevel(confidence)))));
    EXPECT_EQ(click.at("source"), JsonValue(std::string("analysis")));
    EXPECT_EQ(click.at("error"), JsonValue(nullptr));
    EXPECT_EQ(click.at("errorDetail"), JsonValue(nullptr));
    // No range chosen: none to be outside of.
    EXPECT_EQ(click.at("range"), JsonValue(nullptr));
    EXPECT_EQ(click.at("inRange"), JsonValue(true));
    // Clicks on the beat alone: no faster level, and none in doubt.
    ASSERT_TRUE(std::holds_alternative<JsonRecords>(click.at("alternatives"))) << lines[0];
    for (const auto& reading : std::get<JsonRecords>(click.at("alternatives")))
        EXPECT_LT(reading.at("bpm"), clickTempo) << lines[0];
    EXPECT_EQ(click.at("levelDoubt"), JsonValue(false));

    const JsonObject silent{{"file", file("silent.wav")},
                            {"bpm", nullptr},
                            {"confidence", nullptr},
                            {"label", nullptr},
                            {"source", nullptr},
                            {"range", nullptr},
                            {"inRange", nullptr},
                            {"alternatives", nullptr},
                            {"levelDoubt", nullptr},
                            {"error", nullptr},
                            {"errorDetail", nullptr}};
    EXPECT_EQ(objects[1], silent) << lines[1];
    const JsonObject missing{{"file", file("missing.wav")},
                             {"bpm", nullptr},
                             {"confidence", nullptr},
                             {"label", nullptr},
                             {"source", nullptr},
                             {"range", nullptr},
                             {"inRange", nullptr},
                             {"alternatives", nullptr},
                             {"levelDoubt", nullptr},
                             {"error", "This file can't be found."},
                             {"errorDetail", "No such file or directory"}};
    EXPECT_EQ(objects[2], missing) << lines[2];
}

// Each failure in a sentence on standard error and in "error"; what FFmpeg or
// the system said in "errorDetail" only.
TEST_F(AnalyseCommandTest, ErrorsAreSentencesWithThePlatformsWordsAsTheirDetail)
{
    const fs::path folder = directory() / "failures";
    fs::create_directories(folder / "album.flac");
    std::ofstream(folder / "empty.wav").flush();
    {
        // A FLAC file cut off within its header: FFmpeg says "Input/output
        // error" of its short read, on a drive that is fine.
        runFfmpeg("-f lavfi -i sine=d=1 -c:a flac " + shellQuote((folder / "whole.flac").string()));
        std::ifstream in(folder / "whole.flac", std::ios::binary);
        std::string bytes(30, '\0');
        in.read(bytes.data(), 30);
        std::ofstream(folder / "cut.flac", std::ios::binary) << bytes;
    }
    const struct {
        std::string file;
        std::string sentence;
        std::string detail;
    } cases[] = {
        {(folder / "album.flac").string(), "This is a folder, not a file.", "Is a directory"},
        {(folder / "empty.wav").string(), "This file is empty.", "0 bytes"},
        {(folder / "cut.flac").string(), "This file is damaged or cut off.", "Input/output error"},
        {file("notes.mp3"), "This doesn't look like an audio file.", "Invalid argument"},
        {file("cover.png"), "This file can't be read as audio.", "Stream not found"},
    };
    std::vector<std::string> arguments{"analyse"};
    for (const auto& c : cases)
        arguments.push_back(c.file);
    const auto text = runCli(arguments);
    arguments.insert(arguments.begin() + 1, "--json");
    const auto json = runCli(arguments);
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(text.out, "");
    std::string expectedErrors;
    for (const auto& c : cases)
        expectedErrors += c.file + ": " + c.sentence + "\n";
    EXPECT_EQ(text.err, expectedErrors);
    EXPECT_EQ(json.err, expectedErrors);
    const auto lines = splitLines(json.out);
    ASSERT_EQ(lines.size(), std::size(cases)) << json.out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto object = parseJsonObject(lines[i]);
        ASSERT_TRUE(object.has_value()) << lines[i];
        EXPECT_EQ(object->at("error"), JsonValue(cases[i].sentence)) << lines[i];
        EXPECT_EQ(object->at("errorDetail"), JsonValue(cases[i].detail)) << lines[i];
    }
}

TEST_F(AnalyseCommandTest, ARangeFoldsTheTempoIntoItAndJsonSaysWhetherItFits)
{
    makeClickTrack(file("click174.wav"), 174.0, 20.0, 22050, 1);
    // A tempo is halved or doubled until it lies in the range: 174 / 2 = 87 fits 80-160, and 120 /
    // 2 = 60 fits 50-100, while one already inside stays. For 130-150 neither 60, 120 nor 240
    // fits, so the tempo is left at 120 and inRange is false.
    const struct {
        std::string range;
        std::string file;
        double bpm;
        bool inRange;
    } cases[] = {
        {"80-160", "click174.wav", 87.0, true},
        {"100-200", "click174.wav", 174.0, true},
        {"50-100", "click.wav", 60.0, true},
        {"72.5-145", "click.wav", 120.0, true},
        {"130-150", "click.wav", 120.0, false}, // no octave of 120 fits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + " with --range " + c.range);
        const auto json = runCli({"analyse", "--json", "--range", c.range, file(c.file)});
        // The status is 0 even when the tempo lies outside the range: that is no failure.
        ASSERT_EQ(json.status, 0) << json.err;
        const auto object = parseJsonObject(splitLines(json.out).at(0));
        ASSERT_TRUE(object.has_value()) << json.out;
        ASSERT_TRUE(std::holds_alternative<double>(object->at("bpm"))) << json.out;
        EXPECT_NEAR(std::get<double>(object->at("bpm")), c.bpm, 0.5);
        const auto dash = c.range.find('-');
        // The limits come back as an array of two numbers, whole or not: "72.5-145" has to read as
        // 72.5 and 145. The text run below spells the option with "=", so both forms are covered.
        EXPECT_EQ(object->at("range"), JsonValue(std::vector<double>{std::stod(c.range.substr(0, dash)),
                                                                      std::stod(c.range.substr(dash + 1))}));
        EXPECT_EQ(object->at("inRange"), JsonValue(c.inRange));

        // The text columns show the same tempo.
        const auto text = runCli({"analyse", "--range=" + c.range, file(c.file)});
        ASSERT_EQ(text.status, 0) << text.err;
        const auto fields = columns(splitLines(text.out).at(0));
        ASSERT_EQ(fields.size(), 3u) << text.out;
        EXPECT_NEAR(std::stod(fields[0]), c.bpm, 0.5);
    }
}

TEST_F(AnalyseCommandTest, JsonEscapesAnyFileName)
{
    struct Case {
        std::string name;     // the bytes on the command line
        std::string expected; // what the JSON string must read back as
    };
    // Valid UTF-8 and control characters must survive unchanged. Each byte that isn't part of
    // valid UTF-8 becomes one U+FFFD (ef bf bd): one for the lone e9, two for the sequence cut off
    // after e2 99, three for the encoded surrogate ed a0 80. When adding a case, keep a character
    // that is no hex digit after each \x escape, or it is read as part of it.
    const std::vector<Case> cases{
        {"say \"hi\".wav", "say \"hi\".wav"},
        {"back\\slash.wav", "back\\slash.wav"},
        {"tab\tnew\nline\r.wav", "tab\tnew\nline\r.wav"},
        {"bell\x07 and escape\x1b.wav", "bell\x07 and escape\x1b.wav"},
        {"caf\xc3\xa9 \xe2\x99\xaa.wav", "caf\xc3\xa9 \xe2\x99\xaa.wav"},
        {"latin1 caf\xe9.wav", "latin1 caf\xef\xbf\xbd.wav"},
        {"cut short \xe2\x99.wav", "cut short \xef\xbf\xbd\xef\xbf\xbd.wav"},
        {"surrogate \xed\xa0\x80.wav", "surrogate \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd.wav"},
    };
    std::vector<std::string> arguments{"analyse", "--json"};
    for (const auto& c : cases)
        arguments.push_back(c.name);
    // Run in the suite's folder, where none of these files exist.
    const auto run = runCli(arguments, directory());
    // All of the names are missing files, so each line carries an error; the name has to be
    // escaped properly in that case too.
    EXPECT_EQ(run.status, 1);
    const auto lines = splitLines(run.out);
    ASSERT_EQ(lines.size(), cases.size()) << run.out;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto object = parseJsonObject(lines[i]);
        ASSERT_TRUE(object.has_value()) << "not a JSON object: " << lines[i];
        // Checked after parsing, so it doesn't matter which of the possible escapes the program
        // chose for a character.
        EXPECT_EQ(object->at("file"), JsonValue(cases[i].expected)) << lines[i];
        EXPECT_TRUE(std::holds_alternative<std::string>(object->at("error"))) << lines[i];
    }
}

TEST_F(AnalyseCommandTest, DoubleDashEndsOptions)
{
    // Real audio files under names that look like options, made in the folder the program then
    // runs in, as a full path would no longer begin with a dash.
    for (const char* name : {"-j", "--json"})
        fs::copy_file(file("click.wav"), directory() / name, fs::copy_options::overwrite_existing);
    // The first "-j" is still an option and takes the 2; after "--" the same spelling is a file.
    // Had "--json" been read as an option, the lines would be objects and not columns.
    const auto run = runCli({"analyse", "-j", "2", "--", "-j", "--json"}, directory());
    EXPECT_EQ(run.status, 0) << run.err;
    const auto lines = splitLines(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    expectClickLine(lines[0], "-j");
    expectClickLine(lines[1], "--json");
}

TEST(AnalyseCommandLine, UsageErrorsExitWithTwoAndAnalyseNothing)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string message; // part of what goes to standard error
    };
    // An option that needs a value takes the next argument even if it begins with a dash, so "-3"
    // and "-80-160" are reported as bad values and not as unknown options. A number too large to
    // hold is refused like any other bad one. When an option is repeated, each value is checked: a
    // good "--threads 1" doesn't excuse the 0 after it. Equal ends, as in 80-80, are no range.
    const std::vector<Case> cases{
        {{}, "Usage: quintrel-cli"},
        {{"analyze", "song.wav"}, "unknown command 'analyze'"},
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"analyse"}, "no files"},
        {{"analyse", "--json", "-j", "2"}, "no files"},
        {{"analyse", "--"}, "no files"},
        {{"analyse", "--bpm", "song.wav"}, "unknown option '--bpm'"},
        {{"analyse", "-json", "song.wav"}, "unknown option '-json'"},
        {{"analyse", "song.wav", "-j"}, "-j needs a number"},
        {{"analyse", "song.wav", "--jobs"}, "--jobs needs a number"},
        {{"analyse", "-j", "0", "song.wav"}, "not '0'"},
        {{"analyse", "-j", "-3", "song.wav"}, "not '-3'"},
        {{"analyse", "-j", "two", "song.wav"}, "not 'two'"},
        {{"analyse", "-j2x", "song.wav"}, "not '2x'"},
        {{"analyse", "--jobs=", "song.wav"}, "not ''"},
        {{"analyse", "--jobs=99999999999999999999", "song.wav"}, "not '99999999999999999999'"},
        {{"analyse", "song.wav", "--threads"}, "--threads needs a number of threads"},
        {{"analyse", "--threads", "0", "song.wav"}, "number of threads must be a whole number from 1 up, not '0'"},
        {{"analyse", "--threads", "eight", "song.wav"}, "not 'eight'"},
        {{"analyse", "--threads", "-1", "song.wav"}, "not '-1'"},
        {{"analyse", "--threads=4x", "song.wav"}, "not '4x'"},
        {{"analyse", "--threads=", "song.wav"}, "not ''"},
        {{"analyse", "--threads", "1", "--threads", "0", "song.wav"}, "not '0'"},
        {{"analyse", "-t", "2", "song.wav"}, "unknown option '-t'"},
        {{"analyse", "song.wav", "--range"}, "--range needs a tempo range LO-HI, e.g. 80-160"},
        {{"analyse", "--range", "fast", "song.wav"}, "must be two tempi as LO-HI, e.g. 80-160, not 'fast'"},
        {{"analyse", "--range=80", "song.wav"}, "must be two tempi as LO-HI, e.g. 80-160, not '80'"},
        {{"analyse", "--range=", "song.wav"}, "must be two tempi as LO-HI, e.g. 80-160, not ''"},
        {{"analyse", "--range", "80:160", "song.wav"}, "not '80:160'"},
        {{"analyse", "--range", "160-80", "song.wav"}, "must go from a slower to a faster tempo, not '160-80'"},
        {{"analyse", "--range", "80-80", "song.wav"}, "must go from a slower to a faster tempo"},
        {{"analyse", "--range", "10-160", "song.wav"}, "must lie within 20 to 400 BPM, not '10-160'"},
        {{"analyse", "--range", "200-500", "song.wav"}, "must lie within 20 to 400 BPM"},
        {{"analyse", "--range", "-80-160", "song.wav"}, "not '-80-160'"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& argument : c.arguments)
            shown += " " + argument;
        SCOPED_TRACE("quintrel-cli" + shown);
        const auto run = runCli(c.arguments);
        // Status 2 is kept for a wrong command line, apart from the 1 for files that fail, so a
        // script can tell them apart.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, ""); // song.wav doesn't exist: analysing it would print
        // Looks for a part only, so the words around it may change; the parts that quote the
        // argument make sure the message names the right one.
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST(AnalyseCommandLine, HelpAndVersionGoToStandardOutput)
{
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> mentions;
    };
    const std::vector<Case> cases{
        {{"--help"}, {"Usage: quintrel-cli COMMAND", "analyse"}},
        {{"analyse", "--help"},
         {"Usage: quintrel-cli analyse", "--json", "--jobs", "--threads N", "--range LO-HI", "\"inRange\"",
          "--alternatives", "\"levelDoubt\"", std::string(noBeatText), "Exit status"}},
        {{"analyse", "song.wav", "-h"}, {"Usage: quintrel-cli analyse"}},
        {{"--version"}, {"quintrel-cli "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const auto run = runCli(c.arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        for (const auto& mention : c.mentions)
            EXPECT_NE(run.out.find(mention), std::string::npos) << mention << " missing from\n" << run.out;
    }
}

} // namespace
} // namespace quintrel::test
