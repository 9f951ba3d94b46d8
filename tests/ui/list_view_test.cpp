// The window's list as the user works it: a row whose tempo changes under
// Sort: Tempo stays selected and in sight, and the order turned round with
// the arrow beside the picker.

#include "ui/list_view_fixture.hpp"

#include "analysis/tempo/tempo_levels.hpp"
#include "support/drum_patterns.hpp"
#include "support/test_audio.hpp"

#include <QTest>

#include <algorithm>
#include <fstream>

namespace quintrel {
namespace {

using test::ListView;
using test::processEventsUntil;
using Result = TempoEstimator::Result;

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
    // And the list stays inside the dashed zone it is shown in.
    QQuickItem* zone = need("dropZone");
    ASSERT_TRUE(zone);
    const QRectF zoneAt = zone->mapRectToScene(QRectF(0, 0, zone->width(), zone->height()));
    EXPECT_GE(listAt.left(), zoneAt.left() + 4) << "the list sticks out of its zone";
    EXPECT_LE(listAt.right(), zoneAt.right() - 4) << "the list sticks out of its zone";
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

} // namespace
} // namespace quintrel
