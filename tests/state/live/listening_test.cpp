// Listening control and the live read-out: permission, starting, stopping,
// restarts, lost inputs, device refreshes and the status line.

#include "state/store_fixture.hpp"

#include <QSignalSpy>

namespace quintrel {
namespace {

using test::FakeLiveInput;
using test::StoreTest;
using Result = TempoEstimator::Result;

const QString listeningText = QString::fromUtf8("Listening\u2026 the first tempo appears after about 6 seconds");
const QString measuringText = "Tempo of the last 10 seconds";
const QString noSignalText = "No signal on this input";
const QString noBeatText = "No steady beat";
const QString stoppedText = QString::fromUtf8("Stopped \u2014 last measured tempo");
const QString unavailableText = "This input can't be opened. Check that it's connected.";
const QString permissionText =
    QString::fromUtf8("Allow Quintrel under System Settings \u2192 Privacy & Security \u2192 Microphone.");
const QString noDeviceText = "No audio input found.";

// ---------------------------------------------------------------------------
// Starting and stopping

TEST_F(StoreTest, ListeningStartsOnceTheAnswerReachesTheMainThread)
{
    TempoStore& store = make();
    store.setFactor(0.5);

    store.toggleListening();
    // The answer has come from another thread; until the main thread runs
    // the continuation, nothing has changed.
    permission.joinAll();
    EXPECT_FALSE(store.isListening());
    EXPECT_TRUE(input->starts.empty());
    EXPECT_EQ(permission.requests, 1);

    std::vector<std::string> order;
    QObject::connect(&store, &TempoStore::isListeningChanged, [&] { order.push_back("isListening"); });
    QObject::connect(&store, &TempoStore::inputErrorChanged, [&] { order.push_back("inputError"); });
    QObject::connect(&store, &TempoStore::liveResultChanged, [&] { order.push_back("liveResult"); });
    QObject::connect(&store, &TempoStore::factorChanged, [&] { order.push_back("factor"); });
    QObject::connect(&store, &TempoStore::liveStatusChanged, [&] { order.push_back("liveStatus"); });
    deliverPermission();

    EXPECT_TRUE(store.isListening());
    EXPECT_EQ(input->starts, (std::vector<FakeLiveInput::Start>{{test::stereoMic.id, ChannelMode::stereo}}));
    EXPECT_EQ(store.inputError(), std::nullopt);
    EXPECT_EQ(store.liveResult(), std::nullopt);
    EXPECT_DOUBLE_EQ(store.factor(), 1.0);
    EXPECT_EQ(store.liveStatus(), listeningText);
    EXPECT_EQ(order,
              (std::vector<std::string>{"isListening", "inputError", "liveResult", "factor", "liveStatus"}));
}

TEST_F(StoreTest, StoppingKeepsTheLastTempoOnShow)
{
    TempoStore& store = make();
    store.setSource(Source::input);
    listen();
    input->onLevel(0.4f);
    input->onEstimate(Result{128, 0.8});

    store.toggleListening();
    EXPECT_FALSE(store.isListening());
    EXPECT_EQ(input->stops, 1);
    EXPECT_EQ(store.level(), 0.0f);
    EXPECT_EQ(store.liveStatus(), stoppedText);
    EXPECT_EQ(store.liveResult(), (Result{128, 0.8}));
    EXPECT_EQ(store.bpm(), 128.0);

    // Without a tempo the status goes blank.
    listen();
    EXPECT_EQ(store.liveResult(), std::nullopt);
    store.toggleListening();
    EXPECT_EQ(store.liveStatus(), "");
    EXPECT_EQ(input->stops, 2);
    EXPECT_EQ(permission.requests, 2) << "asked again on every start";
}

TEST_F(StoreTest, TheMeterShowsAPeakAtOnceHoldsItAndEmptiesWhenListeningStops)
{
    TempoStore& store = make();
    listen();
    QSignalSpy meterChanged(&store.live(), &LivePart::meterLevelChanged);
    input->onLevel(0.5f);
    EXPECT_EQ(store.live().meterLevel(), 0.5f);
    EXPECT_EQ(meterChanged.count(), 1);

    // Quieter reports within the hold change nothing on show, and say nothing.
    advanceClock(0.5);
    input->onLevel(0.1f);
    input->onLevel(0.0f);
    EXPECT_EQ(store.live().meterLevel(), 0.5f);
    EXPECT_EQ(meterChanged.count(), 1);
    EXPECT_EQ(store.level(), 0.0f) << "the level itself is as measured";

    store.stopListening();
    EXPECT_EQ(store.live().meterLevel(), 0.0f);
    EXPECT_EQ(meterChanged.count(), 2);
    input->onLevel(0.25f);
    EXPECT_EQ(store.live().meterLevel(), 0.0f) << "a late report fills the meter of a stopped capture";

    // The next listening starts from an empty meter and shows its first peak.
    listen();
    EXPECT_EQ(store.live().meterLevel(), 0.0f);
    input->onLevel(0.2f);
    EXPECT_EQ(store.live().meterLevel(), 0.2f);
}

TEST_F(StoreTest, LateDeliveriesAfterAStop)
{
    TempoStore& store = make();
    listen();
    input->onEstimate(Result{100, 0.6});
    store.stopListening();
    store.stopListening(); // a second stop does nothing
    EXPECT_EQ(input->stops, 1);

    QSignalSpy resultChanged(&store, &TempoStore::liveResultChanged);
    QSignalSpy statusChanged(&store, &TempoStore::liveStatusChanged);
    input->onEstimate(Result{140, 0.9});
    for (int i = 0; i < 6; ++i)
        input->onEstimate(std::nullopt);
    EXPECT_EQ(resultChanged.count(), 0);
    EXPECT_EQ(statusChanged.count(), 0);
    EXPECT_EQ(store.liveResult(), (Result{100, 0.6}));

    // A level reading still lands.
    input->onLevel(0.25f);
    EXPECT_EQ(store.level(), 0.25f);
}

TEST_F(StoreTest, PermissionRefused)
{
    permission.grant = false;
    TempoStore& store = make();
    store.toggleListening();
    deliverPermission();
    EXPECT_EQ(store.inputError(), permissionText);
    EXPECT_FALSE(store.isListening());
    EXPECT_TRUE(input->starts.empty());

    // Granted later: the next start asks again and clears the message.
    permission.grant = true;
    listen();
    EXPECT_EQ(store.inputError(), std::nullopt);

    // Refused on a restart: the running capture is left alone.
    permission.grant = false;
    store.setChannelMode(ChannelMode::left);
    deliverPermission();
    EXPECT_EQ(store.inputError(), permissionText);
    EXPECT_TRUE(store.isListening());
    EXPECT_EQ(input->starts.size(), 1u);
    EXPECT_EQ(input->stops, 0);
    EXPECT_EQ(permission.requests, 3);
}

TEST_F(StoreTest, AFailedStartKeepsTheLastReadOut)
{
    TempoStore& store = make();
    listen();
    input->onLevel(0.3f);
    input->onEstimate(Result{120, 0.7});
    store.setFactor(2.0);

    input->failStarts = true;
    store.setChannelMode(ChannelMode::right); // restart
    deliverPermission();

    EXPECT_FALSE(store.isListening());
    EXPECT_EQ(store.inputError(), unavailableText);
    EXPECT_EQ(input->starts.back(), (FakeLiveInput::Start{test::stereoMic.id, ChannelMode::right}));
    EXPECT_EQ(store.liveResult(), (Result{120, 0.7}));
    EXPECT_EQ(store.liveStatus(), measuringText);
    EXPECT_DOUBLE_EQ(store.factor(), 2.0);
    EXPECT_EQ(store.level(), 0.3f);

    // The next successful start clears the message and starts afresh.
    input->failStarts = false;
    listen();
    EXPECT_EQ(store.inputError(), std::nullopt);
    EXPECT_EQ(store.liveResult(), std::nullopt);
    EXPECT_DOUBLE_EQ(store.factor(), 1.0);
}

TEST_F(StoreTest, NoDeviceToListenTo)
{
    struct Case {
        const char* name;
        std::vector<InputDevice> devices;
        std::optional<std::uint32_t> deviceID;
    };
    const Case cases[] = {
        {"no devices", {}, std::nullopt},
        {"unlisted device", {test::stereoMic}, 99u},
        {"none chosen", {test::stereoMic}, std::nullopt},
    };
    for (const Case& c : cases) {
        deviceList = c.devices;
        TempoStore& store = make();
        store.setDeviceID(c.deviceID);
        store.toggleListening();
        deliverPermission();
        EXPECT_EQ(store.inputError(), noDeviceText) << c.name;
        EXPECT_FALSE(store.isListening()) << c.name;
        EXPECT_TRUE(input->starts.empty()) << c.name;
    }
}

TEST_F(StoreTest, TheModeFollowsTheDevicesChannels)
{
    deviceList = {test::stereoMic, test::monoMic, test::interface4};
    struct Case {
        InputDevice device;
        ChannelMode chosen;
        ChannelMode started;
    };
    const Case cases[] = {
        {test::monoMic, ChannelMode::right, ChannelMode::left},
        {test::monoMic, ChannelMode::stereo, ChannelMode::left},
        {test::stereoMic, ChannelMode::right, ChannelMode::right},
        {test::interface4, ChannelMode::stereo, ChannelMode::stereo},
    };
    TempoStore& store = make();
    for (const Case& c : cases) {
        store.setDeviceID(c.device.id);
        store.setChannelMode(c.chosen);
        listen();
        EXPECT_EQ(input->starts.back(), (FakeLiveInput::Start{c.device.id, c.started})) << c.device.name;
        EXPECT_EQ(store.channelMode(), c.chosen) << "the store's choice is kept";
        store.stopListening();
    }
}

// ---------------------------------------------------------------------------
// The deviceID and channelMode observers

TEST_F(StoreTest, ChangesWhileNotListeningAskNothing)
{
    deviceList = {test::stereoMic, test::monoMic, test::interface4};
    TempoStore& store = make();
    store.setDeviceID(test::monoMic.id);
    store.setChannelMode(ChannelMode::right);
    store.setDeviceID(std::nullopt);
    EXPECT_EQ(permission.requests, 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(input->starts.empty());
    EXPECT_FALSE(store.isListening());
}

TEST_F(StoreTest, ChangesWhileListeningRestartAfresh)
{
    deviceList = {test::stereoMic, test::monoMic, test::interface4};
    struct Step {
        const char* change;
        void (*apply)(TempoStore&);
        FakeLiveInput::Start started;
    };
    const Step steps[] = {
        {"device", [](TempoStore& s) { s.setDeviceID(test::interface4.id); }, {test::interface4.id, ChannelMode::stereo}},
        {"mode", [](TempoStore& s) { s.setChannelMode(ChannelMode::left); }, {test::interface4.id, ChannelMode::left}},
        {"same mode", [](TempoStore& s) { s.setChannelMode(ChannelMode::left); }, {test::interface4.id, ChannelMode::left}},
        {"mono device", [](TempoStore& s) { s.setDeviceID(test::monoMic.id); }, {test::monoMic.id, ChannelMode::left}},
    };
    TempoStore& store = make();
    listen();
    int requests = 1;
    for (const Step& step : steps) {
        input->onEstimate(Result{120, 0.6});
        store.setFactor(2.0);
        step.apply(store);
        EXPECT_EQ(permission.requests, ++requests) << step.change;
        deliverPermission();
        EXPECT_EQ(input->starts.back(), step.started) << step.change;
        EXPECT_EQ(input->stops, 0) << "a start replaces the running capture by itself";
        EXPECT_TRUE(store.isListening());
        EXPECT_EQ(store.liveResult(), std::nullopt) << step.change;
        EXPECT_DOUBLE_EQ(store.factor(), 1.0) << step.change;
        EXPECT_EQ(store.liveStatus(), listeningText) << step.change;
    }
    // The smoothing started afresh: 61 is not doubled against the old 120.
    input->onEstimate(Result{61, 0.6});
    EXPECT_EQ(store.liveResult(), (Result{61, 0.6}));
}

// ---------------------------------------------------------------------------
// refreshDevices

TEST_F(StoreTest, RefreshKeepsAStillListedDevice)
{
    TempoStore& store = make();
    listen();
    QSignalSpy devicesChanged(&store, &TempoStore::devicesChanged);
    QSignalSpy deviceIDChanged(&store, &TempoStore::deviceIDChanged);
    deviceList = {test::interface4, test::stereoMic};
    defaultDevice = test::interface4.id;

    store.refreshDevices();
    EXPECT_EQ(store.devices(), deviceList);
    EXPECT_EQ(devicesChanged.count(), 1);
    EXPECT_EQ(store.deviceID(), test::stereoMic.id);
    EXPECT_EQ(deviceIDChanged.count(), 0);
    EXPECT_EQ(permission.requests, 1);
    EXPECT_EQ(input->starts.size(), 1u);
}

TEST_F(StoreTest, RefreshReplacesAVanishedDevice)
{
    struct Case {
        const char* name;
        bool listening;
        std::vector<InputDevice> devices;
        std::optional<std::uint32_t> systemDefault;
        std::optional<std::uint32_t> chosen;
        std::optional<ChannelMode> restartedIn; // none: no restart
    };
    const Case cases[] = {
        {"default, listening", true, {test::monoMic, test::interface4}, test::interface4.id, test::interface4.id,
         ChannelMode::stereo},
        {"first, listening", true, {test::monoMic, test::interface4}, std::nullopt, test::monoMic.id,
         ChannelMode::left},
        {"default, idle", false, {test::monoMic, test::interface4}, test::interface4.id, test::interface4.id,
         std::nullopt},
        {"none left, idle", false, {}, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        deviceList = {test::stereoMic, test::monoMic};
        defaultDevice = test::stereoMic.id;
        input = std::make_shared<FakeLiveInput>();
        TempoStore& store = make();
        if (c.listening)
            listen();
        const int requestsBefore = permission.requests;
        deviceList = c.devices;
        defaultDevice = c.systemDefault;

        store.refreshDevices();
        EXPECT_EQ(store.deviceID(), c.chosen) << c.name;
        EXPECT_EQ(permission.requests, requestsBefore + (c.restartedIn ? 1 : 0)) << c.name;
        deliverPermission();
        if (c.restartedIn) {
            ASSERT_EQ(input->starts.size(), 2u) << c.name;
            EXPECT_EQ(input->starts.back(), (FakeLiveInput::Start{*c.chosen, *c.restartedIn})) << c.name;
            EXPECT_TRUE(store.isListening());
        } else {
            EXPECT_EQ(input->starts.size(), c.listening ? 1u : 0u) << c.name;
        }
    }
}

TEST_F(StoreTest, RefreshWithEveryDeviceGoneWhileListening)
{
    // The restart finds no device: the message shows while the old capture
    // goes on until it reports itself lost.
    TempoStore& store = make();
    listen();
    deviceList = {};
    defaultDevice = std::nullopt;
    store.refreshDevices();
    deliverPermission();
    EXPECT_EQ(store.deviceID(), std::nullopt);
    EXPECT_EQ(store.inputError(), noDeviceText);
    EXPECT_TRUE(store.isListening());
    EXPECT_EQ(input->starts.size(), 1u);
}

// ---------------------------------------------------------------------------
// The catalogue's own news of a change

TEST_F(StoreTest, ACatalogueChangeUpdatesTheDevicesWithoutRefresh)
{
    struct Case {
        const char* name;
        bool listening;
        std::vector<InputDevice> devices;
        std::optional<std::uint32_t> chosen;
    };
    const Case cases[] = {
        // The live input waits for a vanished input to come back.
        {"vanished while listening", true, {test::monoMic}, test::stereoMic.id},
        {"vanished while idle", false, {test::monoMic, test::interface4}, test::interface4.id},
        {"still listed", true, {test::interface4, test::stereoMic}, test::stereoMic.id},
        {"all gone while idle", false, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        deviceList = {test::stereoMic, test::monoMic};
        defaultDevice = test::stereoMic.id;
        input = std::make_shared<FakeLiveInput>();
        TempoStore& store = make();
        ASSERT_TRUE(catalogueChanged);
        if (c.listening)
            listen();
        deviceList = c.devices;
        defaultDevice = c.devices.empty() ? std::nullopt : std::optional(c.devices.back().id);

        std::thread(catalogueChanged).join();
        ASSERT_TRUE(test::processEventsUntil([&] { return store.devices() == c.devices; }));
        EXPECT_EQ(store.deviceID(), c.chosen);
        deliverPermission();
        EXPECT_EQ(input->starts.size(), c.listening ? 1u : 0u) << "listening was restarted";
        EXPECT_EQ(store.isListening(), c.listening);
        EXPECT_FALSE(store.inputError());
    }
}

TEST_F(StoreTest, NoDeviceBecauseOfTheSoundServerSaysWhy)
{
    deviceList = {};
    defaultDevice = std::nullopt;
    serverProblem = AudioInputError::noSoundServer().what();
    TempoStore& store = make();
    store.toggleListening();
    deliverPermission();
    EXPECT_EQ(store.inputError(), QString::fromStdString(*serverProblem));
    EXPECT_FALSE(store.isListening());
}

// ---------------------------------------------------------------------------
// A lost input

TEST_F(StoreTest, ALostInputStopsListeningWithItsMessage)
{
    for (const bool withTempo : {true, false}) {
        input = std::make_shared<FakeLiveInput>();
        TempoStore& store = make();
        listen();
        input->onLevel(0.5f);
        if (withTempo)
            input->onEstimate(Result{110, 0.6});

        input->onFailure(AudioInputError::deviceUnavailable());
        EXPECT_FALSE(store.isListening());
        EXPECT_EQ(store.level(), 0.0f);
        EXPECT_EQ(store.inputError(), unavailableText);
        EXPECT_EQ(store.liveStatus(), withTempo ? stoppedText : QString());
        EXPECT_EQ(store.liveResult().has_value(), withTempo);
        EXPECT_EQ(input->stops, 1);
    }
}

TEST_F(StoreTest, WhileTheInputIsAwayTheStatusNamesWhatIsAwaited)
{
    TempoStore& store = make();
    listen();
    input->onEstimate(Result{110, 0.6});

    input->onPresence(InputPresence::inputAway);
    EXPECT_EQ(store.liveStatus(), QString::fromUtf8("Waiting for Stereo mic\u2026"));
    serverProblem = AudioInputError::noSoundServer().what();
    input->onPresence(InputPresence::serverAway);
    EXPECT_EQ(store.liveStatus(), QString::fromStdString(*serverProblem));
    EXPECT_TRUE(store.isListening());
    EXPECT_FALSE(store.inputError());
    input->onPresence(InputPresence::capturing);
    EXPECT_EQ(store.liveStatus(), QString::fromUtf8("Tempo of the last 10 seconds"));
}

TEST_F(StoreTest, DeliveriesToAStoreThatIsGone)
{
    TempoStore& store = make();
    store.toggleListening();
    analysis->set("late.wav", {Result{120, 0.5}, {}});
    store.analyse("/late.wav");
    this->store.reset();

    deliverPermission();
    EXPECT_TRUE(input->starts.empty()) << "the permission answer found no store";
    analysis->release("late.wav");
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    input->onLevel(0.5f);
    input->onEstimate(Result{120, 0.5});
    input->onFailure(AudioInputError::deviceUnavailable());
    EXPECT_EQ(analysis->files().size(), 1u);
}

// ---------------------------------------------------------------------------
// The status line and smoothing while listening

struct MissCase {
    const char* name;
    float level;
    int misses;
    QString status;
    bool resultKept;
};

void PrintTo(const MissCase& c, std::ostream* out)
{
    *out << c.name;
}

class MissTest : public StoreTest, public testing::WithParamInterface<MissCase> {};

TEST_P(MissTest, StatusAfterMissesInARow)
{
    const MissCase& c = GetParam();
    TempoStore& store = make();
    listen();
    input->onEstimate(Result{120, 0.8});
    input->onLevel(c.level);
    for (int i = 0; i < c.misses; ++i)
        input->onEstimate(std::nullopt);
    EXPECT_EQ(store.liveStatus(), c.status);
    EXPECT_EQ(store.liveResult().has_value(), c.resultKept);

    // Whatever was dropped, the next tempo is compared with what was kept:
    // 61 doubles against a kept 120, and stands alone after a clear.
    input->onEstimate(Result{61, 0.4});
    EXPECT_EQ(store.liveResult()->bpm, c.resultKept ? 122.0 : 61.0);
    EXPECT_EQ(store.liveStatus(), measuringText);
}

INSTANTIATE_TEST_SUITE_P(
    Misses, MissTest,
    testing::Values(MissCase{"One", 0.001f, 1, measuringText, true},
                    MissCase{"Two", 0.001f, 2, measuringText, true},
                    MissCase{"ThreeQuiet", 0.001f, 3, noSignalText, true},
                    MissCase{"ThreeAudible", 0.01f, 3, noBeatText, true},
                    MissCase{"ThreeAtTheSilenceLevel", 0.003f, 3, noBeatText, true},
                    MissCase{"ThreeJustBelowIt", 0.0029f, 3, noSignalText, true},
                    MissCase{"Five", 0.01f, 5, noBeatText, true},
                    MissCase{"SixClears", 0.01f, 6, noBeatText, false},
                    MissCase{"SevenQuiet", 0.0f, 7, noSignalText, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, EveryMissFromTheThirdSetsTheStatusAgain)
{
    TempoStore& store = make();
    listen();
    input->onLevel(0.01f);
    input->onEstimate(std::nullopt);
    input->onEstimate(std::nullopt);
    QSignalSpy statusChanged(&store, &TempoStore::liveStatusChanged);
    QSignalSpy resultChanged(&store, &TempoStore::liveResultChanged);
    for (int i = 0; i < 6; ++i)
        input->onEstimate(std::nullopt);
    EXPECT_EQ(statusChanged.count(), 6);
    EXPECT_EQ(resultChanged.count(), 3) << "misses 6, 7 and 8 clear the result";
    // The level counts as it is when the miss arrives.
    input->onLevel(0.0f);
    input->onEstimate(std::nullopt);
    EXPECT_EQ(store.liveStatus(), noSignalText);
}

TEST_F(StoreTest, ATempoEndsARunOfMisses)
{
    TempoStore& store = make();
    listen();
    input->onLevel(0.01f);
    for (int i = 0; i < 4; ++i)
        input->onEstimate(std::nullopt);
    ASSERT_EQ(store.liveStatus(), noBeatText);
    input->onEstimate(Result{120, 0.8});
    EXPECT_EQ(store.liveStatus(), measuringText);

    input->onEstimate(std::nullopt);
    input->onEstimate(std::nullopt);
    EXPECT_EQ(store.liveStatus(), measuringText);
    input->onEstimate(std::nullopt);
    EXPECT_EQ(store.liveStatus(), noBeatText);
}

TEST_F(StoreTest, LiveReadOutIsTheMedianAndMeanOfTheLastFive)
{
    TempoStore& store = make();
    store.setSource(Source::input);
    listen();
    struct Step {
        Result raw;
        Result shown;
    };
    const Step steps[] = {
        {{120, 0.5}, {120, 0.5}},
        {{119, 0.7}, {120, 0.6}},
        {{121, 0.3}, {120, 0.5}},
        {{242, 0.9}, {121, 0.6}},                              // stored as 121
        {{61, 0.1}, {121, 0.5}},                               // stored as 122
        {{118, 1.0}, {121, (0.7 + 0.3 + 0.9 + 0.1 + 1.0) / 5}}, // 120 drops out
    };
    for (const Step& step : steps) {
        input->onEstimate(step.raw);
        ASSERT_TRUE(store.liveResult().has_value());
        EXPECT_DOUBLE_EQ(store.liveResult()->bpm, step.shown.bpm) << step.raw.bpm;
        EXPECT_DOUBLE_EQ(store.liveResult()->confidence, step.shown.confidence) << step.raw.bpm;
        EXPECT_EQ(store.confidence(), store.liveResult()->confidence);
    }
    // The factor scales the read-out only, never the smoothing.
    store.setFactor(2.0);
    EXPECT_EQ(store.bpm(), 242.0);
    input->onEstimate(Result{121, 0.5});
    EXPECT_DOUBLE_EQ(store.liveResult()->bpm, 121);
}

struct OctaveCase {
    const char* name;
    std::vector<double> raw;   // the estimates' tempos, in order
    std::vector<double> shown; // liveResult's tempo after each
};

class OctaveChange : public StoreTest, public testing::WithParamInterface<OctaveCase> {};

TEST_P(OctaveChange, FiveFoldsInARowTheSameWayTakeTheNewOctave)
{
    const OctaveCase& c = GetParam();
    ASSERT_EQ(c.raw.size(), c.shown.size());
    TempoStore& store = make();
    store.setSource(Source::input);
    listen();
    for (std::size_t i = 0; i < c.raw.size(); ++i) {
        input->onEstimate(Result{c.raw[i], 0.8});
        ASSERT_TRUE(store.liveResult().has_value());
        EXPECT_DOUBLE_EQ(store.liveResult()->bpm, c.shown[i]) << "estimate " << i + 1 << ", " << c.raw[i] << " BPM";
        EXPECT_EQ(store.liveStatus(), measuringText);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tempos, OctaveChange,
    testing::Values(
        // A track at 80 BPM, then one at 160: four estimates folded back to
        // 80.1, the fifth taken as it is, and the history starts from it.
        OctaveCase{"DoubleTempo",
                   {80.1, 80.1, 80.1, 80.1, 80.1, 160.2, 160.2, 160.2, 160.2, 160.2, 160.2, 159.8},
                   {80.1, 80.1, 80.1, 80.1, 80.1, 80.1, 80.1, 80.1, 80.1, 160.2, 160.2, 160.2}},
        OctaveCase{"HalfTempo",
                   {120, 120, 120, 60, 60, 60, 60, 60, 60.2},
                   {120, 120, 120, 120, 120, 120, 120, 60, 60.2}},
        // A single jump, and four in a row, are still folded back.
        OctaveCase{"SingleJump", {80, 80, 80, 160, 80, 80, 80, 80, 80}, {80, 80, 80, 80, 80, 80, 80, 80, 80}},
        OctaveCase{"FourJumpsThenBack",
                   {100, 100, 200, 200, 200, 200, 100, 200, 200},
                   {100, 100, 100, 100, 100, 100, 100, 100, 100}},
        // Folds by different factors make no run.
        OctaveCase{"AlternatingOctaves",
                   {100, 200, 50, 200, 50, 200, 50, 200},
                   {100, 100, 100, 100, 100, 100, 100, 100}}),
    [](const testing::TestParamInfo<OctaveCase>& info) { return info.param.name; });

} // namespace
} // namespace quintrel
