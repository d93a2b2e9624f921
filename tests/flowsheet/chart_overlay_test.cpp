// The INR chart's overlays: the goal range as a band at the goal's heights, a break only where results lie more than
// 56 days apart, and out-of-range points marked by their own shapes, with the series and its points left as they
// were.
#include <gtest/gtest.h>

#include <QChart>
#include <QChartView>
#include <QGraphicsLineItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsRectItem>
#include <QLineSeries>
#include <QTest>

#include <memory>

#include "flowsheet/fAnticoagulator.h"
#include "startup_areas_probe.h"

namespace {

class ChartOverlayTest : public ::testing::Test {
protected:
    std::unique_ptr<TfrmZavuruzoredaz> window = std::make_unique<TfrmZavuruzoredaz>();
    TfrmZavuruzoredazProbe probe{*window};

    QChart *chart() { return probe.find<QChartView>("chrtINR")->chart(); }
    QLineSeries *series() { return qobject_cast<QLineSeries *>(chart()->series().first()); }

    void showChart()
    {
        window->resize(1280, 900);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !probe.chartRefreshPending() && chart()->plotArea().width() > 100; }, 3000));
        QCoreApplication::processEvents();
    }

    int visibleGaps() const
    {
        int n = 0;
        for (const QGraphicsLineItem *line : probe.chart().gapLines())
            n += line->isVisible() ? 1 : 0;
        return n;
    }
};

TEST_F(ChartOverlayTest, GoalBandSpansTheGoalHeightsAcrossThePlot)
{
    probe.AddINRPoint("2.4", "100", "a", true);
    probe.AddINRPoint("2.6", "110", "b", true);
    probe.SetINRChartTitle("2.0-3.0");
    showChart();
    QGraphicsRectItem *band = probe.chart().goalBand();
    ASSERT_NE(band, nullptr);
    ASSERT_TRUE(band->isVisible());
    const QRectF plot = chart()->plotArea();
    const double top = chart()->mapToPosition(QPointF(100, 3.0), series()).y();
    const double bottom = chart()->mapToPosition(QPointF(100, 2.0), series()).y();
    EXPECT_NEAR(band->rect().top(), top, 0.5);
    EXPECT_NEAR(band->rect().bottom(), bottom, 0.5);
    EXPECT_NEAR(band->rect().left(), plot.left(), 0.5);
    EXPECT_NEAR(band->rect().right(), plot.right(), 0.5);

    // A goal that is no range takes the band away.
    probe.SetINRChartTitle("Other");
    EXPECT_FALSE(band->isVisible());
}

TEST_F(ChartOverlayTest, BreaksOnlyWhereResultsAreMoreThanFiftySixDaysApart)
{
    probe.AddINRPoint("2.4", "100", "a", true);
    probe.AddINRPoint("2.5", "156", "b", true); // 56 days: joined
    probe.AddINRPoint("2.6", "213", "c", true); // 57 days: broken
    probe.SetINRChartTitle("2.0-3.0");
    showChart();
    probe.showWholeINRHistory();
    ASSERT_EQ(visibleGaps(), 1);
    const QLineF line = probe.chart().gapLines()[0]->line();
    const QPointF b = chart()->mapToPosition(QPointF(156, 2.5), series());
    const QPointF c = chart()->mapToPosition(QPointF(213, 2.6), series());
    EXPECT_GT(line.x1(), b.x());
    EXPECT_LT(line.x2(), c.x());
    EXPECT_GT(line.x2(), (b.x() + c.x()) / 2);
    // The series still joins all three points: the break is drawn over it.
    EXPECT_EQ(series()->count(), 3);
}

TEST_F(ChartOverlayTest, OutOfRangePointsGetShapesOfTheirSideAndTheSeriesKeepsItsPoints)
{
    probe.AddINRPoint("1.6", "100", "a", true);
    probe.AddINRPoint("2.0", "110", "b", true); // the limit belongs to the range
    probe.AddINRPoint("3.0", "120", "c", true);
    probe.AddINRPoint("3.4", "130", "d", true);
    probe.AddINRPoint("9.4", "140", "e", true); // beyond the axis: its arrow alone
    probe.SetINRChartTitle("2.0-3.0");
    showChart();
    probe.showWholeINRHistory();
    const auto &sides = probe.chart().rangeSides();
    ASSERT_EQ(sides.size(), 5u);
    EXPECT_EQ(sides[0], TGoalSide::Below);
    EXPECT_EQ(sides[1], TGoalSide::Within);
    EXPECT_EQ(sides[2], TGoalSide::Within);
    EXPECT_EQ(sides[3], TGoalSide::Above);
    EXPECT_EQ(sides[4], TGoalSide::Within);
    const auto &shapes = probe.chart().rangeMarkers();
    ASSERT_NE(shapes[0], nullptr);
    ASSERT_NE(shapes[3], nullptr);
    EXPECT_TRUE(shapes[0]->isVisible());
    EXPECT_TRUE(shapes[3]->isVisible());
    // Triangles whose tip points off the range: up above it, down below it;
    // the colours differ too.
    ASSERT_EQ(shapes[3]->polygon().size(), 3);
    EXPECT_LT(shapes[3]->polygon().first().y(), shapes[3]->polygon().boundingRect().top() + 0.01);
    EXPECT_GT(shapes[0]->polygon().first().y(), shapes[0]->polygon().boundingRect().bottom() - 0.01);
    EXPECT_NE(shapes[0]->brush().color(), shapes[3]->brush().color());
    EXPECT_EQ(shapes[3]->pos(), chart()->mapToPosition(QPointF(130, 3.4), series()));
    for (std::size_t j : {1u, 2u, 4u})
        EXPECT_TRUE(shapes[j] == nullptr || !shapes[j]->isVisible()) << j;
    EXPECT_EQ(series()->count(), 5);
    EXPECT_EQ(probe.serINRGetMarkText(3), "3.4");

    // A higher goal: 3.4 is in it now and 1.6 and 2.0 below it.
    probe.SetINRChartTitle("2.5-3.5");
    EXPECT_EQ(probe.chart().rangeSides()[1], TGoalSide::Below);
    EXPECT_EQ(probe.chart().rangeSides()[3], TGoalSide::Within);
    EXPECT_FALSE(shapes[3]->isVisible());
}

} // namespace
