// The preferences the user edits: the goal and its other range, "Other" in the indication list with the diagnosis
// lookup, the clinic choice, the no-draw weekdays, the date and duration boxes with their limits and checks on
// leaving, the discharge and bridging rules of the header save, leaving the tab, and Save/Exit.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGraphicsTextItem>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <ostream>

#include "broker/BrokerSeams.h"
#include "broker/CommandLine.h"
#include "broker/WQNet.h"
#include "common/MessageBox.h"
#include "common/ShortDate.h"
#include "common/widgets/WQCtrls.h"
#include "flowsheet/fBridgeComment.h"
#include "startup_areas_probe.h"
#include "support/ModalDriver.h"
#include "support/ScriptedListener.h"
#include "support/ScriptedMessageBoxes.h"
#include "window_fixture.h"

static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

class PreferencesTest : public WindowTest<TfrmZavuruzoredazProbe> {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        window->resize(1280, 900);
        chooseClinic();
        showActiveAfterStartup();
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        window.reset();
    }
    QLineEdit *edit(const char *name) { return find<QLineEdit>(name); }
    QCheckBox *box(const char *name) { return find<QCheckBox>(name); }
    QComboBox *goal() { return find<QComboBox>("cbxINRGoal"); }
    TWQComboBox *indications() { return find<TWQComboBox>("cbxIndic"); }
    void showTab(const char *page) { find<QTabWidget>("pcMain")->setCurrentWidget(find(page)); }
    // The user moves the focus from one control to another (as Tab does).
    void leave(QWidget *from, QWidget *to)
    {
        from->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(from->hasFocus() || from->isAncestorOf(QApplication::focusWidget()));
        to->setFocus(Qt::TabFocusReason);
    }
    QStringList items()
    {
        QStringList list;
        for (int i = 0; i < indications()->Items.Count(); ++i)
            list << indications()->Items.Strings(i);
        return list;
    }
    void expectBox(const ShownMessageBox &shown, const QString &text, const QString &caption, int flags)
    {
        EXPECT_EQ(shown.text, text);
        EXPECT_EQ(shown.caption, caption);
        EXPECT_EQ(shown.flags, flags);
    }

    ScriptedMessageBoxes boxes;
};

// ---- INR goal and the other range ----------------------------------------------

TEST_F(PreferencesTest, OtherRangeThreeAndAHalfToTwoAndAHalfIsSwappedIntoTheGoalAndTheChartTitle)
{
    goal()->setCurrentIndex(3);
    EXPECT_FALSE(find("gbxINRset")->isHidden());
    EXPECT_TRUE(find("gbxContact")->isHidden());
    EXPECT_TRUE(edit("edtMin")->hasFocus());
    EXPECT_FALSE(find("lblPCgoal")->isEnabled());

    QTest::keyClicks(edit("edtMin"), "3.5x"); // the "x" is refused
    edit("edtMax")->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(edit("edtMax"), "2.5");
    EXPECT_EQ(edit("edtMin")->text(), "3.5");
    QTest::mouseClick(find<QPushButton>("btnNGOK"), Qt::LeftButton);

    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(goal()->currentText(), "2.5-3.5");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return probe.renderedChartTitle()->toPlainText() == QLatin1String("INR  (Goal: 2.5-3.5)"); }, 2000))
        << probe.renderedChartTitle()->toPlainText().toStdString();
    EXPECT_TRUE(find("gbxINRset")->isHidden());
    EXPECT_FALSE(find("gbxContact")->isHidden());
    EXPECT_TRUE(goal()->hasFocus());
}

TEST_F(PreferencesTest, OtherRangeRefusesMissingAndMalformedNumbers)
{
    goal()->setCurrentIndex(3);
    const struct {
        const char *min, *max;
        const char *text, *caption;
        const char *focus;
    } cases[] = {
        {"", "3", "Please complete all fields", "Incomplete Record", nullptr},
        {"2.5.1", "3", "Please enter a valid number", "Invalid Goal Range", "edtMin"},
        {"2", ".", "Please enter a valid number", "Invalid Goal Range", "edtMax"},
    };
    for (const auto &c : cases) {
        ScriptedMessageBoxes local;
        local.answer(IDOK);
        edit("edtMin")->setText(c.min);
        edit("edtMax")->setText(c.max);
        find<QPushButton>("btnNGOK")->click();
        ASSERT_EQ(local.shown().size(), 1u) << c.min;
        expectBox(local.shown()[0], c.text, c.caption, MB_ICONWARNING);
        EXPECT_FALSE(find("gbxINRset")->isHidden());
        EXPECT_EQ(goal()->currentText(), "Other");
        if (c.focus) {
            EXPECT_TRUE(edit(c.focus)->hasFocus()) << c.focus;
        }
    }
}

TEST_F(PreferencesTest, LeavingTheGoalOnOtherAfterXOrEmptyForANewPatientIsRefused)
{
    goal()->setCurrentIndex(3);
    find<QPushButton>("btnNGClose")->click();
    EXPECT_TRUE(find("gbxINRset")->isHidden());
    EXPECT_TRUE(goal()->hasFocus());
    boxes.answer(IDOK);
    leave(goal(), edit("edtSDate"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    expectBox(boxes.shown()[0], "No specific INR Goal Range entered.\r\nPlease specify a valid range...",
              "INR Goal Range Required", MB_ICONWARNING);
    EXPECT_TRUE(goal()->hasFocus());

    probe.setIsNewPatient(1);
    goal()->setEditText("");
    boxes.answer(IDOK);
    leave(goal(), edit("edtSDate"));
    ASSERT_EQ(boxes.shown().size(), 2u);
    expectBox(boxes.shown()[1], "INR Goal Range is required for New Patients.\r\nPlease choose a valid range...",
              "INR Goal Range Required", MB_ICONWARNING);

    // Moved by the program, nothing is checked.
    goal()->setFocus(Qt::OtherFocusReason);
    edit("edtSDate")->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(boxes.shown().size(), 2u);
}

// ---- "Other" indication and the diagnosis lookup -------------------------------

class OtherIndicationTest : public PreferencesTest {
protected:
    void SetUp() override
    {
        PreferencesTest::SetUp();
        indications()->Items.AddStrings({"Atrial fibrillation^I48.91", "DVT^I82.40", "Other"});
        probe.state().VisitDateTime = "3260315.103";
        probe.setUseICD10(true);
        probe.SetDiagnosisLookup([this](bool icd10, double visitDate, QWidget *parent) {
            asked.push_back({icd10, visitDate, parent});
            return answer;
        });
    }
    void chooseOther() { indications()->SetTextAndLookup("Other"); }

    struct Asked {
        bool icd10;
        double visitDate;
        QWidget *parent;
    };
    std::vector<Asked> asked;
    QString answer;
};

TEST_F(OtherIndicationTest, ANewDiagnosisJoinsTheListInItsSortedPlaceWithItsCode)
{
    answer = "I42.9^Cardiomyopathy";
    chooseOther();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].icd10);
    EXPECT_DOUBLE_EQ(asked[0].visitDate, 3260315.103);
    EXPECT_EQ(asked[0].parent, window.get());
    EXPECT_EQ(items(), QStringList({"Atrial fibrillation^I48.91", "Cardiomyopathy^I42.9", "DVT^I82.40", "Other"}));
    EXPECT_EQ(indications()->ItemIndex(), 1);
    EXPECT_EQ(indications()->Text(), "Cardiomyopathy");
    EXPECT_EQ(edit("edtICD9")->text(), "I42.9");
}

TEST_F(OtherIndicationTest, ADiagnosisAlreadyInTheListLeavesTheListAndChoosesIt)
{
    answer = "I82.40^DVT";
    chooseOther();
    EXPECT_EQ(items(), QStringList({"Atrial fibrillation^I48.91", "DVT^I82.40", "Other"}));
    EXPECT_EQ(indications()->ItemIndex(), 1);
    EXPECT_EQ(edit("edtICD9")->text(), "I82.40");
}

TEST_F(OtherIndicationTest, NoDiagnosisEmptiesTheCodeAndKeepsOther)
{
    edit("edtICD9")->setText("I48.91");
    answer.clear();
    chooseOther();
    EXPECT_EQ(items().size(), 3);
    EXPECT_EQ(indications()->ItemIndex(), 2);
    EXPECT_TRUE(edit("edtICD9")->text().isEmpty());

    // Without a lookup in the program "Other" is a cancelled lookup.
    probe.SetDiagnosisLookup({});
    indications()->SetTextAndLookup("DVT");
    chooseOther();
    EXPECT_EQ(indications()->ItemIndex(), 2);
    EXPECT_TRUE(edit("edtICD9")->text().isEmpty());
}

TEST_F(OtherIndicationTest, LeavingTheListWithoutACodeAsksForAnIndication)
{
    answer.clear();
    chooseOther();
    boxes.answer(IDOK);
    leave(indications(), edit("edtSDate"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    expectBox(boxes.shown()[0], "No specific indication entered.\r\nPlease choose a valid ICD-10-CM indication...",
              "Indication Required", MB_ICONWARNING);
    EXPECT_TRUE(indications()->ListItemsOnly());

    // With encounter filing switched off, only a new patient's empty list counts.
    find("gbxDovra")->setEnabled(false);
    leave(indications(), edit("edtSDate"));
    EXPECT_EQ(boxes.shown().size(), 1u);
}

// ---- No-draw weekdays ----------------------------------------------------------

TEST_F(PreferencesTest, TuesdayAndThursdayGiveTwentyFourAndXClearsBoth)
{
    box("ckbRestrict")->setChecked(true);
    EXPECT_FALSE(find("pnlRestrict")->isHidden());
    box("ckbRT")->setChecked(true);
    box("ckbRTh")->setChecked(true);
    boxes.answer(IDOK);
    find<QPushButton>("btnROK")->click();

    ASSERT_EQ(boxes.shown().size(), 1u);
    expectBox(boxes.shown()[0], "Changes will be made upon completion of the visit.", "Changes Applied on Completion",
              MB_ICONINFORMATION);
    EXPECT_EQ(probe.state().NoDrawDays, "24");
    EXPECT_EQ(find<QLabel>("lblNoDraw")->text(), " Tues Thurs");
    EXPECT_FALSE(find("pnlNoDraw")->isHidden());
    EXPECT_EQ(find<QPushButton>("btnROK")->text(), "&Revise");
    EXPECT_EQ(find("btnROK")->width(), 50);

    find<QPushButton>("btnRCan")->click();
    EXPECT_TRUE(probe.state().NoDrawDays.isEmpty());
    EXPECT_FALSE(box("ckbRestrict")->isChecked());
    EXPECT_FALSE(box("ckbRT")->isChecked());
    EXPECT_FALSE(box("ckbRTh")->isChecked());
    EXPECT_TRUE(find("pnlRestrict")->isHidden());
    EXPECT_TRUE(find("pnlNoDraw")->isHidden());
    EXPECT_EQ(find<QPushButton>("btnROK")->text(), "&OK");
    EXPECT_GE(find("btnROK")->width(), 20);
}

// ---- Dates and duration --------------------------------------------------------

TEST_F(PreferencesTest, ALongerTextLoadedIntoABoxIsShownWholeAndTypingStopsAtTheLimit)
{
    showTab("tsUp");
    edit("edtDur")->setText("Indefinite; reassess yearly");
    EXPECT_EQ(edit("edtDur")->text(), "Indefinite; reassess yearly");
    edit("edtDur")->setFocus(Qt::TabFocusReason);
    edit("edtDur")->end(false);
    QTest::keyClicks(edit("edtDur"), "x");
    EXPECT_EQ(edit("edtDur")->text(), "Indefinite; reassess yearly");
    QTest::keyClick(edit("edtDur"), Qt::Key_Backspace);
    EXPECT_EQ(edit("edtDur")->text(), "Indefinite; reassess yearl");
    EXPECT_EQ(probe.HeaderSave().Duration, "Indefinite; reassess yearl");

    edit("edtSDate")->clear();
    edit("edtSDate")->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(edit("edtSDate"), "03/15/2026");
    EXPECT_EQ(edit("edtSDate")->text(), "03/15/20");
    edit("edtODate")->clear();
    edit("edtODate")->setFocus(Qt::TabFocusReason);
    QApplication::clipboard()->setText("pending orientation"); // a paste keeps what fits
    edit("edtODate")->paste();
    EXPECT_EQ(edit("edtODate")->text(), "pending ");
}

TEST_F(PreferencesTest, AKeyInADurationOfTwentyNineCharactersWarnsAndCutsItToThirty)
{
    showTab("tsUp");
    const QString loaded = QStringLiteral("Indefinite - review with cardiology yearly");
    edit("edtDur")->setText(loaded);
    edit("edtDur")->setFocus(Qt::TabFocusReason);
    boxes.answer(IDOK);
    QTest::keyClick(edit("edtDur"), Qt::Key_Backspace);
    ASSERT_EQ(boxes.shown().size(), 1u);
    expectBox(boxes.shown()[0], "Reached character limit", "Long Duration", MB_ICONWARNING);
    EXPECT_EQ(edit("edtDur")->text(), loaded.left(29)); // cut to 30, then the backspace
}

TEST_F(PreferencesTest, LeavingTheDateAndDurationBoxesEmptyIsRefusedByTheirRules)
{
    showTab("tsUp");
    edit("edtSDate")->clear();
    boxes.answer(IDOK);
    leave(edit("edtSDate"), edit("edtODate"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    expectBox(boxes.shown()[0],
              QString::fromUtf8("You must supply a Start Date.\r\nPlease enter valid date (or \u201Cpending,\u201D "
                                "\u201Crefused,\u201D or \u201Cunknown\u201D)..."),
              "Start Date Required", MB_ICONWARNING);
    EXPECT_TRUE(edit("edtSDate")->hasFocus());

    // Orientation date and duration are required only for a new patient.
    edit("edtSDate")->setText("03/15/26");
    leave(edit("edtODate"), edit("edtDur"));
    leave(edit("edtDur"), edit("edtSDate"));
    EXPECT_EQ(boxes.shown().size(), 1u);
    probe.setIsNewPatient(1);
    boxes.answer(IDOK);
    boxes.answer(IDOK);
    leave(edit("edtODate"), edit("edtSDate"));
    leave(edit("edtDur"), edit("edtSDate"));
    ASSERT_EQ(boxes.shown().size(), 3u);
    EXPECT_EQ(boxes.shown()[1].caption, "Orientation Date Required");
    EXPECT_EQ(boxes.shown()[2].caption, "Duration Required");
    EXPECT_EQ(boxes.shown()[2].text,
              "Duration is required for New Patients.\r\nPlease enter valid number of days (or indefinite)...");
}

// ---- Discharge, bridging and leaving the tab ------------------------------------

TEST_F(PreferencesTest, ARecordOpenedDischargedKeepsItsStopDate)
{
    probe.setLoadStage(70);
    edit("edtStop")->setText("Inactive");
    box("ckbDC")->setChecked(true);
    EXPECT_EQ(edit("edtStop")->text(), "Inactive");
    EXPECT_TRUE(edit("edtStop")->isEnabled());

    probe.setLoadStage(99);
    box("ckbDC")->setChecked(false);
    box("ckbDC")->setChecked(true);
    EXPECT_EQ(edit("edtStop")->text(), "03/15/26");
}

TEST_F(PreferencesTest, LoadedBridgingCommentsAreFiledUnlessTheDialogWasShownOrEligibilityGivenUp)
{
    TBridgeCommentDlg dialog(window.get());
    probe.setLoadStage(70);
    probe.LoadBridging("1^Hold 5 days^Enoxaparin 80 mg");
    window->SetStartupWindows(nullptr, nullptr, &dialog);
    probe.setLoadStage(99);
    EXPECT_EQ(probe.HeaderSave().BridgingComments, QStringList({"Hold 5 days", "Enoxaparin 80 mg"}));
    EXPECT_TRUE(probe.HeaderSave().Bridging);

    // Unticked in this visit: the comments go with the eligibility.
    box("ckbBridging")->setChecked(false);
    EXPECT_FALSE(probe.HeaderSave().Bridging);
    EXPECT_TRUE(probe.HeaderSave().BridgingComments.isEmpty());

    // Ticked again, the dialog's memo is what is filed.
    ModalDriver modals;
    modals.on<TBridgeCommentDlg>([&](TBridgeCommentDlg &d) {
        d.findChild<QPlainTextEdit *>("memBridging")->setPlainText("Resume day 2");
        d.findChild<QPushButton *>("btnOK")->click();
    });
    box("ckbBridging")->setChecked(true);
    EXPECT_EQ(probe.HeaderSave().BridgingComments, QStringList({"Resume day 2"}));
    EXPECT_EQ(modals.pending(), 0u);
}

TEST_F(PreferencesTest, LeavingThePreferencesTabApplies)
{
    showTab("tsUp");
    box("ckbMsg")->setChecked(true);
    box("ckbAMmeds")->setChecked(true);
    showTab("tsDem");
    EXPECT_EQ(probe.state().MessagePermissionFlag, "2");
    EXPECT_EQ(probe.state().AMMedsFlag, "1");
    EXPECT_EQ(find<QLabel>("lblMSG")->text(), "OK to leave anticoag information on answering machine. ");

    // Also when the focus moves from the tab to the header above it.
    showTab("tsUp");
    box("ckbMsg")->setChecked(false);
    leave(box("ckbMsg"), find<QWidget>("cbxINRGoal"));
    EXPECT_EQ(probe.state().MessagePermissionFlag, "1");
}

TEST_F(PreferencesTest, WithoutThePermissionThePersonsAreFiledAsNone)
{
    box("ckbPmsg")->setChecked(true);
    find<QPlainTextEdit>("memPeople")->setPlainText("Relative One");
    EXPECT_EQ(BuildHeaderList(probe.HeaderSave())[4], "Relative One");
    box("ckbPmsg")->setChecked(false);
    probe.btnCUpdateClick();
    EXPECT_EQ(BuildHeaderList(probe.HeaderSave())[4], " ");
}

// ---- The clinic and Save/Exit against a scripted server --------------------------

class PreferencesServerTest : public PreferencesTest {
protected:
    void SetUp() override
    {
        PreferencesTest::SetUp();
        FreeAppBroker();
        server.always("ZES SIGNON SETUP", ScriptedListener::Result("SRV\r\nVOL\r\nUCI\r\n9200\r\n0\r\n1"));
        server.always("ZPQ CREATE CONTEXT", ScriptedListener::Result("1"));
        SetProgramArguments({"S=127.0.0.1", "P=" + QString::number(server.port())});
        ASSERT_TRUE(ConnectAndSignOn("BLIX ANTICOAGULATION CONTEXT"));
        TPatientState &s = probe.state();
        s.PatientDFN = "107";
        s.VisitDateTime = "3260315.093";
        s.ClinicKey = "1;101";
        s.OriginalClinicKey = "1;101";
        s.ClinicSettings.ClinicName = "ANTICOAG CLINIC";
        TWQComboBox *site = find<TWQComboBox>("cbxSite");
        site->Items.Clear();
        site->Items.AddStrings({"ANTICOAG CLINIC^1;101", "NURSE CLINIC^2;102", "TELEHEALTH CLINIC^3;105"});
        site->setItemIndex(0);
    }
    void TearDown() override
    {
        FreeAppBroker();
        ClearProgramArguments();
        SetTerminateApplication({});
        PreferencesTest::TearDown();
    }
    // The procedures the window called, in order, without the sign-on's.
    std::vector<std::string> calls()
    {
        std::vector<std::string> names;
        for (const auto &r : server.requests())
            if (r.name.rfind("ZES ", 0) != 0 && r.name.rfind("ZPQ ", 0) != 0 && r.name.rfind("TCP", 0) != 0 &&
                r.name != "#BYE#")
                names.push_back(r.name);
        return names;
    }
    static std::string settingsLines(const std::string &name)
    {
        return name + "^^^1101^1102^1103^99441^99212^99442^99078^99203^1^1^98966^^A1^A2^A3\r\n"
                      "SIG^TITLE^LETTER^217-555-0100|217-555-0101^HEADING^5^0^800\r\n"
                      "101|103|104^3001|3002^^^A^CONSULT^^^^^1\r\n^";
    }
    void chooseSite(int index)
    {
        TWQComboBox *site = find<TWQComboBox>("cbxSite");
        site->List()->setItemIndex(index);
        QTest::keyClick(site->Edit(), Qt::Key_Return);
    }

    ScriptedListener server;
};

TEST_F(PreferencesServerTest, ChoosingAClinicLoadsItsSettingsAndTodaysVisitThere)
{
    server.answer("BLIXSET GET", ScriptedListener::Result(settingsLines("TELEHEALTH CLINIC")));
    server.answer("BLIXSET INDICS", ScriptedListener::Result("DVT^I82.40"));
    server.answer("BLIX APPTMTCH", ScriptedListener::Result("3260315.14"));
    chooseSite(2);
    EXPECT_EQ(calls(), (std::vector<std::string>{"BLIXSET GET", "BLIXSET INDICS", "BLIX APPTMTCH"}));
    const auto appt = server.requestsNamed("BLIX APPTMTCH");
    ASSERT_EQ(appt.size(), 1u);
    EXPECT_EQ(appt[0].values, (std::vector<std::string>{"107", "3;105"}));
    EXPECT_EQ(probe.state().ClinicKey, "3;105");
    EXPECT_TRUE(probe.state().ClinicChanged);
    EXPECT_EQ(probe.state().VisitDateTime, "3260315.14");
    EXPECT_EQ(probe.state().ClinicSettings.ClinicName, "TELEHEALTH CLINIC");
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(PreferencesServerTest, AnEmptyVisitAnswerKeepsTheVisit)
{
    server.answer("BLIXSET GET", ScriptedListener::Result(settingsLines("ANTICOAG CLINIC")));
    server.answer("BLIXSET INDICS", ScriptedListener::Result("DVT^I82.40"));
    server.answer("BLIX APPTMTCH", ScriptedListener::Result(""));
    chooseSite(0);
    EXPECT_EQ(probe.state().VisitDateTime, "3260315.093");
    EXPECT_FALSE(probe.state().ClinicChanged);
}

TEST_F(PreferencesServerTest, AClinicWithoutSettingsIsRefusedAndThePreviousOneStays)
{
    server.answer("BLIXSET GET", ScriptedListener::Result("^^^^^^^^^^^^^^^^^\r\n^^^^^^^\r\n^^^^^^^^^^\r\n^"));
    boxes.answer(IDOK);
    chooseSite(1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    expectBox(boxes.shown()[0], "Tandeo Parameters must be set prior to using this program.", "Configuration Required",
              MB_ICONERROR);
    EXPECT_EQ(calls(), std::vector<std::string>{"BLIXSET GET"});
    EXPECT_FALSE(window->ProgramEnded());
    EXPECT_EQ(probe.state().ClinicKey, "1;101");
    EXPECT_FALSE(probe.state().ClinicChanged);
    EXPECT_EQ(find<TWQComboBox>("cbxSite")->ItemIndex(), 0);
    EXPECT_EQ(find<TWQComboBox>("cbxSite")->Text(), "ANTICOAG CLINIC");
}

TEST_F(PreferencesServerTest, SaveExitForADischargedPatientWithoutTheClinicParameterStillEnds)
{
    box("ckbDC")->setChecked(true);
    server.answer("BLIX1 ADDTOP", ScriptedListener::Result("1"));
    server.answer("BLIX1 TERASE", ScriptedListener::Result("0^No team list is defined for ANTICOAG CLINIC."));
    boxes.answer(IDYES);
    boxes.answer(IDOK);
    find<QPushButton>("btnSExit")->click();

    ASSERT_EQ(boxes.shown().size(), 2u);
    expectBox(boxes.shown()[0],
              "This will update heading information in the file and exit the program. No flow sheet entry will be "
              "made. OK?",
              "Update Preferences & Exit", MB_ICONQUESTION | MB_YESNO);
    expectBox(boxes.shown()[1], "No team list is defined for ANTICOAG CLINIC.\r\nPlease notify your CAC.",
              "Clinic Parameter Undefined", MB_ICONWARNING);
    EXPECT_EQ(calls(), (std::vector<std::string>{"BLIX1 ADDTOP", "BLIX1 TERASE"}));
    EXPECT_EQ(server.requestsNamed("BLIX1 TERASE")[0].values, (std::vector<std::string>{"107", "ANTICOAG CLINIC"}));
    EXPECT_EQ(probe.state().Complexity, 2); // applied before the save
    EXPECT_TRUE(window->ProgramEnded());
}

TEST_F(PreferencesServerTest, AFailedTeamListCallIsReportedAndTheExitGoesOn)
{
    box("ckbDC")->setChecked(true);
    server.answer("BLIX1 ADDTOP", ScriptedListener::Result("1"));
    server.answer("BLIX1 TERASE", ScriptedListener::Result("", "Team lists are closed for the night."));
    boxes.answer(IDYES);
    boxes.answer(IDOK);
    find<QPushButton>("btnSExit")->click();
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_TRUE(boxes.shown()[1].text.contains("Team lists are closed for the night."))
        << boxes.shown()[1].text.toStdString();
    EXPECT_TRUE(window->ProgramEnded());
}

TEST_F(PreferencesServerTest, SaveExitAnsweredNoFilesNothingAndWithoutDischargeCallsNoTeamList)
{
    boxes.answer(IDNO);
    find<QPushButton>("btnSExit")->click();
    EXPECT_TRUE(calls().empty());
    EXPECT_FALSE(window->ProgramEnded());

    // Not discharged: no team-list call.
    server.answer("BLIX1 ADDTOP", ScriptedListener::Result("1"));
    boxes.answer(IDYES);
    find<QPushButton>("btnSExit")->click();
    EXPECT_EQ(calls(), std::vector<std::string>{"BLIX1 ADDTOP"});
    EXPECT_TRUE(window->ProgramEnded());
}

} // namespace
