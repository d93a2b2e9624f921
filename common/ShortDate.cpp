/*
 * Keeps process-wide format settings in function-local statics and uses them to write and read
 * calendar dates and times. Reading runs from ParseShortDateTime, which splits off a time, through
 * ParseShortDate to ParseDateInFormat, which tries the strict numeric reader first and leaves only
 * formats with other fields to Qt. Two-digit years from either reader pass through windowedYear,
 * so both agree on the century. Text is written with the C locale, which keeps day and month names
 * English.
 */
#include "common/ShortDate.h"

#include <QLocale>
#include <QTime>

namespace {

QString &shortFormat()
{
    static QString format = QStringLiteral("MM/dd/yy");
    return format;
}

QString &longTimeFormat()
{
    static QString format = QStringLiteral("h:mm:ss AP");
    return format;
}

QString &longDateFormat()
{
    static QString format;
    return format;
}

QString defaultLongDateFormat()
{
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates).dateFormat(QLocale::LongFormat);
    return system.dateFormat(QLocale::LongFormat);
}

QDate &pinnedToday()
{
    static QDate date;
    return date;
}

// The year of a two-digit year field: the one in [today - 50, today + 49].
int windowedYear(int yy, const QDate &today)
{
    // The year is first placed in the century of the window's start, then moved up 100 years if it
    // falls before that start. With today in 2026 the base is 1976: 80 gives 1980 and stays, while
    // 30 gives 1930 and becomes 2030.
    const int base = today.year() - 50;
    int year = base - (base % 100) + yy;
    if (year < base)
        year += 100;
    return year;
}

// Reads text by a numeric date format (d, dd, M, MM, yy, yyyy and literal
// characters). Returns false when the format has other fields, so the caller
// can fall back on Qt's own reader.
bool readNumericDate(const QString &text, const QString &format, const QDate &today, QDate *out)
{
    int day = -1, month = -1, year = -1;
    // t walks the text while f walks the format one run of equal characters at a time. The -1
    // marks a field the format has not supplied yet.
    qsizetype t = 0;
    for (qsizetype f = 0; f < format.size();) {
        const QChar c = format[f];
        qsizetype run = 1;
        while (f + run < format.size() && format[f + run] == c)
            ++run;
        if (c == u'd' || c == u'M' || c == u'y') {
            if ((c != u'y' && run > 2) || (c == u'y' && run != 2 && run != 4))
                return false; // named days or months: not ours to read
            // Day and month take one or two digits however they are written in the format, but a
            // year needs its exact count. With "MM/dd/yy", "3/5/2015" reads 20 as the year and
            // leaves "15" over, which the end check rejects.
            const qsizetype maxDigits = c == u'y' ? run : 2;
            const qsizetype minDigits = c == u'y' ? run : 1; // "3/5/15" reads as "03/05/15"
            qsizetype n = 0;
            while (n < maxDigits && t + n < text.size() && text[t + n].isDigit())
                ++n;
            // Returning true with an invalid date means the format was readable here but the text
            // does not fit it. Returning false instead would hand the text to Qt for a second
            // reading.
            if (n < minDigits) {
                *out = QDate();
                return true;
            }
            const int value = text.mid(t, n).toInt();
            t += n;
            if (c == u'd')
                day = value;
            else if (c == u'M')
                month = value;
            else
                year = run == 2 ? windowedYear(value, today) : value;
            f += run;
        } else {
            for (qsizetype i = 0; i < run; ++i) {
                if (t >= text.size() || text[t] != c) {
                    *out = QDate();
                    return true;
                }
                ++t;
            }
            f += run;
        }
    }
    // Left-over text and a format lacking a day, month or year both end as an invalid date.
    if (t != text.size() || day < 0 || month < 0 || year < 0)
        *out = QDate();
    else
        *out = QDate(year, month, day); // invalid for 02/30 and the like
    return true;
}

} // namespace

QString ShortDateFormat()
{
    return shortFormat();
}
void SetShortDateFormat(const QString &format)
{
    shortFormat() = format;
}

QString LongTimeFormat()
{
    return longTimeFormat();
}
void SetLongTimeFormat(const QString &format)
{
    longTimeFormat() = format;
}

QString FormatLongTime(const QTime &time)
{
    return QLocale::c().toString(time, longTimeFormat());
}

QString LongDateFormat()
{
    // An empty setting stands for the default, which is worked out at each call and not stored.
    return longDateFormat().isEmpty() ? defaultLongDateFormat() : longDateFormat();
}
void SetLongDateFormat(const QString &format)
{
    longDateFormat() = format;
}

QString FormatLongDate(const QDate &date)
{
    return QLocale::c().toString(date, LongDateFormat());
}

QString FormatLetterDate(const QDate &date)
{
    return QLocale::c().toString(date, QStringLiteral("MMMM dd, yyyy"));
}

QString FormatTwelveHourTime(const QTime &time)
{
    return QLocale::c().toString(time, QStringLiteral("hh:mm ap"));
}

QDate Today()
{
    return pinnedToday().isValid() ? pinnedToday() : QDate::currentDate();
}

void SetTodayForTesting(const QDate &date)
{
    pinnedToday() = date;
}

QString FormatShortDate(const QDate &date)
{
    return QLocale::c().toString(date, shortFormat());
}

QDate ParseShortDate(const QString &text, const QDate &today)
{
    return ParseDateInFormat(text, shortFormat(), today);
}

QDate ParseDateInFormat(const QString &text, const QString &format, const QDate &today)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    QDate date;
    if (readNumericDate(trimmed, format, today, &date))
        return date;
    // Named days or months: Qt reads the text, and a two-digit year, which it
    // puts in 1900-1999, moves into the window.
    date = QLocale::c().toDate(trimmed, format);
    // "yyyy" also contains "yy", so both tests are needed to single out a two-digit year. With
    // today in 2026, "05 Mar 30" in "dd MMM yy" comes from Qt as 1930 and is rebuilt as 2030.
    if (date.isValid() && format.contains(QStringLiteral("yy")) && !format.contains(QStringLiteral("yyyy")))
        date = QDate(windowedYear(date.year() % 100, today), date.month(), date.day());
    return date;
}

QDateTime ParseShortDateTime(const QString &text, const QDate &today)
{
    QString datePart = text.trimmed();
    QString timePart;
    // "@" is looked for first because it splits date and time even when the date format itself
    // contains blanks.
    const qsizetype at = datePart.indexOf(u'@');
    if (at >= 0) {
        timePart = datePart.mid(at + 1).trimmed();
        datePart = datePart.left(at).trimmed();
    } else {
        const qsizetype blank = datePart.indexOf(u' ');
        // When the short format has a blank, a blank in the text may belong to the date, so the
        // whole text is read as a date.
        if (blank >= 0 && !shortFormat().contains(u' ')) {
            timePart = datePart.mid(blank + 1).trimmed();
            datePart = datePart.left(blank);
        }
    }
    const QDate date = ParseShortDate(datePart, today);
    if (!date.isValid())
        return {};
    QTime time(0, 0);
    if (!timePart.isEmpty()) {
        // The layouts are tried in turn and the first that fits wins: "2:30 PM" fails both 24-hour
        // forms and is read by the last as 14:30.
        time = QTime::fromString(timePart, QStringLiteral("H:mm:ss"));
        if (!time.isValid())
            time = QTime::fromString(timePart, QStringLiteral("H:mm"));
        if (!time.isValid())
            time = QTime::fromString(timePart, QStringLiteral("h:mm AP"));
        if (!time.isValid())
            return {};
    }
    return QDateTime(date, time);
}
