// The INR chart's overlays: the goal range as a shaded band, a break where results lie too far apart to be joined,
// and points outside the range marked by shape as well as colour.
#include "flowsheet/fINRChart.h"

#include <QBrush>
#include <QChart>
#include <QChartView>
#include <QColor>
#include <QGraphicsLineItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsRectItem>
#include <QLineF>
#include <QLineSeries>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QValueAxis>

#include <algorithm>

namespace {

// Stacking inside the chart: the band above the plot's white and below the
// grid; a break's cover above the line; the shapes above the points and
// below the marks (10) and arrows (11).
constexpr double kBandZ = 0.5;
constexpr double kGapCoverZ = 4.5;
constexpr double kGapLineZ = 4.6;
constexpr double kRangeMarkerZ = 9;

const QColor kBand(40, 160, 40, 45);
const QColor kAboveGoal(200, 0, 0);
const QColor kBelowGoal(0, 80, 200);
const QColor kGapLine(70, 70, 70);
// Half the size of an out-of-range shape, in pixels; the pixels a break's
// cover keeps clear of the points it runs between.
constexpr double kShapeHalf = 4.5;
constexpr double kGapInset = 4;

// A triangle pointing up (above the range) or down (below it), centred on
// the point.
QPolygonF shapeFor(TGoalSide side)
{
    const double h = kShapeHalf;
    if (side == TGoalSide::Above)
        return QPolygonF({QPointF(0, -h - 1), QPointF(h, h), QPointF(-h, h)});
    return QPolygonF({QPointF(0, h + 1), QPointF(h, -h), QPointF(-h, -h)});
}

} // namespace

void TINRChart::setGoalRange(std::optional<double> low, std::optional<double> high)
{
    if (!low || !high || *low > *high) {
        low.reset();
        high.reset();
    }
    m_goalLow = low;
    m_goalHigh = high;
    placeOverlays();
}

void TINRChart::placeOverlays()
{
    placeGoalBand();
    placeGaps();
    placeRangeMarkers();
}

void TINRChart::placeGoalBand()
{
    QChart *chart = m_view->chart();
    const QRectF plot = chart->plotArea();
    const bool shown = m_goalLow && m_goalHigh && !plot.isEmpty();
    if (!shown) {
        if (m_goalBand != nullptr)
            m_goalBand->setVisible(false);
        return;
    }
    if (m_goalBand == nullptr) {
        m_goalBand = new QGraphicsRectItem(chart);
        m_goalBand->setBrush(kBand);
        m_goalBand->setPen(Qt::NoPen);
        m_goalBand->setZValue(kBandZ);
    }
    const double x = m_window.Lo;
    const double top = chart->mapToPosition(QPointF(x, *m_goalHigh), m_series).y();
    const double bottom = chart->mapToPosition(QPointF(x, *m_goalLow), m_series).y();
    const QRectF band = QRectF(QPointF(plot.left(), top), QPointF(plot.right(), bottom)).normalized() & plot;
    m_goalBand->setRect(band);
    m_goalBand->setVisible(!band.isEmpty());
}

// Each break is a cover in the plot's white over the joining line, with a
// dotted line in its place: the values are shown, but not joined.
void TINRChart::placeGaps()
{
    QChart *chart = m_view->chart();
    const QRectF plot = chart->plotArea();
    const std::vector<std::size_t> gaps = plot.isEmpty() ? std::vector<std::size_t>() : GapsAfter(xs());
    const QValueAxis *yAxis = nullptr;
    for (QAbstractAxis *axis : chart->axes(Qt::Vertical))
        yAxis = qobject_cast<QValueAxis *>(axis);
    const double yMin = yAxis ? yAxis->min() : 0, yMax = yAxis ? yAxis->max() : kINRAxisDefaultMax;
    const auto at = [&](const TINRPoint &point) {
        return chart->mapToPosition(QPointF(point.X, std::clamp(point.Y, yMin, yMax)), m_series);
    };
    while (m_gapLines.size() < gaps.size()) {
        auto *cover = new QGraphicsLineItem(chart);
        cover->setPen(QPen(QBrush(Qt::white), 3));
        cover->setZValue(kGapCoverZ);
        m_gapCovers.push_back(cover);
        auto *line = new QGraphicsLineItem(chart);
        QPen dotted(kGapLine, 1.5);
        dotted.setDashPattern({2, 3});
        line->setPen(dotted);
        line->setZValue(kGapLineZ);
        m_gapLines.push_back(line);
    }
    for (std::size_t g = 0; g < m_gapLines.size(); ++g) {
        bool visible = false;
        if (g < gaps.size()) {
            QPointF a = at(m_points[gaps[g]]), b = at(m_points[gaps[g] + 1]);
            const QLineF whole(a, b);
            // Kept clear of the points, then cut to the plot's width.
            const double length = whole.length();
            double t0 = length > 0 ? kGapInset / length : 0, t1 = 1 - t0;
            const double dx = b.x() - a.x();
            if (dx > 0) {
                t0 = std::max(t0, (plot.left() - a.x()) / dx);
                t1 = std::min(t1, (plot.right() - a.x()) / dx);
            }
            if (t1 > t0) {
                const QLineF shown(whole.pointAt(t0), whole.pointAt(t1));
                m_gapCovers[g]->setLine(shown);
                m_gapLines[g]->setLine(shown);
                visible = true;
            }
        }
        m_gapCovers[g]->setVisible(visible);
        m_gapLines[g]->setVisible(visible);
    }
}

// Points above the range get a red triangle pointing up, below it a blue
// one pointing down, over their square; points beyond the INR axis keep
// their arrow alone.
void TINRChart::placeRangeMarkers()
{
    QChart *chart = m_view->chart();
    const QRectF plot = chart->plotArea();
    const QValueAxis *yAxis = nullptr;
    for (QAbstractAxis *axis : chart->axes(Qt::Vertical))
        yAxis = qobject_cast<QValueAxis *>(axis);
    const double yMin = yAxis ? yAxis->min() : 0, yMax = yAxis ? yAxis->max() : kINRAxisDefaultMax;
    const std::size_t n = m_points.size();
    m_rangeSides.assign(n, TGoalSide::Within);
    if (m_rangeMarkers.size() < n)
        m_rangeMarkers.resize(n, nullptr);
    for (std::size_t j = 0; j < m_rangeMarkers.size(); ++j) {
        QGraphicsPolygonItem *&marker = m_rangeMarkers[j];
        TGoalSide side = TGoalSide::Within;
        if (j < n && m_goalLow && m_goalHigh && OffScale(m_points[j].Y, yMin, yMax) == TOffScale::Within)
            side = GoalSide(m_points[j].Y, *m_goalLow, *m_goalHigh);
        if (j < n)
            m_rangeSides[j] = side;
        bool visible = false;
        if (side != TGoalSide::Within && !plot.isEmpty() && m_points[j].X >= m_window.Lo &&
            m_points[j].X <= m_window.Hi) {
            if (marker == nullptr) {
                marker = new QGraphicsPolygonItem(chart);
                marker->setZValue(kRangeMarkerZ);
            }
            const QColor colour = side == TGoalSide::Above ? kAboveGoal : kBelowGoal;
            marker->setPolygon(shapeFor(side));
            marker->setBrush(colour);
            marker->setPen(QPen(colour.darker(130)));
            marker->setPos(chart->mapToPosition(QPointF(m_points[j].X, m_points[j].Y), m_series));
            visible = true;
        }
        if (marker != nullptr)
            marker->setVisible(visible);
    }
}
