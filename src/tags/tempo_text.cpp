// Tempo values as tag text: written plainly, read leniently.

#include "tags/tempo_tags.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace quintrel::tags {

namespace {

bool isBlank(char c)
{
    // The cast is needed because std::isspace is undefined for negative values other than EOF,
    // which is what bytes above 127 are where char is signed.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::string tagTempoText(double bpm, int decimals)
{
    decimals = std::clamp(decimals, 0, 2);
    // With 127.125 and two decimals, 12712.5 rounds to 12713 and gives "127.13", where printf
    // alone would print "127.12".
    const double scale = decimals == 0 ? 1.0 : decimals == 1 ? 10.0 : 100.0;
    // std::round goes half away from zero; printf alone would round the
    // binary value half to even.
    const double rounded = std::round(bpm * scale) / scale;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
    return buffer;
}

std::string displayTempo(double bpm)
{
    std::string text = tagTempoText(bpm, 2);
    // Two decimals always leave a point in a finite number's text, so the loop can't eat the zeros
    // of the whole part: "100.00" shrinks to "100." and then to "100", while "127.50" stops at
    // "127.5".
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

std::optional<double> parseTempo(std::string_view text)
{
    text = trimmed(text);
    // The number, then at most a unit after it.
    std::size_t end = 0;
    bool separatorSeen = false;
    while (end < text.size()) {
        const char c = text[end];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            ++end;
        } else if ((c == '.' || c == ',') && !separatorSeen) {
            // Point and comma share one flag, so a second separator ends the number: "1.234,5"
            // leaves ",5" over, which is no unit, and the whole text is refused.
            separatorSeen = true;
            ++end;
        } else {
            break;
        }
    }
    std::string number(text.substr(0, end));
    const std::string_view rest = trimmed(text.substr(end));
    if (!rest.empty()) {
        // Case and the space before the unit don't matter: "128 BPM" and "128bpm" both pass, but
        // "128 bpm x" doesn't.
        std::string unit(rest);
        std::transform(unit.begin(), unit.end(), unit.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (unit != "bpm")
            return std::nullopt;
    }
    // std::from_chars takes only a point as the decimal separator, whatever the locale.
    std::replace(number.begin(), number.end(), ',', '.');
    if (number.empty() || number == ".")
        return std::nullopt;
    // A lone separator was refused above, so at least one digit is left after this and front()
    // below is valid. "128," has become "128." and ends as "128"; ".5" becomes "0.5".
    if (number.back() == '.')
        number.pop_back();
    if (number.front() == '.')
        number.insert(number.begin(), '0');
    double value = 0;
    const auto [last, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Both limits are themselves accepted. A number too large for a double comes back as an error,
    // so it is refused here too.
    if (error != std::errc() || last != number.data() + number.size() || !(value >= minTagTempo) ||
        !(value <= maxTagTempo))
        return std::nullopt;
    return value;
}

std::string describe(const WriteOutcome& outcome)
{
    using Kind = WriteOutcome::Kind;
    switch (outcome.kind) {
    case Kind::written: {
        std::string dropped;
        for (std::size_t i = 0; i < outcome.dropped.size(); ++i)
            dropped += (i == 0 ? "" : i + 1 == outcome.dropped.size() ? " and " : ", ") + outcome.dropped[i];
        if (outcome.dryRun)
            return (outcome.existing ? "Would replace the tempo " + displayTempo(*outcome.existing) + " with " +
                                           outcome.text
                                     : "Would write the tempo " + outcome.text) +
                   (dropped.empty() ? "" : ", dropping damaged tags: " + dropped);
        return "Tempo " + outcome.text + " written to the file's tags" +
               (dropped.empty() ? "" : "; dropped damaged tags: " + dropped);
    }
    case Kind::keptExisting:
        return "Kept the tempo " + displayTempo(outcome.existing.value_or(0)) +
               " already in the file's tags";
    case Kind::keptUnreadable:
        return "Kept \"" + outcome.existingText.value_or("") + "\" in the file's tempo tag, which isn't a tempo";
    case Kind::unchanged:
        return "The file's tags already say " + outcome.text;
    case Kind::notSupported:
        return "This file's format has no tag for a tempo";
    }
    return {};
}

} // namespace quintrel::tags
