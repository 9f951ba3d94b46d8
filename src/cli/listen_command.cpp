// quintrel-cli listen: the app's listening session on a live input, printing once a second what
// the Audio In panel shows.

#include "cli/listen_command.hpp"

#include "cli/command_line.hpp"
#include "cli/dances_output.hpp"
#include "cli/event_loop.hpp"
#include "cli/listen_readings.hpp"
#include "cli/output.hpp"
#include "cli/range_option.hpp"
#include "cli/sound_system.hpp"
#include "input/audio_input.hpp"
#include "live/live_session.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace quintrel::cli {

namespace {

constexpr std::string_view usageLine =
    "Usage: quintrel-cli listen [--device ID|NAME] [--channels stereo|left|right]\n"
    "                           [--seconds N] [--range LO-HI] [--dances] [--json]\n";

constexpr int readingIntervalMilliseconds = 1000;

std::string helpText()
{
    std::string text(usageLine);
    text += R"(Listens to an audio input and prints, once a second, what the app's Audio In
panel shows: the tempo of the last 10 seconds in beats per minute (BPM), how
sure it is, the input level and the status line. The first tempo appears after
about 6 seconds. Stops after --seconds, or on Ctrl-C (SIGINT) or SIGTERM.

Options:
  --device ID|NAME  the input to listen to: an id or an exact name as
                    'quintrel-cli devices' lists them (default: the system's
                    default input, else the first one)
  --channels MODE   which inputs to analyse: stereo (the mean of inputs 1 and
                    2, the default), left (input 1) or right (input 2); an
                    input with one channel is always analysed as left
  --seconds N       stop after N seconds (N lines); default: until stopped
  --give-up-after SECONDS
                    end with an error once the input (or the sound server)
                    has been away this long; default: wait for it to come
                    back, the status line saying what is awaited
)";
    text += rangeOptionHelp(20);
    text += R"(  --dances          also print the ballroom dances the tempo fits (or comes
                    close to) in bars per minute, as analyse --dances does
  --json            print one JSON object per line instead of text columns
  -h, --help        show this help and exit

Output: four columns separated by tabs (five with --dances)
  TEMPO   the tempo with one decimal, or "-" while there is none
  LABEL   how sure the tempo is: "Steady beat", "Fairly sure" or
          "Uncertain: no clear beat"; "-" while there is no tempo
  DANCES  with --dances only: as analyse --dances prints it, e.g. "Slow
          Waltz 29.5", "close: Rumba −1.5" or "-"; from the tempo shown,
          its other readings and the meter of the estimates it was smoothed
          from
  LEVEL   the input's peak level over the last second in dB with one decimal
          (0 dB is full scale, -120 dB silence), e.g. "-12.0 dB"
  STATUS  the panel's status line, e.g. "Tempo of the last 10 seconds",
          "No steady beat", "No signal on this input" or, while the input
          is away, "Waiting for NAME…"
For example:
  -	-	-18.4 dB	Listening… the first tempo appears after about 6 seconds
  120.0	Steady beat	-6.0 dB	Tempo of the last 10 seconds

Output with --json: one object per line, e.g.
  {"bpm": 120.0137, "confidence": 0.82, "label": "Steady beat", "range": null, "inRange": true, "level_db": -6.0, "status": "Tempo of the last 10 seconds"}
  bpm, confidence  unrounded numbers (confidence from 0 to 1), or null while
                   there is no tempo; label and inRange are null then too
  range            the --range as [LO, HI], or null without one
  inRange          whether the tempo lies in the range, 2 % either side
                   included (always true without one)
  meter, dances    with --dances only, before level_db: as analyse --json
                   --dances gives them
  level_db         the level in dB with one decimal

Errors (no such input, an input that can't be opened, an input away longer
than --give-up-after) go to standard error.

Exit status:
  0  listened as long as asked, or stopped by SIGINT or SIGTERM
  1  no such input, the input failed or was away longer than --give-up-after,
     or the output could not be written
  2  the command line is wrong
)";
    return text;
}

ChannelMode parseChannels(std::string_view text)
{
    struct Named {
        std::string_view name;
        ChannelMode mode;
    };
    constexpr std::array names{Named{"stereo", ChannelMode::stereo}, Named{"left", ChannelMode::left},
                               Named{"right", ChannelMode::right}};
    for (const auto& named : names) {
        if (named.name == text)
            return named.mode;
    }
    throw UsageError("--channels takes stereo, left or right, not '" + std::string(text) + "'");
}

unsigned long parseSeconds(std::string_view text)
{
    unsigned long seconds = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, seconds);
    if (error != std::errc{} || stop != end || seconds == 0)
        throw UsageError("the number of seconds must be a whole number from 1 up, not '" +
                         std::string(text) + "'");
    return seconds;
}

// SIGINT and SIGTERM, turned into a call on the main thread: the handler only
// writes a byte into a pipe, and the loop, watching the pipe's other end,
// makes the call.
class StopSignals {
public:
    StopSignals(EventLoop& loop, std::function<void()> onStop) : onStop_(std::move(onStop))
    {
        if (::pipe2(pipe_.data(), O_CLOEXEC | O_NONBLOCK) != 0)
            throw std::runtime_error(std::string("can't watch for Ctrl-C: ") + std::strerror(errno));
        watch_ = loop.whenReadable(pipe_[0], [this] {
            std::array<char, 64> bytes{};
            while (::read(pipe_[0], bytes.data(), bytes.size()) > 0) {
            }
            onStop_();
        });
        writeEnd.store(pipe_[1]);
        struct sigaction action {};
        action.sa_handler = &signalArrived;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGINT, &action, &previousInterrupt_);
        ::sigaction(SIGTERM, &action, &previousTerminate_);
    }

    ~StopSignals()
    {
        ::sigaction(SIGINT, &previousInterrupt_, nullptr);
        ::sigaction(SIGTERM, &previousTerminate_, nullptr);
        writeEnd.store(-1);
        watch_.reset();
        ::close(pipe_[0]);
        ::close(pipe_[1]);
    }

    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    // Read by the handler, so it must be lock-free to be async-signal-safe.
    static inline std::atomic<int> writeEnd{-1};
    static_assert(std::atomic<int>::is_always_lock_free);

    static void signalArrived(int)
    {
        const int savedErrno = errno;
        const int fd = writeEnd.load();
        if (fd >= 0) {
            const char byte = 1;
            // A full pipe already holds a stop request: nothing is lost.
            [[maybe_unused]] const auto written = ::write(fd, &byte, 1);
        }
        errno = savedErrno;
    }

    std::function<void()> onStop_;
    std::array<int, 2> pipe_{-1, -1};
    std::unique_ptr<EventLoop::Watch> watch_;
    struct sigaction previousInterrupt_ {};
    struct sigaction previousTerminate_ {};
};

PanelReading panelReading(const LiveSession& session, float level, const ListenOptions& options)
{
    PanelReading reading{session.result(), level, listenStatusText(session), options.range};
    if (options.dances) {
        reading.withDances = true;
        reading.meter = session.meter();
        reading.dances = shownDances(session.result(), session.levels(), session.meter());
    }
    return reading;
}

// Runs the loop from the start of listening until it ends; returns the exit
// status.
int listen(EventLoop& loop, LiveSession& session, const ListenOptions& options)
{
    std::unique_ptr<MainThread::Timer> clock;
    bool finished = false;
    // Listening stops once the loop has returned, outside any of the
    // session's own changes that may have led here.
    const auto finish = [&](int status, const std::string& message) {
        if (finished)
            return;
        finished = true;
        clock.reset();
        if (!message.empty())
            writeNow(stderr, "quintrel-cli listen: " + message + "\n");
        loop.quit(status);
    };

    // The session's level is the peak of the last few hundredths of a second,
    // silence between two beats: a reading shows the peak since the one before.
    // When the capture delivered nothing meanwhile (a busy machine holds it
    // back), there is nothing new to show and the last peak stands.
    std::optional<float> peak;
    float lastPeak = 0;

    unsigned long readings = 0;
    // `early`: a reading less than a second after the one before, whose
    // level also takes in that one's second, so that no beat is missed.
    const auto read = [&](bool early) {
        float shown = 0;
        if (early) {
            shown = std::max(lastPeak, peak.value_or(0.0f));
        } else {
            lastPeak = peak.value_or(lastPeak);
            peak.reset();
            shown = lastPeak;
        }
        const PanelReading reading = panelReading(session, shown, options);
        if (!writeNow(stdout, options.json ? listenJsonLine(reading) : listenTextLine(reading))) {
            finish(commandFailed, std::string("can't write the readings: ") + std::strerror(errno));
            return;
        }
        if (options.seconds && ++readings >= *options.seconds)
            finish(success, {});
    };
    const auto startClock = [&] {
        clock = loop.every(readingIntervalMilliseconds / 1000.0, [&] { read(false); });
    };

    // The first tempo is shown the moment it is measured, and the readings
    // go on a second apart from there.
    bool measured = false;
    session.onChange = [&](LiveSession::Change change) {
        switch (change) {
        case LiveSession::Change::error:
            // Whatever the session reports as an error ends the run: no
            // input, an input that can't be opened, a capture that broke.
            // Listening clears it, which is not an error.
            if (const auto& error = session.error())
                finish(commandFailed, listenErrorText(*error));
            break;
        case LiveSession::Change::level:
            peak = std::max(peak.value_or(0.0f), session.level());
            break;
        case LiveSession::Change::result:
            if (measured || !session.result())
                break;
            measured = true;
            // Once the session has taken the whole estimate in, its status too.
            loop.post([&] {
                if (finished)
                    return;
                startClock();
                read(true);
            });
            break;
        default:
            break;
        }
    };

    const StopSignals stopSignals(loop, [&] { finish(success, {}); });

    // Started from inside the loop, so that whatever it reports finds the
    // loop running.
    loop.post([&] {
        session.startListening();
        startClock();
    });
    const int status = loop.run();
    session.stopListening();
    session.onChange = nullptr;
    return status;
}

// Returns the exit status.
int listenOnInput(const ListenOptions& options)
{
    try {
        SoundSystem soundSystem;
        const auto loop = std::make_shared<EventLoop>();
        LiveSession::Platform platform;
        const auto input = AudioInput::create(loop);
        if (options.giveUpAfter)
            input->giveUpAfterSeconds = static_cast<double>(*options.giveUpAfter);
        platform.input = input;
        platform.listDevices = [] { return InputDevice::all(); };
        platform.defaultDevice = [] { return InputDevice::defaultID(); };
        platform.watchDevices = [](std::function<void()> changed) { return InputDevice::watch(std::move(changed)); };
        platform.noDeviceReason = []() -> std::optional<std::string> {
            if (const auto reason = InputDevice::unavailableReason())
                return reason->what();
            return std::nullopt;
        };
        platform.requestMicrophoneAccess = [thread = loop.get()](std::function<void(bool granted)> answer) {
            // Linux asks the user nothing; answer later, as a platform that asks would.
            thread->post([answer = std::move(answer)] { answer(true); });
        };
        platform.now = [] { return PeakHold::Time(std::chrono::system_clock::now()); };
        platform.mainThread = loop;
        const auto session = LiveSession::create(std::move(platform), options.range);
        if (const auto reason = InputDevice::unavailableReason())
            throw *reason;
        if (options.device)
            session->setDeviceID(chooseDevice(session->devices(), *options.device));
        if (options.channels)
            session->setChannelMode(*options.channels);
        return listen(*loop, *session, options);
    } catch (const std::exception& error) {
        writeNow(stderr, std::string("quintrel-cli listen: ") + error.what() + "\n");
        return commandFailed;
    }
}

} // namespace

ListenOptions parseListenOptions(Arguments arguments)
{
    ListenOptions options;
    CommandLine line;
    line.flag("--json", options.json);
    line.flag("--dances", options.dances);
    line.flag("-h,--help", options.help);
    line.option("--device", "an input's id or name", [&](const std::string& value) { options.device = value; });
    line.option("--channels", "stereo, left or right",
                [&](const std::string& value) { options.channels = parseChannels(value); });
    line.option("--seconds", "a number of seconds",
                [&](const std::string& value) { options.seconds = parseSeconds(value); });
    line.option("--give-up-after", "a number of seconds",
                [&](const std::string& value) { options.giveUpAfter = parseSeconds(value); });
    addRangeOption(line, options.range);
    line.parse(arguments);
    return options;
}

std::uint32_t chooseDevice(const std::vector<InputDevice>& devices, std::string_view wanted)
{
    std::uint32_t id = 0;
    const char* const end = wanted.data() + wanted.size();
    const auto [stop, error] = std::from_chars(wanted.data(), end, id);
    if (error == std::errc{} && stop == end) {
        for (const InputDevice& device : devices) {
            if (device.id == id)
                return id;
        }
    }
    const InputDevice* named = nullptr;
    for (const InputDevice& device : devices) {
        if (device.name != wanted)
            continue;
        if (named)
            throw DeviceChoiceError("more than one input is named '" + std::string(wanted) +
                                    "'; choose one by its id (see 'quintrel-cli devices')");
        named = &device;
    }
    if (!named)
        throw DeviceChoiceError("no audio input '" + std::string(wanted) +
                                "' (see 'quintrel-cli devices')");
    return named->id;
}

int runListen(Arguments arguments)
{
    return runCommand("listen", usageLine, arguments, parseListenOptions, helpText,
                      [](const ListenOptions& options) -> int { exitSkippingStaticTeardown(listenOnInput(options)); });
}

} // namespace quintrel::cli
