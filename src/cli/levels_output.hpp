#pragma once
// What a tempo's other readings add to a file's line: the "or 86.7 / 65.0"
// column of analyse --alternatives, and the "alternatives" and "levelDoubt"
// fields of --json.

#include "analysis/tempo/tempo_levels.hpp"
#include "cli/json.hpp"

#include <optional>
#include <string>

namespace quintrel::cli {

// "or 86.7 / 65.0", each reading with one decimal, strongest first; "-" when
// there are none (or no tempo).
std::string levelsColumn(const std::optional<TempoLevels>& levels);

// "alternatives": [{"bpm": 86.67, "support": 0.91}, ...] (tempo and support
// to 0.01, strongest first) and "levelDoubt": true or false; both null
// without a tempo.
void addLevelFields(JsonObject& object, const std::optional<TempoLevels>& levels);

} // namespace quintrel::cli
