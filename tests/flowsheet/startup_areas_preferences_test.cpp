// The preferences as start-up applies them: the indication list from the server and the record's indication and code,
// Apply, the discharge and message-recipient boxes, the memos' change flags, the no-draw weekdays and the bridging
// comments with their dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>
#include <ostream>

#include "broker/BrokerSeams.h"
#include "broker/Cipher.h"
#include "broker/CommandLine.h"
#include "broker/WQNet.h"
#include "common/ShortDate.h"
#include "common/widgets/WQCtrls.h"
#include "common/widgets/WQFnWidgets.h"
#include "flowsheet/fAnticoagulator.h"
#include "flowsheet/fBridgeComment.h"
#include "startup_areas_probe.h"
#include "support/ModalDriver.h"
#include "support/ScriptedListener.h"
#include "support/ScriptedMessageBoxes.h"
#include "window_fixture.h"

// Drives the preference controls through the probe and compares three things: the state fields,
// the label texts and the enabled or hidden flags of the controls. Most tests fill the state or
// tick boxes first, then call one loading method or Apply, since many reactions run inside the
// tick itself. The indication list tests also need a signed-on connection to a scripted local
// server, set up and released around each test. Tests that open a message box or a modal dialog
// must queue its answer beforehand, because the call under test returns only after the box has
// closed.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

class StartupPreferencesTest : public WindowTest<TfrmZavuruzoredazProbe> {
protected:
    QCheckBox *box(const char *name) { return find<QCheckBox>(name); }
    QLabel *label(const char *name) { return find<QLabel>(name); }
    TWQComboBox *indications() { return find<TWQComboBox>("cbxIndic"); }
    // Ticks the permission before filling the memo, because without it the memo is disabled and
    // Apply takes the persons as withdrawn. An empty list leaves the box ticked with no names,
    // which is a case of its own.
    void setPersons(const QStringList &lines)
    {
        box("ckbPmsg")->setChecked(true);
        CopyLines(lines, find<QPlainTextEdit>("memPeople"));
    }
};

// ---- The indication list from the server ------------------------------------

// A server that knows the user already and grants every context.
class StartupIndicationListTest : public StartupPreferencesTest {
protected:
    // The order matters: a leftover connection is dropped, the sign-on replies are scripted, the
    // arguments point at the listener's port, and only then does the sign-on run. The visit time
    // is set last because the indication request sends it as its parameter.
    void SetUp() override
    {
        StartupPreferencesTest::SetUp();
        FreeAppBroker();
        server.always("ZES SIGNON SETUP", ScriptedListener::Result("SRV\r\nVOL\r\nUCI\r\n9200\r\n0\r\n1"));
        server.always("ZPQ CREATE CONTEXT", ScriptedListener::Result("1"));
        SetProgramArguments({"S=127.0.0.1", "P=" + QString::number(server.port())});
        ASSERT_TRUE(ConnectAndSignOn("BLIX ANTICOAGULATION CONTEXT"));
        probe.state().VisitDateTime = "3260315.1030";
    }
    // Undoes the set-up while the listener still exists, since members are destroyed only after
    // TearDown. The arguments and the terminate handler are global to the process and would
    // otherwise reach the next test.
    void TearDown() override
    {
        FreeAppBroker();
        ClearProgramArguments();
        SetTerminateApplication({});
        StartupPreferencesTest::TearDown();
    }
    // Returns the raw records, code part included, and not just the text the box displays.
    QStringList items()
    {
        QStringList records;
        for (int i = 0; i < indications()->Items.Count(); ++i)
            records << indications()->Items.Strings(i);
        return records;
    }

    // Holds the scripted replies and records the requests, so a test can check what was asked as
    // well as what came back.
    ScriptedListener server;
};

TEST_F(StartupIndicationListTest, TheListTakesTheClinicsIndicationsWithoutTheAutomaticOnesAndEndsWithOther)
{
    // Four lines come back. Z79.01 and Z86.718 match the two automatic codes set below, so two
    // lines stay and "Other" is added, giving three items.
    server.answer("BLIXSET INDICS",
                  ScriptedListener::Result("Atrial fibrillation^I48.91\r\nAuto primary^Z79.01\r\nDVT^I82.40\r\n"
                                           "Auto secondary^Z86.718"));
    probe.state().ClinicSettings.AutoPrimaryIndicationCode = "Z79.01";
    probe.state().ClinicSettings.AutoSecondaryIndicationCode = "Z86.718";
    // An entry present beforehand, to show that loading replaces the list instead of adding to it.
    indications()->Items.AddStrings({"design item"});
    probe.LoadIndications();

    EXPECT_EQ(items(), QStringList({"Atrial fibrillation^I48.91", "DVT^I82.40", "Other"}));
    const auto asked = server.requestsNamed("BLIXSET INDICS");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].values, std::vector<std::string>({"3260315.1030"}));
}

// With no automatic codes set, even the line that has nothing after its caret must stay in the
// list.
TEST_F(StartupIndicationListTest, WithoutAutomaticDiagnosesEveryLineIsOffered)
{
    server.answer("BLIXSET INDICS", ScriptedListener::Result("Atrial fibrillation^I48.91\r\nNo code^"));
    probe.LoadIndications();
    EXPECT_EQ(items(), QStringList({"Atrial fibrillation^I48.91", "No code^", "Other"}));
}

TEST_F(StartupIndicationListTest, AMissingParameterIsReportedAndTheListKept)
{
    server.answer("BLIXSET INDICS", ScriptedListener::Result("0"));
    // Entries the server never sends, so finding them afterwards proves that the failed load did
    // not clear the list.
    indications()->Items.AddStrings({"Kept^K1", "Other"});
    ScriptedMessageBoxes boxes;
    // Queued before the load, which shows the message box while it runs.
    boxes.answer(IDOK);
    probe.LoadIndications();

    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "BLIX INDICATIONS FOR CARE Parameter is corrupt.\r\nContact IRM.");
    EXPECT_EQ(boxes.shown()[0].caption, "Configuration Required");
    EXPECT_EQ(boxes.shown()[0].flags, MB_ICONERROR);
    EXPECT_EQ(items(), QStringList({"Kept^K1", "Other"}));
}

// ---- The record's indication ------------------------------------------------

TEST_F(StartupPreferencesTest, TheRecordsIndicationKeepsItsOwnCodeWhileTheWindowIsLoaded)
{
    indications()->Items.AddStrings({"Atrial fibrillation^I48.91", "DVT^I82.40", "Other"});
    QLineEdit *code = find<QLineEdit>("edtICD9");

    // At stage 70 choosing an entry does not write its code, whereas at 99 it does, as the next
    // test shows. That lets the record's I82.409 stand against the list's I82.40.
    probe.setLoadStage(70);
    probe.LoadIndicationFromRecord("DVT", "I82.409");
    // The index counts from 0, so DVT is the second entry; the text shows only the part before the
    // caret.
    EXPECT_EQ(indications()->ItemIndex(), 1);
    EXPECT_EQ(indications()->Text(), "DVT");
    EXPECT_EQ(code->text(), "I82.409"); // the list's code did not overwrite it

    // A code already there stays.
    probe.LoadIndicationFromRecord("Atrial fibrillation", "I48.0");
    // The record's code fills the field only when it is empty, so I48.0 is not taken although the
    // indication itself changes.
    EXPECT_EQ(code->text(), "I82.409");

    // Not in the list: the text stands as it came.
    probe.LoadIndicationFromRecord("Mechanical valve", "Z95.2");
    EXPECT_EQ(indications()->Text(), "Mechanical valve");
}

TEST_F(StartupPreferencesTest, OnceLoadedAChosenIndicationGivesItsCodeAndClosesTheList)
{
    indications()->Items.AddStrings({"Atrial fibrillation^I48.91", "DVT^I82.40", "Other"});
    probe.setLoadStage(99);
    indications()->SetTextAndLookup("DVT");
    EXPECT_EQ(find<QLineEdit>("edtICD9")->text(), "I82.40");
    EXPECT_FALSE(indications()->DropDownOpen());
    // The beginning of an entry is enough to find it: "Atrial" matches "Atrial fibrillation", and
    // its code replaces the I82.40 from the choice before.
    indications()->SetTextAndLookup("Atrial");
    EXPECT_EQ(find<QLineEdit>("edtICD9")->text(), "I48.91");
}

// ---- Apply ------------------------------------------------------------------

TEST_F(StartupPreferencesTest, ApplyTurnsTheBoxesIntoCodesAndStatusTexts)
{
    box("ckbAMmeds")->setChecked(true);
    box("ckbMsg")->setChecked(true);
    find<QRadioButton>("rbComp")->setChecked(true);
    box("ckbSA")->setChecked(true);
    probe.btnCUpdateClick();
    // A reference, so the checks after each later Apply read the current values and not a copy
    // from the first one.
    const TPatientState &s = probe.state();
    EXPECT_EQ(s.AMMedsFlag, "1");
    EXPECT_FALSE(label("lblAM")->isHidden());
    // This flag is filed as "2" for permission and "1" for none, unlike the "1" and "0" of the
    // flag above.
    EXPECT_EQ(s.MessagePermissionFlag, "2");
    EXPECT_EQ(label("lblMSG")->text(), "OK to leave anticoag information on answering machine. ");
    EXPECT_EQ(s.Complexity, 1);
    EXPECT_FALSE(label("lblComplex")->isHidden());
    EXPECT_EQ(s.SignedAgreementFlag, "Y");
    EXPECT_EQ(label("lblSign")->text(), "Pt has a signed agreement.");

    // The second round reverses every choice, so that each text and flag is seen to change back
    // and not merely to keep a default.
    box("ckbAMmeds")->setChecked(false);
    box("ckbMsg")->setChecked(false);
    find<QRadioButton>("rbStand")->setChecked(true);
    box("ckbSA")->setChecked(false);
    probe.btnCUpdateClick();
    EXPECT_EQ(s.AMMedsFlag, "0");
    EXPECT_TRUE(label("lblAM")->isHidden());
    EXPECT_EQ(s.MessagePermissionFlag, "1");
    EXPECT_EQ(label("lblMSG")->text(), "Pt has not given permission to leave anticoag messages on answering machine. ");
    EXPECT_EQ(s.Complexity, 0);
    EXPECT_TRUE(label("lblComplex")->isHidden());
    EXPECT_EQ(s.SignedAgreementFlag, "N");
    EXPECT_EQ(label("lblSign")->text(), "NO signed agreement");

    box("ckbDC")->setChecked(true);
    probe.btnCUpdateClick();
    // Discharge is the third value of the same field: 0 is standard, 1 complex and 2 discharged.
    EXPECT_EQ(s.Complexity, 2);
}

TEST_F(StartupPreferencesTest, ApplyNamesThePersonsWhoMayTakeAMessage)
{
    // Names are joined with commas and an ampersand goes before the last one. Punctuation the user
    // typed is not doubled: "Son," gets no second comma, "Wife." no second full stop and "&
    // Daughter" no second ampersand.
    const struct {
        QStringList lines;
        const char *label;
    } cases[] = {
        {{"Relative One", "Neighbour & Friend"},
         "OK to leave anticoag message with Relative One,  & Neighbour & Friend."},
        {{"Relative One"}, "OK to leave anticoag message with Relative One."},
        {{"Son,", "Daughter", "Wife."}, "OK to leave anticoag message with Son, Daughter,  & Wife."},
        {{"Son", "& Daughter"}, "OK to leave anticoag message with Son, & Daughter."},
    };
    // One window serves all the cases, so each Apply must also replace the sentence left by the
    // one before.
    for (const auto &c : cases) {
        setPersons(c.lines);
        probe.btnCUpdateClick();
        EXPECT_FALSE(label("lblPMsg")->isHidden());
        EXPECT_EQ(label("lblPMsg")->text(), c.label);
    }
}

TEST_F(StartupPreferencesTest, ApplyWithoutPersonsClearsThePermission)
{
    setPersons({});
    // Set by hand so that the check below can see Apply clear it even when no person was entered.
    probe.state().PeopleChanged = true;
    probe.btnCUpdateClick();
    EXPECT_FALSE(box("ckbPmsg")->isChecked());
    EXPECT_FALSE(find("memPeople")->isEnabled());
    EXPECT_TRUE(label("lblPMsg")->isHidden());
    EXPECT_FALSE(probe.state().PeopleChanged);

    // Taking the permission away hides the persons named before.
    setPersons({"Relative One"});
    probe.btnCUpdateClick();
    // The label must be showing first, otherwise finding it hidden after the next Apply would
    // prove nothing.
    ASSERT_FALSE(label("lblPMsg")->isHidden());
    box("ckbPmsg")->setChecked(false);
    probe.btnCUpdateClick();
    EXPECT_TRUE(label("lblPMsg")->isHidden());
    EXPECT_FALSE(probe.state().PeopleChanged);
}

TEST_F(StartupPreferencesTest, ApplyAsksForPersonsWhenTheFirstLineIsEmpty)
{
    // The second line holds a name, yet the empty first line alone is enough to bring up the
    // request.
    setPersons({"", "Relative One"});
    ScriptedMessageBoxes boxes;
    boxes.answer(IDOK);
    probe.btnCUpdateClick();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Please enter person(s) allowed to take message");
    EXPECT_EQ(boxes.shown()[0].caption, "Identify Person(s)");
    EXPECT_EQ(boxes.shown()[0].flags, MB_ICONWARNING);
}

// ---- The permission and discharge boxes --------------------------------------

TEST_F(StartupPreferencesTest, ThePersonsMemoTakesInputOnlyWithPermission)
{
    auto *memo = find<QPlainTextEdit>("memPeople");
    box("ckbPmsg")->setChecked(true);
    EXPECT_TRUE(memo->isEnabled());
    EXPECT_FALSE(memo->isReadOnly());
    memo->setPlainText("Relative One");
    box("ckbPmsg")->setChecked(false);
    EXPECT_FALSE(memo->isEnabled());
    EXPECT_TRUE(memo->isReadOnly());
    // Withdrawing the permission erases the names as well as locking the memo.
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_EQ(memo->palette().color(QPalette::Base), QColor(240, 240, 240));
}

TEST_F(StartupPreferencesTest, DischargeSetsTodayAsStopDateAndTakesAwayDrawsAndOrders)
{
    TPatientState &s = probe.state();
    // Only the INR order has an item configured. This decides which order box comes back once the
    // discharge is unticked.
    s.ClinicSettings.INROrderItem = "123";
    s.ClinicSettings.CBCOrderItem = "";
    // Ticked by hand so that the discharge has something to untick.
    box("ckbCBC")->setChecked(true);
    probe.setLoadStage(99);

    box("ckbDC")->setChecked(true);
    // The test counts on today being 15 March 2026, both here and for the next draw date further
    // down.
    EXPECT_EQ(find<QLineEdit>("edtStop")->text(), "03/15/26");
    EXPECT_TRUE(find("edtStop")->isEnabled());
    EXPECT_TRUE(find("lblStop")->isEnabled());
    EXPECT_FALSE(find("edtDur")->isEnabled());
    EXPECT_EQ(label("lblComplex")->text(), "Inactive Patient");
    EXPECT_FALSE(label("lblComplex")->isHidden());
    EXPECT_TRUE(find("dtpNextApp")->isHidden());
    EXPECT_TRUE(find("gbxReturnForINR")->isHidden());
    // Being discharged excludes both complexities, so neither button may stay ticked or
    // selectable.
    for (const char *name : {"rbStand", "rbComp"}) {
        EXPECT_FALSE(find<QRadioButton>(name)->isChecked()) << name;
        EXPECT_FALSE(find(name)->isEnabled()) << name;
    }
    for (const char *name : {"ckbINROrder", "ckbCBC"}) {
        EXPECT_FALSE(box(name)->isChecked()) << name;
        EXPECT_FALSE(box(name)->isEnabled()) << name;
    }

    // Unticked: the normal state, with today as next draw when none was loaded.
    find<QDateEdit>("dtpNextApp")->setDate(QDate(2026, 1, 1));
    // The next draw was just moved to 1 January, so the later check for 15 March shows that
    // unticking wrote the date.
    box("ckbDC")->setChecked(false);
    EXPECT_TRUE(find<QLineEdit>("edtStop")->text().isEmpty());
    EXPECT_FALSE(find("edtStop")->isEnabled());
    EXPECT_EQ(find("edtStop")->palette().color(QPalette::Base), QColor(211, 211, 211));
    EXPECT_TRUE(find("edtDur")->isEnabled());
    EXPECT_EQ(label("lblComplex")->text(), "Complex Patient");
    EXPECT_TRUE(label("lblComplex")->isHidden());
    EXPECT_FALSE(find("gbxReturnForINR")->isHidden());
    EXPECT_FALSE(find("dtpNextApp")->isHidden());
    EXPECT_TRUE(find<QRadioButton>("rbStand")->isChecked());
    EXPECT_TRUE(find("rbComp")->isEnabled());
    EXPECT_TRUE(box("ckbINROrder")->isEnabled());
    // The INR order comes back ticked because it has an item; the CBC box has none and stays off,
    // although it was ticked before the discharge.
    EXPECT_TRUE(box("ckbINROrder")->isChecked());
    EXPECT_FALSE(box("ckbCBC")->isEnabled());
    EXPECT_FALSE(box("ckbCBC")->isChecked());
    EXPECT_EQ(find<QDateEdit>("dtpNextApp")->date(), QDate(2026, 3, 15));

    s.LoadedNextDrawDate = QDateTime(QDate(2026, 4, 2), QTime(9, 30));
    // The box has to be ticked again first, because the date is restored by the change to
    // unticked. This time a next draw is loaded, so 2 April is used and not today.
    box("ckbDC")->setChecked(true);
    box("ckbDC")->setChecked(false);
    EXPECT_EQ(find<QDateEdit>("dtpNextApp")->date(), QDate(2026, 4, 2));
}

TEST_F(StartupPreferencesTest, EachMemoThatReceivesTextIsMarkedChanged)
{
    const TPatientState &s = probe.state();
    find<QPlainTextEdit>("memRisk")->appendPlainText("Fall risk");
    // Each memo has its own flag, so the other two must stay false here.
    EXPECT_TRUE(s.RisksChanged);
    EXPECT_FALSE(s.SpecialInstructionsChanged);
    EXPECT_FALSE(s.PeopleChanged);
    find<QPlainTextEdit>("memSpInE")->clear(); // already empty: nothing changed
    EXPECT_FALSE(s.SpecialInstructionsChanged);
    find<QPlainTextEdit>("memSpInE")->appendPlainText("Call first");
    EXPECT_TRUE(s.SpecialInstructionsChanged);
    box("ckbPmsg")->setChecked(true);
    find<QPlainTextEdit>("memPeople")->appendPlainText("Relative One");
    EXPECT_TRUE(s.PeopleChanged);
}

// ---- No-draw weekdays ---------------------------------------------------------

TEST_F(StartupPreferencesTest, NoDrawWeekdaysTickTheirBoxesAndShowBothPanels)
{
    // The digits 1 to 5 stand for Monday to Friday. Each name but Monday's carries its own leading
    // space, so "24" gives " Tues Thur" with a space in front while "135" starts without one.
    const struct {
        const char *digits;
        const char *text;
        bool m, t, w, th, f;
    } cases[] = {
        {"24", " Tues Thur", false, true, false, true, false},
        {"135", "Mon Wed Fri", true, false, true, false, true},
        {"12345", "Mon Tues Wed Thur Fri", true, true, true, true, true},
    };
    for (const auto &c : cases) {
        // A new window for each case, so that no box stays ticked from the previous digits.
        auto w = std::make_unique<TfrmZavuruzoredaz>();
        TfrmZavuruzoredazProbe p{*w};
        p.LoadNoDrawDays(c.digits);
        EXPECT_EQ(p.find<QLabel>("lblNoDraw")->text(), c.text);
        EXPECT_EQ(p.state().NoDrawDays, c.digits);
        const bool ticked[] = {c.m, c.t, c.w, c.th, c.f};
        // In the same order as the expected values above, as the loop pairs the two arrays by
        // index.
        const char *names[] = {"ckbRM", "ckbRT", "ckbRW", "ckbRTh", "ckbRF"};
        for (int d = 0; d < 5; ++d)
            EXPECT_EQ(p.find<QCheckBox>(names[d])->isChecked(), ticked[d]) << c.digits << " " << names[d];
        // isHidden is asked because this test never shows the window, and isVisible would then be
        // false whatever the panel's own setting.
        EXPECT_FALSE(p.find("pnlNoDraw")->isHidden());
        EXPECT_FALSE(p.find("pnlRestrict")->isHidden());
        EXPECT_EQ(p.find<QPushButton>("btnROK")->text(), "&Revise");
        EXPECT_EQ(p.find("btnROK")->width(), 50);
    }

    probe.LoadNoDrawDays("");
    EXPECT_TRUE(find("pnlNoDraw")->isHidden());
    EXPECT_EQ(find<QPushButton>("btnROK")->text(), "&OK");
}

// ---- Bridging ---------------------------------------------------------------

TEST_F(StartupPreferencesTest, TheBridgingLineTicksEligibilityAndOffersItsComments)
{
    // Before the dialog exists, ticking the eligibility opens nothing.
    probe.LoadBridging("1^Hold 5 days^Enoxaparin 80 mg^^not a comment");
    EXPECT_TRUE(box("ckbBridging")->isChecked());
    // The first piece is the eligibility flag and the comments follow it up to the first empty
    // piece, so the text after the double caret is dropped.
    EXPECT_EQ(probe.state().BridgingComments, QStringList({"Hold 5 days", "Enoxaparin 80 mg"}));
    EXPECT_FALSE(box("ckbBridgeComments")->isHidden());

    auto other = std::make_unique<TfrmZavuruzoredaz>();
    TfrmZavuruzoredazProbe p{*other};
    p.LoadBridging("0^");
    EXPECT_FALSE(p.find<QCheckBox>("ckbBridging")->isChecked());
    EXPECT_TRUE(p.state().BridgingComments.isEmpty());
    EXPECT_TRUE(p.find("ckbBridgeComments")->isHidden());
}

TEST_F(StartupPreferencesTest, TheCommentsBoxShowsTheCommentsAndKeepsWhatOKAccepted)
{
    // The dialog has the window as its parent but lives on the stack. It is destroyed at the end
    // of the test, before the fixture's window, so the window does not delete it a second time.
    TBridgeCommentDlg dialog(window.get());
    window->SetStartupWindows(nullptr, nullptr, &dialog);
    auto *memo = dialog.findChild<QPlainTextEdit *>("memBridging");
    // The flag 0 leaves the eligibility unticked, so that box opens no dialog here, yet the
    // comment is still loaded.
    probe.LoadBridging("0^Hold 5 days");

    ModalDriver modals;
    QString shown;
    // Registered before the tick, because the dialog runs modally inside setChecked and this
    // handler has to close it.
    modals.on<TBridgeCommentDlg>([&](TBridgeCommentDlg &d) {
        // Read before anything is appended, to catch the text the dialog was opened with.
        shown = memo->toPlainText();
        memo->appendPlainText("Resume day 2");
        d.findChild<QPushButton *>("btnOK")->click();
    });
    box("ckbBridgeComments")->setChecked(true);
    EXPECT_EQ(shown, "Hold 5 days");
    EXPECT_EQ(probe.state().BridgingComments, QStringList({"Hold 5 days", "Resume day 2"}));
    // The box works like a button: it unticks itself once the dialog closes, so the next tick
    // opens the dialog again.
    EXPECT_FALSE(box("ckbBridgeComments")->isChecked());

    modals.on<TBridgeCommentDlg>([&](TBridgeCommentDlg &d) {
        memo->setPlainText("typed and cancelled");
        d.findChild<QPushButton *>("btnCancel")->click();
    });
    box("ckbBridgeComments")->setChecked(true);
    EXPECT_EQ(probe.state().BridgingComments, QStringList({"Hold 5 days", "Resume day 2"}));
    // Cancel also puts the accepted comments back into the memo, so the discarded text does not
    // turn up at the next opening.
    EXPECT_EQ(memo->toPlainText(), "Hold 5 days\nResume day 2");
    // Nothing left pending means that both ticks really opened the dialog.
    EXPECT_EQ(modals.pending(), 0u);
}

TEST_F(StartupPreferencesTest, CancellingTheEligibilityDialogForgetsWhatWasTyped)
{
    TBridgeCommentDlg dialog(window.get());
    window->SetStartupWindows(nullptr, nullptr, &dialog);
    auto *memo = dialog.findChild<QPlainTextEdit *>("memBridging");
    ModalDriver modals;
    modals.on<TBridgeCommentDlg>([&](TBridgeCommentDlg &d) {
        memo->setPlainText("typed");
        d.findChild<QPushButton *>("btnCancel")->click();
    });
    box("ckbBridging")->setChecked(true);
    // Cancel drops only the typed comments; the eligibility itself stays ticked.
    EXPECT_TRUE(box("ckbBridging")->isChecked());
    EXPECT_TRUE(memo->toPlainText().isEmpty());

    memo->setPlainText("kept until unticked");
    // Unticking the eligibility clears the memo directly, with no dialog handler queued for it.
    box("ckbBridging")->setChecked(false);
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_EQ(modals.pending(), 0u);
}

} // namespace
