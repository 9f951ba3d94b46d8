// Channel modes: their shown names and the samples each takes from a buffer.

#include "input/channel_mode.hpp"

namespace quintrel {

std::string_view rawValue(ChannelMode mode)
{
    switch (mode) {
    case ChannelMode::stereo:
        return "Stereo (1+2)";
    case ChannelMode::left:
        return "Mono: input 1";
    case ChannelMode::right:
        return "Mono: input 2";
    }
    return {};
}

std::optional<ChannelMode> channelModeFromRaw(std::string_view text)
{
    for (const ChannelMode mode : allChannelModes) {
        if (rawValue(mode) == text)
            return mode;
    }
    return std::nullopt;
}

} // namespace quintrel
