#pragma once
// Direct questions to the PulseAudio server, for what Qt Multimedia 6.4
// gets wrong on Linux.

#include <chrono>
#include <optional>
#include <string>

namespace quintrel::pulse {

// The name of the server's default source, or none when the server does not
// answer within `timeout`. Blocks the calling thread for at most that long.
std::optional<std::string> defaultSourceName(std::chrono::milliseconds timeout);

// Whether a server answers within `timeout`. Qt lists no inputs without one.
bool serverAnswers(std::chrono::milliseconds timeout);

} // namespace quintrel::pulse
