// What other programs leave in the tempo fields: several values, an MP3's
// APE tag, damaged tag areas.

#include "support/test_audio.hpp"
#include "tags/tag_error.hpp"
#include "tags/tag_fixtures.hpp"
#include "tags/tempo_tags.hpp"

#include <gtest/gtest.h>

#include <taglib/apetag.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/xiphcomment.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quintrel::tags {
namespace {

using test::TempDir;
using Kind = WriteOutcome::Kind;
namespace fs = std::filesystem;

const test::TagFormat mp3{".mp3", "-c:a libmp3lame -b:a 96k -id3v2_version 0", true};
const test::TagFormat flac{".flac", "-c:a flac", true};

void setTbpm(const fs::path& file, const TagLib::StringList& values)
{
    TagLib::MPEG::File mpeg(file.c_str(), false);
    auto* frame = new TagLib::ID3v2::TextIdentificationFrame("TBPM", TagLib::String::Latin1);
    frame->setText(values);
    mpeg.ID3v2Tag(true)->addFrame(frame);
    ASSERT_TRUE(mpeg.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v3));
}

void setFlacBpm(const fs::path& file, const std::vector<std::string>& values)
{
    TagLib::FLAC::File flacFile(file.c_str(), false);
    for (const auto& value : values)
        flacFile.xiphComment(true)->addField("BPM", value, false);
    ASSERT_TRUE(flacFile.save());
}

void setApeBpm(const fs::path& file, const std::string& value)
{
    TagLib::MPEG::File mpeg(file.c_str(), false);
    mpeg.APETag(true)->addValue("BPM", value, true);
    mpeg.APETag(true)->addValue("Title", "Title", true);
    ASSERT_TRUE(mpeg.save(TagLib::MPEG::File::APE, TagLib::File::StripNone));
}

// With several values the first that is a tempo counts, in any format.
TEST(TagValues, TheFirstValidOfSeveralCounts)
{
    TempDir folder;
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> tag;
        bool isMp3;
        std::optional<double> expected;
    };
    const std::vector<Case> cases{
        {"two TBPM values", [](const fs::path& f) { setTbpm(f, TagLib::StringList("130").append("128")); }, true, 130},
        {"junk, then a TBPM tempo", [](const fs::path& f) { setTbpm(f, TagLib::StringList("fast").append("128")); },
         true, 128},
        {"two FLAC BPM fields", [](const fs::path& f) { setFlacBpm(f, {"99999", "126"}); }, false, 126},
        {"a FLAC BPM out of range", [](const fs::path& f) { setFlacBpm(f, {"0.5"}); }, false, std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto file = test::makeTaggedFile(folder.path(), "track", test.isMp3 ? mp3 : flac, "-map_metadata -1");
        test.tag(file);
        EXPECT_EQ(readTempo(file), test.expected);
        fs::remove(file);
    }
}

// An MP3's APE BPM item is a tempo like TBPM: read, kept without overwrite,
// and written along with TBPM so that no reader sees the old one.
TEST(TagValues, AnMp3sApeBpmIsReadAndKeptInStep)
{
    TempDir folder;
    const auto file = test::makeTaggedFile(folder.path(), "track", mp3, "-map_metadata -1");
    setApeBpm(file, "100");
    EXPECT_EQ(readTempo(file), 100.0);

    auto outcome = writeTempo(file, 120, {});
    EXPECT_EQ(outcome.kind, Kind::keptExisting);
    EXPECT_EQ(outcome.existing, 100.0);

    outcome = writeTempo(file, 120, {.overwrite = true});
    EXPECT_EQ(outcome.kind, Kind::written);
    TagLib::MPEG::File mpeg(file.c_str(), false);
    ASSERT_TRUE(mpeg.hasAPETag());
    EXPECT_EQ(mpeg.APETag()->itemListMap()["BPM"].toString(), "120");
    EXPECT_EQ(mpeg.APETag()->itemListMap()["TITLE"].toString(), "Title");
    ASSERT_TRUE(mpeg.hasID3v2Tag());
    EXPECT_EQ(mpeg.ID3v2Tag()->frameListMap()["TBPM"].front()->toString(), "120");
}

// A tag that holds no tempo is kept unless told to overwrite it, and the
// outcome says what it held.
TEST(TagValues, ATagThatIsNoTempoIsKeptWithoutOverwrite)
{
    TempDir folder;
    const auto file = test::makeTaggedFile(folder.path(), "track", mp3, "-map_metadata -1");
    setTbpm(file, TagLib::StringList("99999"));
    auto outcome = writeTempo(file, 120, {});
    EXPECT_EQ(outcome.kind, Kind::keptUnreadable);
    EXPECT_EQ(outcome.existingText, "99999");
    EXPECT_EQ(describe(outcome), "Kept \"99999\" in the file's tempo tag, which isn't a tempo");
    outcome = writeTempo(file, 120, {.overwrite = true});
    EXPECT_EQ(outcome.kind, Kind::written);
    EXPECT_EQ(readTempo(file), 120.0);
}

// An M4A whose tag boxes are damaged is refused for that reason; FFmpeg
// still plays it, so it is no format without a tempo tag.
TEST(TagValues, DamagedTagsAreRefusedAsSuch)
{
    TempDir folder;
    const auto file = test::makeTaggedFile(folder.path(), "track", {".m4a", "-c:a aac -b:a 96k", false},
                                           "-metadata title=Title");
    auto bytes = test::fileBytes(file);
    const std::string data(bytes.begin(), bytes.end());
    const auto udta = data.find("udta");
    const auto meta = data.find("meta", udta);
    ASSERT_NE(meta, std::string::npos);
    // The meta box claims far more than the file holds.
    for (std::size_t i = 0; i < 4; ++i)
        bytes[meta - 4 + i] = static_cast<char>(i == 0 ? 0x7f : 0xff);
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    try {
        writeTempo(file, 120, {});
        ADD_FAILURE() << "written";
    } catch (const TagError& error) {
        EXPECT_EQ(error.code(), TagError::Code::damagedTags);
        EXPECT_STREQ(error.what(), "The file's tags are damaged; it was left as it was.");
    }
    EXPECT_TRUE(test::fileBytes(file) == bytes);
}

} // namespace
} // namespace quintrel::tags
