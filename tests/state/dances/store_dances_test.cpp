// The Dances option through the store: kept in the settings, the read-out's
// line for a file, live input and taps (each with its own meter), taps once
// per bar, and the list's Dance column, order and tables.

#include "state/dances/dance_setting.hpp"
#include "state/library/library_access.hpp"
#include "state/list/file_list_model.hpp"
#include "state/store_fixture.hpp"
#include "support/drum_patterns.hpp"

#include <QSignalSpy>

namespace quintrel {
namespace {

using test::StoreTest;
using Result = TempoEstimator::Result;

// A search of the tempo alone, its beats grouped as `meter` says.
TempoEstimator::Search searchIn(double bpm, std::optional<Meter> meter)
{
    return TempoEstimator::Search{Result{bpm, 0.8}, false, {}, MeterReading{meter, meter ? 0.7 : 0.0}};
}

QString danceLine(const TempoStore& store)
{
    return store.readout().property("danceLine").toString();
}

class Dances : public StoreTest {
protected:
    TempoStore& makeShowing()
    {
        TempoStore& made = make();
        made.dances().setShown(true);
        return made;
    }

    void showFile(const std::string& name, const TempoEstimator::Search& search)
    {
        analysis->set(name, {search.result, {}, false, search});
        analysis->release(name);
        store->analyse(folder / name);
        ASSERT_TRUE(test::processEventsUntil([&] { return !store->analysing(); }));
    }

    void tapEvery(double seconds, int taps)
    {
        for (int tap = 0; tap < taps; ++tap) {
            advanceClock(tap == 0 ? 10.0 : seconds);
            store->registerTap();
        }
    }
};

TEST_F(Dances, TheOptionAndTheTapChoicesAreKeptForTheNextLaunch)
{
    TempoStore& first = make();
    EXPECT_FALSE(first.dances().shown()) << "off by default";
    EXPECT_FALSE(first.dances().tapPerBar());
    EXPECT_EQ(first.dances().beatsPerBar(), 4);
    QSignalSpy changes(&first.dances(), &DanceSetting::changed);
    ASSERT_TRUE(first.dances().setProperty("shown", true));
    first.dances().setTapPerBar(true);
    first.dances().setBeatsPerBar(3);
    first.dances().setBeatsPerBar(5); // not a bar of the choice
    first.dances().setBeatsPerBar(2);
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(first.dances().beatsPerBar(), 3);

    store.reset();
    TempoStore& second = make();
    EXPECT_TRUE(second.dances().shown());
    EXPECT_TRUE(second.dances().tapPerBar());
    EXPECT_EQ(second.dances().beatsPerBar(), 3);

    // A bar length no choice offers reads as four.
    store.reset();
    QSettings(settingsFile(), QSettings::IniFormat).setValue("tapBeatsPerBar", 7);
    EXPECT_EQ(make().dances().beatsPerBar(), 4);
}

// The file's meter decides between the dances of three and of four; the
// line follows ÷2 and ×2 and comes and goes with the option.
TEST_F(Dances, TheLineFollowsTheFileItsMeterAndTheReadout)
{
    TempoStore& store = make();
    store.setSource(Source::file);
    showFile("waltz.wav", searchIn(88.5, Meter::triple));
    EXPECT_EQ(danceLine(store), "") << "the option is off";
    QSignalSpy changes(&store.readout(), &ReadoutPart::readoutChanged);
    store.dances().setShown(true);
    EXPECT_GE(changes.count(), 1);
    EXPECT_EQ(danceLine(store), "Slow Waltz \u00b7 29.5 bars per minute");

    // Doubled: the Viennese Waltz at the tempo shown, the Slow Waltz at the
    // tempo found.
    store.doubleTempo();
    EXPECT_EQ(danceLine(store), "Fits: Viennese Waltz 59.0, Slow Waltz 29.5");
    store.halveTempo();

    showFile("foxtrot.wav", searchIn(88.5, Meter::duple));
    EXPECT_EQ(danceLine(store), "No dance at this tempo");
    showFile("rumba.wav", searchIn(96, Meter::duple));
    EXPECT_EQ(danceLine(store), "No dance at this tempo: Rumba is 25\u201327");
    // Not measured: both meters count.
    showFile("latin.wav", searchIn(122, std::nullopt));
    EXPECT_EQ(danceLine(store), "Fits: Cha-Cha 30.5, Paso Doble 61.0");

    store.dances().setShown(false);
    EXPECT_EQ(danceLine(store), "");
    store.dances().setShown(true);
    store.setSource(Source::tap);
    EXPECT_EQ(danceLine(store), "") << "no tempo, no line";
}

TEST_F(Dances, TheLineIsTranslatedDanceNamesAndAll)
{
    test::BracketingTranslator translator;
    TempoStore& store = makeShowing();
    store.setSource(Source::file);
    showFile("waltz.wav", searchIn(88.5, Meter::triple));
    EXPECT_EQ(danceLine(store), QString("[%1 \u00b7 %2 bars per minute]").arg("[Slow Waltz]", "29.5"));
    showFile("latin.wav", searchIn(122, std::nullopt));
    const QString dances =
        QString("[%1 %2]").arg("[Cha-Cha]", "30.5") + ", " + QString("[%1 %2]").arg("[Paso Doble]", "61.0");
    EXPECT_EQ(danceLine(store), QString("[Fits: %1]").arg(dances));
    showFile("rumba.wav", searchIn(96, Meter::duple));
    EXPECT_EQ(danceLine(store), QString("[No dance at this tempo: %1 is %2\u2013%3]").arg("[Rumba]", "25", "27"));
}

// Live, the line follows the read-out and the session's meter.
TEST_F(Dances, TheLiveLineFollowsTheLiveMeter)
{
    TempoStore& store = makeShowing();
    store.setSource(Source::input);
    ASSERT_NO_FATAL_FAILURE(listen());
    EXPECT_EQ(danceLine(store), "");
    input->onEstimate(LiveEstimate{Result{88.5, 0.7}, {}, MeterReading{Meter::triple, 0.8}});
    EXPECT_EQ(danceLine(store), "Slow Waltz \u00b7 29.5 bars per minute");
    input->onEstimate(LiveEstimate{Result{88.5, 0.7}, {}, MeterReading{Meter::duple, 0.8}});
    input->onEstimate(LiveEstimate{Result{88.5, 0.7}, {}, MeterReading{Meter::duple, 0.8}});
    ASSERT_EQ(store.live().meter().meter, Meter::duple) << "the kept estimates' vote";
    EXPECT_EQ(danceLine(store), "No dance at this tempo");
    // A reading counted at through the factor: the line follows it.
    store.setFactor(2.0); // as taking a reading at 177 does
    EXPECT_EQ(store.bpm(), 177);
    EXPECT_EQ(danceLine(store), "No dance at this tempo: Jive is 42\u201344");
}

// Tapped once a bar, the read-out counts the bar's beats; the line takes
// the bar's meter. Without the option taps are beats again.
TEST_F(Dances, TapsOncePerBarCountTheBarsBeats)
{
    TempoStore& store = makeShowing();
    store.setSource(Source::tap);
    store.dances().setTapPerBar(true);
    store.dances().setBeatsPerBar(3);
    tapEvery(2.0, 5); // 30 taps a minute
    ASSERT_TRUE(store.bpm());
    EXPECT_DOUBLE_EQ(*store.bpm(), 90.0);
    EXPECT_EQ(store.readout().meter(), Meter::triple);
    EXPECT_EQ(danceLine(store), "Slow Waltz \u00b7 30.0 bars per minute");

    QSignalSpy changes(&store, &TempoStore::readoutChanged);
    store.dances().setBeatsPerBar(4);
    EXPECT_GE(changes.count(), 1);
    EXPECT_DOUBLE_EQ(*store.bpm(), 120.0);
    EXPECT_EQ(danceLine(store), "Fits: Slow Foxtrot 30.0, Cha-Cha 30.0, Paso Doble 60.0");

    store.dances().setTapPerBar(false);
    EXPECT_DOUBLE_EQ(*store.bpm(), 30.0);
    EXPECT_EQ(store.readout().meter(), std::nullopt) << "beats tapped say nothing of the bar";
    store.dances().setTapPerBar(true);
    store.dances().setShown(false);
    EXPECT_DOUBLE_EQ(*store.bpm(), 30.0) << "per bar only with the option on";
    EXPECT_EQ(store.dances().beatsPerTap(), 1);
}

// A generated band through the real analysis: the meter it measures reaches
// the line, so a waltz names a waltz and a tango in four a dance in four at
// the same bars per minute.
TEST_F(Dances, RealFilesNameTheirDancesByTheirMeter)
{
    realAnalysis = true;
    TempoStore& store = makeShowing();
    store.setSource(Source::file);
    const struct {
        test::Groove groove;
        double bpm;
        const char* dance;
    } cases[] = {{test::Groove::waltz, 87, "Slow Waltz"}, {test::Groove::tango, 128, "Tango"}};
    for (const auto& c : cases) {
        const test::Song song{c.groove, c.bpm, 40.0};
        SCOPED_TRACE(test::describe(song));
        const auto file = folder / (test::describe(song) + ".wav");
        test::writeWav(file, test::render(song), 11025, 1);
        store.analyse(file);
        ASSERT_TRUE(test::processEventsUntil([&] { return !store.analysing(); }));
        ASSERT_TRUE(store.bpm());
        EXPECT_EQ(store.file().meter().meter, c.groove == test::Groove::waltz ? Meter::triple : Meter::duple);
        EXPECT_TRUE(danceLine(store).contains(c.dance)) << danceLine(store).toStdString();
    }
}

// Kept in the library, a file's meter comes back with it: the next launch's
// list names the same dances without analysing again, in the dance order
// it was left in.
TEST_F(Dances, TheLibraryKeepsTheMeterTheListsDancesComeBackFrom)
{
    TempoStore& store = makeShowing();
    test::TempDir data;
    const auto libraryFile = data / "quintrel" / "library.sqlite3";
    const auto launch = [&] {
        FileListPlatform platform;
        platform.estimateFile = [analysis = analysis](const std::filesystem::path& file, std::stop_token stop,
                                                     TempoMapSearch* map) {
            return analysis->estimate(file, std::move(stop), map);
        };
        auto list = std::make_unique<FileListModel>(platform);
        store.file().follow(list.get());
        list->useLibrary(std::make_shared<LibraryAccess>(libraryFile));
        return list;
    };
    const std::pair<const char*, TempoEstimator::Search> files[] = {
        {"waltz.wav", searchIn(88.5, Meter::triple)},
        // Without its meter this would be a Viennese Waltz.
        {"jive.wav", searchIn(174, Meter::duple)},
    };
    std::vector<std::filesystem::path> paths;
    for (const auto& [name, search] : files) {
        test::writeWav(folder / name, test::impulseTrain(search.result.bpm, 3.0), 11025, 1);
        analysis->set(name, {search.result, {}, false, search});
        paths.push_back(folder / name);
    }
    analysis->releaseAll();
    const auto column = [](const FileListModel& list) {
        QStringList dances;
        for (int row = 0; row < list.rowCount(); ++row)
            dances << list.index(row).data(FileListModel::NameRole).toString() + "=" +
                          list.index(row).data(FileListModel::DanceRole).toString();
        return dances;
    };

    auto list = launch();
    list->addPaths(paths);
    ASSERT_TRUE(test::processEventsUntil([&] { return list->analysedCount() == 2 && !list->working(); }));
    list->sort(FileListModel::SortKey::dance);
    const QStringList shown = column(*list);
    EXPECT_EQ(shown, (QStringList{"jive.wav=Jive 43.5", "waltz.wav=Slow Waltz 29.5"}));
    list.reset();
    QCoreApplication::processEvents();

    const std::size_t analysed = analysis->files().size();
    list = launch();
    ASSERT_TRUE(test::processEventsUntil([&] { return list->rowCount() == 2 && !list->working(); }));
    EXPECT_EQ(analysis->files().size(), analysed) << "shown from the library";
    EXPECT_EQ(list->sortKey(), FileListModel::SortKey::dance);
    EXPECT_EQ(column(*list), shown) << "each row's meter came back with it";
    store.file().follow(nullptr);
}

class DancesInTheList : public Dances {
protected:
    void SetUp() override
    {
        FileListPlatform platform;
        platform.estimateFile = [analysis = analysis](const std::filesystem::path& file, std::stop_token stop,
                                                     TempoMapSearch* map) {
            return analysis->estimate(file, std::move(stop), map);
        };
        list = std::make_unique<FileListModel>(platform);
        const std::pair<const char*, TempoEstimator::Search> files[] = {
            {"waltz.wav", searchIn(88.5, Meter::triple)},   {"latin.wav", searchIn(122, std::nullopt)},
            {"rumba.wav", searchIn(96, Meter::duple)},      {"viennese.wav", searchIn(177, Meter::triple)},
            {"jive.wav", searchIn(172, Meter::duple)},
        };
        std::vector<std::filesystem::path> paths;
        for (const auto& [name, search] : files) {
            analysis->set(name, {search.result, {}, false, search});
            paths.push_back(folder / name);
        }
        analysis->releaseAll();
        list->addPaths(paths);
        ASSERT_TRUE(test::processEventsUntil([&] { return list->analysedCount() == 5; }));
    }

    QStringList column() const
    {
        QStringList dances;
        for (int row = 0; row < list->rowCount(); ++row)
            dances << list->index(row).data(FileListModel::NameRole).toString() + "=" +
                          list->index(row).data(FileListModel::DanceRole).toString();
        return dances;
    }

    std::unique_ptr<FileListModel> list;
};

TEST_F(DancesInTheList, EachRowNamesTheFirstDanceItFits)
{
    TempoStore& store = make();
    store.file().follow(list.get());
    EXPECT_EQ(column(), (QStringList{"waltz.wav=Slow Waltz 29.5", "latin.wav=Cha-Cha 30.5", "rumba.wav=",
                                     "viennese.wav=Viennese Waltz 59.0", "jive.wav=Jive 43.0"}));
    // The row's tempo as shown: halved, the Viennese Waltz is a slow one.
    store.setSource(Source::file);
    list->setSelectedRow(3);
    store.halveTempo();
    EXPECT_EQ(list->index(3).data(FileListModel::DanceRole).toString(), "Slow Waltz 29.5");
    EXPECT_EQ(danceLine(store), "") << "the option is off";
    store.dances().setShown(true);
    EXPECT_EQ(danceLine(store), "Fits: Slow Waltz 29.5, Viennese Waltz 59.0") << "the read-out's line for the row";
}

// Sorted by dance: by the dance's name, then its bars per minute, either
// way, rows that fit none last by name; hidden, the dances are no order.
TEST_F(DancesInTheList, SortsByDanceWhileTheDancesAreShown)
{
    TempoStore& store = make();
    store.file().follow(list.get());
    store.dances().setShown(true);
    list->sort(FileListModel::SortKey::dance);
    EXPECT_EQ(list->sortKey(), FileListModel::SortKey::dance);
    EXPECT_EQ(column(), (QStringList{"latin.wav=Cha-Cha 30.5", "jive.wav=Jive 43.0", "waltz.wav=Slow Waltz 29.5",
                                     "viennese.wav=Viennese Waltz 59.0", "rumba.wav="}));
    // A row whose dance changes moves with it; the same dance at the same
    // bars per minute goes by name.
    list->setFactor(list->rowCount() - 2, 0.5); // the Viennese Waltz halved: a slow one at 29.5
    EXPECT_EQ(column(), (QStringList{"latin.wav=Cha-Cha 30.5", "jive.wav=Jive 43.0", "viennese.wav=Slow Waltz 29.5",
                                     "waltz.wav=Slow Waltz 29.5", "rumba.wav="}));
    // The other way round: the dances reversed, still none last and ties by name.
    list->sort(FileListModel::SortKey::dance, true);
    EXPECT_EQ(column(), (QStringList{"viennese.wav=Slow Waltz 29.5", "waltz.wav=Slow Waltz 29.5", "jive.wav=Jive 43.0",
                                     "latin.wav=Cha-Cha 30.5", "rumba.wav="}));

    QSignalSpy sortChanges(list.get(), &FileListModel::sortKeyChanged);
    store.dances().setShown(false);
    EXPECT_EQ(list->sortKey(), FileListModel::SortKey::added) << "a hidden column is no order";
    EXPECT_EQ(sortChanges.count(), 1);
}

TEST_F(DancesInTheList, TheTablesGainADanceColumnInEnglishWhileShown)
{
    test::BracketingTranslator translator;
    TempoStore& store = make();
    store.file().follow(list.get());
    const QString header = "File\tTempo\tConfidence\tSteady\tPath\tAlternatives\tSet by you";
    EXPECT_EQ(list->tsvText().section('\n', 0, 0), header) << "as before while hidden";
    EXPECT_FALSE(list->tsvText().contains("Waltz"));

    store.dances().setShown(true);
    const QStringList lines = list->tsvText().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], header + "\tDance");
    QStringList dances;
    for (qsizetype line = 1; line < lines.size(); ++line) {
        const QStringList fields = lines[line].split('\t');
        ASSERT_EQ(fields.size(), 8) << lines[line].toStdString();
        dances << fields.last();
    }
    EXPECT_EQ(dances, (QStringList{"Slow Waltz 29.5", "Cha-Cha 30.5", "", "Viennese Waltz 59.0", "Jive 43.0"}));
    EXPECT_EQ(list->index(0).data(FileListModel::DanceRole).toString(),
              QString("[%1 %2]").arg("[Slow Waltz]", "29.5"))
        << "the window's column is translated";
    EXPECT_EQ(list->csvText().section('\n', 0, 0),
              "File,Tempo,Confidence,Steady,Path,Alternatives,Set by you,Dance");
    EXPECT_TRUE(list->csvText().contains(",Slow Waltz 29.5\n"));
}

} // namespace
} // namespace quintrel
