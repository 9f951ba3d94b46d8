// Confidence as words.

#include "state/readout/confidence_level.hpp"

#include "analysis/tempo/confidence_bands.hpp"

namespace quintrel {

ConfidenceLevel confidenceLevel(double confidence)
{
    if (confidence >= confidence_bands::steadyBeat)
        return ConfidenceLevel::steady;
    if (confidence >= confidence_bands::clearBeat)
        return ConfidenceLevel::fairlySure;
    return ConfidenceLevel::uncertain;
}

std::string_view confidenceText(ConfidenceLevel level)
{
    switch (level) {
    case ConfidenceLevel::steady:
        return "Steady beat";
    case ConfidenceLevel::fairlySure:
        return "Fairly sure";
    case ConfidenceLevel::uncertain:
        return "Uncertain: no clear beat";
    }
    return "";
}

} // namespace quintrel
