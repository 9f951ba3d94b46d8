// The file shown alone on a real library file: opened again, in this run or
// the next, it shows its tempo and its tempo over time from the library
// without analysing; a file the library can't tell is analysed.

#include "state/library/library_access.hpp"
#include "state/store_fixture.hpp"
#include "support/test_audio.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace quintrel::test {
namespace {

namespace fs = std::filesystem;

class FileLibraryTest : public StoreTest {
protected:
    FileLibraryTest()
    {
        for (const auto& [name, bpm] : {std::pair{"song.wav", 128.0}, std::pair{"other.wav", 96.0}}) {
            std::vector<double> beats;
            for (double at = 0.1; at < 3.0; at += 60.0 / bpm)
                beats.push_back(at);
            writeWav(music / name, beatTrack(beats, 3.0), 22050, 1);
            analysis->set(name, {TempoEstimator::Result{bpm, 0.8}, {}, false, std::nullopt,
                                 windowsOf(120, [bpm](double time) { return time < 60 ? bpm : bpm * 1.25; })});
        }
        analysis->releaseAll();
    }

    // A new launch's store on the library.
    void launch()
    {
        store.reset();
        make();
        store->file().useLibrary(std::make_shared<LibraryAccess>(data / "quintrel" / "library.sqlite3"));
    }
    void open(const std::string& name)
    {
        store->analyse(music / name);
        ASSERT_TRUE(processEventsUntil([&] { return !store->analysing(); }));
    }
    long analysesOf(const std::string& name) const
    {
        const auto files = analysis->files();
        return std::count_if(files.begin(), files.end(), [&](const fs::path& file) { return file.filename() == name; });
    }

    TempDir data;
    TempDir musicFolder;
    const fs::path& music = musicFolder.path();
};

TEST_F(FileLibraryTest, AFileOpenedAgainShowsItsTempoAndItsTempoOverTimeWithoutAnalysing)
{
    launch();
    ASSERT_NO_FATAL_FAILURE(open("song.wav"));
    ASSERT_TRUE(store->fileResult());
    EXPECT_DOUBLE_EQ(store->fileResult()->bpm, 128.0);
    ASSERT_TRUE(store->file().hasPlot());
    const QString summary = store->file().summary();
    EXPECT_TRUE(summary.startsWith("Tempo changes")) << summary.toStdString();

    ASSERT_NO_FATAL_FAILURE(open("other.wav"));
    EXPECT_DOUBLE_EQ(store->fileResult()->bpm, 96.0);
    ASSERT_NO_FATAL_FAILURE(open("song.wav"));
    EXPECT_EQ(analysesOf("song.wav"), 1);
    ASSERT_TRUE(store->fileResult());
    EXPECT_DOUBLE_EQ(store->fileResult()->bpm, 128.0);
    EXPECT_EQ(store->file().summary(), summary);

    // The next launch too.
    launch();
    ASSERT_NO_FATAL_FAILURE(open("song.wav"));
    EXPECT_EQ(analysesOf("song.wav"), 1);
    ASSERT_TRUE(store->fileResult());
    EXPECT_DOUBLE_EQ(store->fileResult()->bpm, 128.0);
    EXPECT_EQ(store->file().summary(), summary);
}

TEST_F(FileLibraryTest, AFileOpenedWhileAnotherIsLookedUpShowsOnlyTheLastOne)
{
    launch();
    ASSERT_NO_FATAL_FAILURE(open("song.wav"));
    ASSERT_NO_FATAL_FAILURE(open("other.wav"));
    // Both known now: the first answer to arrive is superseded.
    store->analyse(music / "song.wav");
    store->analyse(music / "other.wav");
    // The library answers in the order asked: once the last answer is in,
    // the first was dropped.
    ASSERT_TRUE(processEventsUntil([&] { return !store->analysing(); }));
    ASSERT_TRUE(store->fileResult());
    EXPECT_DOUBLE_EQ(store->fileResult()->bpm, 96.0);
    EXPECT_EQ(store->fileName().value_or(""), "other.wav");
    EXPECT_EQ(analysesOf("song.wav"), 1);
}

} // namespace
} // namespace quintrel::test
