// Leftover copies of killed tag writes, removed from the folders a command touches.

#include "cli/leftover_cleanup.hpp"

#include "cli/output.hpp"
#include "tags/tempo_tags.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace quintrel::cli {

namespace {

namespace fs = std::filesystem;

std::string folderOf(const fs::path& file)
{
    const auto folder = file.parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

} // namespace

std::vector<std::string> foldersOf(const std::vector<std::string>& files)
{
    std::vector<std::string> folders;
    const auto add = [&folders](const std::string& folder) {
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    };
    for (const std::string& file : files) {
        add(folderOf(file));
        std::error_code error;
        if (fs::is_symlink(file, error)) {
            const auto target = fs::canonical(file, error);
            if (!error)
                add(folderOf(target));
        }
    }
    return folders;
}

std::vector<std::string> cleanLeftoverCopies(const char* command, const std::vector<std::string>& files,
                                             bool listOnly)
{
    std::vector<std::string> copies;
    for (const std::string& folder : foldersOf(files)) {
        for (const auto& copy : listOnly ? tags::leftoverCopies(folder) : tags::removeLeftoverCopies(folder)) {
            copies.push_back(copy.string());
            if (listOnly)
                writeNow(stderr, "quintrel-cli " + std::string(command) + ": would remove " + escapedControls(copy.string()) +
                                     ", a copy a stopped tag write left behind\n");
        }
    }
    return copies;
}

} // namespace quintrel::cli
