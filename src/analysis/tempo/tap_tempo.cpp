// The tempo of a series of taps.

#include "analysis/tempo/tap_tempo.hpp"

#include <algorithm>

namespace quintrel {

namespace {
double secondsBetween(TapTime from, TapTime to)
{
    return (to - from).count();
}
} // namespace

void TapTempo::tap(TapTime at)
{
    // No ordering check: a tap earlier than the last (a clock set back) has
    // a negative gap and simply continues the series.
    if (!taps.empty() && secondsBetween(taps.back(), at) > resetAfter)
        taps.clear();
    taps.push_back(at);
    const auto keep = static_cast<std::size_t>(std::max<std::int64_t>(maxTaps, 0));
    if (taps.size() > keep)
        taps.erase(taps.begin(), taps.end() - static_cast<std::ptrdiff_t>(keep));
}

std::optional<double> TapTempo::bpm() const
{
    if (taps.size() < 2)
        return std::nullopt;
    // Only the first and last taps and the count matter: the mean interval.
    const double interval = secondsBetween(taps.front(), taps.back()) / static_cast<double>(taps.size() - 1);
    if (!(interval > 0.0))
        return std::nullopt;
    return 60.0 / interval;
}

} // namespace quintrel
