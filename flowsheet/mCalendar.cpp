#include "flowsheet/mCalendar.h"

#include <QLocale>

#include <cmath>
#include <string>

#include "common/ShortDate.h"
#include "common/Win1252.h"

namespace {

const std::array<const char *, 7> DayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Sunday 0 to Saturday 6.
int weekdayIndex(const QDate &date)
{
    return date.dayOfWeek() % 7;
}

// A character of the code page as screen text.
QString codePageCharacter(unsigned char code)
{
    return Win1252ToUnicode(std::string(1, char(code)));
}

struct TFraction {
    double Value;
    QString Text;
};

// The fractions a tablet is commonly split into, and their characters.
const std::array<TFraction, 5> &tabletFractions()
{
    static const std::array<TFraction, 5> fractions = {{
        {0.25, codePageCharacter(188)},
        {1.0 / 3, QString(QChar(0x2153))},
        {0.5, codePageCharacter(189)},
        {2.0 / 3, QString(QChar(0x2154))},
        {0.75, codePageCharacter(190)},
    }};
    return fractions;
}

QString boxName(TCalendarBox box)
{
    switch (box) {
    case TCalendarBox::Today:
        return QStringLiteral("today");
    case TCalendarBox::Dose:
        return QStringLiteral("dose");
    case TCalendarBox::DrawDay:
        return QStringLiteral("draw");
    case TCalendarBox::Empty:
        break;
    }
    return QStringLiteral("empty");
}

} // namespace

QString CalendarNumberText(double value, const TNumberFormat &format)
{
    const double rounded = double(std::llround(value * 100)) / 100;
    QString text = QString::number(rounded, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text.replace(QLatin1Char('.'), format.Decimal);
}

QString CalendarStrengthText(double strength, const TNumberFormat &format)
{
    if (!(strength > 0))
        return {};
    return CalendarNumberText(strength, format) + QStringLiteral(" mg");
}

QString CalendarTabletText(double tablets, const TNumberFormat &format)
{
    const double whole = std::floor(tablets + 0.01);
    const double part = tablets - whole;
    if (std::abs(part) < 0.01) {
        return CalendarNumberText(whole, format);
    }
    for (const TFraction &f : tabletFractions())
        if (std::abs(part - f.Value) < 0.01)
            return (whole == 0 ? QString() : CalendarNumberText(whole, format)) + f.Text;
    return CalendarNumberText(tablets, format);
}

QString CalendarTabletWord(double tablets)
{
    if (std::abs(tablets) < 0.01)
        return QStringLiteral("no tablets");
    return tablets < 1.01 ? QStringLiteral("tablet") : QStringLiteral("tablets");
}

TCalendar BuildCalendar(const TCalendarInput &in, const TNumberFormat &format)
{
    TCalendar c;
    c.Strength = CalendarStrengthText(in.Strength, format);
    if (c.Strength.isEmpty()) {
        c.Valid = false;
        c.ErrorText = QStringLiteral("Choose the tablet strength of the daily dosing before printing the calendar.");
        return c;
    }
    if (!in.Today.isValid()) {
        c.Valid = false;
        c.ErrorText = QStringLiteral("The calendar needs today's date.");
        return c;
    }
    std::array<double, 7> tablets{};
    std::array<double, 7> milligrams{};
    for (std::size_t d = 0; d < 7; ++d) {
        const std::optional<float> t = DayTextValue(in.TabletTexts[d], format);
        const std::optional<float> m = DayTextValue(in.MilligramTexts[d], format);
        if (!t || !m) {
            c.Valid = false;
            c.ErrorText = InvalidNumberText(t ? in.MilligramTexts[d] : in.TabletTexts[d]);
            return c;
        }
        tablets[d] = *t;
        milligrams[d] = *m;
    }

    c.FirstDay = in.Today;
    const QDate limit = in.Today.addDays(CalendarMaximumDays - 1);
    if (!in.NextDraw.isValid() || in.NextDraw <= in.Today) {
        c.LastDay = in.Today.addDays(CalendarDaysWithoutDrawDate - 1);
        c.DrawNote = QStringLiteral("No date is set for your next INR test. Please call the clinic to arrange it.");
    } else if (in.NextDraw > limit) {
        c.LastDay = limit;
        c.DrawNote = QStringLiteral("Your next INR test is on %1, after the last day of this calendar. Keep to the "
                                    "same weekly schedule until then.")
                         .arg(FormatLongDate(in.NextDraw));
    } else {
        c.LastDay = in.NextDraw;
        c.DrawDayShown = true;
        c.DrawNote =
            QStringLiteral("Your next INR test is on %1 (the box marked INR TEST).").arg(FormatLongDate(in.NextDraw));
    }

    const QLocale english = QLocale::c();
    for (QDate sunday = in.Today.addDays(-weekdayIndex(in.Today)); sunday <= c.LastDay; sunday = sunday.addDays(7)) {
        std::array<TCalendarDay, 7> week;
        for (std::size_t d = 0; d < 7; ++d) {
            TCalendarDay &day = week[d];
            day.Date = sunday.addDays(qint64(d));
            if (day.Date < c.FirstDay || day.Date > c.LastDay)
                continue;
            day.Box = day.Date == c.FirstDay                      ? TCalendarBox::Today
                      : (c.DrawDayShown && day.Date == c.LastDay) ? TCalendarBox::DrawDay
                                                                  : TCalendarBox::Dose;
            day.Label = english.toString(day.Date, QStringLiteral("MMM d"));
            day.Tablets = CalendarTabletText(tablets[d], format);
            day.TabletWord = CalendarTabletWord(tablets[d]);
            day.Milligrams = CalendarNumberText(milligrams[d], format) + QStringLiteral(" mg");
            day.Mark = day.Box == TCalendarBox::Today     ? QStringLiteral("Today")
                       : day.Box == TCalendarBox::DrawDay ? QStringLiteral("INR TEST")
                                                          : QString();
        }
        c.Weeks.push_back(week);
    }
    return c;
}

TLetterParameters CalendarParameters(const TCalendar &c)
{
    const QLocale english = QLocale::c();
    const QString withYear = QStringLiteral("MMMM d, yyyy");
    const QString first = c.FirstDay.year() == c.LastDay.year() ? QStringLiteral("MMMM d") : withYear;
    return {
        {QStringLiteral("Strength"), c.Strength},
        {QStringLiteral("DrawNote"), c.DrawNote},
        {QStringLiteral("FirstDay"), english.toString(c.FirstDay, first)},
        {QStringLiteral("LastDay"), english.toString(c.LastDay, withYear)},
    };
}

TReportRows CalendarWeekRows(const TCalendar &c)
{
    TReportRows rows;
    for (const auto &week : c.Weeks) {
        QMap<QString, QString> row;
        for (std::size_t d = 0; d < 7; ++d) {
            const QString name = QString::fromLatin1(DayNames[d]);
            const TCalendarDay &day = week[d];
            row.insert(name + QStringLiteral("Date"), day.Label);
            row.insert(name + QStringLiteral("Tablets"), day.Tablets);
            row.insert(name + QStringLiteral("Word"), day.TabletWord);
            row.insert(name + QStringLiteral("Mg"), day.Milligrams);
            row.insert(name + QStringLiteral("Mark"), day.Mark);
            row.insert(name + QStringLiteral("Box"), boxName(day.Box));
        }
        rows << row;
    }
    return rows;
}
