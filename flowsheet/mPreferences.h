#pragma once
// Widget-free rules of the patient's preferences: the no-draw weekdays, the indication list after a diagnosis lookup,
// the other goal range, the lengths the preference boxes accept, and the answer of the team-list call.

#include <QChar>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

#include "flowsheet/mDrawDay.h"

// The no-draw weekdays of the five restriction boxes as digits: NoDrawDigits
// in flowsheet/mDrawDay.h.
// The Exit tab's "Do NOT draw on:" text for the digits: "Mon", " Tues",
// " Wed", " Thurs", " Fri" for each digit present (" Tues Thurs" for "24").
QString NoDrawDaysText(const QString &digits);

// The indication list once the diagnosis lookup chose `item` (text "^"
// code): every item but the last ("Other") and the new one, sorted by their
// text without regard to case, then "Other". Nothing (nullopt) when an item
// of the list already equals it.
std::optional<QStringList> IndicationItemsWith(const QStringList &items, const QString &item);

// The other goal range typed as minimum and maximum, checked as "OK" does.
enum class TGoalRangeProblem { None, Incomplete, MinimumNoNumber, MaximumNoNumber };
struct TGoalRange {
    TGoalRangeProblem Problem = TGoalRangeProblem::None;
    QString Minimum; // as typed; swapped when the minimum was the greater
    QString Maximum;
    QString Text() const { return Minimum + u'-' + Maximum; }
};
// Both boxes must hold a number written with digits and at most one decimal
// separator (and a digit somewhere): "2.5.1" or a lone separator is none.
TGoalRange CheckGoalRange(const QString &minimum, const QString &maximum, QChar decimal);

// A text typed into a box of at most `limit` characters: what is left of it
// after an edit by the user turned `before` into `after`. An edit that does
// not lengthen the text stands (so a longer text loaded from the record can
// still be shortened); one that lengthens it past the limit keeps only as
// much of the inserted text as fits, where it was inserted. `cursor` gets the
// position after what was kept.
QString LimitTypedText(const QString &before, const QString &after, int limit, int *cursor = nullptr);

// The first line of "BLIX1 TERASE": piece 1 "0" when the clinic's team-list
// parameter is missing, piece 2 the server's message.
struct TTeamListAnswer {
    bool ParameterMissing = false;
    QString Message;
};
TTeamListAnswer ParseTeamListAnswer(const QString &line);
