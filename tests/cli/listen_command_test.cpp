// `quintrel-cli devices` and `listen` against a real sound server, fed
// from a virtual source, as a user would run them. The server is the one
// scripts/test starts; they run in real time, up to about 15 s each.

#include "input/audio_input_error.hpp"
#include "input/pulse/pulse_test_support.hpp"
#include "support/cli_process.hpp"
#include "support/drum_patterns.hpp"
#include "support/test_audio.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>


namespace quintrel::test {
namespace {

// Starts the command line program as a child process and checks its output while a virtual source
// supplies the sound. The usual order is to create a NamedSource, wait until it is live, start a
// Player on its sink, and then run the command with the source's name as the device. JSON output
// goes through readings, which turns each line into a Reading and checks which fields may be null
// together. Runs with --seconds end by themselves, while the others are driven line by line and
// ended by a signal or by removing the source.
constexpr std::string_view listeningText = "Listening\u2026 the first tempo appears after about 6 seconds";
constexpr std::string_view tempoStatus = "Tempo of the last 10 seconds";

class ListenCommandTest : public PulseTest {
protected:
    // Waits for the process to exit, so it suits only commands that end by themselves. Tests that
    // must act during a run hold a CliProcess instead.
    static CliProcess::Outcome run(const std::vector<std::string>& arguments)
    {
        return CliProcess(QUINTREL_CLI, arguments).finish();
    }

    // Not static, so each test has its own directory for its click file.
    TempDir folder;
};

// One reading of `listen --json`.
struct Reading {
    std::optional<double> bpm;
    std::optional<std::string> label;
    double levelDb = 0;
    std::string status;
    JsonValue range;   // null, or [LO, HI]
    JsonValue inRange; // null without a tempo
};

// A line that is not an object of seven keys fails the test and is left out, so callers also check
// the number of readings. The server restart test passes one line at a time.
std::vector<Reading> readings(const std::string& out)
{
    std::vector<Reading> result;
    for (const std::string& line : splitLines(out)) {
        const auto object = parseJsonObject(line);
        if (!object || object->size() != 7) {
            ADD_FAILURE() << "not a reading: " << line;
            continue;
        }
        Reading reading;
        const auto& bpm = object->at("bpm");
        const auto& label = object->at("label");
        // A null leaves the optional empty; the checks below rely on that.
        if (std::holds_alternative<double>(bpm))
            reading.bpm = std::get<double>(bpm);
        if (std::holds_alternative<std::string>(label))
            reading.label = std::get<std::string>(label);
        // Tempo, label, confidence and inRange come together: all four have a value or all four
        // are null.
        EXPECT_EQ(std::holds_alternative<double>(object->at("confidence")), reading.bpm.has_value()) << line;
        EXPECT_EQ(reading.label.has_value(), reading.bpm.has_value()) << line;
        // Level and status are required in each reading, with or without a tempo; std::get throws
        // if either has another type.
        reading.levelDb = std::get<double>(object->at("level_db"));
        reading.status = std::get<std::string>(object->at("status"));
        reading.range = object->at("range");
        reading.inRange = object->at("inRange");
        EXPECT_EQ(std::holds_alternative<bool>(reading.inRange), reading.bpm.has_value()) << line;
        result.push_back(reading);
    }
    return result;
}

TEST_F(ListenCommandTest, DevicesListsTheSourceWithItsTwoChannels)
{
    NamedSource named;
    // The command looks the source up by name, so it must be there before the command starts.
    ASSERT_TRUE(named.source().waitUntilLive());

    const auto text = run({"devices"});
    EXPECT_EQ(text.status, 0) << text.err;
    const auto lines = splitLines(text.out);
    // The name is the last column. Including the tab in the match keeps out a longer name that
    // merely ends the same way.
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [&](const std::string& l) { return l.ends_with("\t" + named.name()); });
    ASSERT_NE(line, lines.end()) << text.out;
    // ID, CHANNELS, DEFAULT, NAME
    const auto firstTab = line->find('\t');
    EXPECT_GT(std::stoul(line->substr(0, firstTab)), 0ul);
    // Comparing the tab as well as the digit makes this exactly 2, not the start of 20.
    EXPECT_EQ(line->substr(firstTab + 1, 2), "2\t") << *line;

    const auto json = run({"devices", "--json"});
    EXPECT_EQ(json.status, 0) << json.err;
    // Without this flag the loop would pass if the source were never listed, as it skips other
    // names.
    bool listed = false;
    for (const std::string& jsonLine : splitLines(json.out)) {
        const auto object = parseJsonObject(jsonLine);
        ASSERT_TRUE(object) << jsonLine;
        if (object->at("name") != JsonValue(named.name()))
            continue;
        listed = true;
        EXPECT_EQ(object->at("channels"), JsonValue(2.0));
        EXPECT_TRUE(std::holds_alternative<bool>(object->at("default")));
    }
    EXPECT_TRUE(listed) << json.out;
}

TEST_F(ListenCommandTest, PrintsTheTempoOfAClickTrackWithinTenSeconds)
{
    const auto clicks = makeStereoClicks(folder / "clicks.wav", 30, 1.0, 1.0);
    NamedSource named;
    ASSERT_TRUE(named.source().waitUntilLive());
    // Must stay in scope until the run is over, as it feeds the source during that time.
    Player player(named.source().sinkName(), clicks);

    const auto outcome = run({"listen", "--device", named.name(), "--seconds", "12", "--json"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    const auto all = readings(outcome.out);
    ASSERT_EQ(all.size(), 12u) << outcome.out;

    // One reading a second: the tempo is on show by the tenth, and stays.
    const auto firstTempo = std::find_if(all.begin(), all.end(), [](const Reading& r) { return r.bpm; });
    // Index 9 is the tenth reading, the last one allowed. If no tempo ever came, the distance
    // would be 12 and this would fail too.
    ASSERT_LT(firstTempo - all.begin(), 10) << outcome.out;
    // Listening begins before the first reading is taken.
    for (auto reading = all.begin(); reading != firstTempo; ++reading)
        EXPECT_EQ(reading->status, listeningText);
    for (auto reading = firstTempo; reading != all.end(); ++reading) {
        // Once shown, the tempo may not disappear again. The assertion also guards the dereference
        // below.
        ASSERT_TRUE(reading->bpm) << outcome.out;
        EXPECT_NEAR(*reading->bpm, 120.0, 1.0);
        EXPECT_EQ(reading->status, tempoStatus);
        EXPECT_EQ(reading->label, "Steady beat");
        // Two clicks a second, peaking at 0.8 (-1.9 dB): each reading's peak
        // level takes in the whole second, never only the silence between.
        EXPECT_GT(reading->levelDb, -10.0) << outcome.out;
        EXPECT_LE(reading->levelDb, 0.0);
        // Without --range the range is null, yet a tempo still counts as in range.
        EXPECT_EQ(reading->range, JsonValue(nullptr));
        EXPECT_EQ(reading->inRange, JsonValue(true));
    }
}

TEST_F(ListenCommandTest, ARangeFoldsTheLiveTempoIntoIt)
{
    const auto clicks = makeStereoClicks(folder / "clicks.wav", 30, 1.0, 1.0);
    NamedSource named;
    ASSERT_TRUE(named.source().waitUntilLive());
    Player player(named.source().sinkName(), clicks);

    const auto outcome =
        run({"listen", "--device", named.name(), "--seconds", "10", "--range", "40-80", "--json"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const auto all = readings(outcome.out);
    ASSERT_EQ(all.size(), 10u) << outcome.out;
    const auto firstTempo = std::find_if(all.begin(), all.end(), [](const Reading& r) { return r.bpm; });
    ASSERT_NE(firstTempo, all.end()) << outcome.out;
    for (auto reading = firstTempo; reading != all.end(); ++reading) {
        ASSERT_TRUE(reading->bpm) << outcome.out;
        EXPECT_NEAR(*reading->bpm, 60.0, 0.5); // the 120 BPM clicks, an octave down
        EXPECT_EQ(reading->inRange, JsonValue(true));
    }
    // The range is reported from the first reading on, before there is a tempo to fold.
    for (const Reading& reading : all)
        EXPECT_EQ(reading.range, JsonValue(std::vector<double>{40, 80}));
}

// A Viennese waltz played by a band into the input: once the tempo is on
// show, the meter of the estimates it was smoothed from is triple and a
// waltz fits (the Viennese at its beat, the slow one at half of it), in the
// JSON and in the DANCES column. (A 10 s window holds too few bars of a
// slow waltz to be sure of its meter every time: bench/meter_accuracy --live.)
TEST_F(ListenCommandTest, DancesFollowTheLiveTempo)
{
    Song song{Groove::waltz, 177, 40.0};
    song.looseness = 0.012;
    const std::vector<float> mono = render(song);
    std::vector<float> stereo;
    stereo.reserve(2 * mono.size());
    for (const float sample : mono)
        stereo.insert(stereo.end(), {sample, sample});
    const auto file = folder / "waltz.wav";
    writeWav(file, stereo, 11025, 2);
    NamedSource named;
    ASSERT_TRUE(named.source().waitUntilLive());
    Player player(named.source().sinkName(), file);

    const auto outcome = run({"listen", "--device", named.name(), "--seconds", "14", "--dances", "--json"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const std::vector<std::string> lines = splitLines(outcome.out);
    ASSERT_EQ(lines.size(), 14u) << outcome.out;
    bool anyTempo = false;
    for (const std::string& line : lines) {
        const nlohmann::json reading = nlohmann::json::parse(line);
        ASSERT_TRUE(reading.contains("meter") && reading.contains("dances")) << line;
        if (reading.at("bpm").is_null()) {
            EXPECT_TRUE(reading.at("meter").is_null()) << line;
            EXPECT_TRUE(reading.at("dances").is_null()) << line;
            EXPECT_FALSE(anyTempo) << "the tempo stays once it is on show: " << outcome.out;
            continue;
        }
        anyTempo = true;
    }
    ASSERT_TRUE(anyTempo) << outcome.out;
    const nlohmann::json last = nlohmann::json::parse(lines.back());
    EXPECT_EQ(last.at("meter"), "triple") << last.dump();
    ASSERT_FALSE(last.at("dances").empty()) << last.dump();
    const nlohmann::json& first = last.at("dances").at(0);
    EXPECT_EQ(first.at("beatsPerBar"), 3) << last.dump();
    EXPECT_EQ(first.at("fits"), true) << last.dump();
    EXPECT_TRUE(first.at("name") == "Slow Waltz" || first.at("name") == "Viennese Waltz") << last.dump();

    // The text line has the column after the label, "-" before the tempo.
    const auto text = run({"listen", "--device", named.name(), "--seconds", "10", "--dances"});
    EXPECT_EQ(text.status, 0) << text.err;
    const std::vector<std::string> textLines = splitLines(text.out);
    ASSERT_EQ(textLines.size(), 10u) << text.out;
    EXPECT_TRUE(textLines.front().starts_with("-\t-\t-\t")) << textLines.front();
    for (const std::string& line : textLines)
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 4) << line;
    EXPECT_NE(textLines.back().find(" Waltz "), std::string::npos) << text.out;
}

TEST_F(ListenCommandTest, ListensToTheChosenChannelOnly)
{
    // Clicks on input 2 only: input 1 is silent.
    const auto rightOnly = makeStereoClicks(folder / "right-only.wav", 30, 0.0, 1.0);
    NamedSource named;
    ASSERT_TRUE(named.source().waitUntilLive());
    Player player(named.source().sinkName(), rightOnly);

    const auto outcome =
        run({"listen", "--device", named.name(), "--channels", "left", "--seconds", "14", "--json"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const auto all = readings(outcome.out);
    ASSERT_EQ(all.size(), 14u) << outcome.out;
    for (const Reading& reading : all) {
        EXPECT_FALSE(reading.bpm) << outcome.out;
        // Silence is reported as exactly -120 dB, a finite number, so the JSON field stays
        // numeric.
        EXPECT_EQ(reading.levelDb, -120.0);
    }
    // Three analyses without a tempo, from the sixth second on.
    EXPECT_EQ(all.back().status, "No signal on this input") << outcome.out;
}

TEST_F(ListenCommandTest, UnknownDeviceIsAnError)
{
    // The failure goes to the error output alone; nothing may appear on standard output, where a
    // script would read tempos.
    const auto outcome = run({"listen", "--device", "nosuch", "--seconds", "1"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "quintrel-cli listen: no audio input 'nosuch' (see 'quintrel-cli devices')\n");
}

TEST_F(ListenCommandTest, SigintAndSigtermStopCleanly)
{
    // No player is started: the first line and its status do not depend on any sound.
    NamedSource named;
    ASSERT_TRUE(named.source().waitUntilLive());
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
        // Without --seconds the command runs until the signal, so each signal needs its own
        // process. The source is shared by both.
        CliProcess cli(QUINTREL_CLI, {"listen", "--device", named.name()});
        // Waiting for the first line makes sure that the command is already listening when the
        // signal is sent.
        const auto first = cli.readLine();
        ASSERT_TRUE(first) << cli.finish().err;
        // In the text output the status is the last column, after the final tab.
        EXPECT_EQ(first->substr(first->rfind('\t') + 1), listeningText);
        cli.sendSignal(signal);
        const auto outcome = cli.finish();
        // Status 0 means that the command ended its run normally instead of being killed by the
        // signal.
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err, "");
    }
}

TEST_F(ListenCommandTest, ARemovedSourceEndsTheRunWithItsErrorAfterGiveUpAfter)
{
    NamedSource named;
    ASSERT_TRUE(named.source().waitUntilLive());
    CliProcess cli(QUINTREL_CLI, {"listen", "--device", named.name(), "--give-up-after", "2"});
    ASSERT_TRUE(cli.readLine()) << cli.finish().err;

    named.source().unloadSource();
    const auto outcome = cli.finish();
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err,
              std::string("quintrel-cli listen: ") + AudioInputError::deviceUnavailable().what() + "\n");
}

TEST_F(ListenCommandTest, ASourceUnpluggedForFifteenSecondsIsAwaitedOnceASecondAndReadAgain)
{
    const auto clicks = makeStereoClicks(folder / "clicks.wav", 90, 1.0, 1.0);
    NamedSource named;
    ASSERT_TRUE(named.source().waitUntilLive());
    Player player(named.source().sinkName(), clicks);
    CliProcess cli(QUINTREL_CLI, {"listen", "--device", named.name(), "--json"});
    const auto nextReading = [&]() -> std::optional<Reading> {
        const auto line = cli.readLine();
        if (!line)
            return std::nullopt;
        const auto parsed = readings(*line);
        return parsed.empty() ? std::nullopt : std::optional(parsed.front());
    };
    for (;;) {
        const auto reading = nextReading();
        ASSERT_TRUE(reading) << cli.finish().err;
        if (reading->bpm)
            break;
    }

    named.source().unloadSource();
    const std::string waiting = "Waiting for " + named.name() + "\u2026";
    int waitingLines = 0;
    while (waitingLines < 15) {
        const auto reading = nextReading();
        ASSERT_TRUE(reading) << "listen ended: " << cli.finish().err;
        if (reading->status == waiting)
            ++waitingLines;
        else
            ASSERT_EQ(waitingLines, 0) << "the status changed while the input was away: " << reading->status;
    }
    named.source().plugSourceBackIn();
    // A line a second: the right tempo within 8 s of the return, with slack
    // for a busy machine.
    bool measured = false;
    for (int line = 0; line < 12 && !measured; ++line) {
        const auto reading = nextReading();
        ASSERT_TRUE(reading) << "listen ended: " << cli.finish().err;
        measured = reading->bpm && std::abs(*reading->bpm - 120.0) <= 1.0 && reading->status == tempoStatus;
    }
    EXPECT_TRUE(measured) << "no tempo after the input came back";
    cli.sendSignal(SIGTERM);
    const auto outcome = cli.finish();
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
}

// Stops the server under the test suite: ctest runs it alone (ServerRestart
// in the name).
TEST_F(ListenCommandTest, ServerRestartWhileListeningResumesTheReadings)
{
    const auto clicks = makeStereoClicks(folder / "clicks.wav", 60, 1.0, 1.0);
    NamedSource named;
    ASSERT_TRUE(named.source().waitUntilLive());
    // Held by pointer so that it can be stopped before the restart and replaced afterwards, while
    // the listen process keeps running.
    auto player = std::make_unique<Player>(named.source().sinkName(), clicks);
    CliProcess cli(QUINTREL_CLI, {"listen", "--device", named.name(), "--json"});
    // Gives nullopt at the end of the output and also for a malformed line, for which readings has
    // already recorded a failure.
    const auto nextReading = [&]() -> std::optional<Reading> {
        const auto line = cli.readLine();
        if (!line)
            return std::nullopt;
        const auto parsed = readings(*line);
        return parsed.empty() ? std::nullopt : std::optional(parsed.front());
    };
    // Reads on until a tempo appears, so the restart interrupts a run that was working. If the
    // output ends first, the assertion shows the command's error text.
    for (;;) {
        const auto reading = nextReading();
        ASSERT_TRUE(reading) << cli.finish().err;
        if (reading->bpm)
            break;
    }

    // The order matters: the old player stops before its server does, and the source must be
    // loaded again before a new player can use its sink.
    player.reset();
    ASSERT_TRUE(restartServer()) << "QUINTREL_SERVER_RESTART is not set or failed";
    named.source().reload();
    player = std::make_unique<Player>(named.source().sinkName(), clicks);
    // Loud readings again come from the new stream; then the tempo.
    for (;;) {
        const auto reading = nextReading();
        ASSERT_TRUE(reading) << "listen ended: " << cli.finish().err;
        // The clicks peak at -1.9 dB, so a level above -10 shows that sound is arriving again.
        if (reading->levelDb > -10.0)
            break;
    }
    for (;;) {
        const auto reading = nextReading();
        ASSERT_TRUE(reading) << "listen ended: " << cli.finish().err;
        // Readings without a tempo, or with one still off, are passed over. The test waits for one
        // that has both a value from 119 to 121 and the usual status.
        if (reading->bpm && std::abs(*reading->bpm - 120.0) <= 1.0 && reading->status == tempoStatus)
            break;
    }
    // No --seconds was given, so the command has to be stopped. It must still end cleanly after
    // the restart.
    cli.sendSignal(SIGTERM);
    const auto outcome = cli.finish();
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
}

// PipeWire only (scripts/test exports the commands with its private
// PipeWire): its PulseAudio service is stopped for a moment, so it runs
// alone (ServerRestart in the name).
TEST_F(ListenCommandTest, ServerRestartOfPipeWireWithoutItsPulseServiceSaysWhatIsMissing)
{
    const char* stop = std::getenv("QUINTREL_PULSE_SERVICE_STOP");
    const char* start = std::getenv("QUINTREL_PULSE_SERVICE_START");
    // Both commands are needed, as a service that was stopped must also be started again.
    if (!stop || !start)
        GTEST_SKIP() << "not on the private PipeWire of scripts/test";
    ASSERT_EQ(std::system(stop), 0);
    // Both outcomes are collected before the service is started again and are checked only
    // afterwards, so a failed expectation cannot leave it stopped for later tests.
    const auto devices = run({"devices"});
    const auto listen = run({"listen", "--seconds", "1"});
    ASSERT_EQ(std::system(start), 0);

    // Both subcommands must give the same explanation after their own prefix, even though listen
    // was given no device.
    const std::string message = "PipeWire is running without its PulseAudio service (pipewire-pulse).";
    EXPECT_EQ(devices.status, 1);
    EXPECT_EQ(devices.err, "quintrel-cli devices: " + message + "\n");
    EXPECT_EQ(listen.status, 1);
    EXPECT_EQ(listen.err, "quintrel-cli listen: " + message + "\n");
}

} // namespace
} // namespace quintrel::test
