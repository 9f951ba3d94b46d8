// How long the window's list takes to come back at launch, and what it then
// costs in memory, against the same list filled by analyses as before there
// was a library.
//   list_restore restore [files]    the last session's list of N files, every
//                                   one known to the library: time from the
//                                   list's start to its rows all shown with
//                                   their tempos, and RSS added
//   list_restore analysed [files]   the list of N files filled by analyses
//                                   (the analysis itself replaced, as in
//                                   file_list_memory): time and RSS added
// Defaults: 10000 files. Each file's search and tempo over time are of real
// size (1381 lags; 77 windows of 517, every other file changing tempo
// halfway). The files are empty files in a temporary folder: the library
// finds them by their stamp, as it finds files that did not change. Run it
// with bench/list_restore_compare, which runs both several times and prints
// the medians side by side.

#include "library/library.hpp"
#include "library/session_list.hpp"
#include "resident_memory.hpp"
#include "state/library/library_access.hpp"
#include "state/list/file_list_model.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using quintrel::TempoEstimator;
using quintrel::TempoMapSearch;

TempoEstimator::Search searchOf(double bpm)
{
    return TempoEstimator::Search{{bpm, 0.7}, false, std::vector<float>(1381, 0.5f), {}};
}

TempoMapSearch mapOf(const fs::path& file)
{
    const int windows = 77;
    const bool changes = file.stem().string().back() % 2 == 1;
    std::vector<TempoMapSearch::Window> found;
    for (int i = 0; i < windows; ++i) {
        const double bpm = changes && i > windows / 2 ? 126.0 : 120.0;
        found.push_back({6.0 + 3.0 * i, TempoEstimator::Search{{bpm, 0.7}, false, std::vector<float>(517, 0.5f), {}}});
    }
    return TempoMapSearch(std::move(found), 12.0 + 3.0 * (windows - 1));
}

int run(const char* mode, int count)
{
    const bool restore = std::strcmp(mode, "restore") == 0;
    QTemporaryDir folder;
    std::vector<fs::path> files;
    for (int i = 0; i < count; ++i) {
        const fs::path artist = fs::path(folder.path().toStdString()) / ("artist " + std::to_string(i % 100));
        fs::create_directories(artist);
        files.push_back(artist / ("track " + std::to_string(i) + ".mp3"));
        std::ofstream(files.back()) << "";
    }
    const fs::path libraryFile = fs::path(folder.path().toStdString()) / "data" / "quintrel" / "library.sqlite3";
    if (restore) {
        // What a first run left: every file analysed and kept, and the list.
        quintrel::library::Library library(libraryFile);
        for (int i = 0; i < count; ++i) {
            const fs::path& file = files[static_cast<std::size_t>(i)];
            library.store(*quintrel::library::FileStamp::of(file), "identity " + std::to_string(i),
                          {searchOf(120.0), mapOf(file)});
        }
        quintrel::library::SessionList session(libraryFile);
        session.save({files, "added", files.front()});
    }

    quintrel::FileListPlatform platform;
    platform.maxParallel = 4;
    std::atomic<int> analysed = 0;
    platform.estimateFile = [&analysed](const fs::path& file, std::stop_token, TempoMapSearch* map) {
        ++analysed;
        if (map)
            *map = mapOf(file);
        return std::optional<TempoEstimator::Search>(searchOf(120.0));
    };
    QCoreApplication::processEvents();
    const double before = residentMegabytes();
    QElapsedTimer timer;
    timer.start();
    {
        quintrel::FileListModel list(platform);
        if (restore)
            list.useLibrary(std::make_shared<quintrel::LibraryAccess>(libraryFile));
        else
            list.addPaths(files);
        qint64 listed = -1;
        while (list.analysedCount() < count || list.working()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (listed < 0 && list.rowCount() == count)
                listed = timer.elapsed();
        }
        const qint64 elapsed = timer.elapsed();
        // As the window does once no analysis runs (AppWindow): what the
        // worker threads freed goes back to the system.
        malloc_trim(0);
        const double after = residentMegabytes();
        std::printf("%s %d files: %lld ms to the rows, %lld ms to their names, RSS %.1f MB before, "
                    "%.1f MB added (%.2f KB a file), %d analysed\n",
                    mode, count, static_cast<long long>(elapsed), static_cast<long long>(listed), before,
                    after - before, (after - before) * 1024.0 / count, analysed.load());
        if (restore && list.analysedCount() != count)
            std::fprintf(stderr, "only %d of the rows came back with a result\n", list.analysedCount());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 2 || (std::strcmp(argv[1], "restore") != 0 && std::strcmp(argv[1], "analysed") != 0)) {
        std::fprintf(stderr, "usage: list_restore restore|analysed [files]\n");
        return 2;
    }
    return run(argv[1], argc > 2 ? std::atoi(argv[2]) : 10000);
}
