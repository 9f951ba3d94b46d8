// The plots' shared frame: margins, scale, time marks, picking and copying.

#include "ui/tempo_plot_item.hpp"

#include "state/readout/plot_axes.hpp"
#include "ui/view_rules.hpp"

#include <QFontMetricsF>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quintrel {

namespace {

// Pixels between the scale's labels and the plot, and between the plot and
// the time marks under it.
constexpr qreal labelGap = 4;
// Pixels the plot's lines keep from its top and bottom edges, so that the
// lowest and highest tempi never lie on the frame.
constexpr qreal lineInset = 5;

} // namespace

TempoPlotItem::TempoPlotItem(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setAcceptHoverEvents(true);
    setActiveFocusOnTab(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    labelFont_.setPixelSize(10);
    connect(this, &TempoPlotItem::coloursChanged, this, [this] { update(); });
}

QRectF TempoPlotItem::plotArea() const
{
    const QFontMetricsF metrics(labelFont_);
    // Room for "200" at the left, half a label above the top one and a line
    // of time marks at the bottom.
    const qreal left = metrics.horizontalAdvance(QStringLiteral("000")) + labelGap;
    const qreal top = std::ceil(metrics.height() / 2);
    const qreal bottom = metrics.height() + labelGap;
    return QRectF(left, top, std::max<qreal>(0, width() - left - 1), std::max<qreal>(0, height() - top - bottom));
}

std::vector<double> TempoPlotItem::scaleValues() const
{
    const QRectF area = plotArea();
    const qreal lines = area.height() - 2 * lineInset;
    if (!hasPoints() || lines <= 0)
        return {};
    const double span = highestBpm() - lowestBpm();
    // A label's height and a little apart, in BPM.
    const double gap = (QFontMetricsF(labelFont_).height() + 2) / lines * span;
    return tempoScale(lowestBpm(), highestBpm(), gap);
}

void TempoPlotItem::paint(QPainter* painter)
{
    const QRectF area = plotArea();
    const QRectF lines = area.adjusted(0, lineInset, 0, -lineInset);
    const Place at = [lines](double x, double y) {
        return QPointF(lines.left() + x * lines.width(), lines.top() + y * lines.height());
    };
    painter->setFont(labelFont_);
    const QFontMetricsF metrics(labelFont_);
    QColor faint = textColor_;
    faint.setAlphaF(0.3f * textColor_.alphaF());
    painter->setPen(faint);
    painter->drawLine(area.bottomLeft(), area.bottomRight());
    if (!hasPoints())
        return;

    // The scale: each round tempo's label beside a faint line across.
    QColor grid = textColor_;
    grid.setAlphaF(0.12f * textColor_.alphaF());
    for (const double bpm : scaleValues()) {
        const qreal y = at(0, yOf(bpm)).y();
        painter->setPen(grid);
        painter->drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        painter->setPen(textColor_);
        const QRectF label(0, y - metrics.height() / 2, area.left() - labelGap, metrics.height());
        painter->drawText(label, Qt::AlignRight | Qt::AlignVCenter, QString::number(bpm, 'f', 0));
    }

    paintPoints(painter, at);

    painter->setPen(textColor_);
    for (const TimeLabel& mark : timeLabels()) {
        const QString label = QString::fromStdString(mark.label);
        const qreal w = metrics.horizontalAdvance(label);
        const qreal x = area.left() + mark.x * area.width();
        const qreal left = std::clamp(x - w / 2, 0.0, width() - w);
        painter->drawText(QPointF(left, area.bottom() + labelGap + metrics.ascent()), label);
        painter->drawLine(QPointF(x, area.bottom()), QPointF(x, area.bottom() + 2));
    }

    if (picked_ && *picked_ < pointCount()) {
        const double x = pointX(*picked_);
        painter->setPen(textColor_);
        painter->drawLine(QPointF(at(x, 0).x(), area.top()), QPointF(at(x, 0).x(), area.bottom()));
        if (const auto bpm = pointBpm(*picked_)) {
            painter->setBrush(lineColor_);
            painter->drawEllipse(at(x, yOf(*bpm)), 3.5, 3.5);
        }
    }
}

QString TempoPlotItem::reading() const
{
    if (!picked_ || *picked_ >= pointCount())
        return {};
    return QString::fromStdString(pointText(*picked_));
}

QString TempoPlotItem::copyText() const
{
    if (!hasPoints())
        return {};
    return QString::fromStdString(pointsAsText());
}

void TempoPlotItem::copy()
{
    const QString text = copyText();
    if (text.isEmpty())
        return;
    ViewRules::copyText(text);
    emit copied();
}

void TempoPlotItem::pointsChanged(std::optional<std::size_t> picked)
{
    if (picked && *picked >= pointCount())
        picked.reset();
    pick(picked);
    update();
}

void TempoPlotItem::pick(std::optional<std::size_t> index)
{
    if (index == picked_)
        return;
    picked_ = index;
    update();
    emit readingChanged();
}

std::optional<std::size_t> TempoPlotItem::nearestPoint(double x) const
{
    std::optional<std::size_t> nearest;
    for (std::size_t i = 0; i < pointCount(); ++i) {
        if (!nearest || std::abs(pointX(i) - x) < std::abs(pointX(*nearest) - x))
            nearest = i;
    }
    return nearest;
}

// The window repeats hover events at a pointer that has not moved as it
// draws frames: only a move picks, so that a point stepped to with the keys
// stays picked under a resting pointer.
void TempoPlotItem::hoverMoveEvent(QHoverEvent* event)
{
    const QPointF at = event->position();
    if (hoverAt_ && *hoverAt_ == at)
        return;
    hoverAt_ = at;
    const QRectF area = plotArea();
    if (area.width() <= 0 || pointCount() == 0)
        return;
    pick(nearestPoint((at.x() - area.left()) / area.width()));
}

// A click picks the point under the pointer and gives the plot the keys,
// for stepping on from there.
void TempoPlotItem::mousePressEvent(QMouseEvent* event)
{
    forceActiveFocus(Qt::MouseFocusReason);
    const QRectF area = plotArea();
    if (area.width() > 0 && pointCount() > 0)
        pick(nearestPoint((event->position().x() - area.left()) / area.width()));
    event->accept();
}

void TempoPlotItem::hoverLeaveEvent(QHoverEvent*)
{
    hoverAt_.reset();
    pick(std::nullopt);
}

bool TempoPlotItem::event(QEvent* event)
{
    // Ctrl+C copies the focused plot rather than whatever else the window
    // would copy with it.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        event->accept();
        return true;
    }
    return QQuickPaintedItem::event(event);
}

void TempoPlotItem::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
        event->accept();
        return;
    }
    const std::size_t count = pointCount();
    const int key = event->key();
    const bool steps = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End;
    if (count == 0 || !steps || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QQuickPaintedItem::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_Home)
        pick(0);
    else if (key == Qt::Key_End)
        pick(count - 1);
    else if (!picked_)
        pick(key == Qt::Key_Right ? 0 : count - 1);
    else if (key == Qt::Key_Right)
        pick(std::min(*picked_ + 1, count - 1));
    else
        pick(*picked_ == 0 ? 0 : *picked_ - 1);
    event->accept();
}

} // namespace quintrel
