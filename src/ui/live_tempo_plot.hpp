#pragma once
// The Audio In panel's plot: the live read-out's tempo once a second over the
// last five minutes, with the reference steady minute's tempo as a dashed line.
// It draws the listening session's history, which starts afresh on Listen
// and on Stop.

#include "live/live_tempo_history.hpp"
#include "state/live/live_part.hpp"
#include "state/tempo_store.hpp"

#include <QColor>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqml.h>

namespace quintrel {

class LiveTempoPlot : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quintrel::TempoStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QColor lineColor MEMBER lineColor_ NOTIFY coloursChanged)
    Q_PROPERTY(QColor textColor MEMBER textColor_ NOTIFY coloursChanged)
    // Seconds held; 0 after Listen or Stop.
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

    void paint(QPainter* painter) override;

signals:
    void storeChanged();
    void coloursChanged();
    void historyChanged();

private:
    // The history changed: draw it again and say so.
    void redraw();

    QPointer<TempoStore> store_;
    QColor lineColor_ = Qt::black;
    QColor textColor_ = Qt::black;
};

} // namespace quintrel
