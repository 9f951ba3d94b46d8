#pragma once
// An opt-in tempo range: the octave the user expects their music in. The
// search's own answer stays the default; with a range chosen, a reading of
// two-thirds of a clave or bossa tempo is checked, and the result is folded
// by octaves into the range.

#include "analysis/tempo_estimator.hpp"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quintrel {

// A tempo range that can't be: malformed, reversed or beyond 20..400 BPM.
// what() says what is wrong, for the user.
class TempoRangeError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// lo < hi, both within 20..400 BPM. A range narrower than an octave is
// allowed; more tempi then fall outside it.
class TempoRange {
public:
    static constexpr double slowestBound = 20.0;
    static constexpr double fastestBound = 400.0;
    // A tempo this little outside the range still counts as inside it: the
    // range held is [lo * 0.98, hi * 1.02].
    static constexpr double lowTolerance = 0.98;
    static constexpr double highTolerance = 1.02;

    // Throws TempoRangeError.
    TempoRange(double lo, double hi);
    // "LO-HI" with two decimal numbers, e.g. "80-160" or "72.5-145".
    // Throws TempoRangeError.
    static TempoRange parse(std::string_view text);

    double lo() const noexcept { return lo_; }
    double hi() const noexcept { return hi_; }
    // What parse() reads back: "80-160".
    std::string text() const;
    // Within the range and its tolerance.
    bool holds(double bpm) const noexcept;

    bool operator==(const TempoRange&) const = default;

private:
    double lo_;
    double hi_;
};

struct RangedTempo {
    TempoEstimator::Result result;
    // The tempo lies within the range (and its tolerance); false when no
    // octave of it does and it stayed as it was.
    bool inRange = true;
};

// A tempo folded by octaves into the range (and its tolerance), as a search's
// result is; the tempo as it is when no octave of it lies there.
double foldIntoRange(double bpm, const TempoRange& range);

// A tempo as any range folds it, without the search it came from: what a
// range reads of a search, kept so that a range can be applied to a file's
// map without the windows' autocorrelations.
struct FoldableTempo {
    // The tempo without a range.
    TempoEstimator::Result unranged;
    // The tempo a range folds by octaves (the three-over-two check already
    // applied), and the confidence of each of its octaves the fold may
    // take: × 1, 2, 1/2, 4 and 1/4, in that order.
    double foldedFrom = 0;
    std::array<double, 5> confidences{};
    bool operator==(const FoldableTempo&) const = default;

    RangedTempo in(const TempoRange& range) const;
};

// What applyTempoRange() reads of the search under any range.
FoldableTempo foldableTempo(const TempoEstimator::Search& search);

// The search's result with the range applied: the three-over-two check,
// the fold into the range and the confidence of the final tempo. Without a
// range this is not called: the search's own result stands.
RangedTempo applyTempoRange(const TempoEstimator::Search& search, const TempoRange& range);

} // namespace quintrel
