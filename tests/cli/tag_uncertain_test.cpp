// quintrel-cli tag on files without a clear beat: skipped and counted unless
// --include-uncertain; what the tags hold afterwards is read with src/tags.

#include "support/cli_process.hpp"
#include "support/test_audio.hpp"
#include "tags/tempo_tags.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quintrel::test {
namespace {

namespace fs = std::filesystem;

CliProcess::Outcome runCli(const std::vector<std::string>& arguments)
{
    return CliProcess(QUINTREL_CLI, arguments).finish();
}

std::string bytesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TagUncertainTest : public ::testing::Test {
protected:
    // 20 s of noise, which the analysis reads as "Uncertain: no clear beat".
    std::string noise(const std::string& name, int seed)
    {
        const auto file = folder / name;
        runFfmpeg("-f lavfi -i anoisesrc=d=20:c=white:a=0.3:seed=" + std::to_string(seed) +
                  " -ar 44100 -ac 2 " + shellQuote(file.string()));
        return file.string();
    }

    TempDir folder;
};

TEST_F(TagUncertainTest, SkipsFilesWithoutAClearBeatAndSaysHowMany)
{
    const auto first = noise("hiss.mp3", 1);
    const auto click = (folder / "click.mp3").string();
    makeClickTrack(click, 120, 20);
    const auto second = noise("rain.flac", 2);
    const auto before = bytesOf(first);

    const auto run = runCli({"tag", first, click, second});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "-\tSkipped: no clear beat\t" + first + "\n" +
                           "120\tTempo 120 written to the file's tags\t" + click + "\n" +
                           "-\tSkipped: no clear beat\t" + second + "\n");
    EXPECT_EQ(run.err, "Skipped 2 files with no clear beat; --include-uncertain writes them too.\n");
    EXPECT_EQ(bytesOf(first), before);
    EXPECT_FALSE(tags::readTempo(second));
    EXPECT_EQ(tags::readTempo(click), 120.0);

    // One file: one in the count; a dry run skips it the same way.
    const auto dry = runCli({"tag", "--dry-run", first});
    ASSERT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(dry.out, "-\tSkipped: no clear beat\t" + first + "\n");
    EXPECT_EQ(dry.err, "Skipped 1 file with no clear beat; --include-uncertain writes them too.\n");
}

TEST_F(TagUncertainTest, IncludeUncertainWritesThemToo)
{
    const auto file = noise("hiss.mp3", 1);
    const auto run = runCli({"tag", "--include-uncertain", file});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const auto tab = run.out.find('\t');
    ASSERT_NE(tab, std::string::npos) << run.out;
    const std::string written = run.out.substr(0, tab);
    EXPECT_EQ(run.out, written + "\tTempo " + written + " written to the file's tags\t" + file + "\n");
    const auto tagged = tags::readTempo(file);
    ASSERT_TRUE(tagged);
    EXPECT_EQ(*tagged, std::stod(written));
}

} // namespace
} // namespace quintrel::test
