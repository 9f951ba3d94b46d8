#pragma once
// How sure an estimate is, in the words the read-out and the command line use.

#include <string_view>

namespace quintrel {

enum class ConfidenceLevel { steady, fairlySure, uncertain };

// Steady from confidence_bands::steadyBeat, fairly sure from clearBeat,
// otherwise uncertain.
ConfidenceLevel confidenceLevel(double confidence);

// "Steady beat", "Fairly sure", "Uncertain: no clear beat"
std::string_view confidenceText(ConfidenceLevel level);

} // namespace quintrel
