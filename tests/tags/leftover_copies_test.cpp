// Copies of a write that was killed are removed by whoever next touches the
// folder, once no process holds them; without unnamed files (FAT) a write
// leaves nothing behind either.

#include "support/test_audio.hpp"
#include "tags/tag_error.hpp"
#include "tags/tag_fixtures.hpp"
#include "tags/tempo_tags.hpp"
#include "tags/write_faults.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

namespace quintrel::tags {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

const test::TagFormat flac{".flac", "-c:a flac", true};

TEST(LeftoverCopies, OnlyCopiesNoProcessHoldsAreRemoved)
{
    TempDir folder;
    const std::vector<std::string> names{
        ".track.quintrel-AbC123.flac", // left by a killed write
        ".track.quintrel-XyZ789.flac", // a write under way holds it
        ".track.quintrel-short.flac",  // not a name a write makes
        "track.quintrel-AbC123.flac",  // not hidden: someone's own file
        "track.flac",
    };
    for (const auto& name : names)
        std::ofstream(folder / name) << "bytes";
    const int held = ::open((folder / names[1]).c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    EXPECT_EQ(leftoverCopies(folder.path()), std::vector<fs::path>{folder / names[0]});
    EXPECT_EQ(test::folderEntries(folder.path()).size(), names.size()) << "listing removed something";
    EXPECT_EQ(removeLeftoverCopies(folder.path()), std::vector<fs::path>{folder / names[0]});
    EXPECT_FALSE(fs::exists(folder / names[0]));
    EXPECT_TRUE(fs::exists(folder / names[1]));

    ::close(held); // the writer is gone
    EXPECT_EQ(removeLeftoverCopies(folder.path()), std::vector<fs::path>{folder / names[1]});
    EXPECT_EQ(test::folderEntries(folder.path()), (std::vector<std::string>{names[2], names[4], names[3]}));
}

// O_TMPFILE refused as FAT refuses it: the copy is named from the start,
// and neither a write nor a failure at any step leaves it behind.
TEST(LeftoverCopies, WithoutUnnamedFilesAWriteLeavesNothing)
{
    TempDir folder;
    const auto file = test::makeTaggedFile(folder.path(), "track", flac);
    const auto bytes = test::fileBytes(file);
    std::vector<WriteStep> reached;
    for (const WriteStep failing : {WriteStep::copy, WriteStep::tag, WriteStep::check, WriteStep::flush,
                                    WriteStep::replace}) {
        SCOPED_TRACE(static_cast<int>(failing));
        EXPECT_THROW(writeTempo(file, 128, {}, [&](WriteStep step) {
                         if (step == WriteStep::unnamedCopy)
                             return EOPNOTSUPP;
                         if (step == failing) {
                             // The copy is there, under its name, while the write goes on.
                             EXPECT_EQ(test::folderEntries(folder.path()).size(), 2u);
                             return EIO;
                         }
                         return 0;
                     }),
                     TagError);
        EXPECT_EQ(test::folderEntries(folder.path()), std::vector<std::string>{"track.flac"});
        EXPECT_TRUE(test::fileBytes(file) == bytes);
    }
    EXPECT_EQ(writeTempo(file, 128, {}, [](WriteStep step) { return step == WriteStep::unnamedCopy ? EOPNOTSUPP : 0; })
                  .kind,
              WriteOutcome::Kind::written);
    EXPECT_EQ(readTempo(file), 128.0);
    EXPECT_EQ(test::folderEntries(folder.path()), std::vector<std::string>{"track.flac"});
}

} // namespace
} // namespace quintrel::tags
