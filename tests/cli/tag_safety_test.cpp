// quintrel-cli tag where writes are stopped, where the file system has no
// unnamed files (a real FAT image) and where another user owns the file.

#include "cli/tag_cli_fixture.hpp"
#include "support/cli_process.hpp"
#include "support/test_audio.hpp"
#include "tags/tempo_tags.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quintrel::test {
namespace {

namespace fs = std::filesystem;

// Without unnamed files (O_TMPFILE refused, as FAT refuses it) the copy
// has a name from the start: SIGINT, SIGTERM and SIGHUP remove it at any
// step, and what a SIGKILL leaves the next analyse of the folder removes,
// as does a tag that writes nothing; a dry run only lists it.
TEST_F(TagCommandTest, WithoutUnnamedFilesAStoppedWriteLeavesNothingForLong)
{
    const auto file = click("track.flac");
    const auto before = bytesOf(file);
    ::setenv("QUINTREL_TEST_REFUSE_UNNAMED_COPY", "1", 1);
    for (const std::string step : {"copy", "tag", "check", "flush", "replace"}) {
        for (const std::string signal : {"INT", "TERM", "HUP", "KILL"}) {
            SCOPED_TRACE(step + ":" + signal);
            ::setenv("QUINTREL_TEST_STOP_TAG_WRITE", (step + ":" + signal).c_str(), 1);
            const auto run = runCli({"tag", file});
            ::unsetenv("QUINTREL_TEST_STOP_TAG_WRITE");
            EXPECT_EQ(run.status, -1) << "not stopped: " << run.out << run.err;
            EXPECT_TRUE(bytesOf(file) == before) << "the file changed";
            EXPECT_EQ(folderNames().size(), signal == "KILL" ? 2u : 1u);
            if (signal == "KILL") {
                const auto copy = folderNames()[0];
                EXPECT_EQ(copy.rfind(".track.quintrel-", 0), 0u) << copy;
                const auto listed = runCli({"tag", "--dry-run", file});
                EXPECT_EQ(listed.status, 0) << listed.err;
                EXPECT_EQ(listed.err, "quintrel-cli tag: would remove " + (folder / copy).string() +
                                          ", a copy a stopped tag write left behind\n");
                EXPECT_EQ(folderNames().size(), 2u) << "a dry run removed it";
                const auto analysed = runCli({"analyse", file});
                EXPECT_EQ(analysed.status, 0) << analysed.err;
                EXPECT_EQ(folderNames(), std::vector<std::string>{"track.flac"});
            }
        }
    }
    ::unsetenv("QUINTREL_TEST_REFUSE_UNNAMED_COPY");
}

// However many threads are writing, the signal that stops one removes every
// copy made so far, and no thread makes one after it.
TEST_F(TagCommandTest, ASignalAmongManyWritersLeavesNoCopy)
{
    std::vector<std::string> arguments{"tag", "-j", "300"};
    const auto first = click("track.wav");
    for (int i = 0; i < 300; ++i) {
        const auto name = (folder / ("track " + std::to_string(i) + ".wav")).string();
        fs::copy_file(first, name);
        arguments.push_back(name);
    }
    fs::remove(first);
    ::setenv("QUINTREL_TEST_REFUSE_UNNAMED_COPY", "1", 1);
    for (const std::string stop : {"check:TERM", "flush:INT"}) {
        SCOPED_TRACE(stop);
        ::setenv("QUINTREL_TEST_STOP_TAG_WRITE", stop.c_str(), 1);
        const auto run = runCli(arguments);
        ::unsetenv("QUINTREL_TEST_STOP_TAG_WRITE");
        EXPECT_EQ(run.status, -1);
        const auto names = folderNames();
        EXPECT_EQ(std::count_if(names.begin(), names.end(),
                                [](const std::string& name) { return name.find(".quintrel-") != std::string::npos; }),
                  0);
        EXPECT_EQ(names.size(), 300u);
    }
    ::unsetenv("QUINTREL_TEST_REFUSE_UNNAMED_COPY");
}

// Runs a shell command; its exit status.
int shell(const std::string& command)
{
    return std::system(command.c_str());
}

// A FAT file system of its own, mounted with fusefat, which refuses
// O_TMPFILE as the kernel's FAT does (this kernel has none).
class FatImage {
public:
    explicit FatImage(const fs::path& folder) : image_(folder / "fat.img"), mountPoint_(folder / "fat")
    {
        fs::create_directory(mountPoint_);
        if (shell("command -v mkfs.vfat >/dev/null && command -v fusefat >/dev/null") != 0) {
            reason_ = "mkfs.vfat (dosfstools) or fusefat is missing";
            return;
        }
        if (shell("truncate -s 64M " + shellQuote(image_.string()) + " && mkfs.vfat " + shellQuote(image_.string()) +
                  " >/dev/null") != 0) {
            reason_ = "mkfs.vfat failed";
            return;
        }
        if (shell("fusefat -o rw+ " + shellQuote(image_.string()) + " " + shellQuote(mountPoint_.string()) +
                  " >/dev/null 2>&1") != 0) {
            reason_ = "fusefat can't mount here (no /dev/fuse, or no right to mount)";
            return;
        }
        mounted_ = true;
    }
    ~FatImage()
    {
        if (mounted_)
            shell("fusermount -u " + shellQuote(mountPoint_.string()));
    }
    FatImage(const FatImage&) = delete;
    FatImage& operator=(const FatImage&) = delete;

    const std::string& unavailable() const { return reason_; }
    const fs::path& path() const { return mountPoint_; }

private:
    fs::path image_;
    fs::path mountPoint_;
    std::string reason_;
    bool mounted_ = false;
};

std::vector<std::string> copiesIn(const fs::path& folder)
{
    std::vector<std::string> copies;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".quintrel-") != std::string::npos)
            copies.push_back(entry.path().filename().string());
    return copies;
}

// On a real FAT file system: 20 writes killed at every step leave their
// copies (FAT has no unnamed files, nor hidden ones), and the next analyse
// of the folder removes every one; a write there works as anywhere.
TEST_F(TagCommandTest, KillsOnFatLeaveNoCopyAfterTheNextAnalyse)
{
    FatImage fat(folder.path());
    if (!fat.unavailable().empty())
        GTEST_SKIP() << fat.unavailable();
    std::vector<std::string> files;
    for (const std::string name : {"one.flac", "two.mp3", "three.wav"}) {
        const auto made = click(name);
        // fusefat can't set a mode, nor truncate: each is written afresh.
        std::ofstream(fat.path() / name, std::ios::binary) << bytesOf(made);
        files.push_back((fat.path() / name).string());
    }
    const auto before = bytesOf(files[0]);
    const std::vector<std::string> steps{"copy", "tag", "check", "flush", "replace"};
    std::size_t mostLeft = 0;
    for (int kill = 0; kill < 20; ++kill) {
        SCOPED_TRACE(kill);
        ::setenv("QUINTREL_TEST_STOP_TAG_WRITE", (steps[static_cast<std::size_t>(kill) % steps.size()] + ":KILL").c_str(),
                 1);
        std::vector<std::string> arguments{"tag", "-j", "3"};
        arguments.insert(arguments.end(), files.begin(), files.end());
        const auto run = runCli(arguments);
        ::unsetenv("QUINTREL_TEST_STOP_TAG_WRITE");
        EXPECT_EQ(run.status, -1) << run.out << run.err;
        mostLeft = std::max(mostLeft, copiesIn(fat.path()).size());
    }
    EXPECT_GE(mostLeft, 1u) << "no kill left a copy: the test shows nothing";
    EXPECT_TRUE(bytesOf(files[0]) == before);

    const auto analysed = runCli({"analyse", files[0]});
    EXPECT_EQ(analysed.status, 0) << analysed.err;
    EXPECT_EQ(copiesIn(fat.path()), std::vector<std::string>{});

    std::vector<std::string> arguments{"tag"};
    arguments.insert(arguments.end(), files.begin(), files.end());
    const auto written = runCli(arguments);
    EXPECT_EQ(written.status, 0) << written.err;
    for (const auto& file : files)
        EXPECT_EQ(tags::readTempo(file), 120.0) << file;
    EXPECT_EQ(copiesIn(fat.path()), std::vector<std::string>{});
}

// Two real users sharing a group-writable folder: one can't take the
// other's file by writing its tempo, unless told to.
TEST_F(TagCommandTest, AnotherUsersFileKeepsItsOwnerOrIsLeftAlone)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making the two users this needs takes the super-user";
    const std::string group = "quintrel-share";
    const std::string owner = "quintrel-qa";
    const std::string other = "quintrel-qb";
    ASSERT_EQ(shell("getent group " + group + " >/dev/null || groupadd " + group), 0);
    for (const auto& user : {owner, other})
        ASSERT_EQ(shell("id -u " + user + " >/dev/null 2>&1 || useradd -M -U -s /usr/sbin/nologin -G " + group + " " +
                        user + " 2>/dev/null || id -u " + user + " >/dev/null"),
                  0);
    const auto share = folder / "share";
    fs::create_directory(share);
    ASSERT_EQ(shell("chgrp " + group + " " + shellQuote(share.string()) + " && chmod 2775 " + shellQuote(share.string()) +
                    " && chmod 755 " + shellQuote(folder.path().string())),
              0);
    const auto file = (share / "track.mp3").string();
    fs::copy_file(click("track.mp3"), file);
    ASSERT_EQ(shell("chown " + owner + ":" + group + " " + shellQuote(file) + " && chmod 664 " + shellQuote(file)), 0);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    const auto before = bytesOf(file);

    const auto runAs = [&](const std::string& user, const std::vector<std::string>& arguments) {
        std::vector<std::string> command{"--reuid=" + user, "--regid=" + user, "--init-groups", QUINTREL_CLI};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return CliProcess("/usr/bin/setpriv", command).finish();
    };
    auto run = runAs(other, {"tag", file});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, file + ": This file belongs to another user; its tempo was not written.\n");
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, info.st_uid);
    EXPECT_EQ(after.st_ino, info.st_ino) << "the file was replaced";
    EXPECT_TRUE(bytesOf(file) == before);

    run = runAs(other, {"tag", "--allow-owner-change", file});
    EXPECT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_NE(after.st_uid, info.st_uid);
    EXPECT_EQ(after.st_gid, info.st_gid);
    EXPECT_EQ(after.st_mode & 07777, 0664u);
    EXPECT_EQ(tags::readTempo(file), 120.0);

    // The owner writing their own file keeps it theirs.
    ASSERT_EQ(shell("chown " + owner + ":" + group + " " + shellQuote(file)), 0);
    run = runAs(owner, {"tag", "--overwrite", "--decimals", "1", file});
    EXPECT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, info.st_uid);
    EXPECT_EQ(after.st_gid, info.st_gid);
}

} // namespace
} // namespace quintrel::test
