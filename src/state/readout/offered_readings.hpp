#pragma once
// What the window offers of a file's other readings: the tempo it is shown
// at (the reading the user took, else the one found), the way back to the
// one found, and the readings that may be meant instead. The read-out and
// the list both show them through this one rule. Pure values, free of Qt.

#include "analysis/tempo/tempo_levels.hpp"
#include "analysis/tempo/tempo_range.hpp"

#include <optional>
#include <string>
#include <vector>

namespace quintrel {

struct OfferedReadings {
    // The file's tempo before the read-out's factor, in BPM: the reading
    // taken, else the one found.
    double base = 0;
    // The tempo found (under the range), while another reading is taken:
    // the way back. None while the found one is shown.
    std::optional<double> found;
    // What the user may mean instead of base, strongest first: the found
    // tempo's other readings, or once one is taken, the found tempo and
    // the readings that are left.
    std::vector<double> alternatives;
    // The found tempo's level is in doubt (the file's, whatever was taken).
    bool levelDoubt = false;

    bool taken() const { return found.has_value(); }
    bool operator==(const OfferedReadings&) const = default;
};

// `found` is the tempo the search found under `range`, `levels` its other
// readings folded the same way; `taken` the tempo the user took, which a
// range folds by octaves as it folds the readings. A taken tempo within 1 %
// of the found one counts as none.
OfferedReadings offeredReadings(double found, const TempoLevels& levels, std::optional<double> taken,
                                const std::optional<TempoRange>& range);

// "86.7 / 65.0", one decimal each; empty for none.
std::string alternativesText(const std::vector<double>& tempi);

} // namespace quintrel
