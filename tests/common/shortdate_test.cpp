#include "common/ShortDate.h"

#include <gtest/gtest.h>

namespace {

struct FormatGuard {
    explicit FormatGuard(const QString &format) : previous(ShortDateFormat()) { SetShortDateFormat(format); }
    ~FormatGuard() { SetShortDateFormat(previous); }
    QString previous;
};

} // namespace

TEST(ShortDate, TwoDigitYearsFallInTheWindowAroundToday)
{
    const QDate today(2026, 12, 22);
    struct Case {
        const char *text;
        QDate expected;
    } cases[] = {
        {"03/05/15", QDate(2015, 3, 5)},
        {"12/31/75", QDate(2075, 12, 31)},
        {"01/01/76", QDate(1976, 1, 1)},
        {"02/29/00", QDate(2000, 2, 29)},
        {" 1/2/24 ", QDate(2024, 1, 2)},
        {"13/01/24", QDate()},
        {"02/30/24", QDate()},
        {"03/05/2015", QDate()},
        {"", QDate()},
        {"abc", QDate()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseShortDate(QString::fromLatin1(c.text), today), c.expected) << c.text;
}

TEST(ShortDate, FormatsAndReadsBackInTheChosenFormat)
{
    const QDate date(2015, 3, 5);
    EXPECT_EQ(FormatShortDate(date), "03/05/15");
    {
        FormatGuard guard("dd.MM.yyyy");
        EXPECT_EQ(FormatShortDate(date), "05.03.2015");
        EXPECT_EQ(ParseShortDate("05.03.2015"), date);
    }
    EXPECT_EQ(ParseShortDate(FormatShortDate(date)), date);
    // A format of the caller's own leaves the program's format alone.
    EXPECT_EQ(ParseDateInFormat("05.03.15", "dd.MM.yy", QDate(2026, 1, 1)), date);
    EXPECT_FALSE(ParseShortDate("05.03.15").isValid());
    // Named months: Qt reads the text, the two-digit year still falls in the window.
    EXPECT_EQ(ParseDateInFormat("05-Mar-75", "dd-MMM-yy", QDate(2026, 1, 1)), QDate(2075, 3, 5));
    EXPECT_EQ(ParseDateInFormat("05-Mar-76", "dd-MMM-yy", QDate(2026, 1, 1)), QDate(1976, 3, 5));
}

TEST(ShortDate, ReadsADateWithAnOptionalTime)
{
    const QDate today(2026, 12, 22);
    EXPECT_EQ(ParseShortDateTime("03/05/15 14:30", today), QDateTime(QDate(2015, 3, 5), QTime(14, 30)));
    EXPECT_EQ(ParseShortDateTime("03/05/15@08:05", today), QDateTime(QDate(2015, 3, 5), QTime(8, 5)));
    EXPECT_EQ(ParseShortDateTime("03/05/15", today), QDateTime(QDate(2015, 3, 5), QTime(0, 0)));
    EXPECT_FALSE(ParseShortDateTime("03/05/15 noon", today).isValid());
    EXPECT_FALSE(ParseShortDateTime("", today).isValid());
}

TEST(ShortDate, TodayCanBePinned)
{
    SetTodayForTesting(QDate(2020, 1, 2));
    EXPECT_EQ(Today(), QDate(2020, 1, 2));
    SetTodayForTesting(QDate());
    EXPECT_EQ(Today(), QDate::currentDate());
}

TEST(LongDate, FormatsByTheSettingWithEnglishNamesAndTheDefaultComesBack)
{
    SetLongDateFormat("dddd, MMMM d, yyyy");
    EXPECT_EQ(FormatLongDate(QDate(2026, 12, 22)).toStdString(), "Tuesday, December 22, 2026");
    SetLongDateFormat("d MMM yyyy");
    EXPECT_EQ(FormatLongDate(QDate(2026, 12, 22)).toStdString(), "22 Dec 2026");
    SetLongDateFormat(QString());
    EXPECT_NE(LongDateFormat().toStdString(), "d MMM yyyy");
    EXPECT_FALSE(LongDateFormat().isEmpty());
}

TEST(LetterDates, MonthDayYearAndTwelveHourTimes)
{
    EXPECT_EQ(FormatLetterDate(QDate(2026, 1, 5)).toStdString(), "January 05, 2026");
    const struct {
        QTime time;
        const char *text;
    } cases[] = {
        {QTime(0, 5), "12:05 am"}, {QTime(9, 30), "09:30 am"}, {QTime(12, 0), "12:00 pm"}, {QTime(23, 59), "11:59 pm"}};
    for (const auto &c : cases)
        EXPECT_EQ(FormatTwelveHourTime(c.time).toStdString(), c.text);
}
