// The store's properties as QML reads them: optional and non-Qt values as
// QVariants, and the pickers' indexes.

#include "state/file/file_part.hpp"
#include "state/live/live_part.hpp"
#include "state/qt_values.hpp"
#include "state/range/range_setting.hpp"
#include "state/readout/readout.hpp"
#include "state/tap/tap_part.hpp"
#include "state/tempo_store.hpp"

#include <QVariantMap>

#include <algorithm>

namespace quintrel {

namespace {

// Turns the store's state into values QML can bind to, and QML's writes back into calls of the
// typed setters. Nothing is cached here: a getter asks the store or one of its parts on each read,
// so a binding refreshes when the property's NOTIFY signal fires. An absent optional becomes an
// empty QVariant. Pickers work with indexes, and the index setters check theirs first and do
// nothing when it names no choice.
QVariant toVariant(const std::optional<TempoEstimator::Result>& result)
{
    if (!result)
        return {};
    return QVariantMap{{QStringLiteral("bpm"), result->bpm}, {QStringLiteral("confidence"), result->confidence}};
}

QVariantMap toVariantMap(const InputDevice& device)
{
    // QML reads these keys by name, so renaming one breaks the views without a compile error. The
    // channel count is cast to an integer type that QVariant has a constructor for.
    return QVariantMap{{QStringLiteral("id"), device.id},
                       {QStringLiteral("name"), QString::fromStdString(device.name)},
                       {QStringLiteral("channels"), static_cast<qlonglong>(device.channels)}};
}

} // namespace

QVariant TempoStore::bpmVariant() const
{
    // Kept in a local because bpm() is worked out anew on each call; the test and the value then
    // come from the same reading.
    const auto value = bpm();
    return value ? QVariant(*value) : QVariant();
}

QVariant TempoStore::confidenceVariant() const
{
    const auto value = confidence();
    return value ? QVariant(*value) : QVariant();
}

int TempoStore::tapCount() const
{
    return taps_->count();
}

QVariant TempoStore::fileNameVariant() const
{
    return toVariant(fileName());
}

QVariant TempoStore::fileResultVariant() const
{
    return toVariant(fileResult());
}

QVariant TempoStore::fileErrorVariant() const
{
    return toVariant(fileError());
}

QVariantList TempoStore::devicesVariant() const
{
    QVariantList list;
    for (const InputDevice& device : devices())
        list.push_back(toVariantMap(device));
    return list;
}

QVariant TempoStore::deviceIDVariant() const
{
    const auto id = deviceID();
    return id ? QVariant(*id) : QVariant();
}

void TempoStore::setDeviceIDVariant(const QVariant& id)
{
    bool isNumber = false;
    const uint value = id.toUInt(&isNumber);
    // A null variant, or one that doesn't convert to an unsigned number, clears the chosen device
    // instead of selecting device 0, which is what toUInt returns on failure.
    setDeviceID(id.isNull() || !isNumber ? std::nullopt : std::optional<std::uint32_t>(value));
}

QVariant TempoStore::selectedDeviceVariant() const
{
    const auto device = selectedDevice();
    return device ? QVariant(toVariantMap(*device)) : QVariant();
}

int TempoStore::channelModeIndex() const
{
    const auto found = std::find(allChannelModes.begin(), allChannelModes.end(), channelMode());
    // Relies on allChannelModes holding the current mode: unlike deviceIndex, a miss would give
    // the list's size, not -1.
    return static_cast<int>(found - allChannelModes.begin());
}

void TempoStore::setChannelModeIndex(int index)
{
    if (index >= 0 && static_cast<std::size_t>(index) < allChannelModes.size())
        setChannelMode(allChannelModes[static_cast<std::size_t>(index)]);
}

int TempoStore::tempoRangeIndex() const
{
    return range_->index();
}

void TempoStore::setTempoRangeIndex(int index)
{
    if (RangeSetting::isChoice(index))
        setTempoRange(RangeSetting::choice(index));
}

QVariant TempoStore::liveResultVariant() const
{
    return toVariant(liveResult());
}

QVariant TempoStore::inputErrorVariant() const
{
    return toVariant(inputError());
}

QStringList TempoStore::sourceNames()
{
    return rawValues(allSources);
}

} // namespace quintrel
