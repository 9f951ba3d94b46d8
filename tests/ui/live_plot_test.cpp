// The Audio In panel's plot in the real window: reading a second by hovering
// and with the keys after Stop, copying its seconds as text, and its lines
// kept off the frame.

#include "analysis/tempo/tempo_summary.hpp"
#include "ui/live_tempo_plot.hpp"
#include "ui/window_fixture.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace quintrel {
namespace {

using test::processEventsUntil;

class LivePlotWindowTest : public test::WindowTest {
protected:
    // Listens, then stops after these seconds were recorded as listening
    // records them. Returns the plot, with `before` the seconds listening
    // recorded itself before them (none unless the machine is slow).
    LiveTempoPlot* listenedTo(const std::vector<std::optional<double>>& seconds)
    {
        storeSetting("Audio In");
        open();
        clickListen();
        before = store->live().session().history().secondsHeard();
        // No event is let through: the session's own second cannot come
        // between these and the stop.
        for (const auto& bpm : seconds)
            store->live().session().addSecond(bpm);
        store->toggleListening();
        EXPECT_FALSE(store->isListening());
        settle();
        auto* plot = qobject_cast<LiveTempoPlot*>(need("livePlot"));
        EXPECT_TRUE(plot);
        return plot;
    }

    // The m:ss of the n-th second handed over (from 1).
    std::string at(std::size_t second) const { return clockTime(static_cast<double>(before + second)); }

    void hoverAt(QQuickItem* plot, QPointF point)
    {
        const QPoint target = plot->mapToScene(point).toPoint();
        QTest::mouseMove(&window(), target + QPoint(0, 1));
        QTest::mouseMove(&window(), target);
        settle();
    }

    std::size_t before = 0;
};

// 90 seconds: 120 BPM, a second without a tempo at 0:31, 126 from 1:01 on.
std::vector<std::optional<double>> aBandSpeedingUp()
{
    std::vector<std::optional<double>> seconds;
    for (int second = 1; second <= 90; ++second)
        seconds.push_back(second == 31 ? std::nullopt : std::optional<double>(second > 60 ? 126.0 : 120.0));
    return seconds;
}

TEST_F(LivePlotWindowTest, HoverAndKeysReadASecondAfterStop)
{
    LiveTempoPlot* plot = listenedTo(aBandSpeedingUp());
    ASSERT_TRUE(plot);
    EXPECT_EQ(plot->property("reading").toString(), "");
    EXPECT_EQ(text("liveReading").trimmed(), "");

    plot->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_End);
    EXPECT_EQ(text("liveReading").toStdString(), at(90) + "  126.0 BPM");
    key(Qt::Key_Left);
    EXPECT_EQ(text("liveReading").toStdString(), at(89) + "  126.0 BPM");
    key(Qt::Key_Home);
    for (std::size_t step = 0; step <= before; ++step)
        key(Qt::Key_Right);
    EXPECT_EQ(text("liveReading").toStdString(), at(2) + "  120.0 BPM");
    for (std::size_t step = 0; step < before + 3; ++step)
        key(Qt::Key_Left); // stops at the first
    EXPECT_EQ(plot->property("reading").toString().toStdString(),
              clockTime(1.0) + (before > 0 ? "  no beat" : "  120.0 BPM"));

    // The pointer over the 31st second: the one without a tempo.
    const auto& history = plot->history();
    const std::size_t gap = before + 30;
    ASSERT_FALSE(history.valueAt(gap));
    const QRectF area = plot->plotArea();
    hoverAt(plot, QPointF(area.left() + history.xOf(gap) * area.width(), area.center().y()));
    EXPECT_EQ(text("liveReading").toStdString(), at(31) + "  no beat");
    hoverAt(plot, QPointF(area.left() + history.xOf(gap + 40) * area.width(), area.center().y()));
    EXPECT_EQ(text("liveReading").toStdString(), at(71) + "  126.0 BPM");
    QTest::mouseMove(&window(), QPoint(1, 1));
    settle();
    EXPECT_EQ(plot->property("reading").toString(), "");
}

// Ctrl+C on the focused plot: one line a second, the seconds since Listen
// and the tempo, empty where there was none; "Copied" says so.
TEST_F(LivePlotWindowTest, CtrlCCopiesItsSecondsAsText)
{
    LiveTempoPlot* plot = listenedTo(aBandSpeedingUp());
    ASSERT_TRUE(plot);
    QGuiApplication::clipboard()->setText("before");
    EXPECT_FALSE(isShown("liveCopiedNote"));
    plot->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(1 + before + 90));
    EXPECT_EQ(lines[0], "seconds,bpm");
    const auto line = [&](std::size_t second) { return lines[static_cast<qsizetype>(before + second)].toStdString(); };
    EXPECT_EQ(line(1), std::to_string(before + 1) + ",120.0");
    EXPECT_EQ(line(31), std::to_string(before + 31) + ",");
    EXPECT_EQ(line(90), std::to_string(before + 90) + ",126.0");
    EXPECT_TRUE(isShown("liveCopiedNote"));
    EXPECT_EQ(text("liveCopiedNote"), "Copied");
}

// The slowest second lies clearly above the plot's bottom edge, not on it:
// no pixel of the line's colour in the rows next to the frame.
TEST_F(LivePlotWindowTest, ItsLowestTempoStaysOffTheFrame)
{
    std::vector<std::optional<double>> seconds(40, 121.0);
    seconds[20] = 96.0;
    seconds[21] = 96.0;
    LiveTempoPlot* plot = listenedTo(seconds);
    ASSERT_TRUE(plot);
    plot->setProperty("lineColor", QColor(255, 0, 0));
    plot->setProperty("textColor", QColor(0, 0, 255));
    settle();
    const QImage image = grab();
    ASSERT_FALSE(image.isNull());
    const qreal ratio = window().devicePixelRatio();
    const QRectF area = plot->mapRectToScene(plot->plotArea());
    int lowestRed = -1;
    for (int y = static_cast<int>(area.top() * ratio); y < static_cast<int>(area.bottom() * ratio) + 4; ++y) {
        for (int x = static_cast<int>(area.left() * ratio); x < static_cast<int>(area.right() * ratio); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.red() > 200 && pixel.green() < 80 && pixel.blue() < 80)
                lowestRed = y;
        }
    }
    ASSERT_GE(lowestRed, 0) << "the line is drawn";
    // Its pen is 2 px wide: a clear gap of twice that and more lies between.
    EXPECT_LE(lowestRed, static_cast<int>((area.bottom() - 6) * ratio)) << "the line lies on the bottom edge";
}

} // namespace
} // namespace quintrel
