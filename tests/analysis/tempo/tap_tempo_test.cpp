/*
 * Feeds lists of tap moments to a TapTempo and checks how many taps remain and which tempo they
 * give. The helpers turn plain seconds into clock times and tap them in list order. The tests then
 * cover the pause rule and the cap on kept taps, with the default limits and with limits set
 * before the first tap.
 */
#include "analysis/tempo/tap_tempo.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace quintrel {
namespace {

// A moment some way after the epoch, in seconds, as the store's clock gives it.
TapTime at(double seconds)
{
    return TapTime(std::chrono::duration<double>(1000.0 + seconds));
}

TapTempo tapped(const std::vector<double>& seconds)
{
    TapTempo tempo;
    for (double s : seconds)
        tempo.tap(at(s));
    return tempo;
}

struct TapCase {
    const char* what;
    std::vector<double> taps;
    std::size_t kept;
    std::optional<double> bpm;
};

TEST(TapTempo, SeriesOfTaps)
{
    // The tempo is the number of intervals over the span from first to last tap: 0, 0.9 and 1.0
    // make two intervals in 1 s, so 120.
    const TapCase cases[] = {
        {"no tap", {}, 0, std::nullopt},
        {"one tap", {0.0}, 1, std::nullopt},
        {"two taps half a second apart", {0.0, 0.5}, 2, 120.0},
        {"mean of the first-to-last span", {0.0, 0.5, 1.0, 1.6}, 4, 60.0 * 3 / 1.6},
        {"inner taps count, their times do not", {0.0, 0.9, 1.0}, 3, 120.0},
        {"a gap of exactly 3 s continues", {0.0, 0.5, 3.5}, 3, 60.0 * 2 / 3.5},
        {"a longer gap starts over", {0.0, 0.5, 3.501}, 1, std::nullopt},
        {"a new series after a pause", {0.0, 0.5, 10.0, 10.4}, 2, 150.0},
        {"equal timestamps span no time", {2.0, 2.0}, 2, std::nullopt},
        {"an earlier tap continues the series", {0.0, 2.0, 1.0}, 3, 120.0},
        {"and may put the last before the first", {0.0, 1.0, -0.5}, 3, std::nullopt},
    };
    for (const auto& c : cases) {
        const TapTempo tempo = tapped(c.taps);
        EXPECT_EQ(tempo.taps.size(), c.kept) << c.what;
        if (!c.taps.empty()) {
            EXPECT_EQ(tempo.taps.back(), at(c.taps.back())) << c.what;
        }
        const std::optional<double> bpm = tempo.bpm();
        // Stops on a mismatch, so both values exist where they are dereferenced.
        ASSERT_EQ(bpm.has_value(), c.bpm.has_value()) << c.what;
        if (bpm) {
            EXPECT_NEAR(*bpm, *c.bpm, 1e-9) << c.what;
        }
    }
}

TEST(TapTempo, KeepsTheSixteenNewestTaps)
{
    // The first tap is 2 s before a steady 150 BPM run of 16 taps.
    std::vector<double> seconds{0.0};
    // These taps run from 2.0 to 8.0: 15 intervals in 6 s are 150 BPM. Were the tap at 0 kept, 16
    // intervals in 8 s would read 120.
    for (int k = 0; k < 16; ++k)
        seconds.push_back(2.0 + 0.4 * k);
    const TapTempo tempo = tapped(seconds);
    ASSERT_EQ(tempo.taps.size(), 16u);
    EXPECT_EQ(tempo.taps.front(), at(2.0));
    ASSERT_TRUE(tempo.bpm().has_value());
    EXPECT_NEAR(*tempo.bpm(), 150.0, 1e-9);
}

TEST(TapTempo, HonoursItsOwnLimits)
{
    TapTempo tempo;
    tempo.maxTaps = 3;
    tempo.resetAfter = 1.0;
    for (double s : {0.0, 0.5, 1.0, 1.5, 2.0})
        tempo.tap(at(s));
    ASSERT_EQ(tempo.taps.size(), 3u);
    EXPECT_EQ(tempo.taps.front(), at(1.0));

    // The gap of 1.25 s would continue a series under the 3 s limit.
    tempo.tap(at(3.25)); // more than 1 s after the last
    EXPECT_EQ(tempo.taps.size(), 1u);
}

} // namespace
} // namespace quintrel
