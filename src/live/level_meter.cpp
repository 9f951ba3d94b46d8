// The level meter's scale and its peak hold.

#include "live/level_meter.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace quintrel {

namespace {
constexpr float floorLevel = 0.000001f;
constexpr float redAbove = -3.0f;
constexpr float orangeAbove = -12.0f;
constexpr float emptyAt = PeakHold::emptyDecibels;
} // namespace

float levelDecibels(float level)
{
    // Written so that a NaN level reads as silence rather than poisoning the bar.
    return 20.0f * std::log10(level > floorLevel ? level : floorLevel);
}

LevelColour levelColour(float decibels)
{
    if (decibels > redAbove)
        return LevelColour::red;
    if (decibels > orangeAbove)
        return LevelColour::orange;
    return LevelColour::green;
}

double levelFill(float decibels)
{
    return std::clamp((decibels - emptyAt) / -emptyAt, 0.0f, 1.0f);
}

void PeakHold::observe(float level, Time at)
{
    const float peak = levelDecibels(level);
    if (peak <= emptyAt)
        return;
    const float shown = decibels(at);
    if (peak > shown) {
        held_ = peak;
        heldLevel_ = level;
        heldAt_ = at;
        return;
    }
    // Only while it is still held: once falling, the bar goes back up only
    // for a peak above it.
    const bool holding = held_ > emptyAt && at - heldAt_ < std::chrono::duration<double>(holdSeconds);
    if (holding && peak >= held_ - renewWithinDecibels)
        heldAt_ = at;
}

float PeakHold::decibels(Time at) const
{
    if (held_ <= emptyAt)
        return emptyAt;
    const double since = std::chrono::duration<double>(at - heldAt_).count();
    const double falling = std::max(since - holdSeconds, 0.0);
    return std::max(static_cast<float>(held_ - falling * fallDecibelsPerSecond), emptyAt);
}

float PeakHold::level(Time at) const
{
    const float shown = decibels(at);
    if (shown <= emptyAt)
        return 0.0f;
    // Exactly the peak while it is held.
    return shown == held_ ? heldLevel_ : std::pow(10.0f, shown / 20.0f);
}

} // namespace quintrel
