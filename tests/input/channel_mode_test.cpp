/*
 * Checks that each channel mode converts to its display text and back, and that parsing accepts
 * nothing but that exact text.
 */
#include "input/channel_mode.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quintrel {
namespace {

TEST(ChannelMode, RawValuesInPickerOrderAndBack)
{
    const char* const expected[] = {"Stereo (1+2)", "Mono: input 1", "Mono: input 2"};
    // Fatal on a mismatch, because the loop indexes both arrays with one counter.
    ASSERT_EQ(allChannelModes.size(), std::size(expected));
    for (std::size_t i = 0; i < allChannelModes.size(); ++i) {
        EXPECT_EQ(rawValue(allChannelModes[i]), expected[i]);
        EXPECT_EQ(channelModeFromRaw(expected[i]), allChannelModes[i]);
    }
    EXPECT_EQ(allChannelModes[0], ChannelMode::stereo);
    EXPECT_EQ(allChannelModes[1], ChannelMode::left);
    EXPECT_EQ(allChannelModes[2], ChannelMode::right);
}

TEST(ChannelMode, OnlyTheExactTextParses)
{
    // Differences in case, spacing or length, and the bare mode names, all give an empty result.
    for (const std::string text : {"stereo (1+2)", "STEREO (1+2)", "Mono: input 3", "Mono: input",
                                   "Stereo (1+2) ", " Mono: input 1", "stereo", "left", ""}) {
        EXPECT_EQ(channelModeFromRaw(text), std::nullopt) << '"' << text << '"';
    }
    // A view into a longer string is compared by its own length only.
    const std::string longer = "Mono: input 2 and more";
    // The first 13 characters are exactly "Mono: input 2".
    EXPECT_EQ(channelModeFromRaw(std::string_view(longer).substr(0, 13)), ChannelMode::right);
}

} // namespace
} // namespace quintrel
