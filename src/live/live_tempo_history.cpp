// The live tempo's history: the five-minute window, the steady minute found,
// and positions on the plot.

#include "live/live_tempo_history.hpp"

#include <algorithm>
#include <cmath>

namespace quintrel {

namespace {

// The tempo axis spans at least this many BPM, so that a steady band lies
// flat instead of its last decimals filling the plot.
constexpr double narrowestSpan = 10.0;

double median(std::vector<double> values)
{
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1)
        return *middle;
    return (*std::max_element(values.begin(), middle) + *middle) / 2.0;
}

} // namespace

void LiveTempoHistory::add(std::optional<double> bpm)
{
    values_.push_back(bpm);
    ++heard_;
    if (values_.size() > capacity)
        values_.pop_front();
    if (!bpm) {
        run_.clear();
        return;
    }
    run_.push_back(*bpm);
    if (run_.size() > steadySeconds)
        run_.erase(run_.begin());
    if (reference_) {
        if (std::abs(*bpm / *reference_ - 1.0) > newTempoTolerance)
            ++farSeconds_;
        else
            farSeconds_ = 0;
        if (farSeconds_ < newTempoSeconds)
            return;
        // Another tempo, not a drift: the last minute may already be its steady one.
        reference_.reset();
        farSeconds_ = 0;
    }
    findReference();
}

// The last minute of the run is steady when every second of it lies within 2 %
// of its median; otherwise the run's oldest seconds cannot start one.
void LiveTempoHistory::findReference()
{
    if (run_.size() < steadySeconds)
        return;
    const double middle = median(run_);
    const bool steady = std::all_of(run_.begin(), run_.end(),
                                    [middle](double bpm) { return std::abs(bpm / middle - 1.0) <= tolerance; });
    if (steady)
        reference_ = middle;
}

void LiveTempoHistory::clear()
{
    values_.clear();
    heard_ = 0;
    run_.clear();
    reference_.reset();
    farSeconds_ = 0;
}

LiveTempoHistory::Bounds LiveTempoHistory::bounds() const
{
    double low = reference_.value_or(HUGE_VAL), high = reference_.value_or(-HUGE_VAL);
    for (const auto& value : values_) {
        if (value) {
            low = std::min(low, *value);
            high = std::max(high, *value);
        }
    }
    if (low > high)
        return {};
    const double half = std::max(narrowestSpan, (high - low) * 1.2) / 2.0;
    return {(low + high) / 2.0 - half, (low + high) / 2.0 + half};
}

double LiveTempoHistory::lowestBpm() const
{
    return bounds().low;
}

double LiveTempoHistory::highestBpm() const
{
    return bounds().high;
}

double LiveTempoHistory::yOf(double bpm) const
{
    const auto [low, high] = bounds();
    if (!(high > low))
        return 0.5;
    return std::clamp((high - bpm) / (high - low), 0.0, 1.0);
}

std::vector<std::vector<LiveTempoHistory::Point>> LiveTempoHistory::lines() const
{
    std::vector<std::vector<Point>> out;
    std::vector<Point> line;
    for (std::size_t i = 0; i < values_.size(); ++i) {
        const double x = xOf(i);
        if (values_[i]) {
            line.push_back({x, yOf(*values_[i])});
        } else if (!line.empty()) {
            out.push_back(std::move(line));
            line.clear();
        }
    }
    if (!line.empty())
        out.push_back(std::move(line));
    return out;
}

double LiveTempoHistory::timeOf(std::size_t index) const
{
    return static_cast<double>(heard_ - values_.size() + index + 1);
}

// The newest second at the right edge, each older one a 299th of the width
// further left.
double LiveTempoHistory::xOfTime(double seconds) const
{
    return 1.0 - (static_cast<double>(heard_) - seconds) / static_cast<double>(capacity - 1);
}

double LiveTempoHistory::xOf(std::size_t index) const
{
    return xOfTime(timeOf(index));
}

std::optional<double> LiveTempoHistory::referenceY() const
{
    if (!reference_)
        return std::nullopt;
    return yOf(*reference_);
}

} // namespace quintrel
