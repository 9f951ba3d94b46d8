// What a long list costs in memory: RSS before and after a list of N files
// is filled with finished results, each from a search of real size (the
// analysis itself is replaced, so only the list's own memory is measured;
// the list keeps results, not searches).
//   file_list_memory [files] [lags]     defaults 10000 and 1381

#include "resident_memory.hpp"
#include "state/file_list_model.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    const std::size_t lags = argc > 2 ? static_cast<std::size_t>(std::atol(argv[2])) : 1381;

    quintrel::FileListPlatform platform;
    platform.maxParallel = 4;
    // The size of a real search's autocorrelation: lags 0 .. 1380.
    platform.estimateFile = [lags](const std::filesystem::path&, std::stop_token, quintrel::TempoMapSearch*) {
        return std::optional<quintrel::TempoEstimator::Search>(
            quintrel::TempoEstimator::Search{{120.0, 0.7}, false, std::vector<float>(lags, 0.5f)});
    };
    quintrel::FileListModel list(platform);
    // The paths handed over are the caller's, made before measuring.
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < count; ++i)
        files.emplace_back("/music/library/artist " + std::to_string(i % 100) + "/track " + std::to_string(i) + ".mp3");
    QCoreApplication::processEvents();
    const double before = residentMegabytes();

    QElapsedTimer timer;
    timer.start();
    list.addPaths(files);
    while (list.analysedCount() < count)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const double after = residentMegabytes();
    std::printf("%d files: RSS %.1f MB before, %.1f MB after, %.1f MB added (%.2f KB a file), %lld ms\n", count,
                before, after, after - before, (after - before) * 1024.0 / count,
                static_cast<long long>(timer.elapsed()));
}
