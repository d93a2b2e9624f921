// The record header the preferences file: the 20-piece header line, the 9-element header list, the next-draw text
// with its time, and the preference rules (no-draw weekdays, the indication list after a lookup, the other goal
// range, typed length limits, the team-list answer).
#include <gtest/gtest.h>

#include <QDate>
#include <QTime>

#include <ostream>

#include "common/ShortDate.h"
#include "flowsheet/mHeader.h"
#include "flowsheet/mPreferences.h"

static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

class HeaderModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTodayForTesting(QDate(2026, 3, 15));
        SetShortDateFormat(QStringLiteral("MM/dd/yy"));
        SetLongTimeFormat(QStringLiteral("h:mm:ss AP"));
    }
    void TearDown() override
    {
        SetTodayForTesting(QDate());
        SetLongTimeFormat(QStringLiteral("h:mm:ss AP"));
    }

    // An established patient's preferences as the window reads them.
    static THeaderSave sample()
    {
        THeaderSave s;
        s.PatientDFN = "101";
        s.Goal = "2.5-3.5";
        s.IndicationText = "ATRIAL FIBRILLATION";
        s.IndicationCode = "I48.91";
        s.NextDrawText = "04/02/26@10:30 AM";
        s.StartDate = "03/15/24";
        s.StopDate = "Indefinite";
        s.Duration = "indefinite";
        s.SignedAgreement = true;
        s.OrientationDate = "03/22/24";
        s.Complexity = 1;
        s.MessagePermissionFlag = "2";
        s.AMMedsFlag = "1";
        s.EntryStatus = "TEMPSAVE";
        s.FeeBasis = 2;
        s.UserDUZ = "201";
        s.ReminderState = 1;
        s.ReminderDate = QDate(2026, 5, 1);
        s.ReminderLines = {"Check CBC"};
        s.NextDayCallback = true;
        s.SpecialInstructions = {"Call after 3 PM", "Daughter helps"};
        s.Risks = {"Falls risk"};
        s.People = {"Susan (daughter)"};
        s.Bridging = true;
        s.BridgingComments = {"Hold 5 days", "Enoxaparin"};
        s.ClinicKey = "1;101";
        return s;
    }
};

TEST_F(HeaderModel, TheHeaderLineHasTwentyPiecesInTheirPlaces)
{
    EXPECT_EQ(BuildRecordHeaderLine(sample()), "101^2.5-3.5^ATRIAL FIBRILLATION=I48.91^04/02/26@10:30 AM^03/15/24^"
                                               "Indefinite^indefinite^Y^03/22/24^1^2^1^TEMPSAVE^2^^201^^05/01/26^0^1");
}

TEST_F(HeaderModel, ADischargedPatientHasNoNextDrawAndComplexityTwo)
{
    THeaderSave s = sample();
    s.Discharged = true;
    s.Complexity = 0;
    s.SignedAgreement = false;
    s.NextDayCallback = false;
    s.ReminderState = 2; // due, not set: no reminder date is filed
    EXPECT_EQ(BuildRecordHeaderLine(s), "101^2.5-3.5^ATRIAL FIBRILLATION=I48.91^^03/15/24^Indefinite^indefinite^N^"
                                        "03/22/24^2^2^1^TEMPSAVE^2^^201^^^0^0");
}

TEST_F(HeaderModel, CaretsTypedIntoDatesAndMemosCannotShiftThePieces)
{
    THeaderSave s = sample();
    s.StartDate = "03/15/24^";
    s.StopDate = "^1";
    s.Duration = "180^days";
    s.OrientationDate = "^";
    s.SpecialInstructions = {"a^b", "c"};
    s.SpecialInstructionsChanged = true;
    s.BridgingComments = {"x^y"};
    const QString line = BuildRecordHeaderLine(s);
    EXPECT_EQ(line.count(u'^'), 19);
    EXPECT_EQ(line.section(u'^', 4, 8), "03/15/24^1^180days^Y^");
    EXPECT_EQ(line.section(u'^', 18, 18), "0"); // the lock piece stays in place
    const QStringList list = BuildHeaderList(s);
    EXPECT_EQ(list[2], "ab^c");
    EXPECT_EQ(list[7], "xy");
}

TEST_F(HeaderModel, TheHeaderListFilesOnlyTheMemosChangedInThisVisit)
{
    THeaderSave s = sample();
    s.RisksChanged = true;
    s.PeopleChanged = true;
    s.People = {};
    const QStringList list = BuildHeaderList(s);
    ASSERT_EQ(list.size(), 9);
    EXPECT_EQ(list[0], "101");
    EXPECT_EQ(list[1], BuildRecordHeaderLine(s));
    EXPECT_EQ(list[2], "");           // special instructions unchanged
    EXPECT_EQ(list[3], "Falls risk"); // changed
    EXPECT_EQ(list[4], " ");          // changed to nothing: a blank, not "unchanged"
    EXPECT_EQ(list[5], "Check CBC");
    EXPECT_EQ(list[6], "1");
    EXPECT_EQ(list[7], "Hold 5 days^Enoxaparin");
    EXPECT_EQ(list[8], "1"); // the clinic's id, the first ";"-piece of its key

    s.ReminderState = 0;
    s.Bridging = false;
    s.BridgingComments = {};
    const QStringList plain = BuildHeaderList(s);
    EXPECT_EQ(plain[5], "");
    EXPECT_EQ(plain[6], "0");
    EXPECT_EQ(plain[7], "");
}

TEST_F(HeaderModel, TheNextDrawTakesHoursMinutesAndTheDayHalfOfTheLongTime)
{
    const struct {
        const char *longFormat;
        QTime time;
        const char *text;
    } cases[] = {
        {"h:mm:ss AP", QTime(10, 30, 15), "10:30 AM"},
        {"h:mm:ss AP", QTime(14, 5), "2:05 PM"},
        {"HH:mm:ss", QTime(14, 5), "14:05"},
        {"h:mm AP", QTime(9, 45), "9:45 AM"},
    };
    for (const auto &c : cases) {
        SetLongTimeFormat(QString::fromLatin1(c.longFormat));
        EXPECT_EQ(HeaderTimeText(c.time), c.text) << c.longFormat;
    }
    SetLongTimeFormat(QStringLiteral("h:mm:ss AP"));
    EXPECT_EQ(BuildNextDrawText(QDate(2026, 4, 2), std::nullopt, false), "04/02/26");
    EXPECT_EQ(BuildNextDrawText(QDate(2026, 4, 2), QTime(10, 30), false), "04/02/26@10:30 AM");
    EXPECT_EQ(BuildNextDrawText(QDate(2026, 4, 2), QTime(10, 30), true), "");
}

TEST_F(HeaderModel, NoDrawWeekdaysAreDigitsAndShortDayNames)
{
    EXPECT_EQ(NoDrawDigits({false, true, false, true, false}), "24");
    EXPECT_EQ(NoDrawDigits({true, true, true, true, true}), "12345");
    EXPECT_EQ(NoDrawDigits({}), "");
    EXPECT_EQ(NoDrawDaysText("24"), " Tues Thurs");
    EXPECT_EQ(NoDrawDaysText("15"), "Mon Fri");
    EXPECT_EQ(NoDrawDaysText(""), "");
}

TEST_F(HeaderModel, ALookedUpIndicationJoinsTheListSortedBeforeOther)
{
    const QStringList items = {"atrial flutter^I48.92", "DVT^I82.40", "Other"};
    EXPECT_EQ(IndicationItemsWith(items, "Cardiomyopathy^I42.9"),
              QStringList({"atrial flutter^I48.92", "Cardiomyopathy^I42.9", "DVT^I82.40", "Other"}));
    EXPECT_EQ(IndicationItemsWith(items, "antiphospholipid syndrome^D68.61"),
              QStringList({"antiphospholipid syndrome^D68.61", "atrial flutter^I48.92", "DVT^I82.40", "Other"}));
    EXPECT_EQ(IndicationItemsWith(items, "DVT^I82.40"), std::nullopt);
    EXPECT_EQ(IndicationItemsWith({"Other"}, "DVT^I82.40"), QStringList({"DVT^I82.40", "Other"}));
}

TEST_F(HeaderModel, TheOtherGoalRangeTakesTwoNumbersSmallerFirst)
{
    const struct {
        const char *min, *max;
        TGoalRangeProblem problem;
        const char *text;
    } cases[] = {
        {"3.5", "2.5", TGoalRangeProblem::None, "2.5-3.5"},   {"2", "3.0", TGoalRangeProblem::None, "2-3.0"},
        {"10", "9", TGoalRangeProblem::None, "9-10"}, // compared as numbers, not texts
        {".5", "1", TGoalRangeProblem::None, ".5-1"},         {"", "3", TGoalRangeProblem::Incomplete, ""},
        {"2", "", TGoalRangeProblem::Incomplete, ""},         {"2.5.1", "3", TGoalRangeProblem::MinimumNoNumber, ""},
        {".", "3", TGoalRangeProblem::MinimumNoNumber, ""},   {"2", ".", TGoalRangeProblem::MaximumNoNumber, ""},
        {"2", "3..", TGoalRangeProblem::MaximumNoNumber, ""},
    };
    for (const auto &c : cases) {
        const TGoalRange range = CheckGoalRange(c.min, c.max, u'.');
        EXPECT_EQ(range.Problem, c.problem) << c.min << " " << c.max;
        if (c.problem == TGoalRangeProblem::None) {
            EXPECT_EQ(range.Text(), c.text);
        }
    }
    EXPECT_EQ(CheckGoalRange("3,5", "2,5", u',').Text(), "2,5-3,5");
    EXPECT_EQ(CheckGoalRange("3.5", "2", u',').Problem, TGoalRangeProblem::MinimumNoNumber);
}

TEST_F(HeaderModel, TypingStopsAtTheLimitButALongerLoadedTextStaysAndShrinks)
{
    const struct {
        const char *before, *after;
        int limit;
        const char *kept;
        int cursor;
    } cases[] = {
        {"03/15/2", "03/15/24", 8, "03/15/24", 8},                      // fits
        {"03/15/24", "03/15/245", 8, "03/15/24", 8},                    // one more refused
        {"03/24", "03/1234567/24", 8, "03/12324", 6},                   // a paste is cut to fit where it goes
        {"pending review", "pending review!", 8, "pending review", 14}, // loaded long: no growth
        {"pending review", "pending revie", 8, "pending revie", 13},    // but shortening stands
        {"pending review", "pendingXX", 8, "pendingXX", 9},             // a replaced part may shrink it
    };
    for (const auto &c : cases) {
        int cursor = -1;
        EXPECT_EQ(LimitTypedText(c.before, c.after, c.limit, &cursor), c.kept) << c.after;
        EXPECT_EQ(cursor, c.cursor) << c.after;
    }
}

TEST_F(HeaderModel, TheTeamListAnswerSaysWhenTheClinicParameterIsMissing)
{
    const TTeamListAnswer missing = ParseTeamListAnswer("0^No team list for clinic X.");
    EXPECT_TRUE(missing.ParameterMissing);
    EXPECT_EQ(missing.Message, "No team list for clinic X.");
    EXPECT_FALSE(ParseTeamListAnswer("1^Removed").ParameterMissing);
    EXPECT_FALSE(ParseTeamListAnswer("").ParameterMissing);
}

TEST_F(HeaderModel, TheLongTimeFormatIsTheWorkstationsOwnSetting)
{
    SetLongTimeFormat(QStringLiteral("h:mm:ss AP"));
    EXPECT_EQ(LongTimeFormat(), "h:mm:ss AP");
    EXPECT_EQ(FormatLongTime(QTime(21, 7, 3)), "9:07:03 PM");
    SetLongTimeFormat(QStringLiteral("HH:mm:ss"));
    EXPECT_EQ(FormatLongTime(QTime(21, 7, 3)), "21:07:03");
}

} // namespace
