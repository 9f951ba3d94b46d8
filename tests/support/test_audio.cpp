/*
 * Makes audio for the tests, either as samples in memory or as files. For a synthetic performance,
 * beatTimes() lays out the beats, humanised() shifts them and beatTrack() turns them into sound at
 * analysisRate; the random parts take fixed seeds, so a run can be repeated. writeWav() stores
 * samples without outside help, while makeClickTrack() has ffmpeg generate and encode its file.
 * Failures in these two are reported through ASSERT, which leaves only the helper, so the calling
 * test carries on.
 */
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
        // Each position is worked out from k and not from the previous one, so rounding down never
        // adds up to a drift.
        const auto index = static_cast<std::size_t>(std::floor(static_cast<double>(k) * spacing));
        if (index >= length)
            break;
        samples[index] = 1.0f;
    }
    return samples;
}

std::vector<double> beatTimes(const std::function<double(double)>& tempoAt, double seconds)
{
    std::vector<double> beats;
    // The tempo is asked for anew at each beat and must be positive, or time would not advance. A
    // steady 120 over 2 s gives 0, 0.5, 1 and 1.5.
    for (double time = 0; time < seconds; time += 60.0 / tempoAt(time))
        beats.push_back(time);
    return beats;
}

std::vector<double> humanised(std::vector<double> beats, double share, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> offset(-share, share);
    std::vector<double> out = beats;
    // The shift is a share of the gap to the next original beat: 0.1 of a 0.5 s gap moves a beat
    // by up to 0.05 s. The last beat has no gap after it and stays.
    for (std::size_t i = 0; i + 1 < beats.size(); ++i)
        out[i] = std::max(0.0, beats[i] + offset(random) * (beats[i + 1] - beats[i]));
    return out;
}

std::vector<float> beatTrack(std::span<const double> beats, double seconds)
{
    const auto length = static_cast<std::size_t>(seconds * analysisRate);
    std::vector<float> samples(length);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (float& sample : samples)
        sample = 0.01f * noise(random);
    const auto burst = static_cast<std::size_t>(0.03 * analysisRate);
    for (const double beat : beats) {
        const auto start = static_cast<std::size_t>(beat * analysisRate);
        // A burst that reaches the end is cut off, and a beat past the end adds nothing.
        for (std::size_t i = 0; i < burst && start + i < length; ++i) {
            const double t = static_cast<double>(i) / analysisRate;
            const double decay = std::exp(-t * 120.0);
            samples[start + i] += static_cast<float>(decay * (0.5 * noise(random) + 0.4 * std::sin(2 * M_PI * 60.0 * t)));
        }
    }
    return samples;
}

TempDir::TempDir()
{
    std::random_device seed;
    std::mt19937_64 random(seed());
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        // create_directory() returns false when the name is taken, and then another is tried.
        auto candidate = base / ("quintrel-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate)) {
            path_ = std::move(candidate);
            return;
        }
    }
}

TempDir::~TempDir()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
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
    // The size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for
    // the data header, then the samples.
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
        // Clamped first, so the result fits 16 bits: -1 becomes -32767 and 1 becomes 32767.
        const auto value = static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
        putLittleEndian(out, static_cast<std::uint16_t>(value), 2);
    }
    ASSERT_TRUE(out.good()) << "could not write " << file;
}

std::string shellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        // A quote can't stand inside single quotes, so it closes them, adds an escaped one and
        // opens them again: it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

void runFfmpeg(const std::string& arguments)
{
    // The whole line goes through the shell, so callers quote their file names and filters.
    const std::string command = std::string(QUINTREL_FFMPEG) +
                                " -nostdin -hide_banner -y -loglevel error " + arguments;
    const int status = std::system(command.c_str());
    ASSERT_EQ(status, 0) << "failed: " << command;
}

void makeClickTrack(const std::filesystem::path& file, double bpm, double seconds,
                    int sampleRate, int channels, const std::string& extraArguments)
{
    // At 120 beats per minute the period is 0.5 s, and the tone sounds while the time modulo 0.5
    // is below 0.01. The commas are escaped because ffmpeg would otherwise take them as separators
    // between filters.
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
