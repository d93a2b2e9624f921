// Progress notes against the demonstration server, the remaining cases: a note the server refuses to create left in
// the editor with nothing pending; the Exit tab rebuilding an unedited note and keeping an edited one; an intake note
// resolving one of the patient's pending consults at the visit's completion.
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextCursor>

#include "common/ShortDate.h"
#include "common/widgets/WQCtrls.h"
#include "common/widgets/WQFnWidgets.h"
#include "startup_sim.h"

namespace {

constexpr char kSignature[] = "PHARMSIGN1";

class LastNoteTest : public StartupTest {
protected:
    // The window after start-up for the patient with an office visit chosen and the note button's editor open.
    TfrmZavuruzoredaz &openNote(int dfn, const char *button)
    {
        TfrmZavuruzoredaz &w = startFor(dfn);
        EXPECT_EQ(w.loadStage(), 99);
        showExitTab();
        child<QRadioButton>("rbSoffice")->setChecked(true);
        child<QPushButton>(button)->click();
        EXPECT_EQ(child<QPushButton>("btnDCsign")->text(), "&Submit Note");
        return w;
    }
    void showExitTab() { child<QTabWidget>("pcMain")->setCurrentWidget(child<QWidget>("tsExit")); }
    void submitWith(const char *code)
    {
        child<QLineEdit>("edtSigDC")->setText(QString::fromLatin1(code));
        child<QPushButton>("btnDCsign")->click();
    }
    QString memo() { return child<QPlainTextEdit>("memDCnote")->toPlainText(); }
};

TEST_F(LastNoteTest, ARefusedCreationShowsTheAnswerAndLeavesTheNoteInTheEditor)
{
    // The server no longer knows the clinic note's title, so it refuses to create the note.
    sql("DELETE FROM note_titles WHERE ien = '1102'");
    TfrmZavuruzoredaz &w = openNote(demo::Established, "btnInterimNote");
    const QString text = memo();
    ASSERT_FALSE(text.isEmpty());
    boxes.answer(IDOK);
    submitWith(kSignature);

    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "The note could not be created.\r\n\r\n0^No such note title.");
    EXPECT_EQ(boxes.shown()[0].caption, "Note Not Created");
    EXPECT_EQ(boxes.shown()[0].flags, MB_ICONERROR);
    EXPECT_TRUE(w.state().PendingNoteIEN.isEmpty());
    EXPECT_EQ(callCount("HOB CREATE RECORD"), 1);
    EXPECT_EQ(callCount("HOB REQUIRES COSIGNATURE"), 0);
    EXPECT_EQ(callCount("HOB UPDATE RECORD"), 0);
    EXPECT_EQ(sqlText("SELECT count(*) FROM notes"), "0");
    // The editor is still open with its text and the signature field, ready to send again.
    EXPECT_FALSE(child<QWidget>("gbxDC")->isHidden());
    EXPECT_EQ(memo(), text);
    EXPECT_TRUE(child<QWidget>("edtSigDC")->isVisibleTo(child<QWidget>("tsExit")));
    EXPECT_TRUE(child<QWidget>("lblDCSign")->isVisibleTo(child<QWidget>("tsExit")));
}

// Leaving the Exit tab, choosing the goal "2.5-3.5" (the patient's is another) and coming back.
class ExitTabReturnTest : public LastNoteTest {
protected:
    void changeGoalAwayFromTheExitTab()
    {
        auto *goal = child<QComboBox>("cbxINRGoal");
        ASSERT_NE(goal->currentText(), "2.5-3.5");
        child<QTabWidget>("pcMain")->setCurrentWidget(child<QWidget>("tsDem"));
        goal->setCurrentIndex(goal->findText(QStringLiteral("2.5-3.5")));
        ASSERT_EQ(goal->currentText(), "2.5-3.5");
        showExitTab();
    }
};

TEST_F(ExitTabReturnTest, AnUneditedNoteIsRebuiltWithTheNewGoal)
{
    openNote(demo::Established, "btnInterimNote");
    const QString before = memo();
    const QString oldLine = "  INR Target Range: " + child<QComboBox>("cbxINRGoal")->currentText();
    ASSERT_TRUE(before.split('\n').contains(oldLine)) << before.toStdString();
    changeGoalAwayFromTheExitTab();

    QString expected = before;
    expected.replace(oldLine, QStringLiteral("  INR Target Range: 2.5-3.5"));
    EXPECT_EQ(memo(), expected);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ExitTabReturnTest, AnEditedNoteStaysAsTyped)
{
    openNote(demo::Established, "btnInterimNote");
    auto *editor = child<QPlainTextEdit>("memDCnote");
    editor->moveCursor(QTextCursor::End);
    editor->insertPlainText(QStringLiteral("\nSeen with a family member."));
    const QString typed = memo();
    changeGoalAwayFromTheExitTab();

    EXPECT_EQ(memo(), typed);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(LastNoteTest, AnIntakeNoteSignedAtCompletionResolvesTheChosenConsult)
{
    const std::string valve = sqlText("SELECT id FROM consults WHERE dfn = 108 AND text LIKE 'Warfarin%'");
    const std::string bridging = sqlText("SELECT id FROM consults WHERE dfn = 108 AND text LIKE 'Bridging%'");
    // No service-connection question applies, so the visit's completion asks none.
    sql("UPDATE service_connection SET questions = '00000000' WHERE dfn = 108");
    TfrmZavuruzoredaz &w = openNote(demo::ReminderDue, "btnIntakeNote");
    submitWith(kSignature);
    ASSERT_FALSE(w.state().PendingNoteIEN.isEmpty());
    const std::string ien = w.state().PendingNoteIEN.toStdString();

    child<QDateEdit>("dtpNextApp")->setDate(Today().addDays(28));
    CopyLines({"Intake visit"}, child<QPlainTextEdit>("memNCom"));
    boxes.answer(IDYES); // "Pending Consult(s)"
    child<QPushButton>("btnComp")->click();

    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              "There are pending anticoagulation consults.\r\nDo you want to resolve with the same note?");
    EXPECT_EQ(boxes.shown()[0].caption, "Pending Consult(s)");
    EXPECT_EQ(sqlText("SELECT status FROM notes WHERE ien = " + ien), "signed");
    EXPECT_FALSE(w.ProgramEnded()); // the consult panel waits for a choice
    EXPECT_FALSE(child<QWidget>("pnlConsult")->isHidden());
    auto *list = child<TWQListBox>("lbxConsult");
    ASSERT_EQ(list->Items.Records(),
              QStringList(
                  {QString::fromStdString("ANTICOAGULATION CONSULT: Warfarin dosing after valve repair^" + valve),
                   QString::fromStdString("ANTICOAGULATION CONSULT: Bridging plan before a colonoscopy^" + bridging)}));

    list->setItemIndex(1);
    boxes.answer(IDOK); // "Consult Complete"
    child<QPushButton>("btnConsult")->click();

    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].text, "Consult completed; alert sent.");
    EXPECT_EQ(boxes.shown()[1].caption, "Consult Complete");
    EXPECT_EQ(lastParams("BLIX CONCOMP"), (std::vector<std::string>{"literal\t" + bridging, "literal\t" + ien,
                                                                    "literal\t" + w.state().UserDUZ.toStdString()}));
    EXPECT_EQ(sqlText("SELECT status || '|' || note_ien || '|' || resolved_by FROM consults WHERE id = " + bridging),
              "complete|" + ien + "|" + w.state().UserDUZ.toStdString());
    EXPECT_EQ(sqlText("SELECT status || '|' || coalesce(note_ien, '') FROM consults WHERE id = " + valve), "pending|");
    // The consult is completed with the note already signed.
    const auto all = calls();
    const auto sign = std::find(all.begin(), all.end(), "HOB SIGN RECORD");
    const auto concomp = std::find(all.begin(), all.end(), "BLIX CONCOMP");
    ASSERT_NE(concomp, all.end());
    EXPECT_LT(sign - all.begin(), concomp - all.begin());
    // The note is filed: closing asks nothing and deletes nothing.
    EXPECT_TRUE(w.state().PendingNoteIEN.isEmpty());
    EXPECT_EQ(callCount("HOB DELETE RECORD"), 0);
    EXPECT_EQ(sqlText("SELECT status FROM notes WHERE ien = " + ien), "signed");
}

} // namespace
