// The tempo plot's model: scales, line, bands, reference and the read-out at a
// point.

#include "state/file/tempo_plot_model.hpp"

#include "analysis/tempo/tempo_summary.hpp"
#include "state/readout/plot_axes.hpp"

#include <algorithm>
#include <cmath>

namespace quintrel {

namespace {

// The tempo axis spans at least this many BPM, so that a steady track's
// line lies flat in the middle instead of magnifying its last decimals.
constexpr double narrowestSpan = 20.0;
// At most this many labels along the time axis, on whole steps.
constexpr std::size_t mostTimeLabels = 5;

} // namespace

TempoPlotModel::TempoPlotModel(const TempoMap& map, const TempoSections& sections, std::optional<double> reference)
{
    summary_ = tempoSummary(sections).value_or("");
    const double duration = map.duration;
    if (!(duration > 0))
        return;
    const auto xOf = [duration](double time) { return std::clamp(time / duration, 0.0, 1.0); };

    double low = reference.value_or(HUGE_VAL);
    double high = reference.value_or(-HUGE_VAL);
    for (const TempoPoint& point : map.points) {
        if (point.tempo) {
            low = std::min(low, point.tempo->bpm);
            high = std::max(high, point.tempo->bpm);
        }
    }
    if (low > high)
        return; // no tempo anywhere: nothing to draw
    const double middle = (low + high) / 2.0;
    const double span = std::max(narrowestSpan, (high - low) * 1.2);
    lowest_ = middle - span / 2.0;
    highest_ = middle + span / 2.0;

    std::vector<Point> line;
    for (const TempoPoint& point : map.points) {
        std::optional<double> bpm;
        if (point.tempo)
            bpm = point.tempo->bpm;
        readings_.push_back({xOf(point.time), point.time, bpm, plotReadingText(point.time, bpm)});
        if (bpm) {
            line.push_back({xOf(point.time), yOf(*bpm)});
        } else if (!line.empty()) {
            lines_.push_back(std::move(line));
            line.clear();
        }
    }
    if (!line.empty())
        lines_.push_back(std::move(line));

    for (const TempoSection& section : sections.sections)
        bands_.push_back({xOf(section.start), xOf(section.end), section.bpm});
    if (reference)
        referenceY_ = yOf(*reference);
    for (TimeMark& mark : timeMarks(0.0, duration, mostTimeLabels))
        ticks_.push_back({xOf(mark.seconds), std::move(mark.label)});
}

double TempoPlotModel::yOf(double bpm) const
{
    if (!(highest_ > lowest_))
        return 0.5;
    return std::clamp((highest_ - bpm) / (highest_ - lowest_), 0.0, 1.0);
}

std::optional<TempoPlotModel::Reading> TempoPlotModel::readingAt(double x) const
{
    if (readings_.empty())
        return std::nullopt;
    const auto nearest = std::min_element(readings_.begin(), readings_.end(), [x](const Reading& a, const Reading& b) {
        return std::abs(a.x - x) < std::abs(b.x - x);
    });
    return *nearest;
}

std::optional<TempoPlotModel::Reading> TempoPlotModel::reading(std::size_t index) const
{
    if (index >= readings_.size())
        return std::nullopt;
    return readings_[index];
}

std::string TempoPlotModel::copyText() const
{
    std::vector<PlotSample> samples;
    samples.reserve(readings_.size());
    for (const Reading& reading : readings_)
        samples.push_back({reading.time, reading.bpm});
    return plotCopyText(samples);
}

} // namespace quintrel
