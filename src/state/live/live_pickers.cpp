// The input panel's pickers over the live part: the device by its place in
// the picker's entries, and the channel modes' labels.

#include "state/live/live_part.hpp"
#include "state/qt_values.hpp"

#include <algorithm>

namespace quintrel {

QStringList LivePart::deviceEntries() const
{
    QStringList entries;
    for (const InputDevice& device : devices())
        entries << QString::fromStdString(device.name);
    if (session_->selectedDeviceAway())
        entries << tr("%1 (not connected)").arg(QString::fromStdString(session_->selectedDevice()->name));
    return entries;
}

int LivePart::deviceIndex() const
{
    if (session_->selectedDeviceAway())
        return static_cast<int>(devices().size()); // the last entry
    const auto id = deviceID();
    const auto& list = devices();
    const auto found =
        std::find_if(list.begin(), list.end(), [&id](const InputDevice& device) { return id && device.id == *id; });
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

void LivePart::setDeviceIndex(int index)
{
    // The entry of an input that is away selects what is selected already.
    const auto& list = devices();
    if (index >= 0 && static_cast<std::size_t>(index) < list.size())
        setDeviceID(list[static_cast<std::size_t>(index)].id);
}

QStringList LivePart::channelModeNames()
{
    return rawValues(allChannelModes);
}

} // namespace quintrel
