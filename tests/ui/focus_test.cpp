// Keyboard focus in the window: every Tab stop is a shown control with a
// visible focus ring, on every panel; Enter presses a focused button; the
// source picker's arrows switch the source.
// (The end-to-end walk in tests/e2e checks the order on the real X server.)

#include "ui/window_fixture.hpp"

#include <QQuickItem>

#include <algorithm>

namespace quintrel {
namespace {

using test::fileSource;
using test::SourceIndex;
using test::inputSource;
using test::tapSource;
using test::WindowTest;

class Focus : public WindowTest {
protected:
    // The item's own focus ring shows.
    static bool showsFocusRing(QQuickItem* item)
    {
        const QList<QQuickItem*> children = item->childItems();
        return std::any_of(children.begin(), children.end(), [](QQuickItem* child) {
            return child->objectName() == "focusRing" && child->isVisible() && child->opacity() > 0;
        });
    }

    // Walks the Tab chain from the window's first stop round to it again;
    // the names of the stops (objectName, or the class for unnamed ones).
    QStringList tabStops()
    {
        QStringList stops;
        key(Qt::Key_Tab);
        QQuickItem* first = window().activeFocusItem();
        EXPECT_NE(first, nullptr);
        for (QQuickItem* stop = first; stop != nullptr;) {
            SCOPED_TRACE(stop->objectName().toStdString());
            stops << (stop->objectName().isEmpty() ? QString(stop->metaObject()->className()) : stop->objectName());
            EXPECT_TRUE(stop->isVisible()) << "an invisible stop";
            EXPECT_TRUE(stop->isEnabled()) << "a disabled stop";
            EXPECT_TRUE(showsFocusRing(stop)) << "no visible focus";
            if (stops.size() > 40) {
                ADD_FAILURE() << "the chain does not come round: " << stops.join(", ").toStdString();
                break;
            }
            key(Qt::Key_Tab);
            stop = window().activeFocusItem();
            if (stop == first)
                break;
        }
        return stops;
    }
};

TEST_F(Focus, EveryStopOfEveryPanelShowsItsFocusInLayoutOrder)
{
    open();
    // A file's tempo and taps enable the read-out's buttons and Reset;
    // listening gives none, so there they are no stops.
    ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    ASSERT_NO_FATAL_FAILURE(showFileResult(120, 0.9));
    ASSERT_NO_FATAL_FAILURE(chooseSource(tapSource));
    for (int tap = 0; tap < 3; ++tap)
        tapAfter(0.5);
    const QStringList readout{"halveButton", "doubleButton", "copyButton"};
    struct Case {
        SourceIndex source;
        QStringList stops;
    };
    const Case cases[] = {
        {tapSource, QStringList{"sourceSegment0"} + readout + QStringList{"tapPad", "resetButton"}},
        {fileSource, QStringList{"sourceSegment1"} + readout + QStringList{"writeTagsButton", "chooseButton"}},
        {inputSource, {"sourceSegment2", "devicePicker", "channelPicker", "listenButton", "refreshButton"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        ASSERT_NO_FATAL_FAILURE(chooseSource(c.source));
        // The chain is a ring: read it from the picker on.
        QStringList stops = tabStops();
        const qsizetype picker = std::max<qsizetype>(0, stops.indexOf(c.stops.first()));
        stops = stops.mid(picker) + stops.first(picker);
        const QStringList expected = c.stops + QStringList{"tempoRangePicker", "dancesOption", "donateLink"};
        EXPECT_EQ(stops, expected) << stops.join(", ").toStdString();
    }
}

TEST_F(Focus, EnterAndReturnPressTheFocusedButtonAndTheSpaceBarStillTaps)
{
    open();
    ASSERT_NO_FATAL_FAILURE(chooseSource(tapSource));
    tapAfter(0);
    EXPECT_EQ(tapCount(), 1);
    QQuickItem* pad = need("tapPad");
    pad->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(pad->hasActiveFocus());
    int taps = 1;
    for (const auto keyPressed : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(keyPressed);
        advanceClock(0.5);
        key(keyPressed, keyPressed == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(tapCount(), ++taps) << "one press, one tap";
    }
    // A modifier makes it another key.
    advanceClock(0.5);
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(tapCount(), taps);

    QQuickItem* reset = need("resetButton");
    reset->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    EXPECT_EQ(tapCount(), 0);
    EXPECT_TRUE(pad->hasActiveFocus()) << "the focus goes back to the pad";
    EXPECT_TRUE(showsFocusRing(pad));
}

TEST_F(Focus, ThePickersArrowsSwitchTheSourceAndTakeTheFocusAlong)
{
    open();
    ASSERT_NO_FATAL_FAILURE(chooseSource(tapSource));
    need("sourceSegment0")->forceActiveFocus(Qt::TabFocusReason);
    static const char* panels[] = {"tapPanel", "filePanel", "inputPanel"};
    const struct {
        Qt::Key key;
        SourceIndex source;
    } steps[] = {
        {Qt::Key_Left, tapSource},    {Qt::Key_Right, fileSource}, {Qt::Key_Right, inputSource},
        {Qt::Key_Right, inputSource}, {Qt::Key_Left, fileSource},  {Qt::Key_Left, tapSource},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.source);
        key(step.key);
        EXPECT_EQ(static_cast<int>(store->source()), static_cast<int>(step.source));
        ASSERT_TRUE(need(panels[step.source]));
        for (int segment = 0; segment < 3; ++segment) {
            QQuickItem* item = need(QString("sourceSegment%1").arg(segment));
            EXPECT_EQ(item->property("checked").toBool(), segment == step.source) << "segment " << segment;
            EXPECT_EQ(item->hasActiveFocus(), segment == step.source) << "segment " << segment;
        }
        // The first Left does nothing: the focus stays as the click gave it.
        if (&step != &steps[0]) {
            EXPECT_TRUE(showsFocusRing(window().activeFocusItem())) << "the keys moved the focus: it shows";
        }
    }
}

} // namespace
} // namespace quintrel
