#include "state/tempo_store.hpp"

#include "analysis/errors.hpp"
#include "input/audio_input.hpp"
#include "input/audio_input_error.hpp"
#include "input/qt/qt_main_thread.hpp"
#include "state/file_list_model.hpp"
#include "state/file_tags.hpp"
#include "state/live_smoothing.hpp"
#include "state/readout.hpp"
#include "state/main_thread.hpp"
#include "state/ranged_results.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QPointer>
#include <QSettings>
#include <QThreadPool>
#include <QVariantMap>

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

QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString listeningStartedText()
{
    // The first estimate needs AudioInput::minimumFill of audio.
    constexpr int secondsToFirstTempo = 6;
    return QStringLiteral("Listening\u2026 the first tempo appears after about %1 seconds").arg(secondsToFirstTempo);
}

const QString measuringText = QStringLiteral("Tempo of the last 10 seconds");
const QString noSignalText = QStringLiteral("No signal on this input");
const QString noBeatText = QStringLiteral("No steady beat");
const QString stoppedWithTempoText = QStringLiteral("Stopped \u2014 last measured tempo");
const QString noDeviceText = QStringLiteral("No audio input found.");
const QString noBeatInFileText = QStringLiteral("No steady beat found in this file.");

QVariant toVariant(const std::optional<QString>& text)
{
    return text ? QVariant(*text) : QVariant();
}

QVariant toVariant(const std::optional<TempoEstimator::Result>& result)
{
    if (!result)
        return {};
    return QVariantMap{{QStringLiteral("bpm"), result->bpm}, {QStringLiteral("confidence"), result->confidence}};
}

QVariantMap toVariantMap(const InputDevice& device)
{
    return QVariantMap{{QStringLiteral("id"), device.id},
                       {QStringLiteral("name"), QString::fromStdString(device.name)},
                       {QStringLiteral("channels"), static_cast<qlonglong>(device.channels)}};
}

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

struct TempoStore::State {
    StorePlatform platform;

    Source source = Source::tap;
    double factor = 1.0;
    TapTempo tap{{}, 3.0, 16};
    std::optional<QString> fileName;
    std::optional<Result> fileResult;
    bool analysing = false;
    std::optional<QString> fileError;
    // Stops the analysis of the latest analyse call; every token handed out
    // before belongs to a superseded one and has been asked to stop.
    std::stop_source latestAnalysis;
    std::vector<InputDevice> devices;
    std::optional<std::uint32_t> deviceID;
    ChannelMode channelMode = ChannelMode::stereo;
    bool isListening = false;
    float level = 0;
    std::optional<Result> liveResult;
    QString liveStatus;
    std::optional<QString> inputError;
    std::optional<TempoRange> tempoRange;

    LiveSmoothing smoothing;
    // What fileResult was found in, kept so that a new tempo range refolds
    // it without decoding the file again: the search of a file analysed
    // here, or what the list keeps of a listed file's.
    std::optional<TempoEstimator::Search> fileSearch;
    std::optional<RangedResults> listedResults;
};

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

// ---------------------------------------------------------------------------
// Listening

void TempoStore::toggleListening()
{
    if (state_->isListening)
        stopListening();
    else
        startListening();
}

void TempoStore::startListening()
{
    // Asked on every start and restart: the answer is not remembered.
    state_->platform.requestMicrophoneAccess([self = QPointer<TempoStore>(this)](bool granted) {
        onMainThread(self, [granted](TempoStore& store) { store.permissionAnswered(granted); });
    });
}

void TempoStore::permissionAnswered(bool granted)
{
    if (granted)
        beginListening();
    else
        setInputError(QString::fromUtf8(AudioInputError::permissionDenied().what()));
}

void TempoStore::beginListening()
{
    const auto device = selectedDevice();
    if (!device) {
        setInputError(noDeviceText);
        return;
    }
    // A one-channel device has no input 2; the chosen mode is kept for the next device.
    const ChannelMode mode = device->channels >= 2 ? state_->channelMode : ChannelMode::left;
    try {
        state_->platform.input->start(device->id, mode);
    } catch (const std::exception& error) {
        setIsListening(false);
        setInputError(QString::fromUtf8(error.what()));
        return;
    }
    setIsListening(true);
    setInputError(std::nullopt);
    state_->smoothing.reset();
    setLiveResult(std::nullopt);
    setFactor(1.0);
    setLiveStatus(listeningStartedText());
}

void TempoStore::stopListening()
{
    if (!state_->isListening)
        return;
    state_->platform.input->stop();
    setIsListening(false);
    setLevel(0);
    // The last tempo stays on show, and the smoothing is kept until the next start.
    setLiveStatus(state_->liveResult ? stoppedWithTempoText : QString());
}

void TempoStore::inputFailed(const QString& message)
{
    // The input has stopped itself already; stopping again is harmless.
    stopListening();
    setInputError(message);
}

void TempoStore::refreshDevices()
{
    setDevices(state_->platform.listDevices());
    if (selectedDevice())
        return;

    std::optional<std::uint32_t> chosen = state_->platform.defaultDevice();
    if (!chosen && !state_->devices.empty())
        chosen = state_->devices.front().id;
    setDeviceID(chosen);
}

void TempoStore::receive(std::optional<Result> estimate)
{
    if (!state_->isListening)
        return; // late deliveries of a stopped capture
    LiveSmoothing& smoothing = state_->smoothing;

    if (!estimate) {
        const auto misses = smoothing.miss();
        if (misses >= LiveSmoothing::statusMisses)
            setLiveStatus(state_->level < silenceLevel ? noSignalText : noBeatText);
        if (misses >= LiveSmoothing::clearMisses) {
            setLiveResult(std::nullopt);
            smoothing.recent.clear();
        }
        return;
    }
    setLiveResult(smoothing.add(*estimate));
    setLiveStatus(measuringText);
}

// ---------------------------------------------------------------------------
// The QML faces of optional and non-Qt values

QVariant TempoStore::bpmVariant() const
{
    const auto value = bpm();
    return value ? QVariant(*value) : QVariant();
}

QVariant TempoStore::confidenceVariant() const
{
    const auto value = confidence();
    return value ? QVariant(*value) : QVariant();
}

int TempoStore::tapCount() const
{
    return static_cast<int>(state_->tap.taps.size());
}

QVariant TempoStore::fileNameVariant() const
{
    return toVariant(state_->fileName);
}

QVariant TempoStore::fileResultVariant() const
{
    return toVariant(state_->fileResult);
}

QVariant TempoStore::fileErrorVariant() const
{
    return toVariant(state_->fileError);
}

QVariantList TempoStore::devicesVariant() const
{
    QVariantList list;
    for (const InputDevice& device : state_->devices)
        list.push_back(toVariantMap(device));
    return list;
}

QVariant TempoStore::deviceIDVariant() const
{
    return state_->deviceID ? QVariant(*state_->deviceID) : QVariant();
}

void TempoStore::setDeviceIDVariant(const QVariant& id)
{
    bool isNumber = false;
    const uint value = id.toUInt(&isNumber);
    setDeviceID(id.isNull() || !isNumber ? std::nullopt : std::optional<std::uint32_t>(value));
}

QVariant TempoStore::selectedDeviceVariant() const
{
    const auto device = selectedDevice();
    return device ? QVariant(toVariantMap(*device)) : QVariant();
}

int TempoStore::channelModeIndex() const
{
    const auto found = std::find(allChannelModes.begin(), allChannelModes.end(), state_->channelMode);
    return static_cast<int>(found - allChannelModes.begin());
}

void TempoStore::setChannelModeIndex(int index)
{
    if (index >= 0 && static_cast<std::size_t>(index) < allChannelModes.size())
        setChannelMode(allChannelModes[static_cast<std::size_t>(index)]);
}

int TempoStore::tempoRangeIndex() const
{
    if (!state_->tempoRange)
        return 0;
    const auto& offered = offeredTempoRanges();
    const auto found = std::find(offered.begin(), offered.end(), *state_->tempoRange);
    return found == offered.end() ? -1 : 1 + static_cast<int>(found - offered.begin());
}

void TempoStore::setTempoRangeIndex(int index)
{
    const auto& offered = offeredTempoRanges();
    if (index == 0)
        setTempoRange(std::nullopt);
    else if (index > 0 && static_cast<std::size_t>(index) <= offered.size())
        setTempoRange(offered[static_cast<std::size_t>(index - 1)]);
}

QVariant TempoStore::liveResultVariant() const
{
    return toVariant(state_->liveResult);
}

QVariant TempoStore::inputErrorVariant() const
{
    return toVariant(state_->inputError);
}

QStringList TempoStore::sourceNames()
{
    QStringList names;
    for (const Source source : allSources)
        names.push_back(toQString(rawValue(source)));
    return names;
}

QString TempoStore::tempoRangeName() const
{
    return toQString(quintrel::tempoRangeName(state_->tempoRange));
}

QStringList TempoStore::tempoRangeNames()
{
    QStringList names{toQString(quintrel::tempoRangeName(std::nullopt))};
    for (const TempoRange& range : offeredTempoRanges())
        names.push_back(toQString(quintrel::tempoRangeName(range)));
    return names;
}

QStringList TempoStore::channelModeNames()
{
    QStringList names;
    for (const ChannelMode mode : allChannelModes)
        names.push_back(toQString(rawValue(mode)));
    return names;
}

} // namespace quintrel
