// The window's list as the user works it: a row whose tempo changes under
// Sort: Tempo stays selected and in sight, the order turned round with the
// arrow beside the picker, the export's "Saved to …" and why one failed, and
// the Write Tags question's row of even buttons.

#include "ui/window_fixture.hpp"

#include "analysis/tempo/tempo_levels.hpp"
#include "support/drum_patterns.hpp"
#include "support/read_only_folder.hpp"
#include "support/test_audio.hpp"
#include "ui/view_rules.hpp"

#include <QDir>
#include <QTest>

#include <cmath>
#include <fstream>

namespace quintrel {
namespace {

using test::fileSource;
using test::processEventsUntil;
using test::WindowTest;
using Result = TempoEstimator::Result;

class ListView : public WindowTest {
protected:
    void openOnFiles()
    {
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    }

    // Lists the files (in `folder` unless given with a path) and waits for
    // their analyses.
    void listFiles(const std::vector<std::filesystem::path>& names)
    {
        std::vector<std::filesystem::path> paths;
        for (const auto& name : names)
            paths.push_back(name.is_absolute() ? name : folder / name);
        files->addPaths(paths);
        analysis->releaseAll();
        ASSERT_TRUE(processEventsUntil([&] { return !files->working(); }));
        ASSERT_TRUE(need("fileRow0"));
        settle();
    }

    int rowNamed(const QString& name) const
    {
        for (int row = 0; row < files->rowCount(); ++row)
            if (files->index(row).data(FileListModel::NameRole).toString() == name)
                return row;
        return -1;
    }
    QStringList names() const
    {
        QStringList shown;
        for (int row = 0; row < files->rowCount(); ++row)
            shown << files->index(row).data(FileListModel::NameRole).toString();
        return shown;
    }

    // The row's item, when the view has made it.
    QQuickItem* rowItem(int row)
    {
        auto* item = qobject_cast<QQuickItem*>(lookup(QStringLiteral("fileRow%1").arg(row)));
        return item && item->isVisible() ? item : nullptr;
    }
    QQuickItem* rowPart(int row, const char* part)
    {
        QQuickItem* item = rowItem(row);
        return item ? item->findChild<QQuickItem*>(part) : nullptr;
    }
    // The whole row lies within the list's visible height.
    bool inSight(int row)
    {
        QQuickItem* list = need("fileRows");
        QQuickItem* item = rowItem(row);
        if (!list || !item)
            return false;
        const QRectF at = item->mapRectToItem(list, QRectF(0, 0, item->width(), item->height()));
        return at.top() >= -0.5 && at.bottom() <= list->height() + 0.5;
    }

    // The named file's row is the selected one, in the list, the view and
    // the read-out, and the view shows it whole.
    void expectSelectedInSight(const QString& name)
    {
        const int row = rowNamed(name);
        ASSERT_GE(row, 0) << name.toStdString();
        EXPECT_EQ(files->selectedRow(), row);
        EXPECT_EQ(property("fileRows", "currentIndex").toInt(), row);
        EXPECT_EQ(store->fileName(), name);
        EXPECT_TRUE(processEventsUntil([&] { return inSight(row); }))
            << name.toStdString() << " at row " << row << " is out of sight";
    }

    // The rows' shown tempi go one way, those without one at the end.
    void expectTempoOrder(bool descending)
    {
        for (int row = 1; row < files->rowCount(); ++row) {
            const auto before = files->shownTempo(row - 1);
            const auto here = files->shownTempo(row);
            if (!here)
                continue;
            ASSERT_TRUE(before) << "a row without a tempo before one with, at " << row;
            if (descending)
                EXPECT_GE(*before, *here) << row;
            else
                EXPECT_LE(*before, *here) << row;
        }
    }
};

// Eighth hats at 160 under a backbeat at 80: the level is in doubt, and the
// row's mark takes the other reading.
const TempoEstimator::Search& doubtfulSearch()
{
    static const TempoEstimator::Search search = [] {
        const auto found = TempoEstimator::searchSamples(test::render({test::Groove::rock, 80, 60, 24, 6}));
        return found ? *found : TempoEstimator::Search{};
    }();
    return search;
}

// Thirty rows under Sort: Tempo, more than the view shows: ×2 and ÷2 from the
// read-out, another reading from a row's mark and from the read-out, the
// order turned round and a tag write each leave the changed row selected
// and in sight, wherever its new tempo puts it.
TEST_F(ListView, ARowWhoseTempoChangesStaysSelectedAndInSight)
{
    const TempoEstimator::Search& band = doubtfulSearch();
    ASSERT_GT(band.result.bpm, 150.0) << "the test track reads its hats";
    const TempoLevels levels = tempoLevels(band);
    ASSERT_TRUE(levels.levelDoubt);
    ASSERT_FALSE(levels.readings.empty());
    const double reading = levels.readings[0].bpm;
    ASSERT_LT(reading, 100.0) << "the other reading is the backbeat's";

    ASSERT_NO_FATAL_FAILURE(openOnFiles());
    std::vector<std::filesystem::path> listed;
    for (int i = 0; i < 30; ++i) {
        const std::string name = "t" + std::to_string(10 + i) + ".wav";
        analysis->set(name, {Result{70.0 + 2.5 * i, 0.8}, {}});
        listed.emplace_back(name);
    }
    analysis->set("band.wav", {band.result, {}, false, band});
    listed.emplace_back("band.wav");
    fakeTags->openGate();
    ASSERT_NO_FATAL_FAILURE(listFiles(listed));
    ASSERT_NO_FATAL_FAILURE(chooseEntry("sortPicker", static_cast<int>(FileListModel::SortKey::tempo)));
    settle();
    ASSERT_FALSE(inSight(files->rowCount() - 1)) << "the list is longer than the view";

    // The slowest, doubled to 140: near the end.
    click(rowItem(0));
    ASSERT_EQ(store->fileName(), "t10.wav");
    click("doubleButton");
    EXPECT_EQ(files->shownTempo(rowNamed("t10.wav")), 140.0);
    ASSERT_GT(rowNamed("t10.wav"), 20);
    ASSERT_NO_FATAL_FAILURE(expectSelectedInSight("t10.wav"));
    ASSERT_NO_FATAL_FAILURE(expectTempoOrder(false));
    EXPECT_FALSE(inSight(0)) << "the view followed it down";

    // Halved back: the first row again, and the view back at the top.
    click("halveButton");
    ASSERT_EQ(rowNamed("t10.wav"), 0);
    ASSERT_NO_FATAL_FAILURE(expectSelectedInSight("t10.wav"));

    // Turned round: the slowest goes last, and the view with it.
    click("sortDirectionButton");
    ASSERT_TRUE(files->sortDescending());
    ASSERT_EQ(rowNamed("t10.wav"), files->rowCount() - 1);
    ASSERT_NO_FATAL_FAILURE(expectSelectedInSight("t10.wav"));
    ASSERT_NO_FATAL_FAILURE(expectTempoOrder(true));

    // The band's row, first at its hats' tempo: its mark takes the backbeat's
    // reading, which sends it down among the slow ones.
    ASSERT_EQ(rowNamed("band.wav"), 0);
    ASSERT_FALSE(inSight(0));
    QQuickItem* list = need("fileRows");
    ASSERT_TRUE(list);
    QMetaObject::invokeMethod(list, "positionViewAtBeginning");
    ASSERT_TRUE(processEventsUntil([&] { return rowPart(0, "rowLevelMark") && inSight(0); }));
    click(rowPart(0, "rowLevelMark"));
    ASSERT_TRUE(processEventsUntil([&] { return files->shownTempo(rowNamed("band.wav")) == reading; }));
    ASSERT_GT(rowNamed("band.wav"), 20);
    // The read-out grows a line for the band's readings: the list gets
    // shorter under the row, which stays in sight all the same.
    ASSERT_NO_FATAL_FAILURE(expectSelectedInSight("band.wav"));
    ASSERT_NO_FATAL_FAILURE(expectTempoOrder(true));

    // And back from the read-out's line: first again.
    click("backToFoundButton");
    ASSERT_EQ(rowNamed("band.wav"), 0);
    ASSERT_NO_FATAL_FAILURE(expectSelectedInSight("band.wav"));

    // A tag write leaves the selection where it is, in sight.
    click(rowItem(2));
    const QString third = names().at(2);
    click("writeListTagsButton");
    QObject* dialog = lookup("writeTagsDialog");
    ASSERT_TRUE(dialog && processEventsUntil([&] { return dialog->property("opened").toBool(); }));
    click("writeTagsWrite");
    ASSERT_TRUE(processEventsUntil([&] { return !files->writingTags() && !fakeTags->writes().empty(); }));
    settle();
    ASSERT_NO_FATAL_FAILURE(expectSelectedInSight(third));
}

// Click tracks through the real estimator, sorted by each key from the
// picker and turned round with the arrow: the rows go both ways, the arrow
// and its tooltip say which, and the selection keeps its file.
TEST_F(ListView, EachKeySortsBothWaysFromThePickerAndTheArrow)
{
    realAnalysis = true;
    const struct {
        const char* name;
        double bpm;
    } tracks[] = {{"b.wav", 128}, {"d.wav", 90}, {"a.wav", 140}, {"c.wav", 100}};
    for (const auto& track : tracks)
        test::makeClickTrack(folder / track.name, track.bpm, 12);
    std::ofstream(folder / "e.wav") << "not audio";
    ASSERT_NO_FATAL_FAILURE(openOnFiles());
    ASSERT_NO_FATAL_FAILURE(listFiles({"b.wav", "d.wav", "a.wav", "c.wav", "e.wav"}));
    for (const auto& track : tracks)
        ASSERT_NEAR(files->shownTempo(rowNamed(track.name)).value_or(0), track.bpm, 1.0) << track.name;
    ASSERT_FALSE(files->shownTempo(rowNamed("e.wav")));
    click(rowItem(rowNamed("c.wav")));
    ASSERT_EQ(store->fileName(), "c.wav");

    const QString up = QString::fromUtf8("\u2191");
    const QString down = QString::fromUtf8("\u2193");
    const struct {
        FileListModel::SortKey key;
        const char* shown;
        QStringList ascending;
        const char* ascendingTip;
        const char* descendingTip;
    } keys[] = {
        {FileListModel::SortKey::added, "Sort: Order added", {"b.wav", "d.wav", "a.wav", "c.wav", "e.wav"},
         "Oldest first", "Newest first"},
        {FileListModel::SortKey::name, "Sort: Name", {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"}, "A to Z",
         "Z to A"},
        {FileListModel::SortKey::tempo, "Sort: Tempo", {"d.wav", "c.wav", "b.wav", "a.wav", "e.wav"},
         "Slowest first", "Fastest first"},
        {FileListModel::SortKey::confidence, "Sort: Confidence", {}, "Least sure first", "Most sure first"},
    };
    for (const auto& key : keys) {
        SCOPED_TRACE(key.shown);
        ASSERT_NO_FATAL_FAILURE(chooseEntry("sortPicker", static_cast<int>(key.key)));
        settle();
        EXPECT_EQ(property("sortPicker", "displayText").toString(), key.shown);
        const bool firstDescending = FileListModel::descendingByDefault(key.key);
        for (const bool descending : {firstDescending, !firstDescending}) {
            SCOPED_TRACE(descending ? "descending" : "ascending");
            if (descending != firstDescending)
                click("sortDirectionButton");
            EXPECT_EQ(files->sortKey(), key.key);
            EXPECT_EQ(files->sortDescending(), descending);
            EXPECT_EQ(text("sortDirectionButton"), descending ? down : up);
            EXPECT_EQ(property("sortDirectionButton", "directionDescription").toString(),
                      descending ? key.descendingTip : key.ascendingTip);
            if (key.key == FileListModel::SortKey::confidence) {
                for (int row = 1; row + 1 < files->rowCount(); ++row) {
                    const double before = files->result(row - 1)->confidence;
                    const double here = files->result(row)->confidence;
                    EXPECT_TRUE(descending ? before >= here : before <= here) << row;
                }
            } else {
                QStringList expected = key.ascending;
                if (descending) {
                    std::reverse(expected.begin(), expected.end());
                    // Without a tempo, last either way.
                    if (key.key == FileListModel::SortKey::tempo)
                        expected.move(0, expected.size() - 1);
                }
                EXPECT_EQ(names(), expected);
            }
            const bool byTempo =
                key.key == FileListModel::SortKey::tempo || key.key == FileListModel::SortKey::confidence;
            EXPECT_EQ(rowNamed("e.wav") == files->rowCount() - 1, byTempo || !descending);
            ASSERT_NO_FATAL_FAILURE(expectSelectedInSight("c.wav"));
            for (int row = 0; row < files->rowCount(); ++row) {
                QQuickItem* name = rowPart(row, "rowName");
                ASSERT_TRUE(name) << row;
                EXPECT_EQ(name->property("text").toString(), names().at(row)) << "the view shows the order";
            }
        }
        // Hovered, the arrow says it in words.
        QTest::mouseMove(&window(), QPoint(5, 5));
        settle();
        hover("sortDirectionButton");
        EXPECT_TRUE(processEventsUntil([&] {
            return showsText(property("sortDirectionButton", "directionDescription").toString());
        }));
        QTest::mouseMove(&window(), QPoint(5, 5));
    }
    // The arrow takes its room from the row, not from beyond the list: the
    // buttons at both ends stay whole within it.
    QQuickItem* rows = need("fileRows");
    ASSERT_TRUE(rows);
    const QRectF listAt = rows->mapRectToScene(QRectF(0, 0, rows->width(), rows->height()));
    EXPECT_LE(listAt.right(), window().width());
    for (const char* name : {"sortPicker", "sortDirectionButton", "clearButton", "writeListTagsButton"}) {
        QQuickItem* item = need(name);
        ASSERT_TRUE(item) << name;
        const QRectF at = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        EXPECT_GE(at.left(), listAt.left() - 0.5) << name;
        EXPECT_LE(at.right(), listAt.right() + 0.5) << name;
    }
    chooseEntry("sortPicker", static_cast<int>(FileListModel::SortKey::confidence));
    QQuickItem* picker = need("sortPicker");
    EXPECT_LE(picker->property("implicitContentWidth").toReal(),
              picker->width() - picker->property("leftPadding").toReal() - picker->property("rightPadding").toReal() + 0.5)
        << "\"Sort: Confidence\" is cut";

    // Picked again, a key keeps its direction.
    const bool before = files->sortDescending();
    ASSERT_NO_FATAL_FAILURE(chooseEntry("sortPicker", static_cast<int>(FileListModel::SortKey::confidence)));
    EXPECT_EQ(files->sortDescending(), before);
}

class ListExport : public ListView {
protected:
    QObject* openExport()
    {
        click("exportButton");
        QObject* dialog = lookup("exportDialog");
        if (!dialog || !processEventsUntil([&] { return dialog->property("opened").toBool(); })) {
            ADD_FAILURE() << "Export… did not open its dialog";
            return nullptr;
        }
        return dialog;
    }
    void saveAs(const QString& name)
    {
        QObject* dialog = openExport();
        ASSERT_TRUE(dialog);
        ASSERT_EQ(window().activeFocusItem(), need("chooserNameField"));
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Backspace);
        for (const QChar c : name)
            QTest::keyClick(&window(), c.toLatin1());
        key(Qt::Key_Return);
        ASSERT_TRUE(processEventsUntil([&] { return !dialog->property("visible").toBool(); }));
        settle();
    }
};

// After a save the list says where the file went, below the rows and above
// the buttons, in full while it fits and cut in the middle with an ellipsis
// when it does not; the next export or a change of the list takes it away.
TEST_F(ListExport, ASuccessfulExportSaysWhereTheFileWasSaved)
{
    ASSERT_NO_FATAL_FAILURE(openOnFiles());
    analysis->set("one.wav", {Result{120.0, 0.8}, {}});
    analysis->set("two.wav", {Result{98.5, 0.4}, {}});
    ASSERT_NO_FATAL_FAILURE(listFiles({"one.wav", "two.wav"}));
    EXPECT_FALSE(isShown("exportSaved"));

    ASSERT_NO_FATAL_FAILURE(saveAs("set"));
    const QString path = QDir::cleanPath(QString::fromStdString((folder / "set.csv").string()));
    ASSERT_TRUE(std::filesystem::exists(folder / "set.csv"));
    ASSERT_TRUE(need("exportSaved"));
    EXPECT_EQ(text("exportSaved"), "Saved to " + path);
    EXPECT_FALSE(isShown("exportError"));
    QQuickItem* saved = need("exportSaved");
    const bool cut = saved->property("truncated").toBool();
    EXPECT_EQ(cut, saved->property("implicitWidth").toReal() > saved->width());
    // Between the rows and the buttons, the whole width of the list.
    const QRectF savedAt = saved->mapRectToScene(QRectF(0, 0, saved->width(), saved->height()));
    QQuickItem* rows = need("fileRows");
    QQuickItem* exportButton = need("exportButton");
    EXPECT_GE(savedAt.top(), rows->mapRectToScene(QRectF(0, 0, rows->width(), rows->height())).bottom() - 0.5);
    EXPECT_LE(savedAt.bottom(), exportButton->mapToScene(QPointF(0, 0)).y() + 0.5);
    EXPECT_GT(saved->height(), 0);

    // A long name is cut in the middle: its start and its end stay.
    const QString longName = QString(120, 'x') + "-end";
    ASSERT_NO_FATAL_FAILURE(saveAs(longName));
    ASSERT_TRUE(need("exportSaved"));
    EXPECT_EQ(text("exportSaved"),
              "Saved to " + QDir::cleanPath(QString::fromStdString((folder / (longName + ".csv").toStdString()).string())));
    EXPECT_TRUE(property("exportSaved", "truncated").toBool());
    // Hovered, the whole of it.
    hover("exportSaved");
    EXPECT_TRUE(processEventsUntil([&] {
        return shownItemWhere([&](QQuickItem* item) {
            return item->objectName() != "exportSaved" && item->property("text") == text("exportSaved");
        });
    }));
    QTest::mouseMove(&window(), QPoint(5, 5));

    // A change of the list takes it away.
    analysis->set("three.wav", {Result{90.0, 0.8}, {}});
    ASSERT_NO_FATAL_FAILURE(listFiles({"three.wav"}));
    EXPECT_FALSE(isShown("exportSaved"));
}

// Into a folder nothing may be written to: no "Saved to", and the reason in
// words a user reads: which file, and that its folder can't be written to.
TEST_F(ListExport, AnExportIntoAReadOnlyFolderSaysWhyItFailed)
{
    test::ReadOnlyFolder locked(folder / "locked");
    if (!locked.usable())
        GTEST_SKIP() << "no read-only folder can be made here";
    ASSERT_NO_FATAL_FAILURE(openOnFiles());
    analysis->set("one.wav", {Result{120.0, 0.8}, {}});
    ASSERT_NO_FATAL_FAILURE(listFiles({locked.path / "one.wav"}));

    ASSERT_NO_FATAL_FAILURE(saveAs("Tempi"));
    EXPECT_FALSE(std::filesystem::exists(locked.path / "Tempi.csv"));
    EXPECT_FALSE(isShown("exportSaved"));
    ASSERT_TRUE(need("exportError"));
    const QString lockedPath = QDir::cleanPath(QString::fromStdString(locked.path.string()));
    EXPECT_EQ(text("exportError"),
              QStringLiteral("Could not save Tempi.csv: the folder %1 can't be written to.").arg(lockedPath));
    EXPECT_EQ(colour("exportError", "color").rgba(), ViewRules::red().rgba());
}

class WriteTagsQuestion : public ListView {};

// However many answers the question offers, they sit in one row at its
// right: the same size, the same gaps, one top and bottom, within the dialog.
TEST_F(WriteTagsQuestion, ItsButtonsAreTheSameSizeEvenlySpacedAndAligned)
{
    ASSERT_NO_FATAL_FAILURE(openOnFiles());
    analysis->set("held.wav", {Result{120.0, 0.8}, {}});
    analysis->set("new.wav", {Result{98.0, 0.8}, {}});
    fakeTags->setTempo("held.wav", 100.0);
    fakeTags->decideByTempo();
    fakeTags->openGate();
    ASSERT_NO_FATAL_FAILURE(listFiles({"held.wav", "new.wav"}));

    // The answers shown, by name, with their labels.
    const auto buttonsShown = [&](const QStringList& names, const QStringList& labels) {
        QObject* dialog = lookup("writeTagsDialog");
        click("writeListTagsButton");
        ASSERT_TRUE(dialog && processEventsUntil([&] { return dialog->property("opened").toBool(); }));
        QQuickItem* dialogItem = need("writeTagsQuestion");
        ASSERT_TRUE(dialogItem);
        std::vector<QRectF> rects;
        for (const QString& name : {QStringLiteral("writeTagsCancel"), QStringLiteral("writeTagsKeep"),
                                    QStringLiteral("writeTagsWrite")}) {
            QQuickItem* button = qobject_cast<QQuickItem*>(lookup(name));
            ASSERT_TRUE(button) << name.toStdString();
            EXPECT_EQ(button->isVisible(), names.contains(name)) << name.toStdString();
            if (button->isVisible())
                rects.push_back(button->mapRectToScene(QRectF(0, 0, button->width(), button->height())));
        }
        ASSERT_EQ(rects.size(), static_cast<std::size_t>(names.size()));
        for (std::size_t i = 0; i < rects.size(); ++i) {
            SCOPED_TRACE(names[static_cast<qsizetype>(i)].toStdString());
            EXPECT_NEAR(rects[i].width(), rects[0].width(), 0.5) << "the same width";
            EXPECT_NEAR(rects[i].height(), rects[0].height(), 0.5) << "the same height";
            EXPECT_NEAR(rects[i].top(), rects[0].top(), 0.5) << "one row";
            EXPECT_GE(rects[i].width(), 60.0);
            if (i >= 1) {
                EXPECT_NEAR(rects[i].left() - rects[i - 1].right(), 8.0, 0.5) << "the same gap";
            }
        }
        // Within the dialog, at its right, with its question's margin.
        QQuickItem* question = need("writeTagsQuestion");
        const QRectF questionAt = question->mapRectToScene(QRectF(0, 0, question->width(), question->height()));
        EXPECT_NEAR(rects.back().right(), questionAt.right(), 0.5) << "aligned with the question's right edge";
        EXPECT_GT(rects.front().top(), questionAt.bottom());
        // Each label fits its button.
        for (qsizetype i = 0; i < names.size(); ++i) {
            QQuickItem* button = need(names[i]);
            EXPECT_EQ(button->property("text").toString(), labels[i]);
            EXPECT_LE(button->property("implicitWidth").toReal(), button->width() + 0.5) << names[i].toStdString();
        }
        click("writeTagsCancel");
        ASSERT_TRUE(processEventsUntil([&] { return !dialog->property("visible").toBool(); }));
        settle();
    };

    // One file holds another tempo: Cancel, Keep Existing, Overwrite.
    ASSERT_NO_FATAL_FAILURE(buttonsShown({"writeTagsCancel", "writeTagsKeep", "writeTagsWrite"},
                                         {"Cancel", "Keep Existing", "Overwrite"}));

    // Written with the tempos kept, then only one answer left for a list
    // whose tags all hold its tempi: OK alone.
    click("writeListTagsButton");
    ASSERT_TRUE(processEventsUntil([&] { return lookup("writeTagsDialog")->property("opened").toBool(); }));
    click("writeTagsWrite");
    ASSERT_TRUE(processEventsUntil([&] { return !files->writingTags() && fakeTags->writes().size() == 2; }));
    settle();
    ASSERT_NO_FATAL_FAILURE(buttonsShown({"writeTagsCancel"}, {"OK"}));

    // A new file without tags: Cancel and Write.
    analysis->set("third.wav", {Result{133.0, 0.8}, {}});
    ASSERT_NO_FATAL_FAILURE(listFiles({"third.wav"}));
    ASSERT_NO_FATAL_FAILURE(buttonsShown({"writeTagsCancel", "writeTagsWrite"}, {"Cancel", "Write"}));
}

} // namespace
} // namespace quintrel
