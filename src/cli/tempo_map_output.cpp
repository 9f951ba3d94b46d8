// The section lines and JSON fields that analyse --map prints for a file.

#include "cli/tempo_map_output.hpp"

#include "analysis/tempo/tempo_summary.hpp"
#include "cli/output.hpp"
#include "state/readout/readout.hpp"

#include <cmath>

namespace quintrel::cli {

namespace {

// One decimal, for times: 12.34 s gives 12.3.
JsonObject seconds(double value)
{
    return rounded(value, 10);
}

// Two decimals, for tempi, confidences and the drift: 127.996 gives 128.0.
JsonObject hundredths(double value)
{
    return rounded(value, 100);
}

} // namespace

// The sections are derived from the map after the range was applied to it, so the two can't
// disagree about the octave.
FileTempoMap fileTempoMap(const TempoMapSearch& search, const std::optional<TempoRange>& range)
{
    FileTempoMap found;
    found.map = search.map(range);
    found.sections = tempoSections(found.map);
    return found;
}

std::string sectionLines(const TempoSections& sections)
{
    std::string lines;
    for (const TempoSection& section : sections.sections)
        lines += "\t" + clockTime(section.start) + "\u2013" + clockTime(section.end) + "\t" + tempoText(section.bpm) +
                 "\n";
    return lines;
}

void addTempoMapFields(JsonObject& object, const std::optional<FileTempoMap>& found)
{
    if (!found) {
        // The keys are written even without a map, so a reader finds the same fields for every
        // file.
        for (const char* key : {"sections", "steady", "driftBpmPerMinute", "map"})
            object[key] = nullptr;
        return;
    }
    // Starts as an array, so that a map without sections gives [] and not null, which stands for
    // an unread file.
    JsonObject sections = JsonObject::array();
    for (const TempoSection& section : found->sections.sections) {
        JsonObject item;
        item["start"] = seconds(section.start);
        item["end"] = seconds(section.end);
        item["bpm"] = hundredths(section.bpm);
        item["confidence"] = hundredths(section.confidence);
        sections.push_back(std::move(item));
    }
    object["sections"] = std::move(sections);
    object["steady"] = found->sections.steady;
    const auto& drift = found->sections.driftBpmPerMinute;
    object["driftBpmPerMinute"] = drift ? hundredths(*drift) : JsonObject(nullptr);
    JsonObject map = JsonObject::array();
    for (const TempoPoint& point : found->map.points) {
        const auto& tempo = point.tempo;
        // Each point is a [time, tempo, confidence] triple. A point without a tempo keeps its
        // place and length, as in [12.3, null, null].
        map.push_back({seconds(point.time), tempo ? hundredths(tempo->bpm) : JsonObject(nullptr),
                       tempo ? hundredths(tempo->confidence) : JsonObject(nullptr)});
    }
    object["map"] = std::move(map);
}

} // namespace quintrel::cli
