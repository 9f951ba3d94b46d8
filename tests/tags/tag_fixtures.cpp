/*
 * Makes the audio files the tag tests write to and takes the snapshots they compare before and
 * after: raw bytes, folder listing and decoded samples. A test usually makes a file in its own
 * temporary folder, takes a snapshot, writes a tempo and takes it again.
 */
#include "tags/tag_fixtures.hpp"

#include "analysis/tempo_estimator.hpp"
#include "support/test_audio.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>

namespace quintrel::test {

const std::vector<TagFormat>& tagFormats()
{
    // Only .m4a takes no decimals: a tempo of 64.25 is expected back from it as 64.
    static const std::vector<TagFormat> formats{
        {".mp3", "-c:a libmp3lame -b:a 96k", true},
        {".wav", "-c:a pcm_s16le", true},
        {".aiff", "-c:a pcm_s16be", true},
        {".m4a", "-c:a aac -b:a 96k", false},
        {".flac", "-c:a flac", true},
        {".ogg", "-c:a libvorbis", true},
        {".opus", "-c:a libopus", true},
        {".wv", "-c:a wavpack", true},
        {".wma", "-c:a wmav2", true},
    };
    return formats;
}

std::filesystem::path makeTaggedFile(const std::filesystem::path& folder, const std::string& name,
                                     const TagFormat& format, const std::string& extraArguments)
{
    const auto file = folder / (name + format.extension);
    makeClickTrack(file, 120, 6, 44100, 2, format.encoder + " " + extraArguments);
    return file;
}

// A file that can't be opened gives an empty vector, not an error.
std::vector<char> fileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> folderEntries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no set order; sorted names let two listings be compared with ==.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<float> decodedAudio(const std::filesystem::path& file)
{
    const auto samples = TempoEstimator::load(file, std::numeric_limits<double>::infinity());
    return {samples.begin(), samples.end()};
}

} // namespace quintrel::test
