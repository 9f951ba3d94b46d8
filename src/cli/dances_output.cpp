// The dances column and JSON fields.

#include "cli/dances_output.hpp"

#include "cli/output.hpp"
#include "state/readout/readout.hpp"

#include <algorithm>
#include <cmath>

namespace quintrel::cli {

std::optional<std::vector<DanceFit>> shownDances(const std::optional<TempoEstimator::Result>& tempo,
                                                 const std::optional<TempoLevels>& levels, const MeterReading& meter)
{
    if (!tempo)
        return std::nullopt;
    const std::span<const OtherReading> readings =
        levels ? std::span<const OtherReading>(levels->readings) : std::span<const OtherReading>();
    return matchDances(tempo->bpm, readings, meter.meter);
}

std::string dancesColumn(const std::optional<std::vector<DanceFit>>& dances)
{
    if (!dances || dances->empty())
        return std::string(noTempo);
    const bool anyFits = std::any_of(dances->begin(), dances->end(), [](const DanceFit& fit) { return fit.fits(); });
    std::string column = anyFits ? "" : "close: ";
    bool first = true;
    for (const DanceFit& fit : *dances) {
        if (fit.fits() != anyFits)
            continue;
        column += first ? "" : ", ";
        first = false;
        column += fit.dance->name;
        column += ' ';
        if (anyFits)
            column += oneDecimal(fit.mpm);
        else
            column += (fit.offBy < 0 ? "\u2212" : "+") + oneDecimal(std::abs(fit.offBy));
    }
    return column;
}

void addDanceFields(JsonObject& object, const MeterReading& meter, const std::optional<std::vector<DanceFit>>& dances)
{
    object["meter"] = dances && meter.meter ? JsonObject(meterName(*meter.meter)) : nullptr;
    if (!dances) {
        object["dances"] = nullptr;
        return;
    }
    JsonObject list = JsonObject::array();
    for (const DanceFit& fit : *dances) {
        JsonObject item;
        item["name"] = fit.dance->name;
        item["beatsPerBar"] = fit.dance->beatsPerBar;
        item["bpm"] = rounded(fit.bpm, 100);
        item["mpm"] = rounded(fit.mpm, 100);
        item["fits"] = fit.fits();
        list.push_back(std::move(item));
    }
    object["dances"] = std::move(list);
}

} // namespace quintrel::cli
