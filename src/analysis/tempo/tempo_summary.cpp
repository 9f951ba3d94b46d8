// The words and times of a tempo map's summary line.

#include "analysis/tempo/tempo_summary.hpp"

#include <cmath>
#include <cstdio>

namespace quintrel {

namespace {

// printf's "%.1f" or "%+.1f"; the analysis never changes the C locale.
std::string decimal(const char* format, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

std::string clockTime(double seconds)
{
    const long total = std::lround(std::max(0.0, seconds));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}

std::optional<std::string> tempoSummary(const TempoSections& found)
{
    if (found.sections.empty())
        return std::nullopt;
    if (found.sections.size() == 1 && !found.steady && found.driftBpmPerMinute) {
        // One section that covers less of the track than a steady one, as
        // after a long intro without a beat, holds its tempo all the same
        // unless its tempo moves.
        const TempoSection& only = found.sections[0];
        const double movement = std::abs(*found.driftBpmPerMinute) * (only.end - only.start) / 60.0;
        if (movement >= TempoSections::tolerance * only.bpm)
            return "Drifts " + decimal("%+.1f", *found.driftBpmPerMinute) + " BPM per minute";
    }
    if (found.sections.size() == 1)
        return "Steady tempo";
    const TempoSection& before = found.sections[0];
    const TempoSection& after = found.sections[1];
    return "Tempo changes: " + decimal("%.1f", before.bpm) + " \u2192 " + decimal("%.1f", after.bpm) + " at " +
           clockTime(after.start);
}

} // namespace quintrel
