#pragma once
// The tempo read-out's texts: what the number shows (and the clipboard gets)
// and the confidence tooltip. Independent of the locale.

#include <optional>
#include <string>

namespace quintrel {

// One decimal with a full stop, no grouping ("120.0"); "– – –" (en dashes)
// when there is no tempo.
std::string tempoText(std::optional<double> bpm);

// "Confidence 73%": the confidence as a whole percentage, not clamped.
std::string confidenceTooltip(double confidence);

} // namespace quintrel
