// A taller window gives its height to the panels' contents: the file's
// plot, the live plot and the list's rows grow into it, from the least
// height (460×560) to a tall one (460×1000).

#include "support/test_audio.hpp"
#include "ui/window_fixture.hpp"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace quintrel {
namespace {

using test::fileSource;
using test::processEventsUntil;

class WindowGrowthTest : public test::WindowTest {
protected:
    // Makes the window this tall and lets the layout follow.
    void makeTall(int height)
    {
        window().resize(460, height);
        ASSERT_TRUE(processEventsUntil([&] { return window().height() == height; }));
        settle();
    }

    // The list's rows wholly in sight.
    int visibleRows()
    {
        auto* rows = qobject_cast<QQuickItem*>(lookup("fileRows"));
        if (!rows)
            return -1;
        const QRectF view = rows->mapRectToScene(QRectF(0, 0, rows->width(), rows->height()));
        int count = 0;
        for (int row = 0; row < files->rowCount(); ++row) {
            QQuickItem* item = shownItemWhere([&](QQuickItem* candidate) {
                return candidate->objectName() == QStringLiteral("fileRow%1").arg(row);
            });
            if (!item)
                continue;
            const QRectF place = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            if (place.top() >= view.top() - 0.5 && place.bottom() <= view.bottom() + 0.5)
                ++count;
        }
        return count;
    }
};

TEST_F(WindowGrowthTest, TheFilesPlotTakesTheHeight)
{
    open();
    chooseSource(fileSource);
    const auto map = TempoMapSearch::of(
        test::beatTrack(test::beatTimes([](double t) { return t < 60.0 ? 100.0 : 130.0; }, 120.0), 120.0));
    showFileResult(130.0, 0.9, "change.wav", map);
    QQuickItem* plot = need("tempoPlot");
    ASSERT_TRUE(plot);
    const qreal least = plot->height();
    EXPECT_GE(least, 80.0);
    // Everything the zone shows lies inside it at the least height.
    QQuickItem* zone = need("dropZone");
    const QRectF inside = zone->mapRectToScene(QRectF(0, 0, zone->width(), zone->height()));
    for (const char* name : {"tempoPlot", "tempoReading", "formatsLine", "fileTitle"}) {
        QQuickItem* item = need(name);
        ASSERT_TRUE(item) << name;
        const QRectF place = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        EXPECT_TRUE(inside.contains(place)) << name << " leaves the drop zone";
    }
    EXPECT_EQ(plot->width(), need("tempoMapArea")->width());
    makeTall(1000);
    EXPECT_EQ(window().width(), 460);
    EXPECT_GE(plot->height(), least + 400.0) << "the 440 points more go to the plot";
}

TEST_F(WindowGrowthTest, TheLivePlotTakesTheHeight)
{
    storeSetting("Audio In");
    open();
    clickListen();
    for (int second = 0; second < 30; ++second)
        store->live().session().addSecond(120.0);
    settle();
    QQuickItem* plot = need("livePlot");
    ASSERT_TRUE(plot);
    const qreal least = plot->height();
    EXPECT_GE(least, 72.0);
    // The panel's controls stay as they were, at the top.
    const qreal listenTop = need("listenButton")->mapToScene(QPointF(0, 0)).y();
    makeTall(1000);
    EXPECT_GE(plot->height(), least + 400.0);
    EXPECT_EQ(need("listenButton")->mapToScene(QPointF(0, 0)).y(), listenTop);
}

TEST_F(WindowGrowthTest, TheListShowsMoreRowsInATallWindow)
{
    open();
    chooseSource(fileSource);
    std::vector<std::filesystem::path> paths;
    for (int file = 0; file < 30; ++file) {
        const std::string name = "track " + std::to_string(file) + ".wav";
        analysis->set(name, {TempoEstimator::Result{100.0 + file, 0.8}, {}});
        paths.push_back(folder / name);
    }
    analysis->releaseAll();
    files->addPaths(paths);
    ASSERT_TRUE(processEventsUntil([&] { return files->analysedCount() == 30; }));
    settle();
    const int least = visibleRows();
    EXPECT_GE(least, 6) << "more than five rows at the least height";
    makeTall(1000);
    EXPECT_GE(visibleRows(), least + 15) << "the 440 points more are rows";
}

} // namespace
} // namespace quintrel
