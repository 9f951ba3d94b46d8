#pragma once
// What `analyse --map` adds to a file's line: its sections as text lines,
// or the map, sections and verdict as JSON fields.

#include "analysis/tempo/tempo_map.hpp"
#include "analysis/tempo/tempo_sections.hpp"
#include "cli/json.hpp"

#include <optional>
#include <string>

namespace quintrel::cli {

struct FileTempoMap {
    TempoMap map;
    TempoSections sections;
};

// The map and its sections, folded into the range when one is given.
FileTempoMap fileTempoMap(const TempoMapSearch& search, const std::optional<TempoRange>& range);

// One line per section, indented by an empty first column:
// "\t0:00–1:32\t150.0\n".
std::string sectionLines(const TempoSections& sections);

// "sections", "steady", "driftBpmPerMinute" and "map"; null for each when
// the file could not be read. Times are rounded to 0.1 s, tempi and
// confidences to 0.01.
void addTempoMapFields(JsonObject& object, const std::optional<FileTempoMap>& found);

} // namespace quintrel::cli
