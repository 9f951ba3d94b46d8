// The best path through the tempo map's windows, and a change located in
// the envelope.

#include "analysis/tempo/tempo_path.hpp"

#include "analysis/tempo/confidence_bands.hpp"
#include "analysis/tempo/tempo_levels.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quintrel::tempo_path {

namespace {

// Neighbouring windows within this share of each other's tempo are on the
// same level: a tempo that drifts or wavers stays on it.
constexpr double sameLevel = 0.04;
// A real change of tempo: about what a window supporting the new tempo
// with a third of its answer's score costs (log 3).
constexpr double unrelatedJump = 1.0;
// Another level of the same beat: half-time intros, double-time fills and
// breaks must outweigh this before the map follows them, about six windows
// (18 s) whose own answer is at that level and that support the track's
// level with half of its score.
constexpr double relatedJump = 4.0;
// Where a window offers the track's own tempo, taking it gains this much,
// so that a stretch that is about as well read at either level (an outro,
// an intro) is read at the track's; a window that clearly prefers its own
// level keeps it (log 0.86).
constexpr double anchorGain = 0.15;

constexpr double relatedRatios[] = {2.0, 0.5, 1.5, 2.0 / 3.0, 3.0, 1.0 / 3.0, 4.0, 0.25};

bool near(double ratio, double expected, double share)
{
    return std::abs(ratio / expected - 1.0) <= share;
}

// The envelope at a fractional frame, 0 outside it.
double at(std::span<const float> envelope, double frame)
{
    if (!(frame >= 0.0) || frame > static_cast<double>(envelope.size() - 1))
        return 0.0;
    const auto i = static_cast<std::size_t>(frame);
    if (i + 1 >= envelope.size())
        return envelope[i];
    const double f = frame - static_cast<double>(i);
    return (1.0 - f) * envelope[i] + f * envelope[i + 1];
}

// How well beats at this lag (in frames) line up with frame n: the
// envelope one to four beats earlier (direction -1) or later (+1), weighted
// 1, 1/2, 1/3, 1/4.
double periodicity(std::span<const float> envelope, std::size_t n, double lag, double direction)
{
    double sum = 0.0;
    for (int k = 1; k <= 4; ++k)
        sum += at(envelope, static_cast<double>(n) + direction * k * lag) / k;
    return sum;
}

} // namespace

std::vector<Candidate> candidatesOf(const TempoEstimator::Search& search, std::optional<double> trackTempo)
{
    std::vector<Candidate> candidates;
    if (!(search.result.confidence >= confidence_bands::clearBeat))
        return candidates;
    candidates.push_back({search.result.bpm, 0.0, true});
    // A level the window supports better than its own answer (where the
    // octave rule doubled it) counts as the answer's equal only: the
    // window's answer stands unless the path needs another level.
    const auto add = [&](double bpm, double support) {
        const bool known = std::any_of(candidates.begin(), candidates.end(),
                                       [&](const Candidate& c) { return near(bpm, c.bpm, sameLevel / 4); });
        if (support >= TempoLevels::leastSupport && !known)
            candidates.push_back({bpm, std::min(0.0, std::log(support)), false});
    };
    for (const OtherReading& level : everyLevel(search))
        add(level.bpm, level.support);
    // The track's own tempo, where the window's levels miss it (a window
    // read at two-thirds of a beat the track has at half, say).
    if (trackTempo && *trackTempo >= TempoLevels::slowest && *trackTempo <= TempoLevels::fastest)
        add(*trackTempo, levelSupport(search, *trackTempo));
    return candidates;
}

double jumpCost(double from, double to)
{
    const double ratio = to / from;
    if (near(ratio, 1.0, sameLevel))
        return 0.0;
    for (const double related : relatedRatios) {
        if (near(ratio, related, sameLevel))
            return relatedJump;
    }
    return unrelatedJump;
}

std::vector<std::optional<std::size_t>> bestPath(const std::vector<std::vector<Candidate>>& windows,
                                                 std::optional<double> anchor)
{
    const std::size_t count = windows.size();
    std::vector<std::optional<std::size_t>> path(count);
    // best[i][c]: the best score of a path ending on candidate c of window
    // i; from[i][c]: the candidate of the previous window with candidates.
    std::vector<std::vector<double>> best(count);
    std::vector<std::vector<std::size_t>> from(count);
    std::optional<std::size_t> previous;
    for (std::size_t i = 0; i < count; ++i) {
        const auto& candidates = windows[i];
        if (candidates.empty())
            continue;
        best[i].resize(candidates.size());
        from[i].resize(candidates.size());
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            double score = candidates[c].evidence;
            if (anchor && near(candidates[c].bpm, *anchor, sameLevel / 2))
                score += anchorGain;
            if (previous) {
                double bestStep = -std::numeric_limits<double>::infinity();
                for (std::size_t p = 0; p < windows[*previous].size(); ++p) {
                    const double step = best[*previous][p] - jumpCost(windows[*previous][p].bpm, candidates[c].bpm);
                    if (step > bestStep) {
                        bestStep = step;
                        from[i][c] = p;
                    }
                }
                score += bestStep;
            }
            best[i][c] = score;
        }
        previous = i;
    }
    if (!previous)
        return path;
    const auto& last = best[*previous];
    std::size_t chosen = static_cast<std::size_t>(std::max_element(last.begin(), last.end()) - last.begin());
    for (std::size_t i = *previous + 1; i-- > 0;) {
        if (windows[i].empty())
            continue;
        path[i] = chosen;
        chosen = from[i][chosen];
    }
    return path;
}

double locateChange(std::span<const float> envelope, double framesPerSecond, double start, double before,
                    double after, double earliest, double latest)
{
    const auto frameOf = [&](double seconds) {
        const double frame = std::round((seconds - start) * framesPerSecond);
        return static_cast<std::size_t>(std::clamp(frame, 0.0, static_cast<double>(envelope.size())));
    };
    const std::size_t first = frameOf(earliest);
    const std::size_t last = frameOf(latest);
    if (last <= first)
        return (earliest + latest) / 2.0;
    const double lagBefore = TempoEstimator::framesPerMinute / before;
    const double lagAfter = TempoEstimator::framesPerMinute / after;
    // A frame before the split should line up with the beats at `before`
    // that precede it, one after the split with the beats at `after` that
    // follow it: each side is checked only against its own side, so that
    // the frames near the change do not blur it.
    std::vector<double> fitsBefore(last - first), fitsAfter(last - first);
    double afterTotal = 0.0;
    for (std::size_t n = first; n < last; ++n) {
        fitsBefore[n - first] = envelope[n] * periodicity(envelope, n, lagBefore, -1.0);
        fitsAfter[n - first] = envelope[n] * periodicity(envelope, n, lagAfter, +1.0);
        afterTotal += fitsAfter[n - first];
    }
    double bestFit = afterTotal; // the split at `first`: everything after
    double fit = afterTotal;
    std::size_t split = first;
    for (std::size_t n = first; n < last; ++n) {
        fit += fitsBefore[n - first] - fitsAfter[n - first];
        if (fit > bestFit) {
            bestFit = fit;
            split = n + 1;
        }
    }
    return start + static_cast<double>(split) / framesPerSecond;
}

} // namespace quintrel::tempo_path
