// The plots' scales and texts.

#include "state/readout/plot_axes.hpp"

#include "analysis/tempo/tempo_summary.hpp"
#include "state/readout/readout.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace quintrel {

namespace {

constexpr std::size_t mostTempoLabels = 4;

// The round tempi on `step` within [low, high].
std::vector<double> multiplesOf(double step, double low, double high)
{
    std::vector<double> values;
    for (double n = std::ceil(low / step); n * step <= high; n += 1.0)
        values.push_back(n * step);
    return values;
}

// Seconds as copied: at most one decimal, no trailing ".0", a full stop.
std::string secondsText(double seconds)
{
    const double tenths = std::round(seconds * 10.0);
    std::array<char, 64> buffer{};
    const bool whole = std::fmod(tenths, 10.0) == 0.0;
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), tenths / 10.0,
                                   std::chars_format::fixed, whole ? 0 : 1)
                         .ptr;
    return std::string(buffer.data(), end);
}

} // namespace

std::vector<double> tempoScale(double low, double high, double minimumGap)
{
    if (!(high > low) || !std::isfinite(low) || !std::isfinite(high))
        return {};
    // 25 between 20 and 50: from 20 straight to 50, a span that twenty
    // divides five times might hold a single fifty.
    for (double power = 1.0; power <= 1000.0; power *= 10.0) {
        for (const double factor : {1.0, 2.0, 2.5, 5.0}) {
            const double step = factor * power;
            if (step < minimumGap || step != std::round(step))
                continue;
            auto values = multiplesOf(step, low, high);
            if (values.size() <= mostTempoLabels)
                return values;
        }
    }
    return {};
}

std::vector<TimeMark> timeMarks(double start, double end, std::size_t maxCount)
{
    if (!(end >= start))
        return {};
    double step = 600.0;
    for (const double candidate : {10.0, 15.0, 30.0, 60.0, 120.0, 300.0}) {
        if (std::floor(end / candidate) - std::ceil(start / candidate) + 1.0 <= static_cast<double>(maxCount)) {
            step = candidate;
            break;
        }
    }
    std::vector<TimeMark> marks;
    for (double n = std::ceil(start / step); n * step <= end; n += 1.0)
        marks.push_back({n * step, clockTime(n * step)});
    return marks;
}

std::string plotReadingText(double seconds, std::optional<double> bpm)
{
    if (!bpm)
        return clockTime(seconds) + "  no beat";
    return clockTime(seconds) + "  " + tempoText(*bpm) + " BPM";
}

std::string plotCopyText(std::span<const PlotSample> samples)
{
    std::string text = "seconds,bpm\n";
    for (const PlotSample& sample : samples) {
        text += secondsText(sample.seconds);
        text += ',';
        if (sample.bpm)
            text += tempoText(*sample.bpm);
        text += '\n';
    }
    return text;
}

} // namespace quintrel
