#pragma once
// The Audio In panel's plot: the live read-out's tempo once a second over the
// last five minutes, with the reference steady minute's tempo as a dashed
// line, in the plots' shared frame (scale, marks, picking, copying). It
// draws the listening session's history, which starts afresh on Listen and
// stays after Stop. Its times count from Listen: the marks and the readings
// say how far into the listening a second lies, which reads the same while
// listening and afterwards.

#include "live/live_tempo_history.hpp"
#include "state/live/live_part.hpp"
#include "state/tempo_store.hpp"
#include "ui/tempo_plot_item.hpp"

#include <QPointer>

namespace quintrel {

class LiveTempoPlot : public TempoPlotItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quintrel::TempoStore* store READ store WRITE setStore NOTIFY storeChanged)
    // Seconds held; 0 after Listen, and before the first second.
    Q_PROPERTY(int seconds READ seconds NOTIFY historyChanged)
    // "Steady at 120.0 BPM" while a steady minute is the reference, else empty.
    Q_PROPERTY(QString referenceText READ referenceText NOTIFY historyChanged)

public:
    explicit LiveTempoPlot(QQuickItem* parent = nullptr);

    TempoStore* store() const { return store_; }
    void setStore(TempoStore* store);
    int seconds() const { return static_cast<int>(history().size()); }
    QString referenceText() const;
    // The store's listening session's; empty without a store.
    const LiveTempoHistory& history() const;

signals:
    void storeChanged();
    void historyChanged();

protected:
    bool hasPoints() const override;
    std::size_t pointCount() const override { return history().size(); }
    double pointX(std::size_t index) const override { return history().xOf(index); }
    std::optional<double> pointBpm(std::size_t index) const override { return history().valueAt(index); }
    std::string pointText(std::size_t index) const override;
    std::string pointsAsText() const override;
    double lowestBpm() const override { return history().lowestBpm(); }
    double highestBpm() const override { return history().highestBpm(); }
    double yOf(double bpm) const override { return history().yOf(bpm); }
    std::vector<TimeLabel> timeLabels() const override;
    void paintPoints(QPainter* painter, const Place& at) override;

private:
    // The history changed: draw it again, the same second picked while it
    // is held, and say so.
    void redraw();

    QPointer<TempoStore> store_;
    // The picked second's time since Listen, which stays as older seconds go.
    std::optional<double> pickedTime_;
};

} // namespace quintrel
