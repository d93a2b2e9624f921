// The INR chart as drawn: the title with its blanks, the dates a week apart, hundreds of points opening on the latest
// with every mark readable and the clinician's moves along time, and values beyond the axis drawn at its edge.
#include <gtest/gtest.h>

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QGraphicsPolygonItem>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QValueAxis>
#include <QWheelEvent>

#include <memory>
#include <string>

#include "flowsheet/fAnticoagulator.h"
#include "startup_areas_probe.h"

namespace {

class ChartViewTest : public ::testing::Test {
protected:
    std::unique_ptr<TfrmZavuruzoredaz> window = std::make_unique<TfrmZavuruzoredaz>();
    TfrmZavuruzoredazProbe probe{*window};

    QChartView *view() { return probe.find<QChartView>("chrtINR"); }
    QChart *chart() { return view()->chart(); }
    QValueAxis *leftAxis() { return qobject_cast<QValueAxis *>(chart()->axes(Qt::Vertical).first()); }
    QCategoryAxis *bottomAxis() { return qobject_cast<QCategoryAxis *>(chart()->axes(Qt::Horizontal).first()); }

    // n laboratory results a week apart (x 1000, 1007, ...), values between
    // 1.5 and 3.4, dated "w0", "w1", ...
    void addWeekly(int n)
    {
        for (int i = 0; i < n; ++i)
            probe.AddINRPoint(QString::number(1.5 + (i * 7 % 20) / 10.0, 'f', 1), QString::number(1000 + 7 * i),
                              QStringLiteral("w%1").arg(i), true);
    }

    // Shows the window at a usual size and lets the chart lay itself out.
    void showChart()
    {
        window->resize(1280, 900);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        (void)QTest::qWaitFor([&] { return !probe.chartRefreshPending() && chart()->plotArea().width() > 100; }, 3000);
        QCoreApplication::processEvents();
    }

    // Two drawn marks that overprint each other, as "j / k", or empty.
    std::string overprinted()
    {
        const auto marks = probe.markItems();
        for (std::size_t i = 0; i < marks.size(); ++i)
            for (std::size_t j = i + 1; j < marks.size(); ++j)
                if (marks[i]->isVisible() && marks[j]->isVisible() &&
                    marks[i]->sceneBoundingRect().intersects(marks[j]->sceneBoundingRect()))
                    return std::to_string(i) + " / " + std::to_string(j);
        return {};
    }

    // Points in the shown window whose marks are not drawn.
    int unmarkedInView()
    {
        const TTimeWindow shown = probe.inrWindow();
        int n = 0;
        for (std::size_t j = 0; j < probe.inrPoints().size(); ++j) {
            const double x = probe.inrPoints()[j].X;
            if (x >= shown.Lo && x <= shown.Hi && !probe.markItems()[j]->isVisible())
                ++n;
        }
        return n;
    }

    void mouse(QEvent::Type type, const QPointF &at, Qt::MouseButtons buttons)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, view()->viewport()->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(view()->viewport(), &event);
    }

    void wheel(int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF at(view()->viewport()->width() / 2.0, view()->viewport()->height() / 2.0);
        QWheelEvent event(at, view()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view()->viewport(), &event);
    }
};

TEST_F(ChartViewTest, TheTitleIsDrawnWithBothBlanksHoweverItWasSet)
{
    showChart();
    QGraphicsTextItem *title = probe.renderedChartTitle();
    ASSERT_NE(title, nullptr);
    const double line = QFontMetricsF(chart()->titleFont()).height();
    for (const QString &goal : {QStringLiteral("2.0-3.0"), QStringLiteral("2.5-3.5")}) {
        // As the goal list sets it, and as start-up writes the title itself.
        probe.SetINRChartTitle(goal);
        const QString text = QStringLiteral("INR  (Goal: ") + goal + u')';
        EXPECT_TRUE(QTest::qWaitFor([&] { return title->toPlainText() == text; }, 2000))
            << title->toPlainText().toStdString();
        EXPECT_LT(title->boundingRect().height(), 2 * line) << "on one line";
        chart()->setTitle(QStringLiteral("INR  (Goal: 1.5-2.5)"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return title->toPlainText() == "INR  (Goal: 1.5-2.5)"; }, 2000));
    }
    EXPECT_EQ(chart()->title(), "INR  (Goal: 1.5-2.5)");
}

TEST_F(ChartViewTest, DatesAreLabelledAtLeastAWeekApartFromTheLatestBack)
{
    for (int i = 0; i < 10; ++i)
        probe.AddINRPoint("2.5", QString::number(100 + 3 * i), QStringLiteral("d%1").arg(i), true);
    showChart();
    EXPECT_EQ(bottomAxis()->categoriesLabels(), QStringList({"d0", "d3", "d6", "d9"}));
    EXPECT_EQ(bottomAxis()->endValue("d9"), 127);
}

TEST_F(ChartViewTest, HundredsOfPointsOpenOnTheLatestWithEveryMarkReadable)
{
    addWeekly(400);
    showChart();
    const TTimeWindow opening = probe.inrWindow(), whole = probe.wholeINRHistory();
    EXPECT_GE(opening.Hi, probe.inrPoints().back().X);
    EXPECT_LT(opening.span(), whole.span());
    EXPECT_EQ(overprinted(), "");
    EXPECT_EQ(unmarkedInView(), 0);
    EXPECT_EQ(bottomAxis()->categoriesLabels().last(), "w399");
    auto *history = probe.find<QPushButton>("btnINRHistory");
    EXPECT_EQ(history->text(), "Whole history");
    EXPECT_FALSE(history->toolTip().isEmpty());
    EXPECT_TRUE(view()->toolTip().contains("Mouse wheel"));

    // Every mark can be read by scrolling to it at the opening's density.
    for (std::size_t j = 0; j < 400; j += 23) {
        const double x = probe.inrPoints()[j].X;
        probe.showINRWindow({x - opening.span() / 2, x + opening.span() / 2});
        EXPECT_TRUE(probe.markItems()[j]->isVisible()) << "point " << j;
        EXPECT_EQ(overprinted(), "") << "around point " << j;
    }
}

TEST_F(ChartViewTest, TheClinicianMovesAlongTimeByWheelKeysDragScrollBarAndButtons)
{
    addWeekly(300);
    showChart();
    const TTimeWindow opening = probe.inrWindow(), whole = probe.wholeINRHistory();

    // The wheel zooms out and in around the pointer; with Shift it scrolls.
    wheel(-1);
    EXPECT_NEAR(probe.inrWindow().span(), opening.span() / 0.8, 1e-6 * opening.span());
    EXPECT_EQ(overprinted(), "") << "marks that do not fit are left out, never overprinted";
    wheel(1);
    EXPECT_NEAR(probe.inrWindow().span(), opening.span(), 1e-6 * opening.span());
    const TTimeWindow beforeScroll = probe.inrWindow();
    wheel(1, Qt::ShiftModifier);
    EXPECT_NEAR(probe.inrWindow().Lo, beforeScroll.Lo - 0.1 * beforeScroll.span(), 1e-6 * opening.span());

    // Keys on the focused chart.
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_Home);
    EXPECT_TRUE(probe.inrWindow().sameAs(whole));
    EXPECT_EQ(probe.find<QPushButton>("btnINRHistory")->text(), "Latest");
    QTest::keyClick(view(), Qt::Key_End);
    EXPECT_TRUE(probe.inrWindow().sameAs(opening));
    QTest::keyClick(view(), Qt::Key_Left);
    EXPECT_LT(probe.inrWindow().Lo, opening.Lo);
    QTest::keyClick(view(), Qt::Key_Minus);
    EXPECT_GT(probe.inrWindow().span(), opening.span());
    QTest::keyClick(view(), Qt::Key_Plus);
    EXPECT_NEAR(probe.inrWindow().span(), opening.span(), 1e-6 * opening.span());

    // Dragging the chart to the right goes back in time.
    QTest::keyClick(view(), Qt::Key_End);
    const QPointF middle = view()->viewport()->rect().center();
    mouse(QEvent::MouseButtonPress, middle, Qt::LeftButton);
    mouse(QEvent::MouseMove, middle + QPointF(200, 0), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, middle + QPointF(200, 0), Qt::NoButton);
    EXPECT_NEAR(probe.inrWindow().Lo, opening.Lo - 200 * opening.span() / chart()->plotArea().width(),
                1e-6 * opening.span());
    // A double click shows the whole history.
    mouse(QEvent::MouseButtonDblClick, middle, Qt::LeftButton);
    EXPECT_TRUE(probe.inrWindow().sameAs(whole));
    QTest::keyClick(view(), Qt::Key_End);

    // The scroll bar shows where the window is and moves it.
    auto *bar = probe.find<QScrollBar>("sbINRTime");
    ASSERT_NE(bar, nullptr);
    // At either end the first or the last point stands at the edge, with
    // room for its mark only.
    const auto pixels = [&](double units) { return units * chart()->plotArea().width() / probe.inrWindow().span(); };
    bar->setValue(0);
    EXPECT_GT(pixels(probe.inrPoints().front().X - probe.inrWindow().Lo), 5);
    EXPECT_LT(pixels(probe.inrPoints().front().X - probe.inrWindow().Lo), 20);
    bar->setValue(bar->maximum());
    EXPECT_GT(pixels(probe.inrWindow().Hi - probe.inrPoints().back().X), 5);
    EXPECT_LT(pixels(probe.inrWindow().Hi - probe.inrPoints().back().X), 20);
    // So does zooming out at the latest visits.
    QTest::keyClick(view(), Qt::Key_End);
    wheel(-2);
    EXPECT_LT(pixels(probe.inrWindow().Hi - probe.inrPoints().back().X), 20);
    QTest::keyClick(view(), Qt::Key_End);

    // The buttons: zoom in and out, the whole history and back.
    QTest::mouseClick(probe.find<QPushButton>("btnINRZoomOut"), Qt::LeftButton);
    EXPECT_NEAR(probe.inrWindow().span(), opening.span() / 0.8, 1e-6 * opening.span());
    QTest::mouseClick(probe.find<QPushButton>("btnINRZoomIn"), Qt::LeftButton);
    EXPECT_NEAR(probe.inrWindow().span(), opening.span(), 1e-6 * opening.span());
    QTest::mouseClick(probe.find<QPushButton>("btnINRHistory"), Qt::LeftButton);
    EXPECT_TRUE(probe.inrWindow().sameAs(whole));
    EXPECT_FALSE(bar->isEnabled());
    QTest::mouseClick(probe.find<QPushButton>("btnINRHistory"), Qt::LeftButton);
    EXPECT_TRUE(probe.inrWindow().sameAs(opening));
}

TEST_F(ChartViewTest, AValueBeyondTheAxisIsDrawnAtItsEdgeUntilTheAxisTakesItIn)
{
    probe.AddINRPoint("2.4", "100", "01/01/26", true);
    probe.AddINRPoint("9.4", "110", "01/11/26", true); // laboratory: the axis stays at 7
    probe.LoadOutsideINRs({"-0.5^120^01/21/26"});      // outside results may be negative
    showChart();
    ASSERT_EQ(leftAxis()->max(), 7);
    const QRectF plot = chart()->plotArea();
    auto arrows = probe.offScaleMarkers();
    ASSERT_EQ(arrows.size(), 3u);
    EXPECT_EQ(arrows[0], nullptr);
    ASSERT_NE(arrows[1], nullptr);
    EXPECT_TRUE(arrows[1]->isVisible());
    EXPECT_NEAR(arrows[1]->pos().y(), plot.top(), 0.5);
    EXPECT_LT(arrows[1]->boundingRect().top(), arrows[1]->boundingRect().bottom());
    const QGraphicsSimpleTextItem *high = probe.markItems()[1];
    EXPECT_EQ(high->text(), "9.4");
    EXPECT_TRUE(high->isVisible());
    EXPECT_TRUE(plot.contains(high->sceneBoundingRect())) << "inside the plot, below the arrow";
    ASSERT_NE(arrows[2], nullptr);
    EXPECT_NEAR(arrows[2]->pos().y(), plot.bottom(), 0.5);
    EXPECT_TRUE(probe.markItems()[2]->isVisible());
    EXPECT_EQ(probe.markItems()[2]->text(), "-0.5");
    // The series keeps the real values.
    auto *series = qobject_cast<QLineSeries *>(chart()->series().first());
    EXPECT_EQ(series->at(1), QPointF(110, 9.4));

    // An outside 9.4 raises the axis: the laboratory 9.4 is on the scale now.
    probe.LoadOutsideINRs({"9.4^130^01/31/26"});
    EXPECT_DOUBLE_EQ(leftAxis()->max(), 9.4);
    QCoreApplication::processEvents();
    EXPECT_FALSE(probe.offScaleMarkers()[1]->isVisible());
    EXPECT_TRUE(probe.markItems()[1]->isVisible());
}

} // namespace
