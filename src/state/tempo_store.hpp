#pragma once
// The application's one state object, which the window binds to: the
// read-out, taps, the file, live input and the tempo range, each a part of
// its own that the store owns and wires together. Lives on the main thread;
// every assignment of a published property emits its change signal.

#include "analysis/tempo/tap_tempo.hpp"
#include "analysis/tempo_estimator.hpp"
#include "analysis/tempo/tempo_range.hpp"
#include "input/channel_mode.hpp"
#include "input/input_device.hpp"
#include "input/live_input.hpp"
#include "state/file/file_jobs.hpp"
#include "state/source.hpp"
#include "state/tags/window_tags.hpp"
#include "tags/tempo_tags.hpp"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSettings;

namespace quintrel {

class DanceSetting;
class FileJobs;
class FilePart;
class LivePart;
class RangeSetting;
class ReadoutPart;
class TapPart;

// What the store reaches outside itself. Every member needs setting
// (systemStorePlatform() in src/platform gives the real ones); tests replace what they need.
struct StorePlatform {
    // Where the "source", "tempoRange" and the Dances option's settings live.
    std::shared_ptr<QSettings> settings;
    std::shared_ptr<LiveInput> input;
    std::function<std::vector<InputDevice>()> listDevices;
    std::function<std::optional<std::uint32_t>()> defaultDevice;
    // Optional. Calls its argument, on any thread, whenever the devices may
    // have changed, while the handle it returns lives.
    std::function<std::shared_ptr<void>(std::function<void()>)> watchDevices;
    // Optional. Why no device is listed, when the sound system says (no server).
    std::function<std::optional<std::string>()> noDeviceReason;
    // Asks for microphone access; answers once, on any thread.
    std::function<void(std::function<void(bool granted)>)> requestMicrophoneAccess;
    // The wall clock of taps and of the level meter's hold.
    std::function<TapTime()> now;
    // The file analysis, run off the main thread: the search behind the
    // file's tempo, which the store keeps to apply the tempo range to.
    FileEstimator estimateFile = searchFileInBackground;
    // The tempo in a file's tags, and writing one (which decodes the file
    // twice). Both run off the main thread and throw an error whose what() is
    // the text shown to the user. The real ones unless a test replaces them.
    TagTempoReader readTagTempo = fileTagReader();
    TagTempoWriter writeTagTempo = fileTagWriter();
};

// The store holds the tempo source's state that every view shares, and the
// rules that span its parts: switching the source, the range that refolds
// every part, whether the shown tempo can be written into the file's tags.
// What only one panel reads lives on the part that owns it, reached as
// store.file, store.live, store.range, store.readout and store.dances.
class TempoStore : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("state/dances/dance_setting.hpp")
    Q_MOC_INCLUDE("state/file/file_part.hpp")
    Q_MOC_INCLUDE("state/live/live_part.hpp")
    Q_MOC_INCLUDE("state/range/range_setting.hpp")
    Q_MOC_INCLUDE("state/readout/readout_part.hpp")
    Q_PROPERTY(quintrel::Source source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(double factor READ factor WRITE setFactor NOTIFY factorChanged)
    // Optional values reach QML as a null QVariant (undefined) when absent,
    // and only so; a result as a map with "bpm" and "confidence", a device
    // as one with "id", "name" and "channels".
    Q_PROPERTY(QVariant bpm READ bpmVariant NOTIFY readoutChanged)
    Q_PROPERTY(QVariant confidence READ confidenceVariant NOTIFY readoutChanged)
    Q_PROPERTY(int tapCount READ tapCount NOTIFY tapChanged)
    Q_PROPERTY(QVariant fileName READ fileNameVariant NOTIFY fileNameChanged)
    Q_PROPERTY(QVariant fileResult READ fileResultVariant NOTIFY fileResultChanged)
    Q_PROPERTY(bool analysing READ analysing NOTIFY analysingChanged)
    Q_PROPERTY(QVariant fileError READ fileErrorVariant NOTIFY fileErrorChanged)
    Q_PROPERTY(QVariantList devices READ devicesVariant NOTIFY devicesChanged)
    Q_PROPERTY(QVariant deviceID READ deviceIDVariant WRITE setDeviceIDVariant NOTIFY deviceIDChanged)
    Q_PROPERTY(QVariant selectedDevice READ selectedDeviceVariant NOTIFY selectedDeviceChanged)
    // The mode's index in live.channelModeNames (its place in allChannelModes).
    Q_PROPERTY(int channelMode READ channelModeIndex WRITE setChannelModeIndex NOTIFY channelModeChanged)
    Q_PROPERTY(bool isListening READ isListening NOTIFY isListeningChanged)
    Q_PROPERTY(float level READ level NOTIFY levelChanged)
    Q_PROPERTY(QVariant liveResult READ liveResultVariant NOTIFY liveResultChanged)
    Q_PROPERTY(QString liveStatus READ liveStatus NOTIFY liveStatusChanged)
    Q_PROPERTY(QVariant inputError READ inputErrorVariant NOTIFY inputErrorChanged)
    // The choice's index in range.names: 0 for "Any", then offeredTempoRanges;
    // -1 for a range that is not offered there. Setting it refolds every part.
    Q_PROPERTY(int tempoRange READ tempoRangeIndex WRITE setTempoRangeIndex NOTIFY tempoRangeChanged)
    // Writing the shown tempo into the analysed file's tags: whether it can
    // be written now, the text it would put there, and whether the tags
    // hold another tempo, so that the window asks first.
    Q_PROPERTY(bool canWriteTags READ canWriteTags NOTIFY tagWriteChanged)
    Q_PROPERTY(QString tagWriteText READ tagWriteText NOTIFY tagWriteChanged)
    Q_PROPERTY(bool tagWriteAsks READ tagWriteAsks NOTIFY tagWriteChanged)
    // The file's confidence is "Uncertain: no clear beat": the window asks
    // before writing its tempo.
    Q_PROPERTY(bool tagWriteUncertain READ tagWriteUncertain NOTIFY tagWriteChanged)
    // The sources' raw values in their order: the stored form, and the
    // picker's labels in English (the window translates them).
    Q_PROPERTY(QStringList sourceNames READ sourceNames CONSTANT)
    // The parts, for what only one panel reads.
    Q_PROPERTY(quintrel::FilePart* file READ filePart CONSTANT)
    Q_PROPERTY(quintrel::LivePart* live READ livePart CONSTANT)
    Q_PROPERTY(quintrel::RangeSetting* range READ rangePart CONSTANT)
    Q_PROPERTY(quintrel::ReadoutPart* readout READ readoutPart CONSTANT)
    Q_PROPERTY(quintrel::DanceSetting* dances READ dancesPart CONSTANT)

public:
    using Result = TempoEstimator::Result;

    explicit TempoStore(StorePlatform platform, QObject* parent = nullptr);
    ~TempoStore() override;

    // Published state. Setting source saves it and stops listening unless it
    // is input; setting deviceID or channelMode restarts listening when it runs.
    Source source() const;
    void setSource(Source source);
    double factor() const;
    void setFactor(double factor);
    const TapTempo& tap() const;
    void setTap(TapTempo tap);
    const std::optional<QString>& fileName() const;
    const std::optional<Result>& fileResult() const;
    bool analysing() const;
    std::optional<QString> fileError() const;
    const std::vector<InputDevice>& devices() const;
    std::optional<std::uint32_t> deviceID() const;
    void setDeviceID(std::optional<std::uint32_t> id);
    ChannelMode channelMode() const;
    void setChannelMode(ChannelMode mode);
    bool isListening() const;
    float level() const;
    const std::optional<Result>& liveResult() const;
    const QString& liveStatus() const;
    const std::optional<QString>& inputError() const;
    // The range tempi are folded into, none for the search's own. Setting it
    // saves it, refolds the file result at once from the search kept for it,
    // and applies to live estimates from the next one on; taps never change.
    const std::optional<TempoRange>& tempoRange() const;
    void setTempoRange(std::optional<TempoRange> range);

    // A file result is shown and no analysis or write is running.
    bool canWriteTags() const;
    // The text a write puts into the tags for the shown tempo: "128".
    QString tagWriteText() const;
    // The tags hold a tempo other than the one a write would put there.
    bool tagWriteAsks() const;
    bool tagWriteUncertain() const;

    // Derived on every read.
    std::optional<double> bpm() const;
    std::optional<double> confidence() const;
    std::optional<InputDevice> selectedDevice() const;

    // The parts: the file on show and its tags, live input and its meter,
    // the range choice, and what the read-out derives beyond the tempo.
    FilePart& file() { return *file_; }
    const FilePart& file() const { return *file_; }
    LivePart& live() { return *live_; }
    const LivePart& live() const { return *live_; }
    const RangeSetting& range() const { return *range_; }
    const ReadoutPart& readout() const { return *readout_; }
    DanceSetting& dances() { return *dances_; }

    // Writes the shown tempo, a whole number, into the analysed file's tags
    // in the background; replaces a different tempo there only with overwrite.
    Q_INVOKABLE void writeTempoToFile(bool overwrite);

    // Records a tap now; the first of a series also sets factor back to 1.
    Q_INVOKABLE void registerTap();
    // Analyses the file in the background; the outcome lands in fileResult
    // or fileError. Each call supersedes those before it: their analyses are
    // asked to stop, what they end with is dropped, and analysing stays true
    // until this one ends.
    void analyse(const std::filesystem::path& file);
    Q_INVOKABLE void analyse(const QUrl& file);
    Q_INVOKABLE void toggleListening();
    Q_INVOKABLE void refreshDevices();
    Q_INVOKABLE void stopListening();
    // Asks for microphone access, then (re)starts capture on the selected device.
    void startListening();

    // The read-out's buttons: halve or double the shown tempo, as long as it
    // stays within 20..400 BPM.
    Q_INVOKABLE void halveTempo();
    Q_INVOKABLE void doubleTempo();
    // The tap panel's reset: an empty tap series (other settings kept), then factor 1.
    Q_INVOKABLE void resetTaps();

signals:
    void sourceChanged();
    void factorChanged();
    void tapChanged();
    void fileNameChanged();
    void fileResultChanged();
    void analysingChanged();
    void fileErrorChanged();
    void devicesChanged();
    void deviceIDChanged();
    void channelModeChanged();
    void isListeningChanged();
    void levelChanged();
    void liveResultChanged();
    void liveStatusChanged();
    void inputErrorChanged();
    // devices or deviceID was assigned.
    void selectedDeviceChanged();
    void tempoRangeChanged();
    // bpm or confidence may have changed (source, factor, a result, the
    // taps or the tempo range).
    void readoutChanged();
    // What a write into the tags would do, or whether one can start, changed.
    void tagWriteChanged();

private:
    void connectParts();

    QVariant bpmVariant() const;
    QVariant confidenceVariant() const;
    int tapCount() const;
    QVariant fileNameVariant() const;
    QVariant fileResultVariant() const;
    QVariant fileErrorVariant() const;
    QVariantList devicesVariant() const;
    QVariant deviceIDVariant() const;
    void setDeviceIDVariant(const QVariant& id);
    QVariant selectedDeviceVariant() const;
    int channelModeIndex() const;
    void setChannelModeIndex(int index);
    int tempoRangeIndex() const;
    void setTempoRangeIndex(int index);
    QVariant liveResultVariant() const;
    QVariant inputErrorVariant() const;
    static QStringList sourceNames();
    FilePart* filePart() const { return file_.get(); }
    LivePart* livePart() const { return live_.get(); }
    RangeSetting* rangePart() const { return range_.get(); }
    ReadoutPart* readoutPart() const { return readout_.get(); }
    DanceSetting* dancesPart() const { return dances_.get(); }

    // Made in this order, released in reverse: the file jobs outlive the
    // file, and the read-out reads every other part.
    std::unique_ptr<FileJobs> jobs_;
    std::unique_ptr<RangeSetting> range_;
    std::unique_ptr<DanceSetting> dances_;
    std::unique_ptr<TapPart> taps_;
    std::unique_ptr<FilePart> file_;
    std::unique_ptr<LivePart> live_;
    std::unique_ptr<ReadoutPart> readout_;
};

} // namespace quintrel
