#pragma once
// quintrel-cli listen [OPTIONS]: the Audio In panel in a terminal. Runs the
// app's listening session on an input and prints, once a second, what the
// panel shows: the tempo and how sure it is, the input level and the status
// line.

#include "analysis/tempo/tempo_range.hpp"
#include "cli/command.hpp"
#include "input/channel_mode.hpp"
#include "input/input_device.hpp"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quintrel::cli {

// Returns success when listening ended as asked (the time was up, or SIGINT
// or SIGTERM); commandFailed when there is no such input, it can't be opened,
// it was away longer than --give-up-after or the output couldn't be written; usageError for a
// malformed command line.
int runListen(Arguments arguments);

struct ListenOptions {
    std::optional<std::string> device;       // an id or a name; none: the session's choice
    std::optional<ChannelMode> channels;     // none: the session's own mode
    std::optional<unsigned long> seconds;    // none: until stopped
    std::optional<unsigned long> giveUpAfter; // seconds an input may be away; none: waited for
    std::optional<TempoRange> range;         // none: the search's own tempo
    bool json = false;
    bool dances = false; // also the dances the tempo fits
    bool help = false;
};

// Throws UsageError for an unknown option, a missing or malformed value, or
// an argument that is not an option.
ListenOptions parseListenOptions(Arguments arguments);

// `--device` names no single listed input; what() says so.
class DeviceChoiceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The id of the input that `wanted` names: the listed id it spells in
// decimal, otherwise the one input with exactly that name.
std::uint32_t chooseDevice(const std::vector<InputDevice>& devices, std::string_view wanted);

} // namespace quintrel::cli
