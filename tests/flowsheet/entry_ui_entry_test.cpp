// The outside-lab page and the new-entry panel in the real window: the keyboard filters, a pasted location, accepting
// and cancelling an outside lab with its checks, the historical-entry and newer-HCT questions, the entry's "&OK" and
// "&Cancel", "C&lear INR" with "&Undo", "&Missed Appt" and the pages they lead to.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <ostream>

#include "entry_ui_probe.h"

static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

const QString kPastINR =
    QStringLiteral("Flow sheet data will be for a past INR. All information will refer to that past INR.\r\n\r\n"
                   "Be sure to COMPLETE (not temp save) the entry before exiting.\r\nNo Dovra data will be sent.");

class OutsideLabTest : public EntryUiTest {
protected:
    void SetUp() override
    {
        EntryUiTest::SetUp();
        probe.state().LastINRDateText = QStringLiteral("03/15/26");
        probe.state().ClinicSettings.EncounterFilingEnabled = QStringLiteral("1");
        find<QCheckBox>("ckbINROrder")->setChecked(true);
        showInfoPage("tsOLD");
    }
    void setLastINR(const QString &value, const QString &date)
    {
        find<QLabel>("lblINRval")->setText(value);
        find<QLabel>("lblINRdt")->setText(date);
    }
    // The outside lab as the user fills the page in.
    void fillOutsideLab(const QString &inr, const QDate &drawn, const QString &hct = QString())
    {
        edit("edtLoc")->setText(QStringLiteral("KESTREL LAB"));
        edit("edtNewInr")->setText(inr);
        edit("edtNewHCT")->setText(hct);
        find<QDateEdit>("dtpINR")->setDate(drawn);
    }
    bool historicalQuestionShown()
    {
        const bool label = find("lblHistory")->isVisible();
        EXPECT_EQ(find("btnYHx")->isVisible(), label);
        EXPECT_EQ(find("btnNHx")->isVisible(), label);
        return label;
    }
    // An older outside INR accepted: the historical question is up.
    void acceptOlderINR()
    {
        setLastINR("2.5", "03/10/26");
        fillOutsideLab("3.1", QDate(2026, 3, 1));
        click("btnINRClose");
        ASSERT_TRUE(historicalQuestionShown());
    }
};

TEST_F(OutsideLabTest, LabValueBoxesTakeANumberWithTheirDecimals)
{
    const struct {
        const char *box;
        const char *typed;
        const char *shown;
    } cases[] = {
        {"edtNewInr", "12.345", "12.34"}, {"edtNewHCT", "40.25", "40.2"},
        {"edtNewInr", "1.2.", "1.2"},                                         // a second decimal separator
        {"edtNewHCT", "4a0-", "40"},      {"edtNewInr", "1234567", "123456"}, // six characters at most
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        edit(c.box)->clear();
        typeInto(c.box, c.typed);
        EXPECT_EQ(text(c.box), c.shown);
    }
    // Backspace always works; a digit typed over a selection is judged by the result.
    QTest::keyClick(edit("edtNewInr"), Qt::Key_Backspace);
    EXPECT_EQ(text("edtNewInr"), "12345");
    edit("edtNewInr")->setText("12.34");
    edit("edtNewInr")->setSelection(4, 1);
    QTest::keyClicks(edit("edtNewInr"), "9");
    EXPECT_EQ(text("edtNewInr"), "12.39");
}

TEST_F(OutsideLabTest, LocationAndPhoneBoxesTakeTheirCharacters)
{
    typeInto("edtLoc", "Kestrel-Lab, #2");
    EXPECT_EQ(text("edtLoc"), "KestrelLab, 2");
    typeInto("edtLPhone", "(555) 123-4567 x12a");
    EXPECT_EQ(text("edtLPhone"), "(555)123-4567x12");
    typeInto("edtLFax", "555.1234X");
    EXPECT_EQ(text("edtLFax"), "5551234X");
}

TEST_F(OutsideLabTest, APastedLocationOfTwoLinesBecomesOneLine)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("Kestrel Lab\r\nNorth Branch"));
    edit("edtLoc")->setFocus(Qt::TabFocusReason);
    edit("edtLoc")->paste();
    EXPECT_EQ(text("edtLoc"), "Kestrel Lab North Branch");
    // Text put there by code passes the same rule.
    edit("edtLoc")->setText(QStringLiteral("Main\nLab"));
    EXPECT_EQ(text("edtLoc"), "Main Lab");
}

TEST_F(OutsideLabTest, TheChecksStopTheAcceptWithTheirMessageAndChangeNothing)
{
    const struct {
        const char *name;
        const char *location;
        const char *inr;
        const char *hct;
        QDate drawn;
        const char *message;
        const char *caption;
        const char *focus;
    } cases[] = {
        {"no location", "", "2.5", "", QDate(2026, 3, 15), "A lab draw location MUST be entered.", "Location Required",
         "edtLoc"},
        {"no value", "KESTREL LAB", "", "", QDate(2026, 3, 15), "Please enter an outside lab value or cancel.",
         "Lab Value Needed", "edtNewInr"},
        {"drawn tomorrow", "KESTREL LAB", "2.5", "", QDate(2026, 3, 16), "Future dates are not acceptable",
         "Future Date Entered", "dtpINR"},
    };
    setLastINR("2.2", "03/10/26");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        edit("edtLoc")->setText(c.location);
        edit("edtNewInr")->setText(c.inr);
        edit("edtNewHCT")->setText(c.hct);
        find<QDateEdit>("dtpINR")->setDate(c.drawn);
        boxes.answer(IDOK);
        click("btnINRClose");

        ASSERT_EQ(boxes.shown().size(), 1u);
        ExpectBox(boxes.shown()[0], c.message, c.caption, 48);
        EXPECT_TRUE(find(c.focus)->hasFocus() || find(c.focus)->isAncestorOf(QApplication::focusWidget()));
        EXPECT_EQ(label("lblINRval"), "2.2");
        EXPECT_EQ(label("lblINRdt"), "03/10/26");
        EXPECT_TRUE(find<QCheckBox>("ckbINROrder")->isChecked());
        EXPECT_FALSE(probe.state().OutsideLabEntered);
        EXPECT_EQ(infoPage(), find("tsOLD"));
        EXPECT_EQ(text("edtNewInr"), c.inr);
    }
}

TEST_F(OutsideLabTest, AnOutsideINRDatedTodayWithoutALastINRTakesTheHeader)
{
    const struct {
        const char *name;
        int entryAccepted;
        const char *page;
    } cases[] = {
        {"entry not yet accepted", 0, "tsNewFSEntry"},
        {"entry already accepted", 1, "tsHidden"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        showInfoPage("tsOLD");
        setLastINR("", "");
        find<QCheckBox>("ckbINROrder")->setChecked(true);
        probe.state().NewEntryAccepted = c.entryAccepted;
        fillOutsideLab("2.7", QDate(2026, 3, 15));
        click("btnINRClose");

        EXPECT_TRUE(boxes.shown().empty());
        EXPECT_EQ(label("lblINRval"), "2.7");
        EXPECT_EQ(label("lblINRdt"), "03/15/26");
        EXPECT_FALSE(find<QCheckBox>("ckbINROrder")->isChecked());
        EXPECT_TRUE(probe.state().OutsideLabEntered);
        EXPECT_FALSE(historicalQuestionShown());
        EXPECT_EQ(infoPage(), find(c.page));
    }
    // "&Update" ran before the entry page was shown.
    EXPECT_EQ(label("lblNINRval"), "2.7");
    EXPECT_EQ(label("lblNidate"), "03/15/26");
}

TEST_F(OutsideLabTest, AnOlderOutsideINRAsksTheHistoricalQuestionWithTheFocusOnYes)
{
    acceptOlderINR();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(label("lblINRval"), "2.5");
    EXPECT_EQ(label("lblINRdt"), "03/10/26");
    EXPECT_TRUE(find<QCheckBox>("ckbINROrder")->isChecked());
    EXPECT_FALSE(find("pnlFeeBasis")->isVisible());
    EXPECT_TRUE(find("btnYHx")->hasFocus());
    EXPECT_EQ(infoPage(), find("tsOLD"));
    EXPECT_EQ(probe.state().PreviousINRValue, "2.5");
    EXPECT_EQ(probe.state().PreviousINRDate.date(), QDate(2026, 3, 10));
}

TEST_F(OutsideLabTest, YesConfirmedMakesThePastINRTheEntrysINR)
{
    acceptOlderINR();
    boxes.answer(IDOK);
    click("btnYHx");

    ASSERT_EQ(boxes.shown().size(), 1u);
    ExpectBox(boxes.shown()[0], kPastINR, "Past INR", 65);
    EXPECT_EQ(probe.state().HistoricalEntry, 1);
    EXPECT_TRUE(find<QCheckBox>("ckbNone")->isChecked());
    EXPECT_EQ(label("lblLastINR"), "Old INR:");
    EXPECT_EQ(label("lblINRval"), "3.1");
    EXPECT_EQ(label("lblINRdt"), "03/01/26");
    EXPECT_FALSE(historicalQuestionShown());
    EXPECT_FALSE(find("btnTempSave")->isEnabled());
    EXPECT_FALSE(find("gbxDovra")->isEnabled());
    EXPECT_FALSE(find("rbPhoneS")->isEnabled());
    EXPECT_EQ(infoPage(), find("tsNewFSEntry"));
    EXPECT_EQ(label("lblNINRval"), "3.1");
}

TEST_F(OutsideLabTest, YesCancelledAsksForTheINRAgain)
{
    acceptOlderINR();
    boxes.answer(IDCANCEL);
    click("btnYHx");

    EXPECT_EQ(probe.state().HistoricalEntry, 0);
    EXPECT_TRUE(find("dtpINR")->hasFocus() || find("dtpINR")->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(text("edtNewInr"), "");
    EXPECT_FALSE(find<QCheckBox>("ckbNone")->isChecked());
    EXPECT_FALSE(historicalQuestionShown());
    EXPECT_FALSE(find("pnlFeeBasis")->isVisible());
    EXPECT_TRUE(find("btnTempSave")->isEnabled());
    EXPECT_TRUE(find("gbxDovra")->isEnabled());
    EXPECT_TRUE(find("rbPhoneS")->isEnabled());
    EXPECT_EQ(label("lblLastINR"), "Last INR:");
    EXPECT_EQ(label("lblINRval"), "2.5");
    EXPECT_EQ(infoPage(), find("tsOLD"));
}

TEST_F(OutsideLabTest, NoCancelsTheOutsideLabAfterItsQuestion)
{
    const struct {
        const char *name;
        int answer;
        const char *inrLeft;
        const char *page;
    } cases[] = {
        {"cancel confirmed", IDYES, "", "tsHidden"},
        {"cancel declined", IDNO, "3.1", "tsOLD"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        showInfoPage("tsOLD");
        acceptOlderINR();
        find<QCheckBox>("ckbNone")->setChecked(true);
        boxes.answer(c.answer);
        click("btnNHx");

        ASSERT_EQ(boxes.shown().size(), 1u);
        ExpectBox(boxes.shown()[0], "Cancel outside INR data?", "Update Cancelled", 36);
        EXPECT_EQ(text("edtNewInr"), c.inrLeft);
        EXPECT_EQ(infoPage(), find(c.page));
        EXPECT_FALSE(historicalQuestionShown());
        EXPECT_FALSE(find<QCheckBox>("ckbNone")->isChecked());
        EXPECT_TRUE(find("gbxDovra")->isEnabled());
        EXPECT_EQ(label("lblINRval"), "2.5");
    }
}

TEST_F(OutsideLabTest, UndoingTheHistoricalEntryKeepsAClinicThatFilesNoEncounterData)
{
    // As start-up leaves a clinic whose settings file no encounter data.
    probe.state().ClinicSettings.EncounterFilingEnabled = QStringLiteral("0");
    find<QCheckBox>("ckbNone")->setChecked(true);
    find("gbxDovra")->setEnabled(false);
    acceptOlderINR();
    boxes.answer(IDCANCEL);
    click("btnYHx");

    EXPECT_TRUE(find<QCheckBox>("ckbNone")->isChecked());
    EXPECT_FALSE(find("gbxDovra")->isEnabled());
    EXPECT_FALSE(find("rbPhoneS")->isEnabled());
}

TEST_F(OutsideLabTest, ANewerHCTIsReplacedOnlyWhenTheUserSaysSo)
{
    const struct {
        const char *name;
        int answer;
        const char *hctBox;
        const char *lastHCT;
        const char *lastHCTDate;
        const char *page;
    } cases[] = {
        {"replace", IDYES, "40.2", "40.2", "03/01/26", "tsNewFSEntry"},
        {"keep the newer", IDNO, "", "38.0", "03/10/26", "tsOLD"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        showInfoPage("tsOLD");
        setLastINR("", "");
        find<QLabel>("lblHCT")->setText("38.0");
        find<QLabel>("lblHCTdate")->setText("03/10/26");
        fillOutsideLab("2.4", QDate(2026, 3, 1), "40.2");
        boxes.answer(c.answer);
        click("btnINRClose");

        ASSERT_EQ(boxes.shown().size(), 1u);
        ExpectBox(boxes.shown()[0], "More recent HCT already recorded for this patient.\r\ndo you want to replace it?",
                  "Newer HCT Available", 36);
        EXPECT_EQ(text("edtNewHCT"), c.hctBox);
        EXPECT_EQ(label("lblHCT"), c.lastHCT);
        EXPECT_EQ(label("lblHCTdate"), c.lastHCTDate);
        EXPECT_EQ(infoPage(), find(c.page));
        EXPECT_EQ(label("lblINRval"), "2.4"); // the INR was accepted before the question
    }
}

TEST_F(OutsideLabTest, CancelEmptiesTheOutsideLabAfterAskingWhenOneWasAccepted)
{
    fillOutsideLab("2.4", QDate(2026, 3, 15), "40.2");
    edit("edtLPhone")->setText("555-1212");
    edit("edtLFax")->setText("555-3434");
    click("btnCancel"); // nothing accepted yet: no question
    EXPECT_TRUE(boxes.shown().empty());
    for (const char *name : {"edtNewInr", "edtLoc", "edtLPhone", "edtLFax"})
        EXPECT_EQ(text(name), "") << name;
    EXPECT_EQ(text("edtNewHCT"), "40.2");
    EXPECT_EQ(infoPage(), find("tsHidden"));
    EXPECT_FALSE(find<QTabWidget>("pcInfo")->isTabVisible(find<QTabWidget>("pcInfo")->indexOf(find("tsHidden"))));

    showInfoPage("tsOLD");
    fillOutsideLab("2.4", QDate(2026, 3, 15));
    click("btnINRClose");
    showInfoPage("tsOLD");
    boxes.answer(IDNO);
    click("btnCancel");
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(text("edtNewInr"), "2.4");
    EXPECT_EQ(infoPage(), find("tsOLD"));
    boxes.answer(IDYES);
    click("btnCancel");
    EXPECT_EQ(text("edtNewInr"), "");
    EXPECT_EQ(label("lblINRval"), "2.4"); // the header keeps the accepted INR
    EXPECT_TRUE(probe.state().OutsideLabEntered);
}

// ---- The new entry ----------------------------------------------------------

class NewEntryTest : public EntryUiTest {
protected:
    void SetUp() override
    {
        EntryUiTest::SetUp();
        probe.state().LastINRDateText = QStringLiteral("03/15/26");
        find<QLabel>("lblINRval")->setText("2.8");
        find<QLabel>("lblINRdt")->setText("03/15/26");
        probe.btnNEntryClick();
        showInfoPage("tsNewFSEntry");
    }
};

TEST_F(NewEntryTest, OKWithoutCommentsFilesTheCommentNone)
{
    const struct {
        const char *name;
        const char *comments;
        const char *location;
        bool outsideLabAccepted;
        const char *memo;
        const char *page;
    } cases[] = {
        {"no comments", "", "", false, "NONE", "tsHidden"},
        {"comments kept", "called patient", "", false, "called patient", "tsHidden"},
        {"outside lab still to accept", "", "KESTREL LAB", false, "NONE", "tsOLD"},
        {"outside lab accepted", "", "KESTREL LAB", true, "NONE", "tsHidden"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        showInfoPage("tsNewFSEntry");
        find<QPlainTextEdit>("memNCom")->setPlainText(c.comments);
        edit("edtLoc")->setText(c.location);
        probe.state().OutsideLabEntered = c.outsideLabAccepted;
        click("btnClose");
        EXPECT_EQ(find<QPlainTextEdit>("memNCom")->toPlainText(), c.memo);
        EXPECT_EQ(probe.state().NewEntryAccepted, 1);
        EXPECT_EQ(infoPage(), find(c.page));
    }
}

TEST_F(NewEntryTest, CancelDiscardsTheCommentsAndTheNotice)
{
    find<QPlainTextEdit>("memNCom")->setPlainText("first\nsecond");
    edit("edtPtNote")->setText("phone");
    click("btnClose");
    showInfoPage("tsNewFSEntry");
    click("btnCanEnt");
    EXPECT_EQ(find<QPlainTextEdit>("memNCom")->toPlainText(), "");
    EXPECT_EQ(text("edtPtNote"), "");
    EXPECT_EQ(probe.state().NewEntryAccepted, 0);
}

TEST_F(NewEntryTest, EnterInThePatientNoticeMovesToTheComments)
{
    typeInto("edtPtNote", "letter");
    QTest::keyClick(edit("edtPtNote"), Qt::Key_Return);
    EXPECT_TRUE(find("memNCom")->hasFocus());
    EXPECT_EQ(text("edtPtNote"), "letter");
}

TEST_F(NewEntryTest, ClearINRThenUndoRestoresTheHeaderExactly)
{
    auto *button = find<QPushButton>("btnNoINR");
    click("btnNoINR");
    EXPECT_EQ(label("lblINRval"), "");
    EXPECT_EQ(label("lblINRdt"), "");
    EXPECT_EQ(label("lblNINRval"), "");
    EXPECT_EQ(label("lblNidate"), "");
    EXPECT_EQ(button->text(), "&Undo");
    EXPECT_EQ(probe.state().ClearedINRValue, "2.8");
    EXPECT_EQ(probe.state().ClearedINRDate, "03/15/26");

    click("btnNoINR");
    EXPECT_EQ(label("lblINRval"), "2.8");
    EXPECT_EQ(label("lblINRdt"), "03/15/26");
    EXPECT_EQ(label("lblNINRval"), "2.8");
    EXPECT_EQ(label("lblNidate"), "03/15/26");
    EXPECT_EQ(button->text(), "C&lear INR");
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(NewEntryTest, MissedAppointmentClearsTheINRAndSetsAttendanceCodeThree)
{
    boxes.answer(IDOK);
    click("btnMissedAppt");
    ASSERT_EQ(boxes.shown().size(), 1u);
    ExpectBox(boxes.shown()[0], "Missed appointment flag set.", "Flag Set", 64);
    EXPECT_EQ(label("lblINRval"), "");
    EXPECT_EQ(label("lblINRdt"), "");
    EXPECT_EQ(label("lblNINRval"), "");
    EXPECT_EQ(probe.state().AttendanceCode, 3);
    EXPECT_EQ(find<QPushButton>("btnNoINR")->text(), "&Undo");

    // "&Undo" brings the INR back; the appointment stays missed.
    click("btnNoINR");
    EXPECT_EQ(label("lblINRval"), "2.8");
    EXPECT_EQ(label("lblINRdt"), "03/15/26");
    EXPECT_EQ(probe.state().AttendanceCode, 3);
}

TEST_F(NewEntryTest, AClearedINRIsThePreviousINRForAnOutsideLab)
{
    click("btnNoINR");
    showInfoPage("tsOLD");
    edit("edtLoc")->setText("KESTREL LAB");
    edit("edtNewInr")->setText("2.1");
    find<QDateEdit>("dtpINR")->setDate(QDate(2026, 3, 1));
    click("btnINRClose");
    // Older than the cleared one: the header shows that one again and asks.
    EXPECT_EQ(label("lblINRval"), "2.8");
    EXPECT_EQ(label("lblINRdt"), "03/15/26");
    EXPECT_TRUE(find("btnYHx")->isVisible());
}

} // namespace
