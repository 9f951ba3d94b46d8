// The store: its parts made and wired together, the Parts' shared state read
// from them, and the rules that span them.

#include "state/tempo_store.hpp"

#include "state/dances/dance_setting.hpp"
#include "state/file/file_part.hpp"
#include "state/live/live_part.hpp"
#include "state/range/range_setting.hpp"
#include "state/readout/confidence_level.hpp"
#include "state/readout/readout_part.hpp"
#include "state/tap/tap_part.hpp"

#include <QFile>

#include <stdexcept>
#include <utility>

namespace quintrel {

TempoStore::TempoStore(StorePlatform platform, QObject* parent) : QObject(parent)
{
    if (!platform.settings || !platform.input || !platform.listDevices || !platform.defaultDevice ||
        !platform.requestMicrophoneAccess || !platform.now || !platform.estimateFile || !platform.readTagTempo ||
        !platform.writeTagTempo)
        throw std::invalid_argument("TempoStore needs every member of StorePlatform");
    jobs_ = FileJobs::globalPool({platform.estimateFile, platform.readTagTempo, platform.writeTagTempo});
    // Restored without the observers: nothing is written back, listening is not touched.
    range_ = std::make_unique<RangeSetting>(platform.settings);
    dances_ = std::make_unique<DanceSetting>(platform.settings);
    taps_ = std::make_unique<TapPart>(platform.now);
    file_ = std::make_unique<FilePart>(*jobs_, *range_, *dances_);
    live_ = std::make_unique<LivePart>(LivePart::Platform{platform.input, platform.listDevices,
                                                          platform.defaultDevice, platform.requestMicrophoneAccess,
                                                          platform.watchDevices, platform.noDeviceReason,
                                                          platform.now},
                                       range_->range());
    readout_ = std::make_unique<ReadoutPart>(platform.settings,
                                             ReadoutPart::Sources{*taps_, *file_, *live_, *range_, *dances_});
    connectParts();
}

// Defined here and not in the header because the unique_ptr members need the parts' full types to
// delete them, and the header only declares most of those.
TempoStore::~TempoStore() = default;

void TempoStore::connectParts()
{
    const auto forward = [this](auto* part, auto signal, auto storeSignal) { connect(part, signal, this, storeSignal); };
    const auto resetFactor = [this] { setFactor(1.0); };

    forward(readout_.get(), &ReadoutPart::sourceChanged, &TempoStore::sourceChanged);
    forward(readout_.get(), &ReadoutPart::factorChanged, &TempoStore::factorChanged);
    forward(readout_.get(), &ReadoutPart::readoutChanged, &TempoStore::readoutChanged);
    forward(range_.get(), &RangeSetting::changed, &TempoStore::tempoRangeChanged);

    forward(taps_.get(), &TapPart::tapChanged, &TempoStore::tapChanged);
    connect(taps_.get(), &TapPart::factorReset, this, resetFactor);

    forward(file_.get(), &FilePart::nameChanged, &TempoStore::fileNameChanged);
    forward(file_.get(), &FilePart::resultChanged, &TempoStore::fileResultChanged);
    forward(file_.get(), &FilePart::analysingChanged, &TempoStore::analysingChanged);
    forward(file_.get(), &FilePart::errorChanged, &TempoStore::fileErrorChanged);
    connect(file_.get(), &FilePart::factorReset, this, resetFactor);
    // A listed row keeps its own factor: shown with it, and given the
    // read-out's halving and doubling while the File source shows it.
    connect(file_.get(), &FilePart::listedFactorShown, this, &TempoStore::setFactor);
    connect(readout_.get(), &ReadoutPart::factorChanged, this, [this] {
        if (source() == Source::file)
            file_->setListedFactor(factor());
    });
    // What a write would do follows the tags, the shown tempo and the analysis.
    forward(file_.get(), &FilePart::tagsChanged, &TempoStore::tagWriteChanged);
    forward(this, &TempoStore::readoutChanged, &TempoStore::tagWriteChanged);
    forward(this, &TempoStore::analysingChanged, &TempoStore::tagWriteChanged);

    forward(live_.get(), &LivePart::devicesChanged, &TempoStore::devicesChanged);
    forward(live_.get(), &LivePart::deviceIDChanged, &TempoStore::deviceIDChanged);
    forward(live_.get(), &LivePart::selectedDeviceChanged, &TempoStore::selectedDeviceChanged);
    forward(live_.get(), &LivePart::channelModeChanged, &TempoStore::channelModeChanged);
    forward(live_.get(), &LivePart::isListeningChanged, &TempoStore::isListeningChanged);
    forward(live_.get(), &LivePart::levelChanged, &TempoStore::levelChanged);
    forward(live_.get(), &LivePart::resultChanged, &TempoStore::liveResultChanged);
    forward(live_.get(), &LivePart::statusChanged, &TempoStore::liveStatusChanged);
    forward(live_.get(), &LivePart::errorChanged, &TempoStore::inputErrorChanged);
    connect(live_.get(), &LivePart::factorReset, this, resetFactor);
}

// ---------------------------------------------------------------------------
// The read-out and the range

Source TempoStore::source() const { return readout_->source(); }

void TempoStore::setSource(Source source)
{
    readout_->setSource(source);
    if (source != Source::input)
        stopListening();
    // Back on a listed row: its own factor, whatever the other sources did.
    if (const auto listed = file_->listedFactor(); source == Source::file && listed && *listed != factor())
        setFactor(*listed);
}

double TempoStore::factor() const { return readout_->factor(); }
void TempoStore::setFactor(double factor) { readout_->setFactor(factor); }
std::optional<double> TempoStore::bpm() const { return readout_->bpm(); }
std::optional<double> TempoStore::confidence() const { return readout_->confidence(); }
void TempoStore::halveTempo() { readout_->halveTempo(); }
void TempoStore::doubleTempo() { readout_->doubleTempo(); }

const std::optional<TempoRange>& TempoStore::tempoRange() const { return range_->range(); }

void TempoStore::setTempoRange(std::optional<TempoRange> range)
{
    range_->set(range);
    live_->setTempoRange(range);
    file_->refold();
}

// ---------------------------------------------------------------------------
// Taps

const TapTempo& TempoStore::tap() const { return taps_->tap(); }
void TempoStore::setTap(TapTempo tap) { taps_->setTap(std::move(tap)); }
void TempoStore::registerTap() { taps_->registerTap(); }
void TempoStore::resetTaps() { taps_->reset(); }

// ---------------------------------------------------------------------------
// The file and its tags

const std::optional<QString>& TempoStore::fileName() const { return file_->name(); }
const std::optional<TempoStore::Result>& TempoStore::fileResult() const { return file_->result(); }
bool TempoStore::analysing() const { return file_->analysing(); }
std::optional<QString> TempoStore::fileError() const { return file_->error(); }

void TempoStore::analyse(const QUrl& file)
{
    // A URL that names no local file goes through as it is; the decoder
    // reports that it can't open it.
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    // encodeName turns the QString into the bytes that local file names use, which matters for
    // names with letters outside ASCII.
    analyse(std::filesystem::path(QFile::encodeName(path).toStdString()));
}

void TempoStore::analyse(const std::filesystem::path& file) { file_->analyse(file); }

bool TempoStore::canWriteTags() const
{
    const FileTags& tags = file_->tags();
    // The shown tempo has to be the file's own, hence the test of the source: with taps or live
    // input chosen, bpm() would be a tempo that doesn't belong to this file.
    return source() == Source::file && fileResult() && bpm() && !analysing() && !tags.writing() && tags.hasFile();
}

QString TempoStore::tagWriteText() const
{
    const auto shown = bpm();
    // Goes through the shown tempo, so halving or doubling it changes this text too; without a
    // tempo the text is empty.
    return shown ? tagTextFor(*shown) : QString();
}

bool TempoStore::tagWriteAsks() const
{
    const auto shown = bpm();
    return shown && tagHoldsOther(file_->tags().tempo(), *shown);
}

bool TempoStore::tagWriteUncertain() const
{
    const auto& result = fileResult();
    return result && confidenceLevel(result->confidence) == ConfidenceLevel::uncertain;
}

void TempoStore::writeTempoToFile(bool overwrite)
{
    // canWriteTags also makes sure that bpm() holds a value, which the dereference below needs. A
    // call at any other time, such as during a running write, does nothing.
    if (canWriteTags())
        file_->tags().write(*bpm(), overwrite);
}

// ---------------------------------------------------------------------------
// Live input

const std::vector<InputDevice>& TempoStore::devices() const { return live_->devices(); }
std::optional<std::uint32_t> TempoStore::deviceID() const { return live_->deviceID(); }
void TempoStore::setDeviceID(std::optional<std::uint32_t> id) { live_->setDeviceID(id); }
std::optional<InputDevice> TempoStore::selectedDevice() const { return live_->selectedDevice(); }
ChannelMode TempoStore::channelMode() const { return live_->channelMode(); }
void TempoStore::setChannelMode(ChannelMode mode) { live_->setChannelMode(mode); }
bool TempoStore::isListening() const { return live_->isListening(); }
float TempoStore::level() const { return live_->level(); }
const std::optional<TempoStore::Result>& TempoStore::liveResult() const { return live_->result(); }
const QString& TempoStore::liveStatus() const { return live_->status(); }
const std::optional<QString>& TempoStore::inputError() const { return live_->error(); }
void TempoStore::toggleListening() { live_->toggleListening(); }
void TempoStore::startListening() { live_->startListening(); }
void TempoStore::stopListening() { live_->stopListening(); }
void TempoStore::refreshDevices() { live_->refreshDevices(); }

} // namespace quintrel
