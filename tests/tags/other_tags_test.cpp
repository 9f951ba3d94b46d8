// Everything else the tags hold is still there after the tempo is written:
// damaged tag blocks are refused whole, a copy whose other tags changed is
// never renamed, and a WMA gains nothing but its tempo.

#include "support/test_audio.hpp"
#include "tags/tag_error.hpp"
#include "tags/tag_fixtures.hpp"
#include "tags/tempo_tags.hpp"
#include "tags/write_faults.hpp"

#include <gtest/gtest.h>

#include <taglib/aifffile.h>
#include <taglib/asffile.h>
#include <taglib/id3v2tag.h>
#include <taglib/wavfile.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace quintrel::tags {
namespace {

using test::TempDir;
using Code = TagError::Code;
namespace fs = std::filesystem;

const std::string otherTagsChanged =
    "Writing the tempo would have changed other tags in this file; it was left as it was.";
const std::string tags = "-metadata title=Kept -metadata artist=Band -metadata comment=\"keep me\"";

void writeBytes(const fs::path& file, const std::vector<char>& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::size_t find(const std::vector<char>& bytes, std::string_view what, std::size_t from = 0)
{
    const auto at = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), what.begin(), what.end());
    return at == bytes.end() ? std::string::npos : static_cast<std::size_t>(at - bytes.begin());
}

void addToSize(std::vector<char>& bytes, std::size_t at, uint32_t more, bool bigEndian)
{
    uint32_t size = 0;
    for (int i = 0; i < 4; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(bigEndian ? i : 3 - i)]);
        size = size << 8 | byte;
    }
    size += more;
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(bigEndian ? 3 - i : i)] = static_cast<char>((size >> (8 * i)) & 0xff);
}

// A WAV or AIFF with an ID3 chunk, as TagLib writes one.
template <typename File>
fs::path withId3Chunk(const fs::path& folder, const std::string& name, const test::TagFormat& format)
{
    const auto file = test::makeTaggedFile(folder, name, format);
    File tagged(file.c_str(), false);
    TagLib::ID3v2::Tag* tag = nullptr;
    if constexpr (std::is_same_v<File, TagLib::RIFF::WAV::File>)
        tag = tagged.ID3v2Tag();
    else
        tag = tagged.tag();
    tag->setTitle("Kept");
    tag->setArtist("Band");
    tag->setComment("keep me");
    EXPECT_TRUE(tagged.save());
    return file;
}

struct DamageCase {
    std::string name;
    std::function<fs::path(const fs::path& folder)> make;
    std::string what;     // how the message goes on
    bool repairable;
};

// The damaged files other software writes, which mutagen and FFmpeg read
// whole but TagLib reads as far as the damage only.
std::vector<DamageCase> damageCases()
{
    return {
        {"WAV ID3 chunk longer than the file",
         [](const fs::path& folder) {
             const auto file = withId3Chunk<TagLib::RIFF::WAV::File>(folder, "chunk", {".wav", "-c:a pcm_s16le", true});
             auto bytes = test::fileBytes(file);
             addToSize(bytes, find(bytes, "ID3 ") + 4, 1000, false);
             writeBytes(file, bytes);
             return file;
         },
         "The file's tags are damaged: its ID3 chunk claims ", true},
        {"AIFF ID3 chunk longer than the file",
         [](const fs::path& folder) {
             const auto file =
                 withId3Chunk<TagLib::RIFF::AIFF::File>(folder, "chunk", {".aiff", "-c:a pcm_s16be", true});
             auto bytes = test::fileBytes(file);
             addToSize(bytes, find(bytes, "ID3 ") + 4, 1000, true);
             writeBytes(file, bytes);
             return file;
         },
         "The file's tags are damaged: its ID3 chunk claims ", true},
        {"MP3 frame longer than its tag",
         [](const fs::path& folder) {
             const auto file = test::makeTaggedFile(folder, "frame", {".mp3", "-c:a libmp3lame -id3v2_version 3", true},
                                                    tags);
             auto bytes = test::fileBytes(file);
             addToSize(bytes, find(bytes, "TPE1") + 4, 100000, true);
             writeBytes(file, bytes);
             return file;
         },
         "The file's tags are damaged: its ID3v2 frame TPE1 claims more bytes than the tag holds.", true},
        // A write whose headers take another number of pages renumbers the
        // later ones, which would give this one a valid checksum.
        {"Ogg page with a wrong checksum",
         [](const fs::path& folder) {
             const auto file = test::makeTaggedFile(folder, "page", {".ogg", "-c:a libvorbis", true}, tags);
             auto bytes = test::fileBytes(file);
             bytes[bytes.size() * 3 / 5] ^= 0x20;
             writeBytes(file, bytes);
             return file;
         },
         "The file's tags are damaged: its Ogg page at byte ", false},
    };
}

TEST(OtherTags, DamagedTagBlocksAreRefusedAndKeptWhole)
{
    for (const DamageCase& damage : damageCases()) {
        SCOPED_TRACE(damage.name);
        TempDir folder;
        const auto file = damage.make(folder.path());
        const auto bytes = test::fileBytes(file);
        for (const bool dryRun : {true, false}) {
            try {
                writeTempo(file, 128, {.dryRun = dryRun});
                ADD_FAILURE() << "written";
            } catch (const TagError& error) {
                EXPECT_EQ(error.code(), Code::otherTagsChanged);
                const std::string message = error.what();
                EXPECT_EQ(message.rfind(otherTagsChanged + " " + damage.what, 0), 0u) << message;
            }
        }
        EXPECT_TRUE(test::fileBytes(file) == bytes) << "the file changed";
        EXPECT_EQ(test::folderEntries(folder.path()), std::vector<std::string>{file.filename().string()});

        // Asked to repair, the write drops what TagLib can't read and says so.
        if (damage.repairable) {
            const auto outcome = writeTempo(file, 128, {.repairTags = true});
            EXPECT_EQ(outcome.kind, WriteOutcome::Kind::written);
            EXPECT_FALSE(outcome.dropped.empty());
            EXPECT_NE(describe(outcome).find("; dropped damaged tags: "), std::string::npos) << describe(outcome);
            EXPECT_EQ(readTempo(file), 128.0);
        } else {
            EXPECT_THROW(writeTempo(file, 128, {.repairTags = true}), TagError);
            EXPECT_TRUE(test::fileBytes(file) == bytes);
        }
    }
}

// Whatever the tag library would do to the copy's other tags, the copy
// replaces nothing: its tags are compared with the original's as FFmpeg
// and TagLib read them, and the message names what differs.
TEST(OtherTags, ACopyWhoseOtherTagsChangedIsNeverRenamed)
{
    struct Case {
        std::string extension;
        std::string encoder;
        std::string from;
        std::string to;
        std::string named;
    };
    const std::vector<Case> cases{
        {".mp3", "-c:a libmp3lame -id3v2_version 3", "Band", "Bend", "artist"},
        {".flac", "-c:a flac", "keep me", "kept me", "comment"},
        {".m4a", "-c:a aac", "Kept", "Kelp", "title"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.extension);
        TempDir folder;
        const auto file = test::makeTaggedFile(folder.path(), "track", {test.extension, test.encoder, true}, tags);
        const auto bytes = test::fileBytes(file);
        const CopyHook changeOneTag = [&](int copy) {
            struct stat info {};
            ASSERT_EQ(::fstat(copy, &info), 0);
            std::vector<char> content(static_cast<std::size_t>(info.st_size));
            ASSERT_EQ(::pread(copy, content.data(), content.size(), 0), info.st_size);
            const auto at = find(content, test.from);
            ASSERT_NE(at, std::string::npos);
            ASSERT_EQ(::pwrite(copy, test.to.data(), test.to.size(), static_cast<off_t>(at)),
                      static_cast<ssize_t>(test.to.size()));
        };
        try {
            writeTempo(file, 128, {}, [](WriteStep) { return 0; }, changeOneTag);
            ADD_FAILURE() << "a copy with another " << test.named << " replaced the file";
        } catch (const TagError& error) {
            EXPECT_EQ(error.code(), Code::otherTagsChanged) << error.what();
            const std::string message = error.what();
            EXPECT_EQ(message.rfind(otherTagsChanged + " What would have changed: ", 0), 0u) << message;
            EXPECT_NE(message.find(test.named), std::string::npos) << message;
        }
        EXPECT_TRUE(test::fileBytes(file) == bytes);
        EXPECT_EQ(test::folderEntries(folder.path()), std::vector<std::string>{file.filename().string()});
    }
}

std::size_t contentDescriptionObjects(const std::vector<char>& bytes)
{
    static const std::string guid{'\x33', '\x26', '\xB2', '\x75', '\x8E', '\x66', '\xCF', '\x11',
                                  '\xA6', '\xD9', '\x00', '\xAA', '\x00', '\x62', '\xCE', '\x6C'};
    std::size_t count = 0;
    for (std::size_t at = find(bytes, guid); at != std::string::npos; at = find(bytes, guid, at + 1))
        ++count;
    return count;
}

// TagLib would add an empty content description (Copyright, Rating,
// Description) to every WMA it saves; the tempo goes in alone.
TEST(OtherTags, AWmaGainsItsTempoAndNothingElse)
{
    for (const std::string& metadata : {std::string(), tags}) {
        SCOPED_TRACE(metadata);
        TempDir folder;
        const auto file = test::makeTaggedFile(folder.path(), "track", {".wma", "-c:a wmav2", true}, metadata);
        const auto bytes = test::fileBytes(file);
        const auto attributes = [](const fs::path& path) {
            TagLib::ASF::File asf(path.c_str(), false);
            std::vector<std::string> all;
            for (const auto& [name, values] : asf.tag()->attributeListMap())
                for (const auto& value : values)
                    if (name != "WM/BeatsPerMinute")
                        all.push_back(name.to8Bit(true) + "=" + value.toString().to8Bit(true));
            all.push_back("title=" + asf.tag()->title().to8Bit(true));
            all.push_back("copyright=" + asf.tag()->copyright().to8Bit(true));
            all.push_back("comment=" + asf.tag()->comment().to8Bit(true));
            return all;
        };
        const auto before = attributes(file);
        const auto audio = test::decodedAudio(file);

        EXPECT_EQ(writeTempo(file, 128, {}).kind, WriteOutcome::Kind::written);
        EXPECT_EQ(writeTempo(file, 64, {.overwrite = true}).kind, WriteOutcome::Kind::written);
        EXPECT_EQ(readTempo(file), 64.0);
        EXPECT_EQ(attributes(file), before);
        const auto after = test::fileBytes(file);
        EXPECT_EQ(contentDescriptionObjects(after), contentDescriptionObjects(bytes));
        EXPECT_EQ(test::decodedAudio(file), audio);
        TagLib::ASF::File asf(file.c_str(), false);
        EXPECT_EQ(asf.tag()->attribute("WM/BeatsPerMinute").size(), 1u);
    }
}

} // namespace
} // namespace quintrel::tags
