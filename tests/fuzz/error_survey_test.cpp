// Damaged copies of real files of many formats, as users have them: cut off,
// bytes flipped, headers overwritten. Whatever a copy's damage, it decodes or
// fails with one of the plain sentences, FFmpeg's and the system's words kept
// for the detail. Prints how often each sentence came up.

#include "analysis/errors.hpp"
#include "analysis/tempo_estimator.hpp"
#include "support/test_audio.hpp"

extern "C" {
#include <libavutil/error.h>
}

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace quintrel {
namespace {

namespace fs = std::filesystem;

// The sentences a file that fails to decode may get.
const std::set<std::string> sentences = {
    "This file can't be read as audio.",
    "This doesn't look like an audio file.",
    "This file's audio is in a format Quintrel can't decode.",
    "This file is damaged or cut off.",
    "This file is empty.",
    "The drive holding this file reported a read error.",
};
// For failures no sentence above fits; counted on its own.
const std::string catchAll = "Something went wrong while reading this file.";

struct Format {
    const char* extension;
    const char* codec; // ffmpeg's output options
};

// What users drop: the common formats and a few less common ones.
const Format formats[] = {
    {"wav", "-c:a pcm_s16le"}, {"w64", "-c:a pcm_s24le"}, {"aiff", "-c:a pcm_s16be"},
    {"caf", "-c:a alac"},      {"au", "-c:a pcm_s16be"},  {"flac", "-c:a flac"},
    {"mp3", "-c:a libmp3lame"}, {"mp2", "-c:a mp2"},      {"m4a", "-c:a aac"},
    {"aac", "-c:a aac"},       {"ogg", "-c:a libvorbis"}, {"opus", "-c:a libopus"},
    {"wma", "-c:a wmav2"},     {"ac3", "-c:a ac3"},       {"wv", "-c:a wavpack"},
    {"tta", "-c:a tta"},       {"mka", "-c:a flac"},
};
constexpr std::size_t mutantsPerFormat = 36; // 612 in all

using Bytes = std::vector<std::uint8_t>;

// Damaged copies of `original`, the same ones every run: six kinds of
// damage in turn.
std::vector<Bytes> mutantsOf(const Bytes& original, std::size_t count, std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    const auto below = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(random() % n); };
    const auto flip = [&](Bytes& bytes, std::size_t region, std::size_t flips) {
        for (std::size_t i = 0; i < flips && region > 0; ++i)
            bytes[below(region)] ^= static_cast<std::uint8_t>(1 + below(255));
    };
    const std::size_t size = original.size();
    std::vector<Bytes> mutants;
    for (std::size_t i = 0; i < count; ++i) {
        Bytes bytes = original;
        switch (i % 6) {
        case 0: // cut off within the header
            bytes.resize(below(std::min<std::size_t>(size, 512)));
            break;
        case 1: // cut off anywhere
            bytes.resize(below(size));
            break;
        case 2: // a few bytes of the header flipped
            flip(bytes, std::min<std::size_t>(size, 256), 1 + below(8));
            break;
        case 3: // bytes flipped anywhere
            flip(bytes, size, 1 + below(32));
            break;
        case 4: { // a block of zeros, as a bad sector or a failed copy leaves
            const std::size_t from = below(size);
            const std::size_t length = std::min(size - from, 16 + below(4096));
            std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(from), length, 0);
            break;
        }
        default: // the start overwritten
            for (std::size_t k = 0, n = std::min(size, 4 + below(61)); k < n; ++k)
                bytes[k] = static_cast<std::uint8_t>(random());
            break;
        }
        mutants.push_back(std::move(bytes));
    }
    return mutants;
}

Bytes readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& file, const Bytes& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every text FFmpeg or the system gives for an error code.
std::set<std::string> platformTexts()
{
    std::set<std::string> texts;
    for (int code = 1; code < 256; ++code) {
        texts.insert(std::strerror(code));
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(AVERROR(code), text, sizeof text);
        texts.insert(text);
    }
    for (const int code : {AVERROR_BSF_NOT_FOUND, AVERROR_BUG, AVERROR_BUFFER_TOO_SMALL,
                           AVERROR_DECODER_NOT_FOUND, AVERROR_DEMUXER_NOT_FOUND, AVERROR_ENCODER_NOT_FOUND,
                           AVERROR_EOF, AVERROR_EXIT, AVERROR_EXTERNAL, AVERROR_FILTER_NOT_FOUND,
                           AVERROR_INVALIDDATA, AVERROR_MUXER_NOT_FOUND, AVERROR_OPTION_NOT_FOUND,
                           AVERROR_PATCHWELCOME, AVERROR_PROTOCOL_NOT_FOUND, AVERROR_STREAM_NOT_FOUND,
                           AVERROR_BUG2, AVERROR_UNKNOWN, AVERROR_EXPERIMENTAL}) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(code, text, sizeof text);
        texts.insert(text);
    }
    return texts;
}

TEST(ErrorSurvey, EveryDamagedFileFailsInPlainWords)
{
    test::TempDir dir;
    const std::set<std::string> platform = platformTexts();
    std::map<std::string, std::size_t> counts; // by sentence; "" for the copies that decoded
    std::size_t mutantCount = 0;
    std::uint64_t seed = 1;
    for (const Format& format : formats) {
        SCOPED_TRACE(format.extension);
        const fs::path source = dir / (std::string("source.") + format.extension);
        test::runFfmpeg(std::string("-f lavfi -i sine=f=440:d=3:sample_rate=44100 ") + format.codec + " " +
                        test::shellQuote(source.string()));
        const Bytes original = readBytes(source);
        ASSERT_FALSE(original.empty());
        // The name keeps the extension, as a user's damaged file would.
        const fs::path file = dir / (std::string("damaged.") + format.extension);
        std::size_t index = 0;
        for (const Bytes& mutant : mutantsOf(original, mutantsPerFormat, seed++)) {
            SCOPED_TRACE("mutant " + std::to_string(index++));
            writeBytes(file, mutant);
            ++mutantCount;
            try {
                TempoEstimator::load(file, TempoEstimator::maxFileSeconds, {.maxThreads = 1});
                ++counts[""];
            } catch (const FileError& error) {
                const std::string sentence = error.what();
                ++counts[sentence];
                EXPECT_TRUE(sentences.contains(sentence) || sentence == catchAll) << sentence;
                EXPECT_FALSE(platform.contains(sentence)) << sentence;
                EXPECT_NE(sentence, error.detail());
            } catch (const std::exception& error) {
                ADD_FAILURE() << "not a file error: " << error.what();
                ++counts[error.what()];
            }
        }
    }
    std::cout << mutantCount << " damaged files:\n  " << counts[""] << "\tdecoded\n";
    for (const std::string& sentence : sentences)
        std::cout << "  " << counts[sentence] << "\t" << sentence << "\n";
    std::cout << "  " << counts[catchAll] << "\t" << catchAll << " (for codes no sentence names)\n";
}

} // namespace
} // namespace quintrel
