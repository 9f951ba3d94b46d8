#pragma once
// Which input channels the live analysis listens to.

#include <array>
#include <optional>
#include <string_view>

namespace quintrel {

enum class ChannelMode {
    stereo, // the mean of inputs 1 and 2
    left,   // input 1
    right,  // input 2
};

inline constexpr std::array<ChannelMode, 3> allChannelModes{ChannelMode::stereo, ChannelMode::left,
                                                           ChannelMode::right};

// "Stereo (1+2)", "Mono: input 1", "Mono: input 2": also the text shown to the user.
std::string_view rawValue(ChannelMode mode);

// The mode whose raw value is exactly `text` (case-sensitive), or none.
std::optional<ChannelMode> channelModeFromRaw(std::string_view text);

} // namespace quintrel
