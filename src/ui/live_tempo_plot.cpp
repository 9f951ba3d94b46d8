// Drawing the live read-out's history.

#include "ui/live_tempo_plot.hpp"

#include "state/readout/readout.hpp"

#include <QPainter>
#include <QPainterPath>

namespace quintrel {

LiveTempoPlot::LiveTempoPlot(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &LiveTempoPlot::coloursChanged, this, [this] { update(); });
}

void LiveTempoPlot::setStore(TempoStore* store)
{
    if (store == store_)
        return;
    if (store_)
        disconnect(&store_->live(), nullptr, this, nullptr);
    store_ = store;
    if (store)
        connect(&store->live(), &LivePart::historyChanged, this, &LiveTempoPlot::redraw);
    redraw();
    emit storeChanged();
}

const LiveTempoHistory& LiveTempoPlot::history() const
{
    static const LiveTempoHistory none;
    return store_ ? store_->live().session().history() : none;
}

void LiveTempoPlot::redraw()
{
    update();
    emit historyChanged();
}

QString LiveTempoPlot::referenceText() const
{
    if (!history().reference())
        return {};
    return tr("Steady at %1 BPM").arg(QString::fromStdString(quintrel::tempoText(*history().reference())));
}

void LiveTempoPlot::paint(QPainter* painter)
{
    const QRectF box(1, 1, std::max<qreal>(0, width() - 2), std::max<qreal>(0, height() - 2));
    const auto at = [&box](double x, double y) { return QPointF(box.left() + x * box.width(), box.top() + y * box.height()); };
    QColor frame = textColor_;
    frame.setAlphaF(0.3f);
    painter->setPen(frame);
    painter->drawLine(at(0, 1), at(1, 1));
    const LiveTempoHistory& history = this->history();
    if (const auto y = history.referenceY()) {
        painter->setPen(QPen(textColor_, 1, Qt::DashLine));
        painter->drawLine(at(0, *y), at(1, *y));
    }
    painter->setPen(QPen(lineColor_, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const auto& line : history.lines()) {
        QPainterPath path(at(line.front().x, line.front().y));
        for (const auto& point : line)
            path.lineTo(at(point.x, point.y));
        painter->drawPath(path);
        if (line.size() == 1)
            painter->drawPoint(at(line.front().x, line.front().y));
    }
}

} // namespace quintrel
