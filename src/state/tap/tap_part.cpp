// Taps in, the series out.

#include "state/tap/tap_part.hpp"

#include <utility>

namespace quintrel {

TapPart::TapPart(std::function<TapTime()> now) : now_(std::move(now)) {}

void TapPart::setTap(TapTempo tap)
{
    tap_ = std::move(tap);
    emit tapChanged();
}

void TapPart::registerTap()
{
    // Stale taps still count as a series here; TapTempo drops them itself.
    if (tap_.taps.empty())
        emit factorReset();
    TapTempo tapped = tap_;
    tapped.tap(now_());
    setTap(std::move(tapped));
}

void TapPart::reset()
{
    TapTempo emptied = tap_;
    emptied.taps.clear();
    setTap(std::move(emptied));
    emit factorReset();
}

} // namespace quintrel
