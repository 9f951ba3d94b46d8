#pragma once
// A tempo map in words: the times and the one line that says whether a
// track holds its tempo.

#include "analysis/tempo/tempo_sections.hpp"

#include <optional>
#include <string>

namespace quintrel {

// m:ss, rounded to the nearest second: "0:00", "1:32", "12:05".
std::string clockTime(double seconds);

// "Steady tempo" for one section that holds its tempo (a steady track, or
// one with a long stretch without a beat); "Drifts +1.8 BPM per minute" for
// one section whose tempo moves 2 % or more; "Tempo changes: 150.0 → 200.0
// at 1:32" at the first change between sections. None without a section.
std::optional<std::string> tempoSummary(const TempoSections& sections);

} // namespace quintrel
