// Opening, keeping and reading entries on a real SQLite file, and the bad
// days of opening: damaged and foreign files, read-only and full folders.

#include "library/library.hpp"

#include "analysis/analysis_version.hpp"
#include "analysis/tempo/kept_search.hpp"
#include "library/analysis_codec.hpp"
#include "library/library_fixture.hpp"
#include "support/read_only_folder.hpp"
#include "support/test_audio.hpp"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace quintrel::library {
namespace {

namespace fs = std::filesystem;
using quintrel::test::TempDir;
using test::queryText;
using test::sampleAnalysis;
using test::stampFor;

void expectSameAnalysis(const Analysis& kept, const Analysis& stored)
{
    ASSERT_EQ(kept.tempo.has_value(), stored.tempo.has_value());
    if (stored.tempo) {
        EXPECT_EQ(kept.tempo->result, stored.tempo->result);
        EXPECT_EQ(kept.tempo->octaveDoubled, stored.tempo->octaveDoubled);
        // Only the lags a range and the other readings read are kept.
        EXPECT_EQ(kept.tempo->autocorrelation, keptForLater(*stored.tempo).autocorrelation);
    }
    ASSERT_EQ(kept.map.has_value(), stored.map.has_value());
    if (stored.map) {
        EXPECT_EQ(kept.map->duration(), stored.map->duration());
        EXPECT_EQ(kept.map->readings(), stored.map->readings());
        EXPECT_EQ(kept.map->changes(), stored.map->changes());
        // The map shown from the kept readings is the one shown from the searched windows.
        EXPECT_EQ(kept.map->map().points, stored.map->map().points);
        EXPECT_EQ(kept.map->map().changes, stored.map->map().changes);
    }
}

TEST(LibraryFile, LivesUnderXdgDataHomeOrTheHomeFolder)
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const std::string savedXdg = xdg ? xdg : "";
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";

    ::setenv("XDG_DATA_HOME", "/data/here", 1);
    EXPECT_EQ(defaultLibraryFile(), fs::path("/data/here/quintrel/library.sqlite3"));
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1); // not absolute: ignored, as the XDG rules say
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(defaultLibraryFile(), fs::path("/home/someone/.local/share/quintrel/library.sqlite3"));
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(defaultLibraryFile(), fs::path("/home/someone/.local/share/quintrel/library.sqlite3"));

    if (xdg)
        ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (home)
        ::setenv("HOME", savedHome.c_str(), 1);
}

TEST(Library, StartsInItsOwnFolderInWalModeAtTheSchemaVersion)
{
    TempDir folder;
    const fs::path file = folder / "deep" / "quintrel" / "library.sqlite3";
    {
        Library library(file);
        EXPECT_FALSE(library.notice());
        EXPECT_EQ(library.size(), 0u);
    }
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(queryText(file, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(queryText(file, "PRAGMA user_version"), "4");
    // Opening again migrates nothing and loses nothing.
    {
        Library library(file);
        library.store(stampFor("a.flac", 1), "id-a", sampleAnalysis(120));
    }
    Library again(file);
    EXPECT_FALSE(again.notice());
    EXPECT_EQ(again.size(), 1u);
}

TEST(Library, KeepsAnalysesAndChoicesAsTheyWere)
{
    TempDir folder;
    const fs::path file = folder / "library.sqlite3";
    const Analysis withMap = sampleAnalysis(143.27, true);
    Analysis noBeat; // no steady beat is a result too
    {
        Library library(file);
        library.store(stampFor("a.flac", 1), "id-a", withMap);
        library.store(stampFor("b.flac", 2), "id-b", noBeat);
        library.setChoice("id-a", {71.64, true});
    }
    Library library(file);
    const std::optional<Entry> a = library.entry("id-a");
    ASSERT_TRUE(a && a->analysis);
    expectSameAnalysis(*a->analysis, withMap);
    EXPECT_EQ(a->seen, stampFor("a.flac", 1));
    EXPECT_EQ(a->choice, (UserChoice{71.64, true}));

    const std::optional<Entry> b = library.entry("id-b");
    ASSERT_TRUE(b && b->analysis);
    EXPECT_FALSE(b->analysis->tempo);
    EXPECT_FALSE(b->choice.isSet());

    // A new analysis of the same audio keeps what the user chose.
    library.store(stampFor("a.flac", 1), "id-a", sampleAnalysis(99));
    EXPECT_EQ(library.entry("id-a")->choice, (UserChoice{71.64, true}));
    EXPECT_EQ(library.entry("id-a")->analysis->tempo->result.bpm, 99);

    library.forget("id-a");
    EXPECT_FALSE(library.entry("id-a"));
    EXPECT_EQ(library.size(), 1u);
}

TEST(Library, AnAnalysisOfAnotherVersionIsNoneButTheChoiceStays)
{
    TempDir folder;
    const fs::path file = folder / "library.sqlite3";
    {
        Library library(file);
        library.store(stampFor("a.flac", 1), "id-a", sampleAnalysis(120));
        library.setChoice("id-a", {60.0, false});
    }
    EXPECT_EQ(queryText(file, "UPDATE files SET analysis_version = " + std::to_string(analysisVersion - 1) +
                                  " RETURNING analysis_version"),
              std::to_string(analysisVersion - 1));
    Library library(file);
    const std::optional<Entry> a = library.entry("id-a");
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->analysis);
    EXPECT_EQ(a->choice.bpm, 60.0);
}

TEST(AnalysisCodec, RefusesBytesItDidNotMake)
{
    const Analysis analysis = sampleAnalysis(120, true);
    const std::vector<std::uint8_t> tempo = codec::encodeTempo(*analysis.tempo);
    const std::vector<std::uint8_t> map = codec::encodeMap(*analysis.map);
    ASSERT_TRUE(codec::decodeTempo(tempo));
    ASSERT_TRUE(codec::decodeMap(map));
    for (const std::size_t cut : {std::size_t{0}, std::size_t{5}, tempo.size() - 1}) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(codec::decodeTempo(std::span(tempo).first(cut)));
        EXPECT_FALSE(codec::decodeMap(std::span(map).first(cut)));
    }
    std::vector<std::uint8_t> longer = tempo;
    longer.push_back(0);
    EXPECT_FALSE(codec::decodeTempo(longer));
}

// A file that is no library of ours is never used nor lost: it is moved
// aside, the notice names both places, and a new library starts.
TEST(Library, MovesADamagedOrForeignFileAsideAndStartsAnew)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const std::vector<Case> cases = {
        {"garbage", [](const fs::path& file) { std::ofstream(file) << std::string(8192, '\x5a'); }},
        {"a damaged library",
         [](const fs::path& file) {
             {
                 Library library(file);
                 for (int i = 0; i < 50; ++i)
                     library.store(stampFor("f" + std::to_string(i), i), "id" + std::to_string(i),
                                   sampleAnalysis(100 + i));
             }
             std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
             bytes.seekp(0);
             bytes << std::string(100, '\x01'); // the header
         }},
        {"another program's database",
         [](const fs::path& file) {
             queryText(file, "CREATE TABLE accounts(name TEXT) STRICT");
             ASSERT_EQ(queryText(file, "SELECT count(*) FROM sqlite_schema"), "1");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const fs::path file = folder / "library.sqlite3";
        c.make(file);
        const std::uintmax_t size = fs::file_size(file);

        Library library(file);
        ASSERT_TRUE(library.notice());
        EXPECT_NE(library.notice()->find(file.string()), std::string::npos) << *library.notice();
        std::vector<fs::path> aside;
        for (const auto& item : fs::directory_iterator(folder.path()))
            if (item.path().filename().string().starts_with("library.sqlite3.damaged-") &&
                !item.path().string().ends_with("-wal") && !item.path().string().ends_with("-shm"))
                aside.push_back(item.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(fs::file_size(aside[0]), size);
        EXPECT_NE(library.notice()->find(aside[0].string()), std::string::npos) << *library.notice();
        EXPECT_EQ(library.size(), 0u);
        library.store(stampFor("a.flac", 1), "id-a", sampleAnalysis(120));
        EXPECT_EQ(library.size(), 1u);
    }
}

using quintrel::test::ReadOnlyFolder;

TEST(Library, ARefusedFolderIsATypedErrorThatSaysWhy)
{
    TempDir folder;
    ReadOnlyFolder readOnly(folder / "readonly");
    if (!readOnly.usable())
        GTEST_SKIP() << "no read-only file system can be mounted here";
    for (const fs::path& file : {readOnly.path / "library.sqlite3", readOnly.path / "quintrel" / "library.sqlite3"}) {
        SCOPED_TRACE(file);
        try {
            Library library(file);
            ADD_FAILURE() << "opened in a read-only folder";
        } catch (const LibraryError& error) {
            EXPECT_EQ(error.code(), LibraryError::Code::notWritable);
            EXPECT_NE(std::string(error.what()).find(readOnly.path.string()), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find("can't be written"), std::string::npos) << error.what();
            EXPECT_FALSE(error.detail().empty());
        }
    }
}

TEST(Library, AFullDiskIsATypedErrorThatSaysWhy)
{
    TempDir folder;
    const fs::path small = folder / "small";
    fs::create_directory(small);
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    struct Unmount {
        fs::path point;
        ~Unmount() { ::umount2(point.c_str(), MNT_DETACH); }
    } unmount{small};

    Library library(small / "library.sqlite3");
    try {
        for (int i = 0; i < 1000; ++i)
            library.store(stampFor("f" + std::to_string(i), i), "id" + std::to_string(i), sampleAnalysis(120));
        ADD_FAILURE() << "6 MB went into 256 kB";
    } catch (const LibraryError& error) {
        EXPECT_EQ(error.code(), LibraryError::Code::full) << error.detail();
        EXPECT_NE(std::string(error.what()).find("is full"), std::string::npos) << error.what();
    }
    // What was committed before stays readable.
    EXPECT_GT(library.size(), 0u);
    EXPECT_TRUE(library.entry("id0"));
}

} // namespace
} // namespace quintrel::library
