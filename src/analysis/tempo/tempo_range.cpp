// Tempo ranges: parsed from "LO-HI", named, and a search's tempo folded into one.

#include "analysis/tempo/tempo_range.hpp"

#include "analysis/tempo/tempo_search_internal.hpp"

#include <array>
#include <cctype>
#include <charconv>
#include <optional>

namespace quintrel {

namespace {

// The shortest text that reads back as exactly `value`.
std::string numberText(double value)
{
    // The shortest form of a double never needs more than 24 characters, so 32 leave room.
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return error == std::errc{} ? std::string(buffer.data(), end) : std::string("?");
}

std::string rangeText(double lo, double hi)
{
    return numberText(lo) + "-" + numberText(hi);
}

// A tempo without a sign or an exponent at the start of `text`; moves `text`
// past it. None when `text` doesn't start with one.
std::optional<double> takeTempo(std::string_view& text)
{
    // from_chars alone would also take a minus sign, "inf" or "nan"; the digit test refuses these,
    // and ".5" too.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front())))
        return std::nullopt;
    double value = 0;
    // In fixed format reading stops at an "e": "1e2-200" gives 1 and leaves "e2-200", which
    // parse() then refuses for want of a dash.
    const auto [stop, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error != std::errc{})
        return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(stop - text.data()));
    return value;
}

} // namespace

TempoRange::TempoRange(double lo, double hi) : lo_(lo), hi_(hi)
{
    // Written as a negation so that a NaN bound fails as well. Together with lo < hi below, this
    // puts both bounds within the limits.
    if (!(lo >= slowestBound && hi <= fastestBound))
        throw TempoRangeError("the tempo range must lie within 20 to 400 BPM, not '" + rangeText(lo, hi) + "'");
    if (!(lo < hi))
        throw TempoRangeError("the tempo range must go from a slower to a faster tempo, not '" +
                              rangeText(lo, hi) + "'");
}

TempoRange TempoRange::parse(std::string_view text)
{
    std::string_view rest = text;
    const auto lo = takeTempo(rest);
    const bool dash = lo && rest.starts_with('-');
    if (dash)
        rest.remove_prefix(1);
    const auto hi = dash ? takeTempo(rest) : std::nullopt;
    // Text left over is an error too: "80-160-200" still holds "-200" here.
    if (!hi || !rest.empty())
        throw TempoRangeError("the tempo range must be two tempi as LO-HI, e.g. 80-160, not '" +
                              std::string(text) + "'");
    // hi is only read after a dash, and a dash only counted after lo, so both have values here.
    return TempoRange(*lo, *hi);
}

std::string TempoRange::text() const
{
    return rangeText(lo_, hi_);
}

bool TempoRange::holds(double bpm) const noexcept
{
    // For 80-160 this accepts 78.4 to 163.2.
    return bpm >= lo_ * lowTolerance && bpm <= hi_ * highTolerance;
}

double foldIntoRange(double bpm, const TempoRange& range)
{
    return tempo_search::foldIntoWindow(bpm, range.lo() * TempoRange::lowTolerance,
                                        range.hi() * TempoRange::highTolerance)
        .value_or(bpm);
}

FoldableTempo foldableTempo(const TempoEstimator::Search& search)
{
    const tempo_search::AutocorrelationLookup lookup(search.autocorrelation);
    const auto support = [&lookup](double bpm) { return lookup.support(bpm); };
    const auto bar = [&lookup](double bpm) { return lookup.bar(bpm); };

    FoldableTempo foldable;
    foldable.unranged = search.result;
    foldable.foldedFrom =
        tempo_search::applyThreeOverTwo(search.result.bpm, search.octaveDoubled, support, bar);
    for (std::size_t i = 0; i < foldable.confidences.size(); ++i)
        foldable.confidences[i] =
            tempo_search::confidence(support(foldable.foldedFrom * tempo_search::octaveFactors[i]));
    return foldable;
}

RangedTempo FoldableTempo::in(const TempoRange& range) const
{
    const std::optional<std::size_t> octave = tempo_search::octaveIntoWindow(
        foldedFrom, range.lo() * TempoRange::lowTolerance, range.hi() * TempoRange::highTolerance);
    const std::size_t taken = octave.value_or(0);
    return {{foldedFrom * tempo_search::octaveFactors[taken], confidences[taken]}, octave.has_value()};
}

RangedTempo applyTempoRange(const TempoEstimator::Search& search, const TempoRange& range)
{
    return foldableTempo(search).in(range);
}

} // namespace quintrel
