// quintrel-cli analyse with its library, run as a user would: a file seen
// before is shown from the library, found again by its audio after mutagen
// rewrote its tags, with the tempo the user set; two runs at once, a run
// killed with SIGKILL, shards, lists of files, export and import, and a
// library that can't be used.

#include "support/cli_process.hpp"
#include "support/read_only_folder.hpp"
#include "support/test_audio.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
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

// A shell line, for what is piped into the program.
CliProcess::Outcome runShell(const std::string& script)
{
    return CliProcess("/bin/sh", {"-c", script}).finish();
}

std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// What Python's own sqlite3 module says of the file.
std::string integrityOf(const fs::path& database)
{
    const std::string script = "import sqlite3, sys\n"
                               "print(sqlite3.connect(sys.argv[1]).execute('PRAGMA integrity_check').fetchone()[0])\n";
    const auto run = CliProcess(QUINTREL_PYTHON, {"-c", script, database.string()}).finish();
    return run.status == 0 ? run.out : "(failed: " + run.err + ")";
}

void retagWithMutagen(const fs::path& file)
{
    const std::string script = "import sys, mutagen\n"
                               "f = mutagen.File(sys.argv[1], easy=True)\n"
                               "if f.tags is None: f.add_tags()\n"
                               "f['title'] = 'Retagged ' + 'x' * 20000\n"
                               "f['artist'] = 'Someone Else'\n"
                               "f.save()\n";
    const auto run = CliProcess(QUINTREL_PYTHON, {"-c", script, file.string()}).finish();
    ASSERT_EQ(run.status, 0) << run.err;
}

class AnalyseLibraryTest : public ::testing::Test {
protected:
    // A library of each test's own, even when the tests run in one process.
    void SetUp() override { useDataHome(folder / "data"); }
    fs::path dataHome() const { return std::getenv("XDG_DATA_HOME"); }
    fs::path database() const { return dataHome() / "quintrel" / "library.sqlite3"; }
    void useDataHome(const fs::path& folder) { ::setenv("XDG_DATA_HOME", folder.c_str(), 1); }

    // A click track at its own tempo: each has audio of its own.
    std::string track(const std::string& name, double bpm, double seconds = 8.0)
    {
        const fs::path file = folder / name;
        makeClickTrack(file, bpm, seconds);
        return file.string();
    }
    // Written directly: quicker for many files.
    std::string impulses(const std::string& name, double bpm, double seconds = 5.0)
    {
        const fs::path file = folder / name;
        writeWav(file, impulseTrain(bpm, seconds), static_cast<int>(analysisRate), 1);
        return file.string();
    }
    // The user's choice for the file's audio, as another library would hand it over.
    void setChoice(const std::string& file, double bpm)
    {
        std::string identity;
        for (const std::string& line : splitLines(runCli({"library", "export"}).out)) {
            const Json entry = Json::parse(line);
            if (entry.contains("seen") && entry.at("seen").at("path") == fs::absolute(file).lexically_normal().string())
                identity = entry.at("identity");
        }
        ASSERT_FALSE(identity.empty()) << file << " is not in the library";
        const fs::path lines = folder / "choice.jsonl";
        std::ofstream(lines) << Json{{"identity", identity}, {"user", {{"bpm", bpm}, {"checked", true}}}}.dump()
                             << "\n";
        const auto run = runCli({"library", "import", lines.string()});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "0 added, 1 merged, 0 rejected\n");
    }

    TempDir folder;
};

TEST_F(AnalyseLibraryTest, ASecondRunShowsTheSameFromTheLibraryWithoutAnalysing)
{
    const std::vector<std::string> files = {track("a.wav", 100), track("b.flac", 128), track("c.mp3", 150, 40.0)};
    struct Case {
        std::vector<std::string> options;
        const char* secondRun; // what --verbose says of each file the second time
    };
    const std::vector<Case> cases = {
        {{"--json", "--map"}, ": from the library\n"},
        {{"--json"}, ": from the library\n"},       // the map kept serves a run without one
        {{"--alternatives", "--range", "80-160"}, ": from the library\n"},
        {{"--reanalyse", "--json"}, ": analysed\n"},  // analysed again, and kept
        {{"--no-library"}, ": analysed\n"},
    };
    std::vector<std::string> first = {"analyse", "--verbose", "--map"};
    first.insert(first.end(), files.begin(), files.end());
    const auto kept = runCli(first);
    ASSERT_EQ(kept.status, 0) << kept.err;
    for (const std::string& file : files)
        EXPECT_EQ(countOf(kept.err, file + ": analysed\n"), 1u) << kept.err;

    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        std::vector<std::string> arguments = {"analyse", "--verbose"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.insert(arguments.end(), files.begin(), files.end());
        std::vector<std::string> fresh = arguments;
        if (c.options.front() != "--no-library")
            fresh.insert(fresh.begin() + 1, "--no-library");
        const auto analysed = runCli(fresh);
        const auto run = runCli(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, analysed.out) << "the library's result is the analysis's";
        for (const std::string& file : files)
            EXPECT_EQ(countOf(run.err, file + c.secondRun), 1u) << run.err;
    }
    // A run that asks for the map of files kept without one measures it.
    const std::string fresh = track("d.wav", 90);
    ASSERT_EQ(runCli({"analyse", fresh}).status, 0);
    const auto mapped = runCli({"analyse", "--verbose", "--map", fresh});
    EXPECT_EQ(mapped.err, fresh + ": analysed\n");
    EXPECT_EQ(runCli({"analyse", "--verbose", "--map", fresh}).err, fresh + ": from the library\n");
}

TEST_F(AnalyseLibraryTest, TagsRewrittenByMutagenAreFoundByTheAudioWithTheUsersTempo)
{
    for (const char* extension : {".mp3", ".flac", ".m4a", ".ogg"}) {
        SCOPED_TRACE(extension);
        const std::string file = track(std::string("song") + extension, 120);
        const auto first = runCli({"analyse", "--verbose", "--json", file});
        ASSERT_EQ(first.status, 0) << first.err;
        EXPECT_EQ(first.err, file + ": analysed\n");
        const Json analysed = Json::parse(first.out);
        EXPECT_EQ(analysed.at("source"), "analysis");
        setChoice(file, 60.0);

        retagWithMutagen(file);
        const auto second = runCli({"analyse", "--verbose", "--json", file});
        ASSERT_EQ(second.status, 0) << second.err;
        EXPECT_EQ(second.err, file + ": from the library, found by its audio\n");
        const Json shown = Json::parse(second.out);
        EXPECT_EQ(shown.at("bpm"), 60.0);
        EXPECT_EQ(shown.at("source"), "user");
        EXPECT_EQ(shown.at("label"), "Steady beat") << "the label stays the analysis's, without the text's note";
        EXPECT_EQ(shown.at("confidence"), analysed.at("confidence"));
        EXPECT_EQ(shown.at("alternatives"), analysed.at("alternatives"));

        const auto text = runCli({"analyse", "--range", "100-200", file});
        EXPECT_EQ(text.out, "60.0\tSteady beat (set by you)\t" + file + "\n") << "a range does not fold the user's tempo";
    }
}

TEST_F(AnalyseLibraryTest, NewAudioUnderTheSameNameIsAnalysedAndTheOldChoiceNotApplied)
{
    const std::string file = track("song.wav", 120);
    ASSERT_EQ(runCli({"analyse", file}).status, 0);
    setChoice(file, 60.0);
    EXPECT_EQ(runCli({"analyse", file}).out, "60.0\tSteady beat (set by you)\t" + file + "\n");

    track("song.wav", 150);
    const auto run = runCli({"analyse", "--json", file});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, file + ": its audio changed since you set its tempo to 60.0; analysed again, without your choice.\n");
    const Json shown = Json::parse(run.out);
    EXPECT_NEAR(shown.at("bpm").get<double>(), 150.0, 1.0);
    EXPECT_EQ(shown.at("source"), "analysis");
    // Said once: the new audio is the file's now.
    EXPECT_EQ(runCli({"analyse", file}).err, "");
}

TEST_F(AnalyseLibraryTest, TwoRunsAtOnceBothKeepTheirResults)
{
    std::vector<std::string> first;
    std::vector<std::string> second;
    for (int i = 0; i < 12; ++i)
        (i % 2 ? second : first).push_back(impulses("f" + std::to_string(i) + ".wav", 70.0 + 9.0 * i));
    std::vector<std::string> a = {"analyse", "-j", "2"};
    a.insert(a.end(), first.begin(), first.end());
    std::vector<std::string> b = {"analyse", "-j", "2"};
    b.insert(b.end(), second.begin(), second.end());
    CliProcess one(QUINTREL_CLI, a);
    CliProcess two(QUINTREL_CLI, b);
    const auto oneDone = one.finish();
    const auto twoDone = two.finish();
    EXPECT_EQ(oneDone.status, 0) << oneDone.err;
    EXPECT_EQ(twoDone.status, 0) << twoDone.err;
    EXPECT_EQ(oneDone.err + twoDone.err, "") << "neither run had to go without the library";

    std::vector<std::string> all = {"analyse", "--verbose"};
    all.insert(all.end(), first.begin(), first.end());
    all.insert(all.end(), second.begin(), second.end());
    const auto again = runCli(all);
    EXPECT_EQ(countOf(again.err, ": from the library\n"), 12u) << again.err;
    EXPECT_EQ(integrityOf(database()), "ok\n");
}

TEST_F(AnalyseLibraryTest, ARunKilledMidwayLeavesAnIntactLibraryAndTheNextAnalysesOnlyWhatIsMissing)
{
    std::vector<std::string> files;
    for (int i = 0; i < 40; ++i)
        files.push_back(impulses("t" + std::to_string(i) + ".wav", 61.0 + 3.5 * i, 8.0));
    std::vector<std::string> arguments = {"analyse", "-j", "2"};
    arguments.insert(arguments.end(), files.begin(), files.end());
    CliProcess run(QUINTREL_CLI, arguments);
    std::vector<std::string> printed;
    for (int i = 0; i < 5; ++i) {
        const auto line = run.readLine();
        ASSERT_TRUE(line) << "the run ended early";
        printed.push_back(*line);
    }
    run.sendSignal(SIGKILL);
    const auto killed = run.finish();
    ASSERT_EQ(killed.status, -1) << "the run ended before it was killed: make it longer";

    EXPECT_EQ(integrityOf(database()), "ok\n");
    std::vector<std::string> verbose = {"analyse", "--verbose", "-j", "2"};
    verbose.insert(verbose.end(), files.begin(), files.end());
    const auto resumed = runCli(verbose);
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(splitLines(resumed.out).size(), files.size());
    // Every file whose line was printed was kept before it was printed.
    for (std::size_t i = 0; i < printed.size(); ++i)
        EXPECT_EQ(countOf(resumed.err, files[i] + ": from the library\n"), 1u) << resumed.err;
    const std::size_t analysed = countOf(resumed.err, ": analysed\n");
    EXPECT_EQ(analysed + countOf(resumed.err, ": from the library\n"), files.size()) << resumed.err;
    EXPECT_LE(analysed, files.size() - printed.size());
    EXPECT_GT(analysed, 0u) << "the kill came after the last file: make the run longer";
    EXPECT_EQ(countOf(runCli(verbose).err, ": from the library\n"), files.size());
}

TEST_F(AnalyseLibraryTest, TagWritesTheUsersTempoAndLeavesTheFileKnownToTheLibrary)
{
    const std::string file = track("song.mp3", 120);
    ASSERT_EQ(runCli({"analyse", file}).status, 0);
    setChoice(file, 60.0);
    const auto tagged = runCli({"tag", "--verbose", file});
    ASSERT_EQ(tagged.status, 0) << tagged.err;
    EXPECT_EQ(tagged.out, "60\tTempo 60 written to the file's tags\t" + file + "\n");
    EXPECT_EQ(tagged.err, file + ": from the library\n");
    // Its new tags neither make it unknown nor need its audio read again.
    const auto after = runCli({"analyse", "--verbose", "--show-tags", file});
    EXPECT_EQ(after.out, "60.0\tSteady beat (set by you)\t60\t" + file + "\n");
    EXPECT_EQ(after.err, file + ": from the library\n");
}

// The file names of a --json run, in order.
std::vector<std::string> namesIn(const std::string& out)
{
    std::vector<std::string> names;
    for (const std::string& line : splitLines(out))
        names.push_back(Json::parse(line).at("file"));
    return names;
}

TEST_F(AnalyseLibraryTest, ShardsShareTheFilesWhateverTheirOrder)
{
    std::vector<std::string> names;
    for (int i = 0; i < 60; ++i)
        names.push_back("music/album " + std::to_string(i / 10) + "/track " + std::to_string(i) + ".flac");
    std::vector<std::string> reversed(names.rbegin(), names.rend());
    for (const unsigned count : {1u, 3u, 7u}) {
        std::multiset<std::string> union_;
        for (unsigned k = 1; k <= count; ++k) {
            const std::string shard = std::to_string(k) + "/" + std::to_string(count);
            std::vector<std::string> forward = {"analyse", "--no-library", "--json", "--shard", shard};
            forward.insert(forward.end(), names.begin(), names.end());
            std::vector<std::string> backward = {"analyse", "--no-library", "--json", "--shard", shard};
            backward.insert(backward.end(), reversed.begin(), reversed.end());
            std::vector<std::string> mine = namesIn(runCli(forward).out);
            std::vector<std::string> theirs = namesIn(runCli(backward).out);
            std::sort(mine.begin(), mine.end());
            std::sort(theirs.begin(), theirs.end());
            EXPECT_EQ(mine, theirs) << shard;
            if (count > 1) {
                EXPECT_LT(mine.size(), names.size()) << shard;
            }
            union_.insert(mine.begin(), mine.end());
        }
        // Each file in exactly one shard.
        EXPECT_EQ(union_, std::multiset<std::string>(names.begin(), names.end())) << count;
    }
    for (const char* wrong : {"0/3", "4/3", "3", "1/0", "a/b", "1/3x"}) {
        const auto run = runCli({"analyse", "--shard", wrong, "x.wav"});
        EXPECT_EQ(run.status, 2) << wrong;
        EXPECT_NE(run.err.find(wrong), std::string::npos) << run.err;
    }
}

TEST_F(AnalyseLibraryTest, FilesFromAListOnStandardInputOrInAFile)
{
    const std::string a = impulses("a.wav", 100);
    const std::string spaced = impulses("with space.wav", 120);
    const std::string broken = (folder / "line\nbreak.wav").string();
    fs::copy_file(impulses("source.wav", 140), broken);

    const auto lines = runShell("printf '%s\\n\\n%s\\n' " + shellQuote(a) + " " + shellQuote(spaced) + " | " +
                                shellQuote(QUINTREL_CLI) + " analyse --json --files-from - " + shellQuote(a));
    ASSERT_EQ(lines.status, 0) << lines.err;
    EXPECT_EQ(namesIn(lines.out), (std::vector<std::string>{a, a, spaced})) << "operands first, then the list";

    const auto nul = runShell("printf '%s\\0%s\\0' " + shellQuote(broken) + " " + shellQuote(spaced) + " | " +
                              shellQuote(QUINTREL_CLI) + " analyse --json --null --files-from -");
    ASSERT_EQ(nul.status, 0) << nul.err;
    EXPECT_EQ(namesIn(nul.out), (std::vector<std::string>{broken, spaced}));

    const fs::path list = folder / "list.txt";
    std::ofstream(list) << spaced << "\n" << a << "\n";
    EXPECT_EQ(namesIn(runCli({"analyse", "--json", "--files-from", list.string()}).out),
              (std::vector<std::string>{spaced, a}));
    const auto missing = runCli({"analyse", "--files-from", (folder / "none.txt").string()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("none.txt"), std::string::npos) << missing.err;
    // An empty list is nothing to do, not a mistake.
    const auto empty = runShell(shellQuote(QUINTREL_CLI) + " analyse --files-from - < /dev/null");
    EXPECT_EQ(empty.status, 0) << empty.err;
    EXPECT_EQ(empty.out, "");
}

TEST_F(AnalyseLibraryTest, ExportedLinesImportIntoAnEmptyLibraryAndTheUsersChoicesWin)
{
    const std::string a = track("a.flac", 100);
    const std::string b = track("b.mp3", 130);
    ASSERT_EQ(runCli({"analyse", "--map", a, b}).status, 0);
    setChoice(a, 200.0);
    const auto exported = runCli({"library", "export"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    ASSERT_EQ(splitLines(exported.out).size(), 2u) << exported.out;
    const fs::path lines = folder / "shard.jsonl";
    std::ofstream(lines) << exported.out;

    // Another machine's library: empty, then holding an analysis and another
    // choice of its own for a.
    TempDir other;
    useDataHome(other.path());
    const auto imported = runCli({"library", "import", lines.string()});
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "2 added, 0 merged, 0 rejected\n");
    EXPECT_EQ(runCli({"library", "export"}).out, exported.out);
    EXPECT_EQ(runCli({"analyse", "--verbose", a}).err, a + ": from the library\n");

    TempDir third;
    useDataHome(third.path());
    ASSERT_EQ(runCli({"analyse", a}).status, 0);
    setChoice(a, 50.0);
    const fs::path withJunk = folder / "junk.jsonl";
    std::ofstream(withJunk) << exported.out << "not a line of a library\n";
    const auto merged = runCli({"library", "import", withJunk.string()});
    EXPECT_EQ(merged.status, 1);
    EXPECT_EQ(merged.out, "1 added, 1 merged, 1 rejected\n");
    EXPECT_EQ(merged.err, withJunk.string() + ":3: not a library line\n");
    EXPECT_EQ(runCli({"analyse", a}).out, "200.0\tSteady beat (set by you)\t" + a + "\n");
}


TEST_F(AnalyseLibraryTest, WithoutAUsableLibraryTheRunGoesOnAndSaysWhyOnce)
{
    const std::string a = impulses("a.wav", 100);
    const std::string b = impulses("b.wav", 120);
    const std::string expected = runCli({"analyse", "--no-library", a, b}).out;

    ReadOnlyFolder readOnly(folder / "readonly");
    if (readOnly.usable()) {
        useDataHome(readOnly.path);
        const auto run = runCli({"analyse", "-j", "2", a, b});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, expected);
        EXPECT_EQ(splitLines(run.err).size(), 1u) << run.err;
        EXPECT_NE(run.err.find("can't be written to"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Analysing without the library"), std::string::npos) << run.err;
    }

    // A library of a newer version is left as it is.
    TempDir newer;
    useDataHome(newer.path());
    ASSERT_EQ(runCli({"analyse", a}).status, 0);
    const fs::path file = newer / "quintrel/library.sqlite3";
    const auto bumped = CliProcess(QUINTREL_PYTHON, {"-c",
                                                     "import sqlite3, sys\n"
                                                     "c = sqlite3.connect(sys.argv[1])\n"
                                                     "c.execute('PRAGMA user_version=999')\n"
                                                     "c.commit()\n",
                                                     file.string()})
                            .finish();
    ASSERT_EQ(bumped.status, 0) << bumped.err;
    const auto run = runCli({"analyse", a, b});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(splitLines(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find("newer version"), std::string::npos) << run.err;

    // A damaged one is moved aside, named, and a new one started.
    TempDir damaged;
    useDataHome(damaged.path());
    fs::create_directories(damaged / "quintrel");
    std::ofstream(damaged / "quintrel/library.sqlite3") << std::string(8192, 'x');
    const auto moved = runCli({"analyse", "--verbose", a});
    EXPECT_EQ(moved.status, 0);
    EXPECT_NE(moved.err.find("was moved to " + (damaged / "quintrel/library.sqlite3.damaged-").string()),
              std::string::npos)
        << moved.err;
    EXPECT_EQ(runCli({"analyse", "--verbose", a}).err, a + ": from the library\n");
}

} // namespace
} // namespace quintrel::test
