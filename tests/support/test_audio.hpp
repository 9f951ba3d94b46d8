#pragma once
// Helpers shared by the tests: signals, temporary folders and audio files
// written directly or made with the ffmpeg command.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace quintrel::test {

constexpr double analysisRate = 11025.0;

// A click train at the analysis rate: one sample of 1.0 at each position
// floor(k * 60 * 11025 / bpm), all others 0.
std::vector<float> impulseTrain(double bpm, double seconds);

// The beat times, in seconds, of a tempo that may change: each beat follows
// the one before by 60 / tempoAt(its time), up to `seconds`.
std::vector<double> beatTimes(const std::function<double(double)>& tempoAt, double seconds);

// Moves each beat by up to +-`share` of the beat interval around it, at
// random (a fixed seed): a drummer's timing rather than a machine's.
std::vector<double> humanised(std::vector<double> beats, double share, unsigned seed = 7);

// A drum-like track at the analysis rate: a 30 ms burst of decaying noise
// with a low thump on every beat time, over quiet noise.
std::vector<float> beatTrack(std::span<const double> beats, double seconds);

// A temporary folder, removed with everything in it when this goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Writes 16-bit PCM WAV from interleaved float samples in -1..1.
void writeWav(const std::filesystem::path& file, const std::vector<float>& interleaved,
              int sampleRate, int channels);

// Runs the ffmpeg command with the given arguments (after -y -loglevel error);
// fails the current test when it does not succeed.
void runFfmpeg(const std::string& arguments);

// Makes an audio file of a click track at the given tempo with ffmpeg's
// lavfi sources: a short burst of noise on every beat. The extension of
// `file` picks the format; extraArguments go before the output name.
void makeClickTrack(const std::filesystem::path& file, double bpm, double seconds,
                    int sampleRate = 44100, int channels = 2,
                    const std::string& extraArguments = {});

// Quotes a string for the shell.
std::string shellQuote(const std::string& text);

} // namespace quintrel::test
