// Drawing the file's tempo plot.

#include "ui/tempo_plot.hpp"

#include "state/file/file_part.hpp"

#include <QPainter>
#include <QPainterPath>

namespace quintrel {

TempoPlot::TempoPlot(QQuickItem* parent) : TempoPlotItem(parent) {}

void TempoPlot::setFile(FilePart* file)
{
    if (file == file_)
        return;
    if (file_)
        disconnect(file_, nullptr, this, nullptr);
    file_ = file;
    if (file)
        connect(file, &FilePart::plotChanged, this, [this] { pointsChanged(std::nullopt); });
    pointsChanged(std::nullopt);
    emit fileChanged();
}

const TempoPlotModel& TempoPlot::model() const
{
    static const TempoPlotModel nothing;
    return file_ ? file_->plot() : nothing;
}

std::vector<TempoPlotItem::TimeLabel> TempoPlot::timeLabels() const
{
    std::vector<TimeLabel> labels;
    for (const auto& tick : model().ticks())
        labels.push_back({tick.x, tick.label});
    return labels;
}

void TempoPlot::paintPoints(QPainter* painter, const Place& at)
{
    const TempoPlotModel& plot = model();
    // Every other section a shade darker, so that neighbours stay apart.
    bool darker = false;
    for (const auto& band : plot.bands()) {
        QColor fill = bandColor_;
        fill.setAlphaF(darker ? 0.14f : 0.07f);
        painter->fillRect(QRectF(QPointF(at(band.x0, 0).x(), plotArea().top()),
                                 QPointF(at(band.x1, 0).x(), plotArea().bottom())),
                          fill);
        darker = !darker;
    }
    if (const auto y = plot.referenceY()) {
        painter->setPen(QPen(textColor_, 1, Qt::DashLine));
        painter->drawLine(at(0, *y), at(1, *y));
    }
    painter->setPen(QPen(lineColor_, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const auto& line : plot.lines()) {
        QPainterPath path(at(line.front().x, line.front().y));
        for (const auto& point : line)
            path.lineTo(at(point.x, point.y));
        painter->drawPath(path);
    }
}

} // namespace quintrel
