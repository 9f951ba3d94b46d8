// Cutting a tempo map into sections: which windows belong together, octave
// breaks folded in, the verdict and the drift.

#include "analysis/tempo/tempo_sections.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace quintrel {

namespace {

// The section's tempo around a window: the median of this many windows at
// its end (or start), so that a slow drift is followed and one odd window
// does not move it.
constexpr std::size_t referenceWindows = 4;
// A window at another tempo is an outlier, not a change, when one of the
// next this many windows is back at the section's tempo.
constexpr std::size_t lookAhead = 2;
// The longest break at an octave of the tempo on both sides that is folded
// into them: 16 bars of four beats.
constexpr double longestBreakBeats = 64.0;

struct Member {
    double time = 0;
    double bpm = 0; // folded to the octave of its run
    double confidence = 0;
};

using Run = std::vector<Member>;

bool within(double bpm, double reference)
{
    return std::abs(bpm / reference - 1.0) <= TempoSections::tolerance;
}

// bpm, or its double or half, when within the tolerance of the reference.
std::optional<double> octaveOf(double bpm, double reference)
{
    for (const double factor : {1.0, 2.0, 0.5}) {
        if (within(bpm * factor, reference))
            return bpm * factor;
    }
    return std::nullopt;
}

double median(std::vector<double> values)
{
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1)
        return *middle;
    const double below = *std::max_element(values.begin(), middle);
    return (below + *middle) / 2.0;
}

template <class Iterator>
double medianTempo(Iterator first, Iterator last)
{
    std::vector<double> values;
    for (; first != last; ++first)
        values.push_back(first->bpm);
    return median(std::move(values));
}

double endTempo(const Run& run)
{
    return medianTempo(run.end() - static_cast<std::ptrdiff_t>(std::min(referenceWindows, run.size())), run.end());
}

double startTempo(const Run& run)
{
    return medianTempo(run.begin(), run.begin() + static_cast<std::ptrdiff_t>(std::min(referenceWindows, run.size())));
}

// Consecutive windows whose tempo follows the run's, outliers left out or
// folded in.
std::vector<Run> chain(const std::vector<Member>& members)
{
    std::vector<Run> runs;
    for (std::size_t i = 0; i < members.size(); ++i) {
        const Member& member = members[i];
        if (runs.empty()) {
            runs.push_back({member});
            continue;
        }
        Run& run = runs.back();
        const double reference = endTempo(run);
        if (within(member.bpm, reference)) {
            run.push_back(member);
            continue;
        }
        bool outlier = false;
        for (std::size_t j = i + 1; j < members.size() && j <= i + lookAhead; ++j)
            outlier = outlier || within(members[j].bpm, reference);
        if (!outlier) {
            runs.push_back({member});
        } else if (const auto folded = octaveOf(member.bpm, reference)) {
            run.push_back({member.time, *folded, member.confidence});
        }
    }
    return runs;
}

double span(const Run& run, double step)
{
    return run.back().time - run.front().time + step;
}

Run folded(const Run& run, double reference)
{
    Run out;
    for (const Member& member : run)
        out.push_back({member.time, octaveOf(member.bpm, reference).value_or(member.bpm), member.confidence});
    return out;
}

void append(Run& to, const Run& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

// Neighbours at the same tempo become one run, and so do the two sides of a
// short break at an octave of their tempo.
std::vector<Run> merged(std::vector<Run> runs, double step)
{
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t i = 0; i + 1 < runs.size() && !changed; ++i) {
            const double reference = endTempo(runs[i]);
            if (within(startTempo(runs[i + 1]), reference)) {
                append(runs[i], runs[i + 1]);
                runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                changed = true;
            } else if (i + 2 < runs.size() && within(startTempo(runs[i + 2]), reference) &&
                       octaveOf(medianTempo(runs[i + 1].begin(), runs[i + 1].end()), reference) &&
                       span(runs[i + 1], step) <=
                           longestBreakBeats * 60.0 / reference + TempoMapSearch::windowSeconds) {
                append(runs[i], folded(runs[i + 1], reference));
                append(runs[i], runs[i + 2]);
                runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                           runs.begin() + static_cast<std::ptrdiff_t>(i) + 3);
                changed = true;
            }
        }
    }
    return runs;
}

// Least-squares slope of tempo over minutes.
double slope(const Run& run)
{
    if (run.size() < 2)
        return 0.0;
    double meanTime = 0, meanTempo = 0;
    for (const Member& member : run) {
        meanTime += member.time / 60.0;
        meanTempo += member.bpm;
    }
    meanTime /= static_cast<double>(run.size());
    meanTempo /= static_cast<double>(run.size());
    double covariance = 0, variance = 0;
    for (const Member& member : run) {
        const double dt = member.time / 60.0 - meanTime;
        covariance += dt * (member.bpm - meanTempo);
        variance += dt * dt;
    }
    return variance > 0 ? covariance / variance : 0.0;
}

// The change the map located between two windows, if any: the one nearest
// halfway between them.
std::optional<double> locatedChange(const TempoMap& map, double earlier, double later)
{
    const double halfWindow = TempoMapSearch::windowSeconds / 2.0;
    std::optional<double> found;
    const double halfway = (earlier + later) / 2.0;
    for (const double change : map.changes) {
        if (change >= earlier - halfWindow && change <= later + halfWindow &&
            (!found || std::abs(change - halfway) < std::abs(*found - halfway)))
            found = change;
    }
    return found;
}

// Seconds of the track that do not count for or against a steady verdict:
// the windows without a beat (gaps, which neither make nor break a
// section), and an intro or outro too short for a section of its own that
// lies outside every section (a few bars in another feel). Each window
// stands for the step around its middle, the first from the start of the
// track and the last to its end.
double uncountedSeconds(const TempoMap& map, const std::vector<TempoSection>& sections)
{
    const auto& points = map.points;
    const double intro = sections.front().start;
    const double outro = map.duration - sections.back().end;
    double uncounted = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        double from = i == 0 ? 0.0 : (points[i - 1].time + points[i].time) / 2.0;
        double to = i + 1 == points.size() ? map.duration : (points[i].time + points[i + 1].time) / 2.0;
        from = std::max(from, 0.0);
        to = std::min(to, map.duration);
        if (!points[i].tempo) {
            uncounted += std::max(0.0, to - from);
            continue;
        }
        if (intro < TempoSections::shortestSection)
            uncounted += std::max(0.0, std::min(to, intro) - from);
        if (outro < TempoSections::shortestSection)
            uncounted += std::max(0.0, to - std::max(from, sections.back().end));
    }
    return uncounted;
}

} // namespace

TempoSections tempoSections(const TempoMap& map)
{
    TempoSections result;
    std::vector<Member> members;
    for (const TempoPoint& point : map.points) {
        if (point.tempo)
            members.push_back({point.time, point.tempo->bpm, point.tempo->confidence});
    }
    if (members.empty())
        return result;

    // The windows' spacing; a map of one window stands for all of its audio.
    const double step = map.points.size() > 1 ? map.points[1].time - map.points[0].time
                                              : std::max(map.duration, 1e-9);
    const double shortest = std::min(TempoSections::shortestSection, span(members, step));
    std::vector<Run> runs = chain(members);
    std::erase_if(runs, [&](const Run& run) { return span(run, step) < shortest; });
    runs = merged(std::move(runs), step);
    if (runs.empty())
        return result;

    const double firstTime = map.points.front().time;
    const double lastTime = map.points.back().time;
    const double halfWindow = TempoMapSearch::windowSeconds / 2.0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Run& run = runs[i];
        TempoSection section;
        section.bpm = medianTempo(run.begin(), run.end());
        for (const Member& member : run)
            section.confidence += member.confidence;
        section.confidence /= static_cast<double>(run.size());
        // Between two sections the change lies halfway between their nearest
        // windows, unless windows without either tempo lie between them.
        if (i > 0 && run.front().time - runs[i - 1].back().time <= TempoMapSearch::windowSeconds + step)
            section.start = locatedChange(map, runs[i - 1].back().time, run.front().time)
                                .value_or((runs[i - 1].back().time + run.front().time) / 2.0);
        else
            section.start = run.front().time == firstTime ? 0.0 : run.front().time - halfWindow;
        if (i + 1 < runs.size() && runs[i + 1].front().time - run.back().time <= TempoMapSearch::windowSeconds + step)
            section.end = locatedChange(map, run.back().time, runs[i + 1].front().time)
                              .value_or((run.back().time + runs[i + 1].front().time) / 2.0);
        else
            section.end = run.back().time == lastTime ? map.duration : run.back().time + halfWindow;
        section.start = std::max(0.0, section.start);
        section.end = std::min(map.duration, section.end);
        result.sections.push_back(section);
    }

    const auto length = [](const TempoSection& section) { return section.end - section.start; };
    const auto main = std::max_element(result.sections.begin(), result.sections.end(),
                                       [&](const auto& a, const auto& b) { return length(a) < length(b); });
    const Run& mainRun = runs[static_cast<std::size_t>(std::distance(result.sections.begin(), main))];
    const double drift = slope(mainRun);
    result.driftBpmPerMinute = drift;
    const double movement = std::abs(drift) * length(*main) / 60.0;
    const double counted = map.duration - uncountedSeconds(map, result.sections);
    result.steady = length(*main) >= TempoSections::steadyShare * counted &&
                    movement < TempoSections::tolerance * main->bpm;
    return result;
}

} // namespace quintrel
