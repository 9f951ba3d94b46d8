// Drawing the file's tempo plot with QPainter, and its hover and key read-
// outs.

#include "ui/tempo_plot.hpp"

#include "state/file/file_part.hpp"

#include <QFontMetricsF>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace quintrel {

TempoPlot::TempoPlot(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setAcceptHoverEvents(true);
    setActiveFocusOnTab(true);
    connect(this, &TempoPlot::coloursChanged, this, [this] { update(); });
}

void TempoPlot::setFile(FilePart* file)
{
    if (file == file_)
        return;
    if (file_)
        disconnect(file_, nullptr, this, nullptr);
    file_ = file;
    if (file)
        connect(file, &FilePart::plotChanged, this, &TempoPlot::modelChanged);
    modelChanged();
    emit fileChanged();
}

void TempoPlot::modelChanged()
{
    pick(std::nullopt);
    update();
}

const TempoPlotModel& TempoPlot::model() const
{
    static const TempoPlotModel nothing;
    return file_ ? file_->plot() : nothing;
}

QRectF TempoPlot::area() const
{
    const qreal labels = QFontMetricsF(QFont()).height() + 2;
    return QRectF(1, 1, std::max<qreal>(0, width() - 2), std::max<qreal>(0, height() - labels - 2));
}

void TempoPlot::paint(QPainter* painter)
{
    const TempoPlotModel& plot = model();
    if (plot.empty())
        return;
    const QRectF box = area();
    const auto at = [&box](double x, double y) { return QPointF(box.left() + x * box.width(), box.top() + y * box.height()); };

    // Every other section a shade darker, so that neighbours stay apart.
    bool darker = false;
    for (const auto& band : plot.bands()) {
        QColor fill = bandColor_;
        fill.setAlphaF(darker ? 0.14f : 0.07f);
        painter->fillRect(QRectF(at(band.x0, 0), at(band.x1, 1)), fill);
        darker = !darker;
    }
    if (const auto y = plot.referenceY()) {
        QPen dashed(textColor_, 1, Qt::DashLine);
        painter->setPen(dashed);
        painter->drawLine(at(0, *y), at(1, *y));
    }
    painter->setPen(QPen(lineColor_, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const auto& line : plot.lines()) {
        QPainterPath path(at(line.front().x, line.front().y));
        for (const auto& point : line)
            path.lineTo(at(point.x, point.y));
        painter->drawPath(path);
    }

    painter->setPen(textColor_);
    const QFontMetricsF metrics(painter->font());
    for (const auto& tick : plot.ticks()) {
        const QString label = QString::fromStdString(tick.label);
        const qreal w = metrics.horizontalAdvance(label);
        const qreal x = std::clamp(box.left() + tick.x * box.width() - w / 2, 0.0, width() - w);
        painter->drawText(QPointF(x, box.bottom() + metrics.ascent() + 2), label);
        painter->drawLine(at(tick.x, 1), at(tick.x, 1) + QPointF(0, 2));
    }
    if (picked_) {
        if (const auto reading = plot.reading(*picked_)) {
            const QPointF top = at(reading->x, 0);
            painter->drawLine(top, at(reading->x, 1));
            if (reading->bpm) {
                painter->setBrush(lineColor_);
                painter->drawEllipse(at(reading->x, plot.yOf(*reading->bpm)), 3.5, 3.5);
            }
        }
    }
}

QString TempoPlot::reading() const
{
    if (!picked_)
        return {};
    const auto reading = model().reading(*picked_);
    return reading ? QString::fromStdString(reading->text) : QString();
}

void TempoPlot::pick(std::optional<std::size_t> window)
{
    if (window == picked_)
        return;
    picked_ = window;
    update();
    emit readingChanged();
}

void TempoPlot::hoverMoveEvent(QHoverEvent* event)
{
    const QRectF box = area();
    if (box.width() <= 0 || model().windowCount() == 0)
        return;
    const double x = (event->position().x() - box.left()) / box.width();
    const auto reading = model().readingAt(x);
    std::optional<std::size_t> nearest;
    for (std::size_t i = 0; reading && i < model().windowCount(); ++i) {
        if (model().reading(i)->time == reading->time)
            nearest = i;
    }
    pick(nearest);
}

void TempoPlot::hoverLeaveEvent(QHoverEvent*)
{
    pick(std::nullopt);
}

void TempoPlot::keyPressEvent(QKeyEvent* event)
{
    const std::size_t count = model().windowCount();
    if (count == 0 || (event->key() != Qt::Key_Left && event->key() != Qt::Key_Right)) {
        QQuickPaintedItem::keyPressEvent(event);
        return;
    }
    if (!picked_)
        pick(event->key() == Qt::Key_Right ? 0 : count - 1);
    else if (event->key() == Qt::Key_Right)
        pick(std::min(*picked_ + 1, count - 1));
    else
        pick(*picked_ == 0 ? 0 : *picked_ - 1);
    event->accept();
}

} // namespace quintrel
