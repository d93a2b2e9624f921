#pragma once
// The printable dosing calendar: one box a day from today to the next INR
// draw, each with the tablets to take (fraction characters) and the
// milligrams they make, the tablet strength written so that 0.5 and 5 mg
// cannot be confused, and the draw day marked. No widgets: the Exit tab's
// handler reads the dosing boxes into these and prints the result through
// the report layer.

#include <QDate>
#include <QString>

#include <array>
#include <vector>

#include "common/ReportLayer.h"
#include "flowsheet/mDosing.h"
#include "flowsheet/mLetters.h"

// The calendar's layout file and report.
inline constexpr const char *CalendarLayout = "Calendar.rav";
inline constexpr const char *CalendarReport = "Calendar";
// The name of the calendar's repeated part: one row per week.
inline constexpr const char *CalendarWeeksPart = "Weeks";

// The longest calendar printed: five weeks, today included (at most six
// rows of weeks, which fit one page in boxes a patient can read). A draw
// date further away is named under the calendar instead of marked in it:
// the weekly pattern only repeats.
inline constexpr int CalendarMaximumDays = 35;
// The days printed when no draw date after today is set: two weeks.
inline constexpr int CalendarDaysWithoutDrawDate = 14;

// A value with a leading zero and without trailing zeros, rounded to two
// decimals: 0.5 -> "0.5", 5 -> "5", 2.50 -> "2.5", 11.25 -> "11.25".
QString CalendarNumberText(double value, const TNumberFormat &format = WorkstationNumberFormat());

// The tablet strength as printed: CalendarNumberText and " mg" (0.5 ->
// "0.5 mg", 5 -> "5 mg", 2.5 -> "2.5 mg"). Empty when it is not above 0.
QString CalendarStrengthText(double strength, const TNumberFormat &format = WorkstationNumberFormat());

// A tablet count with fraction characters: whole tablets as digits, a
// quarter, third, half, two thirds or three quarters (within 0.01) as its
// character after them ("1½", "½", "2¼", "⅓"), "0" for none; any other
// fraction as CalendarNumberText ("1.2"). The half, quarter and
// three-quarters characters are the code page's; the thirds have no code
// page form, which is no matter on paper (this text never goes on the wire).
QString CalendarTabletText(double tablets, const TNumberFormat &format = WorkstationNumberFormat());

// "tablet" for one tablet or less, "tablets" above, "no tablets" for none.
QString CalendarTabletWord(double tablets);

// One box of the calendar grid.
enum class TCalendarBox {
    Empty,   // before today or after the last day shown: no dose printed
    Today,   // the first day
    Dose,    // a day between
    DrawDay, // the next INR draw
};

struct TCalendarDay {
    QDate Date;
    TCalendarBox Box = TCalendarBox::Empty;
    QString Label;      // "Mar 16" (empty for an empty box)
    QString Tablets;    // CalendarTabletText
    QString TabletWord; // CalendarTabletWord
    QString Milligrams; // "7.5 mg"
    QString Mark;       // "Today", "INR TEST" or nothing
};

// What the calendar is built from: the dosing boxes as the dosing group holds
// them and the dates.
struct TCalendarInput {
    TDayTexts TabletTexts;    // Sunday to Saturday
    TDayTexts MilligramTexts; // Sunday to Saturday
    float Strength = 0;       // PillStrength: the strength the tablets are counted in
    QDate Today;
    QDate NextDraw; // the return date for the next INR; null or not after today: none set
};

struct TCalendar {
    // False when a box holds no number, no strength is set or today is no
    // date: ErrorText says which, and nothing is to be printed.
    bool Valid = true;
    QString ErrorText;
    QString Strength; // CalendarStrengthText
    QDate FirstDay;   // today
    QDate LastDay;    // the draw day, or the last day the limits allow
    bool DrawDayShown = false;
    // Whole weeks, Sunday to Saturday, covering FirstDay to LastDay; the boxes
    // outside that span are empty.
    std::vector<std::array<TCalendarDay, 7>> Weeks;
    QString DrawNote; // the sentence under the calendar about the next draw
};

// The calendar: today to the next draw date, at most CalendarMaximumDays days
// (a draw date after that is named in DrawNote and not shown); with no draw
// date after today, CalendarDaysWithoutDrawDate days and a note asking the
// patient to call. Tablets and milligrams of a day are its weekday's boxes.
TCalendar BuildCalendar(const TCalendarInput &input, const TNumberFormat &format = WorkstationNumberFormat());

// The calendar's own report parameters ("Strength", "DrawNote", and the span
// "FirstDay" to "LastDay": "March 18" to "April 1, 2026", the first with its
// year too when the span crosses a new year); the letters' common parameters
// are set beside them.
TLetterParameters CalendarParameters(const TCalendar &calendar);

// The rows of the "Weeks" part, one per week: for each day <Day>Date,
// <Day>Tablets, <Day>Word, <Day>Mg, <Day>Mark and <Day>Box ("empty", "today",
// "dose", "draw": the box's style), with <Day> Sun, Mon, Tue, Wed, Thu, Fri, Sat.
TReportRows CalendarWeekRows(const TCalendar &calendar);
