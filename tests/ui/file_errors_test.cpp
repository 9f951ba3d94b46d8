// Failures in the window's own words: a file that fails to decode shows
// the decoder's sentence, and what FFmpeg or the system said on hover (the
// File panel's message, a listed row's tooltip); a tag write refused because
// the file belongs to another user asks whether to write anyway, for the
// file shown and once for the list; listing a folder removes the copies
// killed tag writes left in it.

#include "ui/window_fixture.hpp"

#include "analysis/errors.hpp"
#include "state/file/file_jobs.hpp"
#include "tags/tag_error.hpp"
#include "tags/tempo_tags.hpp"

#include <QAccessible>
#include <QTest>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

namespace quintrel {
namespace {

using test::fileSource;
using test::processEventsUntil;
using test::WindowTest;
using Result = TempoEstimator::Result;
namespace fs = std::filesystem;

const QString writeAnyway = "Write it anyway? The file then belongs to you and your group.";

// What the real analysis throws for the file.
FileFailure decodeFailureOf(const fs::path& file)
{
    try {
        searchFileInBackground(file, {});
    } catch (const FileError& error) {
        return {QString::fromUtf8(error.what()), QString::fromStdString(error.detail())};
    }
    ADD_FAILURE() << file << " decodes";
    return {};
}

// Files that fail as users' files do: bytes that are no audio under a WAV
// name, and a FLAC cut off after its first bytes.
void makeDamagedFiles(const fs::path& folder)
{
    std::ofstream noise(folder / "noise.wav", std::ios::binary);
    for (int i = 0; i < 40 * 256; ++i)
        noise.put(static_cast<char>(i % 256));
    noise.close();
    const fs::path whole = folder / "whole.flac";
    test::makeClickTrack(whole, 120, 4, 44100, 1, "-c:a flac");
    std::ifstream in(whole, std::ios::binary);
    std::string start(60, '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    std::ofstream(folder / "cut.flac", std::ios::binary) << start;
    fs::remove(whole);
}

class FileErrors : public WindowTest {
protected:
    void openOnFiles()
    {
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    }

    QUrl urlOf(const fs::path& path) const { return QUrl::fromLocalFile(QString::fromStdString(path.string())); }

    // Drops the paths on the zone, as a file manager's drag does.
    void dropPaths(const std::vector<fs::path>& paths)
    {
        QQuickItem* zone = need("dropZone");
        ASSERT_TRUE(zone);
        QMimeData data;
        QList<QUrl> urls;
        for (const auto& path : paths)
            urls.append(urlOf(path));
        data.setUrls(urls);
        ASSERT_TRUE(dragEnter(zone, data));
        dragMove(zone, data);
        ASSERT_TRUE(drop(zone, data));
    }

    bool opened(const QString& dialog)
    {
        QObject* found = lookup(dialog);
        return found && found->property("opened").toBool();
    }

    QQuickItem* rowNamed(const QString& name)
    {
        return shownItemWhere([&](QQuickItem* item) {
            return item->objectName().startsWith("fileRow") && item->property("name").toString() == name;
        });
    }

    // Moves the mouse onto the item, as a user does before its tooltip shows.
    void hoverOver(QQuickItem* item)
    {
        QTest::mouseMove(&window(), centreOf(item) + QPoint(1, 0));
        QTest::mouseMove(&window(), centreOf(item));
    }
};

// The panel's red message is the sentence; what FFmpeg said shows when the
// mouse rests on it, and screen readers read it as the message's description.
TEST_F(FileErrors, ThePanelShowsTheSentenceAndWhatFFmpegSaidOnHover)
{
    realAnalysis = true;
    makeDamagedFiles(folder.path());
    ASSERT_NO_FATAL_FAILURE(openOnFiles());
    for (const char* name : {"noise.wav", "cut.flac"}) {
        SCOPED_TRACE(name);
        const FileFailure expected = decodeFailureOf(folder / name);
        ASSERT_FALSE(expected.detail.isEmpty());
        ASSERT_NE(expected.text, expected.detail);

        dropPaths({folder / name});
        ASSERT_TRUE(processEventsUntil([&] { return store->fileName() == QString(name) && !store->analysing(); }));
        settle();
        ASSERT_TRUE(need("fileErrorText"));
        EXPECT_EQ(text("fileErrorText"), expected.text);
        EXPECT_FALSE(showsText(expected.detail)) << "the detail shown before the mouse rests on the message";
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(need("fileErrorText"));
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->text(QAccessible::Description), expected.detail);

        hoverOver(need("fileErrorText"));
        EXPECT_TRUE(processEventsUntil([&] { return showsText(expected.detail); }));
        QTest::mouseMove(&window(), QPoint(5, 5));
        EXPECT_TRUE(processEventsUntil([&] { return !showsText(expected.detail); }));
    }
}

// A row's tooltip gives its error in full with what FFmpeg said on the next
// line; selected, the row's error is the panel's, detail and all.
TEST_F(FileErrors, ARowsTooltipGivesWhatFFmpegSaidUnderItsSentence)
{
    realAnalysis = true;
    makeDamagedFiles(folder.path());
    const FileFailure noise = decodeFailureOf(folder / "noise.wav");
    const FileFailure cut = decodeFailureOf(folder / "cut.flac");
    ASSERT_NO_FATAL_FAILURE(openOnFiles());
    dropPaths({folder / "noise.wav", folder / "cut.flac"});
    ASSERT_TRUE(processEventsUntil([&] { return files->rowCount() == 2 && files->analysedCount() == 2; }));
    settle();

    QQuickItem* row = rowNamed("noise.wav");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->findChild<QQuickItem*>("rowState")->property("text").toString(), noise.text);
    const QString tip = noise.text + "\n" + noise.detail;
    EXPECT_EQ(row->property("toolTip").toString(), tip);
    EXPECT_EQ(rowNamed("cut.flac")->property("toolTip").toString(), cut.text + "\n" + cut.detail);
    ASSERT_FALSE(showsText(tip));
    hoverOver(row);
    EXPECT_TRUE(processEventsUntil([&] { return showsText(tip); }));
    QTest::mouseMove(&window(), QPoint(5, 5));

    click(row);
    ASSERT_TRUE(processEventsUntil([&] { return store->fileName() == QString("noise.wav"); }));
    EXPECT_EQ(store->fileError(), noise.text);
    EXPECT_EQ(store->file().property("errorDetail").toString(), noise.detail);
}

// The file shown belongs to another user: the refusal is shown in plain
// words and the window asks. Escape leaves the file as it is; Write Anyway
// writes the same tempo, letting the owner change.
TEST_F(FileErrors, AnotherUsersFileIsWrittenOnlyWhenTheUserSaysSo)
{
    fakeTags->ownedByAnother("song.wav");
    fakeTags->decideByTempo();
    fakeTags->openGate();
    ASSERT_NO_FATAL_FAILURE(openOnFiles());
    showFileResult(128, 0.9);
    const QString refusal = QString::fromStdString(tags::otherOwnerMessage);

    click("writeTagsButton");
    ASSERT_TRUE(processEventsUntil([&] { return opened("ownerDialog"); }));
    EXPECT_EQ(text("ownerDialogQuestion"), refusal + " " + writeAnyway);
    EXPECT_EQ(text("tagErrorText"), refusal);
    key(Qt::Key_Escape);
    ASSERT_TRUE(processEventsUntil([&] { return !opened("ownerDialog"); }));
    settle();
    ASSERT_EQ(fakeTags->writes().size(), 1u) << "written after Escape";
    EXPECT_FALSE(fakeTags->writes()[0].options.allowOwnerChange);
    EXPECT_EQ(fakeTags->tempo("song.wav"), std::nullopt);
    EXPECT_EQ(text("tagErrorText"), refusal) << "the refusal stays in sight";

    click("writeTagsButton");
    ASSERT_TRUE(processEventsUntil([&] { return opened("ownerDialog"); }));
    click("ownerDialogWrite");
    ASSERT_TRUE(processEventsUntil([&] { return isShown("tagMessage"); }));
    ASSERT_EQ(fakeTags->writes().size(), 3u);
    EXPECT_TRUE(fakeTags->writes()[2].options.allowOwnerChange);
    EXPECT_DOUBLE_EQ(fakeTags->writes()[2].bpm, 128);
    EXPECT_EQ(text("tagMessage"), "Tempo 128 written to the file's tags");
    EXPECT_FALSE(isShown("tagErrorText"));
    settle();
    EXPECT_FALSE(opened("ownerDialog")) << "asked again after writing";
}

// The list asks once, after all its writes, for every file of another user
// together; Write Anyway writes those files only.
TEST_F(FileErrors, TheListAsksOnceForAllFilesOfAnotherUser)
{
    for (const char* name : {"mine.wav", "theirs.wav", "also theirs.wav"})
        std::ofstream(folder / name) << "x";
    analysis->set("mine.wav", {Result{120, 0.8}, {}});
    analysis->set("theirs.wav", {Result{128, 0.8}, {}});
    analysis->set("also theirs.wav", {Result{90, 0.8}, {}});
    analysis->releaseAll();
    fakeTags->ownedByAnother("theirs.wav");
    fakeTags->ownedByAnother("also theirs.wav");
    fakeTags->decideByTempo();
    fakeTags->openGate();
    ASSERT_NO_FATAL_FAILURE(openOnFiles());
    dropPaths({folder / "mine.wav", folder / "theirs.wav", folder / "also theirs.wav"});
    ASSERT_TRUE(processEventsUntil([&] { return files->analysedCount() == 3 && enabled("writeListTagsButton"); }));

    click("writeListTagsButton");
    ASSERT_TRUE(processEventsUntil([&] { return opened("writeTagsDialog"); }));
    click("writeTagsWrite");
    ASSERT_TRUE(processEventsUntil([&] { return opened("listOwnerDialog"); }));
    EXPECT_EQ(fakeTags->writes().size(), 3u);
    EXPECT_EQ(text("listOwnerDialogQuestion"),
              "2 files belong to another user or to a group you are not in, so their tempo was not written. "
              "Write it anyway? The files then belong to you and your group.");
    const QString refusal = QString::fromStdString(tags::otherOwnerMessage);
    EXPECT_TRUE(rowNamed("theirs.wav")->property("toolTip").toString().split('\n').contains(refusal));

    click("listOwnerDialogWrite");
    ASSERT_TRUE(processEventsUntil([&] { return fakeTags->writes().size() == 5 && !files->writingTags(); }));
    settle();
    std::vector<std::string> again;
    for (std::size_t i = 3; i < 5; ++i) {
        EXPECT_TRUE(fakeTags->writes()[i].options.allowOwnerChange);
        again.push_back(fakeTags->writes()[i].file.filename().string());
    }
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, (std::vector<std::string>{"also theirs.wav", "theirs.wav"}));
    EXPECT_EQ(fakeTags->tempo("theirs.wav"), 128);
    EXPECT_TRUE(rowNamed("theirs.wav")
                    ->property("toolTip")
                    .toString()
                    .split('\n')
                    .contains("Tempo 128 written to the file's tags"));
    EXPECT_FALSE(opened("listOwnerDialog")) << "asked a second time";
}

// While it lives, the process acts as another user, as a user in a shared
// folder does whose files another user made; the super-user's own rights
// come back after.
class ActingAs {
public:
    explicit ActingAs(uid_t user) : ok_(::seteuid(user) == 0) {}
    ~ActingAs()
    {
        if (ok_) {
            EXPECT_EQ(::seteuid(0), 0);
        }
    }
    ActingAs(const ActingAs&) = delete;
    ActingAs& operator=(const ActingAs&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

// The real writer, through the window: another user's file is refused, the
// question comes, and Write Anyway writes it, which then belongs to this
// user.
TEST_F(FileErrors, ARealFileOfAnotherUserIsWrittenAfterTheQuestion)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs the super-user, to make a file of another user and to act as a user who does not own it";
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        GTEST_SKIP() << "no user named nobody to act as";
    const uid_t other = nobody->pw_uid;
    realAnalysis = true;
    realTags = true;
    // A shared folder anyone may write in, and a file the super-user made
    // there that anyone may write.
    const fs::path shared = folder / "shared";
    fs::create_directory(shared);
    fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(shared, fs::perms::all);
    const fs::path file = shared / "click.mp3";
    test::makeClickTrack(file, 120, 12, 44100, 2, "-c:a libmp3lame -b:a 128k");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    ASSERT_NO_FATAL_FAILURE(openOnFiles());
    store->analyse(file);
    ASSERT_TRUE(processEventsUntil([&] { return !store->analysing() && store->canWriteTags(); }));
    settle();

    {
        ActingAs user(other);
        ASSERT_TRUE(user.ok()) << std::strerror(errno);
        click("writeTagsButton");
        ASSERT_TRUE(processEventsUntil([&] { return opened("ownerDialog"); }));
        EXPECT_EQ(text("tagErrorText"), QString::fromStdString(tags::otherOwnerMessage));
        struct stat before {};
        ASSERT_EQ(::stat(file.c_str(), &before), 0);
        EXPECT_EQ(before.st_uid, 0u) << "changed before the question";
        click("ownerDialogWrite");
        ASSERT_TRUE(processEventsUntil([&] { return isShown("tagMessage") || !store->file().tags().writing(); }));
        ASSERT_TRUE(processEventsUntil([&] { return isShown("tagMessage") || isShown("tagErrorText"); }));
        EXPECT_EQ(text("tagMessage"), "Tempo 120 written to the file's tags") << text("tagErrorText").toStdString();
    }
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, other);
    EXPECT_EQ(tags::readTempo(file), 120.0);
}

// Listing a folder removes what killed tag writes left there, in its
// subfolders too, but not the copy a running writer still holds.
TEST_F(FileErrors, ListingAFolderRemovesTheCopiesKilledWritesLeft)
{
    const fs::path set = folder / "set";
    fs::create_directories(set / "sub");
    for (const fs::path& file : {set / "song.wav", set / "sub/intro.wav"})
        std::ofstream(file) << "x";
    const fs::path left = set / ".song.quintrel-a1B2c3.wav";
    const fs::path deeper = set / "sub/.intro.quintrel-Zz9Yy8.wav";
    const fs::path held = set / ".song.quintrel-HELD00.wav";
    for (const fs::path& copy : {left, deeper, held})
        std::ofstream(copy) << "half a copy";
    const int lock = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    analysis->releaseAll();

    ASSERT_NO_FATAL_FAILURE(openOnFiles());
    dropPaths({set});
    // One folder at a time, in the order they were added: once the
    // subfolder's copy is gone, the folder's was cleaned.
    EXPECT_TRUE(processEventsUntil([&] { return !fs::exists(left) && !fs::exists(deeper); }));
    ASSERT_TRUE(processEventsUntil([&] { return files->analysedCount() == 2; }));
    EXPECT_EQ(files->rowCount(), 2) << "a copy listed";
    EXPECT_TRUE(fs::exists(held)) << "a running writer's copy removed";
    ::close(lock);
}

} // namespace
} // namespace quintrel
