// What a long list costs in memory: RSS before and after a list of N files
// is filled with finished results, each from a search of real size (the
// analysis itself is replaced, so only the list's own memory is measured;
// the list keeps results, not searches). Each file also brings the windows
// of a four-minute track's tempo over time, every other one with a change
// of tempo halfway, of which the list keeps the sections.
//   file_list_memory [files] [lags] [windows]     defaults 10000, 1381 and 77
// (0 windows: files without a map).

#include "resident_memory.hpp"
#include "state/list/file_list_model.hpp"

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
    const int windows = argc > 3 ? std::atoi(argv[3]) : 77;

    quintrel::FileListPlatform platform;
    platform.maxParallel = 4;
    // The size of a real search's autocorrelation: lags 0 .. 1380.
    platform.estimateFile = [lags, windows](const std::filesystem::path& file, std::stop_token,
                                            quintrel::TempoMapSearch* map) {
        if (map) {
            // A 12 s window's autocorrelation: lags 0 .. 516.
            const bool changes = file.stem().string().back() % 2 == 1;
            std::vector<quintrel::TempoMapSearch::Window> found;
            for (int i = 0; i < windows; ++i) {
                const double bpm = changes && i > windows / 2 ? 126.0 : 120.0;
                found.push_back({6.0 + 3.0 * i, quintrel::TempoEstimator::Search{{bpm, 0.7}, false,
                                                                                 std::vector<float>(517, 0.5f), {}}});
            }
            *map = quintrel::TempoMapSearch(std::move(found), 12.0 + 3.0 * (windows - 1));
        }
        return std::optional<quintrel::TempoEstimator::Search>(
            quintrel::TempoEstimator::Search{{120.0, 0.7}, false, std::vector<float>(lags, 0.5f), {}});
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
