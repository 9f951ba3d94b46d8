#pragma once
// The most recent samples of a live signal, written by the capture thread and
// copied out by the analysis tick. Every operation takes the ring's own lock
// for the one copy it makes and nothing else.

#include <cstddef>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace quintrel {

class SampleRing {
public:
    explicit SampleRing(std::size_t capacity);

    std::size_t capacity() const noexcept { return samples_.size(); }

    // Counts the ring as empty. The old contents stay but are never read:
    // a snapshot covers only what was appended since.
    void clear();

    // Appends in order; past the capacity the oldest samples are overwritten.
    // Returns how many samples the ring holds now.
    std::size_t append(std::span<const float> samples);

    // The newest min(filled, maximum) samples, oldest first, or none while
    // fewer than `minimum` have been appended since the last clear().
    std::optional<std::vector<float>> snapshot(std::size_t minimum, std::size_t maximum) const;

private:
    mutable std::mutex mutex_;
    std::vector<float> samples_;
    std::size_t position_ = 0; // where the next sample goes
    std::size_t filled_ = 0;   // saturates at the capacity
};

} // namespace quintrel
