#pragma once
// What the list keeps of a file's tempo over time: whether the track holds
// its tempo, and its sections, without a range and under each offered
// range, worked out once from the windows' searches so that the windows
// themselves need not be kept.

#include "analysis/tempo/tempo_map.hpp"
#include "analysis/tempo/tempo_range.hpp"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace quintrel {

// A track's sections in few bytes: the times and tempo, no confidence.
struct SectionShape {
    struct Span {
        float start = 0; // seconds
        float end = 0;
        float bpm = 0;
        bool operator==(const Span&) const = default;
    };
    bool steady = false;
    std::vector<Span> sections; // empty: no section of steady tempo at all

    static SectionShape of(const TempoMap& map);
    // Known to change: it has sections and is not steady.
    bool varies() const { return !sections.empty() && !steady; }
    // One line per section, "0:00–1:32  150.0"; empty without a section.
    QString text() const;
    bool operator==(const SectionShape&) const = default;
};

class RangedSections {
public:
    explicit RangedSections(const TempoMapSearch& search);

    // The shape under `range`: without a range for none, and also for a
    // range that is not offered, as RangedResults does.
    const SectionShape& under(const std::optional<TempoRange>& range) const;

private:
    // Without a range, then under each of offeredTempoRanges() in order.
    std::array<SectionShape, 6> shapes_;
};

} // namespace quintrel
