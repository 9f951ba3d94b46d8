// The file on show: analysed alone through the file jobs, or followed from
// the list's selection.

#include "state/file/file_part.hpp"

#include "state/dances/dance_setting.hpp"
#include "state/file/file_jobs.hpp"
#include "analysis/tempo/tempo_sections.hpp"
#include "state/list/file_list_model.hpp"
#include "state/qt_values.hpp"
#include "state/range/range_setting.hpp"
#include "tags/tempo_tags.hpp"

#include <QFile>

#include <utility>

namespace quintrel {

namespace {

// The last component of a file's path, also for a path that ends in a separator.
QString lastPathComponent(const std::filesystem::path& file)
{
    auto name = file.filename();
    if (name.empty())
        name = file.parent_path().filename();
    return QFile::decodeName(QByteArray::fromStdString(name.native()));
}

} // namespace

FilePart::FilePart(FileJobs& jobs, const RangeSetting& range, const DanceSetting& dances)
    : jobs_(jobs), range_(range), dances_(dances), tags_(jobs)
{
    connect(&tags_, &FileTags::tagsChanged, this, &FilePart::tagsChanged);
    connect(&tags_, &FileTags::ownerChangeAsked, this, &FilePart::ownerChangeAsked);
}

FilePart::~FilePart()
{
    // Nobody is left to show the running analysis's outcome.
    jobs_.stopAnalyses();
}

void FilePart::analyse(const std::filesystem::path& file)
{
    // An earlier call still analysing is superseded: asked to stop, and its
    // outcome dropped when it comes.
    jobs_.stopAnalyses();
    setName(lastPathComponent(file));
    showsListed_ = false;
    search_.reset();
    listed_.reset();
    ranged_.reset();
    taken_.reset();
    map_.reset();
    showResult();
    setError(std::nullopt);
    emit factorReset();
    setAnalysing(true);
    tags_.open(file);
    // Local files need no sandbox grant here, so there is no access to ask
    // for before the analysis nor to end after it.
    if (library_)
        lookUp(file);
    else
        analyseNow(file, {}, std::nullopt);
}

void FilePart::finish(const AnalysisOutcome& outcome)
{
    if (outcome.cancelled)
        return; // superseded
    setAnalysing(false);
    if (outcome.error) {
        setError(outcome.error);
        return;
    }
    search_ = outcome.search;
    listed_.reset();
    ranged_ = outcome.ranged;
    map_ = outcome.map;
    showResult();
    if (!outcome.search)
        setError(FileFailure{noSteadyBeatText()});
}

void FilePart::follow(FileListModel* list)
{
    for (auto* connection : {&listSelection_, &listData_, &listReset_, &listDances_})
        disconnect(*connection);
    list_ = list;
    if (!list)
        return;
    list->setTempoRange(range_.range());
    list->setDancesShown(dances_.shown());
    listDances_ = connect(&dances_, &DanceSetting::changed, list,
                          [this] { list_->setDancesShown(dances_.shown()); });
    listSelection_ = connect(list, &FileListModel::selectedRowChanged, this, &FilePart::showSelected);
    // A result that lands in the selected row reaches the read-out at once.
    listData_ = connect(list, &FileListModel::dataChanged, this,
                        [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                            const int selected = list_->selectedRow();
                            if (selected >= topLeft.row() && selected <= bottomRight.row())
                                showSelected();
                        });
    listReset_ = connect(list, &FileListModel::modelReset, this, &FilePart::forget);
}

void FilePart::showSelected()
{
    if (list_)
        showListed(*list_, list_->selectedRow());
}

void FilePart::showListed(const FileListModel& list, int row)
{
    if (row < 0 || row >= list.rowCount())
        return;
    setName(lastPathComponent(list.path(row)));
    showsListed_ = true;
    ++lookUpsAsked_;
    search_.reset();
    ranged_.reset();
    taken_.reset();
    map_.reset();
    listed_ = list.rangedResults(row);
    showResult();
    setError(list.failure(row));
    emit listedFactorShown(list.factor(row));
}

std::optional<double> FilePart::listedFactor() const
{
    if (!showsListed_ || !list_ || list_->selectedRow() < 0)
        return std::nullopt;
    return list_->factor(list_->selectedRow());
}

void FilePart::setListedFactor(double factor)
{
    if (showsListed_ && list_)
        list_->setFactor(list_->selectedRow(), factor);
}

void FilePart::forget()
{
    jobs_.stopAnalyses();
    ++lookUpsAsked_;
    setAnalysing(false);
    showsListed_ = false;
    setName(std::nullopt);
    search_.reset();
    listed_.reset();
    ranged_.reset();
    taken_.reset();
    map_.reset();
    showResult();
    setError(std::nullopt);
    emit factorReset();
    tags_.close();
}

void FilePart::refold()
{
    // The list first: the row on show is read back from it.
    if (list_)
        list_->setTempoRange(range_.range());
    if (search_ || listed_)
        showResult();
    else if (map_)
        rebuildPlot();
}

void FilePart::showResult()
{
    std::optional<Result> shown = foundResult();
    readings_.reset();
    if (shown) {
        const std::optional<RangedResults>& levels = listed_ ? listed_ : ranged_;
        const std::optional<double> taken =
            showsListed_ && list_ && list_->selectedRow() >= 0 ? list_->takenTempo(list_->selectedRow()) : taken_;
        readings_ = offeredReadings(shown->bpm, levels ? levels->levelsUnder(range_.range()) : TempoLevels{}, taken,
                                    range_.range());
        shown->bpm = readings_->base;
    }
    setResult(shown);
}

MeterReading FilePart::meter() const
{
    if (listed_)
        return listed_->meter();
    if (search_)
        return search_->meter;
    return {};
}

void FilePart::takeReading(double bpm)
{
    setTaken(bpm);
}

void FilePart::backToFound()
{
    setTaken(std::nullopt);
}

void FilePart::setTaken(std::optional<double> bpm)
{
    if (!result_)
        return;
    if (showsListed_ && list_) {
        // The row keeps it; its change comes back here as the row's.
        list_->takeReading(list_->selectedRow(), bpm);
        return;
    }
    taken_ = bpm;
    showResult();
    emit factorReset();
}

std::optional<FilePart::Result> FilePart::foundResult() const
{
    const auto& range = range_.range();
    if (listed_)
        return listed_->under(range);
    if (!search_)
        return std::nullopt;
    if (!range)
        return search_->result;
    return applyTempoRange(*search_, *range).result;
}

void FilePart::setName(std::optional<QString> name)
{
    name_ = std::move(name);
    emit nameChanged();
}

void FilePart::setResult(std::optional<Result> result)
{
    result_ = result;
    emit resultChanged();
    rebuildPlot();
}

void FilePart::rebuildPlot()
{
    if (map_) {
        const TempoMap map = map_->map(range_.range());
        std::optional<double> reference;
        if (result_)
            reference = result_->bpm;
        plot_ = TempoPlotModel(map, tempoSections(map), reference);
    } else {
        plot_ = TempoPlotModel();
    }
    emit plotChanged();
}

QString FilePart::summary() const
{
    return toQString(plot_.summary());
}

QVariant FilePart::tagTempoVariant() const
{
    const auto& tempo = tags_.tempo();
    return tempo ? QVariant(*tempo) : QVariant();
}

QVariant FilePart::tagNote() const
{
    const auto& tempo = tags_.tempo();
    if (!tempo)
        return {};
    return tr("Tags say %1").arg(QString::fromStdString(tags::displayTempo(*tempo)));
}

QVariant FilePart::tagMessageVariant() const
{
    return toVariant(tags_.message());
}

QVariant FilePart::tagErrorVariant() const
{
    return toVariant(tags_.error());
}

void FilePart::setAnalysing(bool analysing)
{
    analysing_ = analysing;
    emit analysingChanged();
}

std::optional<QString> FilePart::error() const
{
    return failure_ ? std::optional<QString>(failure_->text) : std::nullopt;
}

QVariant FilePart::errorDetailVariant() const
{
    return failure_ && !failure_->detail.isEmpty() ? QVariant(failure_->detail) : QVariant();
}

void FilePart::setError(std::optional<FileFailure> failure)
{
    failure_ = std::move(failure);
    emit errorChanged();
}

void FilePart::writeTagsChangingOwner()
{
    tags_.writeChangingOwner();
}

} // namespace quintrel
