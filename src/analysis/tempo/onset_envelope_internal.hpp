#pragma once
// The onset envelope in its two steps, and with a given number of threads:
// for the tests that check the result does not depend on it, and for a tempo
// map, whose envelope of a whole track also gives the file's minute.

#include <cstddef>
#include <span>
#include <vector>

namespace quintrel::onset {

// TempoEstimator::onsetEnvelope on up to `threads` threads.
std::vector<float> envelope(std::span<const float> samples, std::size_t threads);

// The spectral flux of each frame: the first step. Frame f's value depends
// only on the samples from 128 (f - 1) on, except that the first frame's is
// 0; empty without a frame or when a transform cannot be set up.
std::vector<float> flux(std::span<const float> samples, std::size_t threads);
// The rest: the rise over the local mean, smoothed and standardised.
std::vector<float> fromFlux(std::span<const float> flux);

// How many threads besides the caller's the spectra of this many samples
// are worth.
std::size_t helperThreads(std::size_t samples);

} // namespace quintrel::onset
