// The two costs of every analysis: the onset envelope of the longest stretch
// a file analysis passes (one minute) and the tempo search over its envelope.

#include "analysis/tempo_estimator.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using quintrel::TempoEstimator;

// One minute at 11025 Hz: decaying noise bursts at 123 BPM, louder on the
// downbeat, over quiet background noise.
std::vector<float> clicksInNoise()
{
    std::vector<float> samples(TempoEstimator::analysisWindow);
    std::mt19937 random(2024);
    std::normal_distribution<float> normal(0.0f, 1.0f);
    for (float& s : samples)
        s = 0.02f * normal(random);
    const double spacing = 60.0 * TempoEstimator::sampleRate / 123.0;
    int beat = 0;
    for (double position = 500.0; position < static_cast<double>(samples.size()); position += spacing, ++beat) {
        const auto start = static_cast<std::size_t>(position);
        const float level = beat % 4 == 0 ? 0.8f : 0.4f;
        for (std::size_t j = 0; j < 1200 && start + j < samples.size(); ++j)
            samples[start + j] += level * std::exp(-static_cast<float>(j) / 200.0f) * normal(random);
    }
    return samples;
}

void onsetEnvelopeOfAMinute(benchmark::State& state)
{
    const std::vector<float> samples = clicksInNoise();
    for (auto _ : state) {
        auto envelope = TempoEstimator::onsetEnvelope(samples);
        benchmark::DoNotOptimize(envelope.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(samples.size()));
}
BENCHMARK(onsetEnvelopeOfAMinute)->Unit(benchmark::kMillisecond);

void tempoOfAMinuteEnvelope(benchmark::State& state)
{
    const std::vector<float> envelope = TempoEstimator::onsetEnvelope(clicksInNoise());
    if (envelope.size() != 5159) {
        state.SkipWithError("unexpected envelope length");
        return;
    }
    for (auto _ : state) {
        auto result = TempoEstimator::tempo(envelope);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(tempoOfAMinuteEnvelope)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
