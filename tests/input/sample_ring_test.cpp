#include "input/sample_ring.hpp"

#include <gtest/gtest.h>

#include <numeric>

namespace quintrel {
namespace {

constexpr std::size_t capacity = 132300; // 12 s at 11025 Hz
constexpr std::size_t minimum = 66150;   // 6 s
constexpr std::size_t window = 110250;   // 10 s

// 0, 1, 2, ... as floats: exact up to 2^24, so order is checkable.
std::vector<float> ramp(std::size_t from, std::size_t count)
{
    std::vector<float> values(count);
    std::iota(values.begin(), values.end(), static_cast<float>(from));
    return values;
}

// Appends ramp values [from, to) in blocks of an awkward size.
void appendRamp(SampleRing& ring, std::size_t from, std::size_t to, std::size_t block = 517)
{
    for (std::size_t start = from; start < to; start += block) {
        const auto values = ramp(start, std::min(block, to - start));
        ring.append(values);
    }
}

TEST(SampleRing, SnapshotIsTheNewestSamplesOldestFirst)
{
    struct Case {
        std::size_t appended;
        std::size_t firstExpected; // the snapshot is the ramp from here to `appended`
    };
    const Case cases[] = {
        {minimum, 0},                          // just enough
        {77175, 0},                            // 7 s: everything so far
        {window, 0},                           // exactly the window
        {window + 1, 1},                       // the window slides
        {capacity, capacity - window},         // full, not yet wrapped
        {capacity + 1000, capacity + 1000 - window},
        {165375, 165375 - window},             // 15 s: wrapped, window crosses the seam
        {2 * capacity + 7, 2 * capacity + 7 - window},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.appended);
        SampleRing ring(capacity);
        appendRamp(ring, 0, c.appended);
        const auto snapshot = ring.snapshot(minimum, window);
        ASSERT_TRUE(snapshot.has_value());
        EXPECT_EQ(*snapshot, ramp(c.firstExpected, c.appended - c.firstExpected));
    }
}

TEST(SampleRing, NothingBeforeTheMinimum)
{
    SampleRing ring(capacity);
    EXPECT_EQ(ring.snapshot(minimum, window), std::nullopt);
    appendRamp(ring, 0, minimum - 1);
    EXPECT_EQ(ring.snapshot(minimum, window), std::nullopt);
    ring.append(std::vector<float>{1.0f});
    const auto snapshot = ring.snapshot(minimum, window);
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_EQ(snapshot->size(), minimum);
}

TEST(SampleRing, ClearForgetsWhatCameBefore)
{
    SampleRing ring(capacity);
    appendRamp(ring, 0, 100000);
    ring.clear();
    EXPECT_EQ(ring.snapshot(minimum, window), std::nullopt);
    appendRamp(ring, 500000, 500000 + minimum);
    const auto snapshot = ring.snapshot(minimum, window);
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_EQ(*snapshot, ramp(500000, minimum)) << "old samples leaked into the snapshot";
}

TEST(SampleRing, BlocksAcrossTheSeamAndLongerThanTheRing)
{
    SampleRing ring(8);
    ring.append(ramp(0, 6));
    ring.append(ramp(6, 5)); // wraps
    EXPECT_EQ(ring.snapshot(1, 8), ramp(3, 8));
    EXPECT_EQ(ring.snapshot(1, 3), ramp(8, 3));
    ring.append(ramp(11, 21)); // more than the ring holds: only its tail is kept
    EXPECT_EQ(ring.snapshot(8, 8), ramp(24, 8));
    ring.append({});
    EXPECT_EQ(ring.snapshot(8, 8), ramp(24, 8));
}

} // namespace
} // namespace quintrel
