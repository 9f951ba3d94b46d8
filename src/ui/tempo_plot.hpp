#pragma once
// The File panel's plot of tempo over time: the file part's plot model
// (bands for the sections, the map as a line, the file's tempo dashed) in
// the plots' shared frame, which gives it its scale, m:ss marks, picking and
// copying.

#include "state/file/tempo_plot_model.hpp"
#include "ui/tempo_plot_item.hpp"

#include <QPointer>

namespace quintrel {

class FilePart;

class TempoPlot : public TempoPlotItem {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("state/file/file_part.hpp")
    // The file whose plot it draws (store.file); none: nothing.
    Q_PROPERTY(quintrel::FilePart* file READ file WRITE setFile NOTIFY fileChanged)
    Q_PROPERTY(QColor bandColor MEMBER bandColor_ NOTIFY coloursChanged)

public:
    explicit TempoPlot(QQuickItem* parent = nullptr);

    FilePart* file() const { return file_; }
    void setFile(FilePart* file);

signals:
    void fileChanged();

protected:
    bool hasPoints() const override { return !model().empty(); }
    std::size_t pointCount() const override { return model().windowCount(); }
    double pointX(std::size_t index) const override { return model().reading(index)->x; }
    std::optional<double> pointBpm(std::size_t index) const override { return model().reading(index)->bpm; }
    std::string pointText(std::size_t index) const override { return model().reading(index)->text; }
    std::string pointsAsText() const override { return model().copyText(); }
    double lowestBpm() const override { return model().lowestBpm(); }
    double highestBpm() const override { return model().highestBpm(); }
    double yOf(double bpm) const override { return model().yOf(bpm); }
    std::vector<TimeLabel> timeLabels() const override;
    void paintPoints(QPainter* painter, const Place& at) override;

private:
    const TempoPlotModel& model() const;

    QPointer<FilePart> file_;
    QColor bandColor_ = Qt::gray;
};

} // namespace quintrel
