// Every tooltip the window shows, on every panel, at the window's least
// height and a tall one: none covers the read-out's number.

#include "ui/window_fixture.hpp"

#include "support/drum_patterns.hpp"

#include <QTest>

#include <algorithm>

namespace quintrel {
namespace {

using test::fileSource;
using test::inputSource;
using test::processEventsUntil;
using test::tapSource;
using test::WindowTest;
using Result = TempoEstimator::Result;

QRectF sceneRect(const QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The controls that carry a tooltip with a text now: Qt Quick makes a
// control's ToolTip attached object its child.
void collectToolTips(QQuickItem* item, std::vector<std::pair<QQuickItem*, QObject*>>& found)
{
    if (!item->isVisible())
        return;
    for (QObject* child : item->children()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickToolTipAttached") == 0 &&
            !child->property("text").toString().isEmpty() && item->isEnabled() && item->width() > 0)
            found.emplace_back(item, child);
    }
    for (QQuickItem* child : item->childItems())
        collectToolTips(child, found);
}

class ToolTipPlacement : public WindowTest, public testing::WithParamInterface<int> {
protected:
    // Hovers each control with a tooltip, waits for its tooltip and checks
    // its rectangle against the number's; returns the texts seen.
    QStringList hoverEveryToolTip()
    {
        QStringList seen;
        settle();
        std::vector<std::pair<QQuickItem*, QObject*>> controls;
        collectToolTips(window().contentItem(), controls);
        QQuickItem* number = need("tempoNumber");
        if (!number)
            return seen;
        const QRectF numberAt = sceneRect(number);
        for (const auto& [control, attached] : controls) {
            const QString text = attached->property("text").toString();
            SCOPED_TRACE(text.toStdString());
            auto* tip = qvariant_cast<QObject*>(attached->property("toolTip"));
            if (!tip) {
                ADD_FAILURE() << "no tooltip";
                continue;
            }
            // Away first, so that the control sees the pointer come in.
            QTest::mouseMove(&window(), QPoint(window().width() - 2, window().height() / 2));
            settle();
            const QPoint centre = centreOf(control);
            QTest::mouseMove(&window(), centre + QPoint(1, 0));
            QTest::mouseMove(&window(), centre);
            const bool shown = processEventsUntil([&] {
                return tip->property("opened").toBool() && tip->property("text").toString() == text &&
                       tip->property("parent").value<QQuickItem*>() == control;
            });
            EXPECT_TRUE(shown) << "did not show on hover";
            if (!shown)
                continue;
            settle();
            auto* background = tip->property("background").value<QQuickItem*>();
            if (!background) {
                ADD_FAILURE() << "a tooltip without a background";
                continue;
            }
            const QRectF tipAt = sceneRect(background);
            EXPECT_FALSE(tipAt.intersects(numberAt))
                << "covers the number: tooltip at " << tipAt.x() << "," << tipAt.y() << " " << tipAt.width() << "x"
                << tipAt.height() << ", number at " << numberAt.x() << "," << numberAt.y() << " "
                << numberAt.width() << "x" << numberAt.height();
            // Within the window.
            EXPECT_GE(tipAt.left(), 0);
            EXPECT_GE(tipAt.top(), 0);
            EXPECT_LE(tipAt.right(), window().width());
            EXPECT_LE(tipAt.bottom(), window().height());
            seen << text;
        }
        QTest::mouseMove(&window(), QPoint(window().width() - 2, window().height() / 2));
        settle();
        return seen;
    }

    void openAt(int height)
    {
        ASSERT_NO_FATAL_FAILURE(open());
        window().resize(460, height);
        ASSERT_TRUE(processEventsUntil([&] { return window().height() == height; }));
        settle();
    }
};

// Eighth hats at 160 under a backbeat at 80: the read-out offers the other
// readings, each a button with a tooltip just under the number.
const TempoEstimator::Search& doubtfulSearch()
{
    static const TempoEstimator::Search search = [] {
        const auto found = TempoEstimator::searchSamples(test::render({test::Groove::rock, 80, 60, 24, 6}));
        return found ? *found : TempoEstimator::Search{};
    }();
    return search;
}

TEST_P(ToolTipPlacement, OnTheTapPanelNoneCoversTheNumber)
{
    ASSERT_NO_FATAL_FAILURE(openAt(GetParam()));
    ASSERT_NO_FATAL_FAILURE(chooseSource(tapSource));
    for (int i = 0; i < 4; ++i)
        tapAfter(0.5);
    ASSERT_TRUE(store->bpm());
    const QStringList seen = hoverEveryToolTip();
    for (const char* expected : {"Half the tempo", "Double the tempo", "Copy the tempo"})
        EXPECT_TRUE(seen.contains(expected)) << expected << " not among " << seen.join(", ").toStdString();
    EXPECT_GE(seen.size(), 5) << seen.join(", ").toStdString();
}

TEST_P(ToolTipPlacement, OnAFileWithOtherReadingsNoneCoversTheNumber)
{
    ASSERT_NO_FATAL_FAILURE(openAt(GetParam()));
    ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    const TempoEstimator::Search& search = doubtfulSearch();
    ASSERT_GT(search.result.bpm, 0.0);
    analysis->set("band.wav", {search.result, {}, false, search});
    analysis->release("band.wav");
    store->analyse(folder / "band.wav");
    ASSERT_TRUE(processEventsUntil([&] { return !store->analysing(); }));
    const QStringList seen = hoverEveryToolTip();
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const QString& text) { return text.startsWith("Confidence "); }))
        << seen.join(", ").toStdString();
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(),
                            [](const QString& text) { return text.startsWith("Count the beat at "); }))
        << seen.join(", ").toStdString();
}

TEST_P(ToolTipPlacement, OnTheListNoneCoversTheNumber)
{
    ASSERT_NO_FATAL_FAILURE(openAt(GetParam()));
    ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    const TempoEstimator::Search& search = doubtfulSearch();
    analysis->set("band.wav", {search.result, {}, false, search});
    analysis->set("one.wav", {Result{120.0, 0.8}, {}});
    analysis->set("broken.wav", {std::nullopt, "This file can't be read as audio."});
    files->addPaths({folder / "band.wav", folder / "one.wav", folder / "broken.wav"});
    analysis->releaseAll();
    ASSERT_TRUE(processEventsUntil([&] { return !files->working() && files->rowCount() == 3; }));
    ASSERT_TRUE(need("fileRow2"));
    click(need("fileRow0"));
    const QStringList seen = hoverEveryToolTip();
    EXPECT_TRUE(seen.contains("This file can't be read as audio.")) << seen.join(", ").toStdString();
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(),
                            [](const QString& text) { return text.startsWith("The beat may be counted at "); }))
        << seen.join(", ").toStdString();
}

TEST_P(ToolTipPlacement, OnTheInputPanelNoneCoversTheNumber)
{
    ASSERT_NO_FATAL_FAILURE(openAt(GetParam()));
    ASSERT_NO_FATAL_FAILURE(chooseSource(inputSource));
    const QStringList seen = hoverEveryToolTip();
    for (const char* expected : {"Which inputs to analyse", "Look for audio inputs again", "Input level"})
        EXPECT_TRUE(seen.contains(expected)) << expected << " not among " << seen.join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(WindowHeights, ToolTipPlacement, testing::Values(560, 1000),
                         [](const testing::TestParamInfo<int>& info) { return "Height" + std::to_string(info.param); });

} // namespace
} // namespace quintrel
