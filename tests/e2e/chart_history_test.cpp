// The INR chart and the flow sheet of the demonstration patients as start-up shows them: the long history opens on its
// latest visits with every mark readable and the rest one gesture away.
#include <QChart>
#include <QChartView>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QPushButton>
#include <QTest>

#include "common/ShortDate.h"
#include "flowsheet/startup_areas_probe.h"
#include "startup_sim.h"

namespace {

class ChartHistoryTest : public StartupTest {
protected:
    // Starts the patient's record and shows the window on the Demographics
    // tab, laid out at a usual screen size.
    TfrmZavuruzoredazProbe show(int dfn)
    {
        TfrmZavuruzoredaz &w = startFor(dfn);
        EXPECT_EQ(w.loadStage(), 99);
        w.resize(1280, 900);
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        TfrmZavuruzoredazProbe probe{w};
        // The chart is laid out once its plot area has its size.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !probe.chartRefreshPending() && visibleMarks(probe) > 0; }, 3000))
            << "the chart shows no marks";
        QCoreApplication::processEvents();
        return probe;
    }

    static int visibleMarks(const TfrmZavuruzoredazProbe &probe)
    {
        int n = 0;
        for (const QGraphicsSimpleTextItem *mark : probe.markItems())
            n += mark->isVisible() ? 1 : 0;
        return n;
    }

    // Two drawn marks that overprint each other, as "a / b", or empty.
    static std::string overprinted(const TfrmZavuruzoredazProbe &probe)
    {
        const auto marks = probe.markItems();
        for (std::size_t i = 0; i < marks.size(); ++i)
            for (std::size_t j = i + 1; j < marks.size(); ++j)
                if (marks[i]->isVisible() && marks[j]->isVisible() &&
                    marks[i]->sceneBoundingRect().intersects(marks[j]->sceneBoundingRect()))
                    return marks[i]->text().toStdString() + " / " + marks[j]->text().toStdString();
        return {};
    }

    std::string isoDaysAgo(int days) { return Today().addDays(-days).toString(Qt::ISODate).toStdString(); }
};

TEST_F(ChartHistoryTest, ALongHistoryOpensOnItsLatestVisitsWithEveryMarkReadable)
{
    TfrmZavuruzoredazProbe probe = show(demo::LongHistory);
    const auto &points = probe.inrPoints();
    ASSERT_GT(points.size(), 40u);
    const TTimeWindow shown = probe.inrWindow(), whole = probe.wholeINRHistory();
    EXPECT_LT(shown.span(), whole.span()) << "the weekly year does not fit at a readable density";
    EXPECT_GE(shown.Hi, points.back().X) << "the latest visit is in view";
    EXPECT_EQ(overprinted(probe), "");
    // Every point in view has its mark.
    const auto marks = probe.markItems();
    for (std::size_t j = 0; j < points.size(); ++j) {
        if (points[j].X >= shown.Lo && points[j].X <= shown.Hi) {
            EXPECT_TRUE(marks[j]->isVisible()) << "point " << j;
        }
    }

    // The whole history is one press away, still without overprinted marks;
    // the same button goes back to the latest visits.
    auto *history = probe.find<QPushButton>("btnINRHistory");
    ASSERT_NE(history, nullptr);
    QTest::mouseClick(history, Qt::LeftButton);
    EXPECT_TRUE(probe.inrWindow().sameAs(probe.wholeINRHistory()));
    EXPECT_EQ(overprinted(probe), "");
    EXPECT_EQ(history->text(), "Latest");
    QTest::mouseClick(history, Qt::LeftButton);
    EXPECT_TRUE(probe.inrWindow().sameAs(shown));
}

TEST_F(ChartHistoryTest, ALaboratoryValueAboveTheScaleIsDrawnAtTheEdgeWithItsMark)
{
    sql("INSERT INTO lab_results (dfn, test, value, collected) VALUES (101, 'INR', '9.4', ?)",
        {isoDaysAgo(3) + "T08:30:00"});
    TfrmZavuruzoredazProbe probe = show(demo::Established);
    const auto &points = probe.inrPoints();
    const auto beyond = std::find_if(points.begin(), points.end(), [](const TINRPoint &p) { return p.Y == 9.4; });
    ASSERT_NE(beyond, points.end());
    const std::size_t j = std::size_t(beyond - points.begin());
    QChart *chart = probe.find<QChartView>("chrtINR")->chart();
    EXPECT_EQ(chart->axes(Qt::Vertical).first()->property("max").toDouble(), 7);
    ASSERT_LT(j, probe.offScaleMarkers().size());
    QGraphicsPolygonItem *arrow = probe.offScaleMarkers()[j];
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->isVisible());
    EXPECT_NEAR(arrow->pos().y(), chart->plotArea().top(), 1.0);
    EXPECT_TRUE(probe.markItems()[j]->isVisible());
    EXPECT_EQ(probe.markItems()[j]->text(), "9.4");
    EXPECT_TRUE(chart->plotArea().contains(probe.markItems()[j]->sceneBoundingRect()));
}

} // namespace
