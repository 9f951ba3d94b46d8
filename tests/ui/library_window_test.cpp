// The window as the application starts it, on its real library and
// analysis: closed and started again, it shows its list as it was left, with
// the tempo the user set and checked; Clear and its undo; forgetting a file;
// a file gone; and a library that can't be kept.

#include "window_fixture.hpp"

#include "support/qt_wait.hpp"
#include "support/test_audio.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace quintrel::test {
namespace {

namespace fs = std::filesystem;

class LibraryWindow : public WindowTest {
protected:
    LibraryWindow()
    {
        // A library of this test's own, whichever ran before in the process.
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dataHome.path().string()));
        makeClickTrack(music / "slow.wav", 100, 12, 22050, 1);
        makeClickTrack(music / "mid.wav", 110, 12, 22050, 1);
        makeClickTrack(music / "fast.wav", 125, 12, 22050, 1);
    }
    ~LibraryWindow() override
    {
        closeApplication();
        qputenv("XDG_DATA_HOME", dataHomeBefore);
    }

    // The files dropped on the window, and their analyses awaited.
    void drop(const std::vector<std::string>& names)
    {
        QList<QUrl> urls;
        for (const std::string& name : names)
            urls << QUrl::fromLocalFile(QString::fromStdString((music / name).string()));
        openFiles(appStore(), appFiles(), urls);
        ASSERT_NO_FATAL_FAILURE(waitForList(appFiles().rowCount()));
    }
    // The window's list holds `rows` rows, all settled, and shows the last.
    void waitForList(int rows)
    {
        ASSERT_TRUE(processEventsUntil([&] { return appFiles().rowCount() == rows && !appFiles().working(); }))
            << appFiles().rowCount() << " rows";
        if (rows > 0) {
            ASSERT_TRUE(need(QStringLiteral("fileRow%1").arg(rows - 1)));
        }
        settle();
    }
    void relaunch(int rows)
    {
        closeApplication();
        ASSERT_NO_FATAL_FAILURE(openApplication());
        ASSERT_NO_FATAL_FAILURE(waitForList(rows));
    }

    QQuickItem* rowPart(int row, const char* part)
    {
        QObject* item = lookup(QStringLiteral("fileRow%1").arg(row));
        return item ? item->findChild<QQuickItem*>(part) : nullptr;
    }
    // A row's part as shown, "" when hidden.
    QString rowText(int row, const char* part)
    {
        QQuickItem* child = rowPart(row, part);
        if (!child)
            return QStringLiteral("<no %1 in row %2>").arg(part).arg(row);
        return child->isVisible() ? child->property("text").toString() : QString();
    }
    QStringList rowNames()
    {
        QStringList names;
        for (int row = 0; row < appFiles().rowCount(); ++row)
            names << rowText(row, "rowName");
        return names;
    }
    int rowNamed(const QString& name) { return static_cast<int>(rowNames().indexOf(name)); }
    // Clicks a row: it is selected and the list has the keys' focus.
    void clickRow(int row) { click(rowPart(row, "rowName")); }

    const QByteArray dataHomeBefore = qgetenv("XDG_DATA_HOME");
    TempDir dataHome;
    TempDir musicFolder;
    const fs::path& music = musicFolder.path();
};

TEST_F(LibraryWindow, StartedAgainItShowsItsListSortAndSelectionWithTheDoublingAndCheckKept)
{
    ASSERT_NO_FATAL_FAILURE(openApplication());
    ASSERT_NO_FATAL_FAILURE(drop({"slow.wav", "mid.wav", "fast.wav"}));
    ASSERT_NO_FATAL_FAILURE(chooseEntry("sortPicker", 1)); // by name
    ASSERT_EQ(rowNames(), (QStringList{"fast.wav", "mid.wav", "slow.wav"}));
    const int slow = 2;
    const double found = appFiles().shownTempo(slow).value_or(0);
    ASSERT_NEAR(found, 100, 1.5);
    const QString doubled = QString::number(found * 2, 'f', 1);

    clickRow(slow);
    click("doubleButton");
    ASSERT_TRUE(processEventsUntil([&] { return rowText(slow, "rowTempo") == doubled; }));
    EXPECT_EQ(rowText(slow, "rowSetByYou"), "set by you");
    EXPECT_EQ(rowText(0, "rowSetByYou"), "");
    // Space on the list checks the row; a click on another's box checks that one.
    clickRow(slow);
    key(Qt::Key_Space);
    ASSERT_TRUE(processEventsUntil([&] { return rowPart(slow, "rowCheck")->property("checked").toBool(); }));
    click(rowPart(0, "rowCheck"));
    ASSERT_TRUE(processEventsUntil([&] { return appFiles().checked(0); }));
    click(rowPart(0, "rowCheck"));
    ASSERT_TRUE(processEventsUntil([&] { return !appFiles().checked(0); }));
    clickRow(1);

    ASSERT_NO_FATAL_FAILURE(relaunch(3));
    EXPECT_EQ(rowNames(), (QStringList{"fast.wav", "mid.wav", "slow.wav"}));
    EXPECT_EQ(property("sortPicker", "displayText").toString(), "Sort: Name");
    EXPECT_EQ(rowText(slow, "rowTempo"), doubled) << "the doubling is kept as the file's tempo";
    EXPECT_EQ(rowText(slow, "rowSetByYou"), "set by you");
    EXPECT_TRUE(rowPart(slow, "rowCheck")->property("checked").toBool());
    EXPECT_FALSE(rowPart(0, "rowCheck")->property("checked").toBool());
    EXPECT_EQ(appFiles().selectedRow(), 1);
    // Copy All marks the user's row in its last column.
    click("copyAllButton");
    const QStringList copied = QGuiApplication::clipboard()->text().split('\n');
    EXPECT_EQ(copied.value(0).split('\t').value(6), "Set by you");
    EXPECT_EQ(copied.value(slow + 1).split('\t').value(6), "yes") << copied.value(slow + 1).toStdString();
    EXPECT_EQ(copied.value(1).split('\t').value(6), "") << copied.value(1).toStdString();
}

TEST_F(LibraryWindow, ClearEmptiesTheViewNotTheLibraryAndCtrlZBringsTheListBack)
{
    ASSERT_NO_FATAL_FAILURE(openApplication());
    ASSERT_NO_FATAL_FAILURE(drop({"slow.wav", "mid.wav"}));
    clickRow(0);
    click("halveButton");
    const QString halved = rowText(0, "rowTempo");
    ASSERT_EQ(halved, QString::number(appFiles().result(0)->bpm / 2, 'f', 1));

    click("clearButton");
    ASSERT_TRUE(processEventsUntil([&] { return isShown("undoClearButton"); }));
    EXPECT_FALSE(isShown("fileRows"));
    key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_NO_FATAL_FAILURE(waitForList(2));
    EXPECT_EQ(rowNames(), (QStringList{"slow.wav", "mid.wav"}));
    EXPECT_EQ(rowText(0, "rowTempo"), halved);

    click("clearButton");
    ASSERT_TRUE(need("undoClearButton"));
    click("undoClearButton");
    ASSERT_NO_FATAL_FAILURE(waitForList(2));

    // Cleared, it stays empty at the next launch; the library still holds
    // what the user set.
    click("clearButton");
    ASSERT_TRUE(processEventsUntil([&] { return isShown("undoClearButton"); }));
    ASSERT_NO_FATAL_FAILURE(relaunch(0));
    EXPECT_FALSE(isShown("undoClearButton")) << "an undo lasts no longer than the window";
    ASSERT_NO_FATAL_FAILURE(drop({"mid.wav", "slow.wav"}));
    EXPECT_EQ(rowText(rowNamed("slow.wav"), "rowTempo"), halved);
    EXPECT_EQ(rowText(rowNamed("slow.wav"), "rowSetByYou"), "set by you");
}

TEST_F(LibraryWindow, AFileForgottenAfterTheQuestionLeavesTheListAndWhatWasSetForIt)
{
    ASSERT_NO_FATAL_FAILURE(openApplication());
    ASSERT_NO_FATAL_FAILURE(drop({"slow.wav", "mid.wav"}));
    clickRow(0);
    click("doubleButton");
    ASSERT_EQ(rowText(0, "rowSetByYou"), "set by you");

    clickRow(0);
    key(Qt::Key_Delete);
    ASSERT_TRUE(need("forgetDialogQuestion"));
    click("forgetDialogCancel");
    ASSERT_TRUE(processEventsUntil([&] { return !isShown("forgetDialogQuestion"); }));
    EXPECT_EQ(appFiles().rowCount(), 2) << "cancelled";

    clickRow(0);
    key(Qt::Key_Delete);
    ASSERT_TRUE(need("forgetDialogForget"));
    click("forgetDialogForget");
    ASSERT_NO_FATAL_FAILURE(waitForList(1));
    EXPECT_EQ(rowNames(), QStringList{"mid.wav"});

    ASSERT_NO_FATAL_FAILURE(relaunch(1));
    ASSERT_NO_FATAL_FAILURE(drop({"slow.wav"}));
    const int slow = rowNamed("slow.wav");
    EXPECT_EQ(rowText(slow, "rowSetByYou"), "");
    EXPECT_NEAR(appFiles().shownTempo(slow).value_or(0), 100, 1.5) << "analysed as found";
}

TEST_F(LibraryWindow, AFileGoneSinceIsMarkedNotDropped)
{
    ASSERT_NO_FATAL_FAILURE(openApplication());
    ASSERT_NO_FATAL_FAILURE(drop({"slow.wav", "mid.wav"}));
    closeApplication();
    fs::remove(music / "slow.wav");
    ASSERT_NO_FATAL_FAILURE(openApplication());
    ASSERT_NO_FATAL_FAILURE(waitForList(2));
    EXPECT_EQ(rowNames(), (QStringList{"slow.wav", "mid.wav"}));
    EXPECT_EQ(rowText(0, "rowState"), "File not found");
    EXPECT_EQ(rowText(0, "rowTempo"), "");
    EXPECT_NE(rowText(1, "rowTempo"), "");
}

TEST_F(LibraryWindow, WithoutALibraryTheWindowWorksAndSaysWhy)
{
    // A file where the library's folder would be: it can't be made.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    const fs::path blocked = music / "not a folder";
    std::ofstream(blocked) << "x";
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(blocked.string()));
    ASSERT_NO_FATAL_FAILURE(openApplication());
    qputenv("XDG_DATA_HOME", dataHome);
    ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    ASSERT_TRUE(processEventsUntil([&] { return isShown("panelLibraryNote"); }));
    EXPECT_TRUE(text("panelLibraryNote").startsWith("Results are not kept: ")) << text("panelLibraryNote").toStdString();
    EXPECT_TRUE(text("panelLibraryNote").contains(QString::fromStdString(blocked.string())));

    ASSERT_NO_FATAL_FAILURE(drop({"slow.wav", "mid.wav"}));
    EXPECT_NEAR(appFiles().shownTempo(0).value_or(0), 100, 1.5);
    EXPECT_TRUE(isShown("libraryNote"));
    clickRow(0);
    click("doubleButton");
    EXPECT_EQ(rowText(0, "rowSetByYou"), "set by you");
}

} // namespace
} // namespace quintrel::test
