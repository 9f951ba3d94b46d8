#include "support/test_audio.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace quintrel::test {

std::vector<float> impulseTrain(double bpm, double seconds)
{
    const auto length = static_cast<std::size_t>(seconds * analysisRate);
    std::vector<float> samples(length, 0.0f);
    const double spacing = 60.0 * analysisRate / bpm;
    for (std::size_t k = 0;; ++k) {
        const auto index = static_cast<std::size_t>(std::floor(static_cast<double>(k) * spacing));
        if (index >= length)
            break;
        samples[index] = 1.0f;
    }
    return samples;
}

TempDir::TempDir()
{
    std::random_device seed;
    std::mt19937_64 random(seed());
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto candidate = base / ("quintrel-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate)) {
            path_ = std::move(candidate);
            return;
        }
    }
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

namespace {
void putLittleEndian(std::ofstream& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}
} // namespace

void writeWav(const std::filesystem::path& file, const std::vector<float>& interleaved,
              int sampleRate, int channels)
{
    std::ofstream out(file, std::ios::binary);
    const auto dataBytes = static_cast<std::uint32_t>(interleaved.size() * 2);
    out.write("RIFF", 4);
    putLittleEndian(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    putLittleEndian(out, 16, 4);
    putLittleEndian(out, 1, 2); // PCM
    putLittleEndian(out, static_cast<std::uint32_t>(channels), 2);
    putLittleEndian(out, static_cast<std::uint32_t>(sampleRate), 4);
    putLittleEndian(out, static_cast<std::uint32_t>(sampleRate * channels * 2), 4);
    putLittleEndian(out, static_cast<std::uint32_t>(channels * 2), 2);
    putLittleEndian(out, 16, 2);
    out.write("data", 4);
    putLittleEndian(out, dataBytes, 4);
    for (float sample : interleaved) {
        const float clamped = std::clamp(sample, -1.0f, 1.0f);
        const auto value = static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
        putLittleEndian(out, static_cast<std::uint16_t>(value), 2);
    }
    ASSERT_TRUE(out.good()) << "could not write " << file;
}

std::string shellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

void runFfmpeg(const std::string& arguments)
{
    const std::string command = std::string(QUINTREL_FFMPEG) +
                                " -nostdin -hide_banner -y -loglevel error " + arguments;
    const int status = std::system(command.c_str());
    ASSERT_EQ(status, 0) << "failed: " << command;
}

void makeClickTrack(const std::filesystem::path& file, double bpm, double seconds,
                    int sampleRate, int channels, const std::string& extraArguments)
{
    std::ostringstream arguments;
    arguments.precision(17);
    // A 10 ms burst of a 1 kHz tone on every beat.
    arguments << "-f lavfi -i "
              << shellQuote("aevalsrc=if(lt(mod(t\\," + std::to_string(60.0 / bpm) +
                            ")\\,0.01)\\,0.8*sin(2*PI*1000*t)\\,0):s=" +
                            std::to_string(sampleRate) + ":d=" + std::to_string(seconds))
              << " -ac " << channels << " " << extraArguments << " " << shellQuote(file.string());
    runFfmpeg(arguments.str());
}

} // namespace quintrel::test
