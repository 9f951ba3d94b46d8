// The list on a real library file: known files shown without analysing them
// again, the user's tempo and check mark kept, the list of the last session
// brought back with its order, sort and selection, files gone or changed,
// Clear and its undo, forgetting a file, and a library that can't be kept.

#include "state/library/library_access.hpp"
#include "state/list/file_list_model.hpp"

#include "state/store_fixture.hpp"
#include "support/test_audio.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>

namespace quintrel::test {
namespace {

namespace fs = std::filesystem;
using State = FileListModel::RowState;

// A short WAV whose audio (and so its identity) differs with `bpm`.
void writeBeats(const fs::path& file, double bpm)
{
    std::vector<double> beats;
    for (double at = 0.1; at < 3.0; at += 60.0 / bpm)
        beats.push_back(at);
    writeWav(file, beatTrack(beats, 3.0), 22050, 1);
}

class FileListLibraryTest : public testing::Test {
protected:
    FileListLibraryTest()
    {
        writeBeats(music / "a.wav", 100);
        writeBeats(music / "b.wav", 120);
        writeBeats(music / "c.wav", 140);
    }
    ~FileListLibraryTest() override { close(); }

    // A new list on the library, as a new launch of the window makes it;
    // each file analysed gives `bpm` found.
    FileListModel& launch(const std::map<std::string, double>& bpm = {{"a.wav", 100}, {"b.wav", 120}, {"c.wav", 140}})
    {
        close();
        analysis = std::make_unique<GatedAnalysis>();
        for (const auto& [name, tempo] : bpm)
            analysis->set(name, {TempoEstimator::Result{tempo, 0.8}, {}});
        analysis->releaseAll();
        FileListPlatform platform;
        platform.estimateFile = [gate = analysis.get()](const fs::path& file, std::stop_token stop,
                                                        TempoMapSearch* map) {
            return gate->estimate(file, std::move(stop), map);
        };
        platform.maxParallel = 2;
        list = std::make_unique<FileListModel>(std::move(platform));
        list->useLibrary(std::make_shared<LibraryAccess>(libraryFile));
        return *list;
    }
    // The window closes: its list is kept, and the library's thread ends.
    void close()
    {
        list.reset();
        QCoreApplication::processEvents();
    }
    bool settled() const { return !list->working(); }
    void waitSettled() { ASSERT_TRUE(processEventsUntil([&] { return settled(); })); }

    int rowNamed(const QString& name) const
    {
        for (int row = 0; row < list->rowCount(); ++row)
            if (list->index(row).data(FileListModel::NameRole).toString() == name)
                return row;
        return -1;
    }
    QStringList names() const
    {
        QStringList shown;
        for (int row = 0; row < list->rowCount(); ++row)
            shown << list->index(row).data(FileListModel::NameRole).toString();
        return shown;
    }
    std::vector<std::string> analysedNames() const
    {
        std::vector<std::string> analysed;
        for (const fs::path& file : analysis->files())
            analysed.push_back(file.filename().string());
        std::sort(analysed.begin(), analysed.end());
        return analysed;
    }
    double tempoOf(const QString& name) const { return list->shownTempo(rowNamed(name)).value_or(NAN); }

    // Lists the three files and waits for their analyses.
    void listThree()
    {
        launch();
        waitSettled();
        list->addPaths({music / "a.wav", music / "b.wav", music / "c.wav"});
        waitSettled();
        ASSERT_EQ(list->analysedCount(), 3);
    }

    TempDir data;
    TempDir musicFolder;
    const fs::path& music = musicFolder.path();
    fs::path libraryFile = data / "quintrel" / "library.sqlite3";
    std::unique_ptr<GatedAnalysis> analysis;
    std::unique_ptr<FileListModel> list;
};

// The direction comes back with the key, either way round from the key's own.
TEST_F(FileListLibraryTest, TheNextLaunchSortsTheWayTheListWasSorted)
{
    ASSERT_NO_FATAL_FAILURE(listThree());
    using Key = FileListModel::SortKey;
    for (const auto& [key, descending] : {std::pair{Key::tempo, true}, std::pair{Key::confidence, false},
                                          std::pair{Key::confidence, true}, std::pair{Key::name, false}}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(key) << (descending ? " descending" : " ascending"));
        list->sort(key, descending);
        const QStringList order = names();
        launch();
        ASSERT_NO_FATAL_FAILURE(waitSettled());
        ASSERT_TRUE(processEventsUntil([&] { return list->rowCount() == 3; }));
        EXPECT_EQ(list->sortKey(), key);
        EXPECT_EQ(list->sortDescending(), descending);
        EXPECT_EQ(names(), order);
    }
}

TEST_F(FileListLibraryTest, TheNextLaunchShowsTheListItsSortSelectionAndTheUserTempoWithoutAnalysing)
{
    ASSERT_NO_FATAL_FAILURE(listThree());
    list->setFactor(rowNamed("a.wav"), 2.0);
    list->sort(FileListModel::SortKey::tempo);
    list->setSelectedRow(rowNamed("b.wav"));
    EXPECT_TRUE(list->userSet(rowNamed("a.wav")));
    EXPECT_FALSE(list->userSet(rowNamed("b.wav")));

    launch();
    ASSERT_NO_FATAL_FAILURE(waitSettled());
    EXPECT_EQ(analysedNames(), std::vector<std::string>{}) << "every file was known";
    EXPECT_EQ(list->sortKey(), FileListModel::SortKey::tempo);
    EXPECT_EQ(names(), (QStringList{"b.wav", "c.wav", "a.wav"}));
    ASSERT_EQ(list->selectedRow(), rowNamed("b.wav"));
    // The doubling comes back as the file's tempo, not as a factor.
    const int a = rowNamed("a.wav");
    EXPECT_DOUBLE_EQ(list->shownTempo(a).value_or(0), 200.0);
    EXPECT_EQ(list->factor(a), 1.0);
    EXPECT_TRUE(list->userSet(a));
    EXPECT_TRUE(list->index(a).data(FileListModel::UserSetRole).toBool());
    EXPECT_DOUBLE_EQ(tempoOf("c.wav"), 140.0);
    EXPECT_FALSE(list->userSet(rowNamed("c.wav")));

    // Marked in both tables, in a last column.
    const QStringList csv = list->csvText().split('\n');
    EXPECT_EQ(csv[0], "File,Tempo,Confidence,Steady,Path,Alternatives,Set by you");
    EXPECT_TRUE(csv[3].startsWith("a.wav,200.0,")) << csv[3].toStdString();
    EXPECT_TRUE(csv[3].endsWith(",yes")) << csv[3].toStdString();
    EXPECT_TRUE(csv[1].endsWith(",")) << csv[1].toStdString();
    EXPECT_TRUE(list->tsvText().split('\n')[3].endsWith("\tyes"));

    // Back to the tempo found: no longer the user's, on the next launch too.
    list->setFactor(a, 0.5);
    EXPECT_FALSE(list->userSet(a));
    launch();
    ASSERT_NO_FATAL_FAILURE(waitSettled());
    EXPECT_DOUBLE_EQ(tempoOf("a.wav"), 100.0);
    EXPECT_FALSE(list->userSet(rowNamed("a.wav")));
}

TEST_F(FileListLibraryTest, OpeningKnownFilesAgainAnalysesOnlyTheNewOnes)
{
    launch();
    ASSERT_NO_FATAL_FAILURE(waitSettled());
    list->addPaths({music / "a.wav"});
    ASSERT_NO_FATAL_FAILURE(waitSettled());
    list->takeReading(0, 150.0);
    list->clear();

    launch();
    ASSERT_NO_FATAL_FAILURE(waitSettled());
    ASSERT_EQ(list->rowCount(), 0) << "the list was cleared";
    list->addPaths({music});
    ASSERT_NO_FATAL_FAILURE(waitSettled());
    EXPECT_EQ(analysedNames(), (std::vector<std::string>{"b.wav", "c.wav"}));
    EXPECT_DOUBLE_EQ(tempoOf("a.wav"), 150.0);
    EXPECT_TRUE(list->userSet(rowNamed("a.wav")));
    EXPECT_EQ(list->state(rowNamed("a.wav")), State::Done);
}

TEST_F(FileListLibraryTest, AFileGoneIsMarkedAndOneWhoseAudioChangedIsAnalysedWithoutTheOldChoice)
{
    ASSERT_NO_FATAL_FAILURE(listThree());
    list->setFactor(rowNamed("a.wav"), 2.0);
    list->setFactor(rowNamed("b.wav"), 0.5);
    close();
    fs::remove(music / "a.wav");
    writeBeats(music / "b.wav", 90); // another program wrote other audio there

    launch({{"b.wav", 90}});
    ASSERT_NO_FATAL_FAILURE(waitSettled());
    ASSERT_EQ(names(), (QStringList{"a.wav", "b.wav", "c.wav"})) << "nothing dropped silently";
    const int a = rowNamed("a.wav");
    EXPECT_EQ(list->state(a), State::Missing);
    EXPECT_EQ(list->index(a).data(FileListModel::StateTextRole).toString(), "File not found");
    EXPECT_FALSE(list->shownTempo(a).has_value());

    EXPECT_EQ(analysedNames(), std::vector<std::string>{"b.wav"});
    const int b = rowNamed("b.wav");
    EXPECT_DOUBLE_EQ(list->shownTempo(b).value_or(0), 90.0) << "the old halving is not applied";
    EXPECT_FALSE(list->userSet(b));
    EXPECT_EQ(list->index(b).data(FileListModel::StateTextRole).toString(), "Audio changed");
    EXPECT_TRUE(list->index(b).data(FileListModel::ToolTipRole).toString().contains("not applied"));
    // Once the user sets it anew, that is what is said.
    list->setFactor(b, 2.0);
    EXPECT_EQ(list->index(b).data(FileListModel::StateTextRole).toString(), "");
}

TEST_F(FileListLibraryTest, ACheckedRowKeepsItsTempoWhenAnotherAnalysisOfItsFileIsKept)
{
    ASSERT_NO_FATAL_FAILURE(listThree());
    const int a = rowNamed("a.wav");
    list->toggleChecked(a);
    EXPECT_TRUE(list->checked(a));
    EXPECT_TRUE(list->index(a).data(FileListModel::CheckedRole).toBool());
    EXPECT_FALSE(list->userSet(a)) << "checked as found";
    close();

    // Another run (the command line's, another version's) keeps new analyses
    // of every file, at other tempi.
    {
        library::Library other(libraryFile);
        for (const char* name : {"a.wav", "b.wav"}) {
            const library::Lookup known = other.find(music / name);
            ASSERT_TRUE(known.found);
            other.store(*library::FileStamp::of(music / name), known.found->entry.identity,
                        {TempoEstimator::Search{TempoEstimator::Result{170.0, 0.9}, false, {}, {}}, std::nullopt});
        }
    }
    launch();
    ASSERT_NO_FATAL_FAILURE(waitSettled());
    EXPECT_DOUBLE_EQ(tempoOf("a.wav"), 100.0) << "the checked tempo stays";
    EXPECT_TRUE(list->checked(rowNamed("a.wav")));
    EXPECT_DOUBLE_EQ(tempoOf("b.wav"), 170.0) << "an unchecked row shows what was kept";

    // Unchecked, it is the user's to change again.
    list->toggleChecked(rowNamed("a.wav"));
    EXPECT_FALSE(list->checked(rowNamed("a.wav")));
    launch();
    ASSERT_NO_FATAL_FAILURE(waitSettled());
    EXPECT_FALSE(list->checked(rowNamed("a.wav")));
}

TEST_F(FileListLibraryTest, ClearCanBeUndoneUntilTheListChanges)
{
    ASSERT_NO_FATAL_FAILURE(listThree());
    list->setFactor(rowNamed("c.wav"), 2.0);
    list->setSelectedRow(rowNamed("b.wav"));
    EXPECT_FALSE(list->canUndoClear());
    list->clear();
    EXPECT_EQ(list->rowCount(), 0);
    ASSERT_TRUE(list->canUndoClear());
    list->undoClear();
    EXPECT_FALSE(list->canUndoClear());
    EXPECT_EQ(names(), (QStringList{"a.wav", "b.wav", "c.wav"}));
    EXPECT_EQ(list->selectedRow(), rowNamed("b.wav"));
    EXPECT_DOUBLE_EQ(tempoOf("c.wav"), 280.0);
    EXPECT_EQ(list->analysedCount(), 3);

    // Files added after a Clear end its undo.
    const std::size_t analysedBefore = analysis->files().size();
    list->clear();
    list->addPaths({music / "a.wav"});
    EXPECT_FALSE(list->canUndoClear());
    list->undoClear();
    ASSERT_NO_FATAL_FAILURE(waitSettled());
    EXPECT_EQ(names(), QStringList{"a.wav"});
    // The library kept what the view let go.
    EXPECT_EQ(analysis->files().size(), analysedBefore);
}

TEST_F(FileListLibraryTest, AClearedListWithAnalysesUnderWayComesBackAndFinishes)
{
    // A list whose analyses wait at the gate.
    analysis = std::make_unique<GatedAnalysis>();
    FileListPlatform platform;
    platform.estimateFile = [gate = analysis.get()](const fs::path& file, std::stop_token stop, TempoMapSearch* map) {
        return gate->estimate(file, std::move(stop), map);
    };
    analysis->set("a.wav", {TempoEstimator::Result{100, 0.8}, {}, true});
    analysis->set("b.wav", {TempoEstimator::Result{120, 0.8}, {}, true});
    list = std::make_unique<FileListModel>(std::move(platform));
    list->useLibrary(std::make_shared<LibraryAccess>(libraryFile));
    list->addPaths({music / "a.wav", music / "b.wav"});
    ASSERT_TRUE(processEventsUntil([&] { return analysis->files().size() == 1; }));
    list->clear();
    EXPECT_FALSE(list->working());
    // At once: what the stopped analysis of a.wav hands back comes after.
    list->undoClear();
    EXPECT_EQ(list->rowCount(), 2);
    analysis->releaseAll();
    ASSERT_NO_FATAL_FAILURE(waitSettled());
    EXPECT_DOUBLE_EQ(tempoOf("a.wav"), 100.0);
    EXPECT_DOUBLE_EQ(tempoOf("b.wav"), 120.0);
}

TEST_F(FileListLibraryTest, AForgottenFileLeavesTheListAndIsAnalysedAfreshWithoutTheUserTempo)
{
    ASSERT_NO_FATAL_FAILURE(listThree());
    list->setFactor(rowNamed("b.wav"), 2.0);
    list->setSelectedRow(rowNamed("c.wav"));
    list->forget(rowNamed("b.wav"));
    EXPECT_EQ(names(), (QStringList{"a.wav", "c.wav"}));
    EXPECT_EQ(list->selectedRow(), rowNamed("c.wav")) << "the selection follows its file";
    EXPECT_EQ(list->analysedCount(), 2);

    launch();
    ASSERT_NO_FATAL_FAILURE(waitSettled());
    EXPECT_EQ(names(), (QStringList{"a.wav", "c.wav"}));
    list->addPaths({music / "b.wav"});
    ASSERT_NO_FATAL_FAILURE(waitSettled());
    EXPECT_EQ(analysedNames(), std::vector<std::string>{"b.wav"});
    EXPECT_DOUBLE_EQ(tempoOf("b.wav"), 120.0);
    EXPECT_FALSE(list->userSet(rowNamed("b.wav")));
}

TEST_F(FileListLibraryTest, WithoutALibraryTheListWorksAndSaysWhyOnce)
{
    // Where the library's folder can't be made: a read-only home (unless
    // this user writes anywhere), and a file in the folder's place.
    const fs::path locked = data / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    const bool readOnlyHolds = ::access(locked.c_str(), W_OK) != 0;
    std::ofstream(data / "a file") << "x";
    std::vector<fs::path> homes{data / "a file"};
    if (readOnlyHolds)
        homes.push_back(locked);
    for (const fs::path& home : homes) {
        SCOPED_TRACE(home.string());
        libraryFile = home / "quintrel" / "library.sqlite3";
        launch();
        ASSERT_NO_FATAL_FAILURE(waitSettled());
        ASSERT_TRUE(processEventsUntil([&] { return !list->libraryNote().isEmpty(); }));
        const QString note = list->libraryNote();
        EXPECT_TRUE(note.startsWith("Results are not kept: ")) << note.toStdString();
        EXPECT_TRUE(note.contains(QString::fromStdString(home.string()))) << note.toStdString();

        list->addPaths({music / "a.wav", music / "b.wav"});
        ASSERT_NO_FATAL_FAILURE(waitSettled());
        EXPECT_DOUBLE_EQ(tempoOf("a.wav"), 100.0);
        list->setFactor(rowNamed("a.wav"), 2.0);
        EXPECT_DOUBLE_EQ(tempoOf("a.wav"), 200.0);
        EXPECT_EQ(list->libraryNote(), note) << "said once";
    }
    fs::permissions(locked, fs::perms::owner_all, fs::perm_options::replace);
}

TEST_F(FileListLibraryTest, ADamagedLibraryIsMovedAsideAndSaidOnce)
{
    fs::create_directories(libraryFile.parent_path());
    std::ofstream(libraryFile) << std::string(8192, 'x');
    launch();
    ASSERT_TRUE(processEventsUntil([&] { return !list->libraryNote().isEmpty(); }));
    EXPECT_TRUE(list->libraryNote().contains("moved to")) << list->libraryNote().toStdString();
    ASSERT_NO_FATAL_FAILURE(waitSettled());
    list->addPaths({music / "a.wav"});
    ASSERT_NO_FATAL_FAILURE(waitSettled());
    launch();
    ASSERT_NO_FATAL_FAILURE(waitSettled());
    EXPECT_EQ(names(), QStringList{"a.wav"}) << "the new library keeps the list";
    EXPECT_EQ(list->libraryNote(), "") << "said once";
}

} // namespace
} // namespace quintrel::test
