#include "analysis/errors.hpp"
#include "analysis/tempo_estimator.hpp"
#include "analysis/thread_budget.hpp"
#include "support/test_audio.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <future>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <numbers>
#include <optional>
#include <random>
#include <ostream>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace quintrel {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

constexpr double rate = 11025.0;

Samples load(const fs::path& file, double maxSeconds = TempoEstimator::maxFileSeconds,
                        DecodeOptions options = {})
{
    return TempoEstimator::load(file, maxSeconds, options);
}

std::size_t sampleIndex(double seconds)
{
    return static_cast<std::size_t>(std::lround(seconds * rate));
}

double rms(std::span<const float> samples)
{
    double sum = 0;
    for (float s : samples)
        sum += double{s} * s;
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// RMS of the decoded samples between two times in seconds.
double rmsBetween(std::span<const float> samples, double from, double to)
{
    EXPECT_LE(sampleIndex(to), samples.size());
    const std::size_t end = std::min(sampleIndex(to), samples.size());
    const std::size_t begin = std::min(sampleIndex(from), end);
    return rms(std::span(samples).subspan(begin, end - begin));
}

// Index of the first sample louder than `threshold`, or none.
std::optional<std::size_t> firstLoud(std::span<const float> samples, float threshold = 0.25f)
{
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (std::fabs(samples[i]) > threshold)
            return i;
    return std::nullopt;
}

void writeText(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

// ---------------------------------------------------------------------------
// Every format decodes to the right length and to the mean of its channels.

// The source of every format case: channel 0 a 440 Hz tone of amplitude 0.6,
// channel 1 a 660 Hz tone of amplitude 0.2, any further channels silent; 3 s.
constexpr double toneSeconds = 3.0;

std::string toneSource(int channels)
{
    std::string expressions = "0.6*sin(2*PI*440*t)";
    if (channels > 1)
        expressions += "|0.2*sin(2*PI*660*t)";
    for (int c = 2; c < channels; ++c)
        expressions += "|0";
    return "-f lavfi -i " + test::shellQuote("aevalsrc=" + expressions + ":s=44100:d=3");
}

// The RMS of the mean of those channels.
double expectedToneRms(int channels)
{
    const double left = 0.6 / channels;
    const double right = channels > 1 ? 0.2 / channels : 0.0;
    return std::sqrt((left * left + right * right) / 2.0);
}

struct FormatCase {
    const char* name;
    const char* file; // its extension picks the container
    const char* encoding; // ffmpeg arguments for the output
    int channels;
    int padding;          // source samples a codec may add at the end (a frame)
    double rmsTolerance;  // relative; lossy codecs change the level a little
};

const FormatCase formatCases[] = {
    {"WavS16", "s16.wav", "-c:a pcm_s16le", 2, 0, 0.01},
    {"WavU8", "u8.wav", "-c:a pcm_u8", 2, 0, 0.02},
    {"WavS32", "s32.wav", "-c:a pcm_s32le", 2, 0, 0.01},
    {"WavFloat", "f32.wav", "-c:a pcm_f32le", 2, 0, 0.01},
    {"WavDouble", "f64.wav", "-c:a pcm_f64le", 2, 0, 0.01},
    {"WavMono", "mono.wav", "-c:a pcm_s16le", 1, 0, 0.01},
    {"WavSixChannels", "six.wav", "-c:a pcm_s16le", 6, 0, 0.01},
    {"Aiff", "a.aiff", "-c:a pcm_s16be", 2, 0, 0.01},
    {"Flac16", "s16.flac", "-sample_fmt s16", 2, 0, 0.01},
    {"Flac24", "s24.flac", "-sample_fmt s32", 2, 0, 0.01},
    {"WavPack", "a.wv", "-c:a wavpack", 2, 0, 0.01},
    {"NutS16Planar", "s16p.nut", "-c:a pcm_s16le_planar", 2, 0, 0.01},
    {"NutS32Planar", "s32p.nut", "-c:a pcm_s32le_planar", 2, 0, 0.01},
    {"NutS64", "s64.nut", "-c:a pcm_s64le", 2, 0, 0.01},
    {"Mp3", "a.mp3", "-c:a libmp3lame -b:a 192k", 2, 1152, 0.05},
    {"M4aAac", "a.m4a", "-c:a aac -b:a 192k", 2, 1024, 0.05},
    {"OggVorbis", "a.ogg", "-c:a libvorbis -q:a 6", 2, 2048, 0.05},
    {"OggVorbisSixChannels", "six.ogg", "-c:a libvorbis -q:a 6", 6, 2048, 0.05},
    {"Opus", "a.opus", "-c:a libopus -b:a 160k", 2, 960, 0.05},
};

void PrintTo(const FormatCase& format, std::ostream* out)
{
    *out << format.name;
}

class FormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, DecodesToTheMeanOfTheChannelsAtTheAnalysisRate)
{
    const FormatCase& format = GetParam();
    TempDir dir;
    const fs::path file = dir / format.file;
    test::runFfmpeg(toneSource(format.channels) + " " + format.encoding + " " +
                    test::shellQuote(file.string()));

    const Samples samples = load(file);

    const double expected = toneSeconds * rate;
    const double tolerance = 2.0 + format.padding * rate / 44100.0;
    EXPECT_NEAR(static_cast<double>(samples.size()), expected, tolerance);
    // Away from the edges, where codecs fade in and out.
    EXPECT_NEAR(rmsBetween(samples, 0.5, 2.5), expectedToneRms(format.channels),
                expectedToneRms(format.channels) * format.rmsTolerance);
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatTest, testing::ValuesIn(formatCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Every source rate comes out at 11025 Hz: the length, the level and the
// pitch of a tone survive.

class SourceRateTest : public testing::TestWithParam<int> {};

// Frequency of a tone from its upward zero crossings.
double toneFrequency(std::span<const float> samples)
{
    int crossings = 0;
    std::size_t first = 0;
    std::size_t last = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (crossings++ == 0)
                first = i;
            last = i;
        }
    }
    return crossings < 2 ? 0.0 : (crossings - 1) * rate / static_cast<double>(last - first);
}

TEST_P(SourceRateTest, ResamplesToTheAnalysisRate)
{
    const int sourceRate = GetParam();
    TempDir dir;
    const fs::path file = dir / "tone.wav";
    const double seconds = 2.0;
    std::vector<float> tone(static_cast<std::size_t>(seconds * sourceRate));
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 1000.0 *
                                                     static_cast<double>(i) / sourceRate));
    test::writeWav(file, tone, sourceRate, 1);

    const Samples samples = load(file);

    EXPECT_NEAR(static_cast<double>(samples.size()), seconds * rate, 2.0);
    EXPECT_NEAR(rmsBetween(samples, 0.25, 1.75), 0.5 / std::numbers::sqrt2, 0.005);
    const auto middle = std::span(samples).subspan(sampleIndex(0.25), sampleIndex(1.5));
    EXPECT_NEAR(toneFrequency(middle), 1000.0, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Rates, SourceRateTest, testing::Values(8000, 22050, 44100, 48000, 96000));

// ---------------------------------------------------------------------------
// The cap on the decoded length and the lead-in skipped from long files.

struct RangeCase {
    const char* name;
    const char* extension; // wav seeks exactly; flac lands on a frame before the target
    double fileSeconds;
    double maxSeconds;
    double expectedStart; // where decoding must begin, in seconds of the file
};

const RangeCase rangeCases[] = {
    {"Wav919sFromTheStart", "wav", 919, 900, 0},
    {"Wav921sFrom21s", "wav", 921, 900, 21},
    {"Flac919sFromTheStart", "flac", 919, 900, 0},
    {"Flac921sFrom21s", "flac", 921, 900, 21},
    // 60 > 10 + 20: a fifth of the file (12 s) is less than 60 - 10.
    {"CapOf10sOn60sFromAFifth", "wav", 60, 10, 12},
    {"CapOf3sOn10sFromTheStart", "wav", 10, 3, 0},
    // Exactly maxSeconds + 20: not longer, so no lead-in.
    {"CapOf3sOn23sFromTheStart", "wav", 23, 3, 0},
};

void PrintTo(const RangeCase& range, std::ostream* out)
{
    *out << range.name;
}

// The files, mostly silent, carry 500 Hz bursts of 0.8 at: expectedStart -
// 0.1 s (must not be decoded), expectedStart + 0.05 s (the first loud thing
// decoded) and expectedStart + maxSeconds - 0.95 s (the last second decoded).
// 4000 Hz mono keeps the 15-minute files at 7 MB.
class RangeTest : public testing::TestWithParam<RangeCase> {
protected:
    static constexpr int fileRate = 4000;
    static constexpr double burstSeconds = 0.05;

    fs::path makeFile(const RangeCase& range)
    {
        std::vector<float> signal(static_cast<std::size_t>(range.fileSeconds * fileRate), 0.0f);
        const auto burst = [&](double start) {
            if (start < 0)
                return;
            const auto first = static_cast<std::size_t>(start * fileRate);
            for (std::size_t i = 0; i < static_cast<std::size_t>(burstSeconds * fileRate); ++i)
                signal[first + i] = static_cast<float>(
                    0.8 * std::sin(2 * std::numbers::pi * 500.0 * static_cast<double>(i) /
                                   fileRate));
        };
        burst(range.expectedStart - 0.1);
        burst(range.expectedStart + 0.05);
        burst(range.expectedStart + range.maxSeconds - 0.95);
        const fs::path wav = dir_ / "markers.wav";
        test::writeWav(wav, signal, fileRate, 1);
        if (std::string(range.extension) == "wav")
            return wav;
        const fs::path other = dir_ / (std::string("markers.") + range.extension);
        test::runFfmpeg("-i " + test::shellQuote(wav.string()) + " " +
                        test::shellQuote(other.string()));
        return other;
    }

    TempDir dir_;
};

TEST_P(RangeTest, DecodesMaxSecondsFromTheExpectedStart)
{
    const RangeCase& range = GetParam();
    const Samples samples = load(makeFile(range), range.maxSeconds);

    EXPECT_NEAR(static_cast<double>(samples.size()), range.maxSeconds * rate, 3.0);
    // The burst just before the start is not there, the one just after it is
    // the first loud thing, to within the resampling filter's spread.
    const auto loud = firstLoud(samples);
    ASSERT_TRUE(loud.has_value());
    EXPECT_NEAR(static_cast<double>(*loud), 0.05 * rate, 6.0);
    // The stretch is contiguous up to its last second.
    const double lastBurst = range.maxSeconds - 0.95;
    EXPECT_GT(rmsBetween(samples, lastBurst, lastBurst + burstSeconds), 0.4);
    EXPECT_LT(rmsBetween(samples, lastBurst - 0.5, lastBurst - 0.1), 0.001);
}

INSTANTIATE_TEST_SUITE_P(Ranges, RangeTest, testing::ValuesIn(rangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Files that can't be decoded fail with the right error: a sentence for users,
// and what FFmpeg or the system said as its detail.

struct BadFileCase {
    const char* name;
    void (*make)(const fs::path& file);
    const char* file;
    // None: TempoError::unreadable().
    std::optional<DecodeError::Code> code;
    const char* sentence;
    const char* detail; // the exact detail, where the system's words are fixed
};

std::vector<char> readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& file, const std::vector<char>& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void makeNothing(const fs::path&) {}

void makeEmpty(const fs::path& file)
{
    writeText(file, "");
}

void makeText(const fs::path& file)
{
    writeText(file, "Tempo: about 120 beats per minute.\nNot audio at all.\n");
}

void makeDirectory(const fs::path& file)
{
    fs::create_directory(file);
}

// A socket's name in the file system, left behind by a server that is gone.
void makeSocket(const fs::path& file)
{
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(socket, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(file.string().size(), sizeof address.sun_path);
    std::copy_n(file.c_str(), file.string().size(), address.sun_path);
    EXPECT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(socket);
}

// A name that leads to a device that never ends.
void makeDeviceLink(const fs::path& file)
{
    fs::create_symlink("/dev/zero", file);
}

void makeImage(const fs::path& file)
{
    test::runFfmpeg("-f lavfi -i color=c=red:s=16x16:d=0.04 -frames:v 1 " +
                    test::shellQuote(file.string()));
}

// MS ADPCM whose every block names a predictor that does not exist (0xff):
// the file opens with an audio stream, yet the decoder rejects every packet.
void makeRejectedAdpcm(const fs::path& file)
{
    test::runFfmpeg("-f lavfi -i sine=f=440:d=2 -c:a adpcm_ms " + test::shellQuote(file.string()));
    std::fstream wav(file, std::ios::in | std::ios::out | std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(wav)),
                            std::istreambuf_iterator<char>());
    // RIFF chunks after the 12-byte header: a tag, a little-endian size, the data.
    for (std::size_t chunk = 12; chunk + 8 <= bytes.size();) {
        std::size_t size = 0;
        for (std::size_t i = 4; i-- > 0;)
            size = size << 8 | static_cast<unsigned char>(bytes[chunk + 4 + i]);
        if (std::string(&bytes[chunk], 4) == "data") {
            std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(chunk + 8), bytes.end(), '\xff');
            wav.seekp(0);
            wav.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            return;
        }
        chunk += 8 + size + (size & 1);
    }
    FAIL() << "no data chunk in " << file;
}

// A FLAC file cut off within its STREAMINFO block, as a failed copy leaves it.
void makeCutOffFlac(const fs::path& file)
{
    test::runFfmpeg("-f lavfi -i sine=f=440:d=2 -c:a flac " + test::shellQuote(file.string()));
    std::vector<char> bytes = readBytes(file);
    bytes.resize(30);
    writeBytes(file, bytes);
}

// An MP3 whose ID3v2 header claims 256 MB of tags: nothing of the audio
// after them is where the header says.
void makeDamagedId3Header(const fs::path& file)
{
    test::runFfmpeg("-f lavfi -i sine=f=440:d=2 -c:a libmp3lame -metadata title=Song " +
                    test::shellQuote(file.string()));
    std::vector<char> bytes = readBytes(file);
    ASSERT_EQ(std::string(bytes.data(), 3), "ID3");
    std::fill(bytes.begin() + 6, bytes.begin() + 10, '\x7f'); // the size, 7 bits a byte
    writeBytes(file, bytes);
}

// An MP3 download that stopped after the tags.
void makeTagsOnlyMp3(const fs::path& file)
{
    test::runFfmpeg("-f lavfi -i sine=f=440:d=2 -c:a libmp3lame -metadata title=Song " +
                    test::shellQuote(file.string()));
    std::vector<char> bytes = readBytes(file);
    ASSERT_EQ(std::string(bytes.data(), 3), "ID3");
    std::size_t size = 0;
    for (std::size_t i = 6; i < 10; ++i)
        size = size << 7 | static_cast<unsigned char>(bytes[i]);
    bytes.resize(10 + size);
    writeBytes(file, bytes);
}

// An MP4 whose audio is SMV, a speech codec of CDMA phones that FFmpeg
// knows by name and has no decoder for: an AAC file whose sample entry is
// renamed, its AAC configuration hidden in a box readers skip.
void makeSmvInMp4(const fs::path& file)
{
    test::runFfmpeg("-f lavfi -i sine=f=440:d=2 -c:a aac " + test::shellQuote(file.string()));
    std::string bytes;
    {
        const std::vector<char> read = readBytes(file);
        bytes.assign(read.begin(), read.end());
    }
    for (const auto& [from, to] : {std::pair{"mp4a", "ssmv"}, std::pair{"esds", "skip"}}) {
        const std::size_t at = bytes.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        bytes.replace(at, 4, to);
    }
    writeBytes(file, std::vector<char>(bytes.begin(), bytes.end()));
}

// Bytes no format's probe knows, as a file whose start was overwritten has.
void makeNoise(const fs::path& file)
{
    std::mt19937 random(11);
    std::vector<char> bytes(4096);
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    writeBytes(file, bytes);
}

using Code = DecodeError::Code;
constexpr const char* unreadable = "This file can't be read as audio.";
constexpr const char* notAudio = "This doesn't look like an audio file.";
constexpr const char* damaged = "This file is damaged or cut off.";

const BadFileCase badFileCases[] = {
    {"Missing", makeNothing, "missing.mp3", Code::missing, "This file can't be found.", "No such file or directory"},
    {"Directory", makeDirectory, "folder.mp3", Code::folder, "This is a folder, not a file.", "Is a directory"},
    {"Device", makeNothing, "/dev/zero", std::nullopt, unreadable, "not a regular file"},
    {"LinkToDevice", makeDeviceLink, "zero.wav", std::nullopt, unreadable, "not a regular file"},
    {"Socket", makeSocket, "server.wav", std::nullopt, unreadable, "not a regular file"},
    {"Empty", makeEmpty, "empty.wav", Code::empty, "This file is empty.", nullptr},
    {"Text", makeText, "notes.txt", Code::notAudio, notAudio, nullptr},
    {"TextNamedMp3", makeText, "notes.mp3", Code::notAudio, notAudio, nullptr},
    // Unknown bytes under an audio file's name: what damage leaves.
    {"NoiseNamedFlac", makeNoise, "Song.FLAC", Code::damaged, damaged, nullptr},
    {"NoiseNamedOtherwise", makeNoise, "song.bin", Code::notAudio, notAudio, nullptr},
    {"ImageWithoutAudio", makeImage, "picture.png", std::nullopt, unreadable, "Stream not found"},
    {"EveryPacketRejected", makeRejectedAdpcm, "damaged.wav", Code::damaged, damaged, nullptr},
    // FFmpeg's own EIO, for a short read of the header: no drive failed.
    {"CutOffFlac", makeCutOffFlac, "cut.flac", Code::damaged, damaged, "Input/output error"},
    {"DamagedId3Header", makeDamagedId3Header, "damaged.mp3", Code::damaged, damaged, nullptr},
    {"TagsOnlyMp3", makeTagsOnlyMp3, "stopped.mp3", Code::damaged, damaged, nullptr},
    {"KnownCodecWithoutDecoder", makeSmvInMp4, "phone.m4a", Code::unsupportedFormat,
     "This file's audio is in a format Quintrel can't decode.",
     "Decoder not found: smv (SMV (Selectable Mode Vocoder))"},
};

void PrintTo(const BadFileCase& bad, std::ostream* out)
{
    *out << bad.name;
}

class BadFileTest : public testing::TestWithParam<BadFileCase> {};

TEST_P(BadFileTest, FailsWithTheRightError)
{
    const BadFileCase& bad = GetParam();
    TempDir dir;
    const fs::path file = dir / bad.file;
    bad.make(file);
    for (const std::size_t threads : {1u, 0u}) {
        SCOPED_TRACE(threads);
        try {
            load(file, TempoEstimator::maxFileSeconds, {threads, nullptr});
            ADD_FAILURE() << "no error";
        } catch (const FileError& error) {
            EXPECT_STREQ(error.what(), bad.sentence);
            EXPECT_FALSE(error.detail().empty());
            EXPECT_NE(error.detail(), error.what());
            if (bad.detail) {
                EXPECT_EQ(error.detail(), bad.detail);
            }
            const auto* decode = dynamic_cast<const DecodeError*>(&error);
            const auto* tempo = dynamic_cast<const TempoError*>(&error);
            if (bad.code) {
                ASSERT_NE(decode, nullptr);
                EXPECT_EQ(decode->code(), *bad.code);
            } else {
                ASSERT_NE(tempo, nullptr);
                EXPECT_EQ(*tempo, TempoError::unreadable());
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BadFiles, BadFileTest, testing::ValuesIn(badFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A WAV header that lies about sizes ends in samples or in a reason, never
// in the allocator's complaint. The fields sit where writeWav puts them.
TEST(AudioFileTest, LyingWavHeadersGetAReason)
{
    const struct {
        const char* field;
        std::size_t offset;
        std::size_t width;
        std::uint32_t value;
    } lies[] = {
        {"riff size", 4, 4, 0xffffffff},     {"format size", 16, 4, 0xfffffff0},
        {"channels", 22, 2, 0xffff},         {"rate 100 MHz", 24, 4, 100'000'000},
        {"rate 1 GHz", 24, 4, 1'000'000'000}, {"rate 2^31 - 1", 24, 4, 0x7fffffff},
        {"rate 2^32 - 1", 24, 4, 0xffffffff}, {"byte rate", 28, 4, 0xffffffff},
        {"block size", 32, 2, 0xffff},       {"sample bits", 34, 2, 0xffff},
        {"data size", 40, 4, 0xffffffff},
    };
    TempDir dir;
    const fs::path intact = dir / "intact.wav";
    test::writeWav(intact, std::vector<float>(2 * 3 * 8000, 0.25f), 8000, 2);
    std::vector<char> original;
    {
        std::ifstream in(intact, std::ios::binary);
        original.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string noMemory = std::strerror(ENOMEM); // "Cannot allocate memory"
    for (const auto& lie : lies) {
        SCOPED_TRACE(lie.field);
        std::vector<char> bytes = original;
        for (std::size_t i = 0; i < lie.width; ++i)
            bytes[lie.offset + i] = static_cast<char>(lie.value >> (8 * i));
        const fs::path file = dir / "lying.wav";
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        for (const std::size_t threads : {1u, 0u}) {
            try {
                const Samples samples = load(file, TempoEstimator::maxFileSeconds, {threads, nullptr});
                // Sizes claimed beyond the file's end give what the file holds.
                if (lie.offset == 4 || lie.offset == 40) {
                    EXPECT_NEAR(static_cast<double>(samples.size()), 3 * rate, 64);
                }
            } catch (const std::exception& error) {
                EXPECT_NE(std::string(error.what()), noMemory);
                EXPECT_EQ(dynamic_cast<const std::bad_alloc*>(&error), nullptr);
                EXPECT_FALSE(std::string(error.what()).empty());
            }
        }
    }
}

TEST(AudioFileTest, PipeWithNoWriterIsRefusedAtOnce)
{
    TempDir dir;
    const fs::path pipe = dir / "stream.wav";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    auto loading = std::async(std::launch::async, [&] { return load(pipe); });
    if (loading.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "still waiting for a writer";
        // Become that writer, so that the load ends and the test can too.
        const int writer = ::open(pipe.c_str(), O_RDWR | O_CLOEXEC);
        ::close(writer);
    }
    try {
        loading.get();
        ADD_FAILURE() << "no error";
    } catch (const TempoError& error) {
        EXPECT_EQ(error, TempoError::unreadable());
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
    }
}

TEST(AudioFileTest, IntactAdpcmDecodes)
{
    // The counterpart of EveryPacketRejected: the same file, undamaged.
    TempDir dir;
    const fs::path file = dir / "intact.wav";
    test::runFfmpeg("-f lavfi -i sine=f=440:d=2 -c:a adpcm_ms " + test::shellQuote(file.string()));
    const Samples samples = load(file);
    // MS ADPCM pads to whole blocks of 2036 samples.
    EXPECT_NEAR(static_cast<double>(samples.size()), 2.0 * rate, 2036 * rate / 44100 + 2);
    EXPECT_NEAR(rmsBetween(samples, 0.5, 1.5), 0.125 / std::numbers::sqrt2, 0.005);
}

TEST(AudioFileTest, TruncatedMp3DecodesWhatIsThere)
{
    TempDir dir;
    const fs::path whole = dir / "whole.mp3";
    test::runFfmpeg("-f lavfi -i sine=f=440:d=10 -c:a libmp3lame -b:a 128k " +
                    test::shellQuote(whole.string()));
    const fs::path cut = dir / "cut.mp3";
    fs::copy_file(whole, cut);
    fs::resize_file(cut, fs::file_size(whole) / 2);

    const Samples samples = load(cut);

    EXPECT_NEAR(static_cast<double>(samples.size()), 5.0 * rate, 0.2 * rate);
    EXPECT_NEAR(rmsBetween(samples, 1.0, 4.0), 0.125 / std::numbers::sqrt2, 0.005);
}

TEST(AudioFileTest, ConcurrentLoadsAgree)
{
    TempDir dir;
    const fs::path file = dir / "clicks.mp3";
    test::makeClickTrack(file, 120, 20);
    const Samples alone = load(file);
    ASSERT_FALSE(alone.empty());

    std::vector<Samples> results(4);
    {
        std::vector<std::jthread> threads;
        for (auto& result : results)
            threads.emplace_back([&result, &file] { result = load(file); });
    }
    for (const auto& result : results)
        EXPECT_EQ(result, alone);
}

// ---------------------------------------------------------------------------
// Decoding on the calling thread alone and with more threads.

// Budgets of their own, so that the tests don't depend on the machine.
ThreadBudget oneSpareThread(1);
ThreadBudget eightThreads(8);

const DecodeOptions oneThread{1, &eightThreads};
// A thread for resampling when the file decodes in one piece.
const DecodeOptions twoThreads{2, &oneSpareThread};

const DecodeOptions bothThreadSettings[] = {oneThread, twoThreads};

// An MP3 at 44100 Hz followed by one at 22050 Hz, joined byte for byte as
// broadcast streams and joined files come: the rate changes midway.
fs::path makeRateChangingMp3(const TempDir& dir)
{
    const fs::path joined = dir / "joined.mp3";
    std::ofstream out(joined, std::ios::binary);
    for (const char* part : {"44100", "22050"}) {
        const fs::path file = dir / (std::string(part) + ".mp3");
        test::runFfmpeg("-f lavfi -i sine=f=440:d=2 -ar " + std::string(part) +
                        " -c:a libmp3lame -write_xing 0 -id3v2_version 0 " +
                        test::shellQuote(file.string()));
        out << std::ifstream(file, std::ios::binary).rdbuf();
    }
    return joined;
}

TEST(DecodeThreadsTest, RateChangeMidwayKeepsLengthAndPitch)
{
    TempDir dir;
    const fs::path file = makeRateChangingMp3(dir);
    for (const DecodeOptions& threads : bothThreadSettings) {
        SCOPED_TRACE(threads.maxThreads == 1 ? "one thread" : "several threads");
        const Samples samples = load(file, TempoEstimator::maxFileSeconds, threads);
        // Each part may carry up to a frame of codec delay and padding.
        EXPECT_NEAR(static_cast<double>(samples.size()), 4.0 * rate, 0.15 * rate);
        for (const double start : {0.25, 2.4}) {
            const auto part = std::span(samples).subspan(sampleIndex(start), sampleIndex(1.3));
            EXPECT_NEAR(toneFrequency(part), 440.0, 2.0) << "from " << start << " s";
            EXPECT_NEAR(rms(part), 0.125 / std::numbers::sqrt2, 0.01) << "from " << start << " s";
        }
    }
}

TEST(DecodeThreadsTest, OneThreadGivesTheSameSamples)
{
    TempDir dir;
    struct Case {
        fs::path file;
        double maxSeconds;
    };
    const fs::path flac = dir / "s24.flac"; // a frame-threaded decoder
    test::runFfmpeg(toneSource(2) + " -sample_fmt s32 " + test::shellQuote(flac.string()));
    const fs::path mp3 = dir / "clicks.mp3";
    test::makeClickTrack(mp3, 120, 20);
    const fs::path longWav = dir / "long.wav"; // a lead-in skipped and the cap reached
    test::makeClickTrack(longWav, 100, 60, 8000, 1);
    const Case cases[] = {
        {flac, TempoEstimator::maxFileSeconds},
        {mp3, TempoEstimator::maxFileSeconds},
        {makeRateChangingMp3(dir), TempoEstimator::maxFileSeconds},
        {longWav, 10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        const Samples several = load(c.file, c.maxSeconds, twoThreads);
        ASSERT_GT(several.size(), sampleIndex(1.0));
        EXPECT_EQ(load(c.file, c.maxSeconds, oneThread), several);
    }
}

// ---------------------------------------------------------------------------
// A name is always a local file, never a protocol or a network address.

// Listens on a loopback port and counts every connection made to it; each is
// closed at once so that a client that does connect fails rather than waits.
class LoopbackListener {
public:
    LoopbackListener()
    {
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_GE(socket_, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(::listen(socket_, 16), 0);
        EXPECT_EQ(::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length), 0);
        port_ = ntohs(address.sin_port);
        thread_ = std::jthread([this](std::stop_token stop) {
            while (!stop.stop_requested())
                acceptWaiting(20);
        });
    }

    ~LoopbackListener()
    {
        thread_.request_stop();
        thread_.join();
        ::close(socket_);
    }

    int port() const { return port_; }

    // Connections made so far, including any not yet accepted.
    int connections()
    {
        acceptWaiting(0);
        return accepted_;
    }

private:
    void acceptWaiting(int timeoutMs)
    {
        pollfd waiting{socket_, POLLIN, 0};
        if (::poll(&waiting, 1, timeoutMs) > 0) {
            const int connection = ::accept4(socket_, nullptr, nullptr, SOCK_NONBLOCK);
            if (connection >= 0) {
                ++accepted_;
                ::close(connection);
            }
        }
    }

    int socket_ = -1;
    int port_ = 0;
    std::atomic<int> accepted_{0};
    std::jthread thread_;
};

// Runs a test inside a temporary folder, so that names without a folder
// ("concat:a.wav|b.wav") are looked up there.
class LocalNameTest : public testing::Test {
protected:
    LocalNameTest() : previous_(fs::current_path())
    {
        fs::current_path(dir_.path());
        for (const char* name : {"a.wav", "b.wav"})
            test::writeWav(name, std::vector<float>(2 * 8000, 0.5f), 8000, 1);
    }
    ~LocalNameTest() override { fs::current_path(previous_); }

    TempDir dir_;
    fs::path previous_;
    LoopbackListener listener_;
};

TEST_F(LocalNameTest, ProtocolNamesAreMissingLocalFiles)
{
    const std::string port = std::to_string(listener_.port());
    const std::string names[] = {
        "concat:a.wav|b.wav",
        "subfile:,,start,0,end,0,,:a.wav",
        "http://127.0.0.1:" + port + "/x.mp3",
        "tcp://127.0.0.1:" + port,
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        try {
            load(name);
            ADD_FAILURE() << "opened";
        } catch (const DecodeError& error) {
            EXPECT_EQ(error.code(), DecodeError::Code::missing);
            EXPECT_EQ(error.detail(), "No such file or directory");
        }
    }
    EXPECT_EQ(listener_.connections(), 0);
}

TEST_F(LocalNameTest, PlaylistCannotReachTheNetwork)
{
    // A local playlist is a local file, but its entries must not be fetched.
    writeText("list.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXT-X-MEDIA-SEQUENCE:0\n"
                           "#EXTINF:10.0,\nhttp://127.0.0.1:" + std::to_string(listener_.port()) +
                           "/segment.ts\n#EXT-X-ENDLIST\n");
    EXPECT_THROW(load("list.m3u8"), std::runtime_error);
    EXPECT_EQ(listener_.connections(), 0);
}

TEST_F(LocalNameTest, LocalFileNamedLikeAProtocolOpens)
{
    // Concatenated, a.wav and b.wav would give 4 s; this file holds 1 s.
    test::writeWav("concat:a.wav|b.wav", std::vector<float>(8000, 0.25f), 8000, 1);
    const Samples samples = load("concat:a.wav|b.wav");
    EXPECT_NEAR(static_cast<double>(samples.size()), rate, 2.0);
}

} // namespace
} // namespace quintrel
