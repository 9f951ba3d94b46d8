#include "state/tempo_store.hpp"

#include "analysis/errors.hpp"
#include "input/audio_input.hpp"
#include "input/qt/qt_main_thread.hpp"
#include "state/file_list_model.hpp"
#include "state/file_tags.hpp"
#include "state/main_thread.hpp"
#include "state/qt_values.hpp"
#include "state/ranged_results.hpp"
#include "state/readout.hpp"
#include "state/store_state.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QPointer>
#include <QSettings>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <exception>
#include <stdexcept>
#include <utility>

namespace quintrel {

namespace {

const QString sourceKey = QStringLiteral("source");
// "80-160" for a range, absent for "Any".
const QString tempoRangeKey = QStringLiteral("tempoRange");

const QString noBeatInFileText = QStringLiteral("No steady beat found in this file.");

// The last component of a file's path, also for a path that ends in a separator.
QString lastPathComponent(const std::filesystem::path& file)
{
    auto name = file.filename();
    if (name.empty())
        name = file.parent_path().filename();
    return QFile::decodeName(QByteArray::fromStdString(name.native()));
}


} // namespace

StorePlatform StorePlatform::system()
{
    StorePlatform platform;
    platform.settings = std::make_shared<QSettings>(QStringLiteral("Quintrel"), QStringLiteral("Quintrel"));
    platform.input = AudioInput::create(std::make_shared<QtMainThread>());
    platform.listDevices = [] { return InputDevice::all(); };
    platform.defaultDevice = [] { return InputDevice::defaultID(); };
    platform.watchDevices = [](std::function<void()> changed) { return InputDevice::watch(std::move(changed)); };
    platform.noDeviceReason = []() -> std::optional<std::string> {
        if (const auto reason = InputDevice::unavailableReason())
            return reason->what();
        return std::nullopt;
    };
    platform.requestMicrophoneAccess = [](std::function<void(bool granted)> answer) {
        // Linux asks the user nothing; answer later, as a platform that asks would.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [answer = std::move(answer)] { answer(true); }, Qt::QueuedConnection);
    };
    platform.now = [] { return TapTime(std::chrono::system_clock::now()); };
    platform.estimateFile = decodeAndEstimate;
    return platform;
}

std::optional<TempoEstimator::Search> StorePlatform::decodeAndEstimate(const std::filesystem::path& file,
                                                                       std::stop_token stop)
{
    DecodeOptions options;
    options.stop = std::move(stop);
    return TempoEstimator::searchFile(file, options);
}


struct TempoStore::AnalysisOutcome {
    std::optional<TempoEstimator::Search> search;
    std::optional<QString> error; // set when the analysis failed
};

TempoStore::TempoStore(StorePlatform platform, QObject* parent)
    : QObject(parent), state_(std::make_unique<State>()), tags_(std::make_unique<FileTags>())
{
    if (!platform.settings || !platform.input || !platform.listDevices || !platform.defaultDevice ||
        !platform.requestMicrophoneAccess || !platform.now || !platform.estimateFile || !platform.readTagTempo ||
        !platform.writeTagTempo)
        throw std::invalid_argument("TempoStore needs every member of StorePlatform");
    state_->platform = std::move(platform);
    tags_->read = state_->platform.readTagTempo;
    tags_->write = state_->platform.writeTagTempo;
    connectFileTags();

    // Restored without the observer: nothing is written back, listening is not touched.
    const QString stored = state_->platform.settings->value(sourceKey).toString();
    state_->source = sourceFromRaw(stored.toStdString()).value_or(Source::tap);
    // Only a range the window offers is restored; anything else is "Any".
    const QString storedRange = state_->platform.settings->value(tempoRangeKey).toString();
    for (const TempoRange& range : offeredTempoRanges()) {
        if (storedRange == toQString(range.text()))
            state_->tempoRange = range;
    }

    refreshDevices();

    // The input may outlive the store (it is shared), so its callbacks hold
    // the store weakly.
    LiveInput& input = *state_->platform.input;
    input.tempoRange = state_->tempoRange;
    const QPointer<TempoStore> self(this);
    input.onLevel = [self](float level) {
        if (self)
            self->setLevel(level);
    };
    input.onEstimate = [self](std::optional<Result> estimate) {
        if (self)
            self->receive(estimate);
    };
    input.onFailure = [self](const std::exception& error) {
        if (self)
            self->inputFailed(QString::fromUtf8(error.what()));
    };
    if (state_->platform.watchDevices) {
        state_->deviceWatch = state_->platform.watchDevices(
            [self] { onMainThread(self, [](TempoStore& store) { store.catalogueChanged(); }); });
    }
}

TempoStore::~TempoStore()
{
    // Nobody is left to show the running analysis's outcome.
    state_->latestAnalysis.request_stop();
}

// ---------------------------------------------------------------------------
// Published state

Source TempoStore::source() const
{
    return state_->source;
}

void TempoStore::setSource(Source source)
{
    state_->source = source;
    emit sourceChanged();
    emit readoutChanged();

    QSettings& settings = *state_->platform.settings;
    settings.setValue(sourceKey, toQString(rawValue(source)));
    settings.sync(); // the process may end without a chance to flush
    if (source != Source::input)
        stopListening();
}

double TempoStore::factor() const
{
    return state_->factor;
}

void TempoStore::setFactor(double factor)
{
    state_->factor = factor;
    emit factorChanged();
    emit readoutChanged();
}

const TapTempo& TempoStore::tap() const
{
    return state_->tap;
}

void TempoStore::setTap(TapTempo tap)
{
    state_->tap = std::move(tap);
    emit tapChanged();
    emit readoutChanged();
}

const std::optional<QString>& TempoStore::fileName() const
{
    return state_->fileName;
}

void TempoStore::setFileName(std::optional<QString> name)
{
    state_->fileName = std::move(name);
    emit fileNameChanged();
}

const std::optional<TempoStore::Result>& TempoStore::fileResult() const
{
    return state_->fileResult;
}

void TempoStore::setFileResult(std::optional<Result> result)
{
    state_->fileResult = result;
    emit fileResultChanged();
    emit readoutChanged();
}

bool TempoStore::analysing() const
{
    return state_->analysing;
}

void TempoStore::setAnalysing(bool analysing)
{
    state_->analysing = analysing;
    emit analysingChanged();
}

const std::optional<QString>& TempoStore::fileError() const
{
    return state_->fileError;
}

void TempoStore::setFileError(std::optional<QString> message)
{
    state_->fileError = std::move(message);
    emit fileErrorChanged();
}

const std::vector<InputDevice>& TempoStore::devices() const
{
    return state_->devices;
}

void TempoStore::setDevices(std::vector<InputDevice> devices)
{
    state_->devices = std::move(devices);
    emit devicesChanged();
    emit selectedDeviceChanged();
}

std::optional<std::uint32_t> TempoStore::deviceID() const
{
    return state_->deviceID;
}

void TempoStore::setDeviceID(std::optional<std::uint32_t> id)
{
    state_->deviceID = id;
    emit deviceIDChanged();
    emit selectedDeviceChanged();
    if (state_->isListening)
        startListening();
}

ChannelMode TempoStore::channelMode() const
{
    return state_->channelMode;
}

void TempoStore::setChannelMode(ChannelMode mode)
{
    state_->channelMode = mode;
    emit channelModeChanged();
    if (state_->isListening)
        startListening();
}

bool TempoStore::isListening() const
{
    return state_->isListening;
}

void TempoStore::setIsListening(bool listening)
{
    state_->isListening = listening;
    emit isListeningChanged();
}

float TempoStore::level() const
{
    return state_->level;
}

void TempoStore::setLevel(float level)
{
    state_->level = level;
    emit levelChanged();
}

const std::optional<TempoStore::Result>& TempoStore::liveResult() const
{
    return state_->liveResult;
}

void TempoStore::setLiveResult(std::optional<Result> result)
{
    state_->liveResult = result;
    emit liveResultChanged();
    emit readoutChanged();
}

const QString& TempoStore::liveStatus() const
{
    return state_->liveStatus;
}

void TempoStore::setLiveStatus(QString status)
{
    state_->liveStatus = std::move(status);
    emit liveStatusChanged();
}

const std::optional<QString>& TempoStore::inputError() const
{
    return state_->inputError;
}

void TempoStore::setInputError(std::optional<QString> message)
{
    state_->inputError = std::move(message);
    emit inputErrorChanged();
}

const std::optional<TempoRange>& TempoStore::tempoRange() const
{
    return state_->tempoRange;
}

void TempoStore::setTempoRange(std::optional<TempoRange> range)
{
    state_->tempoRange = range;
    QSettings& settings = *state_->platform.settings;
    if (range)
        settings.setValue(tempoRangeKey, toQString(range->text()));
    else
        settings.remove(tempoRangeKey);
    settings.sync();

    // Estimates under way were folded into the old range; the input drops
    // them. The kept ones were too, and the smoothing's octave correction
    // would pull new estimates back to their octave.
    state_->platform.input->tempoRange = range;
    state_->smoothing.recent.clear();
    emit tempoRangeChanged();
    if (state_->fileSearch || state_->listedResults)
        setFileResult(rangedFileResult());
    emit readoutChanged();
}

// ---------------------------------------------------------------------------
// Derived values

std::optional<double> TempoStore::bpm() const
{
    std::optional<double> base;
    switch (state_->source) {
    case Source::tap:
        base = state_->tap.bpm();
        break;
    case Source::file:
        if (state_->fileResult)
            base = state_->fileResult->bpm;
        break;
    case Source::input:
        if (state_->liveResult)
            base = state_->liveResult->bpm;
        break;
    }
    if (!base)
        return std::nullopt;
    return *base * state_->factor;
}

std::optional<double> TempoStore::confidence() const
{
    const std::optional<Result>* result = nullptr;
    switch (state_->source) {
    case Source::tap:
        return std::nullopt;
    case Source::file:
        result = &state_->fileResult;
        break;
    case Source::input:
        result = &state_->liveResult;
        break;
    }
    if (!result || !*result)
        return std::nullopt;
    return (*result)->confidence;
}

bool TempoStore::inRange() const
{
    const std::optional<Result>* result = nullptr;
    if (state_->source == Source::file)
        result = &state_->fileResult;
    else if (state_->source == Source::input)
        result = &state_->liveResult;
    // Of a folded result, the same as the fold's own verdict: only a tempo
    // no octave brought into the range lies outside it.
    return !state_->tempoRange || !result || !*result || state_->tempoRange->holds((*result)->bpm);
}

std::optional<InputDevice> TempoStore::selectedDevice() const
{
    if (!state_->deviceID)
        return std::nullopt;
    const auto& devices = state_->devices;
    const auto found = std::find_if(devices.begin(), devices.end(),
                                    [id = *state_->deviceID](const InputDevice& device) { return device.id == id; });
    if (found == devices.end())
        return std::nullopt;
    return *found;
}

// ---------------------------------------------------------------------------
// Taps and the read-out's buttons

void TempoStore::registerTap()
{
    // Stale taps still count as a series here; TapTempo drops them itself.
    if (state_->tap.taps.empty())
        setFactor(1.0);
    TapTempo tapped = state_->tap;
    tapped.tap(state_->platform.now());
    setTap(std::move(tapped));
}

void TempoStore::halveTempo()
{
    const auto shown = bpm();
    if (shown && *shown * 0.5 >= lowestShownTempo)
        setFactor(state_->factor * 0.5);
}

void TempoStore::doubleTempo()
{
    const auto shown = bpm();
    if (shown && *shown * 2.0 <= highestShownTempo)
        setFactor(state_->factor * 2.0);
}

void TempoStore::resetTaps()
{
    TapTempo emptied = state_->tap;
    emptied.taps.clear();
    setTap(std::move(emptied));
    setFactor(1.0);
}

// ---------------------------------------------------------------------------
// File analysis

void TempoStore::analyse(const QUrl& file)
{
    // A URL that names no local file goes through as it is; the decoder
    // reports that it can't open it.
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    analyse(std::filesystem::path(QFile::encodeName(path).toStdString()));
}

void TempoStore::analyse(const std::filesystem::path& file)
{
    // An earlier call still analysing is superseded: asked to stop, and its
    // outcome dropped when it comes.
    state_->latestAnalysis.request_stop();
    state_->latestAnalysis = std::stop_source();
    const std::stop_token stop = state_->latestAnalysis.get_token();

    setFileName(lastPathComponent(file));
    state_->fileSearch.reset();
    state_->listedResults.reset();
    setFileResult(std::nullopt);
    setFileError(std::nullopt);
    setFactor(1.0);
    setAnalysing(true);
    beginFileTags(file);

    // Local files need no sandbox grant here, so there is no access to ask
    // for before the analysis nor to end after it.
    QThreadPool::globalInstance()->start(
        [estimateFile = state_->platform.estimateFile, file, stop, self = QPointer<TempoStore>(this)] {
            onMainThread(self, [outcome = analyseFile(estimateFile, file, stop), stop](TempoStore& store) {
                // Stop is requested on the main thread, by the next analyse
                // call: once it is, this outcome is no longer the latest.
                if (!stop.stop_requested())
                    store.finishAnalysis(outcome);
            });
        });
}

void TempoStore::showListedFile(FileListModel* list, int row)
{
    if (!list || row < 0 || row >= list->rowCount())
        return;
    setFileName(lastPathComponent(list->path(row)));
    state_->fileSearch.reset();
    state_->listedResults = list->rangedResults(row);
    setFileResult(rangedFileResult());
    const QString error = list->index(row).data(FileListModel::ErrorRole).toString();
    setFileError(error.isEmpty() ? std::nullopt : std::optional<QString>(error));
    setFactor(1.0);
}

void TempoStore::forgetFile()
{
    state_->latestAnalysis.request_stop();
    state_->latestAnalysis = std::stop_source();
    setAnalysing(false);
    setFileName(std::nullopt);
    state_->fileSearch.reset();
    state_->listedResults.reset();
    setFileResult(std::nullopt);
    setFileError(std::nullopt);
    setFactor(1.0);
}

TempoStore::AnalysisOutcome TempoStore::analyseFile(const StorePlatform::FileEstimator& estimateFile,
                                                     const std::filesystem::path& file, std::stop_token stop)
{
    try {
        return {estimateFile(file, std::move(stop)), std::nullopt};
    } catch (const std::exception& error) {
        return {std::nullopt, QString::fromUtf8(error.what())};
    } catch (...) {
        return {std::nullopt, QString::fromUtf8(TempoError::unreadable().what())};
    }
}

void TempoStore::finishAnalysis(const AnalysisOutcome& outcome)
{
    setAnalysing(false);
    if (outcome.error) {
        setFileError(outcome.error);
        return;
    }
    state_->fileSearch = outcome.search;
    state_->listedResults.reset();
    setFileResult(rangedFileResult());
    if (!outcome.search)
        setFileError(noBeatInFileText);
}

std::optional<TempoStore::Result> TempoStore::rangedFileResult() const
{
    if (state_->listedResults)
        return state_->listedResults->under(state_->tempoRange);
    const auto& search = state_->fileSearch;
    if (!search)
        return std::nullopt;
    if (!state_->tempoRange)
        return search->result;
    return applyTempoRange(*search, *state_->tempoRange).result;
}

} // namespace quintrel
