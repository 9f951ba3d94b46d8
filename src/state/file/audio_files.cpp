// The walk through dropped folders. The kinds of the entries come with the
// listing, so a large folder costs no look-up per file unless it is a link.

#include "state/file/audio_files.hpp"

#include "analysis/audio_extensions.hpp"

#include <QFile>

#include <algorithm>
#include <set>
#include <system_error>

namespace quintrel {

namespace {

bool isHidden(const std::filesystem::path& path)
{
    const auto name = path.filename().native();
    return !name.empty() && name.front() == '.';
}



void findInFolder(const std::filesystem::path& folder, std::vector<FoundFile>& found)
{
    namespace fs = std::filesystem;
    // Folders already walked, by their real location: a link back up the
    // tree would otherwise be walked for ever.
    std::set<fs::path> walked;
    std::vector<fs::path> pending{folder};
    while (!pending.empty()) {
        const fs::path current = pending.back();
        pending.pop_back();
        std::error_code error;
        const fs::path real = fs::canonical(current, error);
        if (error || !walked.insert(real).second)
            continue;
        std::vector<fs::directory_entry> entries;
        for (fs::directory_iterator it(current, error), end; !error && it != end; it.increment(error))
            entries.push_back(*it);
        std::sort(entries.begin(), entries.end());
        std::vector<fs::path> subfolders;
        for (const auto& entry : entries) {
            if (isHidden(entry.path()))
                continue;
            std::error_code kindError;
            if (entry.is_directory(kindError))
                subfolders.push_back(entry.path());
            else if (entry.is_regular_file(kindError) && isNamedLikeAudio(entry.path()))
                found.push_back({entry.path(),
                                 entry.is_symlink(kindError) ? realLocation(entry.path())
                                                             : fromPath(real / entry.path().filename()),
                                 folder});
        }
        pending.insert(pending.end(), subfolders.rbegin(), subfolders.rend());
    }
}

} // namespace

std::vector<FoundFile> findAudioFiles(const std::vector<std::filesystem::path>& paths)
{
    std::vector<FoundFile> found;
    for (const auto& path : paths) {
        std::error_code error;
        if (std::filesystem::is_directory(path, error))
            findInFolder(path, found);
        else
            found.push_back({path, realLocation(path)});
    }
    return found;
}

QString realLocation(const std::filesystem::path& file)
{
    std::error_code error;
    const std::filesystem::path real = std::filesystem::weakly_canonical(file, error);
    return fromPath(error ? file : real);
}

QString fromPath(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

QString pathInFolder(const FoundFile& found)
{
    if (found.folder.empty())
        return {};
    // Found by walking the folder, so the file's path starts with it.
    return fromPath(found.file.lexically_relative(found.folder));
}

} // namespace quintrel
