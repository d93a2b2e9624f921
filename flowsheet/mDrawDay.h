#pragma once
// Widget-free rules of the next INR draw: weekday numbers, the weekend
// question and its shift to Monday, the patient's no-draw weekdays, the quick
// buttons' date and the hours a draw may be scheduled. The main window reads
// its pickers, calls these, and writes the pickers back.

#include <QDate>
#include <QString>
#include <QTime>

#include <array>
#include <optional>

#include "common/ShortDate.h"
#include "flowsheet/mDosing.h"

// ISO 8601 weekday numbers: Monday 1 to Sunday 7 (0 for an invalid date).
inline constexpr int IsoSaturday = 6;
inline constexpr int IsoSunday = 7;
int IsoWeekday(const QDate &date);

// The question a weekend draw date asks ("Saturday Draw Date" or "Sunday Draw
// Date", 36: Yes/No); none on a weekday.
std::optional<TMessage> WeekendQuestion(const QDate &date);
// The date a weekend draw moves to when the user answers No: the following
// Monday (Saturday + 2, Sunday + 1). A weekday stays.
QDate MovedToMonday(const QDate &date);

// The no-draw weekdays as digits in ascending order, "1" Monday to "5"
// Friday, from the five restriction boxes M, T, W, Th, F. Built afresh each
// time, so ticking and unticking never repeats a digit.
QString NoDrawDigits(const std::array<bool, 5> &mondayToFriday);
// Whether the date falls on one of the no-draw weekdays.
bool IsNoDrawDay(const QDate &date, const QString &noDrawDays);
TMessage NoDrawDayMessage(); // "No Draw Day", 48

// The quick buttons' draw date: `days` after the last INR date (today when
// there is none), but never earlier than today: a date in the past gives
// today + `days`.
QDate QuickDrawDate(const QDate &lastINRDate, int days, const QDate &today = Today());

// Draw times: 07:00 to 17:59; an hour below 7 or above 17 is refused.
inline constexpr int FirstDrawHour = 7;
inline constexpr int LastDrawHour = 17;
bool DrawTimeAllowed(const QTime &time);
