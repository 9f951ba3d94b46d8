#pragma once
// The live read-out's tempo over the last five minutes, one value a second,
// and the tempo of a steady minute as a reference: whether a band speeds up
// or drags shows against it. The reference holds through a drift; once the
// tempo has stayed far from it for a while (another track), it is looked for
// again in what follows. Positions are fractions of the plot,
// x from five minutes ago (0) to now (1), y from the top.

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

namespace quintrel {

class LiveTempoHistory {
public:
    static constexpr std::size_t capacity = 300;     // five minutes of seconds
    static constexpr std::size_t steadySeconds = 60; // the reference minute
    static constexpr double tolerance = 0.02;
    // Further than this from the reference for this many seconds with a
    // tempo in a row: the reference is looked for afresh.
    static constexpr double newTempoTolerance = 0.08;
    static constexpr std::size_t newTempoSeconds = 30;

    struct Point {
        double x = 0;
        double y = 0;
    };

    // One second's read-out; none: no tempo shown that second.
    void add(std::optional<double> bpm);
    void clear();

    bool empty() const noexcept { return values_.empty(); }
    std::size_t size() const noexcept { return values_.size(); }
    // Seconds added since the history was cleared, the ones that no longer
    // fit among them: the newest second's time, in seconds since then.
    std::size_t secondsHeard() const noexcept { return heard_; }
    // The held second `index` (0 the oldest): its tempo, its time in
    // seconds since the history was cleared, and where it lies across the plot.
    std::optional<double> valueAt(std::size_t index) const { return values_.at(index); }
    double timeOf(std::size_t index) const;
    double xOf(std::size_t index) const;
    // Where a time, in seconds since the history was cleared, lies across
    // the plot (below 0 when it is older than the five minutes shown).
    double xOfTime(double seconds) const;
    // The median of the first 60 seconds in a row that all lie within 2 % of
    // it, since the history was cleared or the reference last let go; kept
    // until 30 seconds with a tempo in a row lie more than 8 % from it.
    std::optional<double> reference() const noexcept { return reference_; }

    // Runs of seconds with a tempo, as lines.
    std::vector<std::vector<Point>> lines() const;
    std::optional<double> referenceY() const;
    double highestBpm() const;
    double lowestBpm() const;
    double yOf(double bpm) const;

private:
    struct Bounds {
        double low = 0;
        double high = 0;
    };
    // The tempi at the bottom and top edges.
    Bounds bounds() const;
    void findReference();

    std::deque<std::optional<double>> values_;
    std::size_t heard_ = 0;
    // The last seconds in a row with a tempo, at most a minute of them: the
    // candidates for the reference.
    std::vector<double> run_;
    std::optional<double> reference_;
    // Seconds in a row far from the reference.
    std::size_t farSeconds_ = 0;
};

} // namespace quintrel
