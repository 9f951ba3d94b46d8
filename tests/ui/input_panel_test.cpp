// The input panel: the device and channel pickers, Listen/Stop, the refresh,
// the level meter and the status line.

#include "ui/window_fixture.hpp"

#include "live/level_meter.hpp"
#include "ui/view_rules.hpp"

#include <cmath>

namespace quintrel {
namespace {

using test::processEventsUntil;
using test::inputSource;
using test::WindowTest;
using Result = TempoEstimator::Result;

// Drives the input panel through its named items, with fakes in place of the sound hardware, the
// device list and the permission prompt. A test sets deviceList, defaultDevice and the fakes'
// flags first, then calls openOnInput(), then clicks or chooses entries. The effect is read on
// both sides: the store, or the starts recorded by the fake input, and the texts, colours and
// entries on show. In the other direction, tests call the fake's onEstimate, onLevel and
// onFailure, and settle() lets the window catch up before its items are read.
const QString listeningText = QString::fromUtf8("Listening\u2026 the first tempo appears after about 6 seconds");
// In the order of ChannelMode's values, so that a mode serves as an index here and as a row of the
// picker: 0 is stereo, 1 left and 2 right.
const QStringList modeNames{"Stereo (1+2)", "Mono: input 1", "Mono: input 2"};

class InputPanel : public WindowTest {
protected:
    // The setting is stored before the window opens, so the panel is there from the start and no
    // test has to switch to it. Devices and permission have to be set before this call.
    void openOnInput()
    {
        storeSetting("Audio In");
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_TRUE(need("inputPanel"));
    }

    // The row for an input with no choice of channels, which is also what shows when there is no
    // device at all: plain text takes the picker's place.
    void expectMonoRow()
    {
        EXPECT_FALSE(isShown("channelPicker"));
        ASSERT_TRUE(need("monoInputText"));
        EXPECT_EQ(text("monoInputText"), "Mono input");
    }
};

// One list of devices and what the panel should make of it. An empty chosen means the picker has
// no current entry; channelPicker tells whether the mode picker or the mono text is expected.
// GoogleTest finds PrintTo by its argument's type and prints the name instead of the raw bytes.
struct DeviceCase {
    const char* name;
    std::vector<InputDevice> devices;
    std::optional<std::uint32_t> defaultDevice;
    QStringList entries;
    QString chosen;
    bool channelPicker;
    friend void PrintTo(const DeviceCase& c, std::ostream* out) { *out << c.name; }
};

// WithParamInterface adds only the parameter. TestWithParam would bring in testing::Test a second
// time, next to the one InputPanel has already.
class DeviceChoice : public InputPanel, public testing::WithParamInterface<DeviceCase> {};

TEST_P(DeviceChoice, PickersFollowTheDevices)
{
    const DeviceCase& c = GetParam();
    deviceList = c.devices;
    defaultDevice = c.defaultDevice;
    openOnInput();

    EXPECT_EQ(entries("devicePicker"), c.entries);
    EXPECT_EQ(property("devicePicker", "currentText").toString(), c.chosen);
    if (c.channelPicker) {
        EXPECT_FALSE(isShown("monoInputText"));
        EXPECT_EQ(entries("channelPicker"), modeNames);
        // Compared with the store rather than with a fixed row, as this test sets no mode itself.
        EXPECT_EQ(property("channelPicker", "currentIndex").toInt(), store->property("channelMode").toInt());
    } else {
        expectMonoRow();
    }
    EXPECT_EQ(text("listenButton"), "Listen");
    EXPECT_TRUE(enabled("listenButton"));
}

// FourChannels puts the default second, so taking the first row would fail there; it also shows
// that four channels still offer just the three modes. The name function gives each case its
// suffix, which GoogleTest wants unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Devices, DeviceChoice,
    testing::Values(DeviceCase{"None", {}, std::nullopt, {}, "", false},
                    DeviceCase{"OneChannel", {test::monoMic}, test::monoMic.id, {"Mono mic"}, "Mono mic", false},
                    DeviceCase{"TwoChannels", {test::stereoMic, test::monoMic}, test::stereoMic.id,
                               {"Stereo mic", "Mono mic"}, "Stereo mic", true},
                    DeviceCase{"FourChannels", {test::monoMic, test::interface4}, test::interface4.id,
                               {"Mono mic", "Four-channel interface"}, "Four-channel interface", true},
                    // No default: the first device.
                    DeviceCase{"FirstWithoutDefault", {test::monoMic, test::stereoMic}, std::nullopt,
                               {"Mono mic", "Stereo mic"}, "Mono mic", false}),
    [](const testing::TestParamInfo<DeviceCase>& info) { return info.param.name; });

TEST_F(InputPanel, ChoosingAChannelModeWritesTheStore)
{
    openOnInput();
    // Stereo, mode 0, is what a fresh store holds, so it comes last: choosing it first would pass
    // even if the picker wrote nothing.
    for (int mode : {2, 1, 0}) {
        ASSERT_NO_FATAL_FAILURE(chooseEntry("channelPicker", mode));
        EXPECT_EQ(store->property("channelMode").toInt(), mode);
        EXPECT_EQ(property("channelPicker", "currentText").toString(), modeNames[mode]);
    }
    // And the picker follows the store.
    store->setChannelMode(ChannelMode::right);
    settle();
    EXPECT_EQ(property("channelPicker", "currentIndex").toInt(), 2);
}

TEST_F(InputPanel, ChoosingADeviceWritesTheStore)
{
    openOnInput();
    // The fixture's own devices are the stereo mic in row 0 and the mono mic in row 1. Going there
    // and back shows that the channel row changes both ways.
    ASSERT_NO_FATAL_FAILURE(chooseEntry("devicePicker", 1));
    EXPECT_EQ(store->deviceID(), test::monoMic.id);
    expectMonoRow();
    ASSERT_NO_FATAL_FAILURE(chooseEntry("devicePicker", 0));
    EXPECT_EQ(store->deviceID(), test::stereoMic.id);
    EXPECT_TRUE(need("channelPicker"));
    EXPECT_FALSE(isShown("monoInputText"));
}

TEST_F(InputPanel, ChoosingAnotherDeviceWhileListeningRestarts)
{
    openOnInput();
    // Left is chosen before listening so that the first start differs from the stereo default and
    // the next choice, right, is a real change.
    ASSERT_NO_FATAL_FAILURE(chooseEntry("channelPicker", 1));
    ASSERT_NO_FATAL_FAILURE(clickListen());
    // Both pickers stay usable while listening.
    EXPECT_TRUE(enabled("devicePicker"));
    EXPECT_TRUE(enabled("channelPicker"));

    ASSERT_NO_FATAL_FAILURE(chooseEntry("channelPicker", 2));
    // A restart goes through the permission step as well, so its answer is delivered before the
    // next choice is made.
    deliverPermission();
    ASSERT_NO_FATAL_FAILURE(chooseEntry("devicePicker", 1));
    deliverPermission();
    settle();
    // The whole history is compared, so a missing or an extra start fails. The third start asks
    // for left although right was chosen last: the mono mic has one channel only.
    EXPECT_EQ(input->starts, (std::vector<test::FakeLiveInput::Start>{{test::stereoMic.id, ChannelMode::left},
                                                                       {test::stereoMic.id, ChannelMode::right},
                                                                       {test::monoMic.id, ChannelMode::left}}));
    EXPECT_EQ(text("listenButton"), "Stop");
}

TEST_F(InputPanel, ListenStartsAndStopStops)
{
    openOnInput();
    ASSERT_NO_FATAL_FAILURE(clickListen());
    EXPECT_EQ(input->starts, (std::vector<test::FakeLiveInput::Start>{{test::stereoMic.id, ChannelMode::stereo}}));
    EXPECT_EQ(text("listenButton"), "Stop");
    // Measured while it says Stop, the shorter of its two labels, so the minimum width has to hold
    // the button open.
    EXPECT_GE(need("listenButton")->width(), 80);
    EXPECT_EQ(text("statusLine"), listeningText);
    EXPECT_NE(colour("statusLine", "color").rgba(), ViewRules::red().rgba());

    // Calls the callback as a live input would with a first estimate. The waiting text gives way
    // to the measured one, and 126 shows with one decimal.
    input->onEstimate(Result{126, 0.8});
    settle();
    EXPECT_EQ(text("statusLine"), "Tempo of the last 10 seconds");
    EXPECT_EQ(text("tempoNumber"), "126.0");

    click("listenButton");
    EXPECT_FALSE(store->isListening());
    EXPECT_EQ(input->stops, 1);
    EXPECT_EQ(text("listenButton"), "Listen");
    EXPECT_EQ(text("statusLine"), QString::fromUtf8("Stopped \u2014 last measured tempo"));
    EXPECT_EQ(text("tempoNumber"), "126.0");
}

// Each case turns on one of the three causes and leaves the others off, so the message can come
// from that cause alone.
struct FailureCase {
    const char* name;
    bool noDevices;
    bool failStart;
    bool denied;
    const char* message;
    friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
};

class ListenFailure : public InputPanel, public testing::WithParamInterface<FailureCase> {};

// The error shows in red in place of the live status, until listening starts.
TEST_P(ListenFailure, StatusLineShowsTheErrorInRed)
{
    const FailureCase& c = GetParam();
    if (c.noDevices) {
        deviceList = {};
        defaultDevice = std::nullopt;
    }
    // The fakes read these flags when listening is tried, so they can be turned back further down
    // to let the same window recover.
    input->failStarts = c.failStart;
    permission.grant = !c.denied;
    openOnInput();

    click("listenButton");
    deliverPermission();
    // The error may reach the store through the event loop, after the click has returned; reading
    // the status line at once could still find the old text.
    ASSERT_TRUE(processEventsUntil([&] { return store->inputError().has_value(); }));
    settle();
    EXPECT_FALSE(store->isListening());
    EXPECT_EQ(text("listenButton"), "Listen");
    EXPECT_EQ(text("statusLine"), QString::fromUtf8(c.message));
    EXPECT_EQ(colour("statusLine", "color").rgba(), ViewRules::red().rgba());
    EXPECT_TRUE(enabled("listenButton"));

    // Without a device there is nothing that could start, so the recovery is tried for the other
    // two cases only.
    if (c.noDevices)
        return;
    // Once listening starts the error goes and the status is back.
    input->failStarts = false;
    permission.grant = true;
    ASSERT_NO_FATAL_FAILURE(clickListen());
    EXPECT_EQ(text("statusLine"), listeningText);
    EXPECT_NE(colour("statusLine", "color").rgba(), ViewRules::red().rgba());
}

// The messages carry escaped characters such as the arrow, which is why the test reads them with
// fromUtf8.
INSTANTIATE_TEST_SUITE_P(
    Failures, ListenFailure,
    testing::Values(FailureCase{"NoDevice", true, false, false, "No audio input found."},
                    FailureCase{"Unavailable", false, true, false,
                                "This input can't be opened. Check that it's connected."},
                    FailureCase{"PermissionDenied", false, false, true,
                                "Allow Quintrel under System Settings \u2192 Privacy & Security \u2192 Microphone."}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(InputPanel, ALostInputStopsWithItsMessage)
{
    openOnInput();
    ASSERT_NO_FATAL_FAILURE(clickListen());
    // The input reports its own end here and nobody clicks Stop. The exception's text becomes the
    // status line word for word.
    input->onFailure(std::runtime_error("The input went away."));
    settle();
    EXPECT_EQ(text("listenButton"), "Listen");
    EXPECT_EQ(text("statusLine"), "The input went away.");
    EXPECT_EQ(colour("statusLine", "color").rgba(), ViewRules::red().rgba());
}

TEST_F(InputPanel, StatusLineWrapsALongMessage)
{
    openOnInput();
    ASSERT_NO_FATAL_FAILURE(clickListen());
    // Twelve times 19 characters, less the last space, makes 227: too long for one line of the
    // panel.
    const QString longMessage = QString("The input stopped. ").repeated(12).trimmed();
    input->onFailure(std::runtime_error(longMessage.toStdString()));
    settle();
    QQuickItem* status = need("statusLine");
    QQuickItem* panel = need("inputPanel");
    ASSERT_TRUE(status && panel);
    EXPECT_EQ(text("statusLine"), longMessage);
    // Three checks together: a single line that runs over, a text cut short with an ellipsis, and
    // an item that grows wider than its panel would each pass one or two of them.
    EXPECT_GT(property("statusLine", "lineCount").toInt(), 1);
    EXPECT_FALSE(property("statusLine", "truncated").toBool());
    EXPECT_LE(status->width(), panel->width() + 0.5);
}

TEST_F(InputPanel, LevelMeterFollowsTheInputLevel)
{
    openOnInput();
    ASSERT_NO_FATAL_FAILURE(clickListen());
    // Rising levels, each above the one held: each shows as it comes (the
    // bar's empty end, 0.001 and below, reads as nothing).
    const struct {
        float level;
        float shown;
        double fill;
        QColor colour;
    } cases[] = {
        {0.0f, 0.0f, 0.0, ViewRules::green()},       {0.001f, 0.0f, 0.0, ViewRules::green()},
        {0.1f, 0.1f, 2.0 / 3, ViewRules::green()},    {0.25f, 0.25f, 0.799, ViewRules::green()},
        {0.5f, 0.5f, 0.900, ViewRules::orange()},     {0.7079f, 0.7079f, 0.95, ViewRules::orange()},
        {0.708f, 0.708f, 0.95, ViewRules::red()},     {1.0f, 1.0f, 1.0, ViewRules::red()},
        {1.7f, 1.7f, 1.0, ViewRules::red()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        input->onLevel(c.level);
        processEventsUntil([&] { return std::abs(property("levelMeter", "level").toFloat() - c.shown) < 0.0001f; });
        EXPECT_NEAR(property("levelMeter", "level").toFloat(), c.shown, 0.0001f);
        EXPECT_NEAR(property("levelMeter", "fill").toDouble(), c.fill, 0.001);
        EXPECT_EQ(colour("levelMeter", "barColor").rgba(), c.colour.rgba());
    }
    input->onLevel(0.5f);
    QQuickItem* meter = need("levelMeter");
    ASSERT_TRUE(meter);
    EXPECT_NEAR(meter->height(), 8, 0.5);
    EXPECT_NEAR(meter->width(), need("inputPanel")->width(), 0.5);

    // Stopping drops the level to nothing.
    click("listenButton");
    EXPECT_EQ(property("levelMeter", "level").toFloat(), 0.0f);
    EXPECT_EQ(property("levelMeter", "fill").toDouble(), 0.0);
}

// The meter on the fixture's clock: a click's peak stays on show for a
// second, falls at 20 dB a second, and the bar's length goes with it.
TEST_F(InputPanel, LevelMeterHoldsEachPeakThenFallsBack)
{
    openOnInput();
    ASSERT_NO_FATAL_FAILURE(clickListen());
    QQuickItem* meter = need("levelMeter");
    ASSERT_TRUE(meter);
    const auto shownDecibels = [&] { return levelDecibels(property("levelMeter", "level").toFloat()); };
    // Waits until the meter reads `decibels` (-60: empty), then checks that the bar shows it.
    const auto expectShown = [&](float decibels) {
        const bool reached = processEventsUntil([&] {
            return decibels <= -60.0f ? property("levelMeter", "level").toFloat() == 0.0f
                                      : std::abs(shownDecibels() - decibels) < 0.01f;
        });
        EXPECT_TRUE(reached) << "the meter reads " << shownDecibels() << " dB, not " << decibels;
        const double fill = levelFill(decibels);
        EXPECT_NEAR(property("levelMeter", "fill").toDouble(), fill, 0.001);
        EXPECT_NEAR(need("levelBar")->width(), fill * meter->width(), 0.5);
    };
    const float clickDecibels = levelDecibels(0.8f);

    input->onLevel(0.8f);
    expectShown(clickDecibels);
    EXPECT_EQ(colour("levelMeter", "barColor").rgba(), ViewRules::red().rgba());
    // Between clicks the reports read silence, and a quieter sound comes:
    // the click stays on show.
    advanceClock(0.5);
    input->onLevel(0.0f);
    input->onLevel(0.1f);
    advanceClock(0.4);
    input->onLevel(0.0f);
    expectShown(clickDecibels);
    // A second after the click the bar falls, 20 dB a second.
    advanceClock(0.6); // 1.5 s
    expectShown(clickDecibels - 10.0f);
    EXPECT_EQ(colour("levelMeter", "barColor").rgba(), ViewRules::orange().rgba());
    advanceClock(0.25);
    expectShown(clickDecibels - 15.0f);
    EXPECT_EQ(colour("levelMeter", "barColor").rgba(), ViewRules::green().rgba());
    // A louder peak than the falling bar takes over at once.
    input->onLevel(0.5f);
    expectShown(levelDecibels(0.5f));
    // Silence ends at an empty bar.
    advanceClock(4.0);
    input->onLevel(0.0f);
    expectShown(-60.0f);
    EXPECT_EQ(need("levelBar")->width(), 0.0);
    // Listening stopped empties a held bar at once.
    input->onLevel(1.0f);
    expectShown(0.0f);
    click("listenButton");
    EXPECT_EQ(property("levelMeter", "level").toFloat(), 0.0f);
    EXPECT_EQ(need("levelBar")->width(), 0.0);
    // ... and late reports of the stopped capture leave it empty.
    input->onLevel(0.9f);
    settle();
    EXPECT_EQ(property("levelMeter", "level").toFloat(), 0.0f);
}

TEST_F(InputPanel, RefreshListsTheDevicesAgain)
{
    // Set before opening, so that the first list has one entry and the refresh has something to
    // add.
    deviceList = {test::monoMic};
    defaultDevice = test::monoMic.id;
    openOnInput();
    EXPECT_EQ(entries("devicePicker"), QStringList{"Mono mic"});

    deviceList = {test::monoMic, test::interface4};
    // The new device is now the last row, and the choice stays with the mono mic, which is still
    // in the list.
    click("refreshButton");
    EXPECT_EQ(entries("devicePicker"), (QStringList{"Mono mic", "Four-channel interface"}));
    EXPECT_EQ(property("devicePicker", "currentText").toString(), "Mono mic");

    // The chosen device went away: the default takes its place.
    deviceList = {test::interface4};
    // The mono mic's id is in the list no longer, so the choice cannot be kept. The new one has
    // four channels, and the mode picker comes back with it.
    defaultDevice = test::interface4.id;
    click("refreshButton");
    EXPECT_EQ(entries("devicePicker"), QStringList{"Four-channel interface"});
    EXPECT_EQ(property("devicePicker", "currentText").toString(), "Four-channel interface");
    EXPECT_TRUE(need("channelPicker"));
}

} // namespace
} // namespace quintrel
