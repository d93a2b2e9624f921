#pragma once
// Dates as the stand-in server writes and reads them: calendar dates in the
// client's short date format (two-digit years read within a 50-year window
// around today), the server's seven-digit date/time form, ISO dates in the
// store, and the day numbers that order INR results in time.
#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace sim {

// The machine's local date and time of day. Read from the system clock and
// the local offset from UTC, which is looked up at most once a minute: a
// local-time conversion reads the zone under one process-wide lock, and every
// connection's thread asks for the time on every call.
struct WallClock {
    QDate date;
    QTime time;
};
WallClock LocalWallClock();

// The server's notion of "today" and the date format it speaks.
struct DateSettings {
    QString shortDateFormat = QStringLiteral("MM/dd/yy");
    // A fixed today (tests pin it); empty means the machine's date.
    std::optional<QDate> fixedToday;

    QDate today() const;
    // Today's date with the machine's time of day.
    QDateTime now() const;
};

// The date in the short date format, e.g. "05/01/24".
std::string ShortDate(const QDate &date, const DateSettings &settings);

// A calendar date in the short date format, optionally followed by "@" or a
// blank and a time (which is ignored here). Two-digit years fall within the
// 50 years around today: from today's year - 50 to today's year + 49.
std::optional<QDate> ParseShortDate(std::string_view text, const DateSettings &settings);

// Seven digits: (year - 1700), month and day, e.g. 3240115 for 2024-01-15.
std::string ServerDate(const QDate &date);
// The seven-digit date, then "." and HHMM[SS] without trailing zeros, e.g.
// "3240115.093" for 09:30; midnight gives the date alone.
std::string ServerDateTime(const QDateTime &when);
std::string ServerDateTime(const QDate &date, const QTime &time);
// The inverse of ServerDateTime; nullopt for a text of another shape.
std::optional<QDateTime> ParseServerDateTime(std::string_view text);

// ISO form for the store ("2024-01-15") and back.
std::string IsoDate(const QDate &date);
std::optional<QDate> ParseIsoDate(std::string_view text);

// Store form of a field that holds a date or a word ("pending", "Indefinite",
// "Inactive"): a short date becomes its ISO form, anything else stays as sent.
std::string StoreDateOrText(std::string_view text, const DateSettings &settings);
// Wire form of such a field: an ISO date in the short date format, anything
// else unchanged.
std::string RenderDateOrText(std::string_view stored, const DateSettings &settings);

// Days since 1899-12-30. INR results of the laboratory and of the flow sheet
// share this x scale, so the client recognises the same result from both.
long DayNumber(const QDate &date);

} // namespace sim
