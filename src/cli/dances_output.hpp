#pragma once
// What --dances adds to a tempo's line (analyse and listen): the DANCES
// column, and the "meter" and "dances" fields of --json.

#include "analysis/tempo/dances.hpp"
#include "analysis/tempo/meter.hpp"
#include "analysis/tempo/tempo_levels.hpp"
#include "analysis/tempo_estimator.hpp"
#include "cli/json.hpp"

#include <optional>
#include <string>
#include <vector>

namespace quintrel::cli {

// The dances the shown tempo or one of its other readings fits or comes
// close to (matchDances), the meter leaving out the other meter's; none
// without a tempo.
std::optional<std::vector<DanceFit>> shownDances(const std::optional<TempoEstimator::Result>& tempo,
                                                 const std::optional<TempoLevels>& levels, const MeterReading& meter);

// "Slow Waltz 29.5" (each that fits, with its bars per minute to 0.1, in
// matchDances' order, ", " between them); else "close: Rumba −1.5" (each
// that comes close, by how many bars per minute it is too slow, with U+2212,
// or "+" too fast); "-" when there are none or no tempo.
std::string dancesColumn(const std::optional<std::vector<DanceFit>>& dances);

// "meter": "triple", "duple" or null (unsure, or no tempo), and "dances":
// [{"name": "Slow Waltz", "beatsPerBar": 3, "bpm": 88.5, "mpm": 29.5,
// "fits": true}, ...] (bpm and mpm to 0.01), null without a tempo.
void addDanceFields(JsonObject& object, const MeterReading& meter, const std::optional<std::vector<DanceFit>>& dances);

} // namespace quintrel::cli
