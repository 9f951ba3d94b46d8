#pragma once
// Audio files with tags for the tag tests, made with the ffmpeg command.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quintrel::test {

// One format the tags are written into: the file's extension and the ffmpeg
// arguments that encode it.
struct TagFormat {
    std::string extension;
    std::string encoder;
    bool takesDecimals;
};

const std::vector<TagFormat>& tagFormats();

// A short click track in the given format; extraArguments (metadata, say)
// go before the output name.
std::filesystem::path makeTaggedFile(const std::filesystem::path& folder, const std::string& name,
                                     const TagFormat& format, const std::string& extraArguments = {});

std::vector<char> fileBytes(const std::filesystem::path& file);

// Every entry of a folder, by name.
std::vector<std::string> folderEntries(const std::filesystem::path& folder);

// The fully decoded audio, as the analysis reads it.
std::vector<float> decodedAudio(const std::filesystem::path& file);

} // namespace quintrel::test
