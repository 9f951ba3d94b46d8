// Drawing the live read-out's history.

#include "ui/live_tempo_plot.hpp"

#include "state/readout/plot_axes.hpp"
#include "state/readout/readout.hpp"

#include <QPainter>
#include <QPainterPath>

namespace quintrel {

namespace {
// At most this many m:ss marks along the five minutes.
constexpr std::size_t mostTimeLabels = 6;
} // namespace

LiveTempoPlot::LiveTempoPlot(QQuickItem* parent) : TempoPlotItem(parent)
{
    connect(this, &TempoPlotItem::readingChanged, this, [this] {
        if (const auto index = picked())
            pickedTime_ = history().timeOf(*index);
        else
            pickedTime_.reset();
    });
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
    const LiveTempoHistory& held = history();
    std::optional<std::size_t> picked;
    if (pickedTime_ && !held.empty()) {
        const double oldest = held.timeOf(0);
        if (*pickedTime_ >= oldest && *pickedTime_ <= held.timeOf(held.size() - 1))
            picked = static_cast<std::size_t>(*pickedTime_ - oldest);
    }
    pointsChanged(picked);
    emit historyChanged();
}

QString LiveTempoPlot::referenceText() const
{
    if (!history().reference())
        return {};
    return tr("Steady at %1 BPM").arg(QString::fromStdString(quintrel::tempoText(*history().reference())));
}

bool LiveTempoPlot::hasPoints() const
{
    const LiveTempoHistory& held = history();
    return held.highestBpm() > held.lowestBpm();
}

std::string LiveTempoPlot::pointText(std::size_t index) const
{
    return plotReadingText(history().timeOf(index), history().valueAt(index));
}

std::string LiveTempoPlot::pointsAsText() const
{
    const LiveTempoHistory& held = history();
    std::vector<PlotSample> samples;
    samples.reserve(held.size());
    for (std::size_t i = 0; i < held.size(); ++i)
        samples.push_back({held.timeOf(i), held.valueAt(i)});
    return plotCopyText(samples);
}

std::vector<TempoPlotItem::TimeLabel> LiveTempoPlot::timeLabels() const
{
    const LiveTempoHistory& held = history();
    const auto newest = static_cast<double>(held.secondsHeard());
    const double oldest = std::max(0.0, newest - static_cast<double>(LiveTempoHistory::capacity - 1));
    std::vector<TimeLabel> labels;
    for (TimeMark& mark : timeMarks(oldest, newest, mostTimeLabels))
        labels.push_back({held.xOfTime(mark.seconds), std::move(mark.label)});
    return labels;
}

void LiveTempoPlot::paintPoints(QPainter* painter, const Place& at)
{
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
