// Finding real audio files again: unchanged, retagged by mutagen, moved, and
// with their audio changed under the same name.

#include "library/library.hpp"

#include "analysis/decode/audio_identity.hpp"
#include "analysis/errors.hpp"
#include "library/library_fixture.hpp"
#include "support/test_audio.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace quintrel::library {
namespace {

namespace fs = std::filesystem;
using quintrel::test::TempDir;
using test::sampleAnalysis;

// Rewrites the file's tags with mutagen, as a tag editor would: a long
// title and a picture-sized comment, so that the tags grow and the audio moves.
void retagWithMutagen(const fs::path& file)
{
    const std::string script =
        "import sys, mutagen\n"
        "f = mutagen.File(sys.argv[1], easy=True)\n"
        "if f.tags is None: f.add_tags()\n"
        "f['title'] = 'Retagged ' + 'x' * 20000\n"
        "f['artist'] = 'Someone Else'\n"
        "f.save()\n";
    const std::string command = std::string(QUINTREL_PYTHON) + " -c " + quintrel::test::shellQuote(script) + " " +
                                quintrel::test::shellQuote(file.string());
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

class LibraryFiles : public ::testing::TestWithParam<const char*> {
protected:
    fs::path track(const std::string& name, double bpm = 120)
    {
        const fs::path file = music / (name + GetParam());
        quintrel::test::makeClickTrack(file, bpm, 8.0);
        return file;
    }
    TempDir folder;
    fs::path music = folder / "music";
    fs::path databaseFile = folder / "data" / "library.sqlite3";
    void SetUp() override { fs::create_directories(music); }
};

TEST_P(LibraryFiles, AnUnchangedFileIsFoundWithoutReadingItsAudio)
{
    const fs::path file = track("song");
    Library library(databaseFile);
    Lookup first = library.find(file);
    EXPECT_FALSE(first.found);
    ASSERT_TRUE(first.identity);
    library.store(*FileStamp::of(file), *first.identity, sampleAnalysis(120));

    const Lookup again = library.find(file);
    ASSERT_TRUE(again.found);
    EXPECT_EQ(again.found->how, Lookup::How::unchanged);
    EXPECT_FALSE(again.identity) << "the audio was read again";
    EXPECT_EQ(again.found->entry.identity, *first.identity);
    EXPECT_TRUE(again.found->entry.analysis);
}

TEST_P(LibraryFiles, TagsRewrittenByMutagenLeaveTheEntryAndTheChoice)
{
    const fs::path file = track("song");
    Library library(databaseFile);
    const std::string identity = decode::audioIdentity(file);
    library.store(*FileStamp::of(file), identity, sampleAnalysis(120));
    library.setChoice(identity, {60.0, true});
    const auto sizeBefore = fs::file_size(file);

    retagWithMutagen(file);
    ASSERT_NE(fs::file_size(file), sizeBefore) << "mutagen wrote no tags";
    EXPECT_EQ(decode::audioIdentity(file), identity);

    const Lookup lookup = library.find(file);
    ASSERT_TRUE(lookup.found);
    EXPECT_EQ(lookup.found->how, Lookup::How::sameAudio);
    EXPECT_EQ(lookup.found->entry.choice, (UserChoice{60.0, true}));
    EXPECT_TRUE(lookup.found->entry.analysis);
    EXPECT_FALSE(lookup.choiceForOldAudio);
    // The new stamp is kept: the next look needs no hash.
    EXPECT_EQ(library.find(file).found->how, Lookup::How::unchanged);
}

TEST_P(LibraryFiles, AMovedFileIsTheSameEntryWhereItIsNow)
{
    const fs::path file = track("song");
    Library library(databaseFile);
    const std::string identity = decode::audioIdentity(file);
    library.store(*FileStamp::of(file), identity, sampleAnalysis(120));
    library.setChoice(identity, {240.0, false});

    const fs::path moved = folder / "elsewhere" / ("renamed" + std::string(GetParam()));
    fs::create_directories(moved.parent_path());
    fs::copy_file(file, moved); // another inode, as a move across drives makes
    fs::remove(file);

    const Lookup lookup = library.find(moved);
    ASSERT_TRUE(lookup.found);
    EXPECT_EQ(lookup.found->how, Lookup::How::sameAudio);
    EXPECT_EQ(lookup.found->entry.choice.bpm, 240.0);
    EXPECT_EQ(lookup.found->entry.seen, FileStamp::of(moved));
    EXPECT_EQ(library.entry(identity)->seen->path, fs::absolute(moved).lexically_normal());
    EXPECT_FALSE(library.find(file).found) << "the old name is gone";
    EXPECT_EQ(library.size(), 1u);
}

TEST_P(LibraryFiles, ChangedAudioIsNewAndItsOldChoiceIsReported)
{
    const fs::path file = track("song", 120);
    Library library(databaseFile);
    const std::string oldIdentity = decode::audioIdentity(file);
    library.store(*FileStamp::of(file), oldIdentity, sampleAnalysis(120));
    library.setChoice(oldIdentity, {60.0, true});

    const fs::path other = track("other", 97);
    fs::rename(other, file); // another recording under the same name

    const Lookup lookup = library.find(file);
    EXPECT_FALSE(lookup.found);
    ASSERT_TRUE(lookup.identity);
    EXPECT_NE(*lookup.identity, oldIdentity);
    ASSERT_TRUE(lookup.choiceForOldAudio);
    EXPECT_EQ(*lookup.choiceForOldAudio, (UserChoice{60.0, true}));

    library.store(*FileStamp::of(file), *lookup.identity, sampleAnalysis(97));
    const Lookup after = library.find(file);
    ASSERT_TRUE(after.found);
    EXPECT_EQ(after.found->how, Lookup::How::unchanged);
    EXPECT_FALSE(after.found->entry.choice.isSet()) << "the old audio's choice was carried over";
    // The old audio's entry is kept, found again should it come back.
    EXPECT_EQ(library.entry(oldIdentity)->choice.bpm, 60.0);
    EXPECT_FALSE(library.entry(oldIdentity)->seen);
}

INSTANTIATE_TEST_SUITE_P(Formats, LibraryFiles, ::testing::Values(".mp3", ".flac", ".ogg", ".m4a"),
                         [](const auto& info) { return std::string(info.param + 1); });

TEST(AudioIdentity, TellsRecordingsApartAndFailsAsADecodeWould)
{
    TempDir folder;
    quintrel::test::makeClickTrack(folder / "a.flac", 120, 6.0);
    quintrel::test::makeClickTrack(folder / "b.flac", 121, 6.0);
    quintrel::test::makeClickTrack(folder / "a.wav", 120, 6.0);
    const std::string a = decode::audioIdentity(folder / "a.flac");
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(a, decode::audioIdentity(folder / "a.flac"));
    EXPECT_NE(a, decode::audioIdentity(folder / "b.flac"));
    EXPECT_NE(a, decode::audioIdentity(folder / "a.wav")) << "another codec is other audio";

    std::ofstream(folder / "notes.mp3") << "just some words, no audio\n";
    EXPECT_THROW(decode::audioIdentity(folder / "notes.mp3"), FileError);
    EXPECT_THROW(decode::audioIdentity(folder / "missing.flac"), DecodeError);
}

} // namespace
} // namespace quintrel::library
