#include "flowsheet/mInsight.h"

#include "common/ShortDate.h"
#include "flowsheet/mRecordLayouts.h"

#include <algorithm>
#include <cmath>

namespace {

// How far a ">x" or "<x" value lies from x: enough to fall outside a range
// that x closes, too little to matter anywhere else.
constexpr double kComparatorNudge = 1e-6;
constexpr double kTolerance = 1e-9;

// The length of the part of [from, to] inside [lo, hi].
double overlap(double lo, double hi, double from, double to)
{
    return std::max(0.0, std::min(hi, to) - std::max(lo, from));
}

QString numberText(double value)
{
    const double rounded = std::round(value * 100) / 100;
    return QString::number(rounded, 'g', 10);
}

QString signedText(double value)
{
    return (value > 0   ? QStringLiteral("+")
            : value < 0 ? QStringLiteral("-")
                        : QString()) +
           numberText(std::abs(value));
}

// A percent to one decimal, as it is shown and compared with the band.
double shownPercent(double percent)
{
    return std::round(percent * 10) / 10;
}

QString resultsText(const std::vector<TInsightINR> &results)
{
    QStringList parts;
    for (const TInsightINR &inr : results)
        parts << inr.Text + QStringLiteral(" on ") + FormatShortDate(inr.Date);
    return parts.join(QStringLiteral(", "));
}

QString countOf(std::size_t n, const char *one)
{
    return QString::number(n) + u' ' + QString::fromLatin1(one) + (n == 1 ? QString() : QStringLiteral("s"));
}

bool sameGoal(const TGoalRange &goal, double low, double high)
{
    return std::abs(goal.Low - low) < kTolerance && std::abs(goal.High - high) < kTolerance;
}

// The results dated from `from` (or all) up to `today` (or all).
std::vector<TInsightINR> between(const std::vector<TInsightINR> &inrs, const QDate &from, const QDate &today)
{
    std::vector<TInsightINR> in;
    for (const TInsightINR &inr : inrs)
        if ((!from.isValid() || inr.Date >= from) && (!today.isValid() || inr.Date <= today))
            in.push_back(inr);
    return in;
}

TPoorControlMarker countMarker(const std::vector<TInsightINR> &recent, bool (*counts)(double), std::size_t needed,
                               const char *what)
{
    TPoorControlMarker marker;
    for (const TInsightINR &inr : recent)
        if (counts(inr.Value))
            marker.Results.push_back(inr);
    marker.State = marker.Results.size() >= needed ? TMarkerState::Holds : TMarkerState::Clear;
    marker.Detail = marker.Results.empty() ? QStringLiteral("no INR ") + QString::fromLatin1(what)
                                           : countOf(marker.Results.size(), "INR") + u' ' + QString::fromLatin1(what) +
                                                 QStringLiteral(": ") + resultsText(marker.Results);
    marker.Detail += QStringLiteral(" in the past 6 months");
    return marker;
}

} // namespace

std::optional<double> InsightINRValue(const QString &text)
{
    QString s = text.trimmed();
    double nudge = 0;
    if (s.startsWith(u'>')) {
        nudge = kComparatorNudge;
        s = s.mid(1);
    } else if (s.startsWith(u'<')) {
        nudge = -kComparatorNudge;
        s = s.mid(1);
    }
    bool ok = false;
    const double value = s.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value + nudge;
}

std::vector<TInsightINR> InsightINRs(const QStringList &flowsheetLines, const QDate &today)
{
    std::vector<TInsightINR> inrs;
    inrs.reserve(std::size_t(flowsheetLines.size()));
    for (const QString &line : flowsheetLines) {
        const TFlowsheetEntryLine entry = ParseFlowsheetEntryLine(line);
        const std::optional<double> value = InsightINRValue(entry.INR);
        const QDate date = ParseShortDate(entry.Date, today);
        if (value && date.isValid())
            inrs.push_back({date, *value, entry.INR.trimmed()});
    }
    std::stable_sort(inrs.begin(), inrs.end(),
                     [](const TInsightINR &a, const TInsightINR &b) { return a.Date < b.Date; });
    // Of results on one day, the last in line order stands.
    std::vector<TInsightINR> once;
    once.reserve(inrs.size());
    for (TInsightINR &inr : inrs) {
        if (!once.empty() && once.back().Date == inr.Date)
            once.back() = std::move(inr);
        else
            once.push_back(std::move(inr));
    }
    return once;
}

std::optional<TGoalRange> ParseGoalRange(const QString &goal)
{
    const QString text = goal.trimmed();
    const qsizetype dash = text.indexOf(u'-', 1);
    if (dash < 0)
        return std::nullopt;
    bool okLow = false, okHigh = false;
    const double low = text.left(dash).trimmed().toDouble(&okLow);
    const double high = text.mid(dash + 1).trimmed().toDouble(&okHigh);
    if (!okLow || !okHigh || low > high)
        return std::nullopt;
    return TGoalRange{low, high};
}

TRangeShares RosendaalShares(const std::vector<TInsightINR> &inrs, const TGoalRange &goal, const QDate &from)
{
    TRangeShares shares;
    for (std::size_t i = 1; i < inrs.size(); ++i) {
        const TInsightINR &a = inrs[i - 1], &b = inrs[i];
        const qint64 length = a.Date.daysTo(b.Date);
        if (length <= 0 || length > kLongestInterpolatedInterval)
            continue;
        // The interval runs over t from 0 (a) to 1 (b); the part before
        // `from` is cut off.
        double start = 0;
        if (from.isValid()) {
            if (b.Date <= from)
                continue;
            start = std::max(0.0, double(a.Date.daysTo(from)) / double(length));
        }
        const double days = double(length);
        const double v0 = a.Value, v1 = b.Value;
        double below = 0, above = 0;
        if (std::abs(v1 - v0) < kTolerance) {
            below = v0 < goal.Low ? 1 - start : 0;
            above = v0 > goal.High ? 1 - start : 0;
        } else {
            const double tLow = (goal.Low - v0) / (v1 - v0);
            const double tHigh = (goal.High - v0) / (v1 - v0);
            if (v1 > v0) {
                below = overlap(-INFINITY, tLow, start, 1);
                above = overlap(tHigh, INFINITY, start, 1);
            } else {
                below = overlap(tLow, INFINITY, start, 1);
                above = overlap(-INFINITY, tHigh, start, 1);
            }
        }
        const double whole = 1 - start;
        shares.BelowDays += below * days;
        shares.AboveDays += above * days;
        shares.InDays += std::max(0.0, whole - below - above) * days;
    }
    return shares;
}

TTimeInRange TimeInRange(const std::vector<TInsightINR> &inrs, const TGoalRange &goal, const QDate &from)
{
    TTimeInRange ttr;
    const std::vector<TInsightINR> dated = between(inrs, from, QDate());
    ttr.Results = int(dated.size());
    if (dated.size() < std::size_t(kFewestResults) || dated.front().Date.daysTo(dated.back().Date) < kShortestSpanDays)
        return ttr;
    const TRangeShares shares = RosendaalShares(inrs, goal, from);
    const double total = shares.total();
    if (total <= 0)
        return ttr;
    ttr.Enough = true;
    ttr.InPercent = 100 * shares.InDays / total;
    ttr.AbovePercent = 100 * shares.AboveDays / total;
    ttr.BelowPercent = 100 * shares.BelowDays / total;
    return ttr;
}

QString WholePercentText(double percent)
{
    return QString::number(std::lround(percent)) + u'%';
}

QString TimeInRangeText(const TTimeInRange &ttr)
{
    return ttr.Enough ? WholePercentText(ttr.InPercent) : QStringLiteral("not enough results");
}

QString AboveBelowText(const TTimeInRange &ttr)
{
    if (!ttr.Enough)
        return {};
    return QStringLiteral("above ") + WholePercentText(ttr.AbovePercent) + QStringLiteral(", below ") +
           WholePercentText(ttr.BelowPercent);
}

QDate SixMonthsBefore(const QDate &today)
{
    return today.addMonths(-6);
}

bool TPoorControl::anyHolds() const
{
    return LowTimeInRange.State == TMarkerState::Holds || HighValues.State == TMarkerState::Holds ||
           LowValues.State == TMarkerState::Holds;
}

TPoorControl PoorControlMarkers(const std::vector<TInsightINR> &inrs, const std::optional<TGoalRange> &goal,
                                const QDate &startDate, const QDate &today)
{
    TPoorControl markers;

    TPoorControlMarker &ttr = markers.LowTimeInRange;
    ttr.State = TMarkerState::NotAssessable;
    const QDate maintenance = startDate.isValid() ? startDate.addDays(kInitiationDays) : QDate();
    if (!goal) {
        ttr.Detail = QStringLiteral("time in range not assessable: no goal range");
    } else if (!maintenance.isValid()) {
        ttr.Detail = QStringLiteral("time in range not assessable: no start date");
    } else if (maintenance.addMonths(6) > today) {
        ttr.Detail = QStringLiteral("time in range not assessable: less than 6 months of maintenance since ") +
                     FormatShortDate(maintenance);
    } else {
        const TTimeInRange figure = TimeInRange(inrs, *goal, maintenance);
        ttr.Results = between(inrs, maintenance, QDate());
        if (!figure.Enough) {
            ttr.Detail = QStringLiteral("time in range not assessable: not enough results since ") +
                         FormatShortDate(maintenance);
        } else {
            ttr.State = figure.InPercent < kPoorTimeInRangePercent ? TMarkerState::Holds : TMarkerState::Clear;
            ttr.Detail = QStringLiteral("time in range ") + QString::number(shownPercent(figure.InPercent), 'f', 1) +
                         QStringLiteral("% since ") + FormatShortDate(maintenance) + QStringLiteral(" (") +
                         countOf(ttr.Results.size(), "result") + QStringLiteral(", from ") +
                         resultsText({ttr.Results.front()}) + QStringLiteral(" to ") +
                         resultsText({ttr.Results.back()}) + u')';
        }
    }

    const std::vector<TInsightINR> recent = between(inrs, SixMonthsBefore(today), today);
    TPoorControlMarker above5 = countMarker(
        recent, [](double v) { return v > 5; }, 2, "higher than 5");
    const TPoorControlMarker above8 = countMarker(
        recent, [](double v) { return v > 8; }, 1, "higher than 8");
    if (above8.State == TMarkerState::Holds && above5.State != TMarkerState::Holds) {
        markers.HighValues = above8;
    } else {
        markers.HighValues = above5;
    }
    markers.LowValues = countMarker(
        recent, [](double v) { return v < 1.5; }, 2, "less than 1.5");
    return markers;
}

QString PoorControlBadgeText(const TPoorControl &markers)
{
    QStringList lines;
    if (markers.LowTimeInRange.State == TMarkerState::Holds)
        lines << QStringLiteral("Time in range below 65%");
    if (markers.HighValues.State == TMarkerState::Holds)
        lines << (markers.HighValues.Results.size() >= 2 ? QStringLiteral("2 or more INRs above 5 in 6 months")
                                                         : QStringLiteral("An INR above 8 in 6 months"));
    if (markers.LowValues.State == TMarkerState::Holds)
        lines << QStringLiteral("2 or more INRs below 1.5 in 6 months");
    if (lines.isEmpty())
        return {};
    return QStringLiteral("Poor control: ") + lines.join(QStringLiteral("; "));
}

QString PoorControlSummary(const TPoorControl &markers)
{
    const auto line = [](const TPoorControlMarker &marker) {
        const QString state = marker.State == TMarkerState::Holds   ? QStringLiteral("Holds: ")
                              : marker.State == TMarkerState::Clear ? QStringLiteral("Clear: ")
                                                                    : QStringLiteral("Not assessable: ");
        QString detail = marker.Detail;
        const QString prefix = QStringLiteral("time in range not assessable: ");
        if (detail.startsWith(prefix))
            detail = QStringLiteral("time in range, ") + detail.mid(prefix.size());
        return state + detail;
    };
    return QStringList{line(markers.LowTimeInRange), line(markers.HighValues), line(markers.LowValues)}.join(u'\n');
}

TDoseChange WeeklyDoseChange(std::optional<double> thisVisit, std::optional<double> lastEntry)
{
    TDoseChange change;
    if (!thisVisit || !lastEntry)
        return change;
    change.Known = true;
    change.Milligrams = *thisVisit - *lastEntry;
    if (std::abs(change.Milligrams) < kTolerance)
        change.Milligrams = 0;
    if (*lastEntry > 0)
        change.Percent = 100 * change.Milligrams / *lastEntry;
    return change;
}

QString DoseChangeText(const TDoseChange &change)
{
    if (!change.Known)
        return {};
    if (change.Milligrams == 0)
        return QStringLiteral("no change");
    QString text = signedText(change.Milligrams) + QStringLiteral(" mg");
    if (change.Percent)
        text += QStringLiteral(" (") + signedText(shownPercent(*change.Percent)) + QStringLiteral("%)");
    return text;
}

std::optional<TNomogramBand> NomogramBand(const QString &goalText, const QString &inrText, bool newPatient)
{
    if (newPatient)
        return std::nullopt;
    const std::optional<TGoalRange> goal = ParseGoalRange(goalText);
    const std::optional<double> inr = InsightINRValue(inrText);
    if (!goal || !inr)
        return std::nullopt;
    // The rows' limits: below the goal, the goal, and three rows above it.
    double limits[4];
    if (sameGoal(*goal, 2.0, 3.0)) {
        const double column[4] = {2.0, 3.0, 3.5, 4.0};
        std::copy(std::begin(column), std::end(column), limits);
    } else if (sameGoal(*goal, 2.5, 3.5)) {
        const double column[4] = {2.5, 3.5, 4.0, 4.5};
        std::copy(std::begin(column), std::end(column), limits);
    } else {
        return std::nullopt;
    }
    const auto one = [](double v) { return QString::number(v, 'f', 1); };
    const double x = *inr;
    if (x < limits[0])
        return TNomogramBand{5, 15, QStringLiteral("below ") + one(limits[0]),
                             QStringLiteral("consider one extra dose, raise the weekly dose 5-15%")};
    if (x <= limits[1])
        return TNomogramBand{0, 0, one(limits[0]) + u'-' + one(limits[1]), QStringLiteral("no change")};
    if (x <= limits[2])
        return TNomogramBand{-15, 0,
                             QStringLiteral("above ") + one(limits[1]) + QStringLiteral(" to ") + one(limits[2]),
                             QStringLiteral("lower the weekly dose 0-15%")};
    if (x <= limits[3])
        return TNomogramBand{-15, -5,
                             QStringLiteral("above ") + one(limits[2]) + QStringLiteral(" to ") + one(limits[3]),
                             QStringLiteral("hold 0-1 dose, then lower the weekly dose 5-15%")};
    return TNomogramBand{-20, -10, QStringLiteral("above ") + one(limits[3]),
                         QStringLiteral("hold until in range, consider low-dose vitamin K, then lower the weekly "
                                        "dose 10-20% (bleeding or a very high INR: the clinic's protocol)")};
}

bool OutsideBand(const TDoseChange &change, const TNomogramBand &band)
{
    if (!change.Known)
        return false;
    const double percent = change.Milligrams == 0 ? 0 : change.Percent ? shownPercent(*change.Percent) : NAN;
    if (std::isnan(percent))
        return false;
    return percent < band.LowPercent - kTolerance || percent > band.HighPercent + kTolerance;
}

QString DoseChangeLine(const TDoseChange &change)
{
    return QStringLiteral("Weekly change: ") +
           (change.Known ? DoseChangeText(change) : QStringLiteral("none to compare"));
}

QString NomogramLine(const TDoseChange &change, const std::optional<TNomogramBand> &band, const QString &inrText)
{
    if (!band)
        return {};
    QString line = QStringLiteral("Nomogram for INR ") + inrText.trimmed() + QStringLiteral(" (") + band->Row +
                   QStringLiteral("): ") + band->Advice + u'.';
    if (OutsideBand(change, *band))
        line += QStringLiteral(" This change lies outside the band.");
    return line;
}

QString TimeInRangeMethod()
{
    return QStringLiteral(
        "Time in therapeutic range by the Rosendaal method: the INR is taken to change in a straight line\n"
        "between consecutive results; the share of each interval spent within the goal (its limits included)\n"
        "is counted as a continuous fraction of the interval and summed over all interpolated time.\n"
        "Intervals longer than 56 days are not interpolated (a common convention, used in the LOINC definition\n"
        "of this measure, not part of Rosendaal's 1993 method). Two results on one day: the later counts.\n"
        "\">x\" counts as higher than x, \"<x\" as lower than x. The last 6 months are cut at their first day.\n"
        "Needs at least 3 INRs spanning at least 60 days.\n"
        "Computed from the flow-sheet INRs (laboratory results are not added, so none counts twice)\n"
        "against the current goal for every interval: the goal history is not loaded. Advisory only.");
}

QString PoorControlMethod()
{
    return QStringLiteral(
        "Markers of poor anticoagulation control as NICE words them for adults with atrial fibrillation on a\n"
        "vitamin K antagonist (NICE guideline NG196, which replaced CG180; quality standard QS93):\n"
        "- time in range below 65% (Rosendaal) over a maintenance period of at least 6 months, leaving out the\n"
        "  first 6 weeks of treatment counted from the start date; otherwise not assessable;\n"
        "- 2 INR values higher than 5, or 1 INR value higher than 8, within the past 6 months;\n"
        "- 2 INR values less than 1.5 within the past 6 months.\n"
        "From the flow-sheet INRs against the current goal (the goal history is not loaded). Advisory only.");
}

QString DoseChangeMethod()
{
    return QStringLiteral(
        "This visit's weekly milligrams against the last entry's, in mg and %.\n"
        "Band: the University of Washington simplified maintenance nomogram (adapted from Crowther 1997)\n"
        "for the current INR, for a 2.0-3.0 or a 2.5-3.5 goal; no band for other goals or a new patient.\n"
        "A change outside the band is shown, never blocked. Advisory only.");
}
