// The file's map kept for the plot, refolded when the range changes, and the
// estimator that makes it beside the tempo.

#include "ui/file_tempo_map.hpp"

#include "analysis/file_search.hpp"

#include <QFile>
#include <QJSEngine>

#include <atomic>
#include <utility>

namespace quintrel {

namespace {

// The latest analysis started: an earlier one that still ends is dropped, as
// the store drops its tempo.
std::atomic<std::uint64_t> latestAnalysis = 0;

QString nameOf(const std::filesystem::path& file)
{
    auto name = file.filename();
    // A path that ends in a slash has an empty filename: "/music/set/" takes its name from the
    // parent path "/music/set", giving "set".
    if (name.empty())
        name = file.parent_path().filename();
    return QFile::decodeName(QByteArray::fromStdString(name.native()));
}

} // namespace

FileTempoMap& FileTempoMap::instance()
{
    static FileTempoMap* const map = new FileTempoMap; // lives as long as the process
    return *map;
}

FileTempoMap* FileTempoMap::create(QQmlEngine*, QJSEngine*)
{
    // Without this the QML engine would own the object it gets here and delete it on its way out,
    // though instance() still hands it out.
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void FileTempoMap::setStore(TempoStore* store)
{
    // The old store must be let go first, or its signals would go on rebuilding the map. store_ is
    // a QPointer, so a store already destroyed reads as null here.
    if (store_)
        disconnect(store_, nullptr, this, nullptr);
    store_ = store;
    if (store) {
        connect(store, &TempoStore::tempoRangeChanged, this, &FileTempoMap::rebuild);
        connect(store, &TempoStore::fileResultChanged, this, &FileTempoMap::rebuild);
    }
    rebuild();
}

void FileTempoMap::show(const QString& fileName, TempoMapSearch search)
{
    fileName_ = fileName;
    search_ = std::move(search);
    rebuild();
}

void FileTempoMap::clear()
{
    // An empty search goes through the same rebuild, so the name, the model and the changed signal
    // stay in step.
    show({}, {});
}

QString FileTempoMap::summary() const
{
    return QString::fromStdString(model_.summary());
}

void FileTempoMap::rebuild()
{
    const std::optional<TempoRange> range = store_ ? store_->tempoRange() : std::nullopt;
    const TempoMap map = search_.map(range);
    std::optional<double> reference;
    if (store_ && store_->fileResult())
        reference = store_->fileResult()->bpm;
    model_ = TempoPlotModel(map, tempoSections(map), reference);
    emit changed();
}

FileEstimator FileTempoMap::estimatorWithMap()
{
    // Fetched now rather than inside the lambda, so that the object is made on the calling thread
    // and not on a worker's; the queued calls below run on the thread it belongs to.
    FileTempoMap* const target = &instance();
    return [target](const std::filesystem::path& file, std::stop_token stop, TempoMapSearch* wanted) {
        // The number is taken before the search starts: if analysis 1 ends after analysis 2 has
        // begun, 1 no longer equals latestAnalysis and its map is dropped.
        const std::uint64_t analysis = ++latestAnalysis;
        TempoMapSearch map;
        auto tempo = searchFileOnBudget(file, {.stop = std::move(stop), .map = &map});
        // Copied before the map is moved into the queued call below; the other way round the
        // caller would get a moved-from map.
        if (wanted)
            *wanted = map;
        QMetaObject::invokeMethod(
            target,
            [target, analysis, name = nameOf(file), map = std::move(map)]() mutable {
                if (analysis == latestAnalysis)
                    target->show(name, std::move(map));
            },
            Qt::QueuedConnection);
        return tempo;
    };
}

} // namespace quintrel
