// How long the window's main thread goes without running its events while the
// file list analyses a folder on the real platform, in the window as the
// application composes it (offscreen, visible, redrawing all the time as if
// something animated). Two phases:
//   - the drop: adding the folder until the first frame that shows the list
//     (the walk, the rows, the view's first delegates), with the main
//     thread's CPU time in it;
//   - the batch after it: the gaps between the ticks of a 5 ms timer on the
//     main thread, with the CPU time the main thread itself ran in each
//     ("running": the rest of a gap it waited for a processor), and the
//     intervals between frames.
// A gap or interval above 50 ms is a frame the user would see dropped.
//   file_list_frames FOLDER      (bench/list_frames makes a folder of 1000 files)

#include "input/process_exit.hpp"
#include "ui/quintrel_app.hpp"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <mutex>
#include <vector>

Q_IMPORT_QML_PLUGIN(QuintrelPlugin)

namespace {

struct Spread {
    std::size_t count = 0;
    double median = 0, p99 = 0, max = 0;
    std::size_t over50 = 0;
};

Spread spreadOf(std::vector<double> values)
{
    Spread spread;
    spread.count = values.size();
    if (values.empty())
        return spread;
    std::sort(values.begin(), values.end());
    spread.median = values[values.size() / 2];
    spread.p99 = values[std::min(values.size() - 1, values.size() * 99 / 100)];
    spread.max = values.back();
    spread.over50 = static_cast<std::size_t>(std::count_if(values.begin(), values.end(), [](double v) { return v > 50; }));
    return spread;
}

void print(const char* what, const Spread& spread)
{
    std::printf("%-15s %6zu   median %6.1f ms   p99 %6.1f ms   max %6.1f ms   over 50 ms: %zu\n", what, spread.count,
                spread.median, spread.p99, spread.max, spread.over50);
}

// The main thread's own CPU time, in milliseconds.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

int measure(QGuiApplication& application, const QUrl& folder)
{
    quintrel::AppWindow app;
    if (!app.load())
        return 1;
    QQuickWindow* window = app.window();
    window->show();
    // On the File panel already, as for a folder dropped there: the drop
    // then costs what the list costs.
    app.store().setSource(quintrel::Source::file);

    // Every frame asks for the next one, as a running animation does.
    std::mutex framesMutex;
    std::vector<double> frameTimes;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            {
                const std::lock_guard lock(framesMutex);
                frameTimes.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            }
            QMetaObject::invokeMethod(window, &QQuickWindow::update, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    window->update();

    // Settles after loading before the batch starts.
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    // Each gap between ticks: when it ended (ms on `clock`), how long it was,
    // and how much of it the main thread itself ran (the rest it waited for a
    // processor, or had nothing to do).
    struct Gap {
        double end, length, running;
    };
    std::vector<Gap> gaps;
    double lastTick = 0;
    double lastCpu = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double now = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        const double cpu = threadCpuMs();
        gaps.push_back({now, now - lastTick, cpu - lastCpu});
        lastTick = now;
        lastCpu = cpu;
    });

    std::size_t firstFrame = 0;
    {
        const std::lock_guard lock(framesMutex);
        firstFrame = frameTimes.size();
    }
    ticker.start();
    const double start = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    lastTick = start;
    lastCpu = threadCpuMs();
    quintrel::openFiles(app.store(), app.files(), {folder});
    const double added = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    QObject::connect(&app.files(), &quintrel::FileListModel::progressChanged, &application, [&] {
        if (!app.files().working())
            QCoreApplication::quit();
    });
    if (app.files().working())
        QGuiApplication::exec();
    const double end = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    ticker.stop();

    // The drop: from adding the folder to the first frame that shows the list.
    // The batch: everything after.
    std::vector<double> intervals;
    double shown = end;
    {
        const std::lock_guard lock(framesMutex);
        for (std::size_t i = firstFrame + 1; i < frameTimes.size(); ++i) {
            if (frameTimes[i] > added && shown == end)
                shown = frameTimes[i];
            else if (frameTimes[i - 1] >= shown)
                intervals.push_back(frameTimes[i] - frameTimes[i - 1]);
        }
    }
    double dropStall = 0, dropRunning = 0;
    std::vector<double> lengths, running;
    QStringList longGaps;
    for (const Gap& gap : gaps) {
        if (gap.end - gap.length < shown) {
            dropStall = std::max(dropStall, gap.length);
            dropRunning += gap.running;
            continue;
        }
        lengths.push_back(gap.length);
        running.push_back(gap.running);
        if (gap.length > 50)
            longGaps.append(QStringLiteral("%1 ms (%2 ms running) at %3 s")
                                .arg(gap.length, 0, 'f', 1)
                                .arg(gap.running, 0, 'f', 1)
                                .arg((gap.end - start) / 1000.0, 0, 'f', 2));
    }

    const char* api = window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software ? "software"
                                                                                                      : "hardware";
    std::printf("%d files analysed in %.2f s (%s rendering, %s)\n", app.files().rowCount(), (end - start) / 1000.0,
                api, app.files().progressText().toUtf8().constData());
    std::printf("the drop: adding the folder %.1f ms, the list shown after %.1f ms (%.1f ms running); longest gap "
                "%.1f ms\n",
                added - start, shown - start, dropRunning, dropStall);
    std::printf("the batch after it:\n");
    print("  timer gaps", spreadOf(std::move(lengths)));
    print("    running", spreadOf(std::move(running)));
    print("  frame times", spreadOf(std::move(intervals)));
    if (!longGaps.isEmpty())
        std::printf("  gaps over 50 ms: %s\n", qPrintable(longGaps.join(QStringLiteral(", "))));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: file_list_frames FOLDER\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings of its own: the user's are neither read nor changed.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    // A library of its own, empty: every file is analysed.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));

    QGuiApplication application(argc, argv);
    QGuiApplication::setOrganizationName("Quintrel");
    QGuiApplication::setApplicationName("Quintrel");
    QQuickStyle::setStyle("Fusion");
    const int status =
        measure(application, QUrl::fromLocalFile(QDir(QString::fromLocal8Bit(argv[1])).absolutePath()));
    config.remove();
    // As the application leaves, for the sound system's sake.
    quintrel::exitSkippingStaticTeardown(status);
}
