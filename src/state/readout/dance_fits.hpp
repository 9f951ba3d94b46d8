#pragma once
// Which dances the tempo the window shows fits, from that tempo and every
// other reading the window knows of it, and the form the read-out's line
// takes. The read-out, the list and its tables all go through this one rule.
// Pure values, free of Qt: any thread.

#include "analysis/tempo/dances.hpp"
#include "analysis/tempo/meter.hpp"
#include "state/readout/offered_readings.hpp"

#include <optional>
#include <vector>

namespace quintrel {

// The readings besides the tempo shown (BPM, after the read-out's factor):
// the one it was taken from or halved or doubled from, and the offered
// alternatives, strongest first, leaving out any within 1 % of the shown.
std::vector<OtherReading> readingsBeside(const OfferedReadings& offered, double shown);

// What the read-out's line says, by the dances found (matchDances' order):
struct DanceLine {
    enum class Form {
        oneFit,     // "Slow Waltz · 29.5 bars per minute"
        severalFit, // "Fits: Cha-Cha 30.5, Paso Doble 61.0"
        closeOnly,  // "No dance at this tempo: Rumba is 25–27", the nearest close one
        none,       // "No dance at this tempo"
    };
    Form form = Form::none;
    // The dances that fit, the answer's first; for closeOnly the nearest
    // close one alone; empty for none.
    std::vector<DanceFit> dances;
    bool operator==(const DanceLine&) const = default;
};

// The line for the shown tempo `bpm` with `offered` (none for taps) under
// `meter` (none: not known, both meters count).
DanceLine danceLine(double bpm, const OfferedReadings* offered, std::optional<Meter> meter);

// The first dance that fits, none when only close ones (or none) do.
std::optional<DanceFit> firstFittingDance(double bpm, const OfferedReadings* offered, std::optional<Meter> meter);

} // namespace quintrel
