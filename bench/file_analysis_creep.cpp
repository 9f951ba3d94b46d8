// Whether memory creeps as files are analysed one after another: RSS after
// the first 10 files and after all of them, through the paths the window
// takes, on the real platform.
//   file_analysis_creep [window|store|list] [files] [seconds]
//     window: the whole window (offscreen), each file opened as a drop of one;
//     store:  TempoStore::analyse on systemStorePlatform();
//     list:   one file at a time added to a FileListModel on
//             FileListPlatform::system().
//   Defaults: window, 200 files of 30 s. Needs the ffmpeg command; the files
//   are made once in $QUINTREL_BENCH_CACHE (default /tmp/quintrel-bench).

#include "platform/system_platform.hpp"
#include "resident_memory.hpp"
#include "state/list/file_list_model.hpp"
#include "state/tempo_store.hpp"
#include "ui/quintrel_app.hpp"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QFile>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

Q_IMPORT_QML_PLUGIN(QuintrelPlugin)

namespace fs = std::filesystem;

namespace {

// A few distinct click tracks in the formats people drop most, made once;
// the files analysed cycle through them under names of their own, so that
// nothing can be kept by name.
std::vector<fs::path> makeFiles(int count, int seconds)
{
    const char* cacheVariable = std::getenv("QUINTREL_BENCH_CACHE");
    const fs::path cache = fs::path(cacheVariable ? cacheVariable : "/tmp/quintrel-bench") /
                           ("creep-" + std::to_string(seconds) + "s");
    fs::create_directories(cache);
    const std::vector<std::string> kinds{"mp3", "flac", "wav", "ogg", "m4a"};
    std::vector<fs::path> originals;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const double bpm = 96.0 + 9.0 * static_cast<double>(i);
        const fs::path file = cache / ("click-" + std::to_string(i) + "." + kinds[i]);
        if (!fs::exists(file)) {
            const std::string command =
                "ffmpeg -y -loglevel error -f lavfi -i 'aevalsrc=if(lt(mod(t\\," + std::to_string(60.0 / bpm) +
                ")\\,0.02)\\,0.8*sin(2*PI*1000*t)\\,0.05*sin(2*PI*220*t)):s=44100:d=" + std::to_string(seconds) +
                "' -ac 2 '" + file.string() + ".part." + kinds[i] + "' && mv '" + file.string() + ".part." + kinds[i] +
                "' '" + file.string() + "'";
            if (std::system(command.c_str()) != 0) {
                std::fprintf(stderr, "file_analysis_creep: ffmpeg could not make %s\n", file.c_str());
                std::exit(2);
            }
        }
        originals.push_back(file);
    }
    const fs::path named = cache / "named";
    fs::create_directories(named);
    std::vector<fs::path> files;
    for (int i = 0; i < count; ++i) {
        const fs::path& original = originals[static_cast<std::size_t>(i) % originals.size()];
        const fs::path file = named / ("track " + std::to_string(i) + original.extension().string());
        if (!fs::exists(file))
            fs::copy_file(original, file);
        files.push_back(file);
    }
    return files;
}

// Runs an event loop, as the window's own, until `done`: objects deleted
// later are deleted meanwhile, which processEvents() alone never does.
bool waitUntil(const std::function<bool()>& done)
{
    QEventLoop loop;
    bool timedOut = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(120000, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    if (!done())
        loop.exec();
    return !timedOut;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "window";
    const int count = argc > 2 ? std::atoi(argv[2]) : 200;
    const int seconds = argc > 3 ? std::atoi(argv[3]) : 30;
    if ((mode != "window" && mode != "store" && mode != "list") || count < 10 || seconds < 5) {
        std::fprintf(stderr, "usage: file_analysis_creep [window|store|list] [files >= 10] [seconds >= 5]\n");
        return 2;
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::vector<fs::path> files = makeFiles(count, seconds);
    // Settings of its own: choosing the File source must not change the user's.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((files.front().parent_path().parent_path() / "settings").string()));
    // A library of its own, empty: every file is analysed.
    const QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    QGuiApplication application(argc, argv);

    // One file at a time, each waited for; every analysis must give a tempo.
    std::function<bool(const fs::path&)> analyse;
    std::unique_ptr<quintrel::AppWindow> window;
    std::unique_ptr<quintrel::TempoStore> store;
    std::unique_ptr<quintrel::FileListModel> list;
    if (mode == "window") {
        window = std::make_unique<quintrel::AppWindow>();
        if (!window->load())
            return 2;
        window->window()->show();
        analyse = [&](const fs::path& file) {
            quintrel::openFiles(window->store(), window->files(),
                                {QUrl::fromLocalFile(QString::fromStdString(file.string()))});
            return waitUntil([&] { return !window->store().analysing(); }) && window->store().fileResult();
        };
    } else if (mode == "store") {
        store = std::make_unique<quintrel::TempoStore>(quintrel::systemStorePlatform());
        analyse = [&](const fs::path& file) {
            store->analyse(file);
            return waitUntil([&] { return !store->analysing(); }) && store->fileResult();
        };
    } else {
        list = std::make_unique<quintrel::FileListModel>();
        analyse = [&](const fs::path& file) {
            const int row = list->rowCount();
            list->addPaths({file});
            return waitUntil([&] { return list->analysedCount() == row + 1; }) && list->result(row);
        };
    }
    QCoreApplication::processEvents();
    const double idle = residentMegabytes();

    // Heap in use against memory the allocator holds free: a leak grows the
    // first, memory kept in malloc's arenas the second.
    const auto measure = [](int files) {
        const struct mallinfo2 heap = mallinfo2();
        const double resident = residentMegabytes();
        std::printf("  after %3d: RSS %.1f MB, heap in use %.1f MB, held free %.1f MB\n", files, resident,
                    static_cast<double>(heap.uordblks) / 1048576.0, static_cast<double>(heap.fordblks) / 1048576.0);
        return resident;
    };
    double afterTen = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        if (!analyse(files[static_cast<std::size_t>(i)])) {
            std::fprintf(stderr, "file_analysis_creep: no tempo for %s\n", files[static_cast<std::size_t>(i)].c_str());
            return 2;
        }
        if (i + 1 == 10)
            afterTen = measure(10);
        else if ((i + 1) % 50 == 0 && i + 1 < count)
            measure(i + 1);
    }
    const double afterAll = measure(count);
    std::printf("%s, %d files of %d s: RSS idle %.1f MB, after 10 %.1f MB, after %d %.1f MB: %+.1f MB, %lld ms\n",
                mode.c_str(), count, seconds, idle, afterTen, count, afterAll, afterAll - afterTen,
                static_cast<long long>(timer.elapsed()));
}
