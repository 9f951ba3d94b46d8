#pragma once
// How an input level reads on the meter: decibels, colour and how full the
// bar is, and the hold that keeps each peak on show for a moment before the
// bar falls back. All in single precision, as the level itself is.

#include "analysis/tempo/tap_tempo.hpp"

namespace quintrel {

// 20 * log10(level), with levels below 0.000001 read as that (-120 dB).
float levelDecibels(float level);

enum class LevelColour { green, orange, red };

// Red above -3 dB, orange above -12 dB, green otherwise.
LevelColour levelColour(float decibels);

// The filled fraction of the bar: -60 dB and below empty, 0 dB and above full,
// linear in between.
double levelFill(float decibels);

// The meter's ballistics: a peak is shown at once and held for a second,
// then the bar falls at 20 dB a second until a new peak catches it or it is
// empty. Percussive input, whose peaks last a few milliseconds, so reads at
// its level instead of flashing between long empty stretches.
class PeakHold {
public:
    using Time = TapTime;
    static constexpr double holdSeconds = 1.0;
    static constexpr double fallDecibelsPerSecond = 20.0;
    // A peak this close under the held one (clicks of one track differ by a
    // trace) holds it on for another second, at the level already shown.
    static constexpr float renewWithinDecibels = 0.5f;
    // Where the bar is empty and the fall ends.
    static constexpr float emptyDecibels = -60.0f;

    // A level measured at `at`: the peak of the input since the last one.
    void observe(float level, Time at);
    // What the meter shows at `at` (not before the last observation), in
    // decibels: emptyDecibels once it has fallen that far, or before any peak.
    float decibels(Time at) const;
    // The same as a linear level, for the bar's own scale: the peak itself
    // while it is held, 0 when empty.
    float level(Time at) const;
    // Listening stopped: the bar is empty at once.
    void clear() { held_ = emptyDecibels; }

private:
    float held_ = emptyDecibels;
    float heldLevel_ = 0;
    Time heldAt_{};
};

} // namespace quintrel
