// Long files decode as chunks side by side; the samples must be those of the
// decode from start to end, bit for bit, whatever the number of threads.

#include "analysis/decode/decode_internal.hpp"
#include "analysis/errors.hpp"
#include "analysis/tempo_estimator.hpp"
#include "analysis/thread_budget.hpp"
#include "support/test_audio.hpp"
#include "support/test_budget.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace quintrel {
namespace {

using test::TempDir;
using test::testBudget;
namespace fs = std::filesystem;

// Something like music, so that codecs and the resampler do real work: a
// swelling bass, a gliding tone, a click every half second and some noise;
// the second channel differs from the first.
std::string musicSource(int rate, int channels, double seconds)
{
    std::string left = "0.3*sin(2*PI*110*t)*(1+0.5*sin(2*PI*0.3*t))"
                       "+0.2*sin(2*PI*(660+200*sin(0.7*t))*t)"
                       "+0.4*exp(-40*mod(t\\,0.5))*sin(2*PI*1800*t)"
                       "+0.05*(random(0)-0.5)";
    std::string expressions = left;
    if (channels > 1)
        expressions += "|0.25*sin(2*PI*330*t)+0.3*exp(-25*mod(t+0.25\\,0.5))*(random(1)-0.5)";
    return "-f lavfi -i aevalsrc='" + expressions + ":s=" + std::to_string(rate) +
           ":d=" + std::to_string(seconds) + "'";
}

void makeMusic(const fs::path& file, int rate, int channels, double seconds,
               const std::string& encoding)
{
    test::runFfmpeg(musicSource(rate, channels, seconds) + " " + encoding + " " +
                    test::shellQuote(file.string()));
}

// Expects equal samples; on failure tells where they first differ.
void expectSameSamples(std::span<const float> actual, std::span<const float> expected)
{
    EXPECT_EQ(actual.size(), expected.size());
    const auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin(),
                                      expected.end());
    if (a != actual.end() && e != expected.end())
        ADD_FAILURE() << "first difference at sample " << (a - actual.begin()) << " of "
                      << expected.size() << ": " << *a << " instead of " << *e;
}

Samples sequential(const fs::path& file, double maxSeconds)
{
    decode::DecodeReport report;
    decode::ChunkedDecodeTuning tuning;
    tuning.report = &report;
    Samples samples = decode::load(file, maxSeconds, {1, &testBudget()}, tuning);
    EXPECT_EQ(report.chunks, 0u);
    return samples;
}

// Decodes in chunks of chunkSeconds (0: the layout load() picks) at 2, 3 and
// 8 threads and compares with the sequential decode. The chunks must have
// given the result themselves, not the fallback.
void expectChunksMatch(const fs::path& file, double chunkSeconds, double maxSeconds = 900)
{
    const Samples expected = sequential(file, maxSeconds);
    ASSERT_GT(expected.size(), 11025u * 15);
    for (const std::size_t threads : {2u, 3u, 8u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        decode::DecodeReport report;
        decode::ChunkedDecodeTuning tuning;
        tuning.chunkSeconds = chunkSeconds;
        tuning.report = &report;
        const Samples samples =
            decode::load(file, maxSeconds, {threads, &testBudget()}, tuning);
        EXPECT_GT(report.chunks, 1u);
        EXPECT_FALSE(report.fellBack);
        expectSameSamples(samples, expected);
    }
}

// ---------------------------------------------------------------------------
// Every codec that decodes in chunks, at every common rate, mono and stereo.

struct CodecCase {
    const char* name;
    const char* extension;
    const char* encoding;
};

const CodecCase codecCases[] = {
    {"Mp3Cbr", "mp3", "-c:a libmp3lame -b:a 128k"},
    {"Mp3Vbr", "mp3", "-c:a libmp3lame -q:a 4"},
    {"Vorbis", "ogg", "-c:a libvorbis -q:a 4"},
    {"Opus", "opus", "-c:a libopus -b:a 96k"},
    {"Flac", "flac", "-c:a flac"},
    {"Wav", "wav", "-c:a pcm_s16le"},
    {"Aiff", "aiff", "-c:a pcm_s16be"},
};

struct ChunkCase {
    CodecCase codec;
    int rate;
    int channels;
};

void PrintTo(const ChunkCase& c, std::ostream* out)
{
    *out << c.codec.name << c.rate << "Hz" << c.channels << "ch";
}

std::vector<ChunkCase> chunkCases()
{
    std::vector<ChunkCase> cases;
    for (const CodecCase& codec : codecCases)
        for (const int rate : {22050, 44100, 48000, 96000})
            for (const int channels : {1, 2})
                // MP3 stops at 48000 Hz.
                if (!(std::string(codec.extension) == "mp3" && rate > 48000))
                    cases.push_back({codec, rate, channels});
    return cases;
}

class ChunkedDecodeTest : public testing::TestWithParam<ChunkCase> {};

TEST_P(ChunkedDecodeTest, GivesTheSequentialSamples)
{
    const ChunkCase& c = GetParam();
    TempDir dir;
    const fs::path file = dir / (std::string("music.") + c.codec.extension);
    // 40.0123 s: the end lies off the grid of every rate.
    makeMusic(file, c.rate, c.channels, 40.0123, c.codec.encoding);
    // Chunks of 6.01 s: their boundaries fall inside codec frames.
    expectChunksMatch(file, 6.01);
}

INSTANTIATE_TEST_SUITE_P(Codecs, ChunkedDecodeTest, testing::ValuesIn(chunkCases()),
                         [](const auto& info) {
                             const ChunkCase& c = info.param;
                             return std::string(c.codec.name) + std::to_string(c.rate) + "Hz" +
                                    std::to_string(c.channels) + "ch";
                         });

// Every PCM layout a WAV holds decodes in chunks.
TEST(ChunkedDecodeTest, EveryPcmLayoutGivesTheSequentialSamples)
{
    TempDir dir;
    for (const char* codec : {"pcm_u8", "pcm_s16le", "pcm_s24le", "pcm_s32le", "pcm_f32le",
                              "pcm_f64le"}) {
        SCOPED_TRACE(codec);
        const fs::path file = dir / (std::string(codec) + ".wav");
        makeMusic(file, 44100, 2, 31.3, std::string("-c:a ") + codec);
        expectChunksMatch(file, 4.7);
    }
}

// Two links of one rate, 120 then 160 BPM: decoded as far as the decode from
// start to end goes, past the first link.
TEST(ChunkedDecodeTest, ChainedOggGivesTheSequentialSamples)
{
    TempDir dir;
    for (const char* encoding : {"-c:a libvorbis -q:a 4", "-c:a libopus -b:a 96k"}) {
        SCOPED_TRACE(encoding);
        const fs::path first = dir / "first.ogg";
        const fs::path second = dir / "second.ogg";
        test::makeClickTrack(first, 120, 20, 48000, 2, encoding);
        test::makeClickTrack(second, 160, 20, 48000, 2, encoding);
        const fs::path chained = dir / "chained.ogg";
        {
            std::ofstream out(chained, std::ios::binary);
            out << std::ifstream(first, std::ios::binary).rdbuf()
                << std::ifstream(second, std::ios::binary).rdbuf();
        }
        const Samples expected = sequential(chained, 900);
        EXPECT_NEAR(static_cast<double>(expected.size()), 40 * 11025.0, 0.1 * 11025);
        for (const std::size_t threads : {2u, 8u}) {
            decode::ChunkedDecodeTuning tuning;
            tuning.chunkSeconds = 5;
            expectSameSamples(decode::load(chained, 900, {threads, &testBudget()}, tuning),
                              expected);
            expectSameSamples(TempoEstimator::load(chained, 900, {threads, &testBudget()}),
                              expected);
        }
    }
}

// Writes an ID3v2.4 tag holding one private frame of `size` bytes.
void writeLargeTag(std::ofstream& out, std::size_t size)
{
    const auto syncSafe = [](std::size_t n) {
        return std::string{static_cast<char>(n >> 21 & 0x7f), static_cast<char>(n >> 14 & 0x7f),
                           static_cast<char>(n >> 7 & 0x7f), static_cast<char>(n & 0x7f)};
    };
    const std::string owner("cover", 6); // with its terminating zero
    const std::size_t frameSize = owner.size() + size;
    out << "ID3" << '\x04' << '\0' << '\0' << syncSafe(10 + frameSize) << "PRIV"
        << syncSafe(frameSize) << '\0' << '\0' << owner;
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>(i * 2654435761u >> 13);
    out << data;
}

// Every chunk reads past a large tag at the start, as the decode from start
// to end does.
TEST(ChunkedDecodeTest, Mp3BehindALargeTagGivesTheSequentialSamples)
{
    TempDir dir;
    const fs::path plain = dir / "plain.mp3";
    makeMusic(plain, 44100, 2, 40, "-c:a libmp3lame -b:a 128k");
    const fs::path tagged = dir / "tagged.mp3";
    {
        std::ofstream out(tagged, std::ios::binary);
        writeLargeTag(out, 4 << 20);
        out << std::ifstream(plain, std::ios::binary).rdbuf();
    }
    expectChunksMatch(tagged, 5);
    expectSameSamples(sequential(tagged, 900), sequential(plain, 900));
}

// ---------------------------------------------------------------------------
// The layout load() itself picks, through the public call.

TEST(ChunkedDecodeTest, PublicLoadGivesTheSequentialSamples)
{
    TempDir dir;
    const struct {
        const char* file;
        const char* encoding;
    } files[] = {
        {"a.mp3", "-c:a libmp3lame -b:a 160k"},
        {"a.flac", "-c:a flac"},
        {"a.ogg", "-c:a libvorbis -q:a 5"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        const fs::path file = dir / f.file;
        makeMusic(file, 44100, 2, 50.5, f.encoding);
        expectChunksMatch(file, 0);
        const Samples expected =
            TempoEstimator::load(file, 900, {1, &testBudget()});
        expectSameSamples(TempoEstimator::load(file, 900, {8, &testBudget()}), expected);
        expectSameSamples(TempoEstimator::load(file, 900, {0, &testBudget()}), expected);
    }
}

TEST(ChunkedDecodeTest, TruncatedMp3GivesTheSequentialSamples)
{
    // The header still tells the whole length: the chunks after the cut find
    // nothing, the one with the cut ends early.
    TempDir dir;
    const fs::path whole = dir / "whole.mp3";
    makeMusic(whole, 44100, 2, 60, "-c:a libmp3lame -b:a 128k");
    for (const double kept : {0.37, 0.71}) {
        SCOPED_TRACE(kept);
        const fs::path cut = dir / "cut.mp3";
        fs::copy_file(whole, cut, fs::copy_options::overwrite_existing);
        fs::resize_file(cut, static_cast<std::uintmax_t>(fs::file_size(whole) * kept));
        expectChunksMatch(cut, 5.0);
    }
}

TEST(ChunkedDecodeTest, CapAndLeadInGiveTheSequentialSamples)
{
    // 921 s: the first 21 s are skipped and 900 s decoded, in the layout
    // load() picks. Low-rate mono MP3 keeps the file small.
    TempDir dir;
    const fs::path file = dir / "long.mp3";
    test::runFfmpeg("-f lavfi -i aevalsrc='0.3*sin(2*PI*(300+100*sin(0.1*t))*t)"
                    "+0.4*exp(-30*mod(t\\,0.6))*sin(2*PI*900*t):s=22050:d=921' "
                    "-c:a libmp3lame -b:a 32k " + test::shellQuote(file.string()));
    expectChunksMatch(file, 0);
    // The cap and the lead-in, by the length: 900 s from 21 s, less most of
    // the 50 ms of encoder delay the MP3's duration counts in.
    EXPECT_NEAR(static_cast<double>(sequential(file, 900).size()), 900 * 11025.0, 0.1 * 11025);
}

// ---------------------------------------------------------------------------
// A chunk that fails leaves the sequential decode to give the result, or the
// error, and leaves nothing behind (the sanitizer builds check that).

TEST(ChunkedDecodeTest, FailingChunkGivesTheSequentialOutcome)
{
    TempDir dir;
    const fs::path file = dir / "a.flac";
    makeMusic(file, 48000, 2, 40, "-c:a flac");
    const Samples expected = sequential(file, 900);
    // The first chunk is the calling thread's; the last ones are workers'.
    for (const std::size_t failing : {0u, 3u, 6u}) {
        SCOPED_TRACE(failing);
        decode::DecodeReport report;
        decode::ChunkedDecodeTuning tuning;
        tuning.chunkSeconds = 6;
        tuning.failingChunk = failing;
        tuning.report = &report;
        expectSameSamples(decode::load(file, 900, {8, &testBudget()}, tuning), expected);
        EXPECT_EQ(report.chunks, 7u);
        EXPECT_TRUE(report.fellBack);
    }
}

// The name may come to mean another file, or none, while the chunks decode:
// each reads the file the analysis opened.
TEST(ChunkedDecodeTest, FileReplacedOrDeletedMidwayGivesTheOriginal)
{
    TempDir dir;
    const fs::path original = dir / "original.flac";
    const fs::path other = dir / "other.flac";
    makeMusic(original, 44100, 2, 40, "-c:a flac");
    test::makeClickTrack(other, 160, 40, 44100, 2, "-c:a flac");
    const Samples expected = sequential(original, 900);
    const struct {
        const char* name;
        std::function<void(const fs::path&)> change;
    } changes[] = {
        {"renamed over", [&](const fs::path& file) { fs::copy_file(other, dir / "new.flac");
                                                     fs::rename(dir / "new.flac", file); }},
        {"deleted", [](const fs::path& file) { fs::remove(file); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        const fs::path file = dir / "analysed.flac";
        fs::copy_file(original, file, fs::copy_options::overwrite_existing);
        decode::DecodeReport report;
        decode::ChunkedDecodeTuning tuning;
        tuning.chunkSeconds = 5;
        // The change lands between the open and every chunk.
        tuning.afterProbe = [&] { change.change(file); };
        tuning.report = &report;
        const Samples samples = decode::load(file, 900, {8, &testBudget()}, tuning);
        expectSameSamples(samples, expected);
        EXPECT_GT(report.chunks, 1u);
        EXPECT_FALSE(report.fellBack);
    }
}

TEST(ChunkedDecodeTest, FileReplacedBetweenChunksGivesTheOriginal)
{
    // The first chunks have read the file when chunk 4 starts and the name
    // is given to a file at another tempo.
    TempDir dir;
    const fs::path file = dir / "a.flac";
    const fs::path other = dir / "b.flac";
    makeMusic(file, 48000, 2, 40, "-c:a flac");
    test::makeClickTrack(other, 160, 40, 48000, 2, "-c:a flac");
    const Samples expected = sequential(file, 900);
    decode::DecodeReport report;
    decode::ChunkedDecodeTuning tuning;
    tuning.chunkSeconds = 5;
    tuning.beforeChunk = [&](std::size_t chunk) {
        if (chunk == 4)
            fs::rename(other, file);
    };
    tuning.report = &report;
    expectSameSamples(decode::load(file, 900, {3, &testBudget()}, tuning), expected);
    EXPECT_FALSE(report.fellBack);
    EXPECT_FALSE(fs::exists(other)); // the change did happen
}

// ---------------------------------------------------------------------------
// Damaged files: whatever the damage, chunks give what the decode from start
// to end gives, or leave the result to it.

// The samples of a load, or the text of its error.
struct Outcome {
    Samples samples;
    std::string error;
};

Outcome outcome(const fs::path& file, std::size_t threads, double chunkSeconds)
{
    decode::ChunkedDecodeTuning tuning;
    tuning.chunkSeconds = chunkSeconds;
    try {
        return {decode::load(file, 900, {threads, &testBudget()}, tuning), {}};
    } catch (const std::exception& error) {
        return {{}, error.what()};
    }
}

enum class Damage { flipped, zeroed, cut, spliced };

// Damages `bytes` in place, past the first `spared` bytes (the headers),
// the same way on every run.
void damage(std::vector<char>& bytes, Damage kind, std::size_t spared, std::mt19937& random)
{
    const auto at = [&](std::size_t from, std::size_t to) {
        return std::uniform_int_distribution<std::size_t>(from, to - 1)(random);
    };
    const std::size_t size = bytes.size();
    switch (kind) {
    case Damage::flipped: // a few bytes here and there
        for (int i = 0; i < 6; ++i)
            bytes[at(spared, size)] ^= static_cast<char>(1 << at(0, 8));
        break;
    case Damage::zeroed: { // a run of zeros, from a byte to a few frames
        const std::size_t length = std::size_t{1} << at(0, 14);
        const std::size_t first = at(spared, size - length);
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(first), length, '\0');
        break;
    }
    case Damage::cut: { // bytes taken out
        const std::size_t length = at(1, 20000);
        const std::size_t first = at(spared, size - length);
        bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(first),
                    bytes.begin() + static_cast<std::ptrdiff_t>(first + length));
        break;
    }
    case Damage::spliced: { // bytes from elsewhere in the file put in
        const std::size_t length = at(1, 20000);
        const std::size_t from = at(spared, size - length);
        const std::vector<char> piece(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                      bytes.begin() + static_cast<std::ptrdiff_t>(from + length));
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at(spared, size)), piece.begin(),
                     piece.end());
        break;
    }
    }
}

class DamagedFileTest : public testing::TestWithParam<CodecCase> {};

TEST_P(DamagedFileTest, ChunksGiveTheSequentialOutcome)
{
    const CodecCase& codec = GetParam();
    TempDir dir;
    const fs::path intact = dir / (std::string("intact.") + codec.extension);
    makeMusic(intact, 44100, 2, 40, codec.encoding);
    std::vector<char> original;
    {
        std::ifstream in(intact, std::ios::binary);
        original.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(original.size(), 100000u);
    std::mt19937 random(20261218);
    const fs::path file = dir / (std::string("damaged.") + codec.extension);
    for (const Damage kind : {Damage::flipped, Damage::zeroed, Damage::cut, Damage::spliced}) {
        for (int variant = 0; variant < 5; ++variant) {
            SCOPED_TRACE("damage " + std::to_string(static_cast<int>(kind)) + ", variant " +
                         std::to_string(variant));
            std::vector<char> bytes = original;
            damage(bytes, kind, 4096, random);
            std::ofstream(file, std::ios::binary | std::ios::trunc)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            const Outcome expected = outcome(file, 1, 0);
            for (const std::size_t threads : {2u, 3u, 8u}) {
                SCOPED_TRACE(std::to_string(threads) + " threads");
                const Outcome actual = outcome(file, threads, 4.3);
                EXPECT_EQ(actual.error, expected.error);
                expectSameSamples(actual.samples, expected.samples);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, DamagedFileTest, testing::ValuesIn(codecCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChunkedDecodeTest, NoSpareThreadsDecodesOnTheCallingThread)
{
    TempDir dir;
    const fs::path file = dir / "a.wav";
    makeMusic(file, 44100, 2, 30, "-c:a pcm_s16le");
    ThreadBudget none(0);
    decode::DecodeReport report;
    decode::ChunkedDecodeTuning tuning;
    tuning.chunkSeconds = 5;
    tuning.report = &report;
    expectSameSamples(decode::load(file, 900, {0, &none}, tuning), sequential(file, 900));
    EXPECT_EQ(report.chunks, 6u);
    EXPECT_FALSE(report.fellBack);
}

} // namespace
} // namespace quintrel
