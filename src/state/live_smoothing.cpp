#include "state/live_smoothing.hpp"

#include <algorithm>
#include <cmath>

namespace quintrel {

LiveSmoothing::Result LiveSmoothing::add(Result estimate)
{
    misses = 0;

    double bpm = estimate.bpm;
    if (!recent.empty()) {
        const double previous = recent.back().bpm;
        if (std::abs(bpm / previous - 2.0) < octaveDownTolerance)
            bpm *= 0.5;
        if (std::abs(bpm / previous - 0.5) < octaveUpTolerance)
            bpm *= 2.0;
    }
    recent.push_back({bpm, estimate.confidence});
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
}

} // namespace quintrel
