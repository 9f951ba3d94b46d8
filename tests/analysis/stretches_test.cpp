#include "analysis/stretches.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace quintrel {
namespace {

struct StretchCase {
    std::size_t count;
    std::size_t threads;
    std::size_t minimum;
    std::size_t stretches; // how many stretches the range is cut into
};

class InStretchesTest : public testing::TestWithParam<StretchCase> {};

// Every index is handled exactly once, in as many stretches as the threads
// and the minimum allow, on no more threads than allowed.
TEST_P(InStretchesTest, CoversEveryIndexOnce)
{
    const StretchCase c = GetParam();
    std::vector<std::atomic<int>> visits(c.count);
    std::mutex mutex;
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    std::set<std::thread::id> threads;
    inStretches(c.count, c.threads, c.minimum, [&](std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i)
            ++visits[i];
        const std::scoped_lock lock(mutex);
        ranges.emplace_back(first, end);
        threads.insert(std::this_thread::get_id());
    });
    for (std::size_t i = 0; i < c.count; ++i)
        ASSERT_EQ(visits[i].load(), 1) << "index " << i;
    EXPECT_EQ(ranges.size(), c.stretches);
    EXPECT_LE(threads.size(), std::max<std::size_t>(c.threads, 1));
}

INSTANTIATE_TEST_SUITE_P(Ranges, InStretchesTest,
                         testing::Values(StretchCase{0, 4, 10, 1},      // nothing to do
                                         StretchCase{5, 4, 10, 1},      // under the minimum
                                         StretchCase{100, 1, 10, 1},    // one thread
                                         StretchCase{100, 0, 10, 1},    // none given: the caller
                                         StretchCase{100, 4, 10, 4},
                                         StretchCase{101, 4, 10, 4},    // uneven
                                         StretchCase{35, 8, 10, 3},     // capped by the minimum
                                         StretchCase{900, 8, 60, 8}));  // a quarter hour in seconds

} // namespace
} // namespace quintrel
