// A visit completed against tandeo-sim: the whole visit of an established patient filed and read back field by
// field with the calls in their order, the next start-up showing the new entry; a temporary save resumed and
// completed into one entry; a validation stop that sends nothing; a failing entry filed on the second press
// without repeating the orders or the header.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/MessageBox.h"
#include "common/ShortDate.h"
#include "common/widgets/WQFnWidgets.h"
#include "encounter/fDovra.h"
#include "startup_sim.h"
#include "support/ModalDriver.h"

namespace {

// Drives the program's main window against the simulated server and judges each press of Complete
// or Temporary Save from three sides: the message boxes shown, the names of the server calls made,
// and the rows left in the simulator's database. Answers to boxes are queued before the action
// that raises them, because the click runs the whole filing before it returns. Call lists and
// counts are taken after start-up so that only the filing is compared. Two tests then free the
// broker and start the program again on the same store, to see what a later session reads back.
class CompletionE2ETest : public StartupTest {
protected:
    // The Service Connection window, when it is asked: every question "No", then OK.
    void answerEncounterQuestions()
    {
        m_modals.on<TfrmDovra>([](TfrmDovra &d) { d.findChild<QPushButton *>("btnOK")->click(); },
                               "Service Connection");
    }
    // The calls after start-up, from the first of the completion.
    std::vector<std::string> completionCalls(std::size_t startupCalls)
    {
        const auto all = calls();
        // The start index is clamped to the size of the log, so a log of 10 calls with a start-up
        // count of 12 gives an empty list instead of an iterator past the end.
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(startupCalls, all.size())), all.end()};
    }
    ModalDriver m_modals;
};

// Every stored value is compared with what was typed or with what the window itself showed, so the
// test does not depend on the demo patient's actual INR or on the day it runs.
TEST_F(CompletionE2ETest, AWholeVisitIsFiledFieldByFieldAndTheNextStartUpShowsIt)
{
    TfrmZavuruzoredaz &w = startFor(demo::Established);
    ASSERT_EQ(w.loadStage(), 99);
    // Start-up makes calls of its own. This count marks where they end, and completionCalls drops
    // that many from the front of the log.
    const std::size_t before = calls().size();
    // The draw date has to lie in the future or validation stops the press. This one value is
    // later looked for in the lab order, the comments, the patient record and the next window.
    const QDate next = Today().addDays(28);
    child<QDateEdit>("dtpNextApp")->setDate(next);
    child<QRadioButton>("rbSoffice")->setChecked(true);
    // The two carets are treated differently: the one in this comment is stored as typed, while
    // the one in the patient note is removed, so "Phone^call" is filed as "Phonecall".
    CopyLines({"Held one dose ^ Friday"}, child<QPlainTextEdit>("memNCom"));
    child<QLineEdit>("edtPtNote")->setText("Phone^call");
    // The labels are read before the press because they supply the expected INR and entry date of
    // the filed row.
    const QString inr = child<QLabel>("lblINRval")->text();
    const QString inrDate = child<QLabel>("lblINRdt")->text();
    child<QPushButton>("btnComp")->click();

    // No answer was queued, since a complete visit should raise no box. Any that did appear is
    // reported with its caption and text, which says more than a wrong count would.
    for (const auto &box : boxes.shown())
        ADD_FAILURE() << "unexpected box: " << box.caption.toStdString() << ": " << box.text.toStdString();
    EXPECT_TRUE(w.ProgramEnded());
    // Comparing the whole list checks order, repetition and absence together: the lab order goes
    // out before the encounter data, and the entry itself is filed last, after ADDTOP.
    EXPECT_EQ(completionCalls(before),
              (std::vector<std::string>{"WQWU HASKEY", "WQWU HASKEY", "WQWU HASKEY", "BLIX ORDER", "RODAREVU SCDIS",
                                        "RODAREVU SCSEL", "BLIXX DOVRASET", "BLIX1 TERASE", "BLIX1 ADDTOP",
                                        "BLIX1 COMPTEST"}));
    const std::string nextShort = FormatShortDate(next).toStdString();
    EXPECT_EQ(sqlText("SELECT orderable || '|' || draw_date || '|' || provider FROM lab_orders WHERE dfn = 101"),
              "3001|" + nextShort + "|201");
    // The count is tied to the window's own visit time, so a visit filed twice would read "2"
    // here.
    EXPECT_EQ(sqlText("SELECT count(*) FROM entries WHERE dfn = 101 AND status = 'SAVE' AND visit_datetime = ?",
                      {w.state().VisitDateTime.toStdString()}),
              "1");
    // The highest entry number picks the row just filed. Its columns are joined with carets so
    // that one comparison covers all six.
    EXPECT_EQ(sqlText("SELECT inr || '^' || lab_location || '^' || patient_notice || '^' || entered_by || '^' || "
                      "attendance || '^' || clinic_id FROM entries WHERE dfn = 101 ORDER BY entry_number DESC LIMIT 1"),
              inr.toStdString() + "^DUZE^Phonecall^201^" + std::to_string(w.state().AttendanceCode) + "^1");
    // The entry carries the date shown beside the INR. The label holds the short form and the
    // column the ISO form, hence the conversion.
    EXPECT_EQ(sqlText("SELECT entry_date FROM entries WHERE dfn = 101 ORDER BY entry_number DESC LIMIT 1"),
              ParseShortDate(inrDate).toString(Qt::ISODate).toStdString());
    // The inner query sorts by seq before the texts are joined, so the result also shows the order
    // of the lines: the typed comment first, then the line the program adds with the next draw and
    // the user's initials.
    EXPECT_EQ(sqlText("SELECT group_concat(text, '|') FROM (SELECT c.text FROM entry_comments c JOIN entries e ON "
                      "e.id = c.entry_id WHERE e.dfn = 101 AND e.entry_number = (SELECT max(entry_number) FROM "
                      "entries WHERE dfn = 101) ORDER BY c.seq)"),
              "Held one dose ^ Friday|Next draw: " + nextShort + " -" + w.state().UserInitials.toStdString());
    // The patient record keeps the next draw in ISO form, whereas the lab order above holds the
    // same day in short form.
    EXPECT_EQ(sqlText("SELECT next_draw || '|' || entry_status FROM ac_patients WHERE dfn = 101"),
              next.toString(Qt::ISODate).toStdString() + "|SAVE");
    // The lock is gone although no unlock call was made, so its release has to come with the
    // filing calls themselves.
    EXPECT_EQ(lockHolder(demo::Established), 0);
    EXPECT_EQ(callCount("BLIX1 UNLOCK"), 0);

    // The next start-up replaces the window: what the test needs of it is
    // taken first.
    const qsizetype entriesBefore = w.state().FlowsheetLines.size();
    FreeAppBroker();
    boxes.clear();
    TfrmZavuruzoredaz &again = startFor(demo::Established);
    ASSERT_EQ(again.loadStage(), 99);
    EXPECT_EQ(again.state().FlowsheetLines.size(), entriesBefore + 1);
    EXPECT_EQ(child<QDateEdit>("dtpNextApp")->date(), next);
    // Flow-sheet lines separate their fields with carets, so the note must stand between two of
    // them as a whole field.
    EXPECT_TRUE(again.state().FlowsheetLines.last().contains("^Phonecall^"))
        << again.state().FlowsheetLines.last().toStdString();
}

TEST_F(CompletionE2ETest, AFailedOrderIsShownAndTheVisitStillFiles)
{
    // The clinic's INR orderable is no longer defined on the server.
    sql("DELETE FROM lab_orderables WHERE ien = '3001'");
    TfrmZavuruzoredaz &w = startFor(demo::Established);
    ASSERT_EQ(w.loadStage(), 99);
    const std::string entriesBefore = sqlText("SELECT count(*) FROM entries WHERE dfn = 101");
    child<QDateEdit>("dtpNextApp")->setDate(Today().addDays(28));
    child<QRadioButton>("rbSoffice")->setChecked(true);
    CopyLines({"Order refused by the lab"}, child<QPlainTextEdit>("memNCom"));
    // Without this tick no order would be sent, and the refusal the test is about could not occur.
    ASSERT_TRUE(child<QCheckBox>("ckbINROrder")->isChecked());
    // The failure box offers OK and Cancel. OK lets the completion carry on without the order.
    boxes.answer(IDOK);
    child<QPushButton>("btnComp")->click();

    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Lab orderable 3001 is not defined.");
    EXPECT_EQ(boxes.shown()[0].caption, "Order Failed!");
    EXPECT_EQ(boxes.shown()[0].flags, MB_ICONERROR | MB_OKCANCEL);
    EXPECT_TRUE(w.ProgramEnded());
    EXPECT_EQ(callCount("BLIX ORDER"), 1);
    EXPECT_EQ(sqlText("SELECT count(*) FROM lab_orders WHERE dfn = 101"), "0");
    // The count comes back as text, so it is converted to add one: "12" before must read "13"
    // after.
    EXPECT_EQ(sqlText("SELECT count(*) FROM entries WHERE dfn = 101"), std::to_string(std::stoi(entriesBefore) + 1));
    EXPECT_EQ(lockHolder(demo::Established), 0);
}

// Three presses reach successive checks. Yesterday's date is reported first although comments and
// visit type are missing too; then the missing comments stop the press on OK; answered Yes, they
// let it through to the missing encounter data.
TEST_F(CompletionE2ETest, AValidationStopSendsNothingAndKeepsTheWindowOpen)
{
    TfrmZavuruzoredaz &w = startFor(demo::Established);
    ASSERT_EQ(w.loadStage(), 99);
    const std::size_t before = calls().size();
    child<QDateEdit>("dtpNextApp")->setDate(Today().addDays(-1));
    boxes.answer(IDOK);
    child<QPushButton>("btnComp")->click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Invalid Date");
    EXPECT_EQ(boxes.shown()[0].text, "The next lab draw date of " + FormatShortDate(Today().addDays(-1)) +
                                         " is NOT a future date.\r\nPlease adjust it to complete the update.");

    // Cleared before each new press, so that the box count and the indexes below refer to that
    // press alone.
    boxes.clear();
    child<QDateEdit>("dtpNextApp")->setDate(Today().addDays(14));
    boxes.answer(IDOK);
    child<QPushButton>("btnComp")->click(); // no visit type chosen
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "No Comments Listed");
    boxes.clear();
    // Answers are used in the order the boxes appear: Yes to the missing comments, then OK to the
    // encounter message.
    boxes.answer(IDYES);
    boxes.answer(IDOK);
    child<QPushButton>("btnComp")->click();
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].text, "Please complete Dovra Data before proceeding");
    EXPECT_EQ(boxes.shown()[1].caption, "Incomplete Encounter Information");
    EXPECT_FALSE(w.ProgramEnded());
    // The log has not grown at all over the three presses, so validation runs before even the key
    // checks.
    EXPECT_EQ(calls().size(), before);
}

TEST_F(CompletionE2ETest, AFailedEntryIsFiledOnTheSecondPressWithoutRepeatingWhatWentOut)
{
    TfrmZavuruzoredaz &w = startFor(demo::Established);
    ASSERT_EQ(w.loadStage(), 99);
    // The trigger makes the database refuse any new entry, so COMPTEST fails after the order and
    // header have already gone out.
    sql("CREATE TRIGGER refuse_entry BEFORE INSERT ON entries BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    child<QDateEdit>("dtpNextApp")->setDate(Today().addDays(21));
    child<QRadioButton>("rbSoffice")->setChecked(true);
    CopyLines({"Stable"}, child<QPlainTextEdit>("memNCom"));
    boxes.answer(IDOK);
    child<QPushButton>("btnComp")->click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              "An error occurred on the server.\r\n\r\nServer error in BLIX1 COMPTEST: step: disk full");
    EXPECT_FALSE(w.ProgramEnded());
    EXPECT_EQ(callCount("BLIX1 COMPTEST"), 1);

    sql("DROP TRIGGER refuse_entry");
    boxes.clear();
    child<QPushButton>("btnComp")->click();
    EXPECT_TRUE(w.ProgramEnded());
    // The counts run over both presses: order, encounter data and header stay at one, and only
    // COMPTEST reaches two.
    EXPECT_EQ(callCount("BLIX ORDER"), 1);
    EXPECT_EQ(callCount("BLIXX DOVRASET"), 1);
    EXPECT_EQ(callCount("BLIX1 ADDTOP"), 1);
    EXPECT_EQ(callCount("BLIX1 COMPTEST"), 2);
    EXPECT_EQ(sqlText("SELECT count(*) FROM lab_orders WHERE dfn = 101"), "1");
    const std::string suffix = "Next draw: " + FormatShortDate(Today().addDays(21)).toStdString() + " -" +
                               w.state().UserInitials.toStdString();
    // The added line must appear once. A second press that appended it to the comments again would
    // show it twice.
    EXPECT_EQ(sqlText("SELECT group_concat(text, '|') FROM (SELECT c.text FROM entry_comments c JOIN entries e ON "
                      "e.id = c.entry_id WHERE e.visit_datetime = ? ORDER BY c.seq)",
                      {w.state().VisitDateTime.toStdString()}),
              "Stable|" + suffix);
}

TEST_F(CompletionE2ETest, ATemporarySaveIsResumedAndCompletedIntoOneEntry)
{
    TfrmZavuruzoredaz &w = startFor(demo::Established);
    ASSERT_EQ(w.loadStage(), 99);
    const auto entriesBefore = sqlText("SELECT count(*) FROM entries WHERE dfn = 101");
    CopyLines({"Waiting for the INR"}, child<QPlainTextEdit>("memNCom"));
    child<QDateEdit>("dtpNextApp")->setDate(Today().addDays(7));
    boxes.answer(IDOK);
    child<QPushButton>("btnTempSave")->click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Next appointment date is set to TODAY on a temporary save.");
    EXPECT_TRUE(w.ProgramEnded());
    // A temporary save places no order and sends no encounter data.
    EXPECT_EQ(callCount("BLIX ORDER"), 0);
    EXPECT_EQ(callCount("BLIXX DOVRASET"), 0);
    EXPECT_EQ(callCount("BLIX1 TERASE"), 0);
    EXPECT_EQ(sqlText("SELECT status FROM entries WHERE dfn = 101 ORDER BY entry_number DESC LIMIT 1"), "TEMPSAVE");
    EXPECT_EQ(sqlText("SELECT entry_status FROM ac_patients WHERE dfn = 101"), "TEMPSAVE");
    // The added line differs from that of a completed visit: it marks the entry as in progress and
    // has the initials in lower case.
    EXPECT_EQ(sqlText("SELECT group_concat(text, '|') FROM (SELECT c.text FROM entry_comments c JOIN entries e ON "
                      "e.id = c.entry_id WHERE e.dfn = 101 AND e.status = 'TEMPSAVE' ORDER BY c.seq)"),
              "Waiting for the INR|ENTRY IN PROGRESS - " + w.state().UserInitials.toLower().toStdString());

    FreeAppBroker();
    boxes.clear();
    TfrmZavuruzoredaz &again = startFor(demo::Established);
    ASSERT_EQ(again.loadStage(), 99);
    // The resumed comments end with the line the suffix stood on, emptied.
    EXPECT_EQ(LinesOf(child<QPlainTextEdit>("memNCom")), QStringList({"Waiting for the INR", ""}));
    child<QDateEdit>("dtpNextApp")->setDate(Today().addDays(28));
    child<QRadioButton>("rbSoffice")->setChecked(true);
    child<QPushButton>("btnComp")->click();
    EXPECT_TRUE(again.ProgramEnded());
    // Saving and then completing adds one entry in total, so the completion takes over the
    // temporary one; a separate entry would make it two more.
    EXPECT_EQ(sqlText("SELECT count(*) FROM entries WHERE dfn = 101"), std::to_string(std::stoi(entriesBefore) + 1));
    EXPECT_EQ(sqlText("SELECT status FROM entries WHERE dfn = 101 ORDER BY entry_number DESC LIMIT 1"), "SAVE");
    EXPECT_EQ(sqlText("SELECT entry_status FROM ac_patients WHERE dfn = 101"), "SAVE");
}

TEST_F(CompletionE2ETest, ANewPatientIsEnrolledBeforeTheHeaderAndGetsNoTeamListCall)
{
    // Queued before startFor because the question comes up during start-up.
    boxes.answer(IDYES); // add the patient to the file
    TfrmZavuruzoredaz &w = startFor(demo::NewPatient);
    ASSERT_EQ(w.loadStage(), 99);
    ASSERT_EQ(w.state().IsNewPatient, 1);
    const std::size_t before = calls().size();
    boxes.answer(IDYES); // no comments
    child<QPushButton>("btnTempSave")->click();
    EXPECT_TRUE(w.ProgramEnded());
    // PTENTER must come first, ahead of the header and the entry.
    EXPECT_EQ(completionCalls(before), (std::vector<std::string>{"BLIX1 PTENTER", "BLIX1 ADDTOP", "BLIX1 COMPTEST"}));
    EXPECT_EQ(sqlText("SELECT count(*) FROM entries WHERE dfn = 102 AND status = 'TEMPSAVE'"), "1");
    EXPECT_EQ(sqlText("SELECT count(*) FROM ac_patients WHERE dfn = 102"), "1");
}

} // namespace
