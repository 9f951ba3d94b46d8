// A file's or a stretch of samples' tempo: the loudest minute of the samples, its onset envelope,
// the search.

#include "analysis/dsp.hpp"
#include "analysis/errors.hpp"
#include "analysis/stretches.hpp"
#include "analysis/tempo_estimator.hpp"
#include "analysis/thread_budget.hpp"

#include <algorithm>

namespace quintrel {

namespace {

// Loudness is compared over whole seconds.
constexpr std::size_t energyBlock = 11025;
constexpr std::size_t blocksPerMinute = TempoEstimator::analysisWindow / energyBlock;

// The energy of every whole second that ends before the last sample; any
// tail after the last of them is not measured. A quarter of an hour is a
// pass over 40 MB: threads that are free share the seconds.
std::vector<float> blockEnergies(std::span<const float> samples)
{
    const std::size_t blocks = samples.empty() ? 0 : (samples.size() - 1) / energyBlock;
    std::vector<float> energies(blocks);
    constexpr std::size_t mostThreads = 8;
    const ThreadBudget::Lease helpers =
        ThreadBudget::process().tryAcquire(stretchCount(blocks, mostThreads, blocksPerMinute) - 1);
    inStretches(blocks, 1 + helpers.threads(), blocksPerMinute,
                [&](std::size_t first, std::size_t end) {
                    for (std::size_t i = first; i < end; ++i)
                        energies[i] = dsp::sumOfSquares(samples.subspan(i * energyBlock, energyBlock));
                });
    return energies;
}

} // namespace

std::span<const float> TempoEstimator::loudestMinute(std::span<const float> samples)
{
    if (samples.size() <= analysisWindow)
        return samples;

    const std::vector<float> energies = blockEnergies(samples);
    const std::size_t blocks = energies.size();

    // Sliding single-precision sum over 60 seconds; only a strictly louder
    // minute moves the choice, so ties keep the earliest.
    float energy = 0.0f;
    for (std::size_t i = 0; i < std::min(blocks, blocksPerMinute); ++i)
        energy += energies[i];
    float loudest = energy;
    std::size_t loudestStart = 0;
    for (std::size_t i = blocksPerMinute; i < blocks; ++i) {
        energy = (energies[i] - energies[i - blocksPerMinute]) + energy;
        if (energy > loudest)
            loudestStart = i - blocksPerMinute + 1;
        loudest = std::max(energy, loudest);
    }

    // The chosen minute always ends inside the samples: its last second
    // ends before the last sample.
    const std::size_t start = loudestStart * energyBlock;
    return samples.subspan(start, std::min(analysisWindow, samples.size() - start));
}

std::optional<TempoEstimator::Search> TempoEstimator::searchSamples(std::span<const float> samples)
{
    const std::vector<float> envelope = onsetEnvelope(loudestMinute(samples));
    if (envelope.size() < minimumEnvelope)
        return std::nullopt;
    return search(envelope);
}

std::optional<TempoEstimator::Search> TempoEstimator::searchFile(const std::filesystem::path& file,
                                                                 DecodeOptions options)
{
    AnalysisCancelled::throwIfRequested(options.stop);
    const Samples samples = load(file, maxFileSeconds, options);
    AnalysisCancelled::throwIfRequested(options.stop);
    return searchSamples(samples);
}

std::optional<TempoEstimator::Result> TempoEstimator::estimate(std::span<const float> samples)
{
    if (auto found = searchSamples(samples))
        return found->result;
    return std::nullopt;
}

std::optional<TempoEstimator::Result> TempoEstimator::estimate(const std::filesystem::path& file,
                                                               DecodeOptions options)
{
    if (auto found = searchFile(file, options))
        return found->result;
    return std::nullopt;
}

} // namespace quintrel
