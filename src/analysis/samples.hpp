#pragma once
// Decoded audio, as TempoEstimator::load gives it.

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace quintrel {

// Leaves the elements a container adds default-initialised, which for float
// means unwritten, where std::allocator would zero them. A file's decode
// sizes one buffer for all of it, tens of megabytes, and then writes every
// sample it keeps: zeroing it first would cost a pass over memory, and every
// page fault, on one thread while the decoding threads wait.
template <typename T>
class UninitialisedAllocator : public std::allocator<T> {
public:
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };

    UninitialisedAllocator() noexcept = default;
    template <typename U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept
    {
    }

    template <typename U>
    void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args>
    void construct(U* place, Args&&... args)
    {
        std::construct_at(place, std::forward<Args>(args)...);
    }
};

// Mono samples. Only what a decoder wrote is ever inside size(): growing one
// of these leaves the new samples unset until they are written.
using Samples = std::vector<float, UninitialisedAllocator<float>>;

} // namespace quintrel
