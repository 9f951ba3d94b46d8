// quintrel-screenshots [FOLDER]: draws the window with each panel in its main
// states, in the system's language (LANG), over a store on fakes, and saves
// one PNG per state in FOLDER (default build/screenshots). Meant for people to
// look at; scripts/screenshots runs it under Xvfb. Each state is a test, so a
// view that lacks what a state needs is reported by name.

#include "support/drum_patterns.hpp"
#include "support/test_audio.hpp"
#include "ui/live_tempo_plot.hpp"
#include "state/dances/dance_setting.hpp"
#include "state/list/file_list_model.hpp"
#include "ui/window_fixture.hpp"

#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>

// Refers to the statically linked QML plugin so that the linker keeps it. The macro has to stand
// at global scope, outside the namespaces below.
Q_IMPORT_QML_PLUGIN(QuintrelPlugin)

namespace quintrel {
namespace {

using test::fileSource;
using test::inputSource;
using Result = TempoEstimator::Result;

// A relative path, so the default depends on the working directory. main may replace it, and must
// do so before the tests run, since save() reads it for each picture.
std::filesystem::path outputFolder = "build/screenshots";

class Screenshot : public test::WindowTest {
protected:
    // Takes the name without its extension. A picture that can't be drawn or written fails the
    // test of that state, and the others still run.
    void save(const std::string& name)
    {
        // Transitions (the number's digits, the level bar) run their course first.
        QTest::qWait(600);
        const QImage image = grab();
        ASSERT_FALSE(image.isNull());
        const std::filesystem::path file = outputFolder / (name + ".png");
        // QImage::save reports an unwritable path only through its return value, so without this
        // check a missing picture would pass unnoticed.
        ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "PNG")) << file;
        std::cout << file.string() << '\n';
    }
};

TEST_F(Screenshot, TapEmpty)
{
    open();
    save("tap-empty");
}

TEST_F(Screenshot, TapWithTempo)
{
    open();
    // Taps 0.48 s apart make 60 / 0.48 = 125 BPM.
    for (int tap = 0; tap < 5; ++tap)
        tapAfter(0.48);
    save("tap-tempo");
}

// The focus rings the keyboard shows: on the picker after an arrow key, and
// on the pad.
TEST_F(Screenshot, KeyboardFocus)
{
    open();
    need("sourceSegment0")->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Right);
    save("focus-picker");
    key(Qt::Key_Left);
    key(Qt::Key_Tab);
    save("focus-tap-pad");
}

TEST_F(Screenshot, FileEmpty)
{
    open();
    chooseSource(fileSource);
    save("file-empty");
}

TEST_F(Screenshot, FileAnalysing)
{
    open();
    chooseSource(fileSource);
    // This name is never released, unlike the one in FileError, so the analysis is still under way
    // when the picture is taken.
    store->analyse(folder / "Night Drive (extended mix).wav");
    settle();
    save("file-analysing");
}

TEST_F(Screenshot, FileResult)
{
    open();
    chooseSource(fileSource);
    showFileResult(127.94, 0.72, "Night Drive (extended mix).wav");
    save("file-result");
}

// A live recording: 150 BPM, then 130 from 1:32 on; the plot read at 1:32.
TEST_F(Screenshot, FileTempoMap)
{
    open();
    chooseSource(fileSource);
    const auto beats = test::beatTimes([](double t) { return t < 92.0 ? 150.0 : 130.0; }, 185.0);
    showFileResult(150.02, 0.88, "Live at the Roundhouse.wav", TempoMapSearch::of(test::beatTrack(beats, 185.0)));
    QQuickItem* plot = need("tempoPlot");
    ASSERT_TRUE(plot);
    QTest::mouseMove(&window(), plot->mapToScene(QPointF(plot->width() * 92.0 / 185.0, 20)).toPoint());
    save("file-tempo-map");
}

// The plot with its tempo scale and m:ss marks, picked by keyboard at the
// change, at the window's least height and in a tall window.
TEST_F(Screenshot, FileTempoMapScaled)
{
    open();
    chooseSource(fileSource);
    const auto beats = test::beatTimes([](double t) { return t < 92.0 ? 150.0 : 130.0; }, 185.0);
    showFileResult(150.02, 0.88, "Live at the Roundhouse.wav", TempoMapSearch::of(test::beatTrack(beats, 185.0)));
    QQuickItem* plot = need("tempoPlot");
    ASSERT_TRUE(plot);
    QTest::mouseMove(&window(), QPoint(5, 5));
    plot->forceActiveFocus(Qt::TabFocusReason);
    for (int step = 0; step < 29; ++step)
        key(Qt::Key_Right);
    save("file-tempo-map-560");
    window().resize(460, 1000);
    settle();
    save("file-tempo-map-1000");
}

TEST_F(Screenshot, FileUncertainResult)
{
    open();
    // 0.22 is below 0.3, where the confidence row turns to its uncertain wording.
    chooseSource(fileSource);
    showFileResult(92.4, 0.22, "Field recording, harbour at dawn.m4a");
    save("file-result-uncertain");
}

TEST_F(Screenshot, FileError)
{
    open();
    chooseSource(fileSource);
    // The answer, no tempo but a message, is laid down before analyse() asks for it.
    analysis->set("notes.wav", {std::nullopt, "This file can't be read as audio."});
    analysis->release("notes.wav");
    store->analyse(folder / "notes.wav");
    ASSERT_TRUE(test::processEventsUntil([&] { return !store->analysing(); }));
    save("file-error");
}

TEST_F(Screenshot, FileDragging)
{
    open();
    chooseSource(fileSource);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString((folder / "song.wav").string()))});
    // The drag is left open while the picture is taken, and ends only after save(). data has to
    // live until then.
    dragEnter(need("dropZone"), data);
    save("file-dragging");
    dragLeave();
}

TEST_F(Screenshot, FileList)
{
    open();
    chooseSource(fileSource);
    // The list shows the different outcomes side by side: a sure tempo, an uncertain one, a file
    // without a tempo or a message, and one with an error.
    analysis->set("Night Drive (extended mix).wav", {Result{127.94, 0.72}, {}});
    analysis->set("Field recording, harbour at dawn.m4a", {Result{92.4, 0.22}, {}});
    analysis->set("Ambient pad.flac", {std::nullopt, {}});
    analysis->set("notes.mp3", {std::nullopt, "This file can't be read as audio."});
    analysis->set("Sunrise Dub.mp3", {Result{174.1, 0.5}, {}});
    for (const char* name : {"Night Drive (extended mix).wav", "Field recording, harbour at dawn.m4a",
                             "Ambient pad.flac", "notes.mp3"})
        analysis->release(name);
    files->addPaths({folder / "Night Drive (extended mix).wav", folder / "Field recording, harbour at dawn.m4a",
                     folder / "Ambient pad.flac", folder / "notes.mp3", folder / "Sunrise Dub.mp3",
                     folder / "Warehouse 4am.aiff"});
    // Four and not six: "Sunrise Dub.mp3" has a result but is not released, and "Warehouse
    // 4am.aiff" has neither, so both are still waiting in the picture.
    ASSERT_TRUE(test::processEventsUntil([&] { return files->analysedCount() == 4; }));
    save("file-list");
    // Lets go of the files still held, only after the picture, so that they don't change it.
    analysis->releaseAll();
}

// Eight files: as many rows as fit at the least height, and all of them
// in a tall window.
TEST_F(Screenshot, FileListHeights)
{
    open();
    chooseSource(fileSource);
    std::vector<std::filesystem::path> paths;
    const std::vector<std::pair<std::string, Result>> rows{
        {"Night Drive (extended mix).wav", {127.94, 0.72}}, {"Field recording, harbour at dawn.m4a", {92.4, 0.22}},
        {"Sunrise Dub.mp3", {174.1, 0.5}},  {"Warehouse 4am.aiff", {138.0, 0.81}},
        {"Slow Jam.flac", {86.7, 0.66}},    {"Backbeat Session.wav", {80.2, 0.58}},
        {"Rooftop.ogg", {122.0, 0.77}},     {"Last Call.opus", {101.5, 0.61}}};
    for (const auto& [name, result] : rows) {
        analysis->set(name, {result, {}});
        paths.push_back(folder / name);
    }
    analysis->releaseAll();
    files->addPaths(paths);
    ASSERT_TRUE(test::processEventsUntil([&] { return files->analysedCount() == 8; }));
    QTest::mouseMove(&window(), QPoint(5, 5));
    save("file-list-560");
    window().resize(460, 1000);
    settle();
    save("file-list-1000");
}

// The window's own Save dialog over the list, in the listed files' folder.
TEST_F(Screenshot, SaveDialog)
{
    open();
    chooseSource(fileSource);
    const std::filesystem::path tracks = folder / "Tracks";
    std::filesystem::create_directories(tracks / "Older sets");
    std::ofstream(tracks / "Last week.csv") << "earlier\n";
    analysis->set("Night Drive (extended mix).wav", {Result{127.94, 0.72}, {}});
    analysis->set("Sunrise Dub.mp3", {Result{174.1, 0.5}, {}});
    analysis->releaseAll();
    files->addPaths({tracks / "Night Drive (extended mix).wav", tracks / "Sunrise Dub.mp3"});
    ASSERT_TRUE(test::processEventsUntil([&] { return files->analysedCount() == 2; }));
    click("exportButton");
    QObject* dialog = lookup("exportDialog");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(test::processEventsUntil([&] { return dialog->property("opened").toBool(); }));
    save("save-dialog");
}

// Under Sort: Tempo, the fastest track halved from the read-out: the row
// shows 87.1, takes its new place and stays selected.
TEST_F(Screenshot, ListSortedCorrected)
{
    open();
    chooseSource(fileSource);
    const std::vector<std::pair<std::string, Result>> rows{
        {"Night Drive (extended mix).wav", {127.94, 0.72}}, {"Field recording, harbour at dawn.m4a", {92.4, 0.22}},
        {"Sunrise Dub.mp3", {174.1, 0.5}}, {"Warehouse 4am.aiff", {138.0, 0.81}}, {"Slow Jam.flac", {86.7, 0.66}}};
    std::vector<std::filesystem::path> paths;
    for (const auto& [name, result] : rows) {
        analysis->set(name, {result, {}});
        paths.push_back(folder / name);
    }
    analysis->releaseAll();
    files->addPaths(paths);
    ASSERT_TRUE(test::processEventsUntil([&] { return files->analysedCount() == 5; }));
    chooseEntry("sortPicker", static_cast<int>(FileListModel::SortKey::tempo));
    settle();
    ASSERT_EQ(files->index(4).data(FileListModel::NameRole).toString(), "Sunrise Dub.mp3");
    click(need("fileRow4"));
    click("halveButton");
    settle();
    ASSERT_EQ(files->index(1).data(FileListModel::NameRole).toString(), "Sunrise Dub.mp3");
    ASSERT_EQ(files->selectedRow(), 1);
    QTest::mouseMove(&window(), QPoint(5, 5));
    save("list-sorted-corrected");
}

// A file that fails with a long error, from a subfolder, selected: the row
// cuts the error, its tooltip tells all of it.
TEST_F(Screenshot, ListErrorRow)
{
    open();
    chooseSource(fileSource);
    const std::filesystem::path set = folder / "Sets";
    for (const char* file : {"Night Drive (extended mix).wav", "2019/Broken Export.wav", "Sunrise Dub.mp3"}) {
        std::filesystem::create_directories((set / file).parent_path());
        std::ofstream(set / file) << "x";
    }
    analysis->set("Night Drive (extended mix).wav", {Result{127.94, 0.72}, {}});
    analysis->set("Sunrise Dub.mp3", {Result{174.1, 0.5}, {}});
    analysis->set("Broken Export.wav",
                  {std::nullopt, "Invalid data found when processing input: the file ends before its first audio frame."});
    analysis->releaseAll();
    files->addPaths({set});
    ASSERT_TRUE(test::processEventsUntil([&] { return files->analysedCount() == 3; }));
    settle();
    QQuickItem* broken = nullptr;
    for (int row = 0; row < files->rowCount() && !broken; ++row)
        if (files->state(row) == FileListModel::RowState::Error)
            broken = need(QStringLiteral("fileRow%1").arg(row));
    ASSERT_TRUE(broken);
    click(broken);
    QTest::mouseMove(&window(), centreOf(broken) + QPoint(1, 0));
    QTest::mouseMove(&window(), centreOf(broken));
    const QString tip = broken->property("toolTip").toString();
    ASSERT_TRUE(test::processEventsUntil([&] { return showsText(tip); })) << tip.toStdString();
    save("list-error-row");
}

// A band read at twice the beat it counts: the search's 160 with its other
// readings, the 80 first, and the doubt beside the confidence.
std::optional<TempoEstimator::Search> doubtfulSearch()
{
    return TempoEstimator::searchSamples(test::render({test::Groove::rock, 80, 60, 24, 6}));
}

TEST_F(Screenshot, FileLevelInDoubt)
{
    const auto search = doubtfulSearch();
    ASSERT_TRUE(search);
    open();
    chooseSource(fileSource);
    analysis->set("Backbeat Session.wav", {search->result, {}, false, *search});
    analysis->releaseAll();
    store->analyse(folder / "Backbeat Session.wav");
    ASSERT_TRUE(test::processEventsUntil([&] { return !store->analysing(); }));
    ASSERT_TRUE(need("readingsLine"));
    save("file-level-doubt");
    click("otherReading0");
    save("file-level-taken");
}

TEST_F(Screenshot, ListRowInDoubt)
{
    const auto search = doubtfulSearch();
    ASSERT_TRUE(search);
    open();
    chooseSource(fileSource);
    analysis->set("Night Drive (extended mix).wav", {Result{127.94, 0.72}, {}});
    analysis->set("Backbeat Session.wav", {search->result, {}, false, *search});
    analysis->set("Sunrise Dub.mp3", {Result{174.1, 0.5}, {}});
    analysis->releaseAll();
    files->addPaths({folder / "Night Drive (extended mix).wav", folder / "Backbeat Session.wav",
                     folder / "Sunrise Dub.mp3"});
    ASSERT_TRUE(test::processEventsUntil([&] { return files->analysedCount() == 3; }));
    settle();
    QQuickItem* row = need("fileRow1");
    ASSERT_TRUE(row);
    QQuickItem* mark = row->findChild<QQuickItem*>("rowLevelMark");
    ASSERT_TRUE(mark && mark->isVisible());
    QTest::mouseMove(&window(), centreOf(mark) + QPoint(1, 0));
    QTest::mouseMove(&window(), centreOf(mark));
    const QString tip = files->index(1).data(FileListModel::ReadingsTextRole).toString();
    ASSERT_TRUE(test::processEventsUntil([&] { return showsText(tip); })) << tip.toStdString();
    save("list-level-doubt");
}

// The list's states at the window's least height and a tall one.
class ListScreenshot : public Screenshot, public testing::WithParamInterface<int> {
protected:
    void openList(const std::vector<std::pair<std::string, Result>>& rows)
    {
        open();
        window().resize(460, GetParam());
        ASSERT_TRUE(test::processEventsUntil([&] { return window().height() == GetParam(); }));
        chooseSource(fileSource);
        std::vector<std::filesystem::path> paths;
        for (const auto& [name, result] : rows) {
            analysis->set(name, {result, {}});
            paths.push_back(folder / name);
        }
        analysis->releaseAll();
        files->addPaths(paths);
        ASSERT_TRUE(test::processEventsUntil([&] { return !files->working(); }));
        settle();
    }
    std::string named(const std::string& state) const { return state + "-" + std::to_string(GetParam()); }
};

const std::vector<std::pair<std::string, Result>> setList{
    {"Night Drive (extended mix).wav", {127.94, 0.72}}, {"Field recording, harbour at dawn.m4a", {92.4, 0.22}},
    {"Sunrise Dub.mp3", {174.1, 0.5}}, {"Warehouse 4am.aiff", {138.0, 0.81}}, {"Slow Jam.flac", {86.7, 0.66}},
    {"Deep Cut.wav", {121.5, 0.7}}, {"Rooftop.mp3", {100.2, 0.61}}, {"Tide.flac", {110.0, 0.55}},
    {"Afterhours.wav", {124.0, 0.8}}, {"Bassline Study.mp3", {95.3, 0.4}}, {"Closing Time.aiff", {118.8, 0.75}},
    {"Glass Steps.flac", {132.6, 0.68}}, {"Low Sun.wav", {78.4, 0.52}}, {"Northbound.mp3", {141.9, 0.63}},
    {"Signal Lost.wav", {150.3, 0.57}}, {"Harbour Lights.flac", {104.4, 0.7}}};

// Sorted by tempo, fastest first, the slowest track doubled from the
// read-out: it moves up among the fast ones, and the view goes with it.
TEST_P(ListScreenshot, DescendingWithAChangedRowInView)
{
    ASSERT_NO_FATAL_FAILURE(openList(setList));
    chooseEntry("sortPicker", static_cast<int>(FileListModel::SortKey::tempo));
    click("sortDirectionButton");
    ASSERT_TRUE(files->sortDescending());
    const int last = files->rowCount() - 1;
    ASSERT_EQ(files->index(last).data(FileListModel::NameRole).toString(), "Low Sun.wav");
    QMetaObject::invokeMethod(need("fileRows"), "positionViewAtEnd");
    ASSERT_TRUE(test::processEventsUntil([&] { return need(QStringLiteral("fileRow%1").arg(last)); }));
    click(need(QStringLiteral("fileRow%1").arg(last)));
    click("doubleButton");
    settle();
    ASSERT_EQ(files->index(files->selectedRow()).data(FileListModel::NameRole).toString(), "Low Sun.wav");
    QTest::mouseMove(&window(), QPoint(5, 5));
    save(named("list-descending-changed"));
}

// Export… with the name it suggests: where the file went, under the rows.
TEST_P(ListScreenshot, SavedTo)
{
    ASSERT_NO_FATAL_FAILURE(openList(setList));
    click("exportButton");
    QObject* dialog = lookup("exportDialog");
    ASSERT_TRUE(dialog && test::processEventsUntil([&] { return dialog->property("opened").toBool(); }));
    key(Qt::Key_Return);
    ASSERT_TRUE(test::processEventsUntil([&] { return isShown("exportSaved"); }));
    QTest::mouseMove(&window(), QPoint(5, 5));
    save(named("list-saved-to"));
}

// Write Tags with files whose tags hold another tempo: three even answers.
TEST_P(ListScreenshot, WriteTagsQuestion)
{
    fakeTags->setTempo("Night Drive (extended mix).wav", 64.0);
    ASSERT_NO_FATAL_FAILURE(openList(setList));
    ASSERT_TRUE(test::processEventsUntil([&] { return enabled("writeListTagsButton"); }));
    click("writeListTagsButton");
    QObject* dialog = lookup("writeTagsDialog");
    ASSERT_TRUE(dialog && test::processEventsUntil([&] { return dialog->property("opened").toBool(); }));
    ASSERT_TRUE(isShown("writeTagsKeep"));
    QTest::mouseMove(&window(), QPoint(5, 5));
    save(named("write-tags-question"));
}

// The read-out's tooltips open below their buttons, clear of the number.
TEST_P(ListScreenshot, ToolTipNearTheReadout)
{
    ASSERT_NO_FATAL_FAILURE(openList(setList));
    click(need("fileRow0"));
    hover("doubleButton");
    // In the language the window is drawn in.
    const QString tooltip = QCoreApplication::translate("BPMDisplay", "Double the tempo");
    ASSERT_TRUE(test::processEventsUntil([&] { return showsText(tooltip); }));
    save(named("tooltip-readout"));
}

INSTANTIATE_TEST_SUITE_P(Heights, ListScreenshot, testing::Values(560, 1000));

TEST_F(Screenshot, InputNoDevice)
{
    // Both the list and the default are emptied before open(), so the window never sees a device.
    deviceList = {};
    defaultDevice = std::nullopt;
    storeSetting("Audio In");
    open();
    save("input-no-device");
}

TEST_F(Screenshot, InputListening)
{
    storeSetting("Audio In");
    open();
    clickListen();
    input->onLevel(0.42f);
    input->onEstimate(Result{123.98, 0.61});
    save("input-listening");
}

// A band that held 120 for a minute and a half, then sped up to 124.
TEST_F(Screenshot, InputTempoHistory)
{
    storeSetting("Audio In");
    open();
    clickListen();
    input->onLevel(0.42f);
    input->onEstimate(Result{123.9, 0.64});
    auto* plot = qobject_cast<LiveTempoPlot*>(need("livePlot"));
    ASSERT_TRUE(plot);
    for (int second = 0; second < 240; ++second) {
        const double drift = second < 90 ? 0.0 : 4.0 * (second - 90) / 150.0;
        store->live().session().addSecond(120.0 + drift + 0.3 * std::sin(second * 0.7));
    }
    settle();
    save("input-tempo-history");
}

// The same band after Stop: the plot stays, read at a second by keyboard,
// at the window's least height and in a tall window.
TEST_F(Screenshot, InputTempoHistoryAfterStop)
{
    storeSetting("Audio In");
    open();
    clickListen();
    input->onEstimate(Result{123.9, 0.64});
    auto* plot = qobject_cast<LiveTempoPlot*>(need("livePlot"));
    ASSERT_TRUE(plot);
    for (int second = 0; second < 240; ++second) {
        const double drift = second < 90 ? 0.0 : 4.0 * (second - 90) / 150.0;
        store->live().session().addSecond(120.0 + drift + 0.3 * std::sin(second * 0.7));
    }
    click("listenButton");
    ASSERT_TRUE(test::processEventsUntil([&] { return !store->isListening(); }));
    QTest::mouseMove(&window(), QPoint(5, 5));
    plot->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_End);
    for (int step = 0; step < 60; ++step)
        key(Qt::Key_Left);
    save("input-history-stopped-560");
    window().resize(460, 1000);
    settle();
    save("input-history-stopped-1000");
}

TEST_F(Screenshot, InputLoud)
{
    storeSetting("Audio In");
    open();
    clickListen();
    // 0.9 is above 0.708, from where the level meter is red.
    input->onLevel(0.9f);
    save("input-listening-loud");
}

// A click track: the reports between the clicks read silence, and the
// meter holds the last click's peak.
TEST_F(Screenshot, InputLevelClick)
{
    storeSetting("Audio In");
    open();
    clickListen();
    input->onEstimate(Result{120.02, 0.83});
    input->onLevel(0.8f);
    for (int report = 0; report < 14; ++report) {
        advanceClock(0.05);
        input->onLevel(0.0f);
    }
    ASSERT_TRUE(test::processEventsUntil([&] { return property("levelMeter", "level").toFloat() == 0.8f; }))
        << "the meter does not hold the click";
    save("input-level-click");
}

TEST_F(Screenshot, InputError)
{
    // Set before the click, so that the start which follows is the one that fails.
    input->failStarts = true;
    storeSetting("Audio In");
    open();
    click("listenButton");
    deliverPermission();
    settle();
    save("input-error");
}

// The Dances option: the read-out's line for a file, the list's Dance
// column, Audio In with the line, and taps once per bar.
TempoEstimator::Search searchIn(double bpm, double confidence, std::optional<Meter> meter)
{
    return TempoEstimator::Search{Result{bpm, confidence}, false, {}, MeterReading{meter, meter ? 0.7 : 0.0}};
}

class DancesScreenshot : public Screenshot {
protected:
    void SetUp() override { QSettings(settingsFile(), QSettings::IniFormat).setValue("dances", true); }
};

TEST_F(DancesScreenshot, FileLine)
{
    open();
    chooseSource(fileSource);
    const auto search = searchIn(88.62, 0.74, Meter::triple);
    analysis->set("Moon River (waltz).flac", {search.result, {}, false, search});
    analysis->releaseAll();
    store->analyse(folder / "Moon River (waltz).flac");
    ASSERT_TRUE(test::processEventsUntil([&] { return !store->analysing(); }));
    ASSERT_TRUE(need("danceLine"));
    save("dances-file");
}

TEST_F(DancesScreenshot, ListColumn)
{
    open();
    chooseSource(fileSource);
    const std::pair<const char*, TempoEstimator::Search> tracks[] = {
        {"Moon River (waltz).flac", searchIn(88.62, 0.74, Meter::triple)},
        {"Sway (cha-cha).mp3", searchIn(123.1, 0.81, Meter::duple)},
        {"Feeling Good.m4a", searchIn(96.2, 0.66, Meter::duple)},
        {"Blue Danube.wav", searchIn(176.4, 0.58, Meter::triple)},
        {"Rock Around the Clock.mp3", searchIn(172.3, 0.85, Meter::duple)},
        {"Espana Cani.ogg", searchIn(121.8, 0.79, std::nullopt)},
    };
    std::vector<std::filesystem::path> paths;
    for (const auto& [name, search] : tracks) {
        analysis->set(name, {search.result, {}, false, search});
        paths.push_back(folder / name);
    }
    analysis->releaseAll();
    files->addPaths(paths);
    ASSERT_TRUE(test::processEventsUntil([&] { return files->analysedCount() == 6; }));
    files->sort(FileListModel::SortKey::dance);
    files->setSelectedRow(0);
    settle();
    save("dances-list");
}

TEST_F(DancesScreenshot, InputListening)
{
    storeSetting("Audio In");
    open();
    clickListen();
    input->onLevel(0.42f);
    input->onEstimate(LiveEstimate{Result{122.4, 0.63}, {}, MeterReading{Meter::duple, 0.8}});
    ASSERT_TRUE(need("danceLine"));
    save("dances-input");
}

TEST_F(DancesScreenshot, TapPerBar)
{
    open();
    store->dances().setTapPerBar(true);
    store->dances().setBeatsPerBar(3);
    for (int tap = 0; tap < 6; ++tap)
        tapAfter(tap == 0 ? 10.0 : 2.04);
    ASSERT_TRUE(need("danceLine"));
    save("dances-tap-per-bar");
}

} // namespace
} // namespace quintrel

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1)
        quintrel::outputFolder = argv[1];
    std::filesystem::create_directories(quintrel::outputFolder);
    // In the language LANG names, as the application is.
    return quintrel::test::runWindowTests(argc, argv, "xcb", true);
}
