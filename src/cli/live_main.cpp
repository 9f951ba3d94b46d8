// quintrel-cli-live: the live subcommands of quintrel-cli (devices, listen),
// which quintrel-cli runs here so that it needs no Qt itself.

#include "cli/command.hpp"
#include "cli/devices_command.hpp"
#include "cli/listen_command.hpp"

#include <cstdio>
#include <string_view>
#include <vector>

int main(int argc, char* argv[])
{
    using namespace quintrel::cli;
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const Arguments rest = arguments.empty() ? Arguments() : Arguments(arguments).subspan(1);
    if (!arguments.empty() && arguments.front() == "devices")
        return runDevices(rest);
    if (!arguments.empty() && arguments.front() == "listen")
        return runListen(rest);
    std::fputs("Usage: quintrel-cli-live devices|listen [OPTIONS]\n"
               "Run by quintrel-cli; see 'quintrel-cli --help'.\n",
               stderr);
    return usageError;
}
