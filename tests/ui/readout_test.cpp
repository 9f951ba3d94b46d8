// The read-out: the tempo number, halving and doubling within 20..400 BPM,
// the copy to the clipboard, and the confidence row for each source.

#include "ui/window_fixture.hpp"

#include "ui/view_rules.hpp"

#include <QClipboard>
#include <QFont>
#include <QGuiApplication>

#include <utility>
#include <vector>

namespace quintrel {
namespace {

using test::fileSource;
using test::processEventsUntil;
using test::inputSource;
using test::tapSource;
using test::WindowTest;
using Result = TempoEstimator::Result;

// Three en dashes with single spaces between them. The tests compare the number with this exact
// text, so hyphens or missing spaces fail.
const QString noTempo = QString::fromUtf8("\u2013 \u2013 \u2013");
const QString halve = "halveButton";
const QString twice = "doubleButton";

class Readout : public WindowTest {
protected:
    // Read from the item at each call, so it gives the weight of whatever the number shows at that
    // moment.
    QFont numberFont() { return property("tempoNumber", "font").value<QFont>(); }

    // The confidence label is shown, with these texts and dot colour.
    void expectConfidence(const char* level, const QColor& dot, const char* tooltip)
    {
        // ASSERT_TRUE leaves only this helper. The calling test goes on with its next line, but is
        // already marked as failed.
        ASSERT_TRUE(need("confidenceLabel"));
        EXPECT_FALSE(isShown("confidencePlaceholder"));
        EXPECT_EQ(text("confidenceLabel"), QString::fromUtf8(level));
        // Compared as rgba values, because QColor's == also compares the colour model and the
        // 16-bit components, and can tell apart two colours that look the same.
        EXPECT_EQ(colour("confidenceLabel", "dotColor").rgba(), dot.rgba());
        EXPECT_EQ(property("confidenceLabel", "tooltipText").toString(), tooltip);
    }

    // Checks both halves, since the label and its placeholder are separate items: hiding the one
    // does not prove that the other is shown.
    void expectNoConfidence()
    {
        EXPECT_FALSE(isShown("confidenceLabel"));
        EXPECT_TRUE(isShown("confidencePlaceholder"));
    }
};

TEST_F(Readout, WithoutATempoShowsDashesAndDisablesTheButtons)
{
    open();
    for (auto source : {tapSource, fileSource, inputSource}) {
        SCOPED_TRACE(source);
        // If the switch fails the test ends here. Otherwise the checks below would read the
        // previous source's panel and could pass for the wrong reason.
        ASSERT_NO_FATAL_FAILURE(chooseSource(source));
        EXPECT_EQ(text("tempoNumber"), noTempo);
        EXPECT_EQ(text("tempoUnit"), "BPM");
        EXPECT_EQ(text("halveButton"), QString::fromUtf8("\u00f72"));
        EXPECT_EQ(text("doubleButton"), QString::fromUtf8("\u00d72"));
        for (const char* button : {"halveButton", "doubleButton", "copyButton"})
            EXPECT_FALSE(enabled(button)) << button;
        expectNoConfidence();
    }
    EXPECT_LT(numberFont().weight(), QFont::Normal) << "no tempo is drawn light";

    // A click on a disabled button does nothing.
    QGuiApplication::clipboard()->setText("earlier");
    // "earlier" is a marker: it is still there only if the click copied nothing, neither the
    // dashes nor an empty text.
    click("copyButton");
    click("halveButton");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "earlier");
    // The dashes would look the same with any factor, so the refused halving can only be seen in
    // the store.
    EXPECT_DOUBLE_EQ(store->factor(), 1.0);
}

TEST_F(Readout, ShowsTheTempoWithOneDecimalInBold)
{
    open();
    ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    // The cases are about rounding: 119.96 goes up to 120.0, 87.349 goes down to 87.3 and not by
    // way of 87.35 to 87.4, and 99.95 gains a digit as it becomes 100.0.
    for (const auto& [bpm, shown] : {std::pair{120.0, "120.0"}, {119.96, "120.0"}, {87.349, "87.3"}, {99.95, "100.0"}}) {
        ASSERT_NO_FATAL_FAILURE(showFileResult(bpm, 0.8));
        EXPECT_EQ(text("tempoNumber"), shown) << bpm;
    }
    // Read after the loop, while the last result is still shown, because the weight depends on
    // there being a tempo.
    EXPECT_GE(numberFont().weight(), QFont::Bold);
    for (const char* button : {"halveButton", "doubleButton", "copyButton"})
        EXPECT_TRUE(enabled(button)) << button;
}

// One button pressed twice from a given estimate. factorAfter is the store's factor after both
// presses, and PrintTo keeps a failure report readable where GoogleTest would otherwise dump the
// bytes.
struct GuardCase {
    double bpm;
    const char* button; // halveButton or doubleButton
    const char* afterOnePress;
    const char* afterTwoPresses;
    double factorAfter;
    friend void PrintTo(const GuardCase& c, std::ostream* out) { *out << c.bpm << " BPM, " << c.button; }
};

class Guards : public Readout, public testing::WithParamInterface<GuardCase> {};

// Halving stops at 20 BPM and doubling at 400, both included; a refused
// press changes nothing and leaves the button enabled.
TEST_P(Guards, HalvingAndDoublingStayWithinTheLimits)
{
    const GuardCase& c = GetParam();
    open();
    // The file source lets the test set the estimate exactly, which tapping would only do through
    // intervals.
    ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    ASSERT_NO_FATAL_FAILURE(showFileResult(c.bpm, 0.8));

    click(c.button);
    EXPECT_EQ(text("tempoNumber"), c.afterOnePress);
    // The second press works on the tempo already changed, which shows that the limit applies to
    // the shown number and not to the estimate.
    click(c.button);
    EXPECT_EQ(text("tempoNumber"), c.afterTwoPresses);
    // A refused press must leave the factor alone too. From 40 BPM the first halving gives 0.5 and
    // the refused second one must not make it 0.25.
    EXPECT_DOUBLE_EQ(store->factor(), c.factorAfter);
    EXPECT_TRUE(enabled(c.button));
}

// 40 halves to exactly 20 and stops, as 10 would be too low; 39.8 would give 19.9 and is refused
// at once. Likewise 200 doubles to exactly 400, while 201 would give 402. The 120 and 90 cases
// stay inside the limits twice, so their factors reach 0.25 and 4.
INSTANTIATE_TEST_SUITE_P(Limits, Guards,
                         testing::Values(GuardCase{40.0, "halveButton", "20.0", "20.0", 0.5},
                                         GuardCase{39.8, "halveButton", "39.8", "39.8", 1.0},
                                         GuardCase{120.0, "halveButton", "60.0", "30.0", 0.25},
                                         GuardCase{200.0, "doubleButton", "400.0", "400.0", 2.0},
                                         GuardCase{201.0, "doubleButton", "201.0", "201.0", 1.0},
                                         GuardCase{90.0, "doubleButton", "180.0", "360.0", 4.0}));

TEST_F(Readout, HalvingThenDoublingReturnsToTheEstimate)
{
    open();
    ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    ASSERT_NO_FATAL_FAILURE(showFileResult(128.0, 0.8));
    // The factor goes 0.5, 1, 2 and back to 1, so the path crosses the estimate in both
    // directions: 64, 128, 256, 128.
    click(halve);
    EXPECT_EQ(text("tempoNumber"), "64.0");
    click(twice);
    click(twice);
    EXPECT_EQ(text("tempoNumber"), "256.0");
    click(halve);
    EXPECT_EQ(text("tempoNumber"), "128.0");
    EXPECT_DOUBLE_EQ(store->factor(), 1.0);
}

TEST_F(Readout, CopyPutsExactlyTheShownTextOnTheClipboard)
{
    open();
    ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    QClipboard& clipboard = *QGuiApplication::clipboard();
    clipboard.setText("earlier");
    // Proves that the clipboard keeps what is put there. Without this check a platform lacking one
    // would make the copy itself look broken.
    ASSERT_EQ(clipboard.text(), "earlier") << "this platform has no working clipboard";

    // 119.96 differs from its shown form, so copying the raw estimate would not pass as "120.0".
    ASSERT_NO_FATAL_FAILURE(showFileResult(119.96, 0.8));
    click("copyButton");
    EXPECT_EQ(clipboard.text(), "120.0");
    EXPECT_EQ(clipboard.text(), text("tempoNumber"));
    // mimeData() is dereferenced on the next line, so a null pointer must end the test here.
    ASSERT_TRUE(clipboard.mimeData());
    EXPECT_EQ(clipboard.mimeData()->formats(), QStringList{"text/plain"}) << "plain text and nothing else";

    // The halved tempo is what is shown, so that is what is copied.
    click(halve);
    // The factor makes 59.98 of 119.96, which is again rounded before it is copied.
    click("copyButton");
    EXPECT_EQ(clipboard.text(), "60.0");
}

// Each button's place in the window, left and right edge.
std::vector<std::pair<double, double>> placesOf(const std::vector<QQuickItem*>& items)
{
    std::vector<std::pair<double, double>> places;
    for (QQuickItem* item : items) {
        const QPointF left = item->mapToScene(QPointF(0, 0));
        places.emplace_back(left.x(), left.x() + item->width());
    }
    return places;
}

TEST_F(Readout, CopyShowsCopiedBesideTheButtonForAMomentWithoutMovingIt)
{
    open();
    ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    ASSERT_NO_FATAL_FAILURE(showFileResult(120.0, 0.8));
    const std::vector<QQuickItem*> buttons{need(halve), need(twice), need("copyButton")};
    const auto before = placesOf(buttons);
    EXPECT_FALSE(isShown("copiedNote"));
    // Shown for 1.5 s; held for the looks below, so that a stalled machine
    // cannot end it first.
    QObject* note = lookup("copiedNote");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->property("duration").toInt(), 1500);
    note->setProperty("duration", 600'000);

    click("copyButton");
    settle();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "120.0");
    ASSERT_TRUE(isShown("copiedNote"));
    EXPECT_EQ(text("copiedNote"), "Copied");
    EXPECT_TRUE(showsText("Copied"));
    EXPECT_EQ(placesOf(buttons), before) << "the note moved the buttons";
    const auto notePlace = placesOf({need("copiedNote")}).front();
    EXPECT_GE(notePlace.first, before.back().second) << "the note covers the copy button";
    EXPECT_LE(notePlace.second, window().width());

    // It goes by itself, 1.5 s on.
    note->setProperty("duration", 1500);
    EXPECT_TRUE(processEventsUntil([&] { return !isShown("copiedNote"); }));
    EXPECT_FALSE(showsText("Copied"));
    EXPECT_EQ(placesOf(buttons), before);
}

TEST_F(Readout, FileResultShowsItsConfidence)
{
    open();
    ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    // The levels include their lower bounds: 0.5 is already steady and 0.3 already fairly sure,
    // while 0.49 and 0.29 fall one level lower. 1.2 shows that the percentage is not cut off at
    // 100.
    const struct {
        double confidence;
        const char* level;
        QColor dot;
        const char* tooltip;
    } cases[] = {
        {0.734, "Steady beat", ViewRules::green(), "Confidence 73%"},
        {0.5, "Steady beat", ViewRules::green(), "Confidence 50%"},
        {0.49, "Fairly sure", ViewRules::orange(), "Confidence 49%"},
        {0.3, "Fairly sure", ViewRules::orange(), "Confidence 30%"},
        {0.29, "Uncertain: no clear beat", ViewRules::red(), "Confidence 29%"},
        {1.2, "Steady beat", ViewRules::green(), "Confidence 120%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.confidence);
        // The results follow one another in the same window, so each case also checks that the
        // label, dot and tooltip of the one before are replaced.
        ASSERT_NO_FATAL_FAILURE(showFileResult(100.0, c.confidence));
        expectConfidence(c.level, c.dot, c.tooltip);
    }
}

TEST_F(Readout, LiveResultShowsItsConfidence)
{
    // Stored before open(), so that the setting is already in place when the window comes up.
    storeSetting("Audio In");
    open();
    ASSERT_NO_FATAL_FAILURE(clickListen());
    // Listening alone gives no confidence; the row appears with the first estimate.
    expectNoConfidence();
    // The estimate is handed straight to the input. settle() has to come before the checks, so
    // that the window has taken it up.
    input->onEstimate(Result{128, 0.35});
    settle();
    EXPECT_EQ(text("tempoNumber"), "128.0");
    expectConfidence("Fairly sure", ViewRules::orange(), "Confidence 35%");
}

TEST_F(Readout, ATempoOutsideTheRangeSaysSoInTheConfidenceTooltip)
{
    storeSetting("Audio In");
    open();
    ASSERT_NO_FATAL_FAILURE(clickListen());
    input->onEstimate(Result{128, 0.35});
    settle();
    // 128 lies within 80 to 160, so setting a range by itself must not add the second line to the
    // tooltip.
    store->setTempoRange(TempoRange(80, 160));
    settle();
    expectConfidence("Fairly sure", ViewRules::orange(), "Confidence 35%");

    // No octave of 128 lies in 60-62; the input delivers it as it is.
    store->setTempoRange(TempoRange(60, 62));
    input->onEstimate(Result{128, 0.35});
    settle();
    EXPECT_EQ(text("tempoNumber"), "128.0");
    expectConfidence("Fairly sure", ViewRules::orange(), "Confidence 35%\nOutside the tempo range 60\u201362");

    // Removing the range takes the extra line away without a new estimate.
    store->setTempoRange(std::nullopt);
    settle();
    expectConfidence("Fairly sure", ViewRules::orange(), "Confidence 35%");
}

TEST_F(Readout, TapsShowATempoWithoutConfidence)
{
    open();
    // Two taps half a second apart make 60 / 0.5 = 120 BPM.
    tapAfter(0);
    tapAfter(0.5);
    EXPECT_EQ(text("tempoNumber"), "120.0");
    expectNoConfidence();
    for (const char* button : {"halveButton", "doubleButton", "copyButton"})
        EXPECT_TRUE(enabled(button)) << button;
}

TEST_F(Readout, FollowsTheChosenSource)
{
    open();
    tapAfter(0);
    tapAfter(0.5);
    ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    // The 120 BPM from the taps must not show through while the file source has no result of its
    // own.
    EXPECT_EQ(text("tempoNumber"), noTempo);
    ASSERT_NO_FATAL_FAILURE(showFileResult(97.0, 0.6));
    EXPECT_EQ(text("tempoNumber"), "97.0");
    ASSERT_NO_FATAL_FAILURE(chooseSource(tapSource));
    // The taps' tempo comes back as it was, and without the confidence that the file's result
    // brought.
    EXPECT_EQ(text("tempoNumber"), "120.0");
    expectNoConfidence();
    ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    EXPECT_EQ(text("tempoNumber"), "97.0");
    expectConfidence("Steady beat", ViewRules::green(), "Confidence 60%");
}

} // namespace
} // namespace quintrel
