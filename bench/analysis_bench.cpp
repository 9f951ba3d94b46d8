// The costs of every analysis: the onset envelope of the longest stretch a
// file analysis passes (one minute), the tempo search over its envelope, the
// meter's part of that search and,
// given files, decoding them on one thread against decoding them on eight.
//
// QUINTREL_BENCH_FILES: audio files to decode, separated by ':' (made by
// bench/cli_vs_ffmpeg). Without it the decoding cases are skipped.

#include "analysis/tempo/meter_estimate.hpp"
#include "analysis/tempo_estimator.hpp"
#include "analysis/thread_budget.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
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

// The meter's part of the search above: reading the beats' accents at the
// answer (and at its double where that is looked at).
void meterOfAMinuteEnvelope(benchmark::State& state)
{
    const std::vector<float> envelope = TempoEstimator::onsetEnvelope(clicksInNoise());
    const auto search = TempoEstimator::search(envelope);
    if (!search) {
        state.SkipWithError("no tempo");
        return;
    }
    const std::vector<double> tempi = quintrel::meterTempi(*search);
    for (auto _ : state) {
        auto meter = quintrel::estimateMeter(envelope, tempi);
        benchmark::DoNotOptimize(meter);
    }
}
BENCHMARK(meterOfAMinuteEnvelope)->Unit(benchmark::kMillisecond);

// The whole of load() as a file analysis calls it, with a budget of its own
// so that the case gets the threads it asks for.
void loadFile(benchmark::State& state, const std::filesystem::path& file, std::size_t threads)
{
    quintrel::ThreadBudget budget(8);
    const quintrel::DecodeOptions options{.maxThreads = threads, .budget = &budget};
    std::size_t samples = 0;
    try {
        for (auto _ : state) {
            auto decoded = TempoEstimator::load(file, TempoEstimator::maxFileSeconds, options);
            samples = decoded.size();
            benchmark::DoNotOptimize(decoded.data());
        }
    } catch (const std::exception& error) {
        state.SkipWithError((file.string() + ": " + error.what()).c_str());
        return;
    }
    state.counters["seconds_of_audio"] = static_cast<double>(samples) / TempoEstimator::sampleRate;
}

void noFilesGiven(benchmark::State& state)
{
    state.SkipWithError("set QUINTREL_BENCH_FILES to decode files (bench/cli_vs_ffmpeg does)");
    for (auto _ : state) {
    }
}

void registerFileCases()
{
    const char* const list = std::getenv("QUINTREL_BENCH_FILES");
    if (!list || *list == '\0') {
        benchmark::RegisterBenchmark("loadFile", noFilesGiven);
        return;
    }
    std::string_view rest(list);
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::filesystem::path file(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (file.empty())
            continue;
        for (const std::size_t threads : {1, 8}) {
            const std::string name =
                "loadFile/" + file.filename().string() + "/threads:" + std::to_string(threads);
            benchmark::RegisterBenchmark(name.c_str(), loadFile, file, threads)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    registerFileCases();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
