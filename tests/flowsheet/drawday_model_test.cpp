// The next draw's rules without widgets: ISO weekdays, the weekend questions and the move to Monday, the no-draw
// weekdays, the quick buttons' date and the hours a draw may take.
#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <QTime>

#include <array>
#include <ostream>

#include "flowsheet/mDrawDay.h"

// Checks the date and time rules for the next draw by passing fixed dates to plain functions and
// comparing the results, so neither a window nor the clock takes part. The weekday numbers 1 to 5
// are also the digits that NoDrawDigits writes and IsNoDrawDay looks up. The weekend question and
// the move to Monday are tested together because the move is what a No leads to. PrintTo makes a
// failed comparison show a QString as quoted text.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Monday 03/16/26 to Sunday 03/22/26.
QDate march(int day)
{
    return QDate(2026, 3, day);
}

TEST(DrawDay, WeekdaysAreNumberedMondayOneToSundaySeven)
{
    // March 16 is a Monday, so subtracting 15 gives the expected number: 16 gives 1 and 22 gives
    // 7.
    for (int day = 16; day <= 22; ++day)
        EXPECT_EQ(IsoWeekday(march(day)), day - 15) << day;
    // An invalid date gives 0, which no weekday uses, so it cannot match a no-draw digit.
    EXPECT_EQ(IsoWeekday(QDate()), 0);
}

TEST(DrawDay, OnlyAWeekendAsksAndANoMovesItToMonday)
{
    const auto saturday = WeekendQuestion(march(21));
    ASSERT_TRUE(saturday.has_value());
    EXPECT_EQ(saturday->Text,
              "You've selected a Saturday. Are you sure?\r\n\r\n(If not, we'll increment the draw date to Monday).");
    EXPECT_EQ(saturday->Caption, "Saturday Draw Date");
    EXPECT_EQ(saturday->Flags, 36);
    const auto sunday = WeekendQuestion(march(22));
    ASSERT_TRUE(sunday.has_value());
    EXPECT_EQ(sunday->Text,
              "You've selected a Sunday. Are you sure?\r\n\r\n(If not, we'll increment the draw date to Monday).");
    EXPECT_EQ(sunday->Caption, "Sunday Draw Date");
    EXPECT_EQ(sunday->Flags, 36);
    for (int day = 16; day <= 20; ++day)
        EXPECT_FALSE(WeekendQuestion(march(day)).has_value()) << day;

    // Saturday moves two days and Sunday one, both to March 23, while Friday the 20th comes back
    // unchanged.
    EXPECT_EQ(MovedToMonday(march(21)), march(23));
    EXPECT_EQ(MovedToMonday(march(22)), march(23));
    EXPECT_EQ(MovedToMonday(QDate(2026, 2, 28)), QDate(2026, 3, 2)); // across the month
    EXPECT_EQ(MovedToMonday(march(20)), march(20));
}

TEST(DrawDay, NoDrawDigitsFollowTheBoxesInAscendingOrder)
{
    EXPECT_EQ(NoDrawDigits({false, false, false, false, false}), "");
    EXPECT_EQ(NoDrawDigits({true, false, false, false, true}), "15");
    EXPECT_EQ(NoDrawDigits({true, true, true, true, true}), "12345");
}

// Friday the 20th is weekday 5 and so matches "15"; Monday is 1 and does not match "25". Saturday,
// an empty digit string and an invalid date all give false.
TEST(DrawDay, ANoDrawDayIsAWeekdayAmongTheDigits)
{
    const struct {
        QDate date;
        const char *digits;
        bool noDraw;
    } cases[] = {
        {march(16), "1", true},  {march(16), "25", false}, {march(20), "15", true}, {march(18), "", false},
        {march(21), "1", false}, {march(23), "1", true},   {QDate(), "1", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsNoDrawDay(c.date, c.digits), c.noDraw) << c.date.toString().toStdString() << " " << c.digits;
    const TMessage m = NoDrawDayMessage();
    EXPECT_EQ(m.Text, "This is a \"no draw\" day, please use calender to adjust it.");
    EXPECT_EQ(m.Caption, "No Draw Day");
    EXPECT_EQ(m.Flags, 48);
}

// The days are added to the last INR date, and a result before today is replaced by today plus the
// days. An INR 20 days old with +14 lands six days ago, so the draw is today + 14; with +28 it
// lands on today + 8 and stands. Landing exactly on today is accepted.
TEST(DrawDay, QuickButtonsCountFromTheLastINRButNeverGiveAPastDate)
{
    const QDate today(2026, 3, 15);
    const struct {
        const char *name;
        QDate lastINR;
        int days;
        QDate draw;
    } cases[] = {
        {"INR 20 days old, +14", today.addDays(-20), 14, today.addDays(14)},
        {"INR 20 days old, +28", today.addDays(-20), 28, today.addDays(8)},
        {"INR 14 days old, +14 is today", today.addDays(-14), 14, today},
        {"INR today, +28", today, 28, today.addDays(28)},
        {"no INR date: from today", QDate(), 14, today.addDays(14)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QuickDrawDate(c.lastINR, c.days, today), c.draw) << c.name;
}

// The range includes 7:00 and excludes 18:00. 1:00 is refused, not read as 13:00, and an invalid
// time is refused too.
TEST(DrawDay, DrawTimesRunFromSevenToFiveFiftyNine)
{
    const struct {
        QTime time;
        bool allowed;
    } cases[] = {
        {QTime(6, 59), false}, {QTime(7, 0), true},   {QTime(13, 0), true},
        {QTime(17, 59), true}, {QTime(18, 0), false}, {QTime(18, 30), false},
        {QTime(0, 0), false},  {QTime(1, 0), false},  {QTime(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DrawTimeAllowed(c.time), c.allowed) << c.time.toString().toStdString();
}

} // namespace
