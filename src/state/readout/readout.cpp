// The read-out's texts, free of the locale.

#include "state/readout/readout.hpp"

#include <array>
#include <charconv>

namespace quintrel {

namespace {
// printf's "%.*f" without the C locale's say over the decimal separator
// (QCoreApplication adopts the user's locale at start).
std::string fixed(double value, int decimals)
{
    std::array<char, 400> buffer{}; // room for the largest double in full
    const auto end =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals).ptr;
    return std::string(buffer.data(), end);
}
} // namespace

std::string tempoText(double bpm)
{
    return fixed(bpm, 1);
}

std::string readoutTempoText(std::optional<double> bpm)
{
    if (!bpm)
        return "\u2013 \u2013 \u2013";
    return tempoText(*bpm);
}

std::string confidenceTooltip(double confidence)
{
    return "Confidence " + fixed(confidence * 100.0, 0) + "%";
}

std::string tempoRangeName(const std::optional<TempoRange>& range)
{
    if (!range)
        return "Any";
    std::string name = range->text();
    name.replace(name.find('-'), 1, "\u2013");
    return name;
}

std::string outOfRangeTooltip(double confidence, std::string_view rangeName)
{
    return confidenceTooltip(confidence) + "\nOutside the tempo range " + std::string(rangeName);
}

} // namespace quintrel
