#pragma once
// Advisory figures on the control of a patient's anticoagulation, computed
// from the flow-sheet INRs and the current goal without widgets: time in
// therapeutic range (Rosendaal), the poor-control markers, the weekly dose
// change and the maintenance nomogram's band. Each figure comes with the
// text that says how it was computed, for its tooltip.

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One INR result as the figures take it: its day, the number it counts as
// and the text it was given as.
struct TInsightINR {
    QDate Date;
    double Value = 0;
    QString Text;
};

// The number an INR text counts as: its value; ">x" a hair above x and "<x"
// a hair below it, so that ">3.0" is out of a 2.0-3.0 range and ">5" is
// higher than 5. Empty when the text holds no number.
std::optional<double> InsightINRValue(const QString &text);

// The INRs of the flow-sheet entry lines (piece 3, dated by the entry), in
// date order with one result per day: of two results on one day the later
// line counts. Entries without a number or a readable date are skipped.
std::vector<TInsightINR> InsightINRs(const QStringList &flowsheetLines, const QDate &today);

// A goal range such as "2.0-3.0"; its limits belong to the range.
struct TGoalRange {
    double Low = 0;
    double High = 0;
};
std::optional<TGoalRange> ParseGoalRange(const QString &goal);

// Interpolated days within, above and below the goal.
struct TRangeShares {
    double InDays = 0;
    double AboveDays = 0;
    double BelowDays = 0;
    double total() const { return InDays + AboveDays + BelowDays; }
};

// Intervals between consecutive results longer than this are not
// interpolated: they count neither in nor out of range.
inline constexpr int kLongestInterpolatedInterval = 56;

// Rosendaal's linear interpolation over consecutive results (in date order,
// one a day): each interval's days split continuously into within, above and
// below the goal. Intervals longer than kLongestInterpolatedInterval days
// are left out; with `from` valid, intervals are cut at that day and
// intervals ending on or before it left out.
TRangeShares RosendaalShares(const std::vector<TInsightINR> &inrs, const TGoalRange &goal, const QDate &from = QDate());

// Time in range over a period: at least three results dated in it (from
// `from` on, or all) whose first and last are at least 60 days apart, and
// some interpolated time; otherwise not enough.
struct TTimeInRange {
    bool Enough = false;
    double InPercent = 0;
    double AbovePercent = 0;
    double BelowPercent = 0;
    int Results = 0; // results dated in the period
};
inline constexpr int kFewestResults = 3;
inline constexpr int kShortestSpanDays = 60;
TTimeInRange TimeInRange(const std::vector<TInsightINR> &inrs, const TGoalRange &goal, const QDate &from = QDate());

// The time-in-range figure as shown: "62%", or "not enough results".
QString TimeInRangeText(const TTimeInRange &ttr);
// "above 20%, below 18%", empty when there are not enough results.
QString AboveBelowText(const TTimeInRange &ttr);
// A percent rounded to a whole number ("61.5" -> "62%").
QString WholePercentText(double percent);

// The start of the six months before today (the day itself belongs to them).
QDate SixMonthsBefore(const QDate &today);

// ---------------------------------------------------------------------------
// Poor-control markers

enum class TMarkerState { Clear, Holds, NotAssessable };

struct TPoorControlMarker {
    TMarkerState State = TMarkerState::Clear;
    // What the marker found, naming its results ("INR 5.4 on 03/02/26, ...").
    QString Detail;
    std::vector<TInsightINR> Results;
};

struct TPoorControl {
    // Time in range below 65 % over the maintenance period.
    TPoorControlMarker LowTimeInRange;
    // Two INRs higher than 5, or one higher than 8, in the past six months.
    TPoorControlMarker HighValues;
    // Two INRs less than 1.5 in the past six months.
    TPoorControlMarker LowValues;
    bool anyHolds() const;
};

inline constexpr double kPoorTimeInRangePercent = 65;
// Treatment's first weeks, counted from the start date, are left out of the
// maintenance period, which must be at least six months long.
inline constexpr int kInitiationDays = 42;

// The markers for the results against the goal (none: time in range not
// assessable), the treatment's start date (invalid: not assessable) and today.
TPoorControl PoorControlMarkers(const std::vector<TInsightINR> &inrs, const std::optional<TGoalRange> &goal,
                                const QDate &startDate, const QDate &today);

// The badge's text: the markers that hold, one per line; empty when none.
QString PoorControlBadgeText(const TPoorControl &markers);
// Every marker's state, one per line, for the badge's description.
QString PoorControlSummary(const TPoorControl &markers);

// ---------------------------------------------------------------------------
// Weekly dose change and the maintenance nomogram

struct TDoseChange {
    bool Known = false;
    double Milligrams = 0;
    std::optional<double> Percent; // none when the last dose was 0
};
// This visit's weekly milligrams against the last entry's.
TDoseChange WeeklyDoseChange(std::optional<double> thisVisit, std::optional<double> lastEntry);
// "+2.5 mg (+7%)", "no change", "-5 mg (-14%)"; empty when unknown.
QString DoseChangeText(const TDoseChange &change);

// The nomogram's advice for the current INR: the range of the weekly dose
// change in percent and what to do.
struct TNomogramBand {
    double LowPercent = 0;
    double HighPercent = 0;
    QString Row;    // the INR row of the nomogram ("above 3.0 to 3.5")
    QString Advice; // "lower the weekly dose 0-15%"
};
// The band for a 2.0-3.0 or a 2.5-3.5 goal and an INR text; none for any
// other goal, for a new patient and for an INR that is no number.
std::optional<TNomogramBand> NomogramBand(const QString &goal, const QString &inrText, bool newPatient);
// Whether the change lies outside the band (shown, never blocked). A change
// without a percent is never outside.
bool OutsideBand(const TDoseChange &change, const TNomogramBand &band);
// The dosing group's lines: the change ("Weekly change: +2.5 mg (+7%)"), and
// the band for the INR with a note when the change lies outside it (empty
// without a band).
QString DoseChangeLine(const TDoseChange &change);
QString NomogramLine(const TDoseChange &change, const std::optional<TNomogramBand> &band, const QString &inrText);

// How each figure is computed, for the tooltips.
QString TimeInRangeMethod();
QString PoorControlMethod();
QString DoseChangeMethod();
