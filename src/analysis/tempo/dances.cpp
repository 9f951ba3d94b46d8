// The dance table and the matching of a tempo and its other readings to it.

#include "analysis/tempo/dances.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace quintrel {

namespace {

// Competition tempi of the World DanceSport Federation (WDSF) and the
// German dance sport association (DTV), in bars per minute. Samba and Paso
// Doble are counted in two beats a bar (100-104 and 120-124 BPM).
constexpr std::array<Dance, 10> table{{
    {"Slow Waltz", 3, 28, 30},
    {"Tango", 4, 31, 33},
    {"Viennese Waltz", 3, 58, 60},
    {"Slow Foxtrot", 4, 28, 30},
    {"Quickstep", 4, 50, 52},
    {"Samba", 2, 50, 52},
    {"Cha-Cha", 4, 30, 32},
    {"Rumba", 4, 25, 27},
    {"Paso Doble", 2, 60, 62},
    {"Jive", 4, 42, 44},
}};

// Dancers read MPM to a tenth: a tempo whose MPM shows as the edge of a
// range fits it, though the search's 0.01 BPM put it a hair outside.
double outsideBy(const Dance& dance, double exactMpm)
{
    const double tenths = std::round(exactMpm * 10.0);
    if (tenths < dance.slowestMpm * 10.0)
        return (tenths - dance.slowestMpm * 10.0) / 10.0;
    if (tenths > dance.fastestMpm * 10.0)
        return (tenths - dance.fastestMpm * 10.0) / 10.0;
    return 0;
}

} // namespace

std::span<const Dance> ballroomDances()
{
    return table;
}

std::vector<DanceFit> matchDances(double bpm, std::span<const OtherReading> readings,
                                  std::optional<Meter> meter)
{
    // The answer first, then the readings in their order: on a tie the
    // earlier reading keeps the dance.
    std::vector<double> tempi{bpm};
    for (const OtherReading& reading : readings)
        tempi.push_back(reading.bpm);

    struct Found {
        DanceFit fit;
        std::size_t reading;
    };
    std::vector<Found> found;
    for (const Dance& dance : table) {
        if (meter && dance.meter() != *meter)
            continue;
        std::optional<Found> best;
        for (std::size_t i = 0; i < tempi.size(); ++i) {
            if (!(tempi[i] > 0))
                continue;
            const double mpm = tempi[i] / dance.beatsPerBar;
            const double off = outsideBy(dance, mpm);
            if (std::abs(off) > DanceMatch::closeMpm)
                continue;
            if (!best || std::abs(off) < std::abs(best->fit.offBy))
                best = Found{{&dance, tempi[i], mpm, off}, i};
        }
        if (best)
            found.push_back(*best);
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.fit.fits() != b.fit.fits())
            return a.fit.fits();
        if (a.fit.fits())
            return a.reading < b.reading;
        return std::abs(a.fit.offBy) < std::abs(b.fit.offBy);
    });
    std::vector<DanceFit> fits;
    fits.reserve(found.size());
    for (const Found& f : found)
        fits.push_back(f.fit);
    return fits;
}

} // namespace quintrel
