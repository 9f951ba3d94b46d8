#pragma once
// Finding the audio files that dropped or chosen paths stand for: the files
// themselves, and the audio files in folders, each with what tells it apart
// from the other names it may have.

#include <QString>
#include <QStringList>

#include <filesystem>
#include <vector>

namespace quintrel {

// A file to add, and what tells it apart: its real location.
struct FoundFile {
    std::filesystem::path file;
    QString key;
    // The folder given that the file was found in, empty for a file given
    // by itself.
    std::filesystem::path folder = {};
};

// Files as they are, folders as the audio files in them (named like audio,
// isNamedLikeAudio) and their subfolders (depth first in name order, subfolders after the files beside
// them; hidden ones and symbolic-link loops left out), in the order given.
std::vector<FoundFile> findAudioFiles(const std::vector<std::filesystem::path>& paths);

// What tells a file apart from the other names it may have: its real
// location, as far as it exists (FoundFile::key).
QString realLocation(const std::filesystem::path& file);

// A path as Qt shows it.
QString fromPath(const std::filesystem::path& path);

// Where a found file lies in the folder given ("live/set 1/intro.flac"),
// empty for a file given by itself.
QString pathInFolder(const FoundFile& found);

} // namespace quintrel
