// What each stretch of a chunked decode costs, against its share of the
// output: at any claimed sample rate, and behind megabytes of metadata, a
// stretch resamples and reads a bounded multiple of its share. The samples
// stay those of the decode from start to end.

#include "analysis/decode/decode_internal.hpp"
#include "analysis/thread_budget.hpp"
#include "support/test_audio.hpp"
#include "support/test_budget.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace quintrel {
namespace {

using test::TempDir;
using test::testBudget;
namespace fs = std::filesystem;

// Beats over a tone, stereo.
std::string musicSource(int rate, double seconds)
{
    return "-f lavfi -i aevalsrc='0.6*exp(-30*mod(t\\,0.5))*sin(2*PI*900*t)"
           "+0.2*sin(2*PI*(300+100*sin(0.4*t))*t)+0.03*(random(0)-0.5)|0.2*sin(2*PI*330*t)"
           ":s=" + std::to_string(rate) + ":d=" + std::to_string(seconds) + "'";
}

void expectSameSamples(std::span<const float> actual, std::span<const float> expected)
{
    EXPECT_EQ(actual.size(), expected.size());
    const auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end(),
                                      [](float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; });
    if (a != actual.end() && e != expected.end())
        ADD_FAILURE() << "first difference at sample " << (a - actual.begin()) << " of " << expected.size();
}

// Decodes with stretches of chunkSeconds (0: the layout load() picks); a
// chosen length splits files of any length, as the fuzzer's check does.
Samples loadWith(const fs::path& file, std::size_t threads, double chunkSeconds,
                 decode::DecodeReport& report)
{
    decode::ChunkedDecodeTuning tuning;
    tuning.chunkSeconds = chunkSeconds;
    if (chunkSeconds > 0)
        tuning.minimumSeconds = 0;
    tuning.report = &report;
    return decode::load(file, 900, {threads, &testBudget()}, tuning);
}

// A stretch's resampler makes its own share, an overlap of at most an
// eighth of it before, and what one call to the resampler makes past its end.
void expectResamplingBounded(const decode::DecodeReport& report)
{
    for (std::size_t k = 0; k < report.costs.size(); ++k) {
        const decode::ChunkCost& cost = report.costs[k];
        EXPECT_LE(cost.resampled, cost.share + cost.share / 4 + 65536)
            << "stretch " << k << " of " << report.costs.size() << " resampled " << cost.resampled
            << " samples for a share of " << cost.share;
    }
}

// ---------------------------------------------------------------------------
// Headers that claim a rate far from the audio's: 10 s of real audio at
// 44.1 kHz said to be a few hertz last hours, and its 900 s of output are
// the resampler's work. Rates up to the megahertz cost the same way.

struct RateCase {
    const char* name;
    int rate;           // claimed
    const char* output; // extension
    const char* encoding;
};

void PrintTo(const RateCase& c, std::ostream* out)
{
    *out << c.name;
}

const RateCase rateCases[] = {
    {"Wav1Hz", 1, "wav", "-c:a pcm_s16le"},
    {"Wav7Hz", 7, "wav", "-c:a pcm_s16le"},
    {"Wav25Hz", 25, "wav", "-c:a pcm_s16le"},
    {"Wav100Hz", 100, "wav", "-c:a pcm_s16le"},
    {"Aiff5Hz", 5, "aiff", "-c:a pcm_s16be"},
    {"Flac7Hz", 7, "flac", "-c:a flac"},
    {"Vorbis1Hz", 1, "ogg", "-c:a libvorbis"},
    {"Wav1MHz", 1000000, "wav", "-c:a pcm_s16le"},
};

class ClaimedRateTest : public testing::TestWithParam<RateCase> {};

TEST_P(ClaimedRateTest, StretchesCostTheirShareAndGiveTheSequentialSamples)
{
    const RateCase& c = GetParam();
    TempDir dir;
    const fs::path file = dir / (std::string("claimed.") + c.output);
    // A megahertz file needs more of its samples to last long enough to split.
    const double seconds = c.rate > 44100 ? 600 : 10;
    test::runFfmpeg(musicSource(c.rate > 44100 ? 8000 : 44100, seconds) + " -af asetrate=" +
                    std::to_string(c.rate) + " " + c.encoding + " " + test::shellQuote(file.string()));
    decode::DecodeReport sequentialReport;
    const Samples expected = loadWith(file, 1, 0, sequentialReport);
    ASSERT_GT(expected.size(), 11025u * 4);
    // The layout load() picks, and short stretches as the fuzzer asks for.
    for (const double chunkSeconds : {0.0, 0.4}) {
        SCOPED_TRACE("stretches of " + std::to_string(chunkSeconds) + " s");
        decode::DecodeReport report;
        expectSameSamples(loadWith(file, 8, chunkSeconds, report), expected);
        EXPECT_FALSE(report.fellBack);
        EXPECT_EQ(report.costs.size(), report.chunks);
        expectResamplingBounded(report);
        // Short stretches pay where the filter's reach is short in time.
        if (chunkSeconds > 0 && c.rate >= 25) {
            EXPECT_GT(report.chunks, 1u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, ClaimedRateTest, testing::ValuesIn(rateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Where stretches pay they are used: 900 s of output from a 100 Hz header
// splits, and each stretch resamples little more than its share.
TEST(ClaimedRateTest, LowRatesStillSplitWhereItPays)
{
    TempDir dir;
    const fs::path file = dir / "claimed.wav";
    test::runFfmpeg(musicSource(44100, 10) + " -af asetrate=100 -c:a pcm_s16le " +
                    test::shellQuote(file.string()));
    decode::DecodeReport report;
    loadWith(file, 8, 0, report);
    EXPECT_GT(report.chunks, 1u);
    for (const decode::ChunkCost& cost : report.costs)
        EXPECT_LE(cost.resampled, cost.share + cost.share / 8 + 65536);
}

// ---------------------------------------------------------------------------
// Metadata that decoding does not need (pictures, comments) is read once:
// no stretch reads it again.

// Writes an ffmetadata file giving the output a comment of `size` bytes.
void writeLargeComment(const fs::path& file, std::size_t size)
{
    std::string value(size, 'x');
    for (std::size_t i = 0; i < size; ++i)
        value[i] = static_cast<char>('a' + (i * 2654435761u >> 13) % 26);
    std::ofstream(file) << ";FFMETADATA1\ncomment=" << value << "\n";
}

// Inserts PICTURE blocks of `size` bytes each after the STREAMINFO block of
// a FLAC file.
void addFlacPictures(const fs::path& file, int pictures, std::size_t size)
{
    std::ifstream in(file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(bytes.compare(0, 4, "fLaC"), 0);
    ASSERT_EQ(bytes[4] & 0x7f, 0); // STREAMINFO
    const bool streamInfoLast = (bytes[4] & 0x80) != 0;
    bytes[4] = static_cast<char>(bytes[4] & 0x7f);
    std::string blocks;
    for (int p = 0; p < pictures; ++p) {
        // Picture type 3 (front cover), MIME type, no description, 1x1,
        // and the picture's bytes.
        std::string body;
        const auto be32 = [&](std::uint32_t v) {
            for (int shift = 24; shift >= 0; shift -= 8)
                body.push_back(static_cast<char>(v >> shift & 0xff));
        };
        be32(3);
        be32(10);
        body += "image/jpeg";
        be32(0);
        be32(1);
        be32(1);
        be32(24);
        be32(0);
        be32(static_cast<std::uint32_t>(size));
        for (std::size_t i = 0; i < size; ++i)
            body.push_back(static_cast<char>(i * 2654435761u >> 11));
        const bool last = streamInfoLast && p + 1 == pictures;
        blocks.push_back(static_cast<char>(6 | (last ? 0x80 : 0)));
        for (int shift = 16; shift >= 0; shift -= 8)
            blocks.push_back(static_cast<char>(body.size() >> shift & 0xff));
        blocks += body;
    }
    bytes.insert(4 + 4 + 34, blocks);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

struct MetadataCase {
    const char* name;
    const char* file;
    const char* encoding;
    bool pictures; // FLAC PICTURE blocks rather than a comment
};

void PrintTo(const MetadataCase& c, std::ostream* out)
{
    *out << c.name;
}

const MetadataCase metadataCases[] = {
    {"FlacPictures", "a.flac", "-c:a flac", true},
    {"FlacComment", "a.flac", "-c:a flac", false},
    {"VorbisComment", "a.ogg", "-c:a libvorbis -q:a 2", false},
    {"OpusComment", "a.opus", "-c:a libopus -b:a 64k", false},
};

class LargeMetadataTest : public testing::TestWithParam<MetadataCase> {};

TEST_P(LargeMetadataTest, StretchesReadItNot)
{
    const MetadataCase& c = GetParam();
    TempDir dir;
    const fs::path file = dir / c.file;
    constexpr std::size_t metadataBytes = 12 << 20;
    if (c.pictures) {
        test::runFfmpeg(musicSource(44100, 60) + " " + c.encoding + " " + test::shellQuote(file.string()));
        addFlacPictures(file, 4, metadataBytes / 4);
    } else {
        const fs::path metadata = dir / "metadata.txt";
        writeLargeComment(metadata, metadataBytes);
        test::runFfmpeg(musicSource(44100, 60) + " -f ffmetadata -i " + test::shellQuote(metadata.string()) +
                        " -map 0:a -map_metadata 1 " + c.encoding + " " + test::shellQuote(file.string()));
    }
    const auto fileBytes = static_cast<std::int64_t>(fs::file_size(file));
    ASSERT_GT(fileBytes, static_cast<std::int64_t>(metadataBytes));
    const std::int64_t audioBytes = fileBytes - static_cast<std::int64_t>(metadataBytes);

    decode::DecodeReport sequentialReport;
    const Samples expected = loadWith(file, 1, 0, sequentialReport);
    decode::DecodeReport report;
    expectSameSamples(loadWith(file, 8, 5, report), expected);
    ASSERT_GT(report.chunks, 4u);
    EXPECT_FALSE(report.fellBack);
    ASSERT_EQ(report.costs.size(), report.chunks);
    // Its share of the audio twice over (the overlap, a seek's reads), and
    // what a seek reads to find frames: a FLAC seek without a seek table
    // parses some ten frames at each of a binary search's steps.
    const std::int64_t share = audioBytes / static_cast<std::int64_t>(report.chunks);
    for (std::size_t k = 0; k < report.costs.size(); ++k)
        EXPECT_LE(report.costs[k].bytesRead, 2 * share + (4 << 20))
            << "stretch " << k << " read " << report.costs[k].bytesRead << " bytes for a share of " << share;
    expectResamplingBounded(report);
}

INSTANTIATE_TEST_SUITE_P(Containers, LargeMetadataTest, testing::ValuesIn(metadataCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quintrel
