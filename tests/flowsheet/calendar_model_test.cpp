// The dosing calendar's texts and days: the strength with a leading zero and no trailing zero, tablets with fraction
// characters, the span from today to the next draw (none set, in the past, at and past the five-week limit), and the
// boxes of each week with their weekday's dosing.
#include <gtest/gtest.h>

#include "common/ShortDate.h"
#include "flowsheet/mCalendar.h"

static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

const TNumberFormat Dot = WireNumberFormat();
const QDate Sunday(2026, 3, 15);
const QDate Wednesday(2026, 3, 18);

TEST(CalendarText, StrengthHasALeadingZeroAndNoTrailingZero)
{
    const struct {
        double strength;
        const char *text;
    } cases[] = {
        {0.5, "0.5 mg"}, {5, "5 mg"},       {2.5, "2.5 mg"}, {7.5, "7.5 mg"}, {10, "10 mg"},
        {1, "1 mg"},     {0.25, "0.25 mg"}, {0, ""},         {-5, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CalendarStrengthText(c.strength, Dot), c.text) << c.strength;
    EXPECT_EQ(CalendarStrengthText(2.5, TNumberFormat{",", "."}), "2,5 mg");
    EXPECT_EQ(CalendarNumberText(11.25, Dot), "11.25");
    EXPECT_EQ(CalendarNumberText(2.0 / 3, Dot), "0.67");
    EXPECT_EQ(CalendarNumberText(0.004, Dot), "0");
}

TEST(CalendarText, TabletsUseFractionCharacters)
{
    const QString half(QChar(0x00BD)), quarter(QChar(0x00BC)), threeQuarters(QChar(0x00BE));
    const QString third(QChar(0x2153)), twoThirds(QChar(0x2154));
    const struct {
        float tablets;
        QString text;
        const char *word;
    } cases[] = {
        {0, "0", "no tablets"},
        {0.5f, half, "tablet"},
        {1, "1", "tablet"},
        {1.5f, "1" + half, "tablets"},
        {0.25f, quarter, "tablet"},
        {2.25f, "2" + quarter, "tablets"},
        {1.75f, "1" + threeQuarters, "tablets"},
        {0.33f, third, "tablet"},
        {1.67f, "1" + twoThirds, "tablets"},
        {0.66f, twoThirds, "tablet"},
        {2, "2", "tablets"},
        {1.2f, "1.2", "tablets"},
        {0.1f, "0.1", "tablet"},
        {10, "10", "tablets"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CalendarTabletText(c.tablets, Dot), c.text) << c.tablets;
        EXPECT_EQ(CalendarTabletWord(c.tablets), c.word) << c.tablets;
    }
}

class CalendarDays : public ::testing::Test {
protected:
    void SetUp() override { SetLongDateFormat("dddd, MMMM d, yyyy"); }
    void TearDown() override { SetLongDateFormat(QString()); }

    static TCalendarInput input(const QDate &today, const QDate &next)
    {
        TCalendarInput in;
        in.TabletTexts = {"1", "0.5", "1.5", "1", "1", "1.50", "0"};
        in.MilligramTexts = {"5", "2.5", "7.5", "5", "5", "7.5", "0"};
        in.Strength = 5;
        in.Today = today;
        in.NextDraw = next;
        return in;
    }
};

TEST_F(CalendarDays, TheSpanRunsFromTodayToTheDrawDateWithinFiveWeeks)
{
    const QString none = "No date is set for your next INR test. Please call the clinic to arrange it.";
    const struct {
        const char *name;
        QDate today;
        QDate next;
        QDate last;
        bool shown;
        int weeks;
        QString note;
    } cases[] = {
        {"two weeks ahead", Sunday, QDate(2026, 3, 31), QDate(2026, 3, 31), true, 3,
         "Your next INR test is on Tuesday, March 31, 2026 (the box marked INR TEST)."},
        {"tomorrow", Sunday, QDate(2026, 3, 16), QDate(2026, 3, 16), true, 1,
         "Your next INR test is on Monday, March 16, 2026 (the box marked INR TEST)."},
        {"mid-week start", Wednesday, QDate(2026, 4, 1), QDate(2026, 4, 1), true, 3,
         "Your next INR test is on Wednesday, April 1, 2026 (the box marked INR TEST)."},
        {"on the last day allowed", Sunday, Sunday.addDays(34), QDate(2026, 4, 18), true, 5,
         "Your next INR test is on Saturday, April 18, 2026 (the box marked INR TEST)."},
        {"one day past the limit", Sunday, Sunday.addDays(35), QDate(2026, 4, 18), false, 5,
         "Your next INR test is on Sunday, April 19, 2026, after the last day of this calendar. Keep to the same "
         "weekly schedule until then."},
        {"a Saturday start at the limit: six rows", QDate(2026, 3, 21), QDate(2026, 4, 24), QDate(2026, 4, 24), true, 6,
         "Your next INR test is on Friday, April 24, 2026 (the box marked INR TEST)."},
        {"far away", Wednesday, QDate(2026, 12, 1), QDate(2026, 4, 21), false, 6,
         "Your next INR test is on Tuesday, December 1, 2026, after the last day of this calendar. Keep to the same "
         "weekly schedule until then."},
        {"none set", Sunday, QDate(), QDate(2026, 3, 28), false, 2, none},
        {"today", Sunday, Sunday, QDate(2026, 3, 28), false, 2, none},
        {"in the past", Wednesday, QDate(2026, 3, 1), QDate(2026, 3, 31), false, 3, none},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TCalendar cal = BuildCalendar(input(c.today, c.next), Dot);
        ASSERT_TRUE(cal.Valid) << cal.ErrorText.toStdString();
        EXPECT_EQ(cal.FirstDay, c.today);
        EXPECT_EQ(cal.LastDay, c.last);
        EXPECT_EQ(cal.DrawDayShown, c.shown);
        EXPECT_EQ(cal.DrawNote, c.note);
        ASSERT_EQ(int(cal.Weeks.size()), c.weeks);
        EXPECT_EQ(cal.Weeks.front()[0].Date.dayOfWeek(), Qt::Sunday);
        int dosed = 0, marked = 0;
        for (const auto &week : cal.Weeks)
            for (const TCalendarDay &day : week) {
                const bool inSpan = day.Date >= c.today && day.Date <= c.last;
                EXPECT_EQ(day.Box != TCalendarBox::Empty, inSpan) << day.Date.toString().toStdString();
                dosed += inSpan;
                marked += day.Box == TCalendarBox::DrawDay;
            }
        EXPECT_EQ(dosed, c.today.daysTo(c.last) + 1);
        EXPECT_EQ(marked, c.shown ? 1 : 0);
        if (c.shown) {
            EXPECT_EQ(cal.Weeks.back()[std::size_t(c.last.dayOfWeek() % 7)].Mark, "INR TEST");
        }
    }
}

TEST_F(CalendarDays, EachBoxHoldsItsWeekdaysTabletsAndMilligrams)
{
    const TCalendar cal = BuildCalendar(input(Wednesday, QDate(2026, 3, 23)), Dot);
    ASSERT_TRUE(cal.Valid);
    const TReportRows rows = CalendarWeekRows(cal);
    ASSERT_EQ(rows.size(), 2);
    const QString half(QChar(0x00BD));
    const struct {
        int week;
        const char *day;
        const char *box;
        const char *date;
        QString tablets;
        const char *word;
        const char *mg;
        const char *mark;
    } cases[] = {
        {0, "Sun", "empty", "", "", "", "", ""},
        {0, "Tue", "empty", "", "", "", "", ""},
        {0, "Wed", "today", "Mar 18", "1", "tablet", "5 mg", "Today"},
        {0, "Fri", "dose", "Mar 20", "1" + half, "tablets", "7.5 mg", ""},
        {0, "Sat", "dose", "Mar 21", "0", "no tablets", "0 mg", ""},
        {1, "Sun", "dose", "Mar 22", "1", "tablet", "5 mg", ""},
        {1, "Mon", "draw", "Mar 23", half, "tablet", "2.5 mg", "INR TEST"},
        {1, "Tue", "empty", "", "", "", "", ""},
        {1, "Sat", "empty", "", "", "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.week) + c.day);
        const QMap<QString, QString> &row = rows[c.week];
        const QString d = c.day;
        EXPECT_EQ(row.value(d + "Box"), c.box);
        EXPECT_EQ(row.value(d + "Date"), c.date);
        EXPECT_EQ(row.value(d + "Tablets"), c.tablets);
        EXPECT_EQ(row.value(d + "Word"), c.word);
        EXPECT_EQ(row.value(d + "Mg"), c.mg);
        EXPECT_EQ(row.value(d + "Mark"), c.mark);
    }
    EXPECT_EQ(rows[0].size(), 7 * 6);

    const TLetterParameters expected = {{"Strength", "5 mg"},
                                        {"DrawNote", "Your next INR test is on Monday, March 23, 2026 (the box "
                                                     "marked INR TEST)."},
                                        {"FirstDay", "March 18"},
                                        {"LastDay", "March 23, 2026"}};
    EXPECT_EQ(CalendarParameters(cal), expected);
    // A span into a new year names both years.
    const TLetterParameters crossing =
        CalendarParameters(BuildCalendar(input(QDate(2026, 12, 22), QDate(2027, 1, 12)), Dot));
    EXPECT_EQ(crossing[2].second, "December 22, 2026");
    EXPECT_EQ(crossing[3].second, "January 12, 2027");
}

TEST_F(CalendarDays, NoStrengthABoxWithoutANumberOrNoTodayGivesNoCalendar)
{
    TCalendarInput noStrength = input(Sunday, QDate(2026, 3, 31));
    noStrength.Strength = 0;
    TCalendarInput badTablets = input(Sunday, QDate(2026, 3, 31));
    badTablets.TabletTexts[3] = ".";
    const TCalendarInput noToday = input(QDate(), QDate(2026, 3, 31));
    TCalendarInput badMilligrams = input(Sunday, QDate(2026, 3, 31));
    badMilligrams.MilligramTexts[6] = "x";
    const struct {
        const char *name;
        TCalendarInput in;
        const char *error;
    } cases[] = {
        {"no strength", noStrength, "Choose the tablet strength of the daily dosing before printing the calendar."},
        {"tablets", badTablets, "'.' is not a valid floating point value"},
        {"milligrams", badMilligrams, "'x' is not a valid floating point value"},
        {"no today", noToday, "The calendar needs today's date."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TCalendar cal = BuildCalendar(c.in, Dot);
        EXPECT_FALSE(cal.Valid);
        EXPECT_EQ(cal.ErrorText, c.error);
        EXPECT_TRUE(cal.Weeks.empty());
    }
}

} // namespace
