#pragma once
// Calendar dates as they cross the wire and appear on screen: one short date
// format for the whole program (default "MM/dd/yy"), and reading of two-digit
// years within a 50-year window around today.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// The short date format in use (Qt format text). The stand-in server uses the same.
QString ShortDateFormat();
void SetShortDateFormat(const QString &format);

// The workstation's long time format (Qt format text, default "h:mm:ss AP").
// Its own setting rather than the locale's long format, whose time-zone name
// would end up in texts filed with the record.
QString LongTimeFormat();
void SetLongTimeFormat(const QString &format);
// The time in the long time format ("AM"/"PM" as written, whatever the locale).
QString FormatLongTime(const QTime &time);

// The workstation's long date format (Qt format text). By default the
// locale's long date format ("dddd, MMMM d, yyyy" where the locale is the
// plain C one, which has no format of its own for people).
QString LongDateFormat();
// An empty format puts the default back.
void SetLongDateFormat(const QString &format);
// The date in the long date format, with English day and month names.
QString FormatLongDate(const QDate &date);
// The date as a letter dates it: full month name, two-digit day, year
// ("December 02, 2026").
QString FormatLetterDate(const QDate &date);
// A time of day on the 12-hour clock with a lower-case marker ("02:30 pm").
QString FormatTwelveHourTime(const QTime &time);

// Today's date of the workstation; tests may pin it (an invalid date unpins).
QDate Today();
void SetTodayForTesting(const QDate &date);

// The date in the short date format.
QString FormatShortDate(const QDate &date);

// Reads a short date. Two-digit years are placed in the 50-year window around
// today (so with today in 2026, "75" is 2075 and "76" is 1976), not in 1900-1999
// as Qt would. Leading and trailing blanks are ignored. Invalid when the text
// is no date in the format.
QDate ParseShortDate(const QString &text, const QDate &today = Today());
// The same reading by a format of the caller's (the stand-in server keeps its
// own short date format).
QDate ParseDateInFormat(const QString &text, const QString &format, const QDate &today);

// Reads a short date optionally followed by a time of day, either after a blank
// ("03/05/15 14:30") or after "@" ("03/05/15@14:30"); seconds are optional. The
// time is midnight when none is given. Invalid when the date part is no date or
// a time part is present but unreadable.
QDateTime ParseShortDateTime(const QString &text, const QDate &today = Today());
