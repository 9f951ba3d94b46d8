// The read-out's choice of source and factor, and what it derives from them.

#include "state/readout/readout_part.hpp"

#include "state/dances/dance_setting.hpp"
#include "state/file/file_part.hpp"
#include "state/live/live_part.hpp"
#include "state/qt_values.hpp"
#include "state/range/range_setting.hpp"
#include "state/tap/tap_part.hpp"

#include <QSettings>

#include <cmath>
#include <utility>

namespace quintrel {

namespace {

const QString sourceKey = QStringLiteral("source");

} // namespace

ReadoutPart::ReadoutPart(std::shared_ptr<QSettings> settings, Sources sources)
    : settings_(std::move(settings)), sources_(sources)
{
    const QString stored = settings_->value(sourceKey).toString();
    source_ = sourceFromRaw(stored.toStdString()).value_or(Source::tap);
    connect(&sources_.taps, &TapPart::tapChanged, this, &ReadoutPart::readoutChanged);
    connect(&sources_.file, &FilePart::resultChanged, this, &ReadoutPart::readoutChanged);
    connect(&sources_.live, &LivePart::resultChanged, this, &ReadoutPart::readoutChanged);
    connect(&sources_.range, &RangeSetting::changed, this, &ReadoutPart::readoutChanged);
    connect(&sources_.dances, &DanceSetting::changed, this, &ReadoutPart::readoutChanged);
}

void ReadoutPart::setSource(Source source)
{
    source_ = source;
    emit sourceChanged();
    emit readoutChanged();
    settings_->setValue(sourceKey, toQString(rawValue(source)));
    settings_->sync(); // the process may end without a chance to flush
}

void ReadoutPart::setFactor(double factor)
{
    factor_ = factor;
    emit factorChanged();
    emit readoutChanged();
}

const std::optional<TempoEstimator::Result>* ReadoutPart::shownResult() const
{
    switch (source_) {
    case Source::tap:
        return nullptr;
    case Source::file:
        return &sources_.file.result();
    case Source::input:
        return &sources_.live.result();
    }
    return nullptr;
}

std::optional<double> ReadoutPart::bpm() const
{
    std::optional<double> base;
    if (source_ == Source::tap) {
        if (const auto tapped = sources_.taps.tap().bpm())
            base = *tapped * sources_.dances.beatsPerTap();
    } else if (const auto* result = shownResult(); result && *result)
        base = (*result)->bpm;
    if (!base)
        return std::nullopt;
    return *base * factor_;
}

std::optional<double> ReadoutPart::confidence() const
{
    const auto* result = shownResult();
    if (!result || !*result)
        return std::nullopt;
    return (*result)->confidence;
}

bool ReadoutPart::inRange() const
{
    const auto& range = sources_.range.range();
    const auto* result = shownResult();
    // Of a folded result, the same as the fold's own verdict: only a tempo
    // no octave brought into the range lies outside it.
    return !range || !result || !*result || range->holds((*result)->bpm);
}

const OfferedReadings* ReadoutPart::shownReadings() const
{
    switch (source_) {
    case Source::tap:
        return nullptr;
    case Source::file: {
        const auto& readings = sources_.file.readings();
        return readings ? &*readings : nullptr;
    }
    case Source::input: {
        const auto& readings = sources_.live.readings();
        return readings ? &*readings : nullptr;
    }
    }
    return nullptr;
}

bool ReadoutPart::takeLiveReading(double bpm)
{
    const auto& result = sources_.live.result();
    if (source_ != Source::input || !result || !(bpm > 0))
        return false;
    setFactor(bpm / result->bpm);
    return true;
}

bool ReadoutPart::levelDoubt() const
{
    const OfferedReadings* readings = shownReadings();
    return readings && readings->levelDoubt;
}

QVariantList ReadoutPart::otherReadings() const
{
    QVariantList tempi;
    const OfferedReadings* readings = shownReadings();
    if (!readings || !readings->levelDoubt || readings->taken())
        return tempi;
    if (source_ == Source::input && factor_ != 1.0) {
        // A live reading counted at through the factor: the tempo measured
        // is the way back, and the one shown is not offered again.
        const double shown = readings->base * factor_;
        tempi << readings->base;
        for (const double bpm : readings->alternatives)
            if (std::abs(bpm / shown - 1.0) >= 0.01)
                tempi << bpm;
        return tempi;
    }
    for (const double bpm : readings->alternatives)
        tempi << bpm;
    return tempi;
}

QVariant ReadoutPart::foundTempo() const
{
    const OfferedReadings* readings = shownReadings();
    return readings && readings->found ? QVariant(*readings->found) : QVariant();
}

void ReadoutPart::halveTempo()
{
    const auto shown = bpm();
    if (shown && *shown * 0.5 >= lowestShownTempo)
        setFactor(factor_ * 0.5);
}

void ReadoutPart::doubleTempo()
{
    const auto shown = bpm();
    if (shown && *shown * 2.0 <= highestShownTempo)
        setFactor(factor_ * 2.0);
}

} // namespace quintrel
