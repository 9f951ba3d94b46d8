// The other readings of a file's tempo in the window: the read-out's line
// while the level is in doubt, taking a reading with a click or a key, the
// halving and doubling after it, the way back, a list row's mark and its
// click, the Alternatives column, and the question before tags are written
// for files without a clear beat.

#include "ui/window_fixture.hpp"

#include "analysis/tempo/tempo_levels.hpp"
#include "state/readout/readout.hpp"
#include "state/tags/window_tags.hpp"
#include "support/drum_patterns.hpp"
#include "ui/view_rules.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <algorithm>

namespace quintrel {
namespace {

using test::fileSource;
using test::processEventsUntil;
using test::WindowTest;
using Result = TempoEstimator::Result;

// Eighth hats at 160 under a backbeat at 80: the search reads 160, and the
// 80 the band counts is a reading nearly as strong, so the level is in doubt.
const TempoEstimator::Search& doubtfulSearch()
{
    static const TempoEstimator::Search search = [] {
        const auto found = TempoEstimator::searchSamples(test::render({test::Groove::rock, 80, 60, 24, 6}));
        return found ? *found : TempoEstimator::Search{};
    }();
    return search;
}

QString shown(double bpm)
{
    return QString::fromStdString(readoutTempoText(bpm));
}

class Readings : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_GT(doubtfulSearch().result.bpm, 0.0) << "the test track has no tempo";
        levels = tempoLevels(doubtfulSearch());
        ASSERT_TRUE(levels.levelDoubt) << "the test track's level is not in doubt";
        ASSERT_FALSE(levels.readings.empty());
    }

    // The file analysed alone, read as the doubtful search reads it.
    void showDoubtfulFile(double confidence = -1)
    {
        TempoEstimator::Search search = doubtfulSearch();
        if (confidence >= 0)
            search.result.confidence = confidence;
        analysis->set("band.wav", {search.result, {}, false, search});
        analysis->release("band.wav");
        store->analyse(folder / "band.wav");
        ASSERT_TRUE(processEventsUntil([&] { return !store->analysing(); }));
        settle();
    }

    // A row's part as shown, "" when hidden.
    QString rowText(int row, const char* part)
    {
        QObject* item = lookup(QStringLiteral("fileRow%1").arg(row));
        QObject* child = item ? item->findChild<QObject*>(part) : nullptr;
        if (!child)
            return QStringLiteral("<no %1 in row %2>").arg(part).arg(row);
        return child->property("visible").toBool() ? child->property("text").toString() : QString();
    }
    QQuickItem* rowPart(int row, const char* part)
    {
        QObject* item = lookup(QStringLiteral("fileRow%1").arg(row));
        return item ? item->findChild<QQuickItem*>(part) : nullptr;
    }

    // Lists the files (by name) and waits for their analyses.
    void listFiles(const std::vector<std::string>& names)
    {
        std::vector<std::filesystem::path> paths;
        for (const auto& name : names)
            paths.push_back(folder / name);
        files->addPaths(paths);
        analysis->releaseAll();
        ASSERT_TRUE(processEventsUntil([&] { return !files->working(); }));
        ASSERT_TRUE(need(QStringLiteral("fileRow%1").arg(names.size() - 1)));
        settle();
    }

    TempoLevels levels;
};

TEST_F(Readings, WhileTheLevelIsInDoubtTheReadoutOffersTheOtherReadingsAndSaysSo)
{
    open();
    ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    ASSERT_NO_FATAL_FAILURE(showDoubtfulFile());
    EXPECT_EQ(text("tempoNumber"), shown(doubtfulSearch().result.bpm));
    ASSERT_TRUE(need("readingsLine"));
    EXPECT_EQ(text("readingsLead"), "or");
    for (std::size_t i = 0; i < levels.readings.size(); ++i)
        EXPECT_EQ(text(QStringLiteral("otherReading%1").arg(i)), shown(levels.readings[i].bpm)) << i;
    EXPECT_FALSE(isShown(QStringLiteral("otherReading%1").arg(levels.readings.size())));
    EXPECT_FALSE(isShown("backToFoundButton"));
    // Between the buttons and the confidence line.
    const auto top = [&](const char* name) { return need(name)->mapToScene(QPointF(0, 0)).y(); };
    EXPECT_GT(top("readingsLine"), top("halveButton"));
    EXPECT_LT(top("readingsLine"), top("confidenceLabel"));
    // The confidence's own words stay; the doubt is said beside them.
    EXPECT_EQ(text("confidenceLabel"), ViewRules::confidenceText(doubtfulSearch().result.confidence));
    ASSERT_TRUE(isShown("levelDoubtNote"));
    EXPECT_EQ(text("levelDoubtNote"), QString::fromUtf8("\u00b7 level in doubt"));

    // A file whose level is clear shows neither.
    ASSERT_NO_FATAL_FAILURE(showFileResult(120.0, 0.8));
    EXPECT_FALSE(isShown("readingsLine"));
    EXPECT_FALSE(isShown("levelDoubtNote"));
    EXPECT_TRUE(isShown("confidenceLabel"));
}

TEST_F(Readings, TakingAReadingMakesItTheFilesTempoWhichHalvingDoublingCopyAndTagsUseUntilTheWayBack)
{
    open();
    ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    ASSERT_NO_FATAL_FAILURE(showDoubtfulFile());
    const double found = doubtfulSearch().result.bpm;
    const double reading = levels.readings[0].bpm;
    const QString confidence = text("confidenceLabel");
    const QString tooltip = property("confidenceLabel", "tooltipText").toString();
    click("halveButton"); // the factor goes back to 1 with the reading taken
    ASSERT_DOUBLE_EQ(store->factor(), 0.5);

    click("otherReading0");
    EXPECT_EQ(text("tempoNumber"), shown(reading));
    EXPECT_DOUBLE_EQ(store->factor(), 1.0);
    EXPECT_EQ(text("readingsLead"), "Your reading");
    EXPECT_EQ(text("backToFoundButton"), "Back to " + shown(found));
    EXPECT_FALSE(isShown("otherReading0"));
    EXPECT_EQ(text("confidenceLabel"), confidence) << "the confidence stays the file's";
    EXPECT_EQ(property("confidenceLabel", "tooltipText").toString(), tooltip);
    EXPECT_TRUE(isShown("levelDoubtNote"));

    // Halving and doubling start from the reading taken, and copying and
    // the tags get what is shown.
    click("doubleButton");
    EXPECT_EQ(text("tempoNumber"), shown(reading * 2));
    click("halveButton");
    click("halveButton");
    EXPECT_EQ(text("tempoNumber"), shown(reading / 2));
    QClipboard& clipboard = *QGuiApplication::clipboard();
    click("copyButton");
    EXPECT_EQ(clipboard.text(), shown(reading / 2));
    EXPECT_EQ(store->tagWriteText(), tagTextFor(reading / 2));

    // The way back: the tempo found, as found.
    click("backToFoundButton");
    EXPECT_EQ(text("tempoNumber"), shown(found));
    EXPECT_DOUBLE_EQ(store->factor(), 1.0);
    EXPECT_EQ(text("readingsLead"), "or");
    EXPECT_TRUE(isShown("otherReading0"));

    // The same with the keys: Ctrl+1 takes the strongest, Ctrl+0 goes back.
    key(Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(text("tempoNumber"), shown(reading));
    if (levels.readings.size() > 1) {
        key(Qt::Key_2, Qt::ControlModifier);
        EXPECT_EQ(text("tempoNumber"), shown(reading)) << "a taken reading is left by the way back only";
    }
    key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(text("tempoNumber"), shown(found));
    if (levels.readings.size() > 1) {
        key(Qt::Key_2, Qt::ControlModifier);
        EXPECT_EQ(text("tempoNumber"), shown(levels.readings[1].bpm));
    }

    // Another file starts from its own tempo.
    ASSERT_NO_FATAL_FAILURE(showDoubtfulFile());
    EXPECT_EQ(text("tempoNumber"), shown(found));
}

TEST_F(Readings, AListRowInDoubtCarriesAMarkWhoseClickTakesItsReadingAndTheTablesListTheAlternatives)
{
    open();
    ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    const TempoEstimator::Search& search = doubtfulSearch();
    analysis->set("band.wav", {search.result, {}, false, search});
    analysis->set("clear.wav", {Result{120.0, 0.8}, {}});
    ASSERT_NO_FATAL_FAILURE(listFiles({"band.wav", "clear.wav"}));
    const double found = search.result.bpm;
    const double reading = levels.readings[0].bpm;

    EXPECT_EQ(rowText(0, "rowLevelMark"), "level?");
    EXPECT_EQ(rowText(1, "rowLevelMark"), "") << "a clear level has no mark";
    EXPECT_EQ(rowText(0, "rowTempo"), shown(found));

    // Its readings on hover.
    QQuickItem* mark = rowPart(0, "rowLevelMark");
    ASSERT_TRUE(mark);
    std::vector<double> tempi;
    for (const OtherReading& other : levels.readings)
        tempi.push_back(other.bpm);
    const QString alternatives = QString::fromStdString(alternativesText(tempi));
    const QString readingsTip = "The beat may be counted at " + alternatives + ". A click takes " + shown(reading) + ".";
    settle();
    QTest::mouseMove(&window(), centreOf(mark) + QPoint(1, 0));
    QTest::mouseMove(&window(), centreOf(mark));
    EXPECT_TRUE(processEventsUntil([&] { return showsText(readingsTip); }));

    // Copy All carries them in a column of its own.
    click("copyAllButton");
    const QStringList copied = QGuiApplication::clipboard()->text().split('\n');
    EXPECT_EQ(copied[0], "File\tTempo\tConfidence\tSteady\tPath\tAlternatives\tSet by you");
    EXPECT_EQ(copied[1].split('\t').value(5), alternatives) << copied[1].toStdString();
    EXPECT_EQ(copied[2].split('\t').value(5), "") << copied[2].toStdString();

    // The click takes the strongest reading; the row, the read-out on it
    // and the tables show it.
    click(mark);
    ASSERT_TRUE(processEventsUntil([&] { return rowText(0, "rowTempo") == shown(reading); }));
    EXPECT_EQ(rowText(0, "rowLevelMark"), "taken");
    EXPECT_DOUBLE_EQ(*files->shownTempo(0), reading);
    EXPECT_EQ(files->tsvText().split('\n')[1].split('\t').value(1), shown(reading));
    EXPECT_EQ(files->tsvText().split('\n')[1].split('\t').value(5).split(" / ").value(0), shown(found))
        << "the tempo found is the first alternative now";
    EXPECT_EQ(files->tsvText().split('\n')[1].split('\t').value(6), "yes") << "the reading taken is the user's";
    EXPECT_EQ(rowText(0, "rowSetByYou"), "set by you");
    EXPECT_EQ(rowText(1, "rowSetByYou"), "");
    files->setSelectedRow(0);
    settle();
    EXPECT_EQ(text("tempoNumber"), shown(reading));
    EXPECT_EQ(text("backToFoundButton"), "Back to " + shown(found));
    click("doubleButton");
    EXPECT_EQ(rowText(0, "rowTempo"), shown(reading * 2)) << "the row's factor works on the reading";

    // Clicked again, it goes back to the tempo found, at the row's factor 1.
    click(rowPart(0, "rowLevelMark"));
    ASSERT_TRUE(processEventsUntil([&] { return rowText(0, "rowTempo") == shown(found); }));
    EXPECT_EQ(rowText(0, "rowLevelMark"), "level?");
    EXPECT_EQ(text("tempoNumber"), shown(found));
    EXPECT_DOUBLE_EQ(store->factor(), 1.0);
}

TEST_F(Readings, WriteTagsAsksOnceWhetherFilesWithoutAClearBeatAreWrittenAndSaysHowManyWereSkipped)
{
    open();
    ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    analysis->set("song.wav", {Result{120.0, 0.8}, {}});
    analysis->set("noise.wav", {Result{97.0, 0.1}, {}});
    analysis->set("speech.wav", {Result{143.0, 0.2}, {}});
    fakeTags->decideByTempo();
    fakeTags->openGate();
    ASSERT_NO_FATAL_FAILURE(listFiles({"song.wav", "noise.wav", "speech.wav"}));
    const auto dialogOpen = [&] {
        QObject* dialog = lookup("writeTagsDialog");
        return dialog && dialog->property("opened").toBool();
    };
    const auto written = [&] {
        std::vector<std::string> names;
        for (const auto& write : fakeTags->writes())
            names.push_back(write.file.filename().string());
        // The writes run on threads of their own, in no fixed order.
        std::sort(names.begin(), names.end());
        return names;
    };

    click("writeListTagsButton");
    ASSERT_TRUE(processEventsUntil(dialogOpen));
    EXPECT_EQ(text("writeTagsQuestion"),
              "Write the tempo to 1 file? 2 files have no clear beat: they are skipped.");
    ASSERT_TRUE(isShown("writeTagsIncludeUncertain"));
    EXPECT_FALSE(property("writeTagsIncludeUncertain", "checked").toBool());
    click("writeTagsWrite");
    ASSERT_TRUE(processEventsUntil([&] { return !dialogOpen() && enabled("writeListTagsButton"); }));
    EXPECT_EQ(written(), std::vector<std::string>{"song.wav"});
    EXPECT_EQ(text("tagSkipNote"), "2 files skipped: no clear beat");
    EXPECT_EQ(files->index(1).data(FileListModel::TagOutcomeRole).toString(), "Skipped: no clear beat");
    EXPECT_TRUE(files->index(1).data(FileListModel::ToolTipRole).toString().contains("Skipped: no clear beat"));

    // Asked to, it writes them too.
    click("writeListTagsButton");
    ASSERT_TRUE(processEventsUntil(dialogOpen));
    EXPECT_EQ(text("writeTagsQuestion"), "2 files have no clear beat: they are skipped.");
    EXPECT_FALSE(isShown("writeTagsWrite")) << "nothing to write unless they are included";
    click("writeTagsIncludeUncertain");
    ASSERT_TRUE(processEventsUntil([&] { return isShown("writeTagsWrite"); }));
    EXPECT_EQ(text("writeTagsQuestion"), "Write the tempo to 2 files?");
    settle(); // the buttons laid out anew
    click("writeTagsWrite");
    ASSERT_TRUE(processEventsUntil([&] { return !dialogOpen(); }));
    // Every row with a tempo goes to the writer, which leaves a tag that
    // already holds it as it is.
    ASSERT_TRUE(processEventsUntil([&] { return written().size() == 4 && enabled("writeListTagsButton"); }))
        << written().size() << " written, Write Tags enabled: " << enabled("writeListTagsButton");
    EXPECT_EQ(written(), (std::vector<std::string>{"noise.wav", "song.wav", "song.wav", "speech.wav"}));
    EXPECT_FALSE(isShown("tagSkipNote")) << "none skipped this time";
}

TEST_F(Readings, WriteToFileAsksBeforeWritingTheTempoOfAFileWithoutAClearBeat)
{
    open();
    ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    fakeTags->openGate();
    const auto dialogOpen = [&] {
        QObject* dialog = lookup("uncertainWriteDialog");
        return dialog && dialog->property("opened").toBool();
    };

    ASSERT_NO_FATAL_FAILURE(showFileResult(97.0, 0.1, "noise.wav"));
    ASSERT_TRUE(processEventsUntil([&] { return enabled("writeTagsButton"); }));
    click("writeTagsButton");
    ASSERT_TRUE(processEventsUntil(dialogOpen));
    EXPECT_EQ(text("uncertainWriteQuestion"),
              "This file has no clear beat, so 97 may be wrong. Write it to the file anyway?");
    click("uncertainWriteSkip");
    ASSERT_TRUE(processEventsUntil([&] { return !dialogOpen(); }));
    settle();
    EXPECT_TRUE(fakeTags->writes().empty());

    click("writeTagsButton");
    ASSERT_TRUE(processEventsUntil(dialogOpen));
    click("uncertainWriteAnyway");
    ASSERT_TRUE(processEventsUntil([&] { return fakeTags->writes().size() == 1; }));
    EXPECT_EQ(fakeTags->writes()[0].bpm, 97.0);

    // A file with a clear beat is written at once.
    ASSERT_NO_FATAL_FAILURE(showFileResult(120.0, 0.8, "song.wav"));
    ASSERT_TRUE(processEventsUntil([&] { return enabled("writeTagsButton"); }));
    click("writeTagsButton");
    ASSERT_TRUE(processEventsUntil([&] { return fakeTags->writes().size() == 2; }));
    EXPECT_FALSE(dialogOpen());
}

} // namespace
} // namespace quintrel
