// Runs quintrel-cli-live, beside quintrel-cli, for the subcommands that need Qt.

#include "cli/live_launcher.hpp"

#include "cli/output.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace quintrel::cli {

namespace {

// The live program sits beside this one, wherever both were installed.
std::filesystem::path liveProgram()
{
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path() : self.parent_path()) / "quintrel-cli-live";
}

} // namespace

int runLive(std::string_view name, Arguments arguments)
{
    const std::string program = liveProgram().string();
    std::vector<std::string> words{program, std::string(name)};
    for (const std::string_view argument : arguments)
        words.emplace_back(argument);
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    std::fflush(nullptr);
    ::execv(program.c_str(), argv.data());
    const int reason = errno;
    writeNow(stderr, "quintrel-cli " + std::string(name) + ": can't run " + program + ": " +
                         std::strerror(reason) + "\n");
    return commandFailed;
}

} // namespace quintrel::cli
