// The complications page in the real window: the tally its boxes keep, the comment box and its memo (no "^" stays in
// it), the text and element the completion takes, the two "Nothing to file." boxes, a future date refused first,
// "&File on completion", "&Cancel" and the menu item.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "common/MessageBox.h"
#include "flowsheet/mComplications.h"
#include "visit_ui_probe.h"

static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

const char *const kTallyBoxes[] = {"ckbMCH",     "ckbMCtran",  "ckbMChgb",  "ckbMCR",
                                   "ckbMCDeath", "ckbMCother", "ckbMinorC", "ckbTT"};

class ComplicationsPageTest : public VisitUiTest {
protected:
    void SetUp() override
    {
        VisitUiTest::SetUp();
        showPage("tsInfo", "tsComplications");
    }
    int code() { return probe.state().ComplicationCode; }
    QPlainTextEdit *memo() { return find<QPlainTextEdit>("memMCother"); }
    bool commentsShown() { return !find("gbxComments")->isHidden(); }
};

TEST_F(ComplicationsPageTest, ClicksKeepTheTallyAndUntickingAtZeroLeavesZero)
{
    EXPECT_EQ(code(), 0);
    tick("ckbMCother");
    EXPECT_EQ(code(), 1);
    EXPECT_TRUE(box("ckbCC")->isChecked()); // "Other (add comment)" asks for a comment
    EXPECT_TRUE(commentsShown());
    tick("ckbMCother");
    EXPECT_EQ(code(), 0);
    EXPECT_FALSE(box("ckbCC")->isChecked()); // the memo is empty
    EXPECT_FALSE(commentsShown());

    tick("ckbMinorC");
    tick("ckbTT");
    EXPECT_EQ(code(), 110);
    tick("ckbMinorC");
    EXPECT_EQ(code(), 100);
    tick("ckbMCH");
    tick("ckbMCDeath");
    EXPECT_EQ(code(), 102);
    EXPECT_EQ(probe.complications(), "MB:Death^MB:Resulting in hospitalization^Thrombotic event^");

    click("btnXComp");
    EXPECT_EQ(code(), 0);
    for (const char *name : kTallyBoxes)
        EXPECT_FALSE(box(name)->isChecked()) << name;
    EXPECT_FALSE(box("ckbCC")->isChecked());
    EXPECT_EQ(infoPage(), find("tsHidden"));
    EXPECT_TRUE(boxes.shown().empty());

    // Unticked by code at 0 (after "&Cancel"), the tally stays 0.
    box("ckbMCR")->setChecked(true);
    probe.state().ComplicationCode = 0;
    box("ckbMCR")->setChecked(false);
    EXPECT_EQ(code(), 0);
}

TEST_F(ComplicationsPageTest, AThromboticEventOpensTheCommentWhichKeepsItsLines)
{
    tick("ckbTT");
    EXPECT_EQ(code(), 100);
    ASSERT_TRUE(box("ckbCC")->isChecked());
    EXPECT_TRUE(commentsShown());
    EXPECT_TRUE(memo()->hasFocus());
    QTest::keyClicks(memo(), "DVT left leg");
    tick("ckbTT");
    EXPECT_EQ(code(), 0);
    EXPECT_TRUE(box("ckbCC")->isChecked()); // the comment has a line
    EXPECT_EQ(memo()->toPlainText(), "DVT left leg");
}

TEST_F(ComplicationsPageTest, ACommentNeedsATickedComplication)
{
    boxes.answer(IDOK);
    tick("ckbCC");
    ASSERT_EQ(boxes.shown().size(), 1u);
    ExpectShown(boxes.shown()[0], "Please select a complication to comment on.", "Select Complication", 48);
    EXPECT_FALSE(box("ckbCC")->isChecked());
    EXPECT_FALSE(commentsShown());

    tick("ckbMinorC");
    tick("ckbCC");
    EXPECT_TRUE(box("ckbCC")->isChecked());
    EXPECT_TRUE(commentsShown());
    tick("ckbCC");
    EXPECT_FALSE(commentsShown());
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(ComplicationsPageTest, ACaretTypedOrPastedIntoACommentIsRemoved)
{
    tick("ckbMCother");
    ASSERT_TRUE(memo()->hasFocus());
    QTest::keyClicks(memo(), "INR^5.2");
    EXPECT_EQ(memo()->toPlainText(), "INR5.2");
    QTest::keyClick(memo(), Qt::Key_Return);
    QTest::keyClicks(memo(), "^^gums");
    EXPECT_EQ(memo()->toPlainText(), "INR5.2\ngums");
    memo()->insertPlainText(QStringLiteral("^a^b"));
    EXPECT_EQ(memo()->toPlainText(), "INR5.2\ngumsab");
    EXPECT_EQ(probe.complications(), "C:INR5.2^C:gumsab^");
}

TEST_F(ComplicationsPageTest, TheElementTheCompletionFilesCarriesTallyDateAndText)
{
    EXPECT_EQ(probe.complicationElement(), "");
    EXPECT_EQ(find<QDateEdit>("dtpComp")->date(), QDate(2026, 3, 15)); // today when the window opens
    tick("ckbMCH");
    tick("ckbMCtran");
    // "Complication Comment:" is not ticked by these two boxes.
    EXPECT_FALSE(box("ckbCC")->isChecked());
    tick("ckbCC");
    QTest::keyClicks(memo(), "Upper GI bleed");
    find<QDateEdit>("dtpComp")->setDate(QDate(2026, 3, 10));
    EXPECT_EQ(code(), 2);
    EXPECT_EQ(probe.complicationElement(),
              "2|03/10/26^MB:Resulting in hospitalization^MB:Requiring transfusion of 2 or more units^"
              "C:Upper GI bleed^");
}

TEST_F(ComplicationsPageTest, NothingTickedHasNothingToFileWithEachButtonsBox)
{
    boxes.answer(IDOK).answer(IDOK);
    click("btnCCom");
    click("btnFileC");
    ASSERT_EQ(boxes.shown().size(), 2u);
    ExpectShown(boxes.shown()[0], "Nothing to file.", "No Changes", 48);
    ExpectShown(boxes.shown()[1], "Nothing to file.", "No Changes Made", 64);
    EXPECT_EQ(infoPage(), find("tsComplications"));
    EXPECT_FALSE(window->ProgramEnded());
}

TEST_F(ComplicationsPageTest, AFutureDateIsRefusedByBothButtonsBeforeAnythingElse)
{
    find<QDateEdit>("dtpComp")->setDate(QDate(2026, 3, 16));
    for (bool ticked : {false, true}) {
        SCOPED_TRACE(ticked);
        if (ticked)
            tick("ckbMCR");
        boxes.clear();
        boxes.answer(IDOK).answer(IDOK);
        click("btnCCom");
        click("btnFileC");
        ASSERT_EQ(boxes.shown().size(), 2u);
        for (const ShownMessageBox &shown : boxes.shown())
            ExpectShown(shown, "The date of the complication cannot be in the future.", "Invalid Date", 48);
        EXPECT_EQ(infoPage(), find("tsComplications"));
        EXPECT_FALSE(window->ProgramEnded());
    }
}

TEST_F(ComplicationsPageTest, FilingOnCompletionKeepsTheComplicationAndShowsTheCompletePage)
{
    tick("ckbMCDeath");
    click("btnCCom");
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(infoPage(), find("tsHidden"));
    EXPECT_EQ(code(), 1);
    EXPECT_TRUE(box("ckbMCDeath")->isChecked());
    EXPECT_EQ(probe.complicationElement(), "1|03/15/26^MB:Death^");
}

TEST_F(ComplicationsPageTest, FilingAloneCancelledAtTheQuestionFilesNothing)
{
    tick("ckbMinorC");
    boxes.answer(IDCANCEL);
    click("btnFileC");
    ASSERT_EQ(boxes.shown().size(), 1u);
    ExpectShown(boxes.shown()[0],
                "This will file JUST the complications report and exit.\r\nNo other information will be saved.",
                "File Complications Only", 65);
    EXPECT_FALSE(window->ProgramEnded());
    EXPECT_EQ(code(), 10);
}

TEST_F(ComplicationsPageTest, TheMenuItemShowsThePage)
{
    showPage("tsDem");
    find<QTabWidget>("pcInfo")->setCurrentWidget(find("tsOLD"));
    find<QAction>("Complications1")->trigger();
    EXPECT_EQ(find<QTabWidget>("pcMain")->currentWidget(), find("tsInfo"));
    EXPECT_EQ(infoPage(), find("tsComplications"));
}

TEST_F(ComplicationsPageTest, TheItemTextsAreThePageCaptions)
{
    const struct {
        const char *name;
        TComplicationBox box;
    } boxesOfPage[] = {
        {"ckbMCH", TComplicationBox::Hospitalization}, {"ckbMCtran", TComplicationBox::Transfusion},
        {"ckbMChgb", TComplicationBox::Hemoglobin},    {"ckbMCR", TComplicationBox::CriticalArea},
        {"ckbMCDeath", TComplicationBox::Death},       {"ckbMCother", TComplicationBox::OtherMajor},
        {"ckbTT", TComplicationBox::Thrombotic},
    };
    for (const auto &b : boxesOfPage)
        EXPECT_EQ(box(b.name)->text(), ComplicationCaption(b.box)) << b.name;
}

} // namespace
