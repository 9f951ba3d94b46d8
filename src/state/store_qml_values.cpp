// The store's properties as QML reads them: optional and non-Qt values as
// QVariants, the pickers' names and indexes.

#include "state/qt_values.hpp"
#include "state/readout.hpp"
#include "state/store_state.hpp"

#include <QVariantMap>

#include <algorithm>

namespace quintrel {

namespace {

QVariant toVariant(const std::optional<TempoEstimator::Result>& result)
{
    if (!result)
        return {};
    return QVariantMap{{QStringLiteral("bpm"), result->bpm}, {QStringLiteral("confidence"), result->confidence}};
}

QVariantMap toVariantMap(const InputDevice& device)
{
    return QVariantMap{{QStringLiteral("id"), device.id},
                       {QStringLiteral("name"), QString::fromStdString(device.name)},
                       {QStringLiteral("channels"), static_cast<qlonglong>(device.channels)}};
}

} // namespace

QVariant TempoStore::bpmVariant() const
{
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
    return static_cast<int>(state_->tap.taps.size());
}

QVariant TempoStore::fileNameVariant() const
{
    return toVariant(state_->fileName);
}

QVariant TempoStore::fileResultVariant() const
{
    return toVariant(state_->fileResult);
}

QVariant TempoStore::fileErrorVariant() const
{
    return toVariant(state_->fileError);
}

QVariantList TempoStore::devicesVariant() const
{
    QVariantList list;
    for (const InputDevice& device : state_->devices)
        list.push_back(toVariantMap(device));
    return list;
}

QVariant TempoStore::deviceIDVariant() const
{
    return state_->deviceID ? QVariant(*state_->deviceID) : QVariant();
}

void TempoStore::setDeviceIDVariant(const QVariant& id)
{
    bool isNumber = false;
    const uint value = id.toUInt(&isNumber);
    setDeviceID(id.isNull() || !isNumber ? std::nullopt : std::optional<std::uint32_t>(value));
}

QVariant TempoStore::selectedDeviceVariant() const
{
    const auto device = selectedDevice();
    return device ? QVariant(toVariantMap(*device)) : QVariant();
}

int TempoStore::channelModeIndex() const
{
    const auto found = std::find(allChannelModes.begin(), allChannelModes.end(), state_->channelMode);
    return static_cast<int>(found - allChannelModes.begin());
}

void TempoStore::setChannelModeIndex(int index)
{
    if (index >= 0 && static_cast<std::size_t>(index) < allChannelModes.size())
        setChannelMode(allChannelModes[static_cast<std::size_t>(index)]);
}

int TempoStore::tempoRangeIndex() const
{
    if (!state_->tempoRange)
        return 0;
    const auto& offered = offeredTempoRanges();
    const auto found = std::find(offered.begin(), offered.end(), *state_->tempoRange);
    return found == offered.end() ? -1 : 1 + static_cast<int>(found - offered.begin());
}

void TempoStore::setTempoRangeIndex(int index)
{
    const auto& offered = offeredTempoRanges();
    if (index == 0)
        setTempoRange(std::nullopt);
    else if (index > 0 && static_cast<std::size_t>(index) <= offered.size())
        setTempoRange(offered[static_cast<std::size_t>(index - 1)]);
}

QVariant TempoStore::liveResultVariant() const
{
    return toVariant(state_->liveResult);
}

QVariant TempoStore::inputErrorVariant() const
{
    return toVariant(state_->inputError);
}

QStringList TempoStore::sourceNames()
{
    QStringList names;
    for (const Source source : allSources)
        names.push_back(toQString(rawValue(source)));
    return names;
}

QString TempoStore::tempoRangeName() const
{
    return toQString(quintrel::tempoRangeName(state_->tempoRange));
}

QStringList TempoStore::tempoRangeNames()
{
    QStringList names{toQString(quintrel::tempoRangeName(std::nullopt))};
    for (const TempoRange& range : offeredTempoRanges())
        names.push_back(toQString(quintrel::tempoRangeName(range)));
    return names;
}

QStringList TempoStore::channelModeNames()
{
    QStringList names;
    for (const ChannelMode mode : allChannelModes)
        names.push_back(toQString(rawValue(mode)));
    return names;
}

} // namespace quintrel
