#pragma once
// What a plot of tempo over time shows, worked out apart from drawing so that
// it can be checked without a window: the line, the bands of the sections,
// the dashed reference tempo, the time axis and the read-out at a point.
// Positions are fractions of the plot's width and height, y from the top.

#include "analysis/tempo/tempo_map.hpp"
#include "analysis/tempo/tempo_sections.hpp"

#include <optional>
#include <string>
#include <vector>

namespace quintrel {

class TempoPlotModel {
public:
    struct Point {
        double x = 0;
        double y = 0;
    };
    struct Band {
        double x0 = 0;
        double x1 = 0;
        double bpm = 0;
    };
    struct Tick {
        double x = 0;
        std::string label; // m:ss
    };
    // What hovering at or stepping to a point shows.
    struct Reading {
        double x = 0;
        double time = 0;
        std::optional<double> bpm;
        std::string text; // "1:32  150.0 BPM", or "1:32  no beat"
    };

    TempoPlotModel() = default;
    // The map over `duration` seconds; the reference is the file's tempo.
    TempoPlotModel(const TempoMap& map, const TempoSections& sections, std::optional<double> reference);

    bool empty() const noexcept { return lines_.empty(); }
    // Runs of consecutive windows with a tempo: a window without one breaks
    // the line.
    const std::vector<std::vector<Point>>& lines() const noexcept { return lines_; }
    const std::vector<Band>& bands() const noexcept { return bands_; }
    // Where the reference tempo's dashed line lies, none without one.
    std::optional<double> referenceY() const noexcept { return referenceY_; }
    const std::vector<Tick>& ticks() const noexcept { return ticks_; }
    // The tempo at the top and bottom edges.
    double highestBpm() const noexcept { return highest_; }
    double lowestBpm() const noexcept { return lowest_; }
    // "Steady tempo", "Tempo changes: …", "Drifts …"; empty without a section.
    const std::string& summary() const noexcept { return summary_; }

    std::size_t windowCount() const noexcept { return readings_.size(); }
    // The window nearest to x (0..1); none when there are no windows.
    std::optional<Reading> readingAt(double x) const;
    // The window `index`, for stepping through them with the keyboard.
    std::optional<Reading> reading(std::size_t index) const;

    double yOf(double bpm) const;

    // Every window's time and tempo as text (plotCopyText's lines).
    std::string copyText() const;

private:
    std::vector<std::vector<Point>> lines_;
    std::vector<Band> bands_;
    std::optional<double> referenceY_;
    std::vector<Tick> ticks_;
    std::vector<Reading> readings_;
    double highest_ = 0;
    double lowest_ = 0;
    std::string summary_;
};

} // namespace quintrel
