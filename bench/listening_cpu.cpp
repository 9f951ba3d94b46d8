// CPU time of live listening: AudioInput on a PulseAudio source through
// libpulse, for a minute, split by thread. Run it with bench/listening_cpu,
// which starts a server and feeds the source a click track.
//
// Usage: listening_cpu SOURCE [SECONDS]

#include "input/audio_input.hpp"
#include "input/input_device.hpp"
#include "input/pulse/pulse_backend.hpp"
#include "threads/qt/qt_main_thread.hpp"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace quintrel;

namespace {

// Both limits are exclusive: a share of exactly 0.5 percent already misses the first, and missing
// either one makes the exit status 1.
constexpr double mainThreadTarget = 0.5; // percent of one core
constexpr double togetherTarget = 2.0;

struct ThreadTime {
    // The text between the brackets in stat, of which Linux keeps at most 15 characters;
    // "quintrel-pulse", the prefix main() looks for, has 14 and fits.
    std::string name;
    double cpuSeconds = 0;
};

// Every thread of this process with its CPU time so far (user + system).
std::map<pid_t, ThreadTime> threadTimes()
{
    // The kernel gives utime and stime in clock ticks: at 100 ticks a second, 250 ticks are 2.5 s.
    static const double ticksPerSecond = static_cast<double>(::sysconf(_SC_CLK_TCK));
    std::map<pid_t, ThreadTime> times;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream file(entry.path() / "stat");
        std::string line;
        // A thread can end between being listed and being read; it is then left out of the map.
        if (!std::getline(file, line))
            continue;
        // pid (comm) state ...: comm may hold spaces, so split at the brackets.
        const auto open = line.find('(');
        // Searched from the end, because the name itself may hold a closing bracket.
        const auto close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        // Skipping ") " makes the state the first field read. It is field 3 in stat's numbering,
        // which is why the loop below counts from 3 and finds utime at 14 and stime at 15.
        std::istringstream rest(line.substr(close + 2));
        std::string field;
        unsigned long long utime = 0;
        unsigned long long stime = 0;
        for (int index = 3; index <= 15 && rest >> field; ++index) {
            if (index == 14)
                utime = std::stoull(field);
            if (index == 15)
                stime = std::stoull(field);
        }
        // The directory's name is the thread id; for the main thread it equals the process id, by
        // which main() recognises it.
        times[static_cast<pid_t>(std::stol(entry.path().filename().string()))] = {
            line.substr(open + 1, close - open - 1), static_cast<double>(utime + stime) / ticksPerSecond};
    }
    return times;
}

std::set<pid_t> threadIds()
{
    std::set<pid_t> ids;
    for (const auto& [id, time] : threadTimes())
        ids.insert(id);
    return ids;
}

double processCpuSeconds()
{
    // Unlike the sum over threadTimes(), this also includes threads that have already ended.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void runEventLoop(double seconds)
{
    // Waiting in an event loop rather than sleeping lets timers and calls queued to this thread
    // run meanwhile.
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

std::optional<std::uint32_t> findDevice(const std::string& key)
{
    // An input that is not listed at once is still found if it appears within about ten seconds:
    // 100 attempts, 0.1 s apart.
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (const InputDevice& device : InputDevice::all()) {
            if (InputDevice::keyOf(device.id) == key)
                return device.id;
        }
        runEventLoop(0.1);
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: listening_cpu SOURCE [SECONDS]\n");
        return 2;
    }
    const std::string source = argv[1];
    const double seconds = argc > 2 ? std::atof(argv[2]) : 60.0;

    InputDevice::installBackend(std::make_shared<PulseBackend>());
    const auto device = findDevice(source);
    if (!device) {
        std::fprintf(stderr, "listening_cpu: no input %s\n", source.c_str());
        return 2;
    }

    // Threads are told apart by when they appear: the analysis worker with
    // the AudioInput, the capture thread (the sound server's event thread, named) with the backend.
    const std::set<pid_t> beforeInput = threadIds();
    auto input = AudioInput::create(std::make_shared<QtMainThread>());
    std::set<pid_t> analysisThreads;
    for (pid_t id : threadIds()) {
        if (!beforeInput.contains(id))
            analysisThreads.insert(id);
    }

    int estimates = 0;
    int tempi = 0;
    double lastTempo = 0;
    input->onEstimate = [&](std::optional<LiveEstimate> estimate) {
        ++estimates;
        if (estimate) {
            ++tempi;
            lastTempo = estimate->result.bpm;
        }
    };
    input->onFailure = [](const std::exception& error) {
        std::fprintf(stderr, "listening_cpu: listening failed: %s\n", error.what());
        std::exit(2);
    };

    const auto started = std::chrono::steady_clock::now();
    const auto threadsAtStart = threadTimes();
    const double processAtStart = processCpuSeconds();
    input->start(*device, ChannelMode::stereo);
    runEventLoop(seconds);
    const auto threadsAtEnd = threadTimes();
    const double processSeconds = processCpuSeconds() - processAtStart;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    input->stop();

    auto percent = [wall](double cpuSeconds) { return 100.0 * cpuSeconds / wall; };
    double mainSeconds = 0;
    double captureSeconds = 0;
    double analysisSeconds = 0;
    std::vector<std::pair<std::string, double>> others;
    for (const auto& [id, time] : threadsAtEnd) {
        const auto before = threadsAtStart.find(id);
        const double used = time.cpuSeconds - (before == threadsAtStart.end() ? 0.0 : before->second.cpuSeconds);
        if (id == ::getpid())
            mainSeconds += used;
        else if (time.name.starts_with("quintrel-pulse"))
            captureSeconds += used;
        else if (analysisThreads.contains(id))
            analysisSeconds += used;
        else
            others.emplace_back(time.name, used);
    }
    const double together = mainSeconds + captureSeconds + analysisSeconds;

    std::printf("Listened %.1f s to %s (stereo): %d estimates, %d with a tempo, last %.1f BPM\n\n", wall,
                source.c_str(), estimates, tempi, lastTempo);
    std::printf("%-34s %8s %14s\n", "thread", "CPU s", "% of one core");
    auto row = [&](const std::string& name, double used) {
        std::printf("%-34s %8.2f %14.2f\n", name.c_str(), used, percent(used));
    };
    row("main", mainSeconds);
    row("capture", captureSeconds);
    row("analysis", analysisSeconds);
    row("main + capture + analysis", together);
    for (const auto& [name, used] : others)
        row("other: " + name, used);
    row("whole process", processSeconds);

    const bool mainMet = percent(mainSeconds) < mainThreadTarget;
    const bool togetherMet = percent(together) < togetherTarget;
    std::printf("\nmain thread under %.1f %%: %s\nmain + capture + analysis under %.1f %%: %s\n", mainThreadTarget,
                mainMet ? "yes" : "NO", togetherTarget, togetherMet ? "yes" : "NO");
    return mainMet && togetherMet ? 0 : 1;
}
