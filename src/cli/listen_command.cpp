// quintrel-cli listen: the store on a live input, printing once a second what the Audio In panel
// shows.

#include "cli/listen_command.hpp"

#include "cli/command_line.hpp"
#include "cli/listen_readings.hpp"
#include "cli/output.hpp"
#include "cli/range_option.hpp"
#include "cli/sound_system.hpp"
#include "platform/system_platform.hpp"
#include "state/tempo_store.hpp"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSettings>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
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
    "                           [--seconds N] [--range LO-HI] [--json]\n";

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
)";
    text += rangeOptionHelp(20);
    text += R"(  --json            print one JSON object per line instead of text columns
  -h, --help        show this help and exit

Output: four columns separated by tabs
  TEMPO   the tempo with one decimal, or "-" while there is none
  LABEL   how sure the tempo is: "Steady beat", "Fairly sure" or
          "Uncertain: no clear beat"; "-" while there is no tempo
  LEVEL   the input's peak level over the last second in dB with one decimal
          (0 dB is full scale, -120 dB silence), e.g. "-12.0 dB"
  STATUS  the panel's status line, e.g. "Tempo of the last 10 seconds",
          "No steady beat" or "No signal on this input"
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
  level_db         the level in dB with one decimal

Errors (no such input, an input that can't be opened, a capture that breaks)
go to standard error.

Exit status:
  0  listened as long as asked, or stopped by SIGINT or SIGTERM
  1  no such input, the input failed, or the output could not be written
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
// writes a byte into a pipe, and a socket notifier watching the pipe's other
// end makes the call from the event loop.
class StopSignals {
public:
    explicit StopSignals(std::function<void()> onStop) : onStop_(std::move(onStop))
    {
        if (::pipe2(pipe_.data(), O_CLOEXEC | O_NONBLOCK) != 0)
            throw std::runtime_error(std::string("can't watch for Ctrl-C: ") + std::strerror(errno));
        notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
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
        notifier_.reset();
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
    std::unique_ptr<QSocketNotifier> notifier_;
    struct sigaction previousInterrupt_ {};
    struct sigaction previousTerminate_ {};
};

PanelReading panelReading(const TempoStore& store, float level)
{
    return {store.liveResult(), level, store.liveStatus().toStdString(), store.tempoRange()};
}

// Runs the event loop from the start of listening until it ends; returns the
// exit status.
int listen(TempoStore& store, const ListenOptions& options)
{
    QTimer clock;
    clock.setTimerType(Qt::PreciseTimer);
    bool finished = false;
    // Listening stops once the loop has returned, outside any of the store's
    // own signals that may have led here.
    const auto finish = [&](int status, const std::string& message) {
        if (finished)
            return;
        finished = true;
        clock.stop();
        if (!message.empty())
            writeNow(stderr, "quintrel-cli listen: " + message + "\n");
        QCoreApplication::exit(status);
    };

    // Whatever the store reports in inputError ends the run: no input, an
    // input that can't be opened, a capture that broke. Listening clears it,
    // which is not an error. The connection ends with this function, whose
    // locals it uses; the store lives on a little.
    const QObject run;
    QObject::connect(&store, &TempoStore::inputErrorChanged, &run, [&] {
        if (const auto& error = store.inputError())
            finish(commandFailed, error->toStdString());
    });

    // The store's level is the peak of the last few hundredths of a second,
    // silence between two beats: a reading shows the peak since the one before.
    // When the capture delivered nothing meanwhile (a busy machine holds it
    // back), there is nothing new to show and the last peak stands.
    std::optional<float> peak;
    float lastPeak = 0;
    QObject::connect(&store, &TempoStore::levelChanged, &run,
                     [&] { peak = std::max(peak.value_or(0.0f), store.level()); });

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
        const PanelReading reading = panelReading(store, shown);
        if (!writeNow(stdout, options.json ? listenJsonLine(reading) : listenTextLine(reading))) {
            finish(commandFailed, std::string("can't write the readings: ") + std::strerror(errno));
            return;
        }
        if (options.seconds && ++readings >= *options.seconds)
            finish(success, {});
    };
    QObject::connect(&clock, &QTimer::timeout, &clock, [&] { read(false); });
    // The first tempo is shown the moment it is measured, and the readings
    // go on a second apart from there.
    bool measured = false;
    QObject::connect(&store, &TempoStore::liveResultChanged, &run, [&] {
        if (measured || !store.liveResult())
            return;
        measured = true;
        // Once the store has taken the whole estimate in, its status too.
        QMetaObject::invokeMethod(
            &clock,
            [&] {
                if (finished)
                    return;
                clock.start(readingIntervalMilliseconds);
                read(true);
            },
            Qt::QueuedConnection);
    });

    const StopSignals stopSignals([&] { finish(success, {}); });

    // Started from inside the event loop, so that whatever it reports finds
    // the loop running.
    QMetaObject::invokeMethod(
        &store,
        [&] {
            store.startListening();
            clock.start(readingIntervalMilliseconds);
        },
        Qt::QueuedConnection);
    const int status = QCoreApplication::exec();
    store.stopListening();
    return status;
}

// Returns the exit status.
int listenOnInput(const ListenOptions& options)
{
    try {
        SoundSystem soundSystem;
        // Settings of its own: the window's choices (its tempo range among
        // them) neither steer this run nor are changed by it.
        const QTemporaryDir scratch;
        if (!scratch.isValid())
            throw std::runtime_error("can't make a folder for its settings: " +
                                     scratch.errorString().toStdString());
        StorePlatform platform = systemStorePlatform();
        platform.settings =
            std::make_shared<QSettings>(scratch.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        TempoStore store(std::move(platform));
        store.setTempoRange(options.range);
        if (const auto reason = InputDevice::unavailableReason())
            throw *reason;
        if (options.device)
            store.setDeviceID(chooseDevice(store.devices(), *options.device));
        if (options.channels)
            store.setChannelMode(*options.channels);
        return listen(store, options);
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
    line.flag("-h,--help", options.help);
    line.option("--device", "an input's id or name", [&](const std::string& value) { options.device = value; });
    line.option("--channels", "stereo, left or right",
                [&](const std::string& value) { options.channels = parseChannels(value); });
    line.option("--seconds", "a number of seconds",
                [&](const std::string& value) { options.seconds = parseSeconds(value); });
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
