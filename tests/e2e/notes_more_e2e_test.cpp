// Progress notes through the rest of the visit against the demonstration server: an intake note signed by the
// visit's completion; the close-time "No" deleting the note; the nurse's note with its cosigner chosen and stored,
// and her cosigner Cancel deleting it; a discharge note filed with the visit's discharge comment and no next draw.
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>

#include "common/ShortDate.h"
#include "common/widgets/WQCtrls.h"
#include "common/widgets/WQFnWidgets.h"
#include "flowsheet/fCosign.h"
#include "startup_sim.h"
#include "support/ModalDriver.h"

namespace {

// Plays a visit through the main window's controls, then checks the boxes shown, the recorded
// server calls and the rows in the store. The fixture opens a note editor and submits with a
// signature; a submitted note's number is held in state().PendingNoteIEN, and the tests follow
// that note to being signed at completion, deleted, or given a cosigner. Answers to boxes and
// dialogs are queued before the click that raises them, so their order must match the order in
// which the window asks. The number is copied out early, because filing or deleting the note
// empties the state.
constexpr char kPharmacistSignature[] = "PHARMSIGN1";
constexpr char kNurseSignature[] = "NURSESIGN1";

class NoteVisitTest : public StartupTest {
protected:
    // The window after start-up with an office visit chosen and the editor of the note button opens.
    TfrmZavuruzoredaz &openNote(const char *button, const char *codes = demo::PharmacistCodes)
    {
        TfrmZavuruzoredaz &w = startFor(demo::Established, codes);
        // EXPECT is used because gtest's ASSERT macros need a function returning void; after a
        // failure here the rest of the method still runs.
        EXPECT_EQ(w.loadStage(), 99);
        child<QTabWidget>("pcMain")->setCurrentWidget(child<QWidget>("tsExit"));
        child<QRadioButton>("rbSoffice")->setChecked(true);
        child<QPushButton>(button)->click();
        // Holds for the notes opened here. The discharge note goes through reason boxes and a
        // first "&Sign Note" click, so its test opens the editor itself.
        EXPECT_EQ(child<QPushButton>("btnDCsign")->text(), "&Submit Note");
        return w;
    }
    // The signature field must already be showing for this to mirror the user's path; any box or
    // dialog raised by the submission has to be queued before the call.
    void submitWith(const char *code)
    {
        child<QLineEdit>("edtSigDC")->setText(QString::fromLatin1(code));
        child<QPushButton>("btnDCsign")->click();
    }
    void expectNoteButtonsDisabled()
    {
        for (const char *b : {"btnIntakeNote", "btnInterimNote", "btnDCstart"})
            EXPECT_FALSE(child<QPushButton>(b)->isEnabled()) << b;
    }
    void expectNoBoxes()
    {
        // Reports each box by caption and text, so a failure says what was asked and not just how
        // many boxes came up.
        for (const auto &box : boxes.shown())
            ADD_FAILURE() << "unexpected box: " << box.caption.toStdString() << ": " << box.text.toStdString();
    }
    // The newest entry's comment lines of patient 101, joined by "|".
    std::string lastEntryComments()
    {
        // The inner query sorts by seq before group_concat joins the lines, and max(entry_number)
        // picks the newest entry. Patient 101 is fixed in the text, so this fits only visits
        // opened for demo::Established.
        return sqlText("SELECT group_concat(text, '|') FROM (SELECT c.text FROM entry_comments c JOIN entries e ON "
                       "e.id = c.entry_id WHERE e.dfn = 101 AND e.entry_number = (SELECT max(entry_number) FROM "
                       "entries WHERE dfn = 101) ORDER BY c.seq)");
    }
};

TEST_F(NoteVisitTest, AnIntakeNoteSubmittedIsSignedByTheVisitsCompletion)
{
    TfrmZavuruzoredaz &w = openNote("btnIntakeNote");
    EXPECT_EQ(child<QWidget>("gbxDC")->property("title").toString(), "Anticoagulation Clinic Start Note");
    const QString memo = child<QPlainTextEdit>("memDCnote")->toPlainText();
    submitWith(kPharmacistSignature);
    ASSERT_FALSE(w.state().PendingNoteIEN.isEmpty());
    const std::string ien = w.state().PendingNoteIEN.toStdString();
    EXPECT_EQ(sqlText("SELECT status || '|' || title FROM notes WHERE ien = " + ien),
              "unsigned|" + w.state().ClinicSettings.StartNoteTitle.toStdString());
    // The stored lines, joined in seq order with newlines, must equal the editor's text captured
    // before submission; a lost, added or reordered line fails.
    EXPECT_EQ(sqlText("SELECT group_concat(text, '\n') FROM (SELECT text FROM note_lines WHERE ien = " + ien +
                      " ORDER BY seq)"),
              memo.toStdString());
    expectNoteButtonsDisabled();

    // A new draw date keeps the "Draw Date Not Changed" question away; no answer is queued for it,
    // and expectNoBoxes would report it.
    child<QDateEdit>("dtpNextApp")->setDate(Today().addDays(28));
    CopyLines({"Intake visit"}, child<QPlainTextEdit>("memNCom"));
    child<QPushButton>("btnComp")->click();

    expectNoBoxes();
    EXPECT_TRUE(w.ProgramEnded());
    EXPECT_EQ(sqlText("SELECT status || '|' || location FROM notes WHERE ien = " + ien), "signed|101");
    EXPECT_EQ(callCount("HOB SIGN RECORD"), 1);
    EXPECT_EQ(callCount("HOB DELETE RECORD"), 0);
    // The note is signed after the entry is filed.
    const auto all = calls();
    // If BLIX1 COMPTEST was never called, its iterator is the end, which lies past the sign call,
    // so the comparison below fails as well.
    const auto comptest = std::find(all.begin(), all.end(), "BLIX1 COMPTEST");
    const auto sign = std::find(all.begin(), all.end(), "HOB SIGN RECORD");
    EXPECT_LT(comptest - all.begin(), sign - all.begin());
}

TEST_F(NoteVisitTest, NoOnCloseSendsTheDeletionOfTheSubmittedNote)
{
    TfrmZavuruzoredaz &w = openNote("btnInterimNote");
    submitWith(kPharmacistSignature);
    ASSERT_FALSE(w.state().PendingNoteIEN.isEmpty());
    // Copied before the close, which empties PendingNoteIEN.
    const std::string ien = w.state().PendingNoteIEN.toStdString();
    boxes.answer(IDNO);
    w.close();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "File Progress Note?");
    EXPECT_EQ(callCount("HOB DELETE RECORD"), 1);
    EXPECT_EQ(lastParams("HOB DELETE RECORD"), std::vector<std::string>{"literal\t" + ien});
    EXPECT_EQ(callCount("HOB SIGN RECORD"), 0);
    // The row stays in the store with a new status, so the deletion can be read back by number.
    EXPECT_EQ(sqlText("SELECT status FROM notes WHERE ien = " + ien), "deleted");
    EXPECT_TRUE(w.state().PendingNoteIEN.isEmpty());
}

TEST_F(NoteVisitTest, TheNursesNoteStoresTheCosignerSheChooses)
{
    ModalDriver modals;
    modals.on<TfrmCosign>(
        [](TfrmCosign &c) {
            // The dialog opens with a name already filled in; it is cleared so that the typed
            // letters alone drive the search.
            EXPECT_EQ(c.edtCoSign()->text(), "EVANS,MARIA K");
            c.edtCoSign()->clear();
            QTest::keyClicks(c.edtCoSign(), "Ever");
            const QStringList listed = c.lbCoSign()->Items.Records();
            // Matches the whole record, so the row is the right person; its first piece, 304, is
            // the number expected later in ChosenProviderIEN and in the note's cosigner column.
            const int row = static_cast<int>(listed.indexOf(QStringLiteral("304^EVERETT,JAMES D^CARDIOLOGIST")));
            ASSERT_GE(row, 0);
            // visualItemRect gives viewport coordinates, so the click has to be sent to the
            // viewport and not to the list itself.
            const QRect r = c.lbCoSign()->visualItemRect(c.lbCoSign()->item(row));
            QTest::mouseClick(c.lbCoSign()->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseClick(c.butCoSign(), Qt::LeftButton);
        },
        "Choose a Co-signer:");
    TfrmZavuruzoredaz &w = openNote("btnInterimNote", demo::NurseCodes);
    submitWith(kNurseSignature);

    // Zero pending handlers proves that the dialog really opened; without this, a dialog that
    // never appeared could go unnoticed.
    EXPECT_EQ(modals.pending(), 0u);
    expectNoBoxes();
    ASSERT_FALSE(w.state().PendingNoteIEN.isEmpty());
    const std::string ien = w.state().PendingNoteIEN.toStdString();
    EXPECT_EQ(w.state().ChosenProviderIEN, "304");
    // Choosing a cosigner only records who it is: the note is still unsigned and its author is
    // still the nurse.
    EXPECT_EQ(sqlText("SELECT status || '|' || author || '|' || coalesce(cosigner, '') FROM notes WHERE ien = " + ien),
              "unsigned|" + w.state().UserDUZ.toStdString() + "|304");
    EXPECT_EQ(callCount("HOB DELETE RECORD"), 0);
    expectNoteButtonsDisabled();
}

TEST_F(NoteVisitTest, TheNursesCosignerCancelDeletesTheNoteAndTheNoteButtonsStayDisabled)
{
    ModalDriver modals;
    modals.on<TfrmCosign>(
        [](TfrmCosign &c) {
            EXPECT_EQ(c.butXCoSign()->text(), "&Cancel Note");
            QTest::mouseClick(c.butXCoSign(), Qt::LeftButton);
        },
        "Choose a Co-signer:");
    TfrmZavuruzoredaz &w = openNote("btnInterimNote", demo::NurseCodes);
    submitWith(kNurseSignature);

    EXPECT_EQ(modals.pending(), 0u);
    expectNoBoxes();
    EXPECT_TRUE(w.state().PendingNoteIEN.isEmpty());
    // The state no longer holds the note's number, so it is recovered from the one delete call.
    ASSERT_EQ(callCount("HOB DELETE RECORD"), 1);
    const auto params = lastParams("HOB DELETE RECORD");
    ASSERT_EQ(params.size(), 1u);
    ASSERT_EQ(params[0].rfind("literal\t", 0), 0u) << params[0];
    // "literal" and the tab make 8 characters, so "literal\t57" would give "57"; the check above
    // guards that prefix.
    const std::string ien = params[0].substr(8);
    EXPECT_EQ(sqlText("SELECT status || '|' || coalesce(cosigner, '') FROM notes WHERE ien = " + ien), "deleted|");
    expectNoteButtonsDisabled();
    EXPECT_TRUE(child<QWidget>("gbxDC")->isHidden());

    // Nothing is left to file when the window closes.
    w.close();
    expectNoBoxes();
    // Still the one deletion from the Cancel: closing adds no second one.
    EXPECT_EQ(callCount("HOB DELETE RECORD"), 1);
    EXPECT_EQ(callCount("HOB SIGN RECORD"), 0);
}

TEST_F(NoteVisitTest, ADischargeNoteThenCompletionFilesTheDischargeCommentWithNoNextDraw)
{
    TfrmZavuruzoredaz &w = startFor(demo::Established);
    ASSERT_EQ(w.loadStage(), 99);
    // The patient must start with a next draw, or finding it empty at the end would prove nothing.
    ASSERT_NE(sqlText("SELECT coalesce(next_draw, '') FROM ac_patients WHERE dfn = 101"), "");
    child<QTabWidget>("pcMain")->setCurrentWidget(child<QWidget>("tsExit"));
    child<QRadioButton>("rbSoffice")->setChecked(true);
    child<QPushButton>("btnDCstart")->click();
    child<QCheckBox>("ckbOther")->click();
    boxes.answer(IDOK); // "Discharge Reason Needed"
    child<QPushButton>("btnDC")->click();
    // The reason goes after the text already in the editor, which is kept.
    auto *memo = child<QPlainTextEdit>("memDCnote");
    memo->moveCursor(QTextCursor::End);
    memo->insertPlainText(QStringLiteral("Moved to hospice care."));
    // This click only reveals the signature field; the second click on the same button, inside
    // submitWith, submits. The Yes is queued between the two.
    child<QPushButton>("btnDCsign")->click(); // "&Sign Note" shows the field
    boxes.answer(IDYES);                      // "Confirm Discharge"
    submitWith(kPharmacistSignature);
    ASSERT_EQ(boxes.shown().size(), 2u);
    ASSERT_FALSE(w.state().PendingNoteIEN.isEmpty());
    const std::string ien = w.state().PendingNoteIEN.toStdString();
    // The test never ticks this box; the discharge path does.
    ASSERT_TRUE(child<QCheckBox>("ckbDC")->isChecked());
    // Forgets the two discharge boxes, so the count after completion starts from zero.
    boxes.clear();

    CopyLines({"Discharged to hospice"}, child<QPlainTextEdit>("memNCom"));
    boxes.answer(IDYES); // the draw date left as loaded is asked about, discharge or not
    child<QPushButton>("btnComp")->click();

    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Draw Date Not Changed");
    EXPECT_TRUE(w.ProgramEnded());
    EXPECT_EQ(sqlText("SELECT status || '|' || title FROM notes WHERE ien = " + ien), "signed|1103");
    // Only the first line was typed; completion adds the second, ending in the user's initials.
    EXPECT_EQ(lastEntryComments(),
              "Discharged to hospice|Patient d/c'd from clinic - " + w.state().UserInitials.toStdString());
    // The next draw is emptied even though the loaded date was left in the window and confirmed
    // with Yes.
    EXPECT_EQ(sqlText("SELECT coalesce(next_draw, '') FROM ac_patients WHERE dfn = 101"), "");
    EXPECT_EQ(callCount("BLIX ORDER"), 0);
    EXPECT_EQ(sqlText("SELECT count(*) FROM lab_orders WHERE dfn = 101"), "0");
}

} // namespace
