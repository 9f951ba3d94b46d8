// Smoothing live estimates into a steady read-out.

#include "live/live_smoothing.hpp"

#include <algorithm>
#include <cmath>

namespace quintrel {

LiveSmoothing::Result LiveSmoothing::add(Result estimate)
{
    misses = 0;

    double factor = 1.0;
    if (!recent.empty()) {
        const double previous = recent.back().bpm;
        if (std::abs(estimate.bpm / previous - 2.0) < octaveDownTolerance)
            factor = 0.5;
        else if (std::abs(estimate.bpm / previous - 0.5) < octaveUpTolerance)
            factor = 2.0;
    }
    // Misses in between do not break a run: they change no estimate.
    if (factor == 1.0) {
        folded = 0;
    } else {
        folded = factor == foldFactor ? folded + 1 : 1;
        foldFactor = factor;
    }
    if (folded >= octaveChangeRun) {
        recent.clear();
        folded = 0;
        factor = 1.0;
    }
    recent.push_back({estimate.bpm * factor, estimate.confidence});
    if (recent.size() > window)
        recent.erase(recent.begin(), recent.end() - static_cast<std::ptrdiff_t>(window));

    std::vector<double> tempos;
    tempos.reserve(recent.size());
    double confidenceSum = 0;
    for (const Result& kept : recent) {
        tempos.push_back(kept.bpm);
        confidenceSum += kept.confidence;
    }
    std::sort(tempos.begin(), tempos.end());
    const auto count = recent.size();
    return {tempos[count / 2], confidenceSum / static_cast<double>(count)};
}

std::int64_t LiveSmoothing::miss()
{
    return ++misses;
}

void LiveSmoothing::reset()
{
    recent.clear();
    misses = 0;
    folded = 0;
}

} // namespace quintrel
