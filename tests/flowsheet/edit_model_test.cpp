// Correcting a stored entry without widgets: which comment line is the status line, the lines an applied edit files,
// the edit list; and the Utilities tab's day counts and result texts.
#include <gtest/gtest.h>

#include "common/ShortDate.h"
#include "flowsheet/mEdit.h"
#include "flowsheet/mUtilities.h"

// Checks how a stored entry's comments are taken apart for editing and put together again for
// filing, along with small text helpers of the Utilities tab. SplitEditComments separates the
// status line from the other lines, and EditedCommentLines joins them again with a stamp for the
// action taken. The two must agree, because filed lines are split again at the next edit. PrintTo
// makes a failed comparison show a QString as quoted text.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The status is sought in the last line, or in the line before an "Edited by:" stamp, and the
// stamp itself stays among the lines. A bare "Callback:" line gains the prefix "Next draw: ",
// while ordinary text such as "Will call if bleeding" stays a comment. When nothing is left, or
// the sole comment is "none", Lines holds one empty string instead of being empty.
TEST(SplitEditComments, StatusLineRuleByTheLastLines)
{
    const struct {
        const char *name;
        QStringList comments;
        QStringList lines;
        QString status;
    } cases[] = {
        {"next", {"Doing well", "Next INR: 03/29/26"}, {"Doing well"}, "Next INR: 03/29/26"},
        {"missed", {"Missed appt 03/01/26"}, {""}, "Missed appt 03/01/26"},
        {"callback", {"Bruise on arm", "Callback: 03/16/26"}, {"Bruise on arm"}, "Next draw: Callback: 03/16/26"},
        {"edited once",
         {"Bruise", "Next INR: 03/29/26", "Edited by: PA - 03/10/26 9:00:00 AM"},
         {"Bruise", "Edited by: PA - 03/10/26 9:00:00 AM"},
         "Next INR: 03/29/26"},
        {"edited without status",
         {"Bruise", "Edited by: PA - 03/10/26 9:00:00 AM"},
         {"Bruise", "Edited by: PA - 03/10/26 9:00:00 AM"},
         ""},
        {"real comment stays",
         {"Diet unchanged", "Will call if bleeding"},
         {"Diet unchanged", "Will call if bleeding"},
         ""},
        {"placeholder none", {"none"}, {""}, ""},
        {"no comments", {}, {""}, ""},
    };
    for (const auto &c : cases) {
        const TEditComments split = SplitEditComments(c.comments);
        EXPECT_EQ(split.Lines, c.lines) << c.name;
        EXPECT_EQ(split.StatusLine, c.status) << c.name;
    }
}

// Blank lines and an empty status are left out of the result. Edit and RemoveComplications keep
// the status just before their stamp, whereas Delete files the stamp without any status.
TEST(EditedCommentLines, EachActionEndsTheLinesItsOwnWay)
{
    // The edit stamp uses this shared time format, so it is set here to make 14:05:09 come out as
    // 2:05:09 PM. The other two stamps carry a date without a time.
    SetLongTimeFormat(QStringLiteral("h:mm:ss AP"));
    const QDateTime now(QDate(2026, 3, 15), QTime(14, 5, 9));
    const QString status = QStringLiteral("Next draw: Callback: 03/16/26");
    EXPECT_EQ(EditedCommentLines({"Bruise", ""}, status, TEditAction::Edit, "PA", now),
              (QStringList{"Bruise", status, "Edited by: PA - 03/15/26 2:05:09 PM"}));
    EXPECT_EQ(EditedCommentLines({""}, QString(), TEditAction::Edit, "PA", now),
              (QStringList{"Edited by: PA - 03/15/26 2:05:09 PM"}));
    EXPECT_EQ(EditedCommentLines({"Bruise"}, status, TEditAction::RemoveComplications, "PA", now),
              (QStringList{"Bruise", status, "Complication entry deleted by: PA on 03/15/26"}));
    EXPECT_EQ(EditedCommentLines({}, status, TEditAction::Delete, "PA", now),
              (QStringList{"Entry deleted by: PA on 03/15/26"}));
}

// The first edit files Bruise, the status and PA's stamp. The second split lifts the status out
// from before that stamp, so refiling gives Bruise, PA's stamp, the status and RD's stamp. Without
// that step the old status would stay in place and a second one would be added.
TEST(EditedCommentLines, EditedTwiceKeepsOneStatusLine)
{
    const QDateTime first(QDate(2026, 3, 10), QTime(9, 0));
    const QDateTime second(QDate(2026, 3, 15), QTime(9, 0));
    const TEditComments one = SplitEditComments({"Bruise", "Callback: 03/16/26"});
    const QStringList filed = EditedCommentLines(one.Lines, one.StatusLine, TEditAction::Edit, "PA", first);
    const TEditComments two = SplitEditComments(filed);
    const QStringList again = EditedCommentLines(two.Lines, two.StatusLine, TEditAction::Edit, "RD", second);
    EXPECT_EQ(again.filter(QStringLiteral("Next draw")).size(), 1);
    EXPECT_EQ(again[again.size() - 2], "Next draw: Callback: 03/16/26");
    // Compared up to the date, because this test does not set the time format itself.
    EXPECT_TRUE(again.last().startsWith("Edited by: RD - 03/15/26")) << again.last().toStdString();
}

TEST(EntryEditList, SubscriptsInOrderWithTheCommentCount)
{
    TEntryEdit e{"107", "42", QDate(2026, 3, 1), "2.4", "Phone", "35", "201", {"a", "b"}};
    // The comment count, here 2, comes right before the comments, so a reader of the list knows
    // how many lines follow.
    EXPECT_EQ(EntryEditList(e), (QStringList{"107", "42", "03/01/26", "2.4", "Phone", "35", "201", "2", "a", "b"}));
    // What lies between the bar and the first caret is replaced; the counts in front and the
    // pieces behind stay as they were.
    EXPECT_EQ(WithEntryDate("3,0|02/01/26^42^2.4", QDate(2026, 2, 3)), "3,0|02/03/26^42^2.4");
}

// An empty field has its own message. Zero, a sign, a letter or a fourth digit all lead to the
// range message, and an accepted count leaves both text and caption empty.
TEST(CheckDayCount, DigitsFromOneTo999Only)
{
    const struct {
        const char *typed;
        bool accepted;
        const char *text;
    } cases[] = {
        {"30", true, ""},
        {"1", true, ""},
        {"999", true, ""},
        {"", false, "Please enter the number of days."},
        {"0", false, "Please enter a number of days from 1 to 999."},
        {"3a", false, "Please enter a number of days from 1 to 999."},
        {"-5", false, "Please enter a number of days from 1 to 999."},
        {"1000", false, "Please enter a number of days from 1 to 999."},
    };
    for (const auto &c : cases) {
        const TDayCountCheck check = CheckDayCount(QString::fromLatin1(c.typed));
        EXPECT_EQ(check.Accepted, c.accepted) << c.typed;
        EXPECT_EQ(check.Text, QString::fromLatin1(c.text)) << c.typed;
        EXPECT_EQ(check.Caption, c.accepted ? QString() : QStringLiteral("Number of Days")) << c.typed;
    }
}

TEST(UtilityTexts, HeadingsAndLines)
{
    // An empty percentage means no activity and changes the wording, so it is not shown as a bare
    // percent sign.
    EXPECT_EQ(PercentInGoalHeading("ANTICOAG CLINIC", "", "30"), "ANTICOAG CLINIC: No Activity Last 30 days.");
    EXPECT_EQ(PercentInGoalHeading("ANTICOAG CLINIC", "67", "30"), "ANTICOAG CLINIC: 67% Last 30 days.");
    EXPECT_EQ(LostToFollowUpLines({}), QStringList{"No patient lost to follow-up noted"});
    EXPECT_EQ(LostToFollowUpLines({"KING,ROBERT"}), QStringList{"KING,ROBERT"});
    // The clinic sent in queries is the part of the key before the semicolon; the patient's number
    // is likewise the first caret piece of a locked-record line.
    EXPECT_EQ(QueryClinic("1;101"), "1");
    EXPECT_EQ(LockedPatientDFN("103^CHEN,LINDA MAY^4455"), "103");
}

} // namespace
