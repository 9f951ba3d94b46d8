// Sampling the live read-out once a second while listening, and drawing its
// history.

#include "ui/live_tempo_plot.hpp"

#include <QPainter>
#include <QPainterPath>

namespace quintrel {

LiveTempoPlot::LiveTempoPlot(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // Only the interval is set here; listeningChanged() starts and stops the timer.
    everySecond_.setInterval(1000);
    connect(&everySecond_, &QTimer::timeout, this, &LiveTempoPlot::sample);
    // The colours are MEMBER properties without a setter of their own, so the repaint hangs on
    // their signal.
    connect(this, &LiveTempoPlot::coloursChanged, this, [this] { update(); });
}

void LiveTempoPlot::setStore(TempoStore* store)
{
    // Setting the same store again must not reach listeningChanged(), which would clear the
    // history.
    if (store == store_)
        return;
    if (store_)
        disconnect(store_, nullptr, this, nullptr);
    store_ = store;
    if (store)
        connect(store, &TempoStore::isListeningChanged, this, &LiveTempoPlot::listeningChanged);
    // Called directly because the new store may be listening already, and its signal tells only of
    // later changes. This also drops the history taken from the previous store.
    listeningChanged();
    emit storeChanged();
}

void LiveTempoPlot::listeningChanged()
{
    history_.clear();
    if (store_ && store_->isListening())
        everySecond_.start();
    else
        everySecond_.stop();
    update();
    emit historyChanged();
}

void LiveTempoPlot::sample()
{
    // A second without a read-out is still recorded, as an empty value, rather than skipped.
    std::optional<double> bpm;
    if (store_ && store_->liveResult())
        bpm = store_->liveResult()->bpm;
    record(bpm);
}

void LiveTempoPlot::record(std::optional<double> bpm)
{
    history_.add(bpm);
    update();
    emit historyChanged();
}

QString LiveTempoPlot::referenceText() const
{
    if (!history_.reference())
        return {};
    return QStringLiteral("Steady at %1 BPM").arg(*history_.reference(), 0, 'f', 1);
}

void LiveTempoPlot::paint(QPainter* painter)
{
    // One pixel is kept free on each side; the max keeps the box from a negative size in an item
    // under two pixels wide or high.
    const QRectF box(1, 1, std::max<qreal>(0, width() - 2), std::max<qreal>(0, height() - 2));
    // Maps fractions of the box to item coordinates, with y = 0 at the top: in an item of 302 by
    // 102, (0.5, 1) lands on (151, 101).
    const auto at = [&box](double x, double y) { return QPointF(box.left() + x * box.width(), box.top() + y * box.height()); };
    QColor frame = textColor_;
    frame.setAlphaF(0.3f);
    painter->setPen(frame);
    painter->drawLine(at(0, 1), at(1, 1));
    if (const auto y = history_.referenceY()) {
        painter->setPen(QPen(textColor_, 1, Qt::DashLine));
        painter->drawLine(at(0, *y), at(1, *y));
    }
    painter->setPen(QPen(lineColor_, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const auto& line : history_.lines()) {
        // front() relies on lines() giving no empty line.
        QPainterPath path(at(line.front().x, line.front().y));
        for (const auto& point : line)
            path.lineTo(at(point.x, point.y));
        painter->drawPath(path);
        // A line of one point makes a path without length, so the point is drawn by itself.
        if (line.size() == 1)
            painter->drawPoint(at(line.front().x, line.front().y));
    }
}

} // namespace quintrel
