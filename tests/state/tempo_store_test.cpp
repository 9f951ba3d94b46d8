// The store's state apart from listening: launch, the source setting, the
// read-out values, taps and the read-out's buttons, and what QML sees.

#include "state/store_fixture.hpp"

#include "platform/system_platform.hpp"

#include <QMetaProperty>
#include <QSignalSpy>

namespace quintrel {
namespace {

using test::StoreTest;
using Result = TempoEstimator::Result;

// ---------------------------------------------------------------------------
// Launch

struct LaunchCase {
    // Becomes the last part of the test's name through the naming lambda below, so it must be
    // unique within the suite and hold only letters, digits or underscores, or GoogleTest refuses
    // it.
    const char* name;
    std::optional<const char*> stored; // none: nothing stored
    Source source;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the case type. Without it a failure would print the raw bytes of the struct.
void PrintTo(const LaunchCase& c, std::ostream* out)
{
    *out << c.name;
}

// StoreTest is a plain fixture; mixing in WithParamInterface gives TEST_P its GetParam() while
// keeping the fixture's fakes and helpers.
class LaunchTest : public StoreTest, public testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchTest, RestoresTheSourceAndNothingElse)
{
    // The setting has to be on disk before make(), since the test is about what the store picks up
    // while it is being built.
    const LaunchCase& c = GetParam();
    if (c.stored)
        storeSetting(QString::fromUtf8(*c.stored));
    // Taken after the setting is stored and before the store exists. A rejected value must also
    // survive: with "Mic" stored the source is tap, yet the line on disk still has to say "Mic".
    const std::string lineBefore = sourceLineOnDisk();

    TempoStore& store = make();

    EXPECT_EQ(store.source(), c.source);
    EXPECT_EQ(sourceLineOnDisk(), lineBefore) << "nothing is written back at launch";
    EXPECT_DOUBLE_EQ(store.factor(), 1.0);
    EXPECT_EQ(store.bpm(), std::nullopt);
    EXPECT_EQ(store.confidence(), std::nullopt);
    EXPECT_FALSE(store.isListening());
    EXPECT_TRUE(input->starts.empty());
    EXPECT_EQ(permission.requests, 0);
    EXPECT_TRUE(store.tap().taps.empty());
    EXPECT_DOUBLE_EQ(store.tap().resetAfter, 3.0);
    EXPECT_EQ(store.tap().maxTaps, 16);
    EXPECT_EQ(store.fileName(), std::nullopt);
    EXPECT_FALSE(store.analysing());
    EXPECT_EQ(store.channelMode(), ChannelMode::stereo);
    EXPECT_EQ(store.liveStatus(), "");
    EXPECT_EQ(store.inputError(), std::nullopt);
    EXPECT_EQ(store.level(), 0.0f);
}

// The stored text must match a source name exactly. A difference in case ("audio in") or a
// trailing space ("File ") counts as unknown, and unknown text gives the tap source, just like a
// first launch.
INSTANTIATE_TEST_SUITE_P(
    Stored, LaunchTest,
    testing::Values(LaunchCase{"FirstLaunch", std::nullopt, Source::tap}, LaunchCase{"Empty", "", Source::tap},
                    LaunchCase{"Tap", "Tap", Source::tap}, LaunchCase{"File", "File", Source::file},
                    LaunchCase{"AudioIn", "Audio In", Source::input},
                    LaunchCase{"WrongCase", "audio in", Source::tap}, LaunchCase{"Unknown", "Mic", Source::tap},
                    LaunchCase{"TrailingSpace", "File ", Source::tap}),
    [](const auto& info) { return std::string(info.param.name); });

struct DeviceChoiceCase {
    const char* name;
    std::vector<InputDevice> devices;
    std::optional<std::uint32_t> systemDefault;
    // The expected deviceID(). It can name a device that is not in the list, and then
    // selectedDevice() is empty although an ID is set.
    std::optional<std::uint32_t> chosen;
    bool selected; // selectedDevice is the chosen one
};

void PrintTo(const DeviceChoiceCase& c, std::ostream* out)
{
    *out << c.name;
}

class DeviceChoiceTest : public StoreTest, public testing::WithParamInterface<DeviceChoiceCase> {};

TEST_P(DeviceChoiceTest, PicksTheDefaultElseTheFirst)
{
    const DeviceChoiceCase& c = GetParam();
    // Both fakes are filled before make(), because the store reads the list and the default while
    // it is constructed.
    deviceList = c.devices;
    defaultDevice = c.systemDefault;

    TempoStore& store = make();

    EXPECT_EQ(store.devices(), c.devices);
    EXPECT_EQ(store.deviceID(), c.chosen);
    const auto selected = store.selectedDevice();
    EXPECT_EQ(selected.has_value(), c.selected);
    // Two of the cases have no selected device, so the ID is compared only when there is one to
    // look at.
    if (selected) {
        EXPECT_EQ(selected->id, c.chosen);
    }
    // Choosing a device must stay passive: it neither asks for the microphone nor opens the input.
    EXPECT_EQ(permission.requests, 0);
    EXPECT_TRUE(input->starts.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Construction, DeviceChoiceTest,
    testing::Values(
        DeviceChoiceCase{"Default", {test::stereoMic, test::monoMic}, test::monoMic.id, test::monoMic.id, true},
        DeviceChoiceCase{"FirstWithoutDefault", {test::monoMic, test::stereoMic}, std::nullopt, test::monoMic.id,
                         true},
        // The default is taken on trust, even when the list lacks it.
        DeviceChoiceCase{"UnlistedDefault", {test::stereoMic}, 99u, 99u, false},
        DeviceChoiceCase{"NoDevices", {}, std::nullopt, std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The source observer

TEST_F(StoreTest, EverySourceAssignmentIsSavedAndNotified)
{
    TempoStore& store = make();
    QSignalSpy changed(&store, &TempoStore::sourceChanged);
    struct Step {
        Source source;
        const char* line;
    };
    // Input and tap each appear twice in a row, so that both a change and a repeated value are
    // covered. The repeated steps must save and notify just like the others.
    const Step steps[] = {
        {Source::file, "source=File"}, {Source::input, "source=Audio In"}, {Source::input, "source=Audio In"},
        {Source::tap, "source=Tap"},   {Source::tap, "source=Tap"},
    };
    int count = 0;
    for (const Step& step : steps) {
        // Clear the file behind the store's back, so that an unchanged value
        // shows whether it was written again.
        std::filesystem::remove(folder / "settings.ini");
        store.setSource(step.source);
        EXPECT_EQ(store.source(), step.source);
        EXPECT_EQ(sourceLineOnDisk(), step.line);
        // One notification for each step, no more: the count runs from 1 to 5 over the five steps.
        EXPECT_EQ(changed.count(), ++count);
    }
    EXPECT_EQ(input->stops, 0) << "not listening: nothing to stop";
}

TEST_F(StoreTest, LeavingTheInputSourceStopsListening)
{
    storeSetting("Audio In");
    TempoStore& store = make();
    struct Case {
        Source source;
        const char* line;
    };
    const Case cases[] = {{Source::file, "source=File"}, {Source::tap, "source=Tap"}};
    // The number of stops expected so far. It stays put while input is assigned again and rises by
    // one when each case leaves the input source.
    int stops = 0;
    for (const Case& c : cases) {
        store.setSource(Source::input);
        listen();
        store.setSource(Source::input); // unchanged: only saved again
        EXPECT_TRUE(store.isListening());
        EXPECT_EQ(input->stops, stops);
        EXPECT_EQ(sourceLineOnDisk(), "source=Audio In");

        store.setSource(c.source);
        EXPECT_FALSE(store.isListening()) << c.line;
        EXPECT_EQ(input->stops, ++stops) << c.line;
        EXPECT_EQ(sourceLineOnDisk(), c.line);
    }
    // Each of the two rounds calls listen() once, which accounts for both requests. A third would
    // mean that setSource() had asked for the microphone itself.
    EXPECT_EQ(permission.requests, 2) << "switching the source never starts listening";
}

TEST_F(StoreTest, SwitchingTheSourceKeepsFactorAndResults)
{
    TempoStore& store = make();
    // The fake analysis is driven in a fixed order: set() stores the answer under the bare file
    // name, analyse() starts on the full path, and release() lets it finish. The result then
    // arrives through the event loop, hence the wait.
    analysis->set("song.wav", {Result{120, 0.8}, {}});
    store.analyse("/music/song.wav");
    analysis->release("song.wav");
    ASSERT_TRUE(test::processEventsUntil([&] { return !store.analysing(); }));

    store.setFactor(0.5);
    store.setSource(Source::file);
    EXPECT_DOUBLE_EQ(store.factor(), 0.5);
    // The factor is applied when the tempo is read, 120 x 0.5 = 60. The stored result keeps its
    // 120, as the next check shows, so changing the factor again never builds on a scaled value.
    EXPECT_EQ(store.bpm(), 60.0) << "the file tempo halved";
    EXPECT_EQ(store.fileResult(), (Result{120, 0.8}));

    // This file is never released, so the checks see the store in the middle of an analysis. The
    // old tempo and the factor must be gone as soon as a new file starts, not when its result
    // arrives.
    store.analyse("/music/next.wav");
    EXPECT_EQ(store.bpm(), std::nullopt);
    EXPECT_DOUBLE_EQ(store.factor(), 1.0);
}

// ---------------------------------------------------------------------------
// bpm and confidence

TEST_F(StoreTest, ReadOutFollowsTheSourceTimesFactor)
{
    TempoStore& store = make();
    // Every source holds a tempo: taps at 120, a file at 100, live at 90.
    store.registerTap();
    // Two taps 0.5 s apart make 60 / 0.5 = 120 beats per minute.
    advanceClock(0.5);
    store.registerTap();
    analysis->set("a.wav", {Result{100, 0.8}, {}});
    store.analyse("/a.wav");
    analysis->release("a.wav");
    ASSERT_TRUE(test::processEventsUntil([&] { return !store.analysing(); }));
    listen();
    // Calls the handler on the fake input directly, so the live tempo is there at once and no
    // event loop has to run.
    input->onEstimate(Result{90, 0.6});

    struct Case {
        Source source;
        double factor;
        std::optional<double> bpm;
        std::optional<double> confidence;
    };
    // Each source appears with two factors. The tempo is scaled, such as 120 x 0.25 = 30 or 90 x 4
    // = 360, while the confidence stays as measured. Taps have no confidence at all.
    const Case cases[] = {
        {Source::tap, 1.0, 120, std::nullopt}, {Source::tap, 0.25, 30, std::nullopt},
        {Source::file, 2.0, 200, 0.8},         {Source::file, 1.0, 100, 0.8},
        {Source::input, 0.5, 45, 0.6},         {Source::input, 4.0, 360, 0.6},
    };
    for (const Case& c : cases) {
        // Leaving the input source stops listening; the live tempo stays.
        store.setSource(c.source);
        // Set after the source, so that the factor in force is the case's own whatever the switch
        // did before it.
        store.setFactor(c.factor);
        EXPECT_EQ(store.bpm(), c.bpm) << rawValue(c.source) << " x" << c.factor;
        EXPECT_EQ(store.confidence(), c.confidence) << rawValue(c.source) << " x" << c.factor;
    }
}

TEST_F(StoreTest, NoTempoWhateverTheFactor)
{
    TempoStore& store = make();
    store.registerTap(); // one tap gives no tempo
    store.setFactor(2.0);
    for (const Source source : allSources) {
        store.setSource(source);
        EXPECT_EQ(store.bpm(), std::nullopt) << rawValue(source);
        EXPECT_EQ(store.confidence(), std::nullopt) << rawValue(source);
    }
}

// ---------------------------------------------------------------------------
// Taps and the read-out's buttons

TEST_F(StoreTest, TheFirstTapOfASeriesResetsTheFactor)
{
    TempoStore& store = make();
    QSignalSpy tapChanged(&store, &TempoStore::tapChanged);

    store.setFactor(0.5);
    // No taps are held yet, so this one opens a series and the 0.5 set before it is dropped.
    store.registerTap();
    EXPECT_DOUBLE_EQ(store.factor(), 1.0);
    EXPECT_EQ(tapChanged.count(), 1);

    store.setFactor(0.25);
    // Half a second is well inside the 3 s after which a series ends, so the next tap joins the
    // first. The pair gives 120, shown as 30 at the factor 0.25.
    advanceClock(0.5);
    store.registerTap();
    EXPECT_DOUBLE_EQ(store.factor(), 0.25) << "the second tap keeps the user's factor";
    EXPECT_EQ(tapChanged.count(), 2);
    EXPECT_EQ(store.tap().taps, (std::vector<TapTime>{clock - std::chrono::duration<double>(0.5), clock}));
    EXPECT_EQ(store.bpm(), 30.0);

    // A pause longer than 3 s: the stale taps still count as a series here,
    // so the factor stays; the calculator starts the new series itself.
    advanceClock(5.0);
    store.registerTap();
    EXPECT_DOUBLE_EQ(store.factor(), 0.25);
    // The calculator has dropped both old taps and kept the new one alone. One tap has no interval
    // to measure, so there is no tempo.
    EXPECT_EQ(store.tap().taps, std::vector<TapTime>{clock});
    EXPECT_EQ(store.bpm(), std::nullopt);
}

TEST_F(StoreTest, ResetEmptiesTheTapsKeepsTheirSettingsAndResetsTheFactor)
{
    TempoStore& store = make();
    // Both settings differ from the defaults of 3 s and 16 taps. If resetTaps() replaced the
    // calculator with a fresh one, the checks below would show it.
    TapTempo custom;
    custom.resetAfter = 5.0;
    custom.maxTaps = 4;
    custom.taps = {clock, clock + std::chrono::duration<double>(0.5)};
    store.setTap(custom);
    store.setFactor(0.5);

    std::vector<std::string> order;
    // Connected only after the set-up calls, so the list holds what resetTaps() itself emits. The
    // taps must be announced before the factor.
    QObject::connect(&store, &TempoStore::tapChanged, [&] { order.push_back("tap"); });
    QObject::connect(&store, &TempoStore::factorChanged, [&] { order.push_back("factor"); });
    store.resetTaps();

    EXPECT_TRUE(store.tap().taps.empty());
    EXPECT_DOUBLE_EQ(store.tap().resetAfter, 5.0);
    EXPECT_EQ(store.tap().maxTaps, 4);
    EXPECT_DOUBLE_EQ(store.factor(), 1.0);
    EXPECT_EQ(order, (std::vector<std::string>{"tap", "factor"}));
}

TEST_F(StoreTest, HalvingAndDoublingStayWithin20And400)
{
    TempoStore& store = make();
    store.setSource(Source::file);
    struct Case {
        double shown; // the file's tempo, at factor 1
        bool halves;
        bool doubles;
    };
    // Both limits are inclusive: 40 halves to exactly 20 and 200 doubles to exactly 400. Just past
    // them the button does nothing: 39.8 would give 19.9 and 201 would give 402.
    const Case cases[] = {
        {40.0, true, true}, {39.8, false, true}, {200.0, true, true}, {201.0, true, false}, {20.0, false, true},
        {400.0, true, false},
    };
    int file = 0;
    for (const Case& c : cases) {
        // A new name for each round keeps the fake's answers apart, from "1.wav" to "6.wav".
        const std::string name = std::to_string(++file) + ".wav";
        analysis->set(name, {Result{c.shown, 0.5}, {}});
        store.analyse("/" + name);
        analysis->release(name);
        ASSERT_TRUE(test::processEventsUntil([&] { return !store.analysing(); }));

        store.halveTempo();
        EXPECT_DOUBLE_EQ(store.factor(), c.halves ? 0.5 : 1.0) << c.shown;
        // Back to 1 before doubling, so that both buttons are tried from the file's own tempo and
        // not from the halved one.
        store.setFactor(1.0);
        store.doubleTempo();
        EXPECT_DOUBLE_EQ(store.factor(), c.doubles ? 2.0 : 1.0) << c.shown;
        store.setFactor(1.0);
    }

    // No tempo: both do nothing, not even notify.
    store.setSource(Source::tap);
    // Created after the switch to tap, so nothing emitted earlier is counted. No tap was
    // registered in this test, so there is no tempo to halve or double.
    QSignalSpy factorChanged(&store, &TempoStore::factorChanged);
    store.halveTempo();
    store.doubleTempo();
    EXPECT_EQ(factorChanged.count(), 0);
}

// ---------------------------------------------------------------------------
// What QML sees

TEST_F(StoreTest, EveryAssignmentNotifiesEvenWhenUnchanged)
{
    TempoStore& store = make();
    QSignalSpy factor(&store, &TempoStore::factorChanged);
    QSignalSpy readout(&store, &TempoStore::readoutChanged);
    QSignalSpy tap(&store, &TempoStore::tapChanged);
    QSignalSpy deviceID(&store, &TempoStore::deviceIDChanged);
    QSignalSpy selected(&store, &TempoStore::selectedDeviceChanged);
    QSignalSpy mode(&store, &TempoStore::channelModeChanged);

    // Each setter is given the value the store already holds, twice over, so each count of 2 comes
    // from unchanged assignments. One setDeviceID() call feeds two of the spies, deviceID and
    // selected.
    for (int i = 0; i < 2; ++i) {
        store.setFactor(1.0);
        store.setTap(store.tap());
        store.setDeviceID(store.deviceID());
        store.setChannelMode(store.channelMode());
    }
    EXPECT_EQ(factor.count(), 2);
    EXPECT_EQ(tap.count(), 2);
    EXPECT_EQ(readout.count(), 4); // factor and taps both move the read-out
    EXPECT_EQ(deviceID.count(), 2);
    EXPECT_EQ(selected.count(), 2);
    EXPECT_EQ(mode.count(), 2);
}

TEST_F(StoreTest, PropertiesAsQmlSeesThem)
{
    TempoStore& store = make();
    // The store and each part it offers the window.
    const QObject* const owners[] = {&store, store.property("file").value<QObject*>(),
                                     store.property("live").value<QObject*>(), store.property("range").value<QObject*>(),
                                     store.property("readout").value<QObject*>()};
    EXPECT_EQ(owners[1], &store.file());
    EXPECT_EQ(owners[2], &store.live());
    EXPECT_EQ(owners[3], &store.range());
    EXPECT_EQ(owners[4], &store.readout());
    for (const QObject* owner : owners) {
        ASSERT_TRUE(owner);
        const QMetaObject& meta = *owner->metaObject();
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
            const QMetaProperty property = meta.property(i);
            EXPECT_TRUE(property.hasNotifySignal() || property.isConstant()) << meta.className() << "::" << property.name();
        }
    }

    EXPECT_FALSE(store.property("bpm").isValid()) << "no tempo is a null value";
    EXPECT_EQ(store.property("sourceNames").toStringList(), (QStringList{"Tap", "File", "Audio In"}));
    EXPECT_EQ(store.live().property("channelModeNames").toStringList(),
              (QStringList{"Stereo (1+2)", "Mono: input 1", "Mono: input 2"}));

    // The segment index selects the source.
    ASSERT_TRUE(store.setProperty("source", 1));
    EXPECT_EQ(store.source(), Source::file);
    EXPECT_EQ(sourceLineOnDisk(), "source=File");

    ASSERT_TRUE(store.setProperty("channelMode", 2));
    EXPECT_EQ(store.channelMode(), ChannelMode::right);
    EXPECT_EQ(store.property("channelMode").toInt(), 2);

    ASSERT_TRUE(store.setProperty("deviceID", QVariant::fromValue(test::monoMic.id)));
    EXPECT_EQ(store.deviceID(), test::monoMic.id);
    const QVariantMap selected = store.property("selectedDevice").toMap();
    EXPECT_EQ(selected.value("id").toUInt(), test::monoMic.id);
    EXPECT_EQ(selected.value("name").toString(), "Mono mic");
    EXPECT_EQ(selected.value("channels").toInt(), 1);
    ASSERT_TRUE(store.setProperty("deviceID", QVariant()));
    EXPECT_EQ(store.deviceID(), std::nullopt);
    EXPECT_FALSE(store.property("selectedDevice").isValid());

    const QVariantList devices = store.property("devices").toList();
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0].toMap().value("name").toString(), "Stereo mic");
    EXPECT_EQ(devices[1].toMap().value("id").toUInt(), test::monoMic.id);

    analysis->set("b.wav", {Result{128, 0.75}, {}});
    store.analyse("/b.wav");
    EXPECT_EQ(store.property("fileName").toString(), "b.wav");
    EXPECT_TRUE(store.property("analysing").toBool());
    analysis->release("b.wav");
    ASSERT_TRUE(test::processEventsUntil([&] { return !store.analysing(); }));
    EXPECT_DOUBLE_EQ(store.property("bpm").toDouble(), 128.0);
    EXPECT_DOUBLE_EQ(store.property("confidence").toDouble(), 0.75);
    EXPECT_DOUBLE_EQ(store.property("fileResult").toMap().value("bpm").toDouble(), 128.0);
    EXPECT_FALSE(store.property("fileError").isValid());
}

// Each optional value reaches QML in one way: null exactly while it is
// absent, whichever way it went.
TEST_F(StoreTest, EveryOptionalValueIsNullExactlyWhenAbsent)
{
    TempoStore& store = make();
    store.setSource(Source::file);
    const FileTags& tags = store.file().tags();
    const struct {
        const QObject* owner;
        const char* property;
        std::function<bool()> present;
    } optionals[] = {
        {&store, "bpm", [&] { return store.bpm().has_value(); }},
        {&store, "fileName", [&] { return store.fileName().has_value(); }},
        {&store, "fileResult", [&] { return store.fileResult().has_value(); }},
        {&store, "fileError", [&] { return store.fileError().has_value(); }},
        {&store, "inputError", [&] { return store.inputError().has_value(); }},
        {&store.file(), "tagTempo", [&] { return tags.tempo().has_value(); }},
        {&store.file(), "tagNote", [&] { return tags.tempo().has_value(); }},
        {&store.file(), "tagMessage", [&] { return tags.message().has_value(); }},
        {&store.file(), "tagError", [&] { return tags.error().has_value(); }},
    };
    const auto expectNullWhenAbsent = [&](const char* when) {
        for (const auto& optional : optionals) {
            const QVariant value = optional.owner->property(optional.property);
            EXPECT_EQ(value.isValid(), optional.present()) << optional.property << ", " << when;
            EXPECT_EQ(value.isNull(), !optional.present()) << optional.property << ", " << when;
        }
    };
    expectNullWhenAbsent("at launch");

    fakeTags->setTempo("song.wav", 64.0);
    analysis->set("song.wav", {Result{128, 0.75}, {}});
    store.analyse("/music/song.wav");
    expectNullWhenAbsent("while analysing");
    analysis->release("song.wav");
    ASSERT_TRUE(test::processEventsUntil([&] { return !store.analysing() && tags.tempo(); }));
    EXPECT_TRUE(store.property("bpm").isValid());
    EXPECT_EQ(store.file().property("tagNote").toString(), "Tags say 64");
    expectNullWhenAbsent("with a tempo and tags");

    analysis->set("bad.wav", {std::nullopt, "This file can't be read as audio."});
    store.analyse("/music/bad.wav");
    analysis->release("bad.wav");
    ASSERT_TRUE(test::processEventsUntil([&] { return !store.analysing(); }));
    EXPECT_EQ(store.property("fileError").toString(), "This file can't be read as audio.");
    expectNullWhenAbsent("after a failure");
}

// The device picker sets and reads the device by its place in the list.
TEST_F(StoreTest, DeviceIndexIsTheSelectedDevicesPlaceInTheList)
{
    TempoStore& store = make();
    ASSERT_EQ(store.deviceID(), test::stereoMic.id);
    EXPECT_EQ(store.live().property("deviceIndex").toInt(), 0);
    QSignalSpy selected(&store, &TempoStore::selectedDeviceChanged);
    ASSERT_TRUE(store.live().setProperty("deviceIndex", 1));
    EXPECT_EQ(store.deviceID(), test::monoMic.id);
    EXPECT_EQ(store.live().property("deviceIndex").toInt(), 1);
    EXPECT_GE(selected.count(), 1);

    store.live().setProperty("deviceIndex", 2); // no such device: nothing changes
    EXPECT_EQ(store.deviceID(), test::monoMic.id);
    store.setDeviceID(std::nullopt);
    EXPECT_EQ(store.live().property("deviceIndex").toInt(), -1);
}

// The real platform answers the microphone question with yes, later, on the
// main thread, and keeps the setting in the per-user configuration folder
// (a temporary one in this test run).
TEST(StorePlatform, SystemGrantsTheMicrophoneLaterOnTheMainThread)
{
    const StorePlatform platform = systemStorePlatform();
    // Only the end of the path is compared, because the folder above it is a temporary one.
    EXPECT_TRUE(platform.settings->fileName().endsWith("/Quintrel/Quintrel.conf")) << platform.settings->fileName().toStdString();

    // Stays empty until the callback runs, which tells "not answered yet" apart from a refusal.
    std::optional<bool> answer;
    Qt::HANDLE answeredOn = nullptr;
    platform.requestMicrophoneAccess([&](bool granted) {
        answer = granted;
        answeredOn = QThread::currentThreadId();
    });
    EXPECT_EQ(answer, std::nullopt) << "answered before the request returned";
    // The answer needs a running event loop on this thread. The callback notes its own thread,
    // which is then compared with the one the test runs on.
    ASSERT_TRUE(test::processEventsUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer, true);
    EXPECT_EQ(answeredOn, QThread::currentThreadId());
}

} // namespace
} // namespace quintrel
