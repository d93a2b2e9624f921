#include "flowsheet/mINRSeries.h"

#include <gtest/gtest.h>

namespace {

struct Series {
    std::vector<TINRPoint> points;
    std::vector<tSeriesValues> known;
    int add(const QString &v, const QString &x, const QString &d, bool lab = true)
    {
        return AddINRPoint(points, known, v, x, d, lab);
    }
    QString mark(int j) const { return INRMarkText(points, known, j); }
};

} // namespace

TEST(INRSeries, SameResultTwiceIsOnePoint)
{
    Series s;
    EXPECT_EQ(s.add("8.0", "100", "01/01/15"), 0);
    EXPECT_EQ(s.add(">8.0", "100", "01/01/15"), -1);
    ASSERT_EQ(s.points.size(), 1u);
    EXPECT_EQ(s.mark(0), "8.0 / >8.0");

    Series t;
    t.add("8.0", "100", "01/01/15");
    t.add("8.0", "100", "01/01/15");
    ASSERT_EQ(t.points.size(), 1u);
    EXPECT_EQ(t.mark(0), "8.0");
}

TEST(INRSeries, ComparatorsArePlottedAtTheirNumber)
{
    Series s;
    s.add("<1.0", "100", "01/01/15");
    ASSERT_EQ(s.points.size(), 1u);
    EXPECT_DOUBLE_EQ(s.points[0].Y, 1.0);
    EXPECT_EQ(s.mark(0), "<1.0");
}

TEST(INRSeries, NonNumbersAndNegativeLabValuesAreNotPlotted)
{
    Series s;
    EXPECT_EQ(s.add("CANC", "100", "01/01/15"), -1);
    EXPECT_EQ(s.add("999", "101", "01/01/15"), -1);
    EXPECT_EQ(s.add("-1", "102", "01/01/15", true), -1);
    EXPECT_EQ(s.add("-1", "103", "01/01/15", false), 0);
    EXPECT_EQ(s.points.size(), 1u);
}

TEST(INRSeries, AnEarlierPointShiftsTheOthersAndMarksFollow)
{
    Series s;
    s.add("2.0", "200", "b");
    s.add("3.0", "300", "c");
    EXPECT_EQ(s.add("1.5", "100", "a"), 0);
    ASSERT_EQ(s.points.size(), 3u);
    EXPECT_EQ(s.points[0].Label, "a");
    EXPECT_EQ(s.mark(0), "1.5");
    EXPECT_EQ(s.mark(1), "2.0");
    EXPECT_EQ(s.mark(2), "3.0");
    EXPECT_EQ(s.add("2.5", "250", "bc"), 2);
    EXPECT_EQ(s.mark(2), "2.5");
    EXPECT_EQ(s.mark(3), "3.0");
}
