// The parts of `quintrel-cli devices` and `listen` that need no sound server:
// the command line, the choice of input and the lines they print.

#include "cli/devices_command.hpp"
#include "cli/listen_command.hpp"
#include "cli/listen_readings.hpp"
#include "support/cli_process.hpp"
#include "support/test_audio.hpp"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace quintrel::cli {
namespace {

using test::JsonObject;
using test::JsonValue;

// Wraps the words in Arguments, the type parseListenOptions takes, and lets a UsageError pass
// through to the caller, which the rejection test below relies on.
ListenOptions parse(const std::vector<std::string_view>& arguments)
{
    return parseListenOptions(Arguments(arguments));
}

TEST(ListenOptionsTest, ReadsEveryOptionInBothForms)
{
    const ListenOptions none = parse({});
    EXPECT_FALSE(none.device || none.channels || none.seconds || none.giveUpAfter || none.json || none.help);

    const ListenOptions separate = parse(
        {"--device", "USB Mic", "--channels", "left", "--seconds", "12", "--give-up-after", "30", "--json"});
    EXPECT_EQ(separate.device, "USB Mic");
    EXPECT_EQ(separate.channels, ChannelMode::left);
    EXPECT_EQ(separate.seconds, 12ul);
    EXPECT_EQ(separate.giveUpAfter, 30ul);
    EXPECT_TRUE(separate.json);

    // A value may itself start with '-' or be empty when joined with '='.
    const ListenOptions joined =
        parse({"--device=-3 dB pad", "--channels=right", "--seconds=1", "--give-up-after=5", "-h"});
    EXPECT_EQ(joined.device, "-3 dB pad");
    EXPECT_EQ(joined.channels, ChannelMode::right);
    EXPECT_EQ(joined.seconds, 1ul);
    EXPECT_EQ(joined.giveUpAfter, 5ul);
    EXPECT_TRUE(joined.help);

    EXPECT_EQ(parse({"--channels", "stereo"}).channels, ChannelMode::stereo);
    EXPECT_EQ(parse({"--device", "--json"}).device, "--json");
    EXPECT_EQ(parse({"--device="}).device, "");

    EXPECT_FALSE(none.range);
    EXPECT_EQ(parse({"--range", "80-160"}).range, TempoRange(80, 160));
    EXPECT_EQ(parse({"--range=70-140"}).range, TempoRange(70, 140));
}

TEST(ListenOptionsTest, RejectsMalformedCommandLines)
{
    const std::vector<std::vector<std::string_view>> wrong = {
        {"--seconds", "0"},   {"--seconds", "-1"},      {"--seconds", "1.5"},
        {"--seconds", "2x"},  {"--seconds="},           {"--seconds", "99999999999999999999999"},
        {"--seconds"},        {"--channels", "mono"},   {"--channels", "Left"},
        {"--channels", ""},   {"--device"},             {"--devices", "x"},
        {"--jsonl"},          {"-j"},                   {"extra"},
        {"--json", "extra"},      {"--range"},              {"--range", "160-80"},
        {"--range", "80-500"},    {"--range=80"},
        {"--give-up-after", "0"}, {"--give-up-after", "2.5"}, {"--give-up-after"},
    };
    for (const auto& arguments : wrong) {
        std::string shown;
        for (const auto argument : arguments)
            shown += " [" + std::string(argument) + "]";
        EXPECT_THROW(parse(arguments), UsageError) << shown;
    }
}

TEST(ChooseDeviceTest, TakesAListedIdFirstThenAnExactName)
{
    // The fields are id, name and channel count. The list is built to clash: device 3 is named
    // like the id of device 1, device 6 has a name that looks like an unused id, and 4 and 5 share
    // a name.
    const std::vector<InputDevice> devices = {
        {1, "Built-in", 2}, {2, "USB Mic", 1}, {3, "1", 2}, {4, "Twin", 2}, {5, "Twin", 2}, {6, "7", 2},
    };
    struct Case {
        std::string_view wanted;
        std::uint32_t id;
    };
    // Ids are tried before names. "1" therefore gives device 1 although device 3 has that name,
    // while "7" matches no id and falls through to the name of device 6.
    const Case cases[] = {
        {"2", 2},       // an id
        {"USB Mic", 2}, // a name
        {"1", 1},       // the id wins over a device named "1"
        {"7", 6},       // no id 7: the name
        {"4", 4},       // one of two devices with the same name, by id
    };
    for (const Case& choice : cases)
        EXPECT_EQ(chooseDevice(devices, choice.wanted), choice.id) << choice.wanted;

    // A name must match in case and length, so "usb mic" and "USB" find nothing. An id must be
    // plain digits: " 2" and "+2" are refused although many number parsers would read them as 2.
    // "Twin" matches exactly but twice, and an error is better than silently listening to the
    // first of the two.
    for (const std::string_view unknown : {"usb mic", "USB", "9", "0", " 2", "+2", "", "Twin"})
        EXPECT_THROW(chooseDevice(devices, unknown), DeviceChoiceError) << "[" << unknown << "]";
    // With no inputs at all the same error type comes back, so a caller needs no separate case for
    // an empty list.
    EXPECT_THROW(chooseDevice({}, "1"), DeviceChoiceError);
}

TEST(ChooseDeviceTest, SaysWhatIsWrong)
{
    const std::vector<InputDevice> devices = {{4, "Twin", 2}, {5, "Twin", 2}};
    // A try block is used because the text matters as well as the type. ADD_FAILURE is reached
    // only if chooseDevice returns, and an exception of another type leaves the test and fails it.
    try {
        chooseDevice(devices, "nosuch");
        ADD_FAILURE() << "no error";
    } catch (const DeviceChoiceError& error) {
        EXPECT_STREQ(error.what(), "no audio input 'nosuch' (see 'quintrel-cli devices')");
    }
    try {
        // Here the name is right but shared, so the message must differ from the one for an
        // unknown name and point to the id, the one thing that tells the two apart.
        chooseDevice(devices, "Twin");
        ADD_FAILURE() << "no error";
    } catch (const DeviceChoiceError& error) {
        EXPECT_STREQ(error.what(),
                     "more than one input is named 'Twin'; choose one by its id (see 'quintrel-cli devices')");
    }
}

// Statuses handed to the line functions, which must print them unchanged. The expected lines reuse
// this constant, so the ellipsis has the same bytes on both sides.
const std::string listeningText = "Listening\u2026 the first tempo appears after about 6 seconds";
const std::string tempoStatus = "Tempo of the last 10 seconds";

TEST(ListenLineTest, ShowsTheTempoLabelLevelAndStatus)
{
    struct Case {
        PanelReading reading;
        std::string line;
    };
    // The level is 20 * log10 of the reading, to one decimal: 0.5 gives -6.02, shown as -6.0, and
    // 0.001 gives -60.0. Zero has no logarithm and prints as -120.0. The tempo is rounded the same
    // way, so 99.96 becomes 100.0. Confidence 0.3 is still "Fairly sure" and 0.29 no longer is.
    // Without a tempo both its columns hold "-", and an empty status keeps its tab, so the number
    // of columns stays the same.
    const Case cases[] = {
        {{TempoEstimator::Result{120.04, 0.8}, 0.5f, tempoStatus},
         "120.0\tSteady beat\t-6.0 dB\tTempo of the last 10 seconds\n"},
        {{TempoEstimator::Result{99.96, 0.3}, 1.0f, tempoStatus},
         "100.0\tFairly sure\t0.0 dB\tTempo of the last 10 seconds\n"},
        {{TempoEstimator::Result{240.0, 0.29}, 0.001f, "No steady beat"},
         "240.0\tUncertain: no clear beat\t-60.0 dB\tNo steady beat\n"},
        {{std::nullopt, 0.0f, listeningText},
         "-\t-\t-120.0 dB\t" + listeningText + "\n"},
        {{std::nullopt, 0.25f, ""}, "-\t-\t-12.0 dB\t\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listenTextLine(c.reading), c.line);
}

// Reads a numeric member and reports a missing key or another type under the key's name. It
// returns 0 after such a failure so that the remaining checks still run; the ASSERT macros can't
// be used here because they need a function returning void.
double number(const JsonObject& object, const std::string& key)
{
    const auto found = object.find(key);
    if (found == object.end() || !std::holds_alternative<double>(found->second)) {
        ADD_FAILURE() << key << " is not a number";
        return 0;
    }
    return std::get<double>(found->second);
}

TEST(ListenLineTest, JsonHasUnroundedTempoAndNullsWithoutOne)
{
    const std::string withTempo = listenJsonLine({TempoEstimator::Result{120.0137, 0.82}, 0.5f, tempoStatus});
    // This has to hold before the next line cuts off the last character, which must be the line
    // end and not part of the object.
    ASSERT_TRUE(withTempo.ends_with("}\n"));
    const auto object = test::parseJsonObject(std::string_view(withTempo).substr(0, withTempo.size() - 1));
    ASSERT_TRUE(object) << withTempo;
    // bpm, confidence, label, level_db, status, range and inRange. The count makes an added field
    // fail here until the test is told of it.
    EXPECT_EQ(object->size(), 7u);
    // The comparison is exact, so the number must be written with enough digits to read back as
    // the same double, unlike the text line's one decimal.
    EXPECT_EQ(number(*object, "bpm"), 120.0137);
    EXPECT_EQ(number(*object, "confidence"), 0.82);
    EXPECT_EQ(object->at("label"), JsonValue(std::string("Steady beat")));
    // The level, unlike the tempo, is rounded in JSON too: 0.5 is about -6.02 dB, and -6.0 is
    // expected exactly.
    EXPECT_EQ(number(*object, "level_db"), -6.0);
    EXPECT_EQ(object->at("status"), JsonValue(tempoStatus));
    EXPECT_EQ(object->at("range"), JsonValue(nullptr));
    // With no range set nothing can be outside it, so this is true while range itself is null.
    EXPECT_EQ(object->at("inRange"), JsonValue(true));

    const std::string without = listenJsonLine({std::nullopt, 0.0f, listeningText});
    const auto empty = test::parseJsonObject(std::string_view(without).substr(0, without.size() - 1));
    ASSERT_TRUE(empty) << without;
    // The keys stay present and hold null when there is no tempo; at() would throw if one were
    // left out.
    EXPECT_EQ(empty->at("bpm"), JsonValue(nullptr));
    EXPECT_EQ(empty->at("confidence"), JsonValue(nullptr));
    EXPECT_EQ(empty->at("label"), JsonValue(nullptr));
    EXPECT_EQ(number(*empty, "level_db"), -120.0);
    EXPECT_EQ(empty->at("status"), JsonValue(listeningText));
    // Null and not false: without a tempo there is nothing to compare, whether or not a range is
    // set.
    EXPECT_EQ(empty->at("inRange"), JsonValue(nullptr));

    // With a range: the range and whether the tempo lies in it, 2 % either side included.
    for (const auto& [bpm, inRange] : {std::pair{87.02, true}, {78.41, true}, {78.39, false}, {165.0, false}}) {
        // The low end widens to 80 * 0.98 = 78.4, so 78.41 is in and 78.39 is out. The high end
        // widens to 160 * 1.02 = 163.2, which leaves 165 out.
        const std::string ranged =
            listenJsonLine({TempoEstimator::Result{bpm, 0.9}, 0.5f, tempoStatus, TempoRange(80, 160)});
        const auto withRange = test::parseJsonObject(std::string_view(ranged).substr(0, ranged.size() - 1));
        ASSERT_TRUE(withRange) << ranged;
        EXPECT_EQ(withRange->at("range"), JsonValue(std::vector<double>{80, 160}));
        EXPECT_EQ(withRange->at("inRange"), JsonValue(inRange)) << bpm;
    }
    // The text line stays as it is.
    EXPECT_EQ(listenTextLine({TempoEstimator::Result{165.0, 0.9}, 0.5f, tempoStatus, TempoRange(80, 160)}),
              "165.0\tSteady beat\t-6.0 dB\tTempo of the last 10 seconds\n");
}

// The status line and the errors in the command's fixed English, whatever
// the window shows in its own language.
TEST(ListenLineTest, StatusAndErrorTextsAreFixedEnglish)
{
    struct Case {
        LiveStatus status;
        std::string text;
    };
    const Case cases[] = {
        {LiveStatus::none, ""},
        {LiveStatus::listening, listeningText},
        {LiveStatus::measuring, tempoStatus},
        {LiveStatus::noSignal, "No signal on this input"},
        {LiveStatus::noBeat, "No steady beat"},
        {LiveStatus::stoppedWithTempo, "Stopped \u2014 last measured tempo"},
        {LiveStatus::waitingForInput, "Waiting for the input\u2026"},
        {LiveStatus::noSoundServer, "No sound server is running. Start PulseAudio or PipeWire."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listenStatusText(c.status), c.text) << static_cast<int>(c.status);
    EXPECT_EQ(listenErrorText(LiveError{std::nullopt}), "No audio input found.");
    EXPECT_EQ(listenErrorText(LiveError{"This input can't be opened. Check that it's connected."}),
              "This input can't be opened. Check that it's connected.");
}

TEST(DeviceLineTest, MarksTheDefaultAndKeepsTheNameAsItIs)
{
    const InputDevice builtIn{1, "Built-in Audio Analog Stereo", 2};
    // A name with quotes, a tab and a non-ASCII letter. The text line prints it raw, which works
    // because the name is the last column: what follows the third tab is the name, tabs included.
    // JSON has to escape it and give back the same string.
    const InputDevice quoted{12, "Mic \"A\"\tcafé", 1};
    EXPECT_EQ(deviceTextLine(builtIn, true), "1\t2\t*\tBuilt-in Audio Analog Stereo\n");
    EXPECT_EQ(deviceTextLine(quoted, false), "12\t1\t-\tMic \"A\"\tcafé\n");

    const std::string line = deviceJsonLine(quoted, false);
    const auto object = test::parseJsonObject(std::string_view(line).substr(0, line.size() - 1));
    ASSERT_TRUE(object) << line;
    // Comparing whole objects catches an extra field as well as a wrong one. The id and channel
    // count are written as doubles because that is how JsonValue holds numbers.
    EXPECT_EQ(*object, (JsonObject{{"id", 12.0}, {"channels", 1.0}, {"default", false},
                                   {"name", std::string("Mic \"A\"\tcafé")}}));
    const std::string defaultLine = deviceJsonLine(builtIn, true);
    EXPECT_EQ(test::parseJsonObject(std::string_view(defaultLine).substr(0, defaultLine.size() - 1))->at("default"),
              JsonValue(true));
}

// The command line is checked before any sound server is asked anything, so
// these run anywhere.
TEST(LiveCommandsTest, HelpAndWrongCommandLines)
{
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string_view outStart; // standard output starts with this
        std::string_view errStart; // standard error starts with this
    };
    // Help goes to standard output with status 0. A wrong command line gives status 2 and writes
    // only to standard error, its message starting with the subcommand's name.
    const Case cases[] = {
        {{"listen", "--help"}, 0, "Usage: quintrel-cli listen [--device ID|NAME]", ""},
        {{"devices", "-h"}, 0, "Usage: quintrel-cli devices [--json]", ""},
        {{"--help"}, 0, "Usage: quintrel-cli COMMAND", ""},
        {{"listen", "--seconds", "0"}, 2, "",
         "quintrel-cli listen: the number of seconds must be a whole number from 1 up, not '0'\n"
         "Usage: quintrel-cli listen"},
        {{"listen", "--channels", "mono"}, 2, "", "quintrel-cli listen: --channels takes stereo, left or right"},
        {{"listen", "--range", "80"}, 2, "",
         "quintrel-cli listen: the tempo range must be two tempi as LO-HI, e.g. 80-160, not '80'\n"
         "Usage: quintrel-cli listen"},
        {{"listen", "--range", "5-10"}, 2, "", "quintrel-cli listen: the tempo range must lie within 20 to 400 BPM"},
        {{"devices", "--bogus"}, 2, "", "quintrel-cli devices: unknown option '--bogus'\nUsage: quintrel-cli devices"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const auto outcome = test::CliProcess(QUINTREL_CLI, c.arguments).finish();
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_TRUE(outcome.out.starts_with(c.outStart)) << outcome.out;
        EXPECT_TRUE(outcome.err.starts_with(c.errStart)) << outcome.err;
        // Any text starts with an empty string, so the check above proves nothing for an empty
        // expectation. Comparing with "" makes sure that help leaves standard error empty and an
        // error leaves standard output empty.
        if (c.errStart.empty()) {
            EXPECT_EQ(outcome.err, "");
        }
        if (c.outStart.empty()) {
            EXPECT_EQ(outcome.out, "");
        }
    }
    // The line break, indent and padding in the searched text match a row of the command list, so
    // a mention of the word elsewhere in the help doesn't count.
    const auto help = test::CliProcess(QUINTREL_CLI, {"--help"}).finish().out;
    EXPECT_NE(help.find("\n  devices     "), std::string::npos) << help;
    EXPECT_NE(help.find("\n  listen      "), std::string::npos) << help;
}

// Runs `quintrel-cli devices` with a PulseAudio address where none listens,
// and PipeWire's socket looked for in `pipeWireFolder`.
test::CliProcess::Outcome devicesWithoutPulse(const std::filesystem::path& pipeWireFolder)
{
    // The optional keeps a variable that was unset apart from one set to nothing, so each can be
    // put back exactly.
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    // The values are copied into strings before anything is changed, as a pointer from getenv may
    // stop being valid after setenv. PIPEWIRE_REMOTE is among them because it could name another
    // socket than the default one in the folder.
    for (const char* name : {"PULSE_SERVER", "PIPEWIRE_RUNTIME_DIR", "PIPEWIRE_REMOTE"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    ::setenv("PULSE_SERVER", ("unix:" + (pipeWireFolder / "no-server").string()).c_str(), 1);
    ::setenv("PIPEWIRE_RUNTIME_DIR", pipeWireFolder.c_str(), 1);
    ::unsetenv("PIPEWIRE_REMOTE");
    // The child inherits this process's environment, so the variables must be set before it starts
    // and can be restored once finish() has returned.
    auto outcome = test::CliProcess(QUINTREL_CLI, {"devices"}).finish();
    for (const Saved& variable : saved) {
        if (variable.value)
            ::setenv(variable.name, variable.value->c_str(), 1);
        else
            ::unsetenv(variable.name);
    }
    return outcome;
}

TEST(LiveCommandsTest, DevicesWithoutASoundServerSaysWhichIsMissing)
{
    // Both cases share this folder and their order matters: the first needs it empty, and the
    // second puts a socket in it.
    const test::TempDir folder;
    {
        SCOPED_TRACE("no server at all");
        const auto outcome = devicesWithoutPulse(folder.path());
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "quintrel-cli devices: No sound server is running. Start PulseAudio or PipeWire.\n");
    }
    {
        SCOPED_TRACE("a socket where PipeWire's would be, and no PulseAudio service");
        // SOCK_CLOEXEC keeps the descriptor out of the program under test, which should meet the
        // socket only by its path.
        const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(listening, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // pipewire-0 is PipeWire's default socket name, looked up in the folder that
        // PIPEWIRE_RUNTIME_DIR gives.
        const std::string path = (folder / "pipewire-0").string();
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        // A socket that is bound but not listening refuses connections. Once it listens, the
        // kernel completes a connection from the backlog, so no accept call is needed here.
        ASSERT_EQ(::listen(listening, 4), 0);
        // The socket stays open until the program has ended; closed earlier, it would look like no
        // server at all.
        const auto outcome = devicesWithoutPulse(folder.path());
        ::close(listening);
        EXPECT_EQ(outcome.status, 1);
        // The status is the same as with no server, so only the text tells the user that PipeWire
        // runs and which service is missing.
        EXPECT_EQ(outcome.err,
                  "quintrel-cli devices: PipeWire is running without its PulseAudio service (pipewire-pulse).\n");
    }
}

} // namespace
} // namespace quintrel::cli
