// The Dances option and the tap-per-bar choice, and where they are kept.

#include "state/dances/dance_setting.hpp"

#include <QSettings>

#include <utility>

namespace quintrel {

namespace {

const QString shownKey = QStringLiteral("dances");
const QString tapPerBarKey = QStringLiteral("tapPerBar");
const QString beatsPerBarKey = QStringLiteral("tapBeatsPerBar");

bool isBarLength(int beats)
{
    return beats == 3 || beats == 4;
}

} // namespace

DanceSetting::DanceSetting(std::shared_ptr<QSettings> settings) : settings_(std::move(settings))
{
    shown_ = settings_->value(shownKey, false).toBool();
    tapPerBar_ = settings_->value(tapPerBarKey, false).toBool();
    const int beats = settings_->value(beatsPerBarKey, 4).toInt();
    beatsPerBar_ = isBarLength(beats) ? beats : 4;
}

void DanceSetting::setShown(bool shown)
{
    if (shown == shown_)
        return;
    shown_ = shown;
    save();
}

void DanceSetting::setTapPerBar(bool perBar)
{
    if (perBar == tapPerBar_)
        return;
    tapPerBar_ = perBar;
    save();
}

void DanceSetting::setBeatsPerBar(int beats)
{
    if (!isBarLength(beats) || beats == beatsPerBar_)
        return;
    beatsPerBar_ = beats;
    save();
}

int DanceSetting::beatsPerTap() const
{
    return shown_ && tapPerBar_ ? beatsPerBar_ : 1;
}

std::optional<Meter> DanceSetting::tapMeter() const
{
    if (beatsPerTap() == 1)
        return std::nullopt;
    return beatsPerBar_ == 3 ? Meter::triple : Meter::duple;
}

void DanceSetting::save()
{
    settings_->setValue(shownKey, shown_);
    settings_->setValue(tapPerBarKey, tapPerBar_);
    settings_->setValue(beatsPerBarKey, beatsPerBar_);
    settings_->sync(); // the process may end without a chance to flush
    emit changed();
}

} // namespace quintrel
