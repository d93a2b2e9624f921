// The letter panels in the real window: refused without a future return date, the missed appointment and completed
// visit panels step by step, what a printed letter leaves in the visit (and what a cancelled preview does not), and
// both letters rendered to PDF with every text checked.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

#include "common/MessageBox.h"
#include "support/ReportScripts.h"
#include "visit_ui_probe.h"

// googletest looks this overload up through the argument's namespace, and QString lives in the
// global one, so the function stands outside the anonymous namespace below. Without it a failed
// comparison would not print the text in readable form.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Today is Sunday 03/15/26.
const QDate kTomorrow(2026, 3, 16);
const QDate kNextVisit(2026, 3, 31); // a Tuesday: no weekend question

// Every test starts from the same visit: clinic settings, patient address, last INR and a week of
// doses are filled in, the exit page is open and the return date is a valid one. A test changes
// just the part it is about.
class LettersUiTest : public VisitUiTest {
protected:
    void SetUp() override
    {
        VisitUiTest::SetUp();
        // The letters spell dates out, so the format is fixed here: 03/12/26 has to come out as
        // "Thursday, March 12, 2026" in the expected texts.
        SetLongDateFormat("dddd, MMMM d, yyyy");
        TClinicSettings &s = probe.state().ClinicSettings;
        s.LetterHeading = "SPRINGFIELD MEDICAL CENTER";
        s.SiteAddress1 = "1 HOSPITAL DRIVE";
        s.SiteAddress2 = "BUILDING 2, ROOM 210";
        s.SiteAddress3 = "SPRINGFIELD, IL 62701";
        s.ClinicFax = "217-555-0101";
        s.LetterClinicName = "Anticoagulation Clinic";
        s.ClinicPhone = "217-555-0100";
        s.TollFreePhone = "1-800-555-0199";
        s.LetterSignature = "JANE E CARTER, PharmD";
        s.LetterSignerTitle = "Clinical Pharmacist Practitioner";
        s.AppointmentTimeMode = "2";
        // The folder is new and empty for each test, so a clinic layout file is found in it only
        // when a test writes one. The slash at the end makes it a prefix for file names.
        s.ReportFolder = dir.path() + "/";
        // The apostrophe and the angle brackets check that the name reaches the letter as plain
        // text. If it were taken for markup, "<Jr>" would vanish from the PDF. The ampersand in
        // the second address line does the same job.
        probe.state().SalutationName = "Ms. O'Neil <Jr>";
        probe.state().UserName = "IRWIN,PAT";
        // This is the appointment that was missed: the panel offers 03/12/26 as its date, and the
        // letter prints it in long form.
        probe.state().LoadedNextDrawDate = QDateTime(QDate(2026, 3, 12), QTime(0, 0));
        find<QLabel>("lblSadr1")->setText("12 ELM ST");
        find<QLabel>("lblSadr2")->setText("A & B APARTMENTS");
        find<QLabel>("lblSadr3")->setText("");
        find<QLabel>("lblCSZ")->setText("SPRINGFIELD, IL 62702");
        find<QLabel>("lblINRval")->setText("2.4");
        find<QLabel>("lblINRdt")->setText("03/12/26");
        // With this picker hidden, both letters are expected to say "in the morning" after the new
        // date instead of a clock time.
        find<QTimeEdit>("dtpAppTime")->hide();
        const char *tablets[] = {"edtCTSun", "edtCTMon", "edtCTTue", "edtCTWed", "edtCTThu", "edtCTFri", "edtCTSat"};
        const char *mg[] = {"edtCMSun", "edtCMMon", "edtCMTue", "edtCMWed", "edtCMThu", "edtCMFri", "edtCMSat"};
        // The values cover the ways a dose is printed: 0.5, 1.5, 2.25 and 1.75 become fraction
        // signs, whole numbers stay as they are, and "1.50" is kept as typed. Each milligram value
        // below is the tablet count times 5, such as 2.25 x 5 = 11.25.
        const char *t[] = {"1", "0.5", "1.5", "2.25", "1.75", "1.50", "2"};
        const char *m[] = {"5", "2.5", "7.5", "11.25", "8.75", "7.5", "10"};
        // One index stands for the same weekday in all four arrays, so their order must stay
        // Sunday to Saturday.
        for (int i = 0; i < 7; ++i) {
            find<QLineEdit>(tablets[i])->setText(t[i]);
            find<QLineEdit>(mg[i])->setText(m[i]);
        }
        // The strength is picked from the list by its text. The assertion ends the set-up if "5"
        // was not selected, and googletest then skips the test body, since the letters' "5 mg
        // tablet" would be wrong anyway.
        auto *strength = find<TWQComboBox>("cboPS");
        strength->setItemIndex(strength->Items.IndexOf("5"));
        ASSERT_EQ(strength->Text(), "5");
        showPage("tsExit");
        find<QDateEdit>("dtpNextApp")->setDate(kNextVisit);
    }
    // Takes back the format chosen in SetUp, so that it does not carry over into another test.
    void TearDown() override { SetLongDateFormat(QString()); }
    // Asks whether the widget is hidden in relation to its parent, not whether it is on the
    // screen. A hidden page or panel further up therefore does not change the answer.
    bool shown(const char *name) { return find(name)->isVisibleTo(find(name)->parentWidget()); }
    QString pdf() const { return dir.path() + "/letter.pdf"; }

    // Made anew for each test and removed with its contents when the fixture is destroyed, so a
    // PDF or layout file from one test cannot satisfy another.
    QTemporaryDir dir;
};

// Covers both sides of the limit: today is refused by both letter buttons, tomorrow is accepted.
// The second half follows each panel as it opens and closes, with the note panel hidden in the
// meantime.
TEST_F(LettersUiTest, LettersNeedAReturnDateAfterToday)
{
    // Today itself is the edge case: it is not in the past, yet it does not count as a future
    // date.
    find<QDateEdit>("dtpNextApp")->setDate(QDate(2026, 3, 15));
    for (const char *button : {"btnMA", "btnCV"}) {
        SCOPED_TRACE(button);
        boxes.clear();
        // The answer is queued before the click because the box is raised while the click is
        // handled.
        boxes.answer(IDOK);
        find<QPushButton>(button)->click();
        ASSERT_EQ(boxes.shown().size(), 1u);
        ExpectShown(boxes.shown()[0], "You must select a future Return Date to send a Letter.",
                    "Invalid Return Date for Letter", 48);
        EXPECT_FALSE(shown("gbxMA"));
        EXPECT_FALSE(shown("gbxCA"));
        // After the refusal the focus is on the date picker, where the user has to correct the
        // entry.
        EXPECT_TRUE(find("dtpNextApp")->hasFocus());
    }
    find<QDateEdit>("dtpNextApp")->setDate(kTomorrow);
    boxes.clear();
    find<QPushButton>("btnMA")->click();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(shown("gbxMA"));
    EXPECT_FALSE(shown("pnlLettNote"));
    // The panel takes its two dates from different places: the missed one from the loaded next
    // draw, the new one from the return date picker.
    EXPECT_EQ(find<QDateEdit>("dtpMA")->date(), QDate(2026, 3, 12));
    EXPECT_EQ(find<QLabel>("lblNAppt")->text(), "03/16/26");
    EXPECT_TRUE(find("dtpMA")->hasFocus());
    click("btnMAClose");
    EXPECT_FALSE(shown("gbxMA"));
    EXPECT_TRUE(shown("pnlLettNote"));
    EXPECT_TRUE(find("btnMA")->hasFocus());
    click("btnCV");
    EXPECT_TRUE(shown("gbxCA"));
    EXPECT_TRUE(find("rbMC")->hasFocus());
}

TEST_F(LettersUiTest, MissedAppointmentLetterPrintsEveryInstructionLineAndMarksTheVisit)
{
    click("btnMA");
    auto *memo = find<QPlainTextEdit>("memMA");
    memo->setFocus();
    QTest::keyClicks(memo, "Line 1");
    for (int i = 2; i <= 7; ++i) {
        boxes.allowUnusedAnswers();
        // Each pass presses Enter with i - 1 lines in the memo. From i = 2 to 6 that is one to
        // five lines and no box comes; at i = 7 it is six, and the box needs an answer. It only
        // warns, because the seventh line still arrives.
        if (i > 6)
            boxes.answer(IDOK);
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, QString("Line %1").arg(i));
    }
    ASSERT_EQ(boxes.shown().size(), 1u); // Enter with six lines in the memo
    ExpectShown(boxes.shown()[0], "Space on letter will not accept more than 5 lines of text.", "Line Limit Exceded",
                48);
    EXPECT_EQ(memo->toPlainText(), "Line 1\nLine 2\nLine 3\nLine 4\nLine 5\nLine 6\nLine 7");
    // Leaving the memo with text while no note is built offers it for the note.
    QTest::keyClick(memo, Qt::Key_Tab);
    EXPECT_TRUE(find("ckbMAInclInst")->isEnabled());
    EXPECT_TRUE(find("ckbMAInclInst")->hasFocus());

    {
        // The script must exist before the click, as the preview runs inside it. The block limits
        // it to this one preview, and the count shows that exactly one was opened.
        ScriptedReportPreview script(ScriptedReportPreview::saveAsPdf(pdf()));
        click("btnMAPreview");
        EXPECT_EQ(script.runs(), 1);
    }
    // A printed missed appointment letter leaves two traces in the visit: attendance code 3, and
    // the memo as a single list entry whose line breaks have become CR LF.
    EXPECT_EQ(probe.state().AttendanceCode, 3);
    EXPECT_EQ(probe.state().LetterLines,
              QStringList{"Line 1\r\nLine 2\r\nLine 3\r\nLine 4\r\nLine 5\r\nLine 6\r\nLine 7"});
    EXPECT_FALSE(shown("gbxMA"));
    EXPECT_TRUE(shown("pnlLettNote"));
    EXPECT_EQ(window->focusWidget(), find("btnMA"));

    const QString page = PdfText(pdf());
    // Both forms of the page are searched. The simplified one turns line breaks into single
    // blanks, so a sentence that wraps in the PDF is still found; the raw one keeps the page's own
    // spacing.
    const QString text = page.simplified() + "\n" + page;
    for (const QString &expected :
         {QString("SPRINGFIELD MEDICAL CENTER"), QString("1 HOSPITAL DRIVE"), QString("BUILDING 2, ROOM 210"),
          QString("March 15, 2026"), QString("Dear Ms. O'Neil <Jr>:"), QString("A & B APARTMENTS"),
          QString("Thursday, March 12, 2026"),
          QString("Your new appointment is on Tuesday, March 31, 2026 in the morning."), QString("or call Toll-free:"),
          QString("JANE E CARTER, PharmD"), QString("Clinical Pharmacist Practitioner")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    // Searched in the raw page with the line break included, so that instructions run together on
    // one line would fail.
    for (int i = 1; i <= 7; ++i)
        EXPECT_TRUE(page.contains(QString("Line %1\n").arg(i))) << i;
    EXPECT_TRUE(QRegularExpression("FAX: +217-555-0101").match(page).hasMatch());
}

TEST_F(LettersUiTest, ACancelledPreviewLeavesTheVisitAsItWas)
{
    // A known earlier value tells "left alone" apart from "cleared": an empty list at the end
    // would be a failure here.
    probe.state().LetterLines = QStringList{"before"};
    click("btnMA");
    find<QPlainTextEdit>("memMA")->setPlainText("Call us");
    {
        ScriptedReportPreview script(ScriptedReportPreview::closeUnprinted());
        click("btnMAPreview");
    }
    EXPECT_EQ(probe.state().AttendanceCode, 0);
    EXPECT_EQ(probe.state().LetterLines, QStringList{"before"});
    // The panel closes even though nothing was printed; only the visit's data stays as it was.
    EXPECT_FALSE(shown("gbxMA"));
}

TEST_F(LettersUiTest, TheClinicsLayoutWithoutTheReportIsReportedAndNothingIsPrinted)
{
    QFile layout(dir.path() + "/MAppt.rav");
    ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
    // The file is there and has a report in it, but under the name "Recall". The letter looks for
    // "rptNoShow", so the error has to name both the file and the missing report.
    layout.write("<!-- tandeo report layout 1 -->\n<report name=\"Recall\">{{X}}</report>\n");
    layout.close();
    click("btnMA");
    find<QPlainTextEdit>("memMA")->setPlainText("Call us");
    boxes.answer(IDOK);
    click("btnMAPreview"); // no preview opens: an unscripted one would fail the test
    ASSERT_EQ(boxes.shown().size(), 1u);
    ExpectShown(boxes.shown()[0],
                "The report layout file \"" + dir.path() + "/MAppt.rav\" has no report named \"rptNoShow\".",
                "Report Layout Not Found", MB_ICONERROR);
    // The failure must leave the visit as a cancelled preview does: no attendance code and no
    // letter text.
    EXPECT_EQ(probe.state().AttendanceCode, 0);
    EXPECT_TRUE(probe.state().LetterLines.isEmpty());
}

TEST_F(LettersUiTest, NoMedChangeLetterOffersThePreviewAtOnce)
{
    click("btnCV");
    // This choice needs no further answers, so the text is filled in and the button turns to
    // preview without a click on "&OK" first.
    find<QRadioButton>("rbNoMC")->setChecked(true);
    EXPECT_FALSE(shown("pnlMChange"));
    EXPECT_TRUE(shown("memCL"));
    EXPECT_EQ(find<QPlainTextEdit>("memCL")->toPlainText(),
              "Please do not make any changes in your weekly dosages.  Continue weekly schedule as below.");
    EXPECT_EQ(find<QPushButton>("btnCVL")->text(), "&Preview/Print");
    // The button is wider for its longer caption; with "&OK" it is 75.
    EXPECT_EQ(find<QPushButton>("btnCVL")->width(), 90);
    EXPECT_TRUE(find("btnCVL")->isEnabled());
    EXPECT_TRUE(find("ckbCAInclInst")->isEnabled());
    // "X" puts the panel back as it was opened.
    click("btnCA");
    EXPECT_FALSE(find<QRadioButton>("rbNoMC")->isChecked());
    EXPECT_FALSE(shown("memCL"));
    EXPECT_EQ(find<QPushButton>("btnCVL")->text(), "&OK");
    EXPECT_TRUE(shown("pnlLettNote"));
}

TEST_F(LettersUiTest, MedsChangedBoxesExcludeEachOtherAndAskForTheirNumbers)
{
    click("btnCV");
    find<QRadioButton>("rbMC")->setChecked(true);
    EXPECT_TRUE(shown("pnlMChange"));
    // Choosing "meds changed" is not enough by itself: the button stays disabled until one of the
    // boxes is ticked.
    EXPECT_FALSE(find("btnCVL")->isEnabled());
    box("ckbHold")->setChecked(true);
    EXPECT_TRUE(find("btnCVL")->isEnabled());
    // The button works in two steps. While it reads "&OK", a click checks the numbers and builds
    // the text; once it reads "&Preview/Print", a click opens the preview. Here the number of days
    // is missing, so it stops at the question.
    boxes.answer(IDOK);
    click("btnCVL");
    ExpectShown(boxes.shown().at(0), "Please indicate number of days to hold Warfarin (Coumadin).",
                "Hold Interval Needed", 48);
    // Digits only: a letter typed is refused.
    auto *days = find<QLineEdit>("edtHDays");
    days->setFocus();
    QTest::keyClicks(days, "x3");
    EXPECT_EQ(days->text(), "3");
    // Ticking one box unticks the other and empties its number, so a days value of 3 cannot linger
    // behind a tablets instruction.
    box("ckbTake")->setChecked(true);
    EXPECT_FALSE(box("ckbHold")->isChecked());
    EXPECT_EQ(days->text(), "");
    boxes.answer(IDOK);
    click("btnCVL");
    ExpectShown(boxes.shown().at(1), "Please indicate number of tablets to take for adjustment dose.",
                "Number of Tablets Needed", 48);
    auto *tabs = find<QLineEdit>("edtTTabs");
    tabs->setFocus();
    // The field takes digits and one decimal point. Typed key by key, "1." is accepted, "a" and
    // the second point are dropped, and "5" completes "1.5".
    QTest::keyClicks(tabs, "1.a.5");
    EXPECT_EQ(tabs->text(), "1.5");
    click("btnCVL");
    EXPECT_EQ(find<QPlainTextEdit>("memCL")->toPlainText(),
              "Using a 5mg tablet please take 1.5 tablets on Sunday, March 15, 2026.  Then continue with the schedule "
              "below.\n");
    EXPECT_EQ(find<QPushButton>("btnCVL")->text(), "&Preview/Print");

    // Changing the box after a text was built makes the next click build a new text in place of
    // the old one instead of opening the preview.
    box("ckbHold")->setChecked(true);
    days->setText("3");
    click("btnCVL");
    // The days count includes today: 3 gives today and "the next 2 days".
    EXPECT_EQ(find<QPlainTextEdit>("memCL")->toPlainText(),
              "Please HOLD (do not take any Warfarin (Coumadin)) as you were directed on Sunday, March 15, 2026 and "
              "for the next 2 days.  \n\nThen continue with the schedule below.\n");
    // "X" with meds changed: the boxes unticked, the memo hidden, "&OK" again.
    click("btnCA");
    EXPECT_TRUE(find<QRadioButton>("rbMC")->isChecked());
    EXPECT_FALSE(box("ckbHold")->isChecked());
    EXPECT_FALSE(shown("memCL"));
    EXPECT_EQ(find<QPushButton>("btnCVL")->text(), "&OK");
    EXPECT_EQ(find<QPushButton>("btnCVL")->width(), 75);
}

// Follows the second letter from the ticked box to the PDF, with a sentence of the user's own
// added to the generated text before printing.
TEST_F(LettersUiTest, CompletedVisitLetterPrintsTheScheduleWithFractionsAndKeepsItsText)
{
    click("btnCV");
    find<QRadioButton>("rbMC")->setChecked(true);
    box("ckbWS")->setChecked(true);
    click("btnCVL");
    auto *memo = find<QPlainTextEdit>("memCL");
    // The generated text ends with a line break, so text inserted at the end starts a line of its
    // own.
    memo->moveCursor(QTextCursor::End);
    memo->insertPlainText("Eat your greens & call us.");
    {
        ScriptedReportPreview script(ScriptedReportPreview::saveAsPdf(pdf()));
        click("btnCVL");
        EXPECT_EQ(script.runs(), 1);
    }
    const QString letterText = "There is a ***CHANGE*** to your weekly Warfarin (Coumadin) dosing, please see the "
                               "weekly dosing schedule below.\r\nEat your greens & call us.";
    EXPECT_EQ(probe.state().LetterLines, QStringList{letterText});
    // Unlike the missed appointment letter, this one leaves the attendance code at 0 although it
    // was printed.
    EXPECT_EQ(probe.state().AttendanceCode, 0);
    EXPECT_FALSE(shown("gbxCA"));
    EXPECT_EQ(window->focusWidget(), find("btnCV"));

    const QString page = PdfText(pdf());
    const QString text = page.simplified() + "\n" + page;
    // Built from its code point, so the test does not depend on the encoding in which the source
    // is read.
    const QString half(QChar(0x00BD));
    for (const QString &expected : {
             QString("Your last INR was 2.4 taken on Thursday, March 12, 2026"),
             QString("***CHANGE***"),
             QString("Eat your greens & call us."),
             QString("Your weekly Warfarin (Coumadin) dose is (using a 5 mg tablet):"),
             QString("Sun"),
             QString("Sat"),
             QString("or if you") + QChar(0x2019) + "ve had changes",
             QString("Your next INR blood test is on Tuesday, March 31, 2026 in the morning."),
             QString("Seen by: IRWIN,PAT"),
             QString("Dear Ms. O'Neil <Jr>:"),
         })
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    // The tablets row and the milligram row, each under its weekday.
    static const QRegularExpression tabletsRow("Tablets\\s+1\\s+" + half + "\\s+1" + half + "\\s+2" + QChar(0x00BC) +
                                               "\\s+1" + QChar(0x00BE) + "\\s+1\\.50\\s+2\\n");
    // Blanks between the columns may vary in number, but the order of the seven values may not.
    // The line break at the end rules out an extra value after Saturday's.
    static const QRegularExpression mgRow("mg\\s+5\\s+2\\.5\\s+7\\.5\\s+11\\.25\\s+8\\.75\\s+7\\.5\\s+10\\n");
    EXPECT_TRUE(tabletsRow.match(page).hasMatch()) << text.toStdString();
    EXPECT_TRUE(mgRow.match(page).hasMatch()) << text.toStdString();
}

} // namespace
