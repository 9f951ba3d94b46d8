#pragma once
// How an input level reads on the meter: decibels, colour and how full the
// bar is. All in single precision, as the level itself is.

namespace quintrel {

// 20 * log10(level), with levels below 0.000001 read as that (-120 dB).
float levelDecibels(float level);

enum class LevelColour { green, orange, red };

// Red above -3 dB, orange above -12 dB, green otherwise.
LevelColour levelColour(float decibels);

// The filled fraction of the bar: -60 dB and below empty, 0 dB and above full,
// linear in between.
double levelFill(float decibels);

} // namespace quintrel
