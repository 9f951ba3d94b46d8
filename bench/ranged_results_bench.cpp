// What the window adds to each file's analysis for its other readings: the
// result under every offered range (as before) against the result and its
// readings under every offered range (RangedResults, as now), beside the
// onset envelope and tempo search of the minute a file analysis passes,
// which it follows on the same worker thread. Generated band music read at
// another level, so that every level is looked at.

#include "analysis/tempo/tempo_range.hpp"
#include "analysis/tempo_estimator.hpp"
#include "state/range/ranged_results.hpp"
#include "support/drum_patterns.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

using quintrel::TempoEstimator;

const std::vector<float>& minuteOfBand()
{
    static const std::vector<float> samples = quintrel::test::render({quintrel::test::Groove::rock, 80, 60, 24, 6});
    return samples;
}

const TempoEstimator::Search& bandSearch()
{
    static const TempoEstimator::Search search = *TempoEstimator::searchSamples(minuteOfBand());
    return search;
}

void envelopeAndSearchOfAMinute(benchmark::State& state)
{
    for (auto _ : state) {
        auto search = TempoEstimator::search(TempoEstimator::onsetEnvelope(minuteOfBand()));
        benchmark::DoNotOptimize(search);
    }
}
BENCHMARK(envelopeAndSearchOfAMinute)->Unit(benchmark::kMillisecond);

void resultsUnderEachRange(benchmark::State& state)
{
    const TempoEstimator::Search& search = bandSearch();
    for (auto _ : state) {
        std::array<TempoEstimator::Result, 6> results{search.result};
        for (std::size_t i = 0; i < quintrel::offeredTempoRanges().size(); ++i)
            results[i + 1] = quintrel::applyTempoRange(search, quintrel::offeredTempoRanges()[i]).result;
        benchmark::DoNotOptimize(results);
    }
}
BENCHMARK(resultsUnderEachRange)->Unit(benchmark::kMicrosecond);

void resultsAndReadingsUnderEachRange(benchmark::State& state)
{
    const TempoEstimator::Search& search = bandSearch();
    for (auto _ : state) {
        quintrel::RangedResults ranged(search);
        benchmark::DoNotOptimize(ranged);
    }
}
BENCHMARK(resultsAndReadingsUnderEachRange)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
