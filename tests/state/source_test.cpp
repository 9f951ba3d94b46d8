/*
 * Checks the source enumeration against its three outside forms: its order, its raw text, and its
 * case names and values in Qt's meta-object system. Parsing must undo the raw text exactly.
 */
#include "state/source.hpp"

#include <QMetaEnum>

#include <gtest/gtest.h>

#include <string>

namespace quintrel {
namespace {

TEST(Source, RawValuesInPickerOrderAndBack)
{
    const char* const expected[] = {"Tap", "File", "Audio In"};
    const Source cases[] = {Source::tap, Source::file, Source::input};
    // Fatal on a mismatch, because the loop indexes both arrays by the size of allSources.
    ASSERT_EQ(allSources.size(), std::size(expected));
    for (std::size_t i = 0; i < allSources.size(); ++i) {
        EXPECT_EQ(allSources[i], cases[i]);
        EXPECT_EQ(rawValue(allSources[i]), expected[i]);
        EXPECT_EQ(sourceFromRaw(expected[i]), allSources[i]);
    }
}

TEST(Source, OnlyTheExactTextParses)
{
    // Near misses in case, spacing and spelling, and the C++ case names, must give no source
    // rather than a default.
    for (const std::string text : {"audio in", "AUDIO IN", "Audio in", "Audio In ", " Tap", "tap", "file", "Mic",
                                   "input", "AudioIn", ""}) {
        EXPECT_EQ(sourceFromRaw(text), std::nullopt) << '"' << text << '"';
    }
}

TEST(Source, KnownToQtByCaseName)
{
    // QML names the cases; their values are the picker's segment indexes.
    const QMetaEnum meta = QMetaEnum::fromType<Source>();
    ASSERT_TRUE(meta.isValid());
    EXPECT_EQ(meta.keyCount(), 3);
    EXPECT_EQ(meta.keyToValue("tap"), 0);
    EXPECT_EQ(meta.keyToValue("file"), 1);
    EXPECT_EQ(meta.keyToValue("input"), 2);
}

} // namespace
} // namespace quintrel
