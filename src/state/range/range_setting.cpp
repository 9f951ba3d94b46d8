// The range choice and where it is kept.

#include "state/range/range_setting.hpp"

#include "state/qt_values.hpp"
#include "state/range/ranged_results.hpp"
#include "state/readout/readout.hpp"

#include <QSettings>

#include <algorithm>
#include <utility>

namespace quintrel {

namespace {

const QString tempoRangeKey = QStringLiteral("tempoRange");

} // namespace

RangeSetting::RangeSetting(std::shared_ptr<QSettings> settings) : settings_(std::move(settings))
{
    const QString stored = settings_->value(tempoRangeKey).toString();
    for (const TempoRange& range : offeredTempoRanges()) {
        if (stored == toQString(range.text()))
            range_ = range;
    }
}

void RangeSetting::set(std::optional<TempoRange> range)
{
    range_ = range;
    if (range)
        settings_->setValue(tempoRangeKey, toQString(range->text()));
    else
        settings_->remove(tempoRangeKey);
    settings_->sync(); // the process may end without a chance to flush
    emit changed();
}

int RangeSetting::index() const
{
    if (!range_)
        return 0;
    const auto& offered = offeredTempoRanges();
    const auto found = std::find(offered.begin(), offered.end(), *range_);
    return found == offered.end() ? -1 : 1 + static_cast<int>(found - offered.begin());
}

bool RangeSetting::isChoice(int index)
{
    return index >= 0 && static_cast<std::size_t>(index) <= offeredTempoRanges().size();
}

std::optional<TempoRange> RangeSetting::choice(int index)
{
    if (index <= 0 || !isChoice(index))
        return std::nullopt;
    return offeredTempoRanges()[static_cast<std::size_t>(index - 1)];
}

QString RangeSetting::name() const
{
    return toQString(tempoRangeName(range_));
}

QStringList RangeSetting::names()
{
    QStringList names{toQString(tempoRangeName(std::nullopt))};
    for (const TempoRange& range : offeredTempoRanges())
        names.push_back(toQString(tempoRangeName(range)));
    return names;
}

} // namespace quintrel
