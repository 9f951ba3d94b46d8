// The tap panel: the pad and the space bar, the hint or the tap count, and
// Reset.

#include "ui/window_fixture.hpp"

#include <QTest>

#include <cmath>

namespace quintrel {
namespace {

using test::processEventsUntil;
using test::fileSource;
using test::inputSource;
using test::SourceIndex;
using test::tapSource;
using test::WindowTest;

// Shown for no tap and for one alike, since a single tap gives no interval and so no tempo.
const QString hint = "Tap along with the beat, or press the space bar";
const QString noTempo = QString::fromUtf8("\u2013 \u2013 \u2013");

// Builds the whole status line, so a test that compares with it checks the wording as well as the
// number.
QString countText(int taps)
{
    return QString::fromUtf8("%1 taps \u00b7 pause 3 seconds to start over").arg(taps);
}

using TapPanel = WindowTest;

TEST_F(TapPanel, HintUntilTwoTapsThenTheCount)
{
    open();
    EXPECT_EQ(text("tapPad"), "TAP");
    EXPECT_EQ(text("resetButton"), "Reset");

    EXPECT_EQ(text("tapStatus"), hint);
    // Not truncated means that the full hint fits the width it is given.
    EXPECT_FALSE(property("tapStatus", "truncated").toBool());
    EXPECT_FALSE(enabled("resetButton"));
    EXPECT_EQ(text("tempoNumber"), noTempo);

    tapAfter(0);
    EXPECT_EQ(tapCount(), 1);
    EXPECT_EQ(text("tapStatus"), hint);
    // Reset is enabled from the first tap, one tap earlier than the count and the tempo appear.
    EXPECT_TRUE(enabled("resetButton"));
    EXPECT_EQ(text("tempoNumber"), noTempo);

    tapAfter(0.5);
    EXPECT_EQ(text("tapStatus"), countText(2));
    // Compares with the text written out once, so that a mistake in countText() can't hide in the
    // other checks.
    EXPECT_EQ(text("tapStatus"), QString::fromUtf8("2 taps \u00b7 pause 3 seconds to start over"));
    EXPECT_EQ(text("tempoNumber"), "120.0");

    tapAfter(0.5);
    EXPECT_EQ(text("tapStatus"), countText(3));
}

TEST_F(TapPanel, CountStopsAtTheNewestSixteenTaps)
{
    open();
    // Twenty taps, four more than are kept. At 0.25 s apart they make 60 / 0.25 = 240 BPM
    // whichever of them are dropped.
    for (int tap = 0; tap < 20; ++tap)
        tapAfter(0.25);
    EXPECT_EQ(text("tapStatus"), countText(16));
    // A two-digit count makes the line longer than in the other tests, and it must still fit.
    EXPECT_FALSE(property("tapStatus", "truncated").toBool());
    EXPECT_EQ(text("tempoNumber"), "240.0");
}

TEST_F(TapPanel, APauseStartsANewSeries)
{
    open();
    tapAfter(0);
    tapAfter(0.5);
    tapAfter(0.5);
    // Longer than the 3 seconds named in the status line. Only the clock moves here, no tap is
    // made.
    advanceClock(3.5);
    settle();
    // Until the next tap the series stands.
    EXPECT_EQ(text("tapStatus"), countText(3));
    EXPECT_EQ(text("tempoNumber"), "120.0");

    // The pause has already passed on the clock, so this tap adds no time of its own. It is the
    // first of a new series, hence the hint and not a count of 4.
    tapAfter(0);
    EXPECT_EQ(text("tapStatus"), hint);
    EXPECT_TRUE(enabled("resetButton"));
}

TEST_F(TapPanel, ResetAfterHalvingClearsTheSeriesAndTheFactor)
{
    open();
    tapAfter(0);
    tapAfter(0.5);
    click("halveButton");
    EXPECT_EQ(text("tempoNumber"), "60.0");

    click("resetButton");
    EXPECT_EQ(tapCount(), 0);
    // Checked in the store, because the dashes shown after a reset would hide a factor of 0.5.
    EXPECT_DOUBLE_EQ(store->factor(), 1.0);
    EXPECT_EQ(text("tapStatus"), hint);
    EXPECT_FALSE(property("tapStatus", "truncated").toBool());
    EXPECT_FALSE(enabled("resetButton"));
    EXPECT_EQ(text("tempoNumber"), noTempo);

    // The same two taps as before the reset. A factor left over would show 60.0 again.
    tapAfter(0);
    tapAfter(0.5);
    EXPECT_EQ(text("tempoNumber"), "120.0") << "the next series is shown unhalved";
}

TEST_F(TapPanel, SeriesOutlivesThePanel)
{
    open();
    tapAfter(0);
    tapAfter(0.5);
    ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    // Coming back must find both taps and an enabled Reset, so the series can't be kept in the
    // panel alone.
    ASSERT_NO_FATAL_FAILURE(chooseSource(tapSource));
    EXPECT_EQ(text("tapStatus"), countText(2));
    EXPECT_TRUE(enabled("resetButton"));
}

TEST_F(TapPanel, PadFillsThePanelWidthAt150High)
{
    open();
    QQuickItem* pad = need("tapPad");
    QQuickItem* panel = need("tapPanel");
    ASSERT_TRUE(pad && panel);
    // Half a pixel of tolerance leaves room for fractional layout sizes.
    EXPECT_NEAR(pad->height(), 150, 0.5);
    EXPECT_NEAR(pad->width(), panel->width(), 0.5);
}

// taps is the count expected after two presses. name is used both in failure reports and as the
// ending of the test's name, so it must be unique and made of letters, digits or underscores.
struct SpaceCase {
    SourceIndex source;
    Qt::KeyboardModifiers modifiers;
    int taps;
    const char* name;
    friend void PrintTo(const SpaceCase& c, std::ostream* out) { *out << c.name; }
};

class SpaceBar : public WindowTest, public testing::WithParamInterface<SpaceCase> {};

// Space without modifiers taps, but only while the tap panel is shown.
TEST_P(SpaceBar, TapsOnlyUnmodifiedOnTheTapPanel)
{
    const SpaceCase& c = GetParam();
    open();
    ASSERT_NO_FATAL_FAILURE(chooseSource(c.source));
    key(Qt::Key_Space, c.modifiers);
    // The half second between the presses is what makes the pair 120 BPM. Without it both would
    // fall on the same moment.
    advanceClock(0.5);
    key(Qt::Key_Space, c.modifiers);
    EXPECT_EQ(tapCount(), c.taps);
    // The status and the number are compared only where the taps count; elsewhere the tap count
    // alone tells that nothing happened.
    if (c.source == tapSource && c.taps == 2) {
        EXPECT_EQ(text("tapStatus"), countText(2));
        EXPECT_EQ(text("tempoNumber"), "120.0");
    }
}

// The first four cases vary the modifier on the tap panel. The last two keep the plain space bar
// and vary the source instead.
INSTANTIATE_TEST_SUITE_P(Keys, SpaceBar,
                         testing::Values(SpaceCase{tapSource, Qt::NoModifier, 2, "Tap"},
                                         SpaceCase{tapSource, Qt::ShiftModifier, 0, "TapShift"},
                                         SpaceCase{tapSource, Qt::ControlModifier, 0, "TapControl"},
                                         SpaceCase{tapSource, Qt::AltModifier, 0, "TapAlt"},
                                         SpaceCase{fileSource, Qt::NoModifier, 0, "File"},
                                         SpaceCase{inputSource, Qt::NoModifier, 0, "AudioIn"}),
                         [](const testing::TestParamInfo<SpaceCase>& info) { return info.param.name; });

// After a click the pad may hold the keyboard focus: space must still count
// once, and a modified space not at all.
TEST_F(TapPanel, SpaceAfterClickingThePadCountsOnce)
{
    open();
    tapAfter(0);
    ASSERT_EQ(tapCount(), 1);
    advanceClock(0.5);
    key(Qt::Key_Space);
    EXPECT_EQ(tapCount(), 2);
    // The clock moves on before each further press, yet stays well under the 3 second pause. A
    // modified space that did count would raise the count to 3 and not start a new series.
    advanceClock(0.5);
    key(Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(tapCount(), 2);
    advanceClock(0.5);
    key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(tapCount(), 2);
}

TEST_F(TapPanel, SpaceAfterResetTapsOnce)
{
    open();
    tapAfter(0);
    tapAfter(0.5);
    click("resetButton");
    ASSERT_EQ(tapCount(), 0);
    // The count tells the outcomes apart: 1 is right, 0 would mean that Reset took the key, and 2
    // that it was counted twice.
    key(Qt::Key_Space);
    EXPECT_EQ(tapCount(), 1) << "space neither presses Reset again nor taps twice";
}

// Pressed, the pad shrinks to 98 %; the tap counts when the click is released
// over the pad.
TEST_F(TapPanel, TapRegistersOnRelease)
{
    open();
    QQuickItem* pad = need("tapPad");
    ASSERT_TRUE(pad);
    QTest::mousePress(&window(), Qt::LeftButton, Qt::NoModifier, centreOf(pad));
    // The scale changes over time, so the test waits for it, and allows for a tiny difference as
    // 0.98 has no exact binary form.
    EXPECT_TRUE(processEventsUntil([&] { return std::abs(pad->scale() - 0.98) < 1e-6; })) << pad->scale();
    // By now the press has had its full effect on the pad, and still no tap is counted.
    EXPECT_EQ(tapCount(), 0);
    QTest::mouseRelease(&window(), Qt::LeftButton, Qt::NoModifier, centreOf(pad));
    settle();
    EXPECT_EQ(tapCount(), 1);
    EXPECT_TRUE(processEventsUntil([&] { return pad->scale() == 1.0; })) << pad->scale();

    // Released off the pad: no tap.
    advanceClock(0.5);
    QTest::mousePress(&window(), Qt::LeftButton, Qt::NoModifier, centreOf(pad));
    // The pointer leaves the pad with the button held, so that the release belongs to a press that
    // began on it.
    QTest::mouseMove(&window(), QPoint(5, 5));
    QTest::mouseRelease(&window(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    settle();
    EXPECT_EQ(tapCount(), 1);
}

TEST_F(TapPanel, SpaceOnTheTapPanelAfterVisitingOthers)
{
    open();
    // Both other panels are visited first. The count of exactly 1 shows that they neither keep the
    // space bar nor make it count double.
    ASSERT_NO_FATAL_FAILURE(chooseSource(inputSource));
    ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    ASSERT_NO_FATAL_FAILURE(chooseSource(tapSource));
    key(Qt::Key_Space);
    EXPECT_EQ(tapCount(), 1);
    EXPECT_TRUE(enabled("resetButton"));
}

// The space bar taps whatever holds the focus: the range picker after a
// range was picked with the mouse (neither opening it nor picking another),
// Donate, and Reset, which a space never presses.
TEST_F(TapPanel, SpaceTapsWhateverHasTheFocus)
{
    open();
    ASSERT_NO_FATAL_FAILURE(chooseEntry("tempoRangePicker", 3));
    ASSERT_EQ(store->tempoRange(), TempoRange(80, 160));
    QQuickItem* picker = need("tempoRangePicker");
    ASSERT_TRUE(picker);
    auto* popup = picker->property("popup").value<QObject*>();
    ASSERT_TRUE(popup);
    for (int press = 0; press < 10; ++press) {
        advanceClock(press == 0 ? 0 : 0.5);
        key(Qt::Key_Space);
        EXPECT_FALSE(popup->property("visible").toBool()) << "press " << press;
    }
    EXPECT_EQ(tapCount(), 10);
    EXPECT_EQ(text("tapStatus"), countText(10));
    EXPECT_NEAR(text("tempoNumber").toDouble(), 120.0, 1.5);
    EXPECT_EQ(store->tempoRange(), TempoRange(80, 160)) << "no range picked by a space";

    // An open list takes no space as a pick either.
    ASSERT_NO_FATAL_FAILURE(click(picker));
    ASSERT_TRUE(processEventsUntil([&] { return popup->property("opened").toBool(); }));
    advanceClock(0.5);
    key(Qt::Key_Space);
    EXPECT_EQ(tapCount(), 11);
    EXPECT_EQ(store->tempoRange(), TempoRange(80, 160));
    key(Qt::Key_Escape);
    ASSERT_TRUE(processEventsUntil([&] { return !popup->property("visible").toBool(); }));

    QQuickItem* donate = need("donateLink");
    ASSERT_TRUE(donate);
    donate->forceActiveFocus(Qt::TabFocusReason);
    advanceClock(0.5);
    key(Qt::Key_Space);
    EXPECT_EQ(tapCount(), 12);

    QQuickItem* reset = need("resetButton");
    ASSERT_TRUE(reset);
    reset->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(reset->hasActiveFocus());
    advanceClock(0.5);
    key(Qt::Key_Space);
    EXPECT_EQ(tapCount(), 13) << "space on Reset taps";
    key(Qt::Key_Return);
    EXPECT_EQ(tapCount(), 0) << "Enter on Reset resets";
}

// Round the whole Tab chain of the tap panel, source picker and footer
// included: at every stop a space is one tap and nothing else.
TEST_F(TapPanel, SpaceTapsAtEveryTabStop)
{
    open();
    tapAfter(0);
    QQuickItem* picker = need("tempoRangePicker");
    ASSERT_TRUE(picker);
    auto* popup = picker->property("popup").value<QObject*>();
    ASSERT_TRUE(popup);
    key(Qt::Key_Tab);
    QQuickItem* first = window().activeFocusItem();
    ASSERT_NE(first, nullptr);
    QStringList stops;
    for (QQuickItem* stop = first; stop != nullptr && stops.size() < 14;) {
        stops << stop->objectName();
        SCOPED_TRACE(stop->objectName().toStdString());
        const int before = tapCount();
        advanceClock(0.5);
        key(Qt::Key_Space);
        EXPECT_EQ(tapCount(), before + 1);
        EXPECT_TRUE(need("tapPanel")) << "the source changed";
        EXPECT_FALSE(popup->property("visible").toBool());
        EXPECT_EQ(store->tempoRange(), std::nullopt);
        EXPECT_DOUBLE_EQ(store->factor(), 1.0);
        EXPECT_EQ(window().activeFocusItem(), stop) << "the focus moved";
        key(Qt::Key_Tab);
        stop = window().activeFocusItem();
        if (stop == first)
            break;
    }
    EXPECT_TRUE(stops.contains("tempoRangePicker") && stops.contains("donateLink") && stops.contains("resetButton"))
        << stops.join(", ").toStdString();
}

} // namespace
} // namespace quintrel
