#pragma once
// The file name extensions of audio files, lower case and without the dot:
// what a user's audio file is called, whatever FFmpeg makes of its bytes.

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>

namespace quintrel {

inline constexpr std::array<std::string_view, 27> audioFileExtensions = {
    "wav", "wave", "w64", "aif", "aiff", "aifc", "mp3", "m4a", "aac",
    "flac", "ogg", "oga", "opus", "wv",  "ape",  "wma",  "mka", "mp4",
    "caf", "au",  "snd", "ac3", "mp2",  "amr", "3gp",  "webm", "tta",
};

// True when the name ends in one of them, in any case: "Song.FLAC".
inline bool isNamedLikeAudio(const std::filesystem::path& file)
{
    std::string extension = file.extension().string();
    if (extension.size() < 2)
        return false;
    extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(audioFileExtensions.begin(), audioFileExtensions.end(), extension) != audioFileExtensions.end();
}

} // namespace quintrel
