// Widget-free rules of the next INR draw (see mDrawDay.h).
#include "flowsheet/mDrawDay.h"

#include "common/MessageBox.h"

// Turns calendar dates into decisions about the next draw, mostly through the ISO weekday number.
// A weekend date first gets its question, and the shift to Monday is a separate call for the
// caller to make after a No. The no-draw weekdays are packed into a digit string that later dates
// are tested against. Nothing here keeps state or shows a box; messages are returned to the
// caller.
int IsoWeekday(const QDate &date)
{
    // Qt numbers the days as ISO 8601 does.
    return date.isValid() ? date.dayOfWeek() : 0;
}

std::optional<TMessage> WeekendQuestion(const QDate &date)
{
    const QString tail = QStringLiteral(" Are you sure?\r\n\r\n(If not, we'll increment the draw date to Monday).");
    switch (IsoWeekday(date)) {
    case IsoSaturday:
        return TMessage{QStringLiteral("You've selected a Saturday.") + tail, QStringLiteral("Saturday Draw Date"),
                        MB_ICONQUESTION | MB_YESNO};
    case IsoSunday:
        return TMessage{QStringLiteral("You've selected a Sunday.") + tail, QStringLiteral("Sunday Draw Date"),
                        MB_ICONQUESTION | MB_YESNO};
    default:
        return std::nullopt;
    }
}

QDate MovedToMonday(const QDate &date)
{
    switch (IsoWeekday(date)) {
    case IsoSaturday:
        return date.addDays(2);
    case IsoSunday:
        return date.addDays(1);
    default:
        return date;
    }
}

QString NoDrawDigits(const std::array<bool, 5> &mondayToFriday)
{
    QString digits;
    for (int i = 0; i < 5; ++i)
        if (mondayToFriday[static_cast<std::size_t>(i)])
            digits += QChar(u'1' + i);
    return digits;
}

bool IsNoDrawDay(const QDate &date, const QString &noDrawDays)
{
    const int day = IsoWeekday(date);
    // The range check keeps an invalid date (0) and the weekend (6, 7) from matching, whatever
    // digits the text holds. A Wednesday is day 3 and looks for "3".
    return day >= 1 && day <= 5 && noDrawDays.contains(QChar(u'0' + day));
}

TMessage NoDrawDayMessage()
{
    return {QStringLiteral("This is a \"no draw\" day, please use calender to adjust it."),
            QStringLiteral("No Draw Day"), MB_ICONWARNING};
}

QDate QuickDrawDate(const QDate &lastINRDate, int days, const QDate &today)
{
    const QDate base = lastINRDate.isValid() ? lastINRDate : today;
    const QDate draw = base.addDays(days);
    // With a last INR on 1 March, 7 days and today 20 March, the draw of 8 March is past, so 27
    // March is returned. A draw falling on today itself stands.
    return draw < today ? today.addDays(days) : draw;
}

bool DrawTimeAllowed(const QTime &time)
{
    return time.isValid() && time.hour() >= FirstDrawHour && time.hour() <= LastDrawHour;
}
