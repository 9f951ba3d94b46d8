// A failing tag write never harms the file: the original's bytes stay as
// they were and no copy is left beside it.

#include "support/test_audio.hpp"
#include "tags/tag_error.hpp"
#include "tags/tag_fixtures.hpp"
#include "tags/tempo_tags.hpp"
#include "tags/write_faults.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace quintrel::tags {
namespace {

using test::TempDir;
using Code = TagError::Code;
namespace fs = std::filesystem;

const test::TagFormat mp3{".mp3", "-c:a libmp3lame -b:a 96k", true};

// Runs the write, which must fail with `code`, and checks that the file and
// its folder are as they were.
void expectRefused(const fs::path& file, Code code, FaultHook fault = {}, const std::string& message = {})
{
    if (!fault)
        fault = [](WriteStep) { return 0; };
    const auto folder = fs::is_directory(file) ? file : file.parent_path();
    const auto entries = test::folderEntries(folder);
    const auto bytes = fs::is_regular_file(file) ? test::fileBytes(file) : std::vector<char>{};
    try {
        writeTempo(file, 128, {.overwrite = true}, fault);
        ADD_FAILURE() << "written: " << file;
    } catch (const TagError& error) {
        EXPECT_EQ(error.code(), code) << error.what();
        EXPECT_NE(std::string(error.what()), "");
        if (!message.empty()) {
            EXPECT_EQ(error.what(), message);
        }
    }
    EXPECT_EQ(test::folderEntries(folder), entries) << "a copy was left behind";
    if (fs::is_regular_file(file)) {
        EXPECT_EQ(test::fileBytes(file), bytes) << "the file changed";
    }
}

TEST(SafeWrite, RefusesWhatItMustNotReplace)
{
    TempDir folder;
    const auto original = test::makeTaggedFile(folder.path(), "track", mp3);

    expectRefused(folder.path(), Code::isFolder);
    expectRefused(folder / "missing.mp3", Code::missing);

    const auto text = folder / "notes.mp3";
    std::ofstream(text) << "Not audio at all, whatever the name says.\n";
    expectRefused(text, Code::notAudio, {}, "This file can't be read as audio.");

    const auto second = folder / "second name.mp3";
    fs::create_hard_link(original, second);
    expectRefused(original, Code::hardLinked, {},
                  "This file has 2 hard links; replacing it would split them, so it was left as it was.");
    expectRefused(second, Code::hardLinked);
    fs::remove(second);

    // Marked read-only: refused even for the super-user, who could write it.
    fs::permissions(original, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    expectRefused(original, Code::readOnlyFile);
    fs::permissions(original, fs::perms::owner_read | fs::perms::owner_write);

    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    expectRefused(original, Code::readOnlyFolder);
    fs::permissions(folder.path(), fs::perms::owner_all);
}

TEST(SafeWrite, FollowsASymbolicLinkToItsTarget)
{
    TempDir folder;
    fs::create_directory(folder / "music");
    const auto target = test::makeTaggedFile(folder / "music", "track", mp3);
    const auto link = folder / "link.mp3";
    fs::create_symlink(target, link);

    EXPECT_EQ(writeTempo(link, 125, {}).kind, WriteOutcome::Kind::written);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), target);
    EXPECT_EQ(readTempo(target), 125.0);
    EXPECT_EQ(test::folderEntries(folder.path()), (std::vector<std::string>{"link.mp3", "music"}));
    EXPECT_EQ(test::folderEntries(folder / "music"), std::vector<std::string>{"track.mp3"});

    fs::remove(target);
    expectRefused(link, Code::missing);
}

TEST(SafeWrite, KeepsPermissionsAndOwner)
{
    TempDir folder;
    const auto file = test::makeTaggedFile(folder.path(), "track", mp3);
    ::chmod(file.c_str(), 0640);
    const bool canGiveAway = ::geteuid() == 0;
    if (canGiveAway) {
        ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    }

    EXPECT_EQ(writeTempo(file, 128, {}).kind, WriteOutcome::Kind::written);

    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (canGiveAway) {
        EXPECT_EQ(info.st_uid, 65534u);
        EXPECT_EQ(info.st_gid, 65534u);
    } else {
        EXPECT_EQ(info.st_uid, ::geteuid());
    }
}

// The user's extended attributes (a tagger's marks, a download's origin) go
// with the content into the new file.
TEST(SafeWrite, KeepsUserExtendedAttributes)
{
    TempDir folder;
    const auto file = test::makeTaggedFile(folder.path(), "track", mp3);
    const std::string value = "https://example.org/track";
    if (::setxattr(file.c_str(), "user.xdg.origin.url", value.data(), value.size(), 0) != 0)
        GTEST_SKIP() << "no user extended attributes here: " << std::generic_category().message(errno);

    EXPECT_EQ(writeTempo(file, 128, {}).kind, WriteOutcome::Kind::written);

    std::string read(256, '\0');
    const ssize_t size = ::getxattr(file.c_str(), "user.xdg.origin.url", read.data(), read.size());
    ASSERT_GE(size, 0) << "the attribute was dropped";
    read.resize(static_cast<std::size_t>(size));
    EXPECT_EQ(read, value);
}

// Each step fails as the system would make it fail; the file stays whole.
TEST(SafeWrite, AFailureAtAnyStepLeavesTheFileAlone)
{
    struct Case {
        WriteStep step;
        int error;
        Code code;
    };
    const std::vector<Case> cases{
        {WriteStep::copy, ENOSPC, Code::copyFailed},   {WriteStep::copy, EIO, Code::copyFailed},
        {WriteStep::tag, ENOSPC, Code::tagWriteFailed}, {WriteStep::check, EIO, Code::checkFailed},
        {WriteStep::flush, EIO, Code::replaceFailed},   {WriteStep::replace, EXDEV, Code::replaceFailed},
    };
    TempDir folder;
    const auto file = test::makeTaggedFile(folder.path(), "track", mp3);
    for (const Case& fault : cases) {
        SCOPED_TRACE(static_cast<int>(fault.step));
        expectRefused(file, fault.code, [&](WriteStep step) { return step == fault.step ? fault.error : 0; });
    }
    expectRefused(file, Code::copyFailed, [](WriteStep step) { return step == WriteStep::copy ? ENOSPC : 0; },
                  "Couldn't make a copy to write the tags safely: No space left on device. "
                  "The file was left as it was.");
    EXPECT_EQ(readTempo(file), std::nullopt);
}

// Whether the kernel grants this process read leases on files in folder.
bool leasesGranted(const fs::path& folder)
{
    const auto probe = folder / "lease-probe";
    std::ofstream(probe) << "x";
    const int fd = ::open(probe.c_str(), O_RDONLY);
    const bool granted = fd >= 0 && ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
    if (fd >= 0)
        ::close(fd);
    fs::remove(probe);
    return granted;
}

// Another program opening the file for writing while its copy is made: the
// write is refused and what the other program writes ends up in the file.
// With a lease its open is held back (and fails at once when non-blocking);
// without, its write is seen before the rename.
TEST(SafeWrite, AnotherProgramsWriteIsNeverLost)
{
    TempDir folder;
    const auto file = test::makeTaggedFile(folder.path(), "track", mp3);
    const auto before = test::fileBytes(file);
    const bool leased = leasesGranted(folder.path());
    bool openedMeanwhile = false;
    const auto outcome = [&] {
        try {
            writeTempo(file, 128, {}, [&](WriteStep step) {
                if (step == WriteStep::flush) {
                    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK);
                    if (fd >= 0) {
                        openedMeanwhile = true;
                        EXPECT_EQ(::write(fd, "more", 4), 4);
                        ::close(fd);
                    } else {
                        EXPECT_EQ(errno, EWOULDBLOCK);
                    }
                }
                return 0;
            });
        } catch (const TagError& error) {
            return std::pair{error.code(), std::string(error.what())};
        }
        return std::pair{Code::missing, std::string("written")};
    }();
    EXPECT_EQ(openedMeanwhile, !leased);
    if (leased) {
        EXPECT_EQ(outcome, std::pair(Code::openElsewhere, std::string("The file is open in another program.")));
        std::ofstream(file, std::ios::app | std::ios::binary) << "more";
    } else {
        EXPECT_EQ(outcome.first, Code::changedMeanwhile) << outcome.second;
    }
    auto expected = before;
    expected.insert(expected.end(), {'m', 'o', 'r', 'e'});
    EXPECT_EQ(test::fileBytes(file), expected);
    EXPECT_EQ(test::folderEntries(folder.path()), std::vector<std::string>{"track.mp3"});
}

// A file another program holds open for writing is not touched at all.
TEST(SafeWrite, AFileOpenForWritingElsewhereIsRefused)
{
    TempDir folder;
    if (!leasesGranted(folder.path()))
        GTEST_SKIP() << "no read leases here; the checks around the rename stand in for them";
    const auto file = test::makeTaggedFile(folder.path(), "track", mp3);
    const int writer = ::open(file.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(writer, 0);
    expectRefused(file, Code::openElsewhere, {}, "The file is open in another program.");
    ::close(writer);
    EXPECT_EQ(writeTempo(file, 128, {}).kind, WriteOutcome::Kind::written);
}

// The copy is opened as other programs open it and compared packet for
// packet: a write that damages the audio, however little, or that hides the
// container behind a tag, is never renamed over the original.
TEST(SafeWrite, ACopyWhoseAudioDiffersIsNeverRenamed)
{
    struct Case {
        std::string name;
        std::string extension;
        std::string encoder;
        CopyHook damage;
    };
    // One byte flipped half-way: inside some packet's payload.
    const CopyHook flipHalfWay = [](int copy) {
        struct stat info {};
        ASSERT_EQ(::fstat(copy, &info), 0);
        const off_t at = info.st_size / 2;
        char byte = 0;
        ASSERT_EQ(::pread(copy, &byte, 1, at), 1);
        byte = static_cast<char>(byte ^ 0x5a);
        ASSERT_EQ(::pwrite(copy, &byte, 1, at), 1);
    };
    // An ID3v2 tag put in front of a container that has none: FFmpeg itself
    // would skip it, other programs do not.
    const CopyHook tagInFront = [](int copy) {
        struct stat info {};
        ASSERT_EQ(::fstat(copy, &info), 0);
        std::vector<char> bytes(static_cast<std::size_t>(info.st_size));
        ASSERT_EQ(::pread(copy, bytes.data(), bytes.size(), 0), info.st_size);
        std::vector<char> tagged{'I', 'D', '3', 3, 0, 0, 0, 0, 0, 10};
        tagged.resize(20, 0);
        tagged.insert(tagged.end(), bytes.begin(), bytes.end());
        ASSERT_EQ(::pwrite(copy, tagged.data(), tagged.size(), 0), static_cast<ssize_t>(tagged.size()));
    };
    const std::vector<Case> cases{
        {"mp3 payload", ".mp3", "-c:a libmp3lame -b:a 96k", flipHalfWay},
        {"flac payload", ".flac", "-c:a flac", flipHalfWay},
        {"wav payload", ".wav", "-c:a pcm_s16le", flipHalfWay},
        {"wav behind a tag", ".wav", "-c:a pcm_s16le", tagInFront},
        {"m4a behind a tag", ".m4a", "-c:a aac -b:a 96k", tagInFront},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TempDir folder;
        const auto file = test::makeTaggedFile(folder.path(), "track", {test.extension, test.encoder, true});
        const auto bytes = test::fileBytes(file);
        try {
            writeTempo(file, 128, {}, [](WriteStep) { return 0; }, test.damage);
            ADD_FAILURE() << "a damaged copy replaced the file";
        } catch (const TagError& error) {
            EXPECT_EQ(error.code(), Code::audioChanged) << error.what();
            EXPECT_STREQ(error.what(), "Writing the tags would have changed the audio. The file was left as it was.");
        }
        EXPECT_EQ(test::folderEntries(folder.path()), std::vector<std::string>{file.filename().string()});
        EXPECT_EQ(test::fileBytes(file), bytes);
    }
}

// A real full file system where one can be mounted (a small tmpfs needs the
// right to mount); elsewhere the injected fault above stands in for it.
TEST(SafeWrite, AFullFileSystemLeavesTheFileAlone)
{
    TempDir folder;
    const auto source = test::makeTaggedFile(folder.path(), "track", mp3);
    const auto mountPoint = folder / "small";
    fs::create_directory(mountPoint);
    const auto size = fs::file_size(source);
    const std::string options = "size=" + std::to_string(size + size / 2);
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, options.c_str()) != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here (" << std::generic_category().message(errno)
                     << "); the copy step's injected ENOSPC covers a full disk";
    struct Unmount {
        fs::path point;
        ~Unmount() { ::umount2(point.c_str(), MNT_DETACH); }
    } unmount{mountPoint};

    const auto file = mountPoint / "track.mp3";
    fs::copy_file(source, file);
    expectRefused(file, Code::copyFailed);
}

} // namespace
} // namespace quintrel::tags
