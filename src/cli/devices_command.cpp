// quintrel-cli devices: the audio inputs, as text or JSON.

#include "cli/devices_command.hpp"

#include "cli/command_line.hpp"
#include "cli/json.hpp"
#include "cli/output.hpp"
#include "cli/sound_system.hpp"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace quintrel::cli {

namespace {

// Asks the sound system for its inputs and prints them as tab-separated text or JSON. runDevices()
// hands its steps to runCommand(), which starts the printing only after a well-formed command line
// that doesn't ask for help. printDevices() then tells an empty list from a missing sound server,
// and joins the lines of deviceTextLine() or deviceJsonLine() into one string before writing it.
constexpr std::string_view usageLine = "Usage: quintrel-cli devices [--json]\n";

std::string helpText()
{
    std::string text(usageLine);
    text += R"(Lists the audio inputs that 'quintrel-cli listen' can measure, one line per
input in the order the sound system gives them.

Options:
  --json      print one JSON object per input instead of text columns
  -h, --help  show this help and exit

Output: four columns separated by tabs
  ID        the number that 'listen --device' takes; numbers follow the order
            of this list, so a name stays valid when inputs come and go
  CHANNELS  the input's channel count; 'listen --channels' needs 2 or more
  DEFAULT   "*" for the system's default input, "-" for the others
  NAME      the input's name, which 'listen --device' also takes
For example:
  1	2	*	Built-in Audio Analog Stereo
  2	1	-	USB Microphone
With no inputs nothing is printed and a note goes to standard error; without
a sound server to ask, that is an error.

Output with --json: one object per line and input, e.g.
  {"id": 1, "channels": 2, "default": true, "name": "Built-in Audio Analog Stereo"}

Exit status:
  0  the list was printed, even an empty one
  1  no sound server answers, or the list could not be written
  2  the command line is wrong
)";
    return text;
}

struct DevicesOptions {
    bool json = false;
    bool help = false;
};

// operands() is not called, so a stray argument, as in "devices foo", makes parse() throw a
// UsageError.
DevicesOptions parseOptions(Arguments arguments)
{
    DevicesOptions options;
    CommandLine line;
    line.flag("--json", options.json);
    line.flag("-h,--help", options.help);
    line.parse(arguments);
    return options;
}

// Returns the exit status.
int printDevices(const DevicesOptions& options)
{
    std::optional<SoundSystem> soundSystem;
    try {
        soundSystem.emplace();
    } catch (const SoundSystemMissing& missing) {
        writeNow(stderr, std::string("quintrel-cli devices: ") + missing.what() + "\n");
        return commandFailed;
    }
    // Listed before the default is asked for, so that the ids follow the
    // list's order as they do in `listen`.
    const std::vector<InputDevice> devices = InputDevice::all();
    const std::optional<std::uint32_t> defaultID = InputDevice::defaultID();
    if (devices.empty()) {
        // An empty list is an answer only from a sound server that runs.
        if (const auto reason = InputDevice::unavailableReason()) {
            writeNow(stderr, std::string("quintrel-cli devices: ") + reason->what() + "\n");
            return commandFailed;
        }
        writeNow(stderr, "quintrel-cli devices: No audio input found.\n");
        return success;
    }
    std::string list;
    for (const InputDevice& device : devices) {
        const bool isDefault = device.id == defaultID;
        list += options.json ? deviceJsonLine(device, isDefault) : deviceTextLine(device, isDefault);
    }
    if (!writeNow(stdout, list)) {
        writeNow(stderr, std::string("quintrel-cli devices: can't write the list: ") +
                             std::strerror(errno) + "\n");
        return commandFailed;
    }
    return success;
}

} // namespace

std::string deviceTextLine(const InputDevice& device, bool isDefault)
{
    std::string line = std::to_string(device.id);
    line += '\t';
    line += std::to_string(device.channels);
    // The mark brings the tabs on both sides with it, so the name can follow directly.
    line += isDefault ? "\t*\t" : "\t-\t";
    line += device.name;
    line += '\n';
    return line;
}

std::string deviceJsonLine(const InputDevice& device, bool isDefault)
{
    JsonObject object;
    object["id"] = device.id;
    object["channels"] = device.channels;
    object["default"] = isDefault;
    object["name"] = device.name;
    return jsonLine(object);
}

int runDevices(Arguments arguments)
{
    return runCommand("devices", usageLine, arguments, parseOptions, helpText,
                      [](const DevicesOptions& options) -> int { exitSkippingStaticTeardown(printDevices(options)); });
}

} // namespace quintrel::cli
