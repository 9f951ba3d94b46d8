#pragma once
// How the beats of a piece group into bars: in twos and fours (duple) or in
// threes (triple). A dancer needs it to tell a waltz from a foxtrot at the
// same tempo; it does not depend on the metrical level the tempo is read at.
//
// Plain values: safe to copy between threads.

#include <optional>
#include <span>
#include <string_view>

namespace quintrel {

enum class Meter { duple, triple };

struct MeterReading {
    // None: the two groupings were too close to call, or the meter was not
    // measured.
    std::optional<Meter> meter;
    // 0..1: how clearly the chosen grouping wins; 0 when there is none.
    double confidence = 0;
    bool operator==(const MeterReading&) const = default;
};

// "duple" or "triple": the data formats' (JSON, the library's) names.
constexpr std::string_view meterName(Meter meter)
{
    return meter == Meter::triple ? "triple" : "duple";
}

// The meter a name of meterName() stands for; none for any other text.
constexpr std::optional<Meter> meterNamed(std::string_view name)
{
    if (name == "triple")
        return Meter::triple;
    if (name == "duple")
        return Meter::duple;
    return std::nullopt;
}

// One meter for several readings of the same music (the live windows kept
// for one read-out): the grouping with the greater sum of confidences, its
// confidence the margin over the other per reading, unmeasured readings
// counting as none. None when no reading is measured or the sums tie.
MeterReading voteMeter(std::span<const MeterReading> readings);

} // namespace quintrel
