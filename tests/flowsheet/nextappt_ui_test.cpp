// The "Return for INR Draw" group in the real window: the weekend questions and the no-draw test when the user leaves
// the date picker (and only then), the quick buttons, the no-draw digits, the hours the time picker keeps while the
// user types, and the static texts a screen reader reaches.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

#include "common/MessageBox.h"
#include "visit_ui_probe.h"

// Static linkage lets other test files define the same overload without a clash at link time.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The box texts are compared exactly, so a change of wording, spelling or line breaks in the
// window has to be made here too.
const QString kSaturday = QStringLiteral(
    "You've selected a Saturday. Are you sure?\r\n\r\n(If not, we'll increment the draw date to Monday).");
const QString kSunday =
    QStringLiteral("You've selected a Sunday. Are you sure?\r\n\r\n(If not, we'll increment the draw date to Monday).");
const QString kNoDraw = QStringLiteral("This is a \"no draw\" day, please use calender to adjust it.");

// Today is Sunday 03/15/26; the week after runs from Monday 03/16 to Sunday 03/22.
const QDate kThursday(2026, 3, 19);
const QDate kSaturdayDate(2026, 3, 21);
const QDate kSundayDate(2026, 3, 22);
// The Monday after that weekend: a "No" moves Saturday 03/21 by two days and Sunday 03/22 by one,
// both to this date.
const QDate kMonday(2026, 3, 23);

// Starts each test on the exit page with a Thursday in the picker, a date that raises no weekend
// question by itself.
class NextDrawTest : public VisitUiTest {
protected:
    void SetUp() override
    {
        VisitUiTest::SetUp();
        showPage("tsExit");
        picker()->setDate(kThursday);
    }
    QDateEdit *picker() { return find<QDateEdit>("dtpNextApp"); }
    QTimeEdit *timePicker() { return find<QTimeEdit>("dtpAppTime"); }
    // The user puts the date into the picker and moves on with Tab.
    void leavePickerWith(const QDate &date, Qt::FocusReason how = Qt::TabFocusReason)
    {
        // The picker must hold the focus first, or there would be nothing to leave and the check
        // would not run. The date is set while it has the focus, as if the user had typed it.
        picker()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(picker()->hasFocus());
        picker()->setDate(date);
        // The reason given here also goes to the picker's focus-out event. It is what separates a
        // user moving on from the program moving the focus.
        find("ckbPlusDay")->setFocus(how);
    }
    void showTimePicker()
    {
        // A hidden or disabled widget cannot take the keyboard focus, so both are needed before
        // keys are sent to it.
        timePicker()->show();
        timePicker()->setEnabled(true);
    }
};

TEST_F(NextDrawTest, AWeekendDateAsksAndANoMovesItToMonday)
{
    const struct {
        QDate date;
        int answer;
        // A reference is enough because the texts are constants that outlive the table.
        const QString &question;
        const char *caption;
        QDate kept;
    } cases[] = {
        {kSaturdayDate, IDNO, kSaturday, "Saturday Draw Date", kMonday},
        {kSaturdayDate, IDYES, kSaturday, "Saturday Draw Date", kSaturdayDate},
        {kSundayDate, IDNO, kSunday, "Sunday Draw Date", kMonday},
        {kSundayDate, IDYES, kSunday, "Sunday Draw Date", kSundayDate},
    };
    for (const auto &c : cases) {
        // Two traces are needed, since the caption alone would not tell the "No" case from the
        // "Yes" case of the same day.
        SCOPED_TRACE(c.caption);
        SCOPED_TRACE(c.answer);
        boxes.clear();
        boxes.answer(c.answer);
        leavePickerWith(c.date);
        ASSERT_EQ(boxes.shown().size(), 1u);
        ExpectShown(boxes.shown()[0], c.question, c.caption, 36);
        EXPECT_EQ(picker()->date(), c.kept);
    }
    // A weekday asks nothing.
    boxes.clear();
    leavePickerWith(kThursday);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(picker()->date(), kThursday);
}

TEST_F(NextDrawTest, OnlyTheUserLeavingThePickerRunsTheCheck)
{
    // The same Saturday that asks after a Tab stays unasked for these two reasons. No answers are
    // queued because no box may appear.
    leavePickerWith(kSaturdayDate, Qt::OtherFocusReason);
    leavePickerWith(kSaturdayDate, Qt::PopupFocusReason);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(picker()->date(), kSaturdayDate);
}

TEST_F(NextDrawTest, ASaturdayMovedOntoANoDrawMondayPutsTheLoadedDateBack)
{
    // The digit 1 stands for Monday; the panel becomes visible with it, which the check depends
    // on.
    probe.LoadNoDrawDays("1");
    ASSERT_FALSE(find("pnlNoDraw")->isHidden());
    probe.state().LoadedNextDrawDate = QDateTime(kThursday, QTime(10, 30));
    // Two boxes come from one move. "No" to Saturday 03/21 leads to Monday 03/23, which is a
    // no-draw day, so the second box follows and the picker returns to the loaded Thursday. Only
    // the date part of the loaded value is used.
    boxes.answer(IDNO).answer(IDOK);
    leavePickerWith(kSaturdayDate);
    ASSERT_EQ(boxes.shown().size(), 2u);
    ExpectShown(boxes.shown()[0], kSaturday, "Saturday Draw Date", 36);
    ExpectShown(boxes.shown()[1], kNoDraw, "No Draw Day", 48);
    EXPECT_EQ(picker()->date(), kThursday);
    EXPECT_TRUE(picker()->hasFocus());
    EXPECT_EQ(probe.state().NoDrawDays, "1");

    // Without a loaded next draw the picker goes back to today.
    probe.state().LoadedNextDrawDate = QDateTime();
    boxes.clear();
    boxes.answer(IDOK);
    // Monday is chosen directly, so there is no weekend question this time. The fallback, today,
    // is a Sunday, yet it raises no question of its own.
    leavePickerWith(kMonday);
    ASSERT_EQ(boxes.shown().size(), 1u);
    ExpectShown(boxes.shown()[0], kNoDraw, "No Draw Day", 48);
    EXPECT_EQ(picker()->date(), QDate(2026, 3, 15));
}

TEST_F(NextDrawTest, WithoutTheNoDrawPanelNoWeekdayIsRefused)
{
    find<QCheckBox>("ckbRM")->setChecked(true); // ticked, but the panel is not shown
    leavePickerWith(kMonday);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(picker()->date(), kMonday);
}

// The digits are weekday numbers, 1 for Monday, 3 for Wednesday and 4 for Thursday. They stay in
// weekday order: Wednesday is ticked before Monday is ticked again, yet the result is "13".
TEST_F(NextDrawTest, TheNoDrawDigitsFollowTheBoxesAndNeverRepeat)
{
    probe.LoadNoDrawDays("1");
    QCheckBox *monday = find<QCheckBox>("ckbRM");
    QCheckBox *wednesday = find<QCheckBox>("ckbRW");
    picker()->setDate(kThursday);
    // Monday is unticked and ticked again in each round, so digits that were merely appended would
    // pile up by the second one.
    for (int round = 0; round < 3; ++round) {
        wednesday->setChecked(true);
        EXPECT_TRUE(probe.CheckDrawDay());
        monday->setChecked(false);
        EXPECT_TRUE(probe.CheckDrawDay());
        EXPECT_EQ(probe.state().NoDrawDays, "3");
        monday->setChecked(true);
        EXPECT_TRUE(probe.CheckDrawDay());
        EXPECT_EQ(probe.state().NoDrawDays, "13");
    }
    // Thursday is the picker's own day, so the check now refuses the date. The digits are still
    // brought up to date.
    find<QCheckBox>("ckbRTh")->setChecked(true);
    boxes.answer(IDOK);
    EXPECT_FALSE(probe.CheckDrawDay());
    EXPECT_EQ(probe.state().NoDrawDays, "134");
}

TEST_F(NextDrawTest, QuickButtonsCountFromTheLastINRNeverIntoThePastAndOnlyWarn)
{
    // The interval counts from the last INR unless that lands in the past. 02/23/26 + 14 is
    // 03/09/26, already gone, so today + 14 = 03/29/26 is used; 02/23/26 + 28 is 03/23/26 and
    // stands. A time after "@" is ignored.
    const struct {
        const char *name;
        const char *lastINR;
        const char *button;
        QDate draw;
        std::vector<QString> shown;
    } cases[] = {
        // 03/15/26 + 14 is a Sunday: the question is asked, the answer kept.
        {"INR 20 days old", "02/23/26", "btnPlus14", QDate(2026, 3, 29), {kSunday}},
        {"no INR date", "", "btnPlus14", QDate(2026, 3, 29), {kSunday}},
        {"INR 20 days old, four weeks", "02/23/26", "btnPlus28", QDate(2026, 3, 23), {kNoDraw}},
        {"INR with a time of day", "03/05/26@10:15", "btnPlus14", QDate(2026, 3, 19), {}},
    };
    probe.LoadNoDrawDays("1");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        // Queues one answer for each expected box. "Yes" keeps the Sunday; the no-draw box has
        // only its OK, and the date stays on that Monday.
        for (const QString &text : c.shown)
            boxes.answer(text == kSunday ? IDYES : IDOK);
        find<QLabel>("lblINRdt")->setText(c.lastINR);
        // The focus moves on from the picker as the program moves it: no check.
        picker()->setDate(kThursday);
        find("ckbPlusDay")->setFocus(Qt::OtherFocusReason);
        click(c.button);
        EXPECT_EQ(picker()->date(), c.draw);
        EXPECT_EQ(boxes.texts(), c.shown);
        EXPECT_TRUE(picker()->hasFocus());
    }
}

TEST_F(NextDrawTest, TypingATimeIsJudgedWhenItIsComplete)
{
    showTimePicker();
    ASSERT_EQ(probe.lastAcceptedTime(), QTime(8, 0));
    // The time is judged when the field is left, not at each key; otherwise the first digit of an
    // afternoon hour would be refused.
    timePicker()->setFocus(Qt::TabFocusReason);
    // "13" passes through "1", which alone would be 01:00.
    QTest::keyClicks(timePicker(), "13");
    QTest::keyClick(timePicker(), Qt::Key_Tab);
    EXPECT_EQ(timePicker()->time(), QTime(13, 0));
    EXPECT_EQ(probe.lastAcceptedTime(), QTime(13, 0));

    // "1" and leaving: 01:00 is refused.
    timePicker()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(timePicker(), "1");
    // Leaving with an incomplete entry puts back 13:00, the last accepted time, rather than the
    // starting 08:00, and does so without a message.
    find("ckbPlusDay")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(timePicker()->time(), QTime(13, 0));
    EXPECT_EQ(probe.lastAcceptedTime(), QTime(13, 0));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(NextDrawTest, HoursOutsideSevenToFiveFiftyNineGoBackToTheLastAcceptedTime)
{
    // The order of the rows matters, as each starts from the time the one before left behind.
    // 06:59 becomes 07:00 only because 07:00 was accepted last, and 00:00 goes back to 12:15, not
    // to the nearest limit. Both 07:00 and 17:59 are themselves accepted.
    const struct {
        QTime set;
        QTime shown;
    } cases[] = {
        {QTime(7, 0), QTime(7, 0)},    {QTime(6, 59), QTime(7, 0)},    {QTime(17, 59), QTime(17, 59)},
        {QTime(18, 0), QTime(17, 59)}, {QTime(18, 30), QTime(17, 59)}, {QTime(12, 15), QTime(12, 15)},
        {QTime(0, 0), QTime(12, 15)},
    };
    showTimePicker();
    for (const auto &c : cases) {
        timePicker()->setTime(c.set);
        EXPECT_EQ(timePicker()->time(), c.shown) << c.set.toString().toStdString();
        EXPECT_EQ(probe.lastAcceptedTime(), c.shown) << c.set.toString().toStdString();
    }
}

TEST_F(NextDrawTest, ANewPatientOrARecordWithoutNextDrawStartsFromThePickersTime)
{
    // Nothing was loaded into the pickers: the refused time has a time to go back to.
    EXPECT_EQ(probe.lastAcceptedTime(), QTime(8, 0));
    // The time is refused before any other was accepted, so the picker's own starting time has to
    // serve as the fallback.
    timePicker()->setTime(QTime(18, 30));
    EXPECT_EQ(timePicker()->time(), QTime(8, 0));
}

TEST_F(NextDrawTest, TheReminderAndNoDrawTextsTakeTheFocusForAScreenReader)
{
    // The policy is checked before the call as well, to show that the labels become reachable by
    // Tab through it and were not so from the start.
    for (const char *name : {"lblZOLReminder", "lblNoDraw"})
        EXPECT_EQ(find(name)->focusPolicy(), Qt::NoFocus) << name;
    probe.SetStaticTextTabStopTrue();
    for (const char *name : {"lblZOLReminder", "lblNoDraw"})
        EXPECT_EQ(find(name)->focusPolicy(), Qt::TabFocus) << name;
}

} // namespace
