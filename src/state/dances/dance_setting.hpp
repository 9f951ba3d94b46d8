#pragma once
// The Dances option: whether the window names the ballroom dances a tempo
// fits (the read-out's line, the list's Dance column), and with it the Tap
// panel's choice to tap once per bar of 3 or 4 beats. Kept in the settings
// for the next launch. Lives on the main thread.

#include "analysis/tempo/meter.hpp"

#include <QObject>

#include <memory>
#include <optional>

class QSettings;

namespace quintrel {

class DanceSetting : public QObject {
    Q_OBJECT
    // Off by default.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY changed)
    // Taps mark bars rather than beats (only while shown).
    Q_PROPERTY(bool tapPerBar READ tapPerBar WRITE setTapPerBar NOTIFY changed)
    // The beats in a tapped bar: 3 or 4.
    Q_PROPERTY(int beatsPerBar READ beatsPerBar WRITE setBeatsPerBar NOTIFY changed)
    // What one tap counts as in beats (beatsPerTap below).
    Q_PROPERTY(int beatsPerTap READ beatsPerTap NOTIFY changed)

public:
    // Restores the stored choices without saving them back.
    explicit DanceSetting(std::shared_ptr<QSettings> settings);

    bool shown() const { return shown_; }
    bool tapPerBar() const { return tapPerBar_; }
    int beatsPerBar() const { return beatsPerBar_; }
    // Each sets and saves its choice; beatsPerBar takes only 3 or 4.
    void setShown(bool shown);
    void setTapPerBar(bool perBar);
    void setBeatsPerBar(int beats);

    // The beats one tap stands for: the bar's while tapping per bar (with
    // the option shown), else 1.
    int beatsPerTap() const;
    // The meter taps per bar give the tapped tempo; none while tapping beats.
    std::optional<Meter> tapMeter() const;

signals:
    void changed();

private:
    void save();

    std::shared_ptr<QSettings> settings_;
    bool shown_ = false;
    bool tapPerBar_ = false;
    int beatsPerBar_ = 4;
};

} // namespace quintrel
