#pragma once
// What the plots of tempo over time label and copy, worked out apart from
// drawing: the round tempi of the tempo scale, the m:ss marks of the time
// axis, the words for a picked point and the text a plot copies. Free of Qt
// and of the locale; any thread.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quintrel {

// Round tempi from `low` to `high` BPM (both included) for a plot's tempo
// scale, lowest first: multiples of the smallest step of 1, 2, 5, 10, 20,
// 25, 50, 100… BPM whose labels lie at least `minimumGap` BPM apart (so that
// they do not overlap) and that gives at most four. None for an empty span.
std::vector<double> tempoScale(double low, double high, double minimumGap);

struct TimeMark {
    double seconds = 0;
    std::string label; // m:ss
    bool operator==(const TimeMark&) const = default;
};

// Marks of the time axis from `start` to `end` seconds (both included), on
// whole multiples of the smallest of 10 s, 15 s, 30 s, 1, 2, 5 and 10 minutes
// that gives at most `maxCount` of them (10 minutes when none does).
std::vector<TimeMark> timeMarks(double start, double end, std::size_t maxCount);

// What a plot says of a picked point: "1:32  150.0 BPM", or "1:32  no beat"
// for a time without a tempo.
std::string plotReadingText(double seconds, std::optional<double> bpm);

// One point of a plot as it is copied.
struct PlotSample {
    double seconds = 0;
    std::optional<double> bpm;
};

// The points of a plot as text to paste into a spreadsheet: the header line
// "seconds,bpm", then one line per point, "92,150.0" (seconds with at most
// one decimal, the tempo as the read-out shows it; empty where there is no
// tempo), each line ending in a newline.
std::string plotCopyText(std::span<const PlotSample> samples);

} // namespace quintrel
