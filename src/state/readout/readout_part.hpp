#pragma once
// The read-out: the chosen source (kept in the settings), the factor its
// halve and double buttons set, and what it shows of the chosen source's
// result. Lives on the main thread. The store publishes the source, the
// factor and the tempo; the read-out's own property is whether the tempo
// lies in the range.

#include "analysis/tempo_estimator.hpp"
#include "state/readout/dance_fits.hpp"
#include "state/readout/offered_readings.hpp"
#include "state/source.hpp"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>

class QSettings;

namespace quintrel {

class DanceSetting;
class TapPart;
class FilePart;
class LivePart;
class RangeSetting;

class ReadoutPart : public QObject {
    Q_OBJECT
    // The chosen source's result lies in the tempo range (always without a
    // range or a result).
    Q_PROPERTY(bool inRange READ inRange NOTIFY readoutChanged)
    // The File or Audio In source's other readings: whether the level of
    // the tempo found is in doubt, the readings offered instead while it is
    // (tempi before the factor, strongest first; empty otherwise), and while
    // the user took one of a file's, the tempo found (null otherwise).
    Q_PROPERTY(bool levelDoubt READ levelDoubt NOTIFY readoutChanged)
    Q_PROPERTY(QVariantList otherReadings READ otherReadings NOTIFY readoutChanged)
    Q_PROPERTY(QVariant foundTempo READ foundTempo NOTIFY readoutChanged)
    // With the Dances option shown and a tempo, the line under the read-out
    // naming the dances the tempo shown fits ("Slow Waltz · 29.5 bars per
    // minute"); "" otherwise.
    Q_PROPERTY(QString danceLine READ danceLineText NOTIFY readoutChanged)

public:
    // The halving and doubling stop at these shown tempos.
    static constexpr double lowestShownTempo = 20.0;
    static constexpr double highestShownTempo = 400.0;

    // What the read-out shows from; they outlive it.
    struct Sources {
        const TapPart& taps;
        const FilePart& file;
        const LivePart& live;
        const RangeSetting& range;
        const DanceSetting& dances;
    };
    // Restores the stored source without saving it back. Follows the
    // sources' results and the range.
    ReadoutPart(std::shared_ptr<QSettings> settings, Sources sources);

    Source source() const { return source_; }
    // Sets and saves it.
    void setSource(Source source);
    double factor() const { return factor_; }
    void setFactor(double factor);

    // The chosen source's tempo times the factor, tapped bars counted in
    // their beats; none without one.
    std::optional<double> bpm() const;
    // None for taps and without a result.
    std::optional<double> confidence() const;
    // The chosen source's result lies in the tempo range (always without a
    // range or a result).
    bool inRange() const;
    bool levelDoubt() const;
    QVariantList otherReadings() const;
    QVariant foundTempo() const;
    // How the chosen source's beats group into bars: the file's or the
    // live meter as measured, the tapped bar's; none when not known.
    std::optional<Meter> meter() const;
    // The dances the tempo shown fits, none without a tempo.
    std::optional<DanceLine> danceLine() const;
    QString danceLineText() const;

    // While listening: shows the live tempo at `bpm`, one of its other
    // readings, by the factor that makes it so (later tempi follow at that
    // ratio). False, and nothing changes, for the other sources.
    Q_INVOKABLE bool takeLiveReading(double bpm);

    // Halve or double the shown tempo, as long as it stays within 20..400 BPM.
    void halveTempo();
    void doubleTempo();

signals:
    void sourceChanged();
    void factorChanged();
    // bpm, confidence or inRange may have changed (source, factor, a
    // result, the taps or the tempo range).
    void readoutChanged();

private:
    const std::optional<TempoEstimator::Result>* shownResult() const;
    const OfferedReadings* shownReadings() const;

    std::shared_ptr<QSettings> settings_;
    Sources sources_;
    Source source_ = Source::tap;
    double factor_ = 1.0;
};

} // namespace quintrel
