#include "analysis/tempo/meter.hpp"

namespace quintrel {

MeterReading voteMeter(std::span<const MeterReading> readings)
{
    double triple = 0;
    double duple = 0;
    for (const MeterReading& reading : readings) {
        if (!reading.meter)
            continue;
        (*reading.meter == Meter::triple ? triple : duple) += reading.confidence;
    }
    if (readings.empty() || triple == duple)
        return {};
    const double margin = triple > duple ? triple - duple : duple - triple;
    return {triple > duple ? Meter::triple : Meter::duple, margin / static_cast<double>(readings.size())};
}

} // namespace quintrel
