// The Dances option in the window, with real keys and clicks on the real
// QML: the footer's option, the read-out's line in its forms for a file and
// live, the list's Dance column with its order, Copy All and Export, and
// taps once per bar.

#include "state/dances/dance_setting.hpp"
#include "state/list/file_list_model.hpp"
#include "ui/window_fixture.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace quintrel {
namespace {

using test::fileSource;
using test::inputSource;
using test::processEventsUntil;
using test::tapSource;
using test::WindowTest;
using Result = TempoEstimator::Result;

TempoEstimator::Search searchIn(double bpm, std::optional<Meter> meter)
{
    return TempoEstimator::Search{Result{bpm, 0.8}, false, {}, MeterReading{meter, meter ? 0.7 : 0.0}};
}

class DancesWindow : public WindowTest {
protected:
    void showFile(const std::string& name, const TempoEstimator::Search& search)
    {
        analysis->set(name, {search.result, {}, false, search});
        analysis->release(name);
        store->analyse(folder / name);
        ASSERT_TRUE(processEventsUntil([&] { return !store->analysing(); }));
        settle();
    }

    // The read-out's line as shown; "" while hidden.
    QString line() { return isShown("danceLine") ? text("danceLine") : QString(); }

    // Tabs from where the focus is until the item named so has it.
    void tabTo(const QString& name)
    {
        for (int stop = 0; stop < 30; ++stop) {
            QQuickItem* focused = window().activeFocusItem();
            if (focused && focused->objectName() == name)
                return;
            key(Qt::Key_Tab);
        }
        ADD_FAILURE() << "no Tab stop " << name.toStdString();
    }
};

// Off at first; Tab and Space (on the File panel, where the space bar does
// not tap) or a click turn it on and off, and it is kept for the next launch.
TEST_F(DancesWindow, TheFootersOptionIsKeyboardReachableAndKept)
{
    open();
    ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    ASSERT_NO_FATAL_FAILURE(showFile("waltz.wav", searchIn(88.5, Meter::triple)));
    QQuickItem* option = need("dancesOption");
    ASSERT_TRUE(option);
    EXPECT_EQ(text("dancesOption"), "Dances");
    EXPECT_FALSE(option->property("checked").toBool());
    EXPECT_EQ(line(), "") << "no line while the option is off";

    ASSERT_NO_FATAL_FAILURE(tabTo("dancesOption"));
    key(Qt::Key_Space);
    EXPECT_TRUE(store->dances().shown());
    EXPECT_TRUE(option->property("checked").toBool());
    EXPECT_EQ(line(), "Slow Waltz \u00b7 29.5 bars per minute");
    EXPECT_EQ(QSettings(settingsFile(), QSettings::IniFormat).value("dances").toBool(), true);
    key(Qt::Key_Space);
    EXPECT_FALSE(store->dances().shown());
    EXPECT_EQ(line(), "");

    // A click leaves the focus where it was.
    QQuickItem* choose = need("chooseButton");
    ASSERT_TRUE(choose);
    choose->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_NO_FATAL_FAILURE(click(option));
    EXPECT_TRUE(store->dances().shown());
    EXPECT_EQ(window().activeFocusItem(), choose);
}

// The line's forms for a file, as the file's meter and the read-out's ÷2
// and ×2 make them, each in words the window shows.
TEST_F(DancesWindow, TheLineUnderTheReadoutTakesEachOfItsForms)
{
    storeSetting("File");
    QSettings(settingsFile(), QSettings::IniFormat).setValue("dances", true);
    open();
    ASSERT_TRUE(store->dances().shown()) << "restored";
    ASSERT_NO_FATAL_FAILURE(showFile("latin.wav", searchIn(122, std::nullopt)));
    EXPECT_EQ(line(), "Fits: Cha-Cha 30.5, Paso Doble 61.0");
    ASSERT_NO_FATAL_FAILURE(showFile("waltz.wav", searchIn(88.5, Meter::triple)));
    EXPECT_EQ(line(), "Slow Waltz \u00b7 29.5 bars per minute");
    ASSERT_NO_FATAL_FAILURE(click("doubleButton"));
    EXPECT_EQ(line(), "Fits: Viennese Waltz 59.0, Slow Waltz 29.5");
    ASSERT_NO_FATAL_FAILURE(showFile("rumba.wav", searchIn(96, Meter::duple)));
    EXPECT_EQ(line(), "No dance at this tempo: Rumba is 25\u201327");
    ASSERT_NO_FATAL_FAILURE(showFile("foxtrot.wav", searchIn(88.5, Meter::duple)));
    EXPECT_EQ(line(), "No dance at this tempo");
    // The line sits under the read-out's confidence, within the window.
    QQuickItem* shown = need("danceLine");
    ASSERT_TRUE(shown);
    const QPointF topLeft = shown->mapToScene({0, 0});
    EXPECT_GT(topLeft.y(), need("confidenceLabel")->mapToScene({0, 0}).y());
    EXPECT_GE(topLeft.x(), 0);
    EXPECT_LE(topLeft.x() + shown->width(), window().width());
}

// Listening, the line follows the read-out and the live meter.
TEST_F(DancesWindow, TheLiveLineFollowsTheReadout)
{
    storeSetting("Audio In");
    QSettings(settingsFile(), QSettings::IniFormat).setValue("dances", true);
    open();
    ASSERT_NO_FATAL_FAILURE(clickListen());
    EXPECT_EQ(line(), "");
    input->onEstimate(LiveEstimate{Result{88.5, 0.7}, {}, MeterReading{Meter::triple, 0.8}});
    settle();
    EXPECT_EQ(line(), "Slow Waltz \u00b7 29.5 bars per minute");
    ASSERT_NO_FATAL_FAILURE(click("doubleButton"));
    EXPECT_EQ(line(), "Fits: Viennese Waltz 59.0, Slow Waltz 29.5");
}

// The list's Dance column: each row's first dance, shown with the option
// only; the order by dance both from the picker; Copy All and Export with
// the column in English.
TEST_F(DancesWindow, TheListsDanceColumnSortsCopiesAndExports)
{
    open();
    ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    const std::pair<const char*, TempoEstimator::Search> tracks[] = {
        {"waltz.wav", searchIn(88.5, Meter::triple)},
        {"latin.wav", searchIn(122, std::nullopt)},
        {"rumba.wav", searchIn(96, Meter::duple)},
    };
    std::vector<std::filesystem::path> paths;
    for (const auto& [name, search] : tracks) {
        analysis->set(name, {search.result, {}, false, search});
        paths.push_back(folder / name);
    }
    analysis->releaseAll();
    files->addPaths(paths);
    ASSERT_TRUE(processEventsUntil([&] { return files->analysedCount() == 3; }));
    settle();
    const auto rowDance = [&](int row) -> QQuickItem* {
        QQuickItem* shown = need("fileRow" + QString::number(row));
        return shown ? shown->findChild<QQuickItem*>("rowDance") : nullptr;
    };
    ASSERT_TRUE(rowDance(0));
    EXPECT_FALSE(rowDance(0)->isVisible()) << "no column while the option is off";
    EXPECT_EQ(entries("sortPicker").size(), 4);
    EXPECT_FALSE(files->tsvText().contains("Dance"));

    ASSERT_NO_FATAL_FAILURE(click("dancesOption"));
    ASSERT_TRUE(rowDance(0)->isVisible());
    EXPECT_EQ(rowDance(0)->property("text").toString(), "Slow Waltz 29.5");
    EXPECT_EQ(rowDance(1)->property("text").toString(), "Cha-Cha 30.5");
    EXPECT_EQ(rowDance(2)->property("text").toString(), "");
    EXPECT_EQ(entries("sortPicker").last(), "Dance");

    ASSERT_NO_FATAL_FAILURE(chooseEntry("sortPicker", 4));
    EXPECT_EQ(files->sortKey(), FileListModel::SortKey::dance);
    EXPECT_EQ(property("sortPicker", "displayText").toString(), "Sort: Dance");
    settle();
    QStringList order;
    for (int row = 0; row < 3; ++row)
        order << files->index(row).data(FileListModel::NameRole).toString();
    EXPECT_EQ(order, (QStringList{"latin.wav", "waltz.wav", "rumba.wav"}));
    EXPECT_EQ(rowDance(0)->property("text").toString(), "Cha-Cha 30.5") << "the view follows the order";

    ASSERT_NO_FATAL_FAILURE(click("copyAllButton"));
    const QStringList copied = QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(copied.size(), 4);
    EXPECT_TRUE(copied[0].endsWith("\tSet by you\tDance")) << copied[0].toStdString();
    EXPECT_TRUE(copied[1].startsWith("latin.wav\t") && copied[1].endsWith("\tCha-Cha 30.5"))
        << copied[1].toStdString();
    EXPECT_TRUE(copied[3].startsWith("rumba.wav\t") && copied[3].endsWith("\t")) << copied[3].toStdString();

    // Export through the window's own dialog, typed name and Enter.
    ASSERT_NO_FATAL_FAILURE(click("exportButton"));
    QObject* dialog = lookup("exportDialog");
    ASSERT_TRUE(dialog && processEventsUntil([&] { return dialog->property("opened").toBool(); }));
    ASSERT_TRUE(need("chooserNameField"));
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Backspace);
    for (const char c : std::string("dances"))
        QTest::keyClick(&window(), c);
    key(Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([&] { return !dialog->property("visible").toBool(); }));
    // Suggested in the folder that holds the listed files.
    const std::filesystem::path saved = folder / "dances.csv";
    ASSERT_TRUE(std::filesystem::exists(saved));
    std::ifstream in(saved, std::ios::binary);
    const std::string csv{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(csv.substr(0, csv.find('\n')), "File,Tempo,Confidence,Steady,Path,Alternatives,Set by you,Dance");
    EXPECT_NE(csv.find(",Slow Waltz 29.5\n"), std::string::npos) << csv;

    // Off again: the column goes, and the order by dance with it.
    ASSERT_NO_FATAL_FAILURE(click("dancesOption"));
    EXPECT_FALSE(rowDance(0)->isVisible());
    EXPECT_EQ(files->sortKey(), FileListModel::SortKey::added);
    EXPECT_EQ(property("sortPicker", "currentIndex").toInt(), 0);
}

// With the option on, taps may mark bars of 3 or 4 beats, chosen on the Tap
// panel with clicks or keys; the read-out counts beats, the line the bar's
// dances. The space bar taps from every new stop and changes nothing there.
TEST_F(DancesWindow, TapsOncePerBarWithTheBeatsChosenBesideIt)
{
    open();
    ASSERT_FALSE(isShown("tapPerBar")) << "no bar choice without the option";
    ASSERT_NO_FATAL_FAILURE(click("dancesOption"));
    ASSERT_TRUE(need("tapPerBar"));
    EXPECT_FALSE(enabled("beatsPerBar3")) << "the beats wait for taps per bar";
    ASSERT_NO_FATAL_FAILURE(click("tapPerBar"));
    EXPECT_TRUE(store->dances().tapPerBar());
    EXPECT_EQ(text("tapStatus"), "Tap on the first beat of each bar, or press the space bar");
    ASSERT_NO_FATAL_FAILURE(click("beatsPerBar3"));
    EXPECT_EQ(store->dances().beatsPerBar(), 3);

    for (int tap = 0; tap < 5; ++tap) {
        advanceClock(tap == 0 ? 10.0 : 2.0);
        key(Qt::Key_Space);
    }
    EXPECT_EQ(tapCount(), 5);
    EXPECT_EQ(text("tempoNumber"), "90.0") << "30 bars a minute of 3 beats";
    EXPECT_EQ(line(), "Slow Waltz \u00b7 30.0 bars per minute");

    // Four to the bar, chosen from the keyboard.
    need("beatsPerBar4")->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    EXPECT_EQ(store->dances().beatsPerBar(), 4);
    EXPECT_EQ(text("tempoNumber"), "120.0");
    EXPECT_EQ(line(), "Fits: Slow Foxtrot 30.0, Cha-Cha 30.0, Paso Doble 60.0");

    // Space at each new stop taps once and leaves every choice as it was.
    for (const char* stop : {"tapPerBar", "beatsPerBar3", "beatsPerBar4", "dancesOption"}) {
        SCOPED_TRACE(stop);
        QQuickItem* item = need(stop);
        ASSERT_TRUE(item);
        item->forceActiveFocus(Qt::TabFocusReason);
        const int before = tapCount();
        advanceClock(2.0);
        key(Qt::Key_Space);
        EXPECT_EQ(tapCount(), before + 1);
        EXPECT_TRUE(store->dances().shown());
        EXPECT_TRUE(store->dances().tapPerBar());
        EXPECT_EQ(store->dances().beatsPerBar(), 4);
        EXPECT_EQ(window().activeFocusItem(), item) << "the focus moved";
    }

    // Beats again: the tempo tapped as it is.
    ASSERT_NO_FATAL_FAILURE(click("tapPerBar"));
    EXPECT_EQ(text("tempoNumber"), "30.0");
    EXPECT_EQ(text("beatsPerBar4"), "4");
}

} // namespace
} // namespace quintrel
