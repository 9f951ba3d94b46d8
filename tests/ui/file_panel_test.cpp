// The file panel: the drop zone's states over a running, finished and failed
// analysis, drags and drops (the open dialog: file_dialogs_test.cpp).

#include "ui/window_fixture.hpp"

#include "tags/tempo_tags.hpp"
#include "ui/quintrel_app.hpp"
#include "ui/view_rules.hpp"

#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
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

const QString dropHere = "Drop an audio file here";
const QString formats = QString::fromUtf8("WAV, AIFF, MP3, M4A\u2026");

QString analysingText(const QString& name)
{
    return QString::fromUtf8("Analysing %1\u2026").arg(name);
}

class FilePanel : public WindowTest {
protected:
    void openOnFiles()
    {
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    }

    QUrl fileUrl(const std::string& name) const
    {
        return QUrl::fromLocalFile(QString::fromStdString((folder / name).string()));
    }

    bool titleIsBold() { return property("fileTitle", "font").value<QFont>().weight() >= QFont::DemiBold; }

    // The idle zone: icon, title, formats line; no progress.
    void expectIdle(const QString& title)
    {
        EXPECT_EQ(text("fileTitle"), title);
        EXPECT_EQ(text("formatsLine"), formats);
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
        EXPECT_FALSE(enabled("chooseButton"));
    }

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
    EXPECT_EQ(text("tempoNumber"), "124.0");
    EXPECT_EQ(text("confidenceLabel"), "Steady beat");
}

TEST_F(FilePanel, AClickTrackIsAnalysedForReal)
{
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
    EXPECT_NEAR(text("tempoNumber").toDouble(), 120.0, 1.0);
    EXPECT_TRUE(isShown("confidenceLabel"));
}

TEST_F(FilePanel, AFileThatIsNotAudioShowsTheErrorInRed)
{
    realAnalysis = true;
    std::ofstream(folder / "notes.wav") << "Shopping list: milk, eggs.\n";
    openOnFiles();

    store->analyse(fileUrl("notes.wav"));
    ASSERT_TRUE(processEventsUntil([&] { return !store->analysing(); }));
    settle();
    ASSERT_TRUE(store->fileError());

    expectIdle("notes.wav");
    EXPECT_TRUE(titleIsBold());
    ASSERT_TRUE(need("fileErrorText"));
    EXPECT_EQ(text("fileErrorText"), *store->fileError());
    EXPECT_FALSE(text("fileErrorText").isEmpty());
    EXPECT_EQ(colour("fileErrorText", "color").rgba(), ViewRules::red().rgba());
    EXPECT_TRUE(isShown("confidencePlaceholder"));
}

TEST_F(FilePanel, ErrorSitsUnderTheOtherTextsUntilTheNextAnalysis)
{
    openOnFiles();
    analysis->set("bad.wav", {std::nullopt, "This file can't be read as audio."});
    analysis->release("bad.wav");
    store->analyse(fileUrl("bad.wav"));
    ASSERT_TRUE(processEventsUntil([&] { return !store->analysing(); }));
    settle();
    ASSERT_TRUE(need("fileErrorText"));
    EXPECT_EQ(text("fileErrorText"), "This file can't be read as audio.");
    EXPECT_EQ(colour("fileErrorText", "color").rgba(), ViewRules::red().rgba());
    const double errorTop = need("fileErrorText")->mapToScene(QPointF(0, 0)).y();
    EXPECT_GT(errorTop, need("fileTitle")->mapToScene(QPointF(0, 0)).y());
    EXPECT_GT(errorTop, need("formatsLine")->mapToScene(QPointF(0, 0)).y());

    // A file without a steady beat has a message of its own.
    analysis->set("quiet.wav", {std::nullopt, {}});
    analysis->release("quiet.wav");
    store->analyse(fileUrl("quiet.wav"));
    ASSERT_TRUE(processEventsUntil([&] { return !store->analysing(); }));
    settle();
    EXPECT_EQ(text("fileErrorText"), "No steady beat found in this file.");
    EXPECT_EQ(text("fileTitle"), "quiet.wav");

    // The next analysis clears the message as it starts.
    store->analyse(fileUrl("next.wav"));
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
    EXPECT_TRUE(property("fileTitle", "truncated").toBool());
    EXPECT_LE(property("fileTitle", "lineCount").toInt(), 1);
    EXPECT_LE(title->width(), zone->width());
    EXPECT_LT(property("fileTitle", "contentWidth").toDouble(), zone->width());
}

// Drags sent to the window as the platform would send them.
TEST_F(FilePanel, OnlyAFileDragHighlightsTheZone)
{
    openOnFiles();
    QQuickItem* zone = need("dropZone");
    ASSERT_TRUE(zone);
    const QColor idle = colour("dropZone", "borderColor");

    QMimeData text;
    text.setText("120 BPM");
    EXPECT_FALSE(dragEnter(zone, text));
    dragMove(zone, text);
    EXPECT_FALSE(property("dropZone", "dropping").toBool());
    EXPECT_EQ(colour("dropZone", "borderColor"), idle);
    drop(zone, text);
    settle();
    EXPECT_FALSE(store->analysing());
    EXPECT_EQ(store->fileName(), std::nullopt);

    // A web address is no file either.
    QMimeData web;
    web.setUrls({QUrl("https://example.org/song.wav")});
    EXPECT_FALSE(dragEnter(zone, web));
    EXPECT_FALSE(property("dropZone", "dropping").toBool());
    dragLeave();

    QMimeData file;
    file.setUrls({fileUrl("song.wav")});
    EXPECT_TRUE(dragEnter(zone, file));
    EXPECT_TRUE(property("dropZone", "dropping").toBool());
    EXPECT_NE(colour("dropZone", "borderColor"), idle);
    dragMove(zone, file);
    EXPECT_TRUE(property("dropZone", "dropping").toBool());

    dragLeave();
    EXPECT_FALSE(property("dropZone", "dropping").toBool());
    EXPECT_EQ(colour("dropZone", "borderColor"), idle);
    EXPECT_FALSE(store->analysing());
}

// Several files dropped together make a list instead of the zone's texts.
class FileListPanel : public FilePanel {
protected:
    // Drops the files on the zone; expects the drop to be taken.
    void dropFiles(const std::vector<std::string>& names)
    {
        QQuickItem* zone = need("dropZone");
        ASSERT_TRUE(zone);
        QMimeData data;
        QList<QUrl> urls;
        for (const auto& name : names)
            urls.append(fileUrl(name));
        data.setUrls(urls);
        ASSERT_TRUE(dragEnter(zone, data));
        dragMove(zone, data);
        EXPECT_TRUE(drop(zone, data));
    }

    // The text of a part of a row as shown ("rowName", "rowTempo", "rowState").
    QString rowText(int row, const char* part)
    {
        QObject* item = lookup(QStringLiteral("fileRow%1").arg(row));
        QObject* child = item ? item->findChild<QObject*>(part) : nullptr;
        if (!child)
            return QStringLiteral("<no %1 in row %2>").arg(part).arg(row);
        return child->property("visible").toBool() ? child->property("text").toString() : QString();
    }

    bool progressReads(const QString& expected)
    {
        return processEventsUntil([&] { return text("listProgress") == expected; });
    }
};

TEST_F(FileListPanel, ADropOfThreeFilesShowsThreeRowsThatFillInAsTheirAnalysesEnd)
{
    ASSERT_NO_FATAL_FAILURE(openOnFiles());
    analysis->set("a.wav", {Result{120.0, 0.8}, {}});
    analysis->set("b.wav", {std::nullopt, "This file can't be read as audio."});
    analysis->set("c.wav", {Result{95.04, 0.6}, {}});
    ASSERT_NO_FATAL_FAILURE(dropFiles({"a.wav", "b.wav", "c.wav"}));

    ASSERT_TRUE(processEventsUntil([&] { return isShown("fileRow2"); }));
    EXPECT_FALSE(isShown("fileTitle"));
    EXPECT_FALSE(isShown("formatsLine"));
    EXPECT_FALSE(store->analysing()) << "the single-file analysis is not used";
    EXPECT_EQ(text("listProgress"), "0 of 3 analysed");
    EXPECT_TRUE(isShown("listProgressBar"));
    EXPECT_TRUE(isShown("stopButton"));
    EXPECT_EQ(rowText(0, "rowName"), "a.wav");

    analysis->release("c.wav");
    ASSERT_TRUE(progressReads("1 of 3 analysed"));
    EXPECT_EQ(rowText(2, "rowTempo"), "95.0");
    EXPECT_EQ(rowText(0, "rowTempo"), "");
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

    // The read-out's buttons act on the selected row's tempo, and a newly
    // selected row starts at its own.
    click(need("fileRow1"));
    click("doubleButton");
    EXPECT_EQ(store->bpm(), 180.0);
    click(need("fileRow0"));
    settle();
    EXPECT_EQ(store->bpm(), 120.0);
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

    const struct {
        int key; // the picker's entry: Name, Tempo, Confidence
        std::vector<QString> names;
        int selected;
    } orders[] = {{1, {"b.wav", "a.wav", "c.wav"}, 1}, {2, {"b.wav", "a.wav", "c.wav"}, 1},
                  {0, {"a.wav", "b.wav", "c.wav"}, 0}};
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
    }
}

// A folder through the real estimator: its audio files, subfolders
// included, each with its own tempo; the text file beside them is left out.
TEST_F(FileListPanel, AFolderIsListedAndAnalysedByTheRealEstimator)
{
    realAnalysis = true;
    const std::filesystem::path music = folder / "music";
    std::filesystem::create_directories(music / "more");
    makeClickTrack(music / "a.wav", 100, 20);
    makeClickTrack(music / "b.mp3", 128, 20, 44100, 2, "-b:a 192k");
    makeClickTrack(music / "more" / "c.flac", 90, 20);
    std::ofstream(music / "notes.txt") << "not audio\n";
    ASSERT_NO_FATAL_FAILURE(openOnFiles());

    quintrel::openFiles(*store, *files, {QUrl::fromLocalFile(QString::fromStdString(music.string()))});
    ASSERT_TRUE(progressReads("3 of 3 analysed"));
    settle();

    const struct {
        const char* name;
        double bpm;
    } expected[] = {{"a.wav", 100}, {"b.mp3", 128}, {"c.flac", 90}};
    ASSERT_EQ(files->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(rowText(row, "rowName"), expected[row].name);
        const auto result = files->result(row);
        ASSERT_TRUE(result) << expected[row].name;
        EXPECT_NEAR(result->bpm, expected[row].bpm, 1.0) << expected[row].name;
        EXPECT_EQ(rowText(row, "rowTempo"), QString::number(result->bpm, 'f', 1));
    }
}

TEST_F(FileListPanel, OneDroppedFileStillShowsTheSingleFilePanel)
{
    ASSERT_NO_FATAL_FAILURE(openOnFiles());
    ASSERT_NO_FATAL_FAILURE(dropFiles({"one.wav"}));
    ASSERT_TRUE(analysed(1));
    settle();
    expectAnalysing("one.wav");
    EXPECT_FALSE(isShown("fileList"));
    EXPECT_EQ(files->rowCount(), 0);
}

TEST_F(FileListPanel, StopCancelsTheFilesNotStarted)
{
    FileListPlatform one;
    one.estimateFile = [analysis = analysis](const std::filesystem::path& file, std::stop_token stop,
                                                 TempoMapSearch* map) {
        return analysis->estimate(file, std::move(stop), map);
    };
    one.maxParallel = 1;
    files = std::make_unique<FileListModel>(one);
    ASSERT_NO_FATAL_FAILURE(openOnFiles());
    ASSERT_NO_FATAL_FAILURE(dropFiles({"a.wav", "b.wav", "c.wav"}));
    ASSERT_TRUE(processEventsUntil([&] { return rowText(0, "rowState") == QString::fromUtf8("Analysing…"); }));

    click("stopButton");
    analysis->releaseAll();
    ASSERT_TRUE(progressReads("1 of 3 analysed"));
    settle();
    EXPECT_EQ(rowText(1, "rowState"), "Stopped");
    EXPECT_EQ(rowText(2, "rowState"), "Stopped");
    EXPECT_FALSE(isShown("stopButton"));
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
    ASSERT_TRUE(processEventsUntil([&] { return store->analysing(); }));

    ASSERT_NO_FATAL_FAILURE(dropFiles({"a.wav", "b.wav"}));
    ASSERT_TRUE(processEventsUntil([&] { return isShown("fileRow1"); }));
    EXPECT_FALSE(store->analysing());
    EXPECT_FALSE(store->fileName());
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
    ASSERT_NO_FATAL_FAILURE(dropFiles({"b.wav"}));
    ASSERT_NO_FATAL_FAILURE(dropFiles({"c.wav", "a.wav"}));
    ASSERT_TRUE(progressReads("3 of 3 analysed"));
    EXPECT_EQ(rowText(2, "rowName"), "c.wav");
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
    EXPECT_EQ(rowText(0, "rowTagOutcome"), QString::fromUtf8("Writing tags\u2026"));
    fakeTags->openGate();
    ASSERT_TRUE(processEventsUntil([&] { return enabled("writeListTagsButton"); }));
    settle();
    EXPECT_EQ(rowText(0, "rowTagOutcome"), "Tempo 120 written to the file's tags");
    EXPECT_EQ(rowText(1, "rowTagOutcome"), "Kept the tempo 64 already in the file's tags");
    EXPECT_EQ(rowText(2, "rowTagOutcome"), "");
    EXPECT_EQ(rowText(3, "rowTagOutcome"), "The file is read-only. The file was left as it was.");
    QObject* failed = lookup("fileRow3")->findChild<QObject*>("rowTagOutcome");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->property("color").value<QColor>().rgba(), ViewRules::red().rgba());
    QObject* fine = lookup("fileRow0")->findChild<QObject*>("rowTagOutcome");
    ASSERT_TRUE(fine);
    EXPECT_NE(fine->property("color").value<QColor>().rgba(), ViewRules::red().rgba());

    // Then replacing the one still different.
    ASSERT_TRUE(ask());
    EXPECT_EQ(text("writeTagsQuestion"), "Write the tempo to 2 files? 1 of them already holds a different tempo.");
    click("writeTagsWrite");
    ASSERT_TRUE(
        processEventsUntil([&] { return rowText(1, "rowTagOutcome") == "Tempo 128 written to the file's tags"; }));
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
    EXPECT_EQ(rowText(0, "rowTagOutcome"), "Tempo 120 written to the file's tags");
    EXPECT_EQ(rowText(1, "rowTagOutcome"), "Tempo 100 written to the file's tags");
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
    ASSERT_TRUE(analysed(2));
    settle();
    EXPECT_EQ(store->fileName(), "dropped.wav");
    EXPECT_EQ(text("analysingText"), analysingText("dropped.wav"));
    analysis->releaseAll();
}

TEST_F(FilePanel, ADroppedFileThatIsNotAudioIsAnalysedAndFails)
{
    realAnalysis = true;
    std::ofstream(folder / "notes.txt") << "not audio\n";
    openOnFiles();
    QQuickItem* zone = need("dropZone");
    ASSERT_TRUE(zone);
    QMimeData file;
    file.setUrls({fileUrl("notes.txt")});
    ASSERT_TRUE(dragEnter(zone, file));
    EXPECT_TRUE(drop(zone, file));
    ASSERT_TRUE(processEventsUntil([&] { return store->fileName() && !store->analysing(); }));
    settle();
    EXPECT_EQ(text("fileTitle"), "notes.txt");
    ASSERT_TRUE(need("fileErrorText"));
    EXPECT_EQ(colour("fileErrorText", "color").rgba(), ViewRules::red().rgba());
}

} // namespace
} // namespace quintrel
