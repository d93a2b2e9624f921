// Save/Exit against tandeo-sim: the preferences changed on the window are filed with the record header, the store
// shows every piece, the record's lock is released, and the next start-up shows them again; a discharged patient
// moved to a clinic without the team-list parameter is told so and the program still ends.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "common/MessageBox.h"
#include "common/ShortDate.h"
#include "common/widgets/WQCtrls.h"
#include "common/widgets/WQFnWidgets.h"
#include "startup_sim.h"

namespace {

using PreferencesSaveTest = StartupTest;

TEST_F(PreferencesSaveTest, SaveExitFilesTheHeaderReleasesTheLockAndTheNextStartUpShowsIt)
{
    TfrmZavuruzoredaz &w = startFor(demo::Established);
    ASSERT_EQ(w.loadStage(), 99);
    // Start-up takes the record's lock for user 201, the same number later found in updated_by.
    ASSERT_EQ(lockHolder(demo::Established), 201);

    child<QComboBox>("cbxINRGoal")->setCurrentIndex(0); // 1.5-2.5
    child<QLineEdit>("edtDur")->setText("180 days");
    // The orientation date accepts free text: "pending" is stored and shown again as typed.
    child<QLineEdit>("edtODate")->setText("pending");
    child<QCheckBox>("ckbSA")->setChecked(false);
    child<QCheckBox>("ckbAMmeds")->setChecked(true);
    // This box is stored the other way round from its neighbours: unticked gives msg_permission 1,
    // while ckbAMmeds ticked gives am_meds 1 and ckbBridging unticked gives bridging 0. An
    // unticked ckbSA is stored as N.
    child<QCheckBox>("ckbMsg")->setChecked(false);
    child<QCheckBox>("ckbBridging")->setChecked(false);
    // The caret is dropped on saving but the spaces around it stay, so "box ^ weekly" comes back
    // as "box  weekly" with two spaces.
    CopyLines({"Call after 3 PM", "Uses a pill box ^ weekly"}, child<QPlainTextEdit>("memSpInE"));
    boxes.answer(IDYES);
    child<QPushButton>("btnSExit")->click();

    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Update Preferences & Exit");
    EXPECT_TRUE(w.ProgramEnded());
    // One header call does the whole save; neither TERASE nor a separate UNLOCK is sent.
    EXPECT_EQ(callCount("BLIX1 ADDTOP"), 1);
    EXPECT_EQ(callCount("BLIX1 TERASE"), 0);
    EXPECT_EQ(callCount("BLIX1 UNLOCK"), 0);

    // Every piece in the store, and the lock released by the header itself.
    EXPECT_EQ(sqlText("SELECT goal || '|' || indication_text || '|' || indication_code || '|' || duration || '|' || "
                      "orientation_date || '|' || signed_agreement || '|' || complexity || '|' || msg_permission || "
                      "'|' || am_meds || '|' || bridging || '|' || updated_by || '|' || next_day_callback "
                      "FROM ac_patients WHERE dfn = 101"),
              "1.5-2.5|ATRIAL FIBRILLATION|I48.91|180 days|pending|N|0|1|1|0|201|0");
    // Save/Exit also files the draw date the window shows, in ISO form, though the test never
    // touched it.
    EXPECT_EQ(sqlText("SELECT next_draw FROM ac_patients WHERE dfn = 101"),
              child<QDateEdit>("dtpNextApp")->date().toString(Qt::ISODate).toStdString());
    EXPECT_EQ(lockHolder(demo::Established), 0);
    EXPECT_EQ(sqlText("SELECT group_concat(text, '|') FROM (SELECT text FROM ac_texts WHERE dfn = 101 AND "
                      "kind = 'special' ORDER BY seq)"),
              "Call after 3 PM|Uses a pill box  weekly");
    // With bridging unticked, no bridging comment lines remain in the store.
    EXPECT_EQ(sqlText("SELECT count(*) FROM ac_texts WHERE dfn = 101 AND kind = 'bridging'"), "0");
    EXPECT_EQ(sqlText("SELECT group_concat(text, '|') FROM (SELECT text FROM ac_texts WHERE dfn = 101 AND "
                      "kind = 'people' ORDER BY seq)"),
              "Susan Anderson (daughter)|Mark Anderson (son)"); // unchanged, so kept

    // The next start-up shows what was saved.
    FreeAppBroker();
    boxes.clear();
    TfrmZavuruzoredaz &again = startFor(demo::Established);
    ASSERT_EQ(again.loadStage(), 99);
    EXPECT_EQ(child<QComboBox>("cbxINRGoal")->currentText(), "1.5-2.5");
    EXPECT_EQ(child<QLineEdit>("edtDur")->text(), "180 days");
    EXPECT_EQ(child<QLineEdit>("edtODate")->text(), "pending");
    EXPECT_FALSE(child<QCheckBox>("ckbSA")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("ckbAMmeds")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("ckbMsg")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("ckbBridging")->isChecked());
    // The box for viewing bridging comments is hidden while bridging is unticked.
    EXPECT_TRUE(child<QCheckBox>("ckbBridgeComments")->isHidden());
    EXPECT_EQ(LinesOf(child<QPlainTextEdit>("memSpInE")), QStringList({"Call after 3 PM", "Uses a pill box  weekly"}));
    EXPECT_TRUE(child<QCheckBox>("ckbPmsg")->isChecked());
    // Opening the patient again takes the lock anew, after the save had left it at 0.
    EXPECT_EQ(lockHolder(demo::Established), 201);
}

TEST_F(PreferencesSaveTest, ADischargedPatientAtAClinicWithoutTheTeamListParameterIsToldAndTheProgramEnds)
{
    TfrmZavuruzoredaz &w = startFor(demo::Discharged);
    ASSERT_EQ(w.loadStage(), 99);
    ASSERT_TRUE(child<QCheckBox>("ckbDC")->isChecked());

    // The telehealth clinic has its settings but no team-list parameter.
    TWQComboBox *site = child<TWQComboBox>("cbxSite");
    // Stays -1 if no record matches, which the assertion after the loop catches. The caret in the
    // prefix ends the name piece, so a clinic with a longer name cannot match.
    int telehealth = -1;
    for (int i = 0; i < site->Items.Count(); ++i)
        if (site->Items.Strings(i).startsWith("ANTICOAG TELEHEALTH CLINIC^"))
            telehealth = i;
    ASSERT_GE(telehealth, 0);
    // Selects the row in code; the Return sent to the edit field then completes the choice, as the
    // new ClinicKey and the BLIX APPTMTCH call show.
    site->List()->setItemIndex(telehealth);
    QTest::keyClick(site->Edit(), Qt::Key_Return);
    EXPECT_EQ(w.state().ClinicKey, "3;105");
    EXPECT_TRUE(w.state().ClinicChanged);
    EXPECT_EQ(callCount("BLIX APPTMTCH"), 1);

    // Answers in the order asked: Yes to the Save/Exit question, then OK to the message about the
    // missing parameter.
    boxes.answer(IDYES);
    boxes.answer(IDOK);
    child<QPushButton>("btnSExit")->click();
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].text, "The team list parameter is not defined for clinic ANTICOAG TELEHEALTH "
                                     "CLINIC.\r\nPlease notify your CAC.");
    EXPECT_EQ(boxes.shown()[1].caption, "Clinic Parameter Undefined");
    // The message only informs: the program still ends and the record is still filed with the new
    // clinic.
    EXPECT_TRUE(w.ProgramEnded());
    // The expected text ends in a bar because next_draw is an empty string. A NULL in one of these
    // columns would make the whole joined value NULL, so this also shows that each is set.
    EXPECT_EQ(sqlText("SELECT clinic_key || '|' || complexity || '|' || stop_date || '|' || next_draw FROM "
                      "ac_patients WHERE dfn = 107"),
              "3;105|2|Inactive|");
    // The lock is released on this path too, despite the extra message.
    EXPECT_EQ(lockHolder(demo::Discharged), 0);
}

} // namespace
