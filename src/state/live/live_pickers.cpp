// The input panel's pickers over the live part: the device by its place in
// the list, and the channel modes' labels.

#include "state/live/live_part.hpp"
#include "state/qt_values.hpp"

#include <algorithm>

namespace quintrel {

int LivePart::deviceIndex() const
{
    const auto id = deviceID();
    const auto& list = devices();
    const auto found =
        std::find_if(list.begin(), list.end(), [&id](const InputDevice& device) { return id && device.id == *id; });
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

void LivePart::setDeviceIndex(int index)
{
    const auto& list = devices();
    if (index >= 0 && static_cast<std::size_t>(index) < list.size())
        setDeviceID(list[static_cast<std::size_t>(index)].id);
}

QStringList LivePart::channelModeNames()
{
    return rawValues(allChannelModes);
}

} // namespace quintrel
