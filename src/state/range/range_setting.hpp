#pragma once
// The tempo range setting: the range file and live tempi are folded into,
// kept in the settings for the next launch, and its place among the ranges
// the window offers. Lives on the main thread; the store sets it, as setting
// it refolds every part.

#include "analysis/tempo/tempo_range.hpp"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSettings;

namespace quintrel {

class RangeSetting : public QObject {
    Q_OBJECT
    // The name of the range chosen: "80–160", "Any" for none.
    Q_PROPERTY(QString name READ name NOTIFY changed)
    // The picker's labels: "Any", then the offered ranges' names. They are
    // also what the settings keep; the window translates them.
    Q_PROPERTY(QStringList names READ names CONSTANT)

public:
    // Restores the stored choice: only a range the window offers, else none.
    explicit RangeSetting(std::shared_ptr<QSettings> settings);

    const std::optional<TempoRange>& range() const { return range_; }
    // Sets and saves it.
    void set(std::optional<TempoRange> range);

    // The choice's index in names(): 0 for "Any", then offeredTempoRanges;
    // -1 for a range that is not offered there.
    int index() const;
    // Whether `index` names a choice, and the range it names ("Any": none).
    static bool isChoice(int index);
    static std::optional<TempoRange> choice(int index);
    // "80–160", "Any" for none.
    QString name() const;
    // "Any", then the offered ranges' names.
    static QStringList names();

signals:
    void changed();

private:
    std::shared_ptr<QSettings> settings_;
    std::optional<TempoRange> range_;
};

} // namespace quintrel
