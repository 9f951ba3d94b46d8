// The file panel: the drop zone's states over a running, finished and failed
// analysis, drags and drops (the open dialog: file_dialogs_test.cpp).

#include "ui/window_fixture.hpp"

#include "tags/tempo_tags.hpp"
#include "ui/quintrel_app.hpp"
#include "ui/view_rules.hpp"

#include <QAccessible>
#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QTest>

#include <fstream>

namespace quintrel {
namespace {

using test::fileSource;
using test::makeClickTrack;
using test::windowsOf;
using test::writeWav;
using test::processEventsUntil;
using test::WindowTest;
using Result = TempoEstimator::Result;

// The title while no file is on show. Once a file has been analysed, whether it succeeded or
// failed, its name takes this place.
const QString dropHere = "Drop an audio file here";
// The ellipsis is an escape read through fromUtf8, so the expected text does not hang on how the
// source file's own encoding is read.
const QString formats = QString::fromUtf8("WAV, AIFF, MP3, M4A\u2026");

// The text ends in one ellipsis character, not three dots, so "next.wav" gives "Analysing
// next.wav…".
QString analysingText(const QString& name)
{
    return QString::fromUtf8("Analysing %1\u2026").arg(name);
}

// Base of the single-file tests and, through FileListPanel and OpenDialog, of the list and dialog
// tests. The two expect helpers check what must be hidden as well as what must show, so a part
// left over from the previous state fails the test.
class FilePanel : public WindowTest {
protected:
    // A fatal failure in here returns from this helper alone, so a test that must not go on
    // without a window wraps the call in ASSERT_NO_FATAL_FAILURE itself. Tests that set
    // realAnalysis or realTags, or replace the files model, do so before calling it.
    void openOnFiles()
    {
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    }

    // Builds the address without creating the file. Tests with scripted answers use names such as
    // "a.wav" that are not on disk; tests with the real estimator write the file first.
    QUrl fileUrl(const std::string& name) const
    {
        return QUrl::fromLocalFile(QString::fromStdString((folder / name).string()));
    }

    // Bold tells a file's name from the invitation to drop. It is checked apart from expectIdle(),
    // which serves both cases.
    bool titleIsBold() { return property("fileTitle", "font").value<QFont>().weight() >= QFont::DemiBold; }

    // The idle zone: icon, title, formats line; no progress.
    void expectIdle(const QString& title)
    {
        EXPECT_EQ(text("fileTitle"), title);
        EXPECT_EQ(text("formatsLine"), formats);
        // The error text is left to the caller, because a failed analysis ends in this same state
        // with the message added.
        EXPECT_FALSE(isShown("fileBusy"));
        EXPECT_FALSE(isShown("analysingText"));
        EXPECT_TRUE(enabled("chooseButton"));
    }

    // The zone while `name` is analysed: progress and the analysing text only.
    void expectAnalysing(const QString& name)
    {
        EXPECT_TRUE(need("fileBusy"));
        EXPECT_TRUE(property("fileBusy", "running").toBool());
        EXPECT_EQ(text("analysingText"), analysingText(name));
        EXPECT_FALSE(isShown("fileTitle"));
        EXPECT_FALSE(isShown("formatsLine"));
        // Only the button is off during an analysis; the zone still takes drops, as
        // DropsAreTakenWhileAnAnalysisRuns checks.
        EXPECT_FALSE(enabled("chooseButton"));
    }

    // Counts the files handed to the scripted analysis, not those finished: a file still held back
    // counts already. Returning true therefore says that an analysis has started, and
    // expectAnalysing() can follow directly.
    bool analysed(size_t count) { return processEventsUntil([&] { return analysis->files().size() >= count; }); }
};

TEST_F(FilePanel, BeforeAnyFileInvitesADrop)
{
    openOnFiles();
    expectIdle(dropHere);
    EXPECT_FALSE(titleIsBold());
    EXPECT_FALSE(isShown("fileErrorText"));
    EXPECT_EQ(text("chooseButton"), QString::fromUtf8("Choose File\u2026"));
    EXPECT_FALSE(property("dropZone", "dropping").toBool());
}

TEST_F(FilePanel, ShowsTheRunningAnalysisThenTheFileName)
{
    openOnFiles();
    // The answer is set before the analysis starts but held back until release(), which keeps the
    // running state still while it is checked.
    analysis->set("Night Drive.wav", {Result{124.0, 0.7}, {}});
    store->analyse(fileUrl("Night Drive.wav"));
    settle();
    expectAnalysing("Night Drive.wav");
    EXPECT_FALSE(isShown("fileErrorText"));

    analysis->release("Night Drive.wav");
    ASSERT_TRUE(processEventsUntil([&] { return !store->analysing(); }));
    settle();
    expectIdle("Night Drive.wav");
    EXPECT_TRUE(titleIsBold());
    EXPECT_FALSE(isShown("fileErrorText"));
    // The scripted 124.0 is shown with one decimal, and the confidence of 0.7 reads as a steady
    // beat.
    EXPECT_EQ(text("tempoNumber"), "124.0");
    EXPECT_EQ(text("confidenceLabel"), "Steady beat");
}

TEST_F(FilePanel, AClickTrackIsAnalysedForReal)
{
    // The real estimator takes the place of the scripted answers, so nothing is set or released in
    // this test.
    realAnalysis = true;
    makeClickTrack(folder / "click 120.wav", 120, 20);
    openOnFiles();

    store->analyse(fileUrl("click 120.wav"));
    settle();
    // The analysis may be quick; while it runs, the zone says so.
    if (store->analysing()) {
        EXPECT_EQ(text("analysingText"), analysingText("click 120.wav"));
    }
    ASSERT_TRUE(processEventsUntil([&] { return !store->analysing(); }));
    settle();

    expectIdle("click 120.wav");
    EXPECT_TRUE(titleIsBold());
    EXPECT_FALSE(isShown("fileErrorText"));
    ASSERT_TRUE(store->bpm());
    // A measured tempo need not hit the track's exactly, so anything from 119.0 to 121.0 passes.
    EXPECT_NEAR(text("tempoNumber").toDouble(), 120.0, 1.0);
    EXPECT_TRUE(isShown("confidenceLabel"));
}

TEST_F(FilePanel, AFileThatIsNotAudioShowsTheErrorInRed)
{
    realAnalysis = true;
    // The name says WAV but the content is plain text, so the failure has to come from reading the
    // file, not from its extension. The temporary stream closes at the end of the statement, which
    // puts the text on disk before the analysis opens it.
    std::ofstream(folder / "notes.wav") << "Shopping list: milk, eggs.\n";
    openOnFiles();

    store->analyse(fileUrl("notes.wav"));
    ASSERT_TRUE(processEventsUntil([&] { return !store->analysing(); }));
    settle();
    ASSERT_TRUE(store->fileError());

    // A failure keeps the file's name as the title, so the user can tell which file the message is
    // about.
    expectIdle("notes.wav");
    EXPECT_TRUE(titleIsBold());
    ASSERT_TRUE(need("fileErrorText"));
    // The real reader chooses the wording, so the text is compared with what the store holds. Two
    // empty strings would pass that comparison, hence the check after it.
    EXPECT_EQ(text("fileErrorText"), *store->fileError());
    EXPECT_FALSE(text("fileErrorText").isEmpty());
    // Compared through rgba() because QColor's own == also compares how a colour is stored, and
    // two colours that look the same could differ there.
    EXPECT_EQ(colour("fileErrorText", "color").rgba(), ViewRules::red().rgba());
    EXPECT_TRUE(isShown("confidencePlaceholder"));
}

TEST_F(FilePanel, ErrorSitsUnderTheOtherTextsUntilTheNextAnalysis)
{
    openOnFiles();
    analysis->set("bad.wav", {std::nullopt, "This file can't be read as audio."});
    // A release may come before the analysis: the answer is then not held back, and the test goes
    // straight to the finished state.
    analysis->release("bad.wav");
    store->analyse(fileUrl("bad.wav"));
    ASSERT_TRUE(processEventsUntil([&] { return !store->analysing(); }));
    settle();
    ASSERT_TRUE(need("fileErrorText"));
    EXPECT_EQ(text("fileErrorText"), "This file can't be read as audio.");
    EXPECT_EQ(colour("fileErrorText", "color").rgba(), ViewRules::red().rgba());
    // Scene coordinates make items with different parents comparable. They grow downwards, so a
    // greater y is lower in the window.
    const double errorTop = need("fileErrorText")->mapToScene(QPointF(0, 0)).y();
    EXPECT_GT(errorTop, need("fileTitle")->mapToScene(QPointF(0, 0)).y());
    EXPECT_GT(errorTop, need("formatsLine")->mapToScene(QPointF(0, 0)).y());

    // A file without a steady beat has a message of its own.
    analysis->set("quiet.wav", {std::nullopt, {}});
    analysis->release("quiet.wav");
    store->analyse(fileUrl("quiet.wav"));
    ASSERT_TRUE(processEventsUntil([&] { return !store->analysing(); }));
    settle();
    // quiet.wav was given neither a result nor an error text, and it is that pair which leads to
    // this message. bad.wav brought its own text, which was shown as it stood.
    EXPECT_EQ(text("fileErrorText"), "No steady beat found in this file.");
    EXPECT_EQ(text("fileTitle"), "quiet.wav");

    // The next analysis clears the message as it starts.
    store->analyse(fileUrl("next.wav"));
    // next.wav is not released, so its analysis is still running when the checks below look at the
    // zone.
    settle();
    EXPECT_FALSE(isShown("fileErrorText"));
    expectAnalysing("next.wav");
}

TEST_F(FilePanel, ALongNameStaysOnOneLineShortenedInTheMiddle)
{
    openOnFiles();
    const std::string name = "A very long recording name from the rehearsal of the spring concert in the old "
                             "town hall, second take, with the brass section.wav";
    ASSERT_NO_FATAL_FAILURE(showFileResult(120, 0.8, name));
    QQuickItem* title = need("fileTitle");
    QQuickItem* zone = need("dropZone");
    ASSERT_TRUE(title && zone);
    EXPECT_EQ(property("fileTitle", "elide").toInt(), Qt::ElideMiddle);
    // Proves that the name is longer than its room. Without this, the width checks below would
    // also pass for a name that simply fits.
    EXPECT_TRUE(property("fileTitle", "truncated").toBool());
    EXPECT_LE(property("fileTitle", "lineCount").toInt(), 1);
    EXPECT_LE(title->width(), zone->width());
    // width() is the item's box and contentWidth the text drawn in it. Text can run past a narrow
    // box, so both are held against the zone.
    EXPECT_LT(property("fileTitle", "contentWidth").toDouble(), zone->width());
}

// Drags sent to the window as the platform would send them.
TEST_F(FilePanel, OnlyAFileDragHighlightsTheZone)
{
    openOnFiles();
    QQuickItem* zone = need("dropZone");
    ASSERT_TRUE(zone);
    // The resting colour is read from the window, so the test holds whatever colour the zone is
    // given.
    const QColor idle = colour("dropZone", "borderColor");

    // This local hides the fixture's text() for the rest of the test, so properties are read
    // through property() and colour() here.
    QMimeData text;
    text.setText("120 BPM");
    EXPECT_FALSE(dragEnter(zone, text));
    // The move and the drop are sent although the enter was refused, to check that the zone
    // ignores the later steps of such a drag too.
    dragMove(zone, text);
    EXPECT_FALSE(property("dropZone", "dropping").toBool());
    EXPECT_EQ(colour("dropZone", "borderColor"), idle);
    drop(zone, text);
    settle();
    EXPECT_FALSE(store->analysing());
    EXPECT_EQ(store->fileName(), std::nullopt);

    // A web address is no file either.
    QMimeData web;
    // The address ends in .wav, so refusing it has to rest on its not being a local file.
    web.setUrls({QUrl("https://example.org/song.wav")});
    EXPECT_FALSE(dragEnter(zone, web));
    EXPECT_FALSE(property("dropZone", "dropping").toBool());
    // Ends the refused drag, so the file drag below starts from a clear state.
    dragLeave();

    QMimeData file;
    // song.wav is not on disk; a local address is enough for the zone to take the drag.
    file.setUrls({fileUrl("song.wav")});
    EXPECT_TRUE(dragEnter(zone, file));
    EXPECT_TRUE(property("dropZone", "dropping").toBool());
    EXPECT_NE(colour("dropZone", "borderColor"), idle);
    dragMove(zone, file);
    EXPECT_TRUE(property("dropZone", "dropping").toBool());

    dragLeave();
    EXPECT_FALSE(property("dropZone", "dropping").toBool());
    EXPECT_EQ(colour("dropZone", "borderColor"), idle);
    // Leaving without a drop takes the highlight away and starts nothing.
    EXPECT_FALSE(store->analysing());
}

// Several files dropped together make a list instead of the zone's texts.
class FileListPanel : public FilePanel {
protected:
    // Drops the files on the zone; expects the drop to be taken.
    void dropFiles(const std::vector<std::string>& names)
    {
        // Sends enter, move and drop in the order of a real drag. The asserts return from this
        // helper only, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        QQuickItem* zone = need("dropZone");
        ASSERT_TRUE(zone);
        QMimeData data;
        QList<QUrl> urls;
        for (const auto& name : names)
            urls.append(fileUrl(name));
        data.setUrls(urls);
        // A refused drag stops here, so a failure points at the enter step and not at a drop that
        // had no chance.
        ASSERT_TRUE(dragEnter(zone, data));
        dragMove(zone, data);
        EXPECT_TRUE(drop(zone, data));
    }

    // The text of a part of a row as shown ("rowName", "rowTempo", "rowState").
    QString rowText(int row, const char* part)
    {
        QObject* item = lookup(QStringLiteral("fileRow%1").arg(row));
        QObject* child = item ? item->findChild<QObject*>(part) : nullptr;
        // A missing row or part gives a text such as "<no rowName in row 5>", which matches no
        // expectation and explains itself in the failure message. A hidden part gives an empty
        // string, so expecting "" means that the part exists but shows nothing.
        if (!child)
            return QStringLiteral("<no %1 in row %2>").arg(part).arg(row);
        return child->property("visible").toBool() ? child->property("text").toString() : QString();
    }

    // What writing tags did to a row, as its icon tells it: the sentence
    // its tooltip and screen readers give, and which icon; "" without one.
    QString tagShown(int row)
    {
        QObject* item = lookup(QStringLiteral("fileRow%1").arg(row));
        QObject* icon = item ? item->findChild<QObject*>("rowTagIcon") : nullptr;
        if (!icon)
            return QStringLiteral("<no tag icon in row %1>").arg(row);
        if (!icon->property("visible").toBool())
            return {};
        const QString sentence = icon->property("sentence").toString();
        EXPECT_TRUE(item->property("toolTip").toString().split('\n').contains(sentence)) << sentence.toStdString();
        return sentence;
    }
    QString tagIcon(int row)
    {
        QObject* icon = lookup(QStringLiteral("fileRow%1").arg(row))->findChild<QObject*>("rowTagIcon");
        return icon->property("source").toUrl().fileName();
    }

    // Waits for the exact text, so a test must hold back enough analyses to stop at the count it
    // wants. Failed files count as analysed: with one of three unreadable, the list still ends at
    // "3 of 3 analysed".
    bool progressReads(const QString& expected)
    {
        return processEventsUntil([&] { return text("listProgress") == expected; });
    }
};

TEST_F(FileListPanel, ADropOfThreeFilesShowsThreeRowsThatFillInAsTheirAnalysesEnd)
{
    ASSERT_NO_FATAL_FAILURE(openOnFiles());
    // One answer of each kind in a single list: a.wav and c.wav get a tempo and b.wav an error.
    analysis->set("a.wav", {Result{120.0, 0.8}, {}});
    analysis->set("b.wav", {std::nullopt, "This file can't be read as audio."});
    analysis->set("c.wav", {Result{95.04, 0.6}, {}});
    ASSERT_NO_FATAL_FAILURE(dropFiles({"a.wav", "b.wav", "c.wav"}));

    // Rows are numbered from zero, so fileRow2 is the third and last one.
    ASSERT_TRUE(processEventsUntil([&] { return isShown("fileRow2"); }));
    EXPECT_FALSE(isShown("fileTitle"));
    EXPECT_FALSE(isShown("formatsLine"));
    EXPECT_FALSE(store->analysing()) << "the single-file analysis is not used";
    // Nothing has been released yet, so no analysis can end and the count stays at 0.
    EXPECT_EQ(text("listProgress"), "0 of 3 analysed");
    EXPECT_TRUE(isShown("listProgressBar"));
    EXPECT_TRUE(isShown("stopButton"));
    EXPECT_EQ(rowText(0, "rowName"), "a.wav");

    // The last file ends first, which shows that a result goes to its own row and not to the next
    // free one.
    analysis->release("c.wav");
    ASSERT_TRUE(progressReads("1 of 3 analysed"));
    // The scripted 95.04 is rounded to one decimal, while row 0, still held back, shows no tempo.
    EXPECT_EQ(rowText(2, "rowTempo"), "95.0");
    EXPECT_EQ(rowText(0, "rowTempo"), "");
    // The bar's value is a number of files and not a fraction: one of three ended gives 1.0.
    EXPECT_EQ(property("listProgressBar", "value").toDouble(), 1.0);

    analysis->releaseAll();
    ASSERT_TRUE(progressReads("3 of 3 analysed"));
    EXPECT_EQ(rowText(0, "rowTempo"), "120.0");
    EXPECT_EQ(rowText(1, "rowTempo"), "");
    EXPECT_EQ(rowText(1, "rowState"), "This file can't be read as audio.");
    EXPECT_FALSE(isShown("stopButton"));
    EXPECT_FALSE(isShown("listProgressBar"));
}

TEST_F(FileListPanel, ARowWhoseTrackChangesTempoShowsAVariesMarkWithItsSectionsOnHover)
{
    ASSERT_NO_FATAL_FAILURE(openOnFiles());
    const auto change = [](double time) { return time < 61.0 ? 100.0 : 130.0; };
    analysis->set("a long name of a live recording that changes.wav",
                  {Result{100.0, 0.8}, {}, false, std::nullopt, windowsOf(120, change)});
    analysis->set("steady.wav", {Result{128.0, 0.8}, {}, false, std::nullopt, windowsOf(120, [](double) {
                                     return 128.0;
                                 })});
    analysis->releaseAll();
    ASSERT_NO_FATAL_FAILURE(dropFiles({"a long name of a live recording that changes.wav", "steady.wav"}));
    ASSERT_TRUE(progressReads("2 of 2 analysed"));

    EXPECT_EQ(rowText(0, "rowVaries"), "varies");
    EXPECT_EQ(rowText(1, "rowVaries"), "") << "a steady track has no mark";
    // The mark leaves the name room to be read.
    auto* row = qobject_cast<QQuickItem*>(lookup("fileRow0"));
    ASSERT_TRUE(row);
    auto* name = row->findChild<QQuickItem*>("rowName");
    auto* mark = row->findChild<QQuickItem*>("rowVaries");
    ASSERT_TRUE(name && mark);
    EXPECT_GT(name->width(), row->width() / 2);
    EXPECT_LT(mark->width(), 60.0);

    const QString sections = "0:00\u2013" "1:02  100.0\n1:02\u2013" "2:00  130.0";
    ASSERT_FALSE(showsText(sections));
    // The rows placed as drawn: a move before the layout's last polish
    // hovers where the mark no longer is (seen on two cores).
    settle();
    QTest::mouseMove(&window(), centreOf(mark) + QPoint(1, 0));
    QTest::mouseMove(&window(), centreOf(mark));
    EXPECT_TRUE(processEventsUntil([&] { return showsText(sections); }));
    QTest::mouseMove(&window(), QPoint(5, 5));
}

TEST_F(FileListPanel, TheSelectedRowDrivesTheReadoutAndTheArrowKeysMoveTheSelection)
{
    ASSERT_NO_FATAL_FAILURE(openOnFiles());
    analysis->set("a.wav", {Result{120.0, 0.8}, {}});
    analysis->set("b.wav", {Result{90.0, 0.6}, {}});
    analysis->set("c.wav", {std::nullopt, {}});
    analysis->releaseAll();
    ASSERT_NO_FATAL_FAILURE(dropFiles({"a.wav", "b.wav", "c.wav"}));
    ASSERT_TRUE(progressReads("3 of 3 analysed"));

    click(need("fileRow1"));
    settle();
    EXPECT_EQ(store->bpm(), 90.0);
    EXPECT_EQ(text("tempoNumber"), ViewRules::readoutTempoText(90.0));
    key(Qt::Key_Up);
    settle();
    EXPECT_EQ(store->fileName(), "a.wav");
    EXPECT_EQ(store->bpm(), 120.0);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    settle();
    EXPECT_EQ(store->fileName(), "c.wav");
    EXPECT_FALSE(store->bpm());
    EXPECT_EQ(store->fileError(), "No steady beat found in this file.");

    // The read-out's buttons act on the selected row's tempo, which the row
    // shows and keeps; another row shows its own.
    click(need("fileRow1"));
    click("doubleButton");
    settle();
    EXPECT_EQ(store->bpm(), 180.0);
    EXPECT_EQ(rowText(1, "rowTempo"), "180.0");
    click(need("fileRow0"));
    settle();
    EXPECT_EQ(store->bpm(), 120.0);
    EXPECT_EQ(rowText(0, "rowTempo"), "120.0");
    click(need("fileRow1"));
    settle();
    EXPECT_EQ(store->bpm(), 180.0);
    EXPECT_EQ(text("tempoNumber"), ViewRules::readoutTempoText(180.0));
    // Copy All copies the row as shown.
    click("copyAllButton");
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("b.wav\t180.0\t"))
        << QGuiApplication::clipboard()->text().toStdString();
}

// What a row cannot show in its width is there on hover and for screen
// readers: the whole error, the place in a subfolder; the error stays
// readable on the selection.
TEST_F(FileListPanel, ARowsErrorAndSubfolderAreReadInFullOnHoverAndTheErrorIsReadableSelected)
{
    const std::filesystem::path set = folder / "set";
    for (const char* file : {"top.wav", "live/night one/broken take.wav"}) {
        std::filesystem::create_directories((set / file).parent_path());
        std::ofstream(set / file) << "x";
    }
    const QString error = "Invalid data found when processing input: the file ends before its first audio frame.";
    analysis->set("broken take.wav", {std::nullopt, error.toStdString()});
    analysis->set("top.wav", {Result{120.0, 0.8}, {}});
    analysis->releaseAll();
    ASSERT_NO_FATAL_FAILURE(openOnFiles());
    quintrel::openFiles(*store, *files, {QUrl::fromLocalFile(QString::fromStdString(set.string()))});
    ASSERT_TRUE(progressReads("2 of 2 analysed"));
    settle();
    ASSERT_EQ(rowText(0, "rowName"), "top.wav");
    ASSERT_EQ(rowText(1, "rowName"), "broken take.wav");

    const QString place = "live/night one/broken take.wav";
    EXPECT_EQ(files->index(1).data(FileListModel::RelativePathRole).toString(), place);
    EXPECT_EQ(files->index(0).data(FileListModel::RelativePathRole).toString(), "top.wav");
    auto* broken = qobject_cast<QQuickItem*>(lookup("fileRow1"));
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->property("toolTip").toString(), place + "\n" + error);
    EXPECT_EQ(lookup("fileRow0")->property("toolTip").toString(), "") << "nothing more to tell";
    // The row cuts the error short; screen readers get it whole.
    auto* state = broken->findChild<QQuickItem*>("rowState");
    ASSERT_TRUE(state);
    EXPECT_LT(state->width(), state->implicitWidth()) << "the error is long enough to be cut";
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(broken);
    ASSERT_TRUE(reader);
    // Its name says the row as it is: the file, then its tempo or its state.
    EXPECT_EQ(reader->text(QAccessible::Name), "broken take.wav, " + error);
    EXPECT_EQ(reader->text(QAccessible::Description), place + "\n" + error);

    // On hover, the whole of it.
    ASSERT_FALSE(showsText(place + "\n" + error));
    QTest::mouseMove(&window(), centreOf(broken) + QPoint(1, 0));
    QTest::mouseMove(&window(), centreOf(broken));
    EXPECT_TRUE(processEventsUntil([&] { return showsText(place + "\n" + error); }));
    QTest::mouseMove(&window(), QPoint(5, 5));

    // Red on the window, the selection's text colour on its blue.
    const auto stateColour = [&] { return state->property("color").value<QColor>().rgba(); };
    EXPECT_EQ(stateColour(), ViewRules::red().rgba());
    click(broken);
    settle();
    ASSERT_EQ(files->selectedRow(), 1);
    const QColor highlightedText = broken->property("palette").value<QPalette>().color(QPalette::HighlightedText);
    EXPECT_EQ(stateColour(), highlightedText.rgba());
    EXPECT_NE(stateColour(), ViewRules::red().rgba());
    click(need("fileRow0"));
    settle();
    EXPECT_EQ(stateColour(), ViewRules::red().rgba());
}

// Sorting from the picker keeps the selection on its file, and the read-out
// with it; rows without a tempo go last.
TEST_F(FileListPanel, SortingKeepsTheSelectedFile)
{
    ASSERT_NO_FATAL_FAILURE(openOnFiles());
    analysis->set("a.wav", {Result{120.0, 0.5}, {}});
    analysis->set("b.wav", {Result{90.0, 0.9}, {}});
    analysis->set("c.wav", {std::nullopt, {}});
    analysis->releaseAll();
    ASSERT_NO_FATAL_FAILURE(dropFiles({"c.wav", "a.wav", "b.wav"}));
    ASSERT_TRUE(progressReads("3 of 3 analysed"));
    click(need("fileRow1"));
    settle();
    ASSERT_EQ(store->fileName(), "a.wav");

    // The order given, and the picker says so.
    EXPECT_EQ(property("sortPicker", "displayText").toString(), "Sort: Order added");
    const struct {
        int key; // the picker's entry: Order added, Name, Tempo, Confidence
        std::vector<QString> names;
        int selected;
        const char* shown;
    } orders[] = {{2, {"b.wav", "a.wav", "c.wav"}, 1, "Sort: Tempo"},
                  {3, {"b.wav", "a.wav", "c.wav"}, 1, "Sort: Confidence"},
                  {1, {"a.wav", "b.wav", "c.wav"}, 0, "Sort: Name"},
                  {0, {"c.wav", "a.wav", "b.wav"}, 1, "Sort: Order added"}};
    for (const auto& order : orders) {
        SCOPED_TRACE(order.key);
        ASSERT_NO_FATAL_FAILURE(chooseEntry("sortPicker", order.key));
        settle();
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(rowText(row, "rowName"), order.names[static_cast<std::size_t>(row)]) << row;
        EXPECT_EQ(files->selectedRow(), order.selected);
        EXPECT_EQ(property("fileRows", "currentIndex").toInt(), order.selected);
        EXPECT_EQ(store->fileName(), "a.wav");
        EXPECT_EQ(store->bpm(), 120.0);
        EXPECT_EQ(property("sortPicker", "displayText").toString(), order.shown);
        EXPECT_EQ(static_cast<int>(files->sortKey()), order.key);
    }
    // Sorted from outside the picker, the picker still shows the order used.
    files->sort(FileListModel::SortKey::tempo);
    settle();
    EXPECT_EQ(property("sortPicker", "displayText").toString(), "Sort: Tempo");
}

// Under Sort: Tempo the rows stay in the order of the tempi they show: a row
// halved from the read-out moves to its place, a range chosen in the footer
// refolds and re-sorts them, and the selection and the halving stay with
// the file.
TEST_F(FileListPanel, UnderSortTempoAHalvedRowAndARangeChangeReSortTheRowsAndTheSelectionFollows)
{
    ASSERT_NO_FATAL_FAILURE(openOnFiles());
    for (const auto& [name, bpm] : {std::pair{"slow.wav", 80.0}, std::pair{"mid.wav", 128.0}, std::pair{"fast.wav", 172.0}}) {
        const auto search = TempoEstimator::search(TempoEstimator::onsetEnvelope(test::impulseTrain(bpm, 20)));
        ASSERT_TRUE(search);
        analysis->set(name, {search->result, {}, false, search});
    }
    analysis->releaseAll();
    ASSERT_NO_FATAL_FAILURE(dropFiles({"mid.wav", "fast.wav", "slow.wav"}));
    ASSERT_TRUE(progressReads("3 of 3 analysed"));
    ASSERT_NO_FATAL_FAILURE(chooseEntry("sortPicker", 2));
    settle();
    const auto shownNames = [&] {
        std::vector<QString> names;
        for (int row = 0; row < 3; ++row)
            names.push_back(rowText(row, "rowName"));
        return names;
    };
    // Each row shows its tempo, the rows in its order, the selected one in the read-out.
    const auto expectSortedWithFastSelected = [&] {
        double previous = 0.0;
        for (int row = 0; row < 3; ++row) {
            const double shown = *files->shownTempo(row);
            EXPECT_EQ(rowText(row, "rowTempo"), QString::number(shown, 'f', 1)) << row;
            EXPECT_LE(previous, shown) << row;
            previous = shown;
        }
        const int fast = files->selectedRow();
        ASSERT_GE(fast, 0);
        EXPECT_EQ(rowText(fast, "rowName"), "fast.wav");
        EXPECT_EQ(property("fileRows", "currentIndex").toInt(), fast);
        EXPECT_EQ(store->fileName(), "fast.wav");
        EXPECT_EQ(text("tempoNumber"), ViewRules::readoutTempoText(*files->shownTempo(fast)));
    };
    EXPECT_EQ(shownNames(), (std::vector<QString>{"slow.wav", "mid.wav", "fast.wav"}));

    click(need("fileRow2"));
    click("halveButton");
    settle();
    EXPECT_EQ(shownNames(), (std::vector<QString>{"slow.wav", "fast.wav", "mid.wav"}));
    ASSERT_NO_FATAL_FAILURE(expectSortedWithFastSelected());

    // 80-160 folds 172 to 86: halved, 43, the slowest.
    ASSERT_NO_FATAL_FAILURE(chooseEntry("tempoRangePicker", 3));
    settle();
    EXPECT_EQ(shownNames(), (std::vector<QString>{"fast.wav", "slow.wav", "mid.wav"}));
    EXPECT_DOUBLE_EQ(store->factor(), 0.5) << "the range change keeps the row's halving";
    ASSERT_NO_FATAL_FAILURE(expectSortedWithFastSelected());
    EXPECT_EQ(property("sortPicker", "displayText").toString(), "Sort: Tempo");

    // A click moves on from where the selection went.
    click(need("fileRow1"));
    settle();
    EXPECT_EQ(store->fileName(), "slow.wav");
    EXPECT_DOUBLE_EQ(store->factor(), 1.0);
}

// A folder through the real estimator: its audio files, subfolders
// included, each with its own tempo; the text file beside them is left out.
TEST_F(FileListPanel, AFolderIsListedAndAnalysedByTheRealEstimator)
{
    realAnalysis = true;
    const std::filesystem::path music = folder / "music";
    // Creates music as well as the subfolder, so both exist before the tracks are written.
    std::filesystem::create_directories(music / "more");
    makeClickTrack(music / "a.wav", 100, 20);
    makeClickTrack(music / "b.mp3", 128, 20, 44100, 2, "-b:a 192k");
    makeClickTrack(music / "more" / "c.flac", 90, 20);
    std::ofstream(music / "notes.txt") << "not audio\n";
    ASSERT_NO_FATAL_FAILURE(openOnFiles());

    // The folder goes straight to openFiles(), without a drag, as one address that stands for all
    // the files below it.
    quintrel::openFiles(*store, *files, {QUrl::fromLocalFile(QString::fromStdString(music.string()))});
    ASSERT_TRUE(progressReads("3 of 3 analysed"));
    settle();

    const struct {
        const char* name;
        // Rows are expected in this order. c.flac comes from the subfolder but shows its bare file
        // name like the others.
        double bpm;
    } expected[] = {{"a.wav", 100}, {"b.mp3", 128}, {"c.flac", 90}};
    // Fatal, because the loop below reads rows 0 to 2.
    ASSERT_EQ(files->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(rowText(row, "rowName"), expected[row].name);
        const auto result = files->result(row);
        ASSERT_TRUE(result) << expected[row].name;
        EXPECT_NEAR(result->bpm, expected[row].bpm, 1.0) << expected[row].name;
        // Compared with the model's measured tempo, not the track's nominal one: a result within
        // the tolerance, such as 99.8, is shown as "99.8" and not "100.0".
        EXPECT_EQ(rowText(row, "rowTempo"), QString::number(result->bpm, 'f', 1));
    }
}

TEST_F(FileListPanel, OneDroppedFileStillShowsTheSingleFilePanel)
{
    ASSERT_NO_FATAL_FAILURE(openOnFiles());
    ASSERT_NO_FATAL_FAILURE(dropFiles({"one.wav"}));
    // Nothing is released in this test, so the file is still being analysed when the zone is
    // checked.
    ASSERT_TRUE(analysed(1));
    settle();
    expectAnalysing("one.wav");
    EXPECT_FALSE(isShown("fileList"));
    // A single file dropped on an empty list goes to the store's own analysis and adds no row.
    EXPECT_EQ(files->rowCount(), 0);
}

TEST_F(FileListPanel, StopCancelsTheFilesNotStarted)
{
    FileListPlatform one;
    // The init-capture gives the lambda its own copy of the analysis handle, so it does not reach
    // back through the fixture's this.
    one.estimateFile = [analysis = analysis](const std::filesystem::path& file, std::stop_token stop,
                                                 TempoMapSearch* map) {
        return analysis->estimate(file, std::move(stop), map);
    };
    // With one analysis at a time, a.wav runs while b.wav and c.wav wait, which gives Stop
    // something not yet started to cancel.
    one.maxParallel = 1;
    files = std::make_unique<FileListModel>(one);
    ASSERT_NO_FATAL_FAILURE(openOnFiles());
    ASSERT_NO_FATAL_FAILURE(dropFiles({"a.wav", "b.wav", "c.wav"}));
    // Stop must find the first file running. Clicked any earlier, it could catch a.wav while still
    // waiting, and the count below would not reach 1.
    ASSERT_TRUE(processEventsUntil([&] { return rowText(0, "rowState") == QString::fromUtf8("Analysing…"); }));

    click("stopButton");
    // Released after Stop, a.wav still ends normally and is the one file counted. The stopped
    // files stay out of the count, so it rests at 1 of 3.
    analysis->releaseAll();
    ASSERT_TRUE(progressReads("1 of 3 analysed"));
    settle();
    EXPECT_EQ(rowText(1, "rowState"), "Stopped");
    EXPECT_EQ(rowText(2, "rowState"), "Stopped");
    EXPECT_FALSE(isShown("stopButton"));
    // The analysis was handed a.wav alone, so neither waiting file started once the running one
    // made room.
    EXPECT_EQ(analysis->files().size(), 1u);
}

// The single file's analysis under way when a list starts is not shown over
// the list, then or later; a row selected later is.
TEST_F(FileListPanel, AListTakesThePlaceOfTheFileShownAlone)
{
    ASSERT_NO_FATAL_FAILURE(openOnFiles());
    analysis->set("alone.wav", {Result{140.0, 0.9}, {}});
    analysis->set("a.wav", {Result{120.0, 0.8}, {}});
    analysis->set("b.wav", {Result{90.0, 0.6}, {}});
    ASSERT_NO_FATAL_FAILURE(dropFiles({"alone.wav"}));
    // alone.wav has to be under way, and still held back, when the list arrives.
    ASSERT_TRUE(processEventsUntil([&] { return store->analysing(); }));

    ASSERT_NO_FATAL_FAILURE(dropFiles({"a.wav", "b.wav"}));
    ASSERT_TRUE(processEventsUntil([&] { return isShown("fileRow1"); }));
    // Starting the list ends the store's analysis and clears its file name, although no row is
    // selected yet.
    EXPECT_FALSE(store->analysing());
    EXPECT_FALSE(store->fileName());
    // This lets alone.wav go too. Its 140 must not turn up in the read-out, which stays empty
    // until a row is selected.
    analysis->releaseAll();
    ASSERT_TRUE(progressReads("2 of 2 analysed"));
    settle();
    EXPECT_FALSE(store->fileName());
    EXPECT_FALSE(store->bpm());
    EXPECT_EQ(files->rowCount(), 2);

    click(need("fileRow1"));
    settle();
    EXPECT_EQ(store->fileName(), "b.wav");
    EXPECT_EQ(store->bpm(), 90.0);
}

TEST_F(FileListPanel, MoreDropsAddToTheListAndClearReturnsToTheDropZone)
{
    ASSERT_NO_FATAL_FAILURE(openOnFiles());
    analysis->set("c.wav", {Result{128.0, 0.8}, {}});
    analysis->releaseAll();
    ASSERT_NO_FATAL_FAILURE(dropFiles({"a.wav", "b.wav"}));
    ASSERT_TRUE(progressReads("2 of 2 analysed"));
    // A file already listed adds no row, and with a list on show even a single file goes to the
    // list and not to the single-file view.
    ASSERT_NO_FATAL_FAILURE(dropFiles({"b.wav"}));
    // c.wav is new and a.wav is a duplicate, so the list grows from two to three and c.wav lands
    // in row 2.
    ASSERT_NO_FATAL_FAILURE(dropFiles({"c.wav", "a.wav"}));
    ASSERT_TRUE(progressReads("3 of 3 analysed"));
    EXPECT_EQ(rowText(2, "rowName"), "c.wav");
    // Selecting c.wav fills the read-out, so that clearing has a name and a tempo to take away.
    click(need("fileRow2"));
    settle();
    ASSERT_EQ(store->fileName(), "c.wav");
    ASSERT_EQ(store->bpm(), 128.0);

    // Nothing of the cleared list is left on show.
    click("clearButton");
    settle();
    EXPECT_FALSE(isShown("fileList"));
    EXPECT_TRUE(isShown("formatsLine"));
    EXPECT_EQ(text("fileTitle"), "Drop an audio file here");
    EXPECT_FALSE(store->bpm());
    EXPECT_EQ(files->rowCount(), 0);
}

TEST_F(FileListPanel, CopyAllShowsCopiedInPlaceOfItsLabelForAMoment)
{
    ASSERT_NO_FATAL_FAILURE(openOnFiles());
    analysis->set("a.wav", {Result{120.0, 0.8}, {}});
    analysis->releaseAll();
    ASSERT_NO_FATAL_FAILURE(dropFiles({"a.wav", "b.wav"}));
    ASSERT_TRUE(progressReads("2 of 2 analysed"));
    const auto placeOf = [&](const char* name) { return need(name)->mapRectToScene(need(name)->boundingRect()); };
    const char* const buttons[] = {"copyAllButton", "exportButton", "clearButton"};
    std::vector<QRectF> before;
    for (const char* name : buttons)
        before.push_back(placeOf(name));
    const auto label = [&] { return qvariant_cast<QObject*>(property("copyAllButton", "contentItem")); };
    ASSERT_TRUE(label());
    EXPECT_FALSE(isShown("copiedAllNote"));
    // Shown for 1.5 s; held for the looks below, so that a stalled machine
    // cannot end it first.
    QObject* note = lookup("copiedAllNote");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->property("duration").toInt(), 1500);
    note->setProperty("duration", 600'000);

    click("copyAllButton");
    settle();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("a.wav\t120.0"))
        << QGuiApplication::clipboard()->text().toStdString();
    ASSERT_TRUE(isShown("copiedAllNote"));
    EXPECT_EQ(text("copiedAllNote"), "Copied");
    EXPECT_EQ(label()->property("opacity").toDouble(), 0.0) << "\"Copy All\" shows through the note";
    EXPECT_TRUE(placeOf("copyAllButton").contains(placeOf("copiedAllNote"))) << "the note spills out of the button";
    for (std::size_t i = 0; i < std::size(buttons); ++i)
        EXPECT_EQ(placeOf(buttons[i]), before[i]) << buttons[i] << " moved";

    // It goes by itself, 1.5 s on, and the label is back.
    note->setProperty("duration", 1500);
    EXPECT_TRUE(processEventsUntil([&] { return !isShown("copiedAllNote"); }));
    EXPECT_EQ(label()->property("opacity").toDouble(), 1.0);
    EXPECT_EQ(text("copyAllButton"), "Copy All");
    EXPECT_EQ(placeOf("copyAllButton"), before[0]);
}

TEST_F(FileListPanel, WriteTagsAsksOnceThenEachRowTellsWhatHappened)
{
    ASSERT_NO_FATAL_FAILURE(openOnFiles());
    analysis->set("a.wav", {Result{120.0, 0.8}, {}});
    analysis->set("b.wav", {Result{128.0, 0.8}, {}});
    fakeTags->setTempo("b.wav", 64.0);
    analysis->set("c.wav", {std::nullopt, {}});
    analysis->set("d.wav", {Result{90.0, 0.8}, {}});
    fakeTags->failWrites("d.wav", "The file is read-only. The file was left as it was.");
    fakeTags->decideByTempo();
    analysis->releaseAll();
    ASSERT_NO_FATAL_FAILURE(dropFiles({"a.wav", "b.wav", "c.wav", "d.wav"}));
    ASSERT_TRUE(progressReads("4 of 4 analysed"));
    ASSERT_TRUE(need("writeListTagsButton"));
    EXPECT_EQ(text("writeListTagsButton"), "Write Tags");
    EXPECT_TRUE(enabled("writeListTagsButton"));

    const auto dialogOpen = [&] {
        QObject* dialog = lookup("writeTagsDialog");
        return dialog && dialog->property("opened").toBool();
    };
    const auto ask = [&] {
        click("writeListTagsButton");
        return processEventsUntil(dialogOpen);
    };

    // Cancel writes nothing.
    ASSERT_TRUE(ask());

    EXPECT_EQ(text("writeTagsQuestion"), "Write the tempo to 3 files? 1 of them already holds a different tempo.");
    click("writeTagsCancel");
    ASSERT_TRUE(processEventsUntil([&] { return !dialogOpen(); }));
    settle();
    EXPECT_TRUE(fakeTags->writes().empty());

    // Keeping the tempos already there.
    ASSERT_TRUE(ask());
    EXPECT_EQ(text("writeTagsWrite"), "Overwrite");
    click("writeTagsKeep");
    ASSERT_TRUE(processEventsUntil([&] { return fakeTags->writes().size() == 3; }));
    settle();
    EXPECT_FALSE(enabled("writeListTagsButton")) << "clickable while writing";
    EXPECT_EQ(tagShown(0), QString::fromUtf8("Writing tags\u2026"));
    EXPECT_EQ(tagIcon(0), "tag-writing.svg");
    fakeTags->openGate();
    ASSERT_TRUE(processEventsUntil([&] { return enabled("writeListTagsButton"); }));
    settle();
    EXPECT_EQ(tagShown(0), "Tempo 120 written to the file's tags");
    EXPECT_EQ(tagShown(1), "Kept the tempo 64 already in the file's tags");
    EXPECT_EQ(tagShown(2), "");
    EXPECT_EQ(tagShown(3), "The file is read-only. The file was left as it was.");
    EXPECT_EQ(tagIcon(0), "tag-written.svg");
    EXPECT_EQ(tagIcon(1), "tag-written.svg");
    EXPECT_EQ(tagIcon(3), "tag-failed.svg");
    QObject* failed = lookup("fileRow3")->findChild<QObject*>("rowTagIcon");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->property("color").value<QColor>().rgba(), ViewRules::red().rgba());
    QObject* fine = lookup("fileRow0")->findChild<QObject*>("rowTagIcon");
    ASSERT_TRUE(fine);
    EXPECT_NE(fine->property("color").value<QColor>().rgba(), ViewRules::red().rgba());
    // The icon leaves the name its room.
    for (int row = 0; row < 4; ++row) {
        auto* item = qobject_cast<QQuickItem*>(lookup(QStringLiteral("fileRow%1").arg(row)));
        auto* name = item->findChild<QQuickItem*>("rowName");
        ASSERT_TRUE(name);
        EXPECT_GE(name->width(), name->implicitWidth()) << row << ": the name is shown whole";
    }

    // Then replacing the one still different.
    ASSERT_TRUE(ask());
    EXPECT_EQ(text("writeTagsQuestion"), "Write the tempo to 2 files? 1 of them already holds a different tempo.");
    click("writeTagsWrite");
    ASSERT_TRUE(
        processEventsUntil([&] { return tagShown(1) == "Tempo 128 written to the file's tags"; }));
    EXPECT_TRUE(fakeTags->writes().back().options.overwrite);
    EXPECT_EQ(fakeTags->tempo("b.wav"), 128.0);
}

// The real estimator, tag reader and writer on two MP3s, one of them
// tagged with another tempo already.
TEST_F(FileListPanel, WriteTagsWritesRealFiles)
{
    realAnalysis = true;
    realTags = true;
    const auto tagged = folder / "tagged.mp3";
    const auto plain = folder / "plain.mp3";
    makeClickTrack(tagged, 120, 12, 44100, 2, "-c:a libmp3lame -b:a 128k -metadata TBPM=60");
    makeClickTrack(plain, 100, 12, 44100, 2, "-c:a libmp3lame -b:a 128k");
    ASSERT_NO_FATAL_FAILURE(openOnFiles());
    quintrel::openFiles(*store, *files,
                        {QUrl::fromLocalFile(QString::fromStdString(tagged.string())),
                         QUrl::fromLocalFile(QString::fromStdString(plain.string()))});
    ASSERT_TRUE(progressReads("2 of 2 analysed"));
    ASSERT_TRUE(processEventsUntil([&] { return enabled("writeListTagsButton"); }));

    click("writeListTagsButton");
    ASSERT_TRUE(processEventsUntil([&] { return isShown("writeTagsQuestion"); }));
    EXPECT_EQ(text("writeTagsQuestion"), "Write the tempo to 2 files? 1 of them already holds a different tempo.");
    click("writeTagsWrite");
    ASSERT_TRUE(processEventsUntil([&] { return !files->writingTags(); }));
    settle();
    EXPECT_EQ(tagShown(0), "Tempo 120 written to the file's tags");
    EXPECT_EQ(tagShown(1), "Tempo 100 written to the file's tags");
    EXPECT_EQ(tags::readTempo(tagged), 120.0);
    EXPECT_EQ(tags::readTempo(plain), 100.0);
}

TEST_F(FilePanel, DropsAreTakenWhileAnAnalysisRuns)
{
    openOnFiles();
    store->analyse(fileUrl("running.wav"));
    settle();
    ASSERT_FALSE(enabled("chooseButton"));

    QQuickItem* zone = need("dropZone");
    ASSERT_TRUE(zone);
    QMimeData file;
    file.setUrls({fileUrl("dropped.wav")});
    ASSERT_TRUE(dragEnter(zone, file));
    EXPECT_TRUE(drop(zone, file));
    // The first analysis is still held back, so a count of two shows that the drop started its own
    // without waiting for it.
    ASSERT_TRUE(analysed(2));
    settle();
    EXPECT_EQ(store->fileName(), "dropped.wav");
    EXPECT_EQ(text("analysingText"), analysingText("dropped.wav"));
    // Both analyses are still held back at this point; this lets them end.
    analysis->releaseAll();
}

TEST_F(FilePanel, ADroppedFileThatIsNotAudioIsAnalysedAndFails)
{
    realAnalysis = true;
    // A dropped text file is taken and then fails with a message, while a text file inside a
    // dropped folder is left out of the list.
    std::ofstream(folder / "notes.txt") << "not audio\n";
    openOnFiles();
    QQuickItem* zone = need("dropZone");
    ASSERT_TRUE(zone);
    QMimeData file;
    file.setUrls({fileUrl("notes.txt")});
    ASSERT_TRUE(dragEnter(zone, file));
    EXPECT_TRUE(drop(zone, file));
    // Not analysing is also true before the drop has been dealt with, so the wait asks for a file
    // name as well.
    ASSERT_TRUE(processEventsUntil([&] { return store->fileName() && !store->analysing(); }));
    settle();
    EXPECT_EQ(text("fileTitle"), "notes.txt");
    ASSERT_TRUE(need("fileErrorText"));
    EXPECT_EQ(colour("fileErrorText", "color").rgba(), ViewRules::red().rgba());
}

} // namespace
} // namespace quintrel
