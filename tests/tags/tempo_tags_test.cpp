// Reading and writing the tempo tag in every format, and what a write keeps.

#include "support/test_audio.hpp"
#include "tags/tag_error.hpp"
#include "tags/tag_fixtures.hpp"
#include "tags/tempo_tags.hpp"

#include <gtest/gtest.h>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quintrel::tags {
namespace {

using test::TagFormat;
using test::TempDir;
using Kind = WriteOutcome::Kind;

// Each text is compared as an optional, so a refused text and a parsed one go through the same
// check. "1e2" would be 100, well within range, so its refusal shows that exponents are not
// accepted.
TEST(TempoText, ParsesWhatOtherToolsWrite)
{
    const std::vector<std::pair<std::string, std::optional<double>>> cases{
        {"128", 128.0},       {"128.00", 128.0}, {"128,5", 128.5},   {" 97.25 ", 97.25},
        {"128 BPM", 128.0},   {"128bpm", 128.0}, {".5", std::nullopt}, {"128.", 128.0},
        // Only 20 to 400 BPM is a tempo: other programs' counters, typos and junk are not.
        {"20", 20.0},         {"400", 400.0},    {"19.99", std::nullopt}, {"400.01", std::nullopt},
        {"99999", std::nullopt}, {std::string(40, '1'), std::nullopt}, {"1e2", std::nullopt},
        {"", std::nullopt},   {"0", std::nullopt}, {"-120", std::nullopt}, {"fast", std::nullopt},
        {"12.3.4", std::nullopt}, {"128 beats", std::nullopt}, {"1,2,3", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parseTempo(text), expected) << '"' << text << '"';
}

// 126.5 tells the rule from rounding half to even, which would give 126. The double nearest to
// 127.35 lies slightly below it, yet 127.4 is expected, so the rounding must go by the decimal
// value and not by the stored bits.
TEST(TempoText, RoundsHalfAwayFromZero)
{
    const std::vector<std::tuple<double, int, std::string>> cases{
        {127.5, 0, "128"},  {128.49, 0, "128"}, {126.5, 0, "127"}, {127.25, 1, "127.3"},
        {127.35, 1, "127.4"}, {127.125, 2, "127.13"}, {127.0, 2, "127.00"}, {99.999, 2, "100.00"},
    };
    for (const auto& [bpm, decimals, expected] : cases)
        EXPECT_EQ(tagTempoText(bpm, decimals), expected) << bpm << " with " << decimals;
    // For display, trailing zeros go and at most two decimals stay, unlike the tag text above,
    // where 127.0 with two decimals keeps its "127.00".
    EXPECT_EQ(displayTempo(128.0), "128");
    EXPECT_EQ(displayTempo(127.5), "127.5");
    EXPECT_EQ(displayTempo(127.254), "127.25");
}

// Runs once for each entry of tagFormats(), so a format added there is covered here too.
class RoundTrip : public ::testing::TestWithParam<TagFormat> {};

// Without a tempo, written, read back, the audio the same sample for sample;
// then kept without overwrite, replaced with it, and left alone when equal.
TEST_P(RoundTrip, WritesReadsAndKeepsTheAudio)
{
    const TagFormat& format = GetParam();
    TempDir folder;
    const auto file = test::makeTaggedFile(folder.path(), "track", format, "-map_metadata -1");
    const auto audio = test::decodedAudio(file);
    // Two empty decodes would compare equal and make the later audio checks pass without proving
    // anything.
    ASSERT_FALSE(audio.empty());
    ASSERT_EQ(readTempo(file), std::nullopt);

    // The default options round to whole numbers and don't overwrite: 127.5 is stored as "128",
    // and 128 is what the next steps find in the file.
    auto outcome = writeTempo(file, 127.5, {});
    EXPECT_EQ(outcome.kind, Kind::written);
    EXPECT_EQ(outcome.text, "128");
    EXPECT_EQ(outcome.existing, std::nullopt);
    EXPECT_EQ(describe(outcome), "Tempo 128 written to the file's tags");
    EXPECT_EQ(readTempo(file), 128.0);
    EXPECT_EQ(test::decodedAudio(file), audio) << "the audio changed";
    // The audio file is the only entry, so the write left no working copy beside it.
    EXPECT_EQ(test::folderEntries(folder.path()), std::vector<std::string>{file.filename().string()});

    outcome = writeTempo(file, 64.0, {});
    EXPECT_EQ(outcome.kind, Kind::keptExisting);
    EXPECT_EQ(outcome.existing, 128.0);
    EXPECT_EQ(describe(outcome), "Kept the tempo 128 already in the file's tags");
    EXPECT_EQ(readTempo(file), 128.0);

    // The comparison is made after rounding: 128.2 becomes 128 at no decimals, which the tag
    // already holds, so even with overwrite there is nothing to write.
    outcome = writeTempo(file, 128.2, {.overwrite = true});
    EXPECT_EQ(outcome.kind, Kind::unchanged);
    EXPECT_EQ(describe(outcome), "The file's tags already say 128");

    outcome = writeTempo(file, 64.25, {.decimals = 2, .overwrite = true});
    EXPECT_EQ(outcome.kind, Kind::written);
    // Where the field holds whole numbers only, the two decimals asked for are dropped, and the
    // outcome's text must tell what was really stored.
    const double expected = format.takesDecimals ? 64.25 : 64.0;
    EXPECT_EQ(outcome.text, format.takesDecimals ? "64.25" : "64");
    EXPECT_EQ(readTempo(file), expected);
    EXPECT_EQ(test::decodedAudio(file), audio) << "the audio changed";

    // A dry run reports the outcome a real write would have, so the kind is still written; only
    // the dryRun flag and the unchanged tag tell them apart.
    outcome = writeTempo(file, 100, {.overwrite = true, .dryRun = true});
    EXPECT_EQ(outcome.kind, Kind::written);
    EXPECT_TRUE(outcome.dryRun);
    EXPECT_EQ(readTempo(file), expected) << "a dry run wrote";
}

// Test names may not contain a dot, so ".mp3" becomes "mp3".
INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip, ::testing::ValuesIn(test::tagFormats()),
                         [](const auto& info) { return info.param.extension.substr(1); });

TEST(ReadTempo, AcceptsWhatOtherToolsWrote)
{
    TempDir folder;
    const auto& formats = test::tagFormats();
    // The result of the search is dereferenced unchecked: the extension must be one listed in
    // tagFormats().
    const auto formatOf = [&](const std::string& extension) {
        return *std::find_if(formats.begin(), formats.end(),
                             [&](const TagFormat& format) { return format.extension == extension; });
    };
    EXPECT_EQ(readTempo(test::makeTaggedFile(folder.path(), "a", formatOf(".mp3"), "-metadata TBPM=128.00")),
              128.0);
    EXPECT_EQ(readTempo(test::makeTaggedFile(folder.path(), "b", formatOf(".mp3"), "-metadata TBPM=128,5")),
              128.5);
    EXPECT_EQ(readTempo(test::makeTaggedFile(folder.path(), "c", formatOf(".flac"), "-metadata BPM=128,5")),
              128.5);
    EXPECT_EQ(readTempo(test::makeTaggedFile(folder.path(), "d", formatOf(".m4a"), "-metadata tmpo=64")), 64.0);

    // Another tool's "128.00" is the same tempo as 128: nothing to write.
    const auto file = folder / "a.mp3";
    const auto before = test::fileBytes(file);
    const auto outcome = writeTempo(file, 128.0, {.overwrite = true});
    EXPECT_EQ(outcome.kind, Kind::unchanged);
    // Equal bytes show that the tag still reads "128.00" and was not rewritten as "128".
    EXPECT_EQ(test::fileBytes(file), before);
}

TEST(ReadTempo, ReportsWhatIsNotATaggedFile)
{
    TempDir folder;
    EXPECT_THROW(readTempo(folder / "missing.mp3"), TagError);
    try {
        readTempo(folder.path());
        ADD_FAILURE() << "a folder was read";
    } catch (const TagError& error) {
        EXPECT_EQ(error.code(), TagError::Code::isFolder);
        EXPECT_STREQ(error.what(), "This is a folder, not a file.");
    }
    // A format TagLib has no tag for reads as no tempo, and can't be written.
    const auto raw = folder / "track.ac3";
    test::makeClickTrack(raw, 120, 5, 44100, 2, "-c:a ac3");
    EXPECT_EQ(readTempo(raw), std::nullopt);
    const auto before = test::fileBytes(raw);
    // An unsupported format is an ordinary outcome here, not an exception as for a missing file or
    // a folder.
    const auto outcome = writeTempo(raw, 120, {});
    EXPECT_EQ(outcome.kind, Kind::notSupported);
    EXPECT_EQ(describe(outcome), "This file's format has no tag for a tempo");
    EXPECT_EQ(test::fileBytes(raw), before);
}

// Every ID3v2 frame but TBPM, by identifier, as rendered bytes.
std::multimap<std::string, std::string> otherFrames(const std::filesystem::path& file)
{
    // The false skips reading the audio properties; only the tags are needed.
    TagLib::MPEG::File mpeg(file.c_str(), false);
    // Identifiers may repeat, hence a multimap. Comparing two of them ignores the order between
    // different identifiers but not the order of frames that share one.
    std::multimap<std::string, std::string> frames;
    if (!mpeg.hasID3v2Tag())
        return frames;
    for (const auto* frame : mpeg.ID3v2Tag()->frameList()) {
        const std::string id(frame->frameID().data(), frame->frameID().size());
        if (id != "TBPM") {
            const auto bytes = frame->render();
            frames.emplace(id, std::string(bytes.data(), bytes.size()));
        }
    }
    return frames;
}

// The parameter is the ID3v2 major version ffmpeg writes and the tempo write must keep.
class LargeId3Tag : public ::testing::TestWithParam<int> {};

// A tag of some hundred kilobytes with cover art: every other frame, the
// tag's version and the audio come through unchanged.
TEST_P(LargeId3Tag, KeepsEveryOtherFrame)
{
    const int version = GetParam();
    TempDir folder;
    const auto cover = folder / "cover.png";
    // The cellular automaton's irregular pattern compresses badly as PNG, which makes the cover
    // large.
    test::runFfmpeg("-f lavfi -i " + test::shellQuote("cellauto=s=640x640:rule=30") + " -frames:v 1 " +
                    test::shellQuote(cover.string()));
    const auto audio = folder / "audio.mp3";
    test::makeClickTrack(audio, 120, 6, 44100, 2, "-c:a libmp3lame -b:a 96k");
    const auto file = folder / "tagged.mp3";
    // Streams are copied, not encoded again. The 2000-character comment adds a long text frame to
    // the cover art.
    test::runFfmpeg("-i " + test::shellQuote(audio.string()) + " -i " + test::shellQuote(cover.string()) +
                    " -map 0:a -map 1:v -c copy -id3v2_version " + std::to_string(version) +
                    " -metadata title=Title -metadata artist=Artist -metadata album=Album"
                    " -metadata TKEY=Am -metadata date=2019 -metadata comment=" +
                    test::shellQuote(std::string(2000, 'c')) + " -metadata:s:v title=Front" +
                    " -metadata:s:v comment=" + test::shellQuote("Cover (front)") + " " +
                    test::shellQuote(file.string()));
    const auto framesBefore = otherFrames(file);
    ASSERT_TRUE(framesBefore.count("APIC") == 1) << "no cover art in the fixture";
    // Six seconds at 96 kbit/s are about 72,000 bytes, so the audio alone can't pass this limit;
    // the tag has to be large.
    ASSERT_GT(test::fileBytes(file).size(), 100000u);
    const auto audioBefore = test::decodedAudio(file);

    EXPECT_EQ(writeTempo(file, 140, {}).kind, Kind::written);

    EXPECT_EQ(readTempo(file), 140.0);
    EXPECT_EQ(otherFrames(file), framesBefore);
    TagLib::MPEG::File written(file.c_str(), false);
    // TagLib saves version 2.4 unless told otherwise, so the run with 3 is the one that would
    // catch a silent upgrade.
    EXPECT_EQ(written.ID3v2Tag()->header()->majorVersion(), static_cast<unsigned>(version));
    EXPECT_EQ(test::decodedAudio(file), audioBefore);
}

INSTANTIATE_TEST_SUITE_P(Versions, LargeId3Tag, ::testing::Values(3, 4));

TEST(WriteTempo, AddsAnId3v2TagBesideAnId3v1Tag)
{
    TempDir folder;
    const auto file = folder / "old.mp3";
    // With version 0 ffmpeg writes no ID3v2 tag, so the tempo write has to create one.
    test::makeClickTrack(file, 120, 6, 44100, 2, "-c:a libmp3lame -id3v2_version 0");
    // ID3v1 as an old tagger left it: 128 bytes at the end, fixed fields.
    std::string id3v1 = "TAG";
    // Each field is padded with zero bytes to its fixed width: "Old" gets 27. With the genre byte
    // that follows, 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128.
    for (const std::string field : {"Old", "Band", "", "1999", ""})
        id3v1 += field + std::string((field == "1999" ? 4 : 30) - field.size(), '\0');
    id3v1 += '\x11';
    std::ofstream(file, std::ios::binary | std::ios::app) << id3v1;
    {
        // Confirms the starting state; the block closes this handle before the file is written.
        TagLib::MPEG::File mpeg(file.c_str(), false);
        ASSERT_TRUE(mpeg.hasID3v1Tag());
        ASSERT_FALSE(mpeg.hasID3v2Tag());
    }
    const auto audio = test::decodedAudio(file);
    EXPECT_EQ(writeTempo(file, 90, {}).kind, Kind::written);
    EXPECT_EQ(readTempo(file), 90.0);
    // Opened anew after the write, so the checks see what is on disk.
    TagLib::MPEG::File mpeg(file.c_str(), false);
    ASSERT_TRUE(mpeg.hasID3v1Tag());
    EXPECT_EQ(mpeg.ID3v1Tag()->title(), "Old");
    EXPECT_EQ(mpeg.ID3v1Tag()->artist(), "Band");
    // Only the tempo went into the new tag: nothing was copied from ID3v1.
    EXPECT_EQ(mpeg.ID3v2Tag()->frameList().size(), 1u);
    EXPECT_EQ(test::decodedAudio(file), audio);
}

} // namespace
} // namespace quintrel::tags
