// The window's frame: its size and title, the source picker and the panel it
// shows, files handed over by the desktop, the footer's link, and the tooltips.

#include "ui/window_fixture.hpp"

#include "ui/quintrel_app.hpp"
#include "ui/view_rules.hpp"
#include "ui/window_settings.hpp"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QSettings>
#include <QTest>
#include <QThreadPool>

namespace quintrel {
namespace {

using test::processEventsUntil;
using test::fileSource;
using test::inputSource;
using test::SourceIndex;
using test::tapSource;
using test::WindowTest;

// Ordered as the source values, since tests index it with them.
const QStringList panels{"tapPanel", "filePanel", "inputPanel"};

class WindowFrame : public WindowTest {
protected:
    // The one panel shown; several joined with "+" when more are.
    QString shownPanel()
    {
        // Lets a panel that is being replaced go first. A result such as "tapPanel+filePanel" then
        // fails a comparison and names both; no panel gives an empty string.
        settle();
        QStringList shown;
        for (const QString& panel : panels) {
            if (isShown(panel))
                shown.append(panel);
        }
        return shown.join('+');
    }
};

TEST_F(WindowFrame, IsTheOneFixedWidthWindowNamedQuintrel)
{
    open();
    EXPECT_EQ(window().objectName(), "main");
    EXPECT_EQ(window().title(), "Quintrel");
    EXPECT_EQ(window().width(), 460);
    // Equal minimum and maximum are what fix the width; the height has a lower bound only.
    EXPECT_EQ(window().minimumWidth(), 460);
    EXPECT_EQ(window().maximumWidth(), 460);
    EXPECT_GE(window().height(), 560);
    EXPECT_EQ(window().minimumHeight(), 560);
    EXPECT_GT(window().maximumHeight(), 10000) << "the window can be made taller without limit";

    // Taller windows give the panel the extra height.
    const double panelHeight = need("tapPanel")->height();
    // Growing from 560 to 760 adds 200, all of which the panel must take. The sum counts on the
    // window opening at its minimum height.
    window().resize(460, 760);
    // The window system may apply the new size later; settle() then lets the layout follow.
    ASSERT_TRUE(processEventsUntil([&] { return window().height() == 760; }));
    settle();
    EXPECT_NEAR(need("tapPanel")->height(), panelHeight + 200, 1.0);
}

TEST_F(WindowFrame, PickerSegmentsShowTheSourceNames)
{
    open();
    ASSERT_TRUE(need("sourcePicker"));
    EXPECT_EQ(text("sourceSegment0"), "Tap");
    EXPECT_EQ(text("sourceSegment1"), "File");
    EXPECT_EQ(text("sourceSegment2"), "Audio In");
}

TEST_F(WindowFrame, EachSegmentShowsItsPanelAloneAndSavesTheSource)
{
    open();
    EXPECT_EQ(shownPanel(), "tapPanel");

    // Goes forwards, backwards and across, and ends by clicking the chosen segment again, which
    // must stay checked rather than toggle off.
    const struct {
        SourceIndex segment;
        const char* panel;
        const char* stored;
    } steps[] = {
        {fileSource, "filePanel", "source=File"},
        {inputSource, "inputPanel", "source=Audio In"},
        {tapSource, "tapPanel", "source=Tap"},
        {inputSource, "inputPanel", "source=Audio In"},
        {fileSource, "filePanel", "source=File"},
        {fileSource, "filePanel", "source=File"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.panel);
        ASSERT_NO_FATAL_FAILURE(chooseSource(step.segment));
        EXPECT_EQ(static_cast<int>(store->source()), static_cast<int>(step.segment));
        EXPECT_EQ(shownPanel(), step.panel);
        for (int segment = 0; segment < 3; ++segment)
            EXPECT_EQ(property(QString("sourceSegment%1").arg(segment), "checked").toBool(), segment == step.segment)
                << "segment " << segment;
        // Read after each click, so the setting has to be saved at once and not only on closing.
        EXPECT_EQ(sourceLineOnDisk(), step.stored);
    }
}

TEST_F(WindowFrame, FollowsSourceChangesMadeOutsideThePicker)
{
    open();
    // After the user has used the picker, too.
    ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    // A click sets a button's checked state itself, which in QML can break a binding to the store.
    // Using the picker first shows that later changes of the store still reach the segments.
    ASSERT_NO_FATAL_FAILURE(chooseSource(tapSource));
    // Starts from Tap, so each of the three calls is a real change.
    for (Source source : {Source::input, Source::file, Source::tap}) {
        store->setSource(source);
        const int index = static_cast<int>(source);
        ASSERT_TRUE(need(panels[index]));
        EXPECT_EQ(shownPanel(), panels[index]);
        EXPECT_TRUE(property(QString("sourceSegment%1").arg(index), "checked").toBool());
    }
}

struct StoredSourceCase {
    const char* stored;
    const char* panel;
    int segment;
    // GoogleTest calls this to describe the parameter; without it, it would print the struct's raw
    // bytes.
    friend void PrintTo(const StoredSourceCase& c, std::ostream* out) { *out << "stored " << c.stored; }
};

class StoredSource : public WindowFrame, public testing::WithParamInterface<StoredSourceCase> {};

TEST_P(StoredSource, WindowOpensOnItsPanelWithoutListening)
{
    // Stored before open(), which makes the store that reads it.
    storeSetting(GetParam().stored);
    open();
    EXPECT_TRUE(need(GetParam().panel));
    EXPECT_EQ(shownPanel(), GetParam().panel);
    EXPECT_TRUE(property(QString("sourceSegment%1").arg(GetParam().segment), "checked").toBool());
    // A stored Audio In brings back the panel but must not start the device.
    EXPECT_FALSE(store->isListening());
    EXPECT_TRUE(input->starts.empty());
}

INSTANTIATE_TEST_SUITE_P(Sources, StoredSource,
                         testing::Values(StoredSourceCase{"Audio In", "inputPanel", 2},
                                         StoredSourceCase{"File", "filePanel", 1},
                                         StoredSourceCase{"Tap", "tapPanel", 0},
                                         // Not a source: the default.
                                         StoredSourceCase{"Microphone", "tapPanel", 0}),
                         [](const testing::TestParamInfo<StoredSourceCase>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // differ. The stored "Audio In" has a space, and tapPanel occurs
                             // twice, so the index is added: tapPanel2 and tapPanel3.
                             return std::string(info.param.panel) + std::to_string(info.index);
                         });

// What "open with" does while listening: File is chosen, listening stops,
// the file panel shows the running analysis.
TEST_F(WindowFrame, FileOpenedByTheDesktopStopsListeningAndShowsTheFilePanel)
{
    // Opens the window on the input panel, where clickListen finds its button.
    storeSetting("Audio In");
    open();
    ASSERT_NO_FATAL_FAILURE(clickListen());

    openFiles(*store, *files, {QUrl::fromLocalFile(QString::fromStdString((folder / "Song.wav").string()))});

    ASSERT_TRUE(need("filePanel"));
    EXPECT_EQ(shownPanel(), "filePanel");
    EXPECT_TRUE(property("sourceSegment1", "checked").toBool());
    EXPECT_FALSE(store->isListening());
    // Stopped exactly once, not again when the source changes along with the file.
    EXPECT_EQ(input->stops, 1);
    EXPECT_EQ(sourceLineOnDisk(), "source=File");
    // The fixture's gate has not been released for this file, so the analysis is still running
    // when the text is read.
    EXPECT_EQ(text("analysingText"), QString::fromUtf8("Analysing Song.wav\u2026"));
}

// "Open with" on a long file and a short one: the window names the short
// one, given last, and shows its tempo, also once the long file's analysis
// has come back.
TEST_F(WindowFrame, TwoFilesOpenedTogetherShowTheTempoOfTheFileNamed)
{
    // Must precede open(), which otherwise puts the gated analysis into the list's platform.
    realAnalysis = true;
    // Ten minutes in a container decoded from start to end: its analysis
    // takes far longer than the short file's.
    const auto longFile = folder / "long.m4a";
    const auto shortFile = folder / "short.wav";
    // The tempi are far apart, 90 and 120, so a result taken from the wrong file cannot pass the
    // check for 120 within 1.
    test::makeClickTrack(longFile, 90, 600, 22050, 1);
    test::makeClickTrack(shortFile, 120, 10);
    const auto url = [](const std::filesystem::path& file) {
        return QUrl::fromLocalFile(QString::fromStdString(file.string()));
    };
    open();

    // The short file dropped while the long one is analysed.
    openFiles(*store, *files, {url(longFile)});
    openFiles(*store, *files, {url(shortFile)});
    ASSERT_TRUE(need("analysingText"));
    EXPECT_EQ(text("analysingText"), QString::fromUtf8("Analysing short.wav\u2026"));
    // Ends with the short file's analysis; the long one may still be at work, hence the wait for
    // the thread pool below.
    ASSERT_TRUE(test::processEventsUntil([&] { return !store->analysing(); }));
    // The long file's analysis, stopped or not, has ended and sent what it
    // had to the main thread.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(30'000));
    // Delivers what the pool's threads posted. Only after this could a late result of the long
    // file have replaced the short one's.
    settle();

    EXPECT_EQ(text("fileTitle"), "short.wav");
    ASSERT_TRUE(isShown("tempoNumber"));
    EXPECT_NEAR(text("tempoNumber").toDouble(), 120.0, 1.0);
    EXPECT_FALSE(isShown("fileErrorText"));
}

TEST_F(WindowFrame, PanelIsMadeAfreshEachTimeButTheFileResultStays)
{
    open();
    ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    ASSERT_NO_FATAL_FAILURE(showFileResult(128, 0.8, "Kept.wav"));
    // A QPointer becomes null when its object is deleted, so the wait below proves that the panel
    // is destroyed and not merely hidden.
    QPointer<QObject> firstPanel = lookup("filePanel");
    ASSERT_TRUE(firstPanel);

    // A file drag left hovering when the panel goes.
    QQuickItem* zone = need("dropZone");
    ASSERT_TRUE(zone);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString((folder / "other.wav").string()))});
    dragEnter(zone, data);
    // Confirms the highlight is on before the panel goes; otherwise its absence later would prove
    // nothing.
    ASSERT_TRUE(property("dropZone", "dropping").toBool());

    ASSERT_NO_FATAL_FAILURE(chooseSource(tapSource));
    EXPECT_TRUE(processEventsUntil([&] { return firstPanel.isNull(); })) << "the file panel outlived its source";
    ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));

    // No leave event was sent, so only a newly made drop zone can be without the highlight.
    EXPECT_FALSE(property("dropZone", "dropping").toBool());
    EXPECT_EQ(text("fileTitle"), "Kept.wav");
    EXPECT_EQ(text("tempoNumber"), "128.0");
    // Ends the drag while data, which the drag event pointed to, still exists.
    dragLeave();
}

// Receives what QDesktopServices::openUrl is asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // setUrlHandler() calls this by name through the meta-object, so it has to be a slot. Q_OBJECT
    // in a source file is also why window_test.moc is included at the end.
    void open(const QUrl& url) { opened.append(url); }
};

TEST_F(WindowFrame, DonateLinkOpensTheDonationPage)
{
    open();
    const QUrl donate = ViewRules::donateUrl();
    ASSERT_EQ(donate.path(), "/donate/quintrel");
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(donate.scheme(), &catcher, "open");

    EXPECT_TRUE(showsText("Donate"));
    click("donateLink");
    QDesktopServices::unsetUrlHandler(donate.scheme());

    EXPECT_EQ(catcher.opened, QList<QUrl>{donate});
    EXPECT_FALSE(lookup("donateFallback")->property("visible").toBool()) << "opened: no address to copy";
    // The link sits at the trailing end of the footer.
    QQuickItem* link = need("donateLink");
    ASSERT_TRUE(link);
    const double right = link->mapToScene(QPointF(link->width(), 0)).x();
    EXPECT_GT(right, 460 - 40);
    EXPECT_LE(right, 460);
}

// Nothing opens web pages here (no handler, and the offscreen platform
// opens no browser): the address shows, to be copied.
TEST_F(WindowFrame, DonateWithoutABrowserShowsTheAddressToCopy)
{
    ASSERT_FALSE(QDesktopServices::openUrl(ViewRules::donateUrl())) << "this test needs a desktop without a browser";
    open();
    click("donateLink");
    QObject* fallback = lookup("donateFallback");
    ASSERT_TRUE(fallback);
    ASSERT_TRUE(processEventsUntil([&] { return fallback->property("opened").toBool(); }));
    EXPECT_EQ(text("donateAddress"), ViewRules::donateUrl().toString());
    QGuiApplication::clipboard()->clear();
    click("donateCopyButton");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), ViewRules::donateUrl().toString());
    key(Qt::Key_Escape);
    EXPECT_TRUE(processEventsUntil([&] { return !fallback->property("visible").toBool(); }));
}

TEST_F(WindowFrame, TheTempoRangePickerRefoldsTheFileTempoAndKeepsTheReadOutInView)
{
    open();
    ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    const auto search = TempoEstimator::search(TempoEstimator::onsetEnvelope(test::impulseTrain(174, 20)));
    ASSERT_TRUE(search);
    // The search goes along with the result: it is what lets the store fold the tempo into another
    // range without reading the file again.
    analysis->set("dnb.wav", {search->result, {}, false, search});
    analysis->release("dnb.wav");
    store->analyse(folder / "dnb.wav");
    ASSERT_TRUE(test::processEventsUntil([&] { return !store->analysing(); }));
    settle();
    EXPECT_EQ(text("tempoNumber"), "174.0");

    EXPECT_EQ(entries("tempoRangePicker"),
              (QStringList{"Any", "60\u2013120", "70\u2013140", "80\u2013160", "90\u2013180", "100\u2013200"}));
    EXPECT_EQ(property("tempoRangePicker", "currentText").toString(), "Any");
    // Entry 3 is 80 to 160. The file's 174 lies above it, and half of that, 87, inside.
    ASSERT_NO_FATAL_FAILURE(chooseEntry("tempoRangePicker", 3));
    settle();
    EXPECT_EQ(store->tempoRange(), TempoRange(80, 160));
    EXPECT_EQ(property("tempoRangePicker", "currentText").toString(), "80\u2013160");
    EXPECT_EQ(text("tempoNumber"), "87.0") << "refolded at once";
    // The fake still counts the one file from the first analysis.
    EXPECT_EQ(analysis->files().size(), 1u) << "without a new analysis";

    // The picker sits in the footer, below the read-out and the panel.
    QQuickItem* picker = need("tempoRangePicker");
    QQuickItem* number = need("tempoNumber");
    QQuickItem* panel = need("filePanel");
    ASSERT_TRUE(picker && number && panel);
    // Compares the picker's top edge with the panel's bottom edge, both in window coordinates.
    EXPECT_GE(picker->mapToScene(QPointF(0, 0)).y(), panel->mapToScene(QPointF(0, panel->height())).y());
    EXPECT_LE(picker->mapToScene(QPointF(0, picker->height())).y(), window().height());

    // Entry 0 is "Any", which leaves the store without a range. That 174 comes back shows that
    // folding did not overwrite the tempo found.
    ASSERT_NO_FATAL_FAILURE(chooseEntry("tempoRangePicker", 0));
    EXPECT_EQ(store->tempoRange(), std::nullopt);
    settle();
    EXPECT_EQ(text("tempoNumber"), "174.0");
}

TEST_F(WindowFrame, ControlsCarryTheirTooltips)
{
    deviceList = {test::stereoMic};
    open();
    const struct {
        SourceIndex source;
        const char* control;
        const char* tooltip;
    } cases[] = {
        {tapSource, "halveButton", "Half the tempo"},
        {tapSource, "doubleButton", "Double the tempo"},
        {tapSource, "copyButton", "Copy the tempo"},
        {tapSource, "donateLink", "Quintrel is free. Support its development."},
        {tapSource, "tempoRangePicker", "File and live tempi are shown within this range, halved or doubled to fit."},
        {inputSource, "channelPicker", "Which inputs to analyse"},
        {inputSource, "refreshButton", "Look for audio inputs again"},
        {inputSource, "levelMeter", "Input level"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        ASSERT_NO_FATAL_FAILURE(chooseSource(c.source));
        EXPECT_EQ(property(c.control, "tooltipText").toString(), QString::fromUtf8(c.tooltip));
    }
}

TEST_F(WindowFrame, HoveringAControlShowsItsTooltip)
{
    open();
    // A tempo, so that the read-out's buttons are enabled.
    ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    ASSERT_NO_FATAL_FAILURE(showFileResult(120, 0.8));
    const struct {
        SourceIndex source;
        const char* control;
        const char* tooltip;
    } cases[] = {
        {fileSource, "halveButton", "Half the tempo"},
        {fileSource, "donateLink", "Quintrel is free. Support its development."},
        {inputSource, "refreshButton", "Look for audio inputs again"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        ASSERT_NO_FATAL_FAILURE(chooseSource(c.source));
        // Were the text on view already, the wait after hovering would pass without a tooltip.
        ASSERT_FALSE(showsText(c.tooltip));
        hover(c.control);
        EXPECT_TRUE(processEventsUntil([&] { return showsText(c.tooltip); }));
        // Moves the pointer into the corner, off the control, so its tooltip can close before the
        // next case.
        QTest::mouseMove(&window(), QPoint(5, 5));
    }
}

// The application's window keeps its height (its width is fixed) in the
// user's settings file, and opens at it the next time.
TEST(WindowSize, TheWindowOpensAtTheHeightItHadLastTime)
{
    const QString file = QSettings("Quintrel", "Quintrel").fileName();
    {
        AppWindow app;
        ASSERT_TRUE(app.load());
        QQuickWindow* window = app.window();
        ASSERT_TRUE(window);
        EXPECT_EQ(window->width(), 460);
        EXPECT_EQ(window->height(), WindowSettings::defaultHeight);
        window->resize(460, 730);
        ASSERT_TRUE(processEventsUntil([&] { return app.windowSettings().height() == 730; }));
    }
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << file.toStdString();
    EXPECT_TRUE(written.readAll().contains("windowHeight=730"));
    {
        AppWindow app;
        ASSERT_TRUE(app.load());
        EXPECT_EQ(app.window()->height(), 730);
        EXPECT_EQ(app.window()->width(), 460);
        // Back to the default for the other tests in this process.
        app.window()->resize(460, WindowSettings::defaultHeight);
        ASSERT_TRUE(processEventsUntil([&] { return app.windowSettings().height() == WindowSettings::defaultHeight; }));
    }
}

} // namespace
} // namespace quintrel

#include "window_test.moc"
