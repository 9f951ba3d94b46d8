// The File panel's plot of tempo over time, in the real window: shown for the
// file whose map it is, its summary line, hover and keyboard read-outs, and
// a tempo range refolding it.

#include "support/test_audio.hpp"
#include "ui/live_tempo_plot.hpp"
#include "ui/window_fixture.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace quintrel {
namespace {

using test::fileSource;
using test::processEventsUntil;

class TempoPlotTest : public test::WindowTest {
protected:
    // 100 BPM, then 130 from 60 s on.
    static TempoMapSearch changingMap()
    {
        static const TempoMapSearch map = TempoMapSearch::of(
            test::beatTrack(test::beatTimes([](double t) { return t < 60.0 ? 100.0 : 130.0; }, 120.0), 120.0));
        return map;
    }

    // Moves the mouse to a point of the plot, from a pixel beside it, so that
    // the window sees a move.
    void hoverAt(QQuickItem* plot, QPointF point)
    {
        const QPoint target = plot->mapToScene(point).toPoint();
        QTest::mouseMove(&window(), target + QPoint(0, 1));
        QTest::mouseMove(&window(), target);
        settle();
    }

    void openOnMap(const std::string& name)
    {
        open();
        chooseSource(fileSource);
        showFileResult(130.0, 0.9, name, changingMap());
    }
};

TEST_F(TempoPlotTest, ShowsTheShownFilesMapWithItsSummary)
{
    openOnMap("change.wav");
    ASSERT_TRUE(need("tempoPlot"));
    const QString summary = text("tempoSummary");
    EXPECT_TRUE(summary.startsWith("Tempo changes: 99.9 \u2192 130.0 at ")) << summary.toStdString();

    // Another file shown: the map is not its own.
    showFileResult(120.0, 0.9, "other.wav");
    EXPECT_FALSE(isShown("tempoPlot"));
    EXPECT_FALSE(isShown("tempoSummary"));
}

TEST_F(TempoPlotTest, HoverAndArrowKeysReadTimeAndTempo)
{
    openOnMap("change.wav");
    QQuickItem* plot = need("tempoPlot");
    ASSERT_TRUE(plot);
    EXPECT_EQ(text("tempoReading").trimmed(), "");

    // The left edge: the first window, at 0:06 and 100 BPM.
    hoverAt(plot, QPointF(2, plot->height() / 2));
    EXPECT_EQ(text("tempoReading"), "0:06  99.9 BPM");
    hoverAt(plot, QPointF(plot->width() - 2, plot->height() / 2));
    EXPECT_TRUE(QRegularExpression("^1:[45][0-9]  130\\.0 BPM$").match(text("tempoReading")).hasMatch())
        << text("tempoReading").toStdString();

    // Off the plot, then by keyboard from the first window on.
    QTest::mouseMove(&window(), QPoint(1, 1));
    settle();
    EXPECT_EQ(property("tempoPlot", "reading").toString(), "");
    plot->forceActiveFocus();
    key(Qt::Key_Right);
    EXPECT_EQ(text("tempoReading"), "0:06  99.9 BPM");
    key(Qt::Key_Right);
    EXPECT_EQ(text("tempoReading"), "0:09  99.9 BPM");
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    EXPECT_EQ(text("tempoReading"), "0:06  99.9 BPM");

    // A click elsewhere takes the keys away; one on the plot gives them
    // back, picking the window under the pointer.
    click("chooseButton");
    key(Qt::Key_Escape);
    EXPECT_FALSE(plot->hasActiveFocus());
    click(plot);
    EXPECT_TRUE(plot->hasActiveFocus());
    EXPECT_TRUE(QRegularExpression("^[01]:[0-9][0-9]  (99\\.9|130\\.0) BPM$").match(text("tempoReading")).hasMatch())
        << text("tempoReading").toStdString();
    key(Qt::Key_End);
    EXPECT_TRUE(QRegularExpression("^1:[45][0-9]  130\\.0 BPM$").match(text("tempoReading")).hasMatch())
        << text("tempoReading").toStdString();
    key(Qt::Key_Home);
    EXPECT_EQ(text("tempoReading"), "0:06  99.9 BPM");
}

// Ctrl+C with the plot focused, or its menu: every window's time and
// tempo as text, and the note that says so.
TEST_F(TempoPlotTest, CopiesItsWindowsAsTextByKeyAndMenu)
{
    openOnMap("change.wav");
    QQuickItem* plot = need("tempoPlot");
    ASSERT_TRUE(plot);
    QGuiApplication::clipboard()->setText("before");
    EXPECT_FALSE(isShown("plotCopiedNote"));
    plot->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 30);
    EXPECT_EQ(lines[0], "seconds,bpm");
    EXPECT_EQ(lines[1], "6,99.9");
    EXPECT_EQ(lines[2], "9,99.9");
    EXPECT_TRUE(lines.back().endsWith(",130.0")) << lines.back().toStdString();
    EXPECT_EQ(lines.size() - 1, static_cast<qsizetype>(store->file().plot().windowCount()));
    EXPECT_TRUE(isShown("plotCopiedNote"));
    EXPECT_EQ(text("plotCopiedNote"), "Copied");

    QGuiApplication::clipboard()->setText("before");
    QTest::mouseClick(&window(), Qt::RightButton, Qt::NoModifier, centreOf(plot));
    settle();
    ASSERT_TRUE(processEventsUntil([&] { return isShown("tempoPlotCopy"); }));
    EXPECT_EQ(text("tempoPlotCopy"), "Copy Times and Tempi");
    click("tempoPlotCopy");
    EXPECT_EQ(QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts), lines);
}

// The scale: a few round tempi, each drawn where that tempo lies.
TEST_F(TempoPlotTest, ItsScaleLabelsAFewRoundTempiWithinThePlot)
{
    openOnMap("change.wav");
    auto* plot = qobject_cast<TempoPlotItem*>(need("tempoPlot"));
    ASSERT_TRUE(plot);
    const auto values = plot->scaleValues();
    ASSERT_GE(values.size(), 2u);
    ASSERT_LE(values.size(), 4u);
    for (const double bpm : values) {
        EXPECT_EQ(std::fmod(bpm, 10.0), 0.0) << bpm;
        EXPECT_GE(bpm, store->file().plot().lowestBpm());
        EXPECT_LE(bpm, store->file().plot().highestBpm());
    }
}

TEST_F(TempoPlotTest, ATempoRangeRefoldsTheMap)
{
    openOnMap("change.wav");
    store->setTempoRange(TempoRange(50, 110));
    settle();
    const QString summary = text("tempoSummary");
    EXPECT_TRUE(summary.startsWith("Tempo changes: 99.9 \u2192 65.0 at ")) << summary.toStdString();
}

using LivePlotTest = test::WindowTest;

// Once a second the read-out's tempo joins the plot; Stop keeps it to look
// at, and the next Listen starts it afresh.
TEST_F(LivePlotTest, CollectsTheReadOutWhileListeningKeepsItAfterStopAndClearsOnListen)
{
    storeSetting("Audio In");
    open();
    EXPECT_FALSE(isShown("livePlot"));
    clickListen();
    input->onEstimate(TempoEstimator::Result{123.98, 0.61});
    ASSERT_TRUE(processEventsUntil([&] { return isShown("livePlot"); }));
    auto* plot = qobject_cast<LiveTempoPlot*>(lookup("livePlot"));
    ASSERT_TRUE(plot);
    ASSERT_TRUE(processEventsUntil([&] { return plot->seconds() >= 2; }));
    const auto lines = plot->history().lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_DOUBLE_EQ(lines.back().back().x, 1.0);
    EXPECT_DOUBLE_EQ(lines.back().back().y, plot->history().yOf(123.98));

    // A steady minute found (seconds recorded as listening would) is named.
    for (int second = 0; second < 60; ++second)
        store->live().session().addSecond(124.0);
    settle();
    EXPECT_EQ(text("liveReference"), "Steady at 124.0 BPM");

    click("listenButton");
    ASSERT_TRUE(processEventsUntil([&] { return !store->isListening(); }));
    settle();
    const int held = plot->seconds();
    EXPECT_GE(held, 62);
    EXPECT_TRUE(isShown("livePlot"));
    EXPECT_EQ(text("liveReference"), "Steady at 124.0 BPM");
    // No second joins it while stopped.
    advanceClock(3.0);
    QTest::qWait(1200);
    EXPECT_EQ(plot->seconds(), held);

    clickListen();
    settle();
    EXPECT_EQ(plot->seconds(), 0);
    EXPECT_FALSE(isShown("livePlot"));
    EXPECT_FALSE(isShown("liveReference"));
}

} // namespace
} // namespace quintrel
