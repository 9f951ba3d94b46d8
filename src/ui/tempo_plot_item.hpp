#pragma once
// What the File panel's and the Audio In panel's plots of tempo over time
// share, drawn with QPainter: the plot inside margins of its own, a tempo
// scale on a few round values at the left, m:ss marks along the bottom and
// the picked point; picking a point by hovering or with the arrow keys
// (Home and End for the first and last) once it has focus (Tab, or a click,
// which picks the point under the pointer), its `reading`;
// and copying every point as text with Ctrl+C or copy(). Subclasses say
// where their points lie and draw their lines. Main thread only.

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqml.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quintrel {

class TempoPlotItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QColor lineColor MEMBER lineColor_ NOTIFY coloursChanged)
    Q_PROPERTY(QColor textColor MEMBER textColor_ NOTIFY coloursChanged)
    // "1:32  150.0 BPM" for the point picked; empty when none is.
    Q_PROPERTY(QString reading READ reading NOTIFY readingChanged)

public:
    explicit TempoPlotItem(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) final;
    QString reading() const;
    // Puts every point on the clipboard, "seconds,bpm" first, and says
    // copied(); nothing without points.
    Q_INVOKABLE void copy();
    // The text copy() puts on the clipboard.
    QString copyText() const;

    // Where the plot's lines are drawn inside the item, in its pixels; the
    // scale's labels and the time marks lie outside it.
    QRectF plotArea() const;
    // The tempi the scale labels, lowest first; none without points.
    std::vector<double> scaleValues() const;

signals:
    void coloursChanged();
    void readingChanged();
    void copied();

protected:
    struct TimeLabel {
        double x = 0; // 0..1 across the plot
        std::string label;
    };
    // Maps fractions of the plot (x from the left, y from the top) to pixels.
    using Place = std::function<QPointF(double x, double y)>;

    virtual bool hasPoints() const = 0;
    virtual std::size_t pointCount() const = 0;
    // 0..1 across the plot.
    virtual double pointX(std::size_t index) const = 0;
    // The point's tempo; none for a time without one.
    virtual std::optional<double> pointBpm(std::size_t index) const = 0;
    virtual std::string pointText(std::size_t index) const = 0;
    virtual std::string pointsAsText() const = 0;
    // The tempi at the bottom and the top edge, and where a tempo lies
    // between them (0 at the top).
    virtual double lowestBpm() const = 0;
    virtual double highestBpm() const = 0;
    virtual double yOf(double bpm) const = 0;
    virtual std::vector<TimeLabel> timeLabels() const = 0;
    // The subclass's own lines, bands and references, inside plotArea().
    virtual void paintPoints(QPainter* painter, const Place& at) = 0;

    // The points changed: draws them again, keeping the point `picked` (an
    // index into the new points) or picking none.
    void pointsChanged(std::optional<std::size_t> picked);
    std::optional<std::size_t> picked() const { return picked_; }

    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    QColor lineColor_ = Qt::black;
    QColor textColor_ = Qt::black;

private:
    void pick(std::optional<std::size_t> index);
    std::optional<std::size_t> nearestPoint(double x) const;

    QFont labelFont_;
    std::optional<std::size_t> picked_;
    // Where the pointer last hovered, in the item's pixels.
    std::optional<QPointF> hoverAt_;
};

} // namespace quintrel
