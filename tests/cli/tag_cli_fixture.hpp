#pragma once
// What the tests of quintrel-cli tag share: a folder of click tracks made
// with ffmpeg, the command run as a user would run it.

#include "support/cli_process.hpp"
#include "support/test_audio.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quintrel::test {

inline CliProcess::Outcome runCli(const std::vector<std::string>& arguments)
{
    return CliProcess(QUINTREL_CLI, arguments).finish();
}

inline std::string bytesOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TagCommandTest : public ::testing::Test {
protected:
    // A 120 BPM click track; extra ffmpeg arguments (tags) before the name.
    std::string click(const std::string& name, const std::string& extra = {})
    {
        const auto file = folder / name;
        makeClickTrack(file, 120, 20, 44100, 2, extra);
        return file.string();
    }

    std::vector<std::string> folderNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir folder;
};

} // namespace quintrel::test
