#pragma once
// The tempo read-out's texts: what the number shows (and the clipboard gets)
// and the confidence tooltip. Independent of the locale.

#include "analysis/tempo/tempo_range.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace quintrel {

// A tempo as every place shows, copies, exports or prints it: one decimal
// with a full stop, no grouping, rounded as printf's "%.1f" rounds the same
// double (83.25 is exactly that double and reads "83.2"). Any thread.
std::string tempoText(double bpm);

// tempoText, or "– – –" (en dashes) when there is no tempo.
std::string readoutTempoText(std::optional<double> bpm);

// "Confidence 73%": the confidence as a whole percentage, not clamped.
std::string confidenceTooltip(double confidence);

// The tempo range as the window names it: "80–160" (an en dash), "Any" for none.
std::string tempoRangeName(const std::optional<TempoRange>& range);

// The tooltip of a tempo that no octave brought into the range named
// `rangeName`: the confidence, then "Outside the tempo range 80–160" on a
// line of its own.
std::string outOfRangeTooltip(double confidence, std::string_view rangeName);

} // namespace quintrel
