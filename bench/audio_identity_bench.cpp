// What finding a moved or retagged file by its audio identity costs, against
// what analysing it again would: the hash of a four-minute file's audio
// packets beside its decode (on one thread, and on as many as the budget
// gives) and its whole search. Material: a four-minute MP3 and FLAC made
// with the ffmpeg command into QUINTREL_BENCH_CACHE (default
// /tmp/quintrel-bench) on first use.
//
// Run with --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
// for medians.

#include "analysis/decode/audio_identity.hpp"
#include "analysis/tempo_estimator.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using quintrel::TempoEstimator;

fs::path material(const std::string& extension)
{
    const char* cache = std::getenv("QUINTREL_BENCH_CACHE");
    const fs::path folder = fs::path(cache && *cache ? cache : "/tmp/quintrel-bench") / "identity";
    const fs::path file = folder / ("four-minutes." + extension);
    if (!fs::exists(file)) {
        fs::create_directories(folder);
        const std::string command =
            "ffmpeg -y -loglevel error -f lavfi -i 'anoisesrc=d=240:c=pink:r=44100:a=0.3' "
            "-f lavfi -i 'sine=f=220:d=240:r=44100' -filter_complex amix=inputs=2,aformat=channel_layouts=stereo "
            "'" + file.string() + "'";
        if (std::system(command.c_str()) != 0)
            return {};
    }
    return file;
}

void identity(benchmark::State& state, const std::string& extension)
{
    const fs::path file = material(extension);
    if (file.empty()) {
        state.SkipWithError("ffmpeg could not make the material");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(quintrel::decode::audioIdentity(file));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(file)));
}

void decode(benchmark::State& state, const std::string& extension, std::size_t threads)
{
    const fs::path file = material(extension);
    if (file.empty()) {
        state.SkipWithError("ffmpeg could not make the material");
        return;
    }
    for (auto _ : state) {
        auto samples = TempoEstimator::load(file, TempoEstimator::maxFileSeconds, {.maxThreads = threads});
        benchmark::DoNotOptimize(samples.data());
    }
}

void search(benchmark::State& state, const std::string& extension)
{
    const fs::path file = material(extension);
    if (file.empty()) {
        state.SkipWithError("ffmpeg could not make the material");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(TempoEstimator::searchFile(file));
}

} // namespace

BENCHMARK_CAPTURE(identity, mp3, std::string("mp3"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, mp3_one_thread, std::string("mp3"), 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, mp3_budget, std::string("mp3"), 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, mp3, std::string("mp3"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(identity, flac, std::string("flac"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, flac_one_thread, std::string("flac"), 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, flac_budget, std::string("flac"), 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, flac, std::string("flac"))->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
