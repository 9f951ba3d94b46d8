// The dances the shown tempo fits, and the read-out line's form.

#include "state/readout/dance_fits.hpp"

#include <algorithm>
#include <cmath>

namespace quintrel {

namespace {

// As close as the analysis calls two readings the same.
bool sameTempo(double a, double b)
{
    return std::abs(a / b - 1.0) < 0.01;
}

std::vector<DanceFit> dancesAt(double bpm, const OfferedReadings* offered, std::optional<Meter> meter)
{
    if (!(bpm > 0))
        return {};
    const std::vector<OtherReading> readings = offered ? readingsBeside(*offered, bpm) : std::vector<OtherReading>{};
    return matchDances(bpm, readings, meter);
}

} // namespace

std::vector<OtherReading> readingsBeside(const OfferedReadings& offered, double shown)
{
    std::vector<OtherReading> readings;
    const auto add = [&](double bpm) {
        if (!(bpm > 0) || sameTempo(bpm, shown))
            return;
        const bool repeated = std::any_of(readings.begin(), readings.end(),
                                          [&](const OtherReading& kept) { return sameTempo(kept.bpm, bpm); });
        if (!repeated)
            readings.push_back({bpm, 0});
    };
    // Halved or doubled (or a live reading counted at), the tempo the
    // audio gave is a reading of its own.
    add(offered.base);
    for (const double bpm : offered.alternatives)
        add(bpm);
    return readings;
}

DanceLine danceLine(double bpm, const OfferedReadings* offered, std::optional<Meter> meter)
{
    std::vector<DanceFit> found = dancesAt(bpm, offered, meter);
    const auto fitting = static_cast<std::size_t>(
        std::count_if(found.begin(), found.end(), [](const DanceFit& fit) { return fit.fits(); }));
    DanceLine line;
    if (fitting > 0) {
        found.resize(fitting);
        line.form = fitting == 1 ? DanceLine::Form::oneFit : DanceLine::Form::severalFit;
        line.dances = std::move(found);
    } else if (!found.empty()) {
        line.form = DanceLine::Form::closeOnly;
        line.dances = {found.front()};
    }
    return line;
}

std::optional<DanceFit> firstFittingDance(double bpm, const OfferedReadings* offered, std::optional<Meter> meter)
{
    const std::vector<DanceFit> found = dancesAt(bpm, offered, meter);
    if (found.empty() || !found.front().fits())
        return std::nullopt;
    return found.front();
}

} // namespace quintrel
