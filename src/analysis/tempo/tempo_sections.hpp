#pragma once
// A tempo map cut into sections of steady tempo: where a track holds its
// tempo, where it changes, and how fast it drifts.

#include "analysis/tempo/tempo_map.hpp"

#include <optional>
#include <vector>

namespace quintrel {

struct TempoSection {
    double start = 0; // seconds
    double end = 0;
    double bpm = 0;        // the median of its windows' tempi
    double confidence = 0; // the mean of its windows' confidences
    bool operator==(const TempoSection&) const = default;
};

struct TempoSections {
    static constexpr double shortestSection = 20.0; // seconds
    // A window belongs to the section while its tempo lies within this of the
    // section's tempo around it.
    static constexpr double tolerance = 0.02;
    // The share of the track one section covers in a steady track.
    static constexpr double steadyShare = 0.9;

    // In order, none overlapping. Between two sections the change lies where
    // the map located it, else halfway between their nearest windows; only
    // where more than a window's length of windows fits neither side is a
    // gap left between them.
    std::vector<TempoSection> sections;
    // One section covers at least 90 % of the track, leaving out the
    // stretches where no window has a clear beat (an intro or an outro
    // without drums, a break) and an intro or outro outside every section
    // that is too short for one, and its tempo moves less than 2 % from end
    // to end.
    bool steady = false;
    // The slope of a line fitted to the main (longest) section's windows, in
    // BPM per minute; none without a section.
    std::optional<double> driftBpmPerMinute;
};

// Sections of at least about 20 s. A window counts towards a section while
// its tempo is within 2 % of the tempo of the section's last few windows, so
// a slow drift stays one section and an abrupt change starts another. One or
// two windows at another tempo (an octave misread, a fill) do not cut a
// section; at twice or half its tempo they count towards it, folded. A run at
// an octave of the same tempo on both sides, no longer than 16 bars of it (a
// half-time or double-time break), is folded into one section with them.
TempoSections tempoSections(const TempoMap& map);

} // namespace quintrel
