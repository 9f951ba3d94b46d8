#pragma once
// quintrel-cli devices [--json]: the audio inputs that `listen` can use, one
// line per input in the system's order.

#include "cli/command.hpp"
#include "input/input_device.hpp"

#include <string>

namespace quintrel::cli {

// Returns success, also when there are no inputs; commandFailed when the list
// couldn't be written; usageError for a malformed command line.
int runDevices(Arguments arguments);

// "ID<tab>CHANNELS<tab>* or -<tab>NAME\n": "*" marks the system's default.
std::string deviceTextLine(const InputDevice& device, bool isDefault);

// {"id": 1, "channels": 2, "default": true, "name": "..."} and a newline.
std::string deviceJsonLine(const InputDevice& device, bool isDefault);

} // namespace quintrel::cli
