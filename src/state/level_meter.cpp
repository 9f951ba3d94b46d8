// The level meter's scale.

#include "state/level_meter.hpp"

#include <algorithm>
#include <cmath>

namespace quintrel {

namespace {
constexpr float floorLevel = 0.000001f;
constexpr float redAbove = -3.0f;
constexpr float orangeAbove = -12.0f;
constexpr float emptyAt = -60.0f;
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

} // namespace quintrel
