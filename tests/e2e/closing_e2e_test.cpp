// Closing the window against the demonstration server: an unchanged visit closes at once; work changed since
// start-up and not filed is named in a question first, before the unlock and the pending-note question, and "No"
// keeps the window open with nothing sent; the idle time-out, a reminder's "Exit Now?" and the consult panel close
// without that question.
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <functional>

#include "common/ShortDate.h"
#include "flowsheet/mUnfiledWork.h"
#include "startup_sim.h"

namespace {

class UnfiledWorkClosingTest : public StartupTest {
protected:
    TfrmZavuruzoredaz &visit()
    {
        TfrmZavuruzoredaz &w = startFor(demo::Established);
        EXPECT_EQ(w.loadStage(), 99);
        EXPECT_FALSE(w.ProgramEnded());
        return w;
    }
    std::size_t callsSoFar() const { return calls().size(); }
    static QString question(TWorkKind kind) { return UnfiledWorkQuestion({kind}).Text; }
};

TEST_F(UnfiledWorkClosingTest, AnUnchangedVisitClosesWithoutAQuestion)
{
    TfrmZavuruzoredaz &w = visit();
    // Moving through the tabs changes nothing that is filed.
    for (const char *page : {"tsUp", "tsFlow", "tsInfo", "tsExit", "tsDem"})
        child<QTabWidget>("pcMain")->setCurrentWidget(child<QWidget>(page));
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(callCount("BLIX1 UNLOCK"), 1);
}

TEST_F(UnfiledWorkClosingTest, EachKindOfChangeIsNamedAndNoKeepsTheWindowOpenWithNothingSent)
{
    const struct {
        TWorkKind kind;
        std::function<void()> change;
    } cases[] = {
        {TWorkKind::INR, [this] { child<QLineEdit>("edtNewInr")->setText("2.7"); }},
        {TWorkKind::Dosing, [this] { child<QLineEdit>("edtCTMon")->setText("2"); }},
        {TWorkKind::Comments, [this] { child<QPlainTextEdit>("memNCom")->setPlainText("Bruising on the arm"); }},
        {TWorkKind::Complication, [this] { child<QCheckBox>("ckbMinorC")->setChecked(true); }},
        {TWorkKind::Reminder, [this] { child<QPlainTextEdit>("memRemind")->setPlainText("Ask about the diet"); }},
        {TWorkKind::Preferences, [this] { child<QCheckBox>("ckbSA")->toggle(); }},
    };
    int unlocks = 0;
    for (const auto &c : cases) {
        const QString name = WorkKindName(c.kind);
        TfrmZavuruzoredaz &w = visit();
        c.change();
        const std::size_t before = callsSoFar();

        boxes.answer(IDNO);
        EXPECT_FALSE(w.close()) << name.toStdString();
        ASSERT_EQ(boxes.shown().size(), 1u) << name.toStdString();
        EXPECT_EQ(boxes.shown()[0].text, question(c.kind));
        EXPECT_EQ(boxes.shown()[0].caption, "Discard Unfiled Changes?");
        EXPECT_EQ(callsSoFar(), before) << name.toStdString();
        EXPECT_FALSE(w.ProgramEnded());

        // Asked again at the next close; "Yes" lets the work go and closes as before.
        boxes.answer(IDYES);
        EXPECT_TRUE(w.close()) << name.toStdString();
        ASSERT_EQ(boxes.shown().size(), 2u) << name.toStdString();
        EXPECT_EQ(boxes.shown()[1].text, question(c.kind));
        EXPECT_EQ(callCount("BLIX1 UNLOCK"), ++unlocks) << name.toStdString();
        boxes.clear();
    }
}

TEST_F(UnfiledWorkClosingTest, TheQuestionComesBeforeTheUnlockAndThePendingNote)
{
    TfrmZavuruzoredaz &w = visit();
    child<QTabWidget>("pcMain")->setCurrentWidget(child<QWidget>("tsExit"));
    child<QRadioButton>("rbSoffice")->setChecked(true);
    child<QPushButton>("btnInterimNote")->click();
    boxes.answer(IDYES); // the note is saved without signing
    child<QLineEdit>("edtSigDC")->clear();
    child<QPushButton>("btnDCsign")->click();
    ASSERT_FALSE(w.state().PendingNoteIEN.isEmpty());
    child<QPlainTextEdit>("memNCom")->setPlainText("Seen with her daughter");
    boxes.clear();

    const std::size_t before = callsSoFar();
    boxes.answer(IDNO);
    EXPECT_FALSE(w.close());
    EXPECT_EQ(callsSoFar(), before);
    EXPECT_FALSE(w.state().PendingNoteIEN.isEmpty());

    boxes.answer(IDYES).answer(IDNO);
    EXPECT_TRUE(w.close());
    ASSERT_EQ(boxes.shown().size(), 3u);
    EXPECT_EQ(boxes.shown()[1].text, question(TWorkKind::Comments));
    EXPECT_EQ(boxes.shown()[2].caption, "File Progress Note?");
    const auto all = calls();
    ASSERT_GE(all.size(), before + 2);
    EXPECT_EQ(std::vector<std::string>(all.begin() + long(before), all.end()),
              (std::vector<std::string>{"BLIX1 UNLOCK", "HOB DELETE RECORD"}));
}

TEST_F(UnfiledWorkClosingTest, TheIdleTimeOutClosesWithoutTheQuestion)
{
    TfrmZavuruzoredaz &w = visit();
    child<QPlainTextEdit>("memNCom")->setPlainText("Left before the end");
    w.TimeOutAction();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(w.ProgramEnded());
    EXPECT_EQ(callCount("BLIX1 UNLOCK"), 1);
}

TEST_F(UnfiledWorkClosingTest, ExitNowAfterAReminderClosesWithoutTheQuestion)
{
    TfrmZavuruzoredaz &w = visit();
    child<QLineEdit>("edtNewInr")->setText("3.4");
    child<QPushButton>("btnRemind")->click();
    child<QPlainTextEdit>("memRemind")->setPlainText("Recheck the dose in a week");
    child<QDateEdit>("dtpRemind")->setDate(Today().addDays(7));
    boxes.answer(IDOK).answer(IDYES);
    child<QPushButton>("btnRemOK")->click();
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].caption, "Exit Now?");
    EXPECT_FALSE(w.isVisible());
    const auto all = calls();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(all.end() - 2, all.end()),
              (std::vector<std::string>{"BLIX2 REMIND", "BLIX1 UNLOCK"}));
}

TEST_F(UnfiledWorkClosingTest, TheConsultPanelClosesWithoutTheQuestion)
{
    // Its "&Cancel", and the window's own close while it is up: the completion has filed the visit then.
    for (const bool cancel : {true, false}) {
        TfrmZavuruzoredaz &w = visit();
        child<QPlainTextEdit>("memNCom")->setPlainText("Consult reviewed");
        child<QWidget>("pnlConsult")->show();
        if (cancel)
            child<QPushButton>("btnCanCon")->click();
        else
            EXPECT_TRUE(w.close());
        EXPECT_TRUE(boxes.shown().empty()) << cancel;
        EXPECT_EQ(callCount("BLIX1 UNLOCK"), cancel ? 1 : 2);
    }
}

} // namespace
