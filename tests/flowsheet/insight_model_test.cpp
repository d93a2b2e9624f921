#include "flowsheet/mInsight.h"

#include "common/ShortDate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QDate kDay0(2026, 1, 5);

// Results as (day offset, value text), in the order given.
std::vector<TInsightINR> results(std::initializer_list<std::pair<int, const char *>> rows)
{
    std::vector<TInsightINR> inrs;
    for (const auto &[day, text] : rows)
        inrs.push_back({kDay0.addDays(day), *InsightINRValue(QString::fromLatin1(text)), QString::fromLatin1(text)});
    return inrs;
}

// A flow-sheet entry line with its date and INR (pieces 1 and 3).
QString entryLine(const QDate &date, const QString &inr, int number = 1)
{
    return QStringLiteral("0,0|") + FormatShortDate(date) + u'^' + QString::number(number) + u'^' + inr +
           QStringLiteral("^DUZE^5^35^5|5|5|5|5|5|5^Phone^");
}

const TGoalRange kGoal{2.0, 3.0};

} // namespace

struct SharesCase {
    const char *name;
    std::vector<TInsightINR> inrs;
    int fromDay; // -1000: no window
    double in, above, below;
};

class RosendaalSharesTable : public ::testing::TestWithParam<SharesCase> {};

TEST_P(RosendaalSharesTable, SplitsInterpolatedDaysContinuously)
{
    const SharesCase &c = GetParam();
    const QDate from = c.fromDay == -1000 ? QDate() : kDay0.addDays(c.fromDay);
    const TRangeShares s = RosendaalShares(c.inrs, kGoal, from);
    EXPECT_NEAR(s.InDays, c.in, 1e-6) << c.name;
    EXPECT_NEAR(s.AboveDays, c.above, 1e-6) << c.name;
    EXPECT_NEAR(s.BelowDays, c.below, 1e-6) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Insight, RosendaalSharesTable,
    ::testing::Values(
        // The worked case: 1.5 to 2.5 over ten days crosses 2.0 half-way.
        SharesCase{"worked", results({{0, "1.5"}, {10, "2.5"}}), -1000, 5, 0, 5},
        SharesCase{"both in range", results({{0, "2.2"}, {14, "2.8"}}), -1000, 14, 0, 0},
        // 2.5 to 4.0 over 21 days leaves the range at 3.0, a third of the way.
        SharesCase{"crossing mid-interval", results({{0, "2.5"}, {21, "4.0"}}), -1000, 7, 14, 0},
        // Falling through the range: 3.5 to 1.5 over 20 days.
        SharesCase{"falling through", results({{0, "3.5"}, {20, "1.5"}}), -1000, 10, 5, 5},
        SharesCase{"56 days interpolated", results({{0, "2.5"}, {56, "2.5"}}), -1000, 56, 0, 0},
        SharesCase{"57 days not interpolated", results({{0, "2.5"}, {57, "2.5"}, {60, "2.5"}}), -1000, 3, 0, 0},
        SharesCase{"boundary 3.0 in range", results({{0, "3.0"}, {10, "3.0"}}), -1000, 10, 0, 0},
        SharesCase{"boundary 2.0 in range", results({{0, "2.0"}, {10, "2.0"}}), -1000, 10, 0, 0},
        SharesCase{"above comparator out of range", results({{0, ">3.0"}, {10, ">3.0"}}), -1000, 0, 10, 0},
        // Window from day 5 of the worked case: only the part in range.
        SharesCase{"clipped at window start", results({{0, "1.5"}, {10, "2.5"}}), 5, 5, 0, 0},
        // Window from day 2: 1.5..2.5 over days 2..10, below until day 5.
        SharesCase{"clipped inside below part", results({{0, "1.5"}, {10, "2.5"}}), 2, 5, 0, 3},
        SharesCase{"interval ending at window start", results({{0, "1.5"}, {10, "2.5"}}), 10, 0, 0, 0}),
    [](const ::testing::TestParamInfo<SharesCase> &info) {
        std::string name;
        bool upper = true;
        for (const char *p = info.param.name; *p; ++p) {
            if (*p == ' ' || *p == '-' || *p == '.') {
                upper = true;
                continue;
            }
            name += upper ? char(std::toupper(*p)) : *p;
            upper = false;
        }
        return name;
    });

TEST(InsightResults, TwoResultsOnOneDayTheLaterCounts)
{
    const QStringList lines = {entryLine(kDay0, "1.5", 1), entryLine(kDay0.addDays(10), "9.0", 2),
                               entryLine(kDay0.addDays(10), "2.5", 3), entryLine(kDay0.addDays(12), "CANC", 4),
                               entryLine(kDay0.addDays(13), "", 5)};
    const std::vector<TInsightINR> inrs = InsightINRs(lines, kDay0.addDays(20));
    ASSERT_EQ(inrs.size(), 2u);
    EXPECT_EQ(inrs[1].Text, "2.5");
    const TRangeShares s = RosendaalShares(inrs, kGoal);
    EXPECT_NEAR(s.InDays, 5, 1e-9);
    EXPECT_NEAR(s.BelowDays, 5, 1e-9);
}

TEST(InsightResults, ComparatorsCountBeyondTheirNumber)
{
    EXPECT_GT(*InsightINRValue(">5"), 5.0);
    EXPECT_LT(*InsightINRValue("<1.5"), 1.5);
    EXPECT_DOUBLE_EQ(*InsightINRValue(" 2.4 "), 2.4);
    EXPECT_FALSE(InsightINRValue("CANC"));
    EXPECT_FALSE(InsightINRValue(""));
    EXPECT_FALSE(InsightINRValue(">"));
}

TEST(InsightTimeInRange, NeedsThreeResultsSpanningSixtyDays)
{
    // Two results: not enough, whatever the span.
    EXPECT_EQ(TimeInRangeText(TimeInRange(results({{0, "1.5"}, {10, "2.5"}}), kGoal)), "not enough results");
    // Three results over 59 days: not enough; over 60 days: a figure.
    EXPECT_FALSE(TimeInRange(results({{0, "2.5"}, {30, "2.5"}, {59, "2.5"}}), kGoal).Enough);
    const TTimeInRange ttr = TimeInRange(results({{0, "1.5"}, {10, "2.5"}, {40, "2.5"}, {60, "4.0"}}), kGoal);
    ASSERT_TRUE(ttr.Enough);
    // Days: 5 below, 5 + 30 in, then 2.5..4.0 over 20 days: 6.667 in, 13.333 above.
    EXPECT_NEAR(ttr.InPercent, 100 * (35 + 20.0 / 3) / 60, 1e-9);
    EXPECT_NEAR(ttr.AbovePercent, 100 * (40.0 / 3) / 60, 1e-9);
    EXPECT_NEAR(ttr.BelowPercent, 100 * 5.0 / 60, 1e-9);
    EXPECT_EQ(TimeInRangeText(ttr), "69%");
    EXPECT_EQ(AboveBelowText(ttr), "above 22%, below 8%");
    // Only intervals longer than 56 days: no interpolated time at all.
    EXPECT_FALSE(TimeInRange(results({{0, "2.5"}, {57, "2.5"}, {120, "2.5"}}), kGoal).Enough);
}

TEST(InsightTimeInRange, WindowCountsOnlyItsResultsButInterpolatesFromTheOneBefore)
{
    const auto inrs = results({{0, "1.5"}, {10, "2.5"}, {40, "2.5"}, {80, "2.5"}});
    // From day 5: three results dated in it spanning 70 days; the first
    // interval counts from day 5 on, all in range.
    const TTimeInRange ttr = TimeInRange(inrs, kGoal, kDay0.addDays(5));
    ASSERT_TRUE(ttr.Enough);
    EXPECT_EQ(ttr.Results, 3);
    EXPECT_NEAR(ttr.InPercent, 100, 1e-9);
    // From day 11: two results left in the window.
    EXPECT_FALSE(TimeInRange(inrs, kGoal, kDay0.addDays(11)).Enough);
}

TEST(InsightGoal, ReadsRangesAndRefusesOtherTexts)
{
    ASSERT_TRUE(ParseGoalRange("2.0-3.0"));
    EXPECT_DOUBLE_EQ(ParseGoalRange("2.5 - 3.5")->High, 3.5);
    EXPECT_FALSE(ParseGoalRange("Other"));
    EXPECT_FALSE(ParseGoalRange("3.0-2.0"));
    EXPECT_FALSE(ParseGoalRange(""));
}

// ---------------------------------------------------------------------------
// Poor-control markers

namespace {
const QDate kToday(2026, 7, 15);
const QDate kSixMonths(2026, 1, 15);

std::vector<TInsightINR> dated(std::initializer_list<std::pair<QDate, const char *>> rows)
{
    std::vector<TInsightINR> inrs;
    for (const auto &[date, text] : rows)
        inrs.push_back({date, *InsightINRValue(QString::fromLatin1(text)), QString::fromLatin1(text)});
    return inrs;
}
} // namespace

TEST(PoorControl, HighValuesAtTheirThresholdsAndTheSixMonthEdge)
{
    const QDate start(2020, 1, 1);
    // 5.0 is not higher than 5; ">5" is.
    auto m =
        PoorControlMarkers(dated({{kToday.addDays(-10), "5.0"}, {kToday.addDays(-3), "5.1"}}), kGoal, start, kToday);
    EXPECT_EQ(m.HighValues.State, TMarkerState::Clear);
    EXPECT_EQ(m.HighValues.Detail.toStdString(), "1 INR higher than 5: 5.1 on " +
                                                     FormatShortDate(kToday.addDays(-3)).toStdString() +
                                                     " in the past 6 months");
    m = PoorControlMarkers(dated({{kSixMonths, ">5"}, {kToday, "5.1"}}), kGoal, start, kToday);
    EXPECT_EQ(m.HighValues.State, TMarkerState::Holds);
    ASSERT_EQ(m.HighValues.Results.size(), 2u);
    EXPECT_EQ(m.HighValues.Results[0].Text, ">5");
    // The day before the six months is outside them.
    m = PoorControlMarkers(dated({{kSixMonths.addDays(-1), "6.0"}, {kToday, "5.1"}}), kGoal, start, kToday);
    EXPECT_EQ(m.HighValues.State, TMarkerState::Clear);
    // One value higher than 8 is enough; 8.0 is not.
    m = PoorControlMarkers(dated({{kToday, "8.0"}}), kGoal, start, kToday);
    EXPECT_EQ(m.HighValues.State, TMarkerState::Clear);
    m = PoorControlMarkers(dated({{kToday, "8.1"}}), kGoal, start, kToday);
    EXPECT_EQ(m.HighValues.State, TMarkerState::Holds);
    EXPECT_EQ(PoorControlBadgeText(m), "Poor control: An INR above 8 in 6 months");
}

TEST(PoorControl, LowValuesNeedTwoBelowOnePointFive)
{
    const QDate start(2020, 1, 1);
    auto m = PoorControlMarkers(dated({{kToday.addDays(-20), "1.5"}, {kToday, "1.4"}}), kGoal, start, kToday);
    EXPECT_EQ(m.LowValues.State, TMarkerState::Clear);
    m = PoorControlMarkers(dated({{kToday.addDays(-20), "<1.5"}, {kToday, "1.4"}}), kGoal, start, kToday);
    EXPECT_EQ(m.LowValues.State, TMarkerState::Holds);
    EXPECT_EQ(m.LowValues.Detail.toStdString(), "2 INRs less than 1.5: <1.5 on " +
                                                    FormatShortDate(kToday.addDays(-20)).toStdString() + ", 1.4 on " +
                                                    FormatShortDate(kToday).toStdString() + " in the past 6 months");
    EXPECT_EQ(PoorControlBadgeText(m), "Poor control: 2 or more INRs below 1.5 in 6 months");
}

TEST(PoorControl, TimeInRangeLeavesOutTheFirstSixWeeksAndNeedsSixMonthsOfMaintenance)
{
    // Start 2025-12-01: maintenance from 2026-01-12, six months reached on
    // 2026-07-12 (before today).
    const QDate start(2025, 12, 1);
    const QDate maintenance = start.addDays(kInitiationDays);
    // Far out of range during the first six weeks, then in range 2.5 ...
    // a poor figure only if the first weeks counted.
    std::vector<TInsightINR> inrs =
        dated({{start.addDays(7), "1.2"}, {start.addDays(21), "1.3"}, {start.addDays(35), "1.4"}});
    for (int d = 0; d <= 180; d += 28)
        inrs.push_back({maintenance.addDays(d), 2.5, QStringLiteral("2.5")});
    auto m = PoorControlMarkers(inrs, kGoal, start, kToday);
    EXPECT_EQ(m.LowTimeInRange.State, TMarkerState::Clear) << m.LowTimeInRange.Detail.toStdString();
    // Out of range after the six weeks: it holds.
    for (std::size_t i = 3; i < inrs.size(); i += 2)
        inrs[i].Value = 4.5;
    m = PoorControlMarkers(inrs, kGoal, start, kToday);
    EXPECT_EQ(m.LowTimeInRange.State, TMarkerState::Holds) << m.LowTimeInRange.Detail.toStdString();
    EXPECT_EQ(m.LowTimeInRange.Results.size(), 7u);
    EXPECT_TRUE(PoorControlBadgeText(m).contains("Time in range below 65%"));
    // A later start: less than six months of maintenance.
    m = PoorControlMarkers(inrs, kGoal, QDate(2026, 1, 10), kToday);
    EXPECT_EQ(m.LowTimeInRange.State, TMarkerState::NotAssessable);
    EXPECT_EQ(m.LowTimeInRange.Detail.toStdString(),
              "time in range not assessable: less than 6 months of maintenance since " +
                  FormatShortDate(QDate(2026, 2, 21)).toStdString());
    // No start date or no goal.
    EXPECT_EQ(PoorControlMarkers(inrs, kGoal, QDate(), kToday).LowTimeInRange.State, TMarkerState::NotAssessable);
    EXPECT_EQ(PoorControlMarkers(inrs, std::nullopt, start, kToday).LowTimeInRange.State, TMarkerState::NotAssessable);
}

// ---------------------------------------------------------------------------
// Weekly dose change and the nomogram

TEST(WeeklyDoseChange, InMilligramsAndPercent)
{
    EXPECT_EQ(DoseChangeText(WeeklyDoseChange(37.5, 35)), "+2.5 mg (+7.1%)");
    EXPECT_EQ(DoseChangeText(WeeklyDoseChange(30, 35)), "-5 mg (-14.3%)");
    EXPECT_EQ(DoseChangeText(WeeklyDoseChange(35, 35)), "no change");
    EXPECT_EQ(DoseChangeText(WeeklyDoseChange(5, 0)), "+5 mg");
    EXPECT_EQ(DoseChangeLine(WeeklyDoseChange(std::nullopt, 35)), "Weekly change: none to compare");
}

struct BandCase {
    const char *goal;
    const char *inr;
    double low, high;
    const char *row;
};

class NomogramBandTable : public ::testing::TestWithParam<BandCase> {};

TEST_P(NomogramBandTable, RowAtItsEdges)
{
    const BandCase &c = GetParam();
    const auto band = NomogramBand(QString::fromLatin1(c.goal), QString::fromLatin1(c.inr), false);
    ASSERT_TRUE(band) << c.goal << " " << c.inr;
    EXPECT_EQ(band->LowPercent, c.low) << c.inr;
    EXPECT_EQ(band->HighPercent, c.high) << c.inr;
    EXPECT_EQ(band->Row, QString::fromLatin1(c.row)) << c.inr;
}

INSTANTIATE_TEST_SUITE_P(
    Insight, NomogramBandTable,
    ::testing::Values(
        BandCase{"2.0-3.0", "1.9", 5, 15, "below 2.0"}, BandCase{"2.0-3.0", "<2.0", 5, 15, "below 2.0"},
        BandCase{"2.0-3.0", "2.0", 0, 0, "2.0-3.0"}, BandCase{"2.0-3.0", "3.0", 0, 0, "2.0-3.0"},
        BandCase{"2.0-3.0", ">3.0", -15, 0, "above 3.0 to 3.5"}, BandCase{"2.0-3.0", "3.5", -15, 0, "above 3.0 to 3.5"},
        BandCase{"2.0-3.0", "3.6", -15, -5, "above 3.5 to 4.0"},
        BandCase{"2.0-3.0", "4.0", -15, -5, "above 3.5 to 4.0"}, BandCase{"2.0-3.0", "4.1", -20, -10, "above 4.0"},
        BandCase{"2.5-3.5", "2.4", 5, 15, "below 2.5"}, BandCase{"2.5-3.5", "2.5", 0, 0, "2.5-3.5"},
        BandCase{"2.5-3.5", "3.5", 0, 0, "2.5-3.5"}, BandCase{"2.5-3.5", "4.0", -15, 0, "above 3.5 to 4.0"},
        BandCase{"2.5-3.5", "4.5", -15, -5, "above 4.0 to 4.5"}, BandCase{"2.5-3.5", "4.6", -20, -10, "above 4.5"}));

TEST(NomogramBand, NoneForOtherGoalsANewPatientOrNoNumber)
{
    EXPECT_FALSE(NomogramBand("1.5-2.5", "2.0", false));
    EXPECT_FALSE(NomogramBand("Other", "2.0", false));
    EXPECT_FALSE(NomogramBand("2.0-3.0", "2.0", true));
    EXPECT_FALSE(NomogramBand("2.0-3.0", "CANC", false));
    EXPECT_EQ(NomogramLine(WeeklyDoseChange(35, 35), std::nullopt, "2.0"), "");
}

TEST(NomogramBand, AChangeOutsideTheBandIsNamed)
{
    const auto band = NomogramBand("2.0-3.0", "3.2", false);
    ASSERT_TRUE(band);
    EXPECT_FALSE(OutsideBand(WeeklyDoseChange(30, 35), *band));  // -14.3 %
    EXPECT_TRUE(OutsideBand(WeeklyDoseChange(28, 35), *band));   // -20 %
    EXPECT_TRUE(OutsideBand(WeeklyDoseChange(37.5, 35), *band)); // +7.1 %
    EXPECT_FALSE(OutsideBand(WeeklyDoseChange(35, 35), *band));  // 0 is its upper edge
    EXPECT_EQ(NomogramLine(WeeklyDoseChange(28, 35), band, "3.2"),
              "Nomogram for INR 3.2 (above 3.0 to 3.5): lower the weekly dose 0-15%. This change lies outside the "
              "band.");
    EXPECT_EQ(NomogramLine(WeeklyDoseChange(35, 35), NomogramBand("2.0-3.0", "2.5", false), "2.5"),
              "Nomogram for INR 2.5 (2.0-3.0): no change.");
}

TEST(InsightMethods, TooltipsNameTheConventionsAndSources)
{
    EXPECT_TRUE(TimeInRangeMethod().contains("longer than 56 days are not interpolated"));
    EXPECT_TRUE(TimeInRangeMethod().contains("the goal history is not loaded"));
    EXPECT_TRUE(PoorControlMethod().contains("NG196"));
    EXPECT_TRUE(PoorControlMethod().contains("adults with atrial fibrillation"));
    EXPECT_TRUE(DoseChangeMethod().contains("Crowther 1997"));
}
