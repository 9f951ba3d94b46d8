// quintrel-cli tag and analyse --show-tags, run as a user would, on files
// made with ffmpeg; what the tags hold afterwards is read with src/tags.

#include "cli/tag_cli_fixture.hpp"
#include "support/cli_process.hpp"
#include "support/test_audio.hpp"
#include "tags/tempo_tags.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace quintrel::test {
namespace {

namespace fs = std::filesystem;

TEST_F(TagCommandTest, WritesEachFilesTempoAndSaysSo)
{
    // The two formats keep their tags differently, ID3 in MP3 and Vorbis comments in FLAC, so one
    // run covers both ways of writing.
    const auto mp3 = click("a.mp3");
    const auto flac = click("b.flac");
    auto run = runCli({"tag", mp3, flac});
    ASSERT_EQ(run.status, 0) << run.err;
    // Each line is the tempo, what was done and the file, separated by tabs and in the order of
    // the arguments.
    EXPECT_EQ(run.out, "120\tTempo 120 written to the file's tags\t" + mp3 + "\n" +
                           "120\tTempo 120 written to the file's tags\t" + flac + "\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(tags::readTempo(mp3), 120.0);
    EXPECT_EQ(tags::readTempo(flac), 120.0);

    // The second run finds the tempo the first one wrote, and having nothing to do counts as
    // success.
    run = runCli({"tag", mp3});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "120\tThe file's tags already say 120\t" + mp3 + "\n");
}

TEST_F(TagCommandTest, KeepsADifferentTempoUnlessToldToOverwrite)
{
    const auto file = click("tagged.mp3", "-metadata TBPM=64");
    const auto before = bytesOf(file);

    auto run = runCli({"tag", file});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "64\tKept the tempo 64 already in the file's tags\t" + file + "\n");

    run = runCli({"tag", "--dry-run", "--overwrite", file});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "120\tWould replace the tempo 64 with 120\t" + file + "\n");
    EXPECT_EQ(bytesOf(file), before) << "a dry run wrote";

    run = runCli({"tag", "--overwrite", "--decimals", "1", "--range", "40-80", file});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = splitLines(run.out);
    ASSERT_EQ(lines.size(), 1u);
    const std::string written = lines[0].substr(0, lines[0].find('\t'));
    EXPECT_EQ(lines[0], written + "\tTempo " + written + " written to the file's tags\t" + file);
    EXPECT_EQ(written.size() - written.find('.'), 2u) << "not one decimal: " << written;
    EXPECT_NEAR(std::stod(written), 60.0, 0.5);
    EXPECT_EQ(tags::readTempo(file), std::stod(written));
}

TEST_F(TagCommandTest, ReportsEveryFileInOrderAndFailsForTheOnesItCouldNotWrite)
{
    const auto good = click("good.mp3");
    const auto silent = (folder / "silent.wav").string();
    // Ten seconds of zeros in one channel: it decodes well but has no beat, which is reported on
    // standard output and isn't an error.
    writeWav(silent, std::vector<float>(10 * 22050, 0.0f), 22050, 1);
    const auto notes = (folder / "notes.mp3").string();
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the program reads it.
    std::ofstream(notes) << "Not audio.\n";
    const auto linked = click("linked.mp3");
    // A second name for the same data. Putting a new file in place of one name would leave the
    // other with the old content, so the command must refuse.
    fs::create_hard_link(linked, folder / "second name.mp3");
    const auto linkedBefore = bytesOf(linked);

    // Two jobs may finish in any order, yet each stream must list its files as given here: silent
    // and good on standard output, notes and linked on standard error.
    const auto run = runCli({"tag", "-j", "2", notes, silent, linked, good});
    // Failed files make the status 1 but don't stop the run, as good, the last argument, is still
    // written.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "-\tNo steady beat found in this file; left alone\t" + silent + "\n" +
                           "120\tTempo 120 written to the file's tags\t" + good + "\n");
    const auto errors = splitLines(run.err);
    ASSERT_EQ(errors.size(), 2u) << run.err;
    // rfind with position 0 tests only whether the line starts with the file's name; the rest of
    // this message is left open.
    EXPECT_EQ(errors[0].rfind(notes + ": ", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1], linked + ": This file has 2 hard links; replacing it would split them, so it was left "
                                  "as it was.");
    EXPECT_EQ(bytesOf(linked), linkedBefore);
    EXPECT_EQ(tags::readTempo(silent), std::nullopt);
}

TEST_F(TagCommandTest, RefusesAWrongCommandLine)
{
    const auto file = click("a.mp3");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"tag"}, {"tag", "--decimals", "3", file}, {"tag", "-j", "0", file},
          {"tag", "--range", "80", file}, {"tag", "--show-tags", file}}) {
        const auto run = runCli(arguments);
        EXPECT_EQ(run.status, 2) << arguments.back();
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("Usage: quintrel-cli tag"), std::string::npos) << run.err;
    }
    EXPECT_EQ(tags::readTempo(file), std::nullopt);
    const auto help = runCli({"tag", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--overwrite"), std::string::npos);
}

TEST_F(TagCommandTest, AnalyseShowsWhatTheTagsSay)
{
    // The tag has a decimal comma and must be read as 128.5. It differs from the 120 of the
    // clicks, so the value in the TAGS column can't be the measured tempo.
    const auto tagged = click("tagged.mp3", "-metadata TBPM=128,5");
    const auto plain = click("plain.flac");

    auto run = runCli({"analyse", "--show-tags", tagged, plain});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = splitLines(run.out);
    ASSERT_EQ(lines.size(), 2u);
    // TEMPO, LABEL, TAGS, FILE.
    EXPECT_EQ(lines[0].substr(lines[0].find('\t')), "\tSteady beat\t128.5\t" + tagged);
    // Cutting at the first tab drops the measured tempo, which this test doesn't pin. A file
    // without a tempo tag shows "-" in the column.
    EXPECT_EQ(lines[1].substr(lines[1].find('\t')), "\tSteady beat\t-\t" + plain);

    run = runCli({"analyse", "--json", "--show-tags", tagged, plain});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto objects = splitLines(run.out);
    ASSERT_EQ(objects.size(), 2u);
    const auto first = parseJsonObject(objects[0]);
    const auto second = parseJsonObject(objects[1]);
    ASSERT_TRUE(first && second) << run.out;
    EXPECT_EQ(first->at("tagBpm"), JsonValue(128.5));
    EXPECT_EQ(second->at("tagBpm"), JsonValue(nullptr));

    // Whole tempi print as whole numbers, and without the option there is no such field.
    tags::writeTempo(plain, 128, {});
    run = runCli({"analyse", "--json", "--show-tags", plain});
    // The comma right after 128 is part of the searched text, so "128.0" would not match. The raw
    // text is searched because a parsed number no longer shows how it was written.
    EXPECT_NE(run.out.find("\"tagBpm\": 128,"), std::string::npos) << run.out;
    run = runCli({"analyse", "--json", plain});
    EXPECT_EQ(run.out.find("tagBpm"), std::string::npos) << run.out;
}

// Content another format than its name says: the tag kind the name calls
// for would hide the content from other programs, so nothing is written.
TEST_F(TagCommandTest, RefusesAFileWhoseContentIsNotWhatItsNameSays)
{
    // Each row has the ffmpeg options that put another format under the .mp3 name, and the kind
    // the message must give. ALAC and AAC share the M4A container, so both must be called M4A.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"-c:a alac -f ipod", "M4A"},
        {"-c:a aac -f ipod", "M4A"},
        {"-c:a pcm_s16le -f wav", "WAV"},
        {"-c:a wmav2 -f asf", "WMA"},
        {"-c:a flac -f flac", "FLAC"},
    };
    for (const auto& [encoder, kind] : cases) {
        SCOPED_TRACE(encoder);
        const auto file = click("misnamed.mp3", encoder);
        const auto before = bytesOf(file);
        const auto run = runCli({"tag", file});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, file + ": This file holds " + kind + " audio but is named .mp3; rename it to tag it.\n");
        EXPECT_TRUE(bytesOf(file) == before) << "the file changed";
        // The refusal must also leave no copy in the folder.
        EXPECT_EQ(folderNames(), std::vector<std::string>{"misnamed.mp3"});
        // Every row uses the same name, so the file is removed before the next one is made.
        fs::remove(file);
    }
}

// A write stopped by a signal at any of its steps leaves the file as it was
// and no copy: SIGINT, SIGTERM and SIGHUP remove the copy, and a copy a
// SIGKILL left is removed by the next write in that folder.
TEST_F(TagCommandTest, AnInterruptedWriteLeavesNothingBehind)
{
    const auto file = click("track.flac");
    const auto before = bytesOf(file);
    // Five steps and four signals give twenty runs on the same file. Since none may change it, the
    // bytes read once above serve for all of them.
    for (const std::string step : {"copy", "tag", "check", "flush", "replace"}) {
        for (const std::string signal : {"INT", "TERM", "HUP", "KILL"}) {
            SCOPED_TRACE(step + ":" + signal);
            ::setenv("QUINTREL_TEST_STOP_TAG_WRITE", (step + ":" + signal).c_str(), 1);
            // The variable holds the step and the signal, such as "copy:INT", and the program
            // inherits it. It is set for this run only, so that the last write below isn't
            // stopped.
            const auto run = runCli({"tag", file});
            ::unsetenv("QUINTREL_TEST_STOP_TAG_WRITE");
            // A process ended by a signal has no exit code and is reported as -1; any other status
            // means that the stop didn't happen.
            EXPECT_EQ(run.status, -1) << "not stopped: " << run.out << run.err;
            EXPECT_TRUE(bytesOf(file) == before) << "the file changed";
            // Only a SIGKILL between naming the copy and renaming it can leave it.
            const bool named = signal == "KILL" && step == "replace";
            // Two names are the track and the copy. That happens only for replace with KILL, the
            // last of the twenty runs, so the copy is still there for the write below to clear.
            EXPECT_EQ(folderNames().size(), named ? 2u : 1u);
        }
    }
    // This write runs to its end and must do two things: remove the copy the last SIGKILL left and
    // tag the track.
    const auto written = runCli({"tag", file});
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(folderNames(), std::vector<std::string>{"track.flac"});
    EXPECT_EQ(tags::readTempo(file), 120.0);
}

// A tag that holds no tempo from 20 to 400 is kept without --overwrite, and
// the line says what was kept.
TEST_F(TagCommandTest, KeepsATagThatIsNotATempoAndSaysSo)
{
    const auto file = click("counter.mp3", "-metadata TBPM=99999");
    EXPECT_EQ(tags::readTempo(file), std::nullopt);
    auto run = runCli({"tag", file});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "-\tKept \"99999\" in the file's tempo tag, which isn't a tempo\t" + file + "\n");
    run = runCli({"tag", "--overwrite", file});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(tags::readTempo(file), 120.0);
}

// One object per file, whatever was made of it; names as they are.
TEST_F(TagCommandTest, JsonSaysWhatWasDoneWithEachFile)
{
    const auto written = click("a\nnew line.mp3");
    const auto kept = click("kept.mp3", "-metadata TBPM=64");
    const auto silent = (folder / "silent.wav").string();
    writeWav(silent, std::vector<float>(10 * 22050, 0.0f), 22050, 1);
    const auto linked = click("linked.mp3");
    fs::create_hard_link(linked, folder / "second name.mp3");

    const auto run = runCli({"tag", "--json", written, kept, silent, linked});
    EXPECT_EQ(run.status, 1);
    const auto lines = splitLines(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    struct Expected {
        std::string file;
        JsonValue bpm;
        std::string action;
        std::string message;
    };
    const std::vector<Expected> expected{
        {written, 120.0, "written", "Tempo 120 written to the file's tags"},
        {kept, 64.0, "kept", "Kept the tempo 64 already in the file's tags"},
        {silent, nullptr, "skipped", "No steady beat found in this file; left alone"},
        {linked, nullptr, "refused",
         "This file has 2 hard links; replacing it would split them, so it was left as it was."},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const auto object = parseJsonObject(lines[i]);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->size(), 4u);
        EXPECT_EQ(object->at("file"), JsonValue(expected[i].file));
        EXPECT_EQ(object->at("bpm"), expected[i].bpm);
        EXPECT_EQ(object->at("action"), JsonValue(expected[i].action));
        EXPECT_EQ(object->at("message"), JsonValue(expected[i].message));
    }
    EXPECT_EQ(run.err, linked + ": This file has 2 hard links; replacing it would split them, so it was left as it "
                                "was.\n");
    EXPECT_NE(lines[0].find("/a\\nnew line.mp3\""), std::string::npos) << lines[0];
}

// A name's control characters would break the line it is on (or worse, a
// terminal's display): the text output shows them as C escapes.
TEST_F(TagCommandTest, NamesWithControlCharactersAreEscaped)
{
    const auto newline = click("two\nlines.mp3");
    const auto tab = click("tab\tand \\ backslash.mp3");
    const auto escape = click("bell\x07.mp3");
    const auto plain = click("plain \\ name.mp3");
    const auto run = runCli({"tag", newline, tab, escape, plain});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string folderName = folder.path().string();
    EXPECT_EQ(run.out, "120\tTempo 120 written to the file's tags\t" + folderName + "/two\\nlines.mp3\n"
                       "120\tTempo 120 written to the file's tags\t" + folderName + "/tab\\tand \\\\ backslash.mp3\n"
                       "120\tTempo 120 written to the file's tags\t" + folderName + "/bell\\x07.mp3\n"
                       "120\tTempo 120 written to the file's tags\t" + plain + "\n");

    const auto missing = folderName + "/gone\r.mp3";
    const auto failed = runCli({"tag", missing});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err.rfind(folderName + "/gone\\r.mp3: ", 0), 0u) << failed.err;
    EXPECT_NE(runCli({"tag", "--help"}).out.find("C escapes"), std::string::npos);
}

} // namespace
} // namespace quintrel::test
