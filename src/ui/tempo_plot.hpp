#pragma once
// The File panel's plot of tempo over time: the file part's plot model drawn with
// QPainter (bands for the sections, the map as a line, the file's tempo
// dashed, m:ss under it). Hovering, or the arrow keys once it has focus,
// picks a window and `reading` says its time and tempo.

#include "state/file/tempo_plot_model.hpp"

#include <QColor>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqml.h>

#include <optional>

namespace quintrel {

class FilePart;

class TempoPlot : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("state/file/file_part.hpp")
    // The file whose plot it draws (store.file); none: nothing.
    Q_PROPERTY(quintrel::FilePart* file READ file WRITE setFile NOTIFY fileChanged)
    Q_PROPERTY(QColor lineColor MEMBER lineColor_ NOTIFY coloursChanged)
    Q_PROPERTY(QColor bandColor MEMBER bandColor_ NOTIFY coloursChanged)
    Q_PROPERTY(QColor textColor MEMBER textColor_ NOTIFY coloursChanged)
    // "1:32  150.0 BPM" for the window picked; empty when none is.
    Q_PROPERTY(QString reading READ reading NOTIFY readingChanged)

public:
    explicit TempoPlot(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;
    QString reading() const;
    FilePart* file() const { return file_; }
    void setFile(FilePart* file);

signals:
    void fileChanged();
    void coloursChanged();
    void readingChanged();

protected:
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The plot's own area, inside room for the time labels.
    QRectF area() const;
    void pick(std::optional<std::size_t> window);
    void modelChanged();
    const TempoPlotModel& model() const;

    QPointer<FilePart> file_;

    QColor lineColor_ = Qt::black;
    QColor bandColor_ = Qt::gray;
    QColor textColor_ = Qt::black;
    std::optional<std::size_t> picked_;
};

} // namespace quintrel
