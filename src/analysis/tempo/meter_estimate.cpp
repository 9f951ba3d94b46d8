// The meter from the accents of the beats: the share of their variance that
// repeats at three (six) beats against the share that repeats at four (eight).

#include "analysis/tempo/meter_estimate.hpp"

#include "analysis/tempo/tempo_search_internal.hpp"
#include "analysis/tempo_estimator.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace quintrel {

namespace {

// Fewer beats than this say too little even about bars of three: a live
// window of 10 s holds 14 beats at 88 BPM.
constexpr std::size_t minimumBeats = 12;
// The beat grid's phase is tried at this many points of one beat.
constexpr int phases = 32;

// The strongest envelope value within `halfWidth` frames of `at`.
float peakNear(std::span<const float> envelope, double at, double halfWidth)
{
    const auto first = static_cast<std::ptrdiff_t>(std::floor(at - halfWidth));
    const auto last = static_cast<std::ptrdiff_t>(std::ceil(at + halfWidth));
    const auto size = static_cast<std::ptrdiff_t>(envelope.size());
    float peak = -1e9f;
    for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(0, first); i <= std::min(last, size - 1); ++i)
        peak = std::max(peak, envelope[static_cast<std::size_t>(i)]);
    return peak;
}

// The accent of each beat on the grid of period `lag` frames and the phase
// whose beats are strongest together.
std::vector<double> beatAccents(std::span<const float> envelope, double lag)
{
    const double halfWidth = std::max(1.0, lag / 8.0);
    const auto beatsFrom = [&](double phase) {
        std::vector<double> accents;
        for (double at = phase; at + halfWidth < static_cast<double>(envelope.size()); at += lag)
            accents.push_back(peakNear(envelope, at, halfWidth));
        return accents;
    };
    double bestPhase = 0;
    double bestMean = -1e300;
    for (int p = 0; p < phases; ++p) {
        const double phase = lag * p / phases;
        const std::vector<double> accents = beatsFrom(phase);
        if (accents.empty())
            continue;
        double sum = 0;
        for (const double accent : accents)
            sum += accent;
        const double mean = sum / static_cast<double>(accents.size());
        if (mean > bestMean) {
            bestMean = mean;
            bestPhase = phase;
        }
    }
    return beatsFrom(bestPhase);
}

// The share of the accents' variance that the mean of each position in a
// cycle of `period` beats explains, less what that many means explain of
// noise on average.
double explainedShare(const std::vector<double>& accents, std::size_t period)
{
    const std::size_t n = accents.size();
    double mean = 0;
    for (const double a : accents)
        mean += a;
    mean /= static_cast<double>(n);
    double total = 0;
    for (const double a : accents)
        total += (a - mean) * (a - mean);
    if (!(total > 0))
        return 0;
    std::vector<double> sums(period, 0.0);
    std::vector<std::size_t> counts(period, 0);
    for (std::size_t k = 0; k < n; ++k) {
        sums[k % period] += accents[k];
        ++counts[k % period];
    }
    double between = 0;
    for (std::size_t j = 0; j < period; ++j) {
        const double m = sums[j] / static_cast<double>(counts[j]);
        between += static_cast<double>(counts[j]) * (m - mean) * (m - mean);
    }
    const double chance = static_cast<double>(period - 1) / static_cast<double>(n - 1);
    return between / total - chance;
}

// About the standard deviation of the share of the variance of `beats`
// accents of noise that `period` means explain beyond chance.
double noiseShare(std::size_t period, std::size_t beats)
{
    return std::sqrt(2.0 * static_cast<double>(period - 1)) / static_cast<double>(beats - 1);
}

} // namespace

MeterEvidence meterEvidence(std::span<const float> envelope, double bpm)
{
    MeterEvidence evidence;
    if (!(bpm > 0))
        return evidence;
    const double lag = TempoEstimator::framesPerMinute / bpm;
    const std::vector<double> accents = beatAccents(envelope, lag);
    if (accents.size() < minimumBeats)
        return evidence;
    const double two = explainedShare(accents, 2);
    evidence.triple = std::max(0.0, explainedShare(accents, 6) - two);
    evidence.duple = std::max(0.0, explainedShare(accents, 8) - two);
    evidence.alternation = std::max(0.0, two);
    evidence.measured = true;
    evidence.beats = accents.size();
    return evidence;
}

MeterReading decideMeter(const MeterEvidence& evidence, const MeterThresholds& thresholds)
{
    if (!evidence.measured)
        return {};
    const double triple = evidence.triple;
    const double duple =
        evidence.duple + (triple < thresholds.tripleAlternation ? evidence.alternation : 0.0);
    const double stronger = std::max(triple, duple);
    if (!(stronger >= thresholds.floor + thresholds.noiseDeviations * noiseShare(triple > duple ? 6 : 8, evidence.beats)))
        return {};
    const double lead = (triple - duple) / (triple + duple);
    if (std::abs(lead) < thresholds.unsure)
        return {};
    // A clear lead on little structure is less sure than on much.
    const double confidence = std::abs(lead) * std::min(1.0, stronger / 0.5);
    return {lead > 0 ? Meter::triple : Meter::duple, confidence};
}

MeterReading estimateMeter(std::span<const float> envelope, std::span<const double> tempi,
                           const MeterThresholds& thresholds)
{
    for (const double bpm : tempi) {
        const MeterReading reading = decideMeter(meterEvidence(envelope, bpm), thresholds);
        if (reading.meter)
            return reading;
    }
    return {};
}

std::vector<double> meterTempi(const TempoEstimator::Search& search)
{
    const double bpm = search.result.bpm;
    std::vector<double> tempi{bpm};
    const tempo_search::AutocorrelationLookup lookup(search.autocorrelation);
    const double faster = 2.0 * bpm;
    if (faster <= 300.0 && lookup.support(faster) >= tempo_search::octaveRatio * lookup.support(bpm))
        tempi.push_back(faster);
    return tempi;
}

} // namespace quintrel
