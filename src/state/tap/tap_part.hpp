#pragma once
// The Tap source: the series of taps and its tempo. Lives on the main
// thread.

#include "analysis/tempo/tap_tempo.hpp"

#include <QObject>

#include <functional>

namespace quintrel {

class TapPart : public QObject {
    Q_OBJECT

public:
    // `now` is the wall clock taps are timed with.
    explicit TapPart(std::function<TapTime()> now);

    const TapTempo& tap() const { return tap_; }
    void setTap(TapTempo tap);
    int count() const { return static_cast<int>(tap_.taps.size()); }

    // Records a tap now; the first of a series asks for factor 1 first.
    void registerTap();
    // An empty series (other settings kept), then factor 1.
    void reset();

signals:
    void tapChanged();
    // A new series starts: the read-out shows it as tapped.
    void factorReset();

private:
    std::function<TapTime()> now_;
    TapTempo tap_{{}, 3.0, 16};
};

} // namespace quintrel
