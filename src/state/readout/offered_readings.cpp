// The readings the window offers besides the tempo it shows.

#include "state/readout/offered_readings.hpp"

#include "state/readout/readout.hpp"

#include <algorithm>
#include <cmath>

namespace quintrel {

namespace {

// As close as the analysis calls two readings the same.
bool sameTempo(double a, double b)
{
    return std::abs(a / b - 1.0) < 0.01;
}

} // namespace

OfferedReadings offeredReadings(double found, const TempoLevels& levels, std::optional<double> taken,
                                const std::optional<TempoRange>& range)
{
    OfferedReadings offered;
    offered.levelDoubt = levels.levelDoubt;
    if (taken && range)
        taken = foldIntoRange(*taken, *range);
    if (taken && sameTempo(*taken, found))
        taken.reset();
    if (!taken) {
        offered.base = found;
        for (const OtherReading& reading : levels.readings)
            offered.alternatives.push_back(reading.bpm);
        return offered;
    }
    offered.base = *taken;
    offered.found = found;
    offered.alternatives.push_back(found);
    for (const OtherReading& reading : levels.readings) {
        const bool repeated = std::any_of(offered.alternatives.begin(), offered.alternatives.end(),
                                          [&](double kept) { return sameTempo(kept, reading.bpm); });
        if (!repeated && !sameTempo(reading.bpm, *taken))
            offered.alternatives.push_back(reading.bpm);
    }
    return offered;
}

std::string alternativesText(const std::vector<double>& tempi)
{
    std::string text;
    for (std::size_t i = 0; i < tempi.size(); ++i)
        text += (i ? " / " : "") + readoutTempoText(tempi[i]);
    return text;
}

} // namespace quintrel
