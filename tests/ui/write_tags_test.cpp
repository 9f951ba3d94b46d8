// The file panel's "Write to File": the tag tempo under the file name, the
// question before replacing it, what a write did, and one real file written
// through the real views, store and platform.

#include "ui/window_fixture.hpp"

#include "tags/tempo_tags.hpp"
#include "ui/view_rules.hpp"

namespace quintrel {
namespace {

using test::fileSource;
using test::processEventsUntil;
using test::WindowTest;
using Kind = tags::WriteOutcome::Kind;

class WriteTags : public WindowTest {
protected:
    // A fatal failure in either step returns from this helper at once, so the file source is never
    // chosen in a window that failed to open.
    void openOnFiles()
    {
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    }

    // A dialog that can't be found counts as closed, so waiting for it to close also succeeds once
    // the object is gone.
    bool dialogOpen()
    {
        QObject* dialog = lookup("overwriteDialog");
        return dialog && dialog->property("opened").toBool();
    }

    // Waits for at least this many recorded writes, so it does not by itself rule out extra ones.
    // The fake records a write before its gate opens, which lets a test look at the request while
    // the write is still pending.
    bool written(std::size_t count)
    {
        return processEventsUntil([&] { return fakeTags->writes().size() >= count; });
    }
};

TEST_F(WriteTags, AppearsOnceTheFileHasATempo)
{
    openOnFiles();
    EXPECT_FALSE(isShown("writeTagsButton"));
    // An analysis that ends without a tempo. The result is set and released before the analysis
    // starts, so the wait below can end.
    analysis->set("quiet.wav", {std::nullopt, {}});
    analysis->release("quiet.wav");
    store->analyse(folder / "quiet.wav");
    ASSERT_TRUE(processEventsUntil([&] { return !store->analysing(); }));
    settle();
    EXPECT_FALSE(isShown("writeTagsButton")) << "offered without a tempo";

    showFileResult(120, 0.9);
    ASSERT_TRUE(need("writeTagsButton"));
    EXPECT_EQ(text("writeTagsButton"), "Write to File");
    EXPECT_TRUE(enabled("writeTagsButton"));
    EXPECT_FALSE(isShown("tagNote"));
}

TEST_F(WriteTags, WritesTheTempoAsShownWithoutAskingWhenTheTagsHoldNone)
{
    openOnFiles();
    showFileResult(120.4, 0.9);
    click("halveButton");
    // The answer is set before the click, but the gate stays closed so that the busy state can be
    // checked first.
    fakeTags->answerWrites({Kind::written, "60", std::nullopt, false});
    click("writeTagsButton");
    ASSERT_TRUE(written(1));
    EXPECT_FALSE(dialogOpen());
    // Halving 120.4 gives 60.2, and the request carries that unrounded value although the messages
    // below say 60.
    EXPECT_DOUBLE_EQ(fakeTags->writes()[0].bpm, 60.2);
    EXPECT_FALSE(fakeTags->writes()[0].options.overwrite);
    EXPECT_FALSE(enabled("writeTagsButton")) << "clickable while writing";

    fakeTags->openGate();
    ASSERT_TRUE(processEventsUntil([&] { return isShown("tagMessage"); }));
    EXPECT_EQ(text("tagMessage"), "Tempo 60 written to the file's tags");
    EXPECT_EQ(text("tagNote"), "Tags say 60");
    EXPECT_FALSE(isShown("tagErrorText"));
}

TEST_F(WriteTags, AsksBeforeReplacingADifferentTempo)
{
    // Set before the window opens, so that the tags already hold 64 when the file is shown. That
    // differs from 128 and leads to the question.
    fakeTags->setTempo("song.wav", 64);
    openOnFiles();
    showFileResult(128, 0.9);
    ASSERT_TRUE(processEventsUntil([&] { return isShown("tagNote"); }));
    EXPECT_EQ(text("tagNote"), "Tags say 64");

    click("writeTagsButton");
    ASSERT_TRUE(processEventsUntil([&] { return dialogOpen(); }));
    EXPECT_EQ(text("overwriteQuestion"), "The file's tags say 64. Replace it with 128?");
    click("overwriteCancel");
    ASSERT_TRUE(processEventsUntil([&] { return !dialogOpen(); }));
    // Gives a write wrongly started by Cancel time to show up before the list is checked.
    settle();
    EXPECT_TRUE(fakeTags->writes().empty()) << "written although cancelled";

    fakeTags->answerWrites({Kind::written, "128", 64.0, false});
    // This round doesn't look at the busy state, so the gate can open before the click. As the
    // cancelled round recorded nothing, the replacing write is entry 0.
    fakeTags->openGate();
    click("writeTagsButton");
    ASSERT_TRUE(processEventsUntil([&] { return dialogOpen(); }));
    click("overwriteReplace");
    ASSERT_TRUE(written(1));
    EXPECT_TRUE(fakeTags->writes()[0].options.overwrite);
    ASSERT_TRUE(processEventsUntil([&] { return isShown("tagMessage"); }));
    EXPECT_EQ(text("tagMessage"), "Tempo 128 written to the file's tags");
    EXPECT_EQ(text("tagNote"), "Tags say 128");
}

TEST_F(WriteTags, AFailureShowsInRed)
{
    openOnFiles();
    showFileResult(128, 0.9);
    fakeTags->answerWrites({}, "The file is read-only. The file was left as it was.");
    fakeTags->openGate();
    click("writeTagsButton");
    ASSERT_TRUE(processEventsUntil([&] { return isShown("tagErrorText"); }));
    EXPECT_EQ(text("tagErrorText"), "The file is read-only. The file was left as it was.");
    EXPECT_EQ(colour("tagErrorText", "color").rgba(), ViewRules::red().rgba());
    EXPECT_FALSE(isShown("tagMessage"));
    // A failed write must not leave the button disabled as it is during a write.
    EXPECT_TRUE(enabled("writeTagsButton")) << "no second try";
}

// The real store platform: analysis, tag reading and writing on a real file.
TEST_F(WriteTags, WritesARealFile)
{
    realAnalysis = true;
    realTags = true;
    const auto file = folder / "click.mp3";
    test::makeClickTrack(file, 120, 12, 44100, 2, "-c:a libmp3lame -b:a 128k -metadata TBPM=60");
    openOnFiles();
    store->analyse(file);
    ASSERT_TRUE(processEventsUntil([&] { return !store->analysing() && store->file().tags().tempo(); }));
    settle();
    EXPECT_EQ(text("tagNote"), "Tags say 60");

    click("writeTagsButton");
    ASSERT_TRUE(processEventsUntil([&] { return dialogOpen(); }));
    click("overwriteReplace");
    ASSERT_TRUE(processEventsUntil([&] { return isShown("tagMessage") || isShown("tagErrorText"); }));
    EXPECT_EQ(text("tagMessage"), "Tempo 120 written to the file's tags");
    EXPECT_EQ(tags::readTempo(file), 120.0);
    EXPECT_EQ(text("tagNote"), "Tags say 120");
}

} // namespace
} // namespace quintrel
