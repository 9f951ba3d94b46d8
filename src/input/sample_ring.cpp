// The ring's appends and snapshot copies, each under its lock.

#include "input/sample_ring.hpp"

#include <algorithm>

namespace quintrel {

SampleRing::SampleRing(std::size_t capacity) : samples_(capacity, 0.0f) {}

void SampleRing::clear()
{
    const std::lock_guard lock(mutex_);
    position_ = 0;
    filled_ = 0;
}

std::size_t SampleRing::append(std::span<const float> samples)
{
    const std::size_t capacity = samples_.size();
    const std::lock_guard lock(mutex_);
    if (capacity == 0 || samples.empty())
        return filled_;
    filled_ = std::min(filled_ + samples.size(), capacity);
    // Of a block longer than the ring only its tail survives; skipping the
    // rest leaves the ring exactly as writing all of it would.
    if (samples.size() > capacity) {
        position_ = (position_ + samples.size() - capacity) % capacity;
        samples = samples.last(capacity);
    }
    const std::size_t untilEnd = std::min(samples.size(), capacity - position_);
    std::copy_n(samples.begin(), untilEnd, samples_.begin() + static_cast<std::ptrdiff_t>(position_));
    std::copy(samples.begin() + static_cast<std::ptrdiff_t>(untilEnd), samples.end(), samples_.begin());
    position_ = (position_ + samples.size()) % capacity;
    return filled_;
}

std::optional<std::vector<float>> SampleRing::snapshot(std::size_t minimum, std::size_t maximum) const
{
    std::vector<float> copy;
    copy.reserve(std::min(maximum, samples_.size())); // allocate before taking the lock
    const std::lock_guard lock(mutex_);
    if (filled_ < minimum || filled_ == 0)
        return std::nullopt;
    const std::size_t capacity = samples_.size();
    const std::size_t count = std::min(filled_, maximum);
    const std::size_t start = (position_ + capacity - count) % capacity;
    const std::size_t untilEnd = std::min(count, capacity - start);
    const auto begin = samples_.begin() + static_cast<std::ptrdiff_t>(start);
    copy.insert(copy.end(), begin, begin + static_cast<std::ptrdiff_t>(untilEnd));
    copy.insert(copy.end(), samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(count - untilEnd));
    return copy;
}

} // namespace quintrel
