// The INR chart's drawing rules without the chart: the axis maximum, values beyond the axis, the window the chart opens
// on, zooming and scrolling, the date labels and the placement of the marks.
#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <vector>

#include "flowsheet/mChartScale.h"

namespace {

TEST(INRAxisMax, OnlyOutsideValuesAboveSevenAndTheCurrentMaximumRaiseIt)
{
    struct Case {
        double current;
        const char *value;
        double expected;
    } cases[] = {
        {7, "9.4", 9.4}, {7, ">11", 11}, {7, "<8", 8},  {9.4, "8.1", 9.4}, {11, "9.4", 11},
        {7, "7", 7},     {7, "6.5", 7},  {7, "abc", 7}, {7, "", 7},        {7, " 8.5 ", 8.5},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(RaisedINRAxisMax(c.current, QString::fromLatin1(c.value)), c.expected)
            << c.current << " " << c.value;
}

TEST(INRAxisMax, ValuesBeyondTheAxisAreTold)
{
    EXPECT_EQ(OffScale(9.4, 0, 7), TOffScale::Above);
    EXPECT_EQ(OffScale(7.0, 0, 7), TOffScale::Within);
    EXPECT_EQ(OffScale(0.0, 0, 7), TOffScale::Within);
    EXPECT_EQ(OffScale(-0.5, 0, 7), TOffScale::Below);
    EXPECT_EQ(OffScale(9.4, 0, 9.4), TOffScale::Within);
}

// Points one x unit apart, all drawn at the same height, marks 20 x 12.
struct Series {
    std::vector<double> xs;
    std::vector<TMarkShape> marks;
};

Series evenSeries(int n, double step = 1, double y = 200)
{
    Series s;
    for (int i = 0; i < n; ++i) {
        s.xs.push_back(1000 + i * step);
        s.marks.push_back({20, 12, y, TOffScale::Within});
    }
    return s;
}

TPlotRoom room(double width)
{
    return {QRectF(50, 40, width, 400), 14, 14};
}

// The marks of the points inside the window, placed at the window's scale.
std::vector<TMarkPlace> placedIn(const Series &s, const TTimeWindow &w, const TPlotRoom &r)
{
    std::vector<TMarkCandidate> candidates;
    for (std::size_t j = 0; j < s.xs.size(); ++j) {
        TMarkCandidate c = MarkCandidateAt(r.Area.left() + (s.xs[j] - w.Lo) * r.Area.width() / w.span(), s.marks[j]);
        c.Shown = s.xs[j] >= w.Lo && s.xs[j] <= w.Hi;
        candidates.push_back(c);
    }
    return MarkPlacements(candidates, r.Area);
}

int hidden(const Series &s, const std::vector<TMarkPlace> &places, const TTimeWindow &w)
{
    int n = 0;
    for (std::size_t j = 0; j < places.size(); ++j)
        n += (s.xs[j] >= w.Lo && s.xs[j] <= w.Hi && places[j] == TMarkPlace::Hidden) ? 1 : 0;
    return n;
}

TEST(ChartWindow, TheWholeHistoryLeavesRoomForTheFirstAndLastMarks)
{
    const TTimeWindow laidOut = WholeHistory({100, 200}, room(1000));
    const double scale = (1000 - 28) / 100.0;
    EXPECT_NEAR(laidOut.Lo, 100 - 14 / scale, 1e-9);
    EXPECT_NEAR(laidOut.Hi, 200 + 14 / scale, 1e-9);
    // Not laid out yet: 3 % of the span, at least 1; one x value: a week either side.
    EXPECT_TRUE(WholeHistory({100, 200}, {}).sameAs({97, 203}));
    EXPECT_TRUE(WholeHistory({100, 110}, {}).sameAs({99, 111}));
    EXPECT_TRUE(WholeHistory({50, 50}, room(800)).sameAs({43, 57}));
}

TEST(ChartWindow, AZoomedWindowMovesBetweenTheFirstAndLastPointsWithTheMarginsAtItsScale)
{
    const std::vector<double> xs = {100, 200, 1100};
    // 1000 pixels for 100 units: 14 pixels are 1.4 units.
    const TTimeWindow bounds = HistoryBounds(xs, room(1000), 100);
    EXPECT_NEAR(bounds.Lo, 100 - 1.4, 1e-9);
    EXPECT_NEAR(bounds.Hi, 1100 + 1.4, 1e-9);
    // Not narrower than the whole history, and the whole history unplaced.
    EXPECT_TRUE(HistoryBounds(xs, room(1000), 5000).sameAs(WholeHistory(xs, room(1000))));
    EXPECT_TRUE(HistoryBounds(xs, {}, 100).sameAs(WholeHistory(xs, {})));
}

TEST(ChartWindow, AShortHistoryOpensWhole)
{
    const Series s = evenSeries(12, 21);
    const TTimeWindow opening = OpeningWindow(s.xs, s.marks, room(900));
    EXPECT_TRUE(opening.sameAs(WholeHistory(s.xs, room(900))));
}

TEST(ChartWindow, ALongHistoryOpensOnTheLatestPointsThatFitWithEveryMark)
{
    const Series s = evenSeries(400, 7);
    const TPlotRoom r = room(900);
    const TTimeWindow opening = OpeningWindow(s.xs, s.marks, r);
    EXPECT_GT(opening.Hi, s.xs.back()) << "the latest point in view";
    EXPECT_LT((opening.Hi - s.xs.back()) * 900 / opening.span(), 20) << "pixels to the right edge";
    int inView = 0;
    for (double x : s.xs)
        inView += (x >= opening.Lo && x <= opening.Hi) ? 1 : 0;
    // 20-pixel marks with 6 pixels of air: about 34 fit side by side in 900
    // pixels, and up to twice that taking turns above and below the points.
    EXPECT_GE(inView, 34);
    EXPECT_LE(inView, 70);
    EXPECT_EQ(hidden(s, placedIn(s, opening, r), opening), 0);
    // Over the whole history marks would have to go.
    const TTimeWindow whole = WholeHistory(s.xs, r);
    EXPECT_GT(hidden(s, placedIn(s, whole, r), whole), 0);
}

TEST(ChartWindow, PointsCloseInTimeButFarApartInValueDoNotNarrowTheOpening)
{
    // Every three weeks at 2.0, and an emergency draw of 4.8 two days after
    // one of them: the two marks stand at different heights.
    Series s = evenSeries(17, 21, 300);
    s.xs.insert(s.xs.begin() + 9, s.xs[8] + 2);
    s.marks.insert(s.marks.begin() + 9, TMarkShape{20, 12, 100, TOffScale::Within});
    const TTimeWindow opening = OpeningWindow(s.xs, s.marks, room(900));
    EXPECT_TRUE(opening.sameAs(WholeHistory(s.xs, room(900))));
}

TEST(ChartWindow, WhenNotEvenTwoFitTheNewestPointOpensAlone)
{
    // 12 usable pixels for 20-pixel marks.
    const Series s = evenSeries(10, 1);
    const TTimeWindow opening = OpeningWindow(s.xs, s.marks, room(40));
    EXPECT_GT(opening.Hi, s.xs[9]);
    EXPECT_LT(opening.Lo, s.xs[9]);
    EXPECT_GT(opening.Lo, s.xs[8]);
}

TEST(ChartWindow, ZoomKeepsTheAnchorAndStaysInsideTheHistory)
{
    const TTimeWindow whole{0, 1000};
    // Zooming in by half around 300 in [200, 600]: 300 stays a quarter in.
    const TTimeWindow in = ZoomWindow({200, 600}, 0.5, 300, whole, 14);
    EXPECT_TRUE(in.sameAs({250, 450})) << in.Lo << " " << in.Hi;
    // Never below the least span, never beyond the whole history.
    EXPECT_NEAR(ZoomWindow({200, 220}, 0.1, 210, whole, 14).span(), 14, 1e-9);
    EXPECT_TRUE(ZoomWindow({200, 600}, 10, 400, whole, 14).sameAs(whole));
    // Zooming out at the end of the history is pushed back inside it.
    EXPECT_TRUE(ZoomWindow({800, 1000}, 2, 1000, whole, 14).sameAs({600, 1000}));
    EXPECT_DOUBLE_EQ(MinimumWindowSpan(whole), 14);
    EXPECT_DOUBLE_EQ(MinimumWindowSpan({0, 10}), 10);
}

TEST(ChartWindow, ScrollingStopsAtEitherEndOfTheHistory)
{
    const TTimeWindow whole{0, 1000};
    EXPECT_TRUE(ScrollWindow({200, 400}, 100, whole).sameAs({300, 500}));
    EXPECT_TRUE(ScrollWindow({200, 400}, -500, whole).sameAs({0, 200}));
    EXPECT_TRUE(ScrollWindow({700, 900}, 500, whole).sameAs({800, 1000}));
    EXPECT_TRUE(ClampWindow({-50, 50}, whole, 14).sameAs({0, 100}));
    EXPECT_TRUE(ClampWindow({-50, 2000}, whole, 14).sameAs(whole));
}

TEST(ChartWindow, TheScrollBarShowsAndSetsTheWindow)
{
    const TTimeWindow whole{0, 1000};
    const TScrollPosition p = ScrollPositionOf({300, 500}, whole);
    EXPECT_EQ(p.PageStep, 1000);
    EXPECT_EQ(p.Maximum, 4000);
    EXPECT_EQ(p.Value, 1500);
    EXPECT_TRUE(WindowAtScrollValue({300, 500}, whole, 1500).sameAs({300, 500}));
    EXPECT_TRUE(WindowAtScrollValue({300, 500}, whole, 4000).sameAs({800, 1000}));
    EXPECT_TRUE(WindowAtScrollValue({300, 500}, whole, 0).sameAs({0, 200}));
    EXPECT_EQ(ScrollPositionOf(whole, whole).Maximum, 0);
}

TEST(DateLabels, AWeekApartFromTheNewestBackAndEachTextOnce)
{
    // A point every three days: a label every third point (nine days).
    std::vector<double> xs;
    std::vector<QString> labels;
    for (int i = 0; i < 10; ++i) {
        xs.push_back(100 + 3 * i);
        labels.push_back(QStringLiteral("d%1").arg(i));
    }
    const TTimeWindow all{90, 140};
    EXPECT_EQ(DateLabelsThatFit(xs, labels, all, 0, 7, 20), std::vector<int>({0, 3, 6, 9}));
    // Scrolling keeps the labels where they were; only those in view remain.
    EXPECT_EQ(DateLabelsThatFit(xs, labels, {104, 125}, 0, 7, 20), std::vector<int>({3, 6}));
    // At a scale where nine days are fewer than 20 pixels, fewer labels.
    EXPECT_EQ(DateLabelsThatFit(xs, labels, all, 100, 7, 20), std::vector<int>({1, 5, 9}));
    // A date text already shown (an outside result of the same day) is not repeated.
    labels[6] = labels[9];
    EXPECT_EQ(DateLabelsThatFit(xs, labels, all, 0, 7, 20), std::vector<int>({2, 5, 9}));
}

TEST(MarkPlacement, AMarkInTheWayMovesBelowAndAThirdIsLeftOutUntilZoomedIn)
{
    const QRectF area(0, 0, 500, 400);
    const TMarkShape shape{20, 12, 200, TOffScale::Within};
    // Three points 10 pixels apart at one height: the newest above, the one
    // before it below, the oldest nowhere.
    const std::vector<TMarkCandidate> close = {MarkCandidateAt(100, shape), MarkCandidateAt(110, shape),
                                               MarkCandidateAt(120, shape)};
    EXPECT_EQ(MarkPlacements(close, area),
              std::vector<TMarkPlace>({TMarkPlace::Hidden, TMarkPlace::Below, TMarkPlace::Above}));
    // Apart: all above.
    const std::vector<TMarkCandidate> apart = {MarkCandidateAt(100, shape), MarkCandidateAt(200, shape)};
    EXPECT_EQ(MarkPlacements(apart, area), std::vector<TMarkPlace>({TMarkPlace::Above, TMarkPlace::Above}));
    // A mark that would reach beside the plot, over the axis, is left out.
    EXPECT_EQ(MarkPlacements({MarkCandidateAt(5, shape)}, area), std::vector<TMarkPlace>({TMarkPlace::Hidden}));
    // A point outside the window has no mark.
    std::vector<TMarkCandidate> outside = apart;
    outside[0].Shown = false;
    EXPECT_EQ(MarkPlacements(outside, area), std::vector<TMarkPlace>({TMarkPlace::Hidden, TMarkPlace::Above}));
}

TEST(MarkPlacement, AValueBeyondTheAxisIsPlacedFirstInsideThePlot)
{
    const QRectF area(0, 40, 500, 400);
    // An older value above the scale, drawn at the top edge, and a newer
    // point just below the edge whose mark would take the same room.
    const TMarkCandidate beyond = MarkCandidateAt(100, {20, 12, 40, TOffScale::Above});
    const TMarkCandidate near = MarkCandidateAt(104, {20, 12, 70, TOffScale::Within});
    EXPECT_TRUE(beyond.Urgent);
    EXPECT_GE(beyond.Above.top(), 40 + kOffScaleArrowHeight) << "below the arrow, inside the plot";
    EXPECT_EQ(MarkPlacements({beyond, near}, area), std::vector<TMarkPlace>({TMarkPlace::Above, TMarkPlace::Below}));
    // A mark that would stand above the plot goes below its point.
    const TMarkCandidate top = MarkCandidateAt(300, {20, 12, 45, TOffScale::Within});
    EXPECT_EQ(MarkPlacements({top}, area), std::vector<TMarkPlace>({TMarkPlace::Below}));
    // Below the axis: the mark above the arrow.
    const TMarkCandidate under = MarkCandidateAt(100, {20, 12, 440, TOffScale::Below});
    EXPECT_LE(under.Above.bottom(), 440 - kOffScaleArrowHeight);
}

} // namespace
