#pragma once
// The onset envelope with a given number of threads, for the tests that
// check the result does not depend on it.

#include <cstddef>
#include <span>
#include <vector>

namespace quintrel::onset {

// TempoEstimator::onsetEnvelope on up to `threads` threads.
std::vector<float> envelope(std::span<const float> samples, std::size_t threads);

} // namespace quintrel::onset
