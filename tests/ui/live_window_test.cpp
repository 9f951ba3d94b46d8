// The window as the application starts it, on a real sound server (the
// one scripts/test starts): its own store on the real platform lists a
// source fed with a click track, listens to it, and notices when it goes.
// They run in real time, about 15 s each.

#include "input/audio_input_error.hpp"
#include "input/pulse/pulse_test_support.hpp"
#include "live/level_meter.hpp"
#include "live/live_session.hpp"
#include "ui/view_rules.hpp"
#include "ui/window_fixture.hpp"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

namespace quintrel {
namespace {

using test::processEventsUntil;

// Runs the application's own window and store against a PulseAudio server, with a source loaded
// for each test and a click track played into its sink. SetUp() brings the source up before a
// window exists, openOnSource() chooses it, and a Player supplies the sound before Listen is
// clicked. Since the server answers in its own time, tests wait with processEventsUntil() for the
// store or the window to reach a state, and then check the values.
const QString measuringText = QStringLiteral("Tempo of the last 10 seconds");

// Uses openApplication() and appStore() where the other window tests use open() and the fixture's
// store, so no fake input stands between the window and the server.
class LiveWindow : public test::WindowTest {
protected:
    // Both ways out, the failure and the skip, leave before a source is made, and GoogleTest then
    // does not run the test's body.
    void SetUp() override
    {
        // As test::PulseTest does: no server, no test (a failure when one is required).
        if (!test::pulseServerAnswers()) {
            // Being set is enough: an empty value counts too.
            if (qEnvironmentVariableIsSet("QUINTREL_REQUIRE_PULSE"))
                FAIL() << "no PulseAudio server answers, and QUINTREL_REQUIRE_PULSE is set";
            GTEST_SKIP() << "no PulseAudio server answers (scripts/test starts one)";
        }
        // Made here and not with the fixture, as loading a source needs the server that was just
        // checked.
        source.emplace();
        ASSERT_TRUE(source->source().waitUntilLive());
        clicks = test::makeStereoClicks(folder / "clicks.wav", 40, 1.0, 1.0);
    }

    // The Input picker's entry with the test's source, looking for inputs
    // again as a user would until it shows; -1 when it never does.
    int sourceEntry()
    {
        const QString name = QString::fromStdString(source->name());
        int index = -1;
        // Refresh is clicked only on a pass that did not find the name. The wait's own result can
        // be ignored: indexOf gives -1 for a missing name, so after a timeout index still says so.
        processEventsUntil([&] {
            index = static_cast<int>(entries("devicePicker").indexOf(name));
            if (index < 0)
                click("refreshButton");
            return index >= 0;
        });
        return index;
    }

    // Opens the application's window on Audio In with the test's source chosen.
    void openOnSource()
    {
        ASSERT_NO_FATAL_FAILURE(openApplication());
        // The device picker belongs to the input panel, so Audio In has to be chosen before the
        // entries are searched.
        ASSERT_NO_FATAL_FAILURE(chooseSource(test::inputSource));
        const int entry = sourceEntry();
        ASSERT_GE(entry, 0) << "the source is not listed: " << entries("devicePicker").join(", ").toStdString();
        ASSERT_NO_FATAL_FAILURE(chooseEntry("devicePicker", entry));
        // Checked by name, since a row number would not show that the list had changed between the
        // search and the choice.
        EXPECT_EQ(property("devicePicker", "currentText").toString(), QString::fromStdString(source->name()));
        // A null sink's monitor has two channels.
        EXPECT_TRUE(isShown("channelPicker"));
        EXPECT_FALSE(isShown("monoInputText"));
    }

    // Optional so that the fixture can exist without a server; SetUp() fills it.
    std::optional<test::NamedSource> source;
    std::filesystem::path clicks;
};

TEST_F(LiveWindow, ListeningToAClickTrackShowsItsTempoWithinTwelveSeconds)
{
    ASSERT_NO_FATAL_FAILURE(openOnSource());
    test::Player player(source->source().sinkName(), clicks);

    float loudest = 0;
    QObject::connect(&appStore(), &TempoStore::levelChanged, &appStore(),
                     [&] { loudest = std::max(loudest, appStore().level()); });
    const auto listened = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(click("listenButton"));
    ASSERT_TRUE(processEventsUntil([&] { return appStore().isListening(); }))
        << appStore().inputError().value_or("").toStdString();
    EXPECT_EQ(text("listenButton"), "Stop");

    const bool measured = processEventsUntil(
        [&] { return text("statusLine") == measuringText && appStore().bpm(); }, std::chrono::seconds(12));
    ASSERT_TRUE(measured) << "after " << std::chrono::duration<double>(std::chrono::steady_clock::now() - listened).count()
                          << " s the status line reads \"" << text("statusLine").toStdString() << "\"";
    EXPECT_NEAR(*appStore().bpm(), 120.0, 1.0);
    EXPECT_NEAR(text("tempoNumber").toDouble(), 120.0, 1.0) << text("tempoNumber").toStdString();
    EXPECT_GT(loudest, 0.5f) << "the level meter showed no clicks";
    EXPECT_NE(colour("statusLine", "color"), ViewRules::red());

    // Between the clicks the meter holds their level: over the next three
    // seconds (six clicks) it never empties, nor falls far from 0.8's -1.9 dB.
    float quietest = appStore().live().meterLevel();
    int changes = 0;
    QObject::connect(&appStore().live(), &LivePart::meterLevelChanged, &appStore(), [&] {
        quietest = std::min(quietest, appStore().live().meterLevel());
        ++changes;
    });
    const auto watched = std::chrono::steady_clock::now();
    processEventsUntil([&] { return std::chrono::steady_clock::now() - watched >= std::chrono::seconds(3); },
                       std::chrono::seconds(4));
    EXPECT_GT(levelDecibels(quietest), -12.0f) << "the meter fell to " << quietest << " between clicks (" << changes
                                               << " changes in 3 s)";
    EXPECT_EQ(property("levelMeter", "level").toFloat(), appStore().live().meterLevel()) << "the window's meter lags";
}

TEST_F(LiveWindow, UnpluggingTheSourceForFifteenSecondsWaitsForItAndListeningResumes)
{
    ASSERT_NO_FATAL_FAILURE(openOnSource());
    test::Player player(source->source().sinkName(), clicks);
    ASSERT_NO_FATAL_FAILURE(click("listenButton"));
    ASSERT_TRUE(processEventsUntil([&] { return appStore().isListening() && appStore().level() > 0; }))
        << appStore().inputError().value_or("").toStdString();

    source->source().unloadSource();
    const QString waiting = QString::fromUtf8("Waiting for %1\u2026").arg(QString::fromStdString(source->name()));
    ASSERT_TRUE(processEventsUntil([&] { return text("statusLine") == waiting; })) << text("statusLine").toStdString();
    EXPECT_NE(colour("statusLine", "color"), ViewRules::red());
    const auto unplugged = std::chrono::steady_clock::now();
    processEventsUntil([&] { return std::chrono::steady_clock::now() - unplugged >= std::chrono::seconds(15); },
                       std::chrono::seconds(16));
    EXPECT_TRUE(appStore().isListening());
    EXPECT_EQ(text("listenButton"), "Stop");
    EXPECT_EQ(text("statusLine"), waiting);
    EXPECT_FALSE(appStore().bpm()) << "a tempo stayed on show while the input was away";
    EXPECT_FALSE(appStore().inputError());

    source->source().plugSourceBackIn();
    // The right tempo within 8 s of the return, with slack for a busy machine.
    const bool measured = processEventsUntil(
        [&] { return text("statusLine") == measuringText && appStore().bpm(); }, std::chrono::seconds(12));
    ASSERT_TRUE(measured) << "the status line reads \"" << text("statusLine").toStdString() << "\"";
    EXPECT_NEAR(*appStore().bpm(), 120.0, 1.0);
    EXPECT_TRUE(appStore().isListening());
}

TEST_F(LiveWindow, WhileTheSourceIsAwayThePickerNamesItAndAChannelChosenMeanwhileAppliesOnItsReturn)
{
    // Louder on input 2: 0.8 there, 0.2 on input 1, so that the mean of
    // both (Stereo) peaks at 0.5 and input 2 alone at 0.8.
    clicks = test::makeStereoClicks(folder / "right-clicks.wav", 40, 0.25, 1.0);
    ASSERT_NO_FATAL_FAILURE(openOnSource());
    const QString name = QString::fromStdString(source->name());
    const QString stereo = property("channelPicker", "currentText").toString();
    test::Player player(source->source().sinkName(), clicks);
    ASSERT_NO_FATAL_FAILURE(click("listenButton"));
    ASSERT_TRUE(processEventsUntil([&] { return appStore().isListening() && appStore().level() > 0.3f; }))
        << appStore().inputError().value_or("").toStdString();
    EXPECT_LT(appStore().level(), 0.6f) << "Stereo hears the mean of both inputs";

    source->source().unloadSource();
    const QString waiting = QString::fromUtf8("Waiting for %1\u2026").arg(name);
    ASSERT_TRUE(processEventsUntil([&] { return text("statusLine") == waiting; })) << text("statusLine").toStdString();
    const QString away = QStringLiteral("%1 (not connected)").arg(name);
    EXPECT_TRUE(processEventsUntil([&] { return property("devicePicker", "currentText").toString() == away; }))
        << property("devicePicker", "currentText").toString().toStdString() << " among "
        << entries("devicePicker").join(", ").toStdString();
    EXPECT_EQ(entries("devicePicker").count(away), 1);
    EXPECT_FALSE(entries("devicePicker").contains(name));
    EXPECT_TRUE(isShown("channelPicker"));
    EXPECT_FALSE(isShown("monoInputText"));
    EXPECT_EQ(property("channelPicker", "currentText").toString(), stereo);

    // Input 2 alone, while the source is away: listening goes on waiting.
    ASSERT_NO_FATAL_FAILURE(chooseEntry("channelPicker", 2));
    EXPECT_EQ(appStore().channelMode(), ChannelMode::right);
    EXPECT_TRUE(appStore().isListening());
    EXPECT_FALSE(appStore().inputError()) << appStore().inputError().value_or("").toStdString();
    EXPECT_EQ(text("statusLine"), waiting);
    EXPECT_EQ(property("devicePicker", "currentText").toString(), away);

    source->source().plugSourceBackIn();
    ASSERT_TRUE(processEventsUntil([&] { return property("devicePicker", "currentText").toString() == name; }))
        << property("devicePicker", "currentText").toString().toStdString();
    EXPECT_FALSE(entries("devicePicker").contains(away));
    float loudest = 0;
    QObject::connect(&appStore(), &TempoStore::levelChanged, &appStore(),
                     [&] { loudest = std::max(loudest, appStore().level()); });
    EXPECT_TRUE(processEventsUntil([&] { return loudest > 0.7f; }))
        << "after the return the input peaked at " << loudest << ", not input 2's 0.8";
    ASSERT_TRUE(processEventsUntil([&] { return text("statusLine") == measuringText && appStore().bpm(); }))
        << text("statusLine").toStdString();
    EXPECT_NEAR(*appStore().bpm(), 120.0, 1.0);
    EXPECT_EQ(appStore().channelMode(), ChannelMode::right);
}

TEST_F(LiveWindow, ASourceLoadedWhileTheWindowIsOpenIsListedWithoutRefreshAndGoesWhenUnloaded)
{
    ASSERT_NO_FATAL_FAILURE(openApplication());
    ASSERT_NO_FATAL_FAILURE(chooseSource(test::inputSource));
    const QString name = QString::fromStdString(source->name());
    // Nothing clicks Refresh in this test, so the entries can only come from the window noticing
    // the sources itself. The first one is awaited so that the list is known to be filled before
    // another is added.
    ASSERT_TRUE(processEventsUntil([&] { return entries("devicePicker").contains(name); }));

    std::optional<test::NamedSource> later;
    later.emplace();
    const QString laterName = QString::fromStdString(later->name());
    EXPECT_TRUE(processEventsUntil([&] { return entries("devicePicker").contains(laterName); }))
        << entries("devicePicker").join(", ").toStdString();
    // The second source goes while the first stays loaded; the last check makes sure that only the
    // entry that went was removed and the list was not simply emptied.
    later->source().unloadSource();
    EXPECT_TRUE(processEventsUntil([&] { return !entries("devicePicker").contains(laterName); }))
        << entries("devicePicker").join(", ").toStdString();
    EXPECT_TRUE(entries("devicePicker").contains(name));
}

// Stops the server under the test suite: ctest runs it alone (ServerRestart
// in the name).
TEST_F(LiveWindow, ServerRestartWhileListeningKeepsTheInputInThePickerAsNotConnectedAndListeningResumes)
{
    ASSERT_NO_FATAL_FAILURE(openOnSource());
    auto player = std::make_unique<test::Player>(source->source().sinkName(), clicks);
    ASSERT_NO_FATAL_FAILURE(click("listenButton"));
    ASSERT_TRUE(processEventsUntil([&] { return text("statusLine") == measuringText && appStore().bpm(); }));

    player.reset();
    const QString name = QString::fromStdString(source->name());
    ASSERT_TRUE(test::restartServer()) << "QUINTREL_SERVER_RESTART is not set or failed";
    ASSERT_TRUE(processEventsUntil([&] { return !entries("devicePicker").contains(name); }))
        << "the picker still lists the input of the stopped server";
    // The server is back without the input: still the one waited for.
    const QString away = QStringLiteral("%1 (not connected)").arg(name);
    EXPECT_EQ(property("devicePicker", "currentText").toString(), away)
        << entries("devicePicker").join(", ").toStdString();
    EXPECT_TRUE(isShown("channelPicker"));
    EXPECT_FALSE(isShown("monoInputText"));
    source->source().reload();
    player = std::make_unique<test::Player>(source->source().sinkName(), clicks);
    ASSERT_TRUE(processEventsUntil([&] { return entries("devicePicker").contains(name); }));
    EXPECT_EQ(property("devicePicker", "currentText").toString(), name) << "the same input is chosen again";

    float loudest = 0;
    QObject::connect(&appStore(), &TempoStore::levelChanged, &appStore(),
                     [&] { loudest = std::max(loudest, appStore().level()); });
    ASSERT_TRUE(processEventsUntil([&] { return loudest > 0.5f; })) << "listening did not resume: "
                                                                     << text("statusLine").toStdString();
    EXPECT_TRUE(appStore().isListening());
    EXPECT_FALSE(appStore().inputError());
    ASSERT_TRUE(processEventsUntil([&] { return text("statusLine") == measuringText && appStore().bpm(); }));
    EXPECT_NEAR(*appStore().bpm(), 120.0, 1.0);
}

// Listen pressed while no server runs: the status line says so in red. When
// the server is back with its inputs, the message goes by itself, without
// Listen pressed again, and nothing starts listening.
TEST_F(LiveWindow, ServerRestartAfterAFailedListenTakesTheNoServerMessageAwayWhenTheServerIsBack)
{
    ASSERT_NO_FATAL_FAILURE(openOnSource());
    const QString name = QString::fromStdString(source->name());
    ASSERT_TRUE(test::stopServer()) << "QUINTREL_SERVER_RESTART is not set or failed";
    // Started again however the test ends, for the tests after it.
    struct Restart {
        bool done = false;
        ~Restart()
        {
            if (!done)
                test::startServer();
        }
    } restart;
    ASSERT_TRUE(processEventsUntil([&] { return !entries("devicePicker").contains(name); }))
        << "the picker still lists the input of the stopped server";

    ASSERT_NO_FATAL_FAILURE(click("listenButton"));
    const QString noServer = QString::fromUtf8(AudioInputError::noSoundServer().what());
    ASSERT_TRUE(processEventsUntil([&] { return text("statusLine") == noServer; }))
        << text("statusLine").toStdString();
    EXPECT_EQ(colour("statusLine", "color"), ViewRules::red());
    EXPECT_FALSE(appStore().isListening());
    EXPECT_EQ(text("listenButton"), "Listen");

    ASSERT_TRUE(test::startServer());
    restart.done = true;
    source->source().reload();
    ASSERT_TRUE(processEventsUntil([&] { return entries("devicePicker").contains(name); }))
        << entries("devicePicker").join(", ").toStdString();
    EXPECT_TRUE(processEventsUntil([&] { return !appStore().inputError(); }))
        << "the message stayed: " << appStore().inputError().value_or("").toStdString();
    EXPECT_NE(text("statusLine"), noServer);
    EXPECT_NE(colour("statusLine", "color"), ViewRules::red());
    EXPECT_FALSE(appStore().isListening());
    EXPECT_EQ(text("listenButton"), "Listen");
    EXPECT_GE(property("devicePicker", "currentIndex").toInt(), 0) << "no input chosen after the return";
}

// The first tempo is the first analysis, made as soon as six seconds of
// audio are in: the read-out shows it with the status line's change from
// "Listening…", with no analysis without a tempo before it. The bound is
// the last moment that first analysis can come (six seconds and the tick
// after them), with room for a busy machine; a tempo that waits for a
// later analysis misses it.
TEST_F(LiveWindow, TheFirstTempoIsTheFirstAnalysisOfSixSecondsAndTheReadOutShowsItAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(openOnSource());
    test::Player player(source->source().sinkName(), clicks);
    QStringList statuses;
    QObject::connect(&appStore(), &TempoStore::liveStatusChanged, &appStore(), [&] {
        if (statuses.isEmpty() || statuses.back() != appStore().liveStatus())
            statuses.append(appStore().liveStatus());
    });

    const auto listened = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(click("listenButton"));
    QString shownWithIt;
    ASSERT_TRUE(processEventsUntil(
        [&] {
            if (!appStore().bpm())
                return false;
            shownWithIt = text("tempoNumber");
            return true;
        },
        std::chrono::seconds(20)))
        << "no tempo; the status line reads \"" << text("statusLine").toStdString() << "\"";
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - listened).count();
    RecordProperty("firstTempoSeconds", std::to_string(seconds));

    EXPECT_NEAR(*appStore().bpm(), 120.0, 1.0);
    EXPECT_NEAR(shownWithIt.toDouble(), *appStore().bpm(), 0.051) << "the read-out lags the tempo: " << shownWithIt.toStdString();
    const QString listening =
        QString::fromUtf8("Listening\u2026 the first tempo appears after about %1 seconds").arg(LiveSession::firstTempoSeconds);
    EXPECT_EQ(statuses, (QStringList{listening, measuringText})) << statuses.join(" | ").toStdString();
    EXPECT_LT(seconds, LiveSession::firstTempoSeconds + 1.0 + 1.5) << "the first tempo came after " << seconds << " s";
}

} // namespace
} // namespace quintrel
