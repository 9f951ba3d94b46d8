// quintrel-cli: the tempo of music from the command line, for scripts and
// machines without a display. The first argument names the subcommand.

#include "cli/analyse_command.hpp"
#include "cli/command.hpp"
#include "cli/devices_command.hpp"
#include "cli/library_command.hpp"
#include "cli/listen_command.hpp"
#include "cli/tag_command.hpp"

#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace quintrel::cli;

struct Subcommand {
    std::string_view name;
    std::string_view summary;
    int (*run)(Arguments arguments);
};

constexpr std::array subcommands{
    Subcommand{"analyse", "print the tempo of audio files", runAnalyse},
    Subcommand{"tag", "write the tempo of audio files into their tags", runTag},
    Subcommand{"library", "export the kept results and your choices, or merge them in", runLibrary},
    Subcommand{"devices", "list the audio inputs to listen to", runDevices},
    Subcommand{"listen", "print the tempo of an audio input once a second", runListen},
};

std::string usageText()
{
    std::string text = "Usage: quintrel-cli COMMAND [OPTIONS] [ARGUMENTS]\n"
                       "Measures the tempo of music in beats per minute (BPM).\n"
                       "\n"
                       "Commands:\n";
    for (const auto& command : subcommands) {
        text += "  ";
        text += command.name;
        text += std::string(12 - command.name.size(), ' ');
        text += command.summary;
        text += '\n';
    }
    text += "\n"
            "Options:\n"
            "  -h, --help  show this help and exit\n"
            "  --version   show the version and exit\n"
            "\n"
            "Run 'quintrel-cli COMMAND --help' for a command's options, output and exit\n"
            "statuses. Exit status 2 means a wrong command line.\n";
    return text;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    if (arguments.empty()) {
        std::fputs(usageText().c_str(), stderr);
        return usageError;
    }
    const std::string_view first = arguments.front();
    if (first == "-h" || first == "--help") {
        std::fputs(usageText().c_str(), stdout);
        return success;
    }
    if (first == "--version") {
        std::printf("quintrel-cli %s\n", QUINTREL_VERSION);
        return success;
    }
    for (const auto& command : subcommands) {
        if (command.name == first)
            return command.run(Arguments(arguments).subspan(1));
    }
    std::string message = "quintrel-cli: unknown ";
    message += first.starts_with('-') ? "option '" : "command '";
    message += first;
    message += "'\nTry 'quintrel-cli --help' for more information.\n";
    std::fputs(message.c_str(), stderr);
    return usageError;
}
