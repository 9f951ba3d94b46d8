#pragma once
// Work on a range of indices, cut into contiguous stretches that run side by
// side. Each index is handled exactly as it would be alone, so the result
// does not depend on how many threads there are.

#include <algorithm>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace quintrel {

// How many stretches inStretches cuts `count` indices into: one per `minimum`
// indices, but no more than `threads` and at least one. Callers borrow this
// many threads less one, so that none is held for nothing.
constexpr std::size_t stretchCount(std::size_t count, std::size_t threads, std::size_t minimum)
{
    return std::clamp<std::size_t>(count / std::max<std::size_t>(minimum, 1), 1,
                                   std::max<std::size_t>(threads, 1));
}

// Calls work(first, end) for equal stretches covering 0 .. count - 1, as many
// as stretchCount gives. The first stretch runs on the calling thread, the
// others on threads of their own, or on the calling thread too when no thread
// can be started. Returns when every stretch is done.
template <class Work>
void inStretches(std::size_t count, std::size_t threads, std::size_t minimum, Work work)
{
    const std::size_t stretches = stretchCount(count, threads, minimum);
    const std::size_t length = (count + stretches - 1) / stretches;
    std::vector<std::jthread> helpers; // joined before returning
    helpers.reserve(stretches - 1);
    for (std::size_t s = 1; s < stretches; ++s) {
        const std::size_t first = std::min(count, s * length);
        const std::size_t end = std::min(count, first + length);
        try {
            helpers.emplace_back([=, &work] { work(first, end); });
        } catch (const std::system_error&) {
            work(first, end);
        }
    }
    work(std::size_t{0}, std::min(count, length));
}

} // namespace quintrel
