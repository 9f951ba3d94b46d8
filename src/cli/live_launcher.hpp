#pragma once
// Runs a live subcommand (devices, listen) in quintrel-cli-live, the program
// beside this one that links Qt (the store runs listening on its event loop).

#include "cli/command.hpp"

#include <string_view>

namespace quintrel::cli {

// Replaces this process with `quintrel-cli-live NAME ARGUMENTS...`; returns
// only when that fails, with commandFailed after saying why on stderr.
int runLive(std::string_view name, Arguments arguments);

} // namespace quintrel::cli
