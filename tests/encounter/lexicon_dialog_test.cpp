// The "Lookup Diagnosis" dialog driven as a user does, against scripted lexicon calls: the frequency limit, the
// preselected exact term, the ICD-10-CM and SNOMED CT paths with their status lines and extended searches, the
// categories and their expansion, the default button, the hint area and the results LookupDiagnosis returns.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "common/MessageBox.h"
#include "common/widgets/WQFnWidgets.h"
#include "encounter/fDovraLex.h"
#include "encounter/mTreeGrid.h"
#include "lexicon_test_support.h"
#include "support/FormChecks.h"
#include "support/ModalDriver.h"
#include "support/ScriptedMessageBoxes.h"

namespace {

using FormChecks::find;

// The visit date as the dialog takes it; DateText is the same value as it must appear in the
// lexicon calls, so the two have to be changed together.
constexpr double VisitDate = 3240501.1;
const std::string DateText = "3240501.1";

// Pieces are separated by "^": the entry's number or "+" for a category, the term, the coding
// system, the code, and in piece 6 a code the term maps to. The lines are deliberately usable as a
// sorting check, since the dialog must show the "AF" line before the category that precedes it
// here.
const QStringList Icd10AtrialLines = {
    "+^Atrial fibrillation and flutter^ICD-10-CM^I48^^^^^501001",
    "4001^AF - Atrial fibrillation *^ICD-10-CM^^^I48.91^^^504001",
    "1002^Paroxysmal atrial fibrillation^ICD-10-CM^I48.0^^^^^501002",
};
// What opening category I48 brings. One member is itself a category, and the Paroxysmal line comes
// last although it must be shown first.
const QStringList Icd10MemberLines = {
    "1011^Typical atrial flutter^ICD-10-CM^I48.3^^^^^501011",
    "+^Unspecified atrial fibrillation and atrial flutter^ICD-10-CM^I48.9^^^^^501013",
    "1002^Paroxysmal atrial fibrillation^ICD-10-CM^I48.0^^^^^501002",
};
// Concepts carry their own code in piece 4 and the ICD-9-CM code in piece 6. The second line has 1
// in piece 8 and is shown as a child of the first line's term.
const QStringList SnomedLines = {
    "3001^Atrial fibrillation^SNOMED CT^913001004^^427.31^^^913001004",
    "3002^Paroxysmal atrial fibrillation^SNOMED CT^913002004^^427.31^^1^913002004",
};

class LookupDialogTest : public ::testing::Test {
protected:
    // The lookup mode is set before the dialog is shown. Waiting for the window to become active
    // matters because later steps check the focus and the default button.
    void open(bool useIcd10)
    {
        dialog.SetDiagnosisLookup(useIcd10, VisitDate);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    // Selecting everything first makes the typed keys replace the old text. Typing key by key,
    // rather than setting the text, passes through the same change handling as a user's input,
    // which empties the tree of the previous search.
    void search(const QString &text)
    {
        edit()->selectAll();
        QTest::keyClicks(edit(), text);
        QTest::mouseClick(button("cmdSearch"), Qt::LeftButton);
    }
    QLineEdit *edit() { return find<QLineEdit>(&dialog, "txtSearch"); }
    QPushButton *button(const char *name) { return find<QPushButton>(&dialog, name); }
    QTreeWidget *tree() { return dialog.tgfLex()->tv(); }
    QString status() { return find<QLabel>(&dialog, "lblStatus")->text(); }
    // Walks the whole tree, children included, and returns the first node with exactly this text.
    // The cast relies on the tree holding only TLexTreeNode items. A missing text is recorded as a
    // failure and gives a null pointer, so check the result before following it.
    TLexTreeNode *node(const QString &text)
    {
        for (QTreeWidgetItemIterator it(tree()); *it != nullptr; ++it)
            if ((*it)->text(0) == text)
                return static_cast<TLexTreeNode *>(*it);
        ADD_FAILURE() << "no node " << text.toStdString();
        return nullptr;
    }
    // The item is scrolled into view first, because its rectangle is measured in viewport
    // coordinates and the mouse event is sent to the viewport. An item inside a closed category
    // has no rectangle to click.
    void click(QTreeWidgetItem *item, bool twice = false)
    {
        tree()->scrollToItem(item);
        const QPoint at = tree()->visualItemRect(item).center();
        if (twice)
            QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        else
            QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // Lists only the top level in displayed order, so tests can check both sorting and whether a
    // term has moved under another one.
    QStringList topTexts()
    {
        QStringList texts;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            texts << tree()->topLevelItem(i)->text(0);
        return texts;
    }

    // Members are built in this order and destroyed in reverse, so the scripted lexicon and
    // message boxes exist before the dialog and outlive it.
    ScriptedLexicon lexicon;
    ScriptedMessageBoxes boxes;
    TfrmDovraLex dialog;
};

} // namespace

TEST_F(LookupDialogTest, CreatedAsADiagnosisLookupWithNoAutoDefaultButton)
{
    open(true);
    EXPECT_EQ(dialog.windowTitle(), "Lookup Diagnosis");
    EXPECT_EQ(find<QLabel>(&dialog, "lblSearch")->text(), "Search for Diagnosis:");
    EXPECT_EQ(edit()->accessibleName(), "Search for Diagnosis");
    EXPECT_TRUE(edit()->text().isEmpty());
    EXPECT_EQ(dialog.CodingSystem(), "10D^ICD-10-CM");
    EXPECT_TRUE(dialog.ExtendedSearch());
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_GE(dialog.width(), 640);
    EXPECT_GE(dialog.height(), 480);
    // In Qt an auto-default button takes over as the default when it gets the focus. The dialog
    // moves the default between Search and OK itself, so none of its buttons may do that.
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        EXPECT_FALSE(b->autoDefault()) << b->objectName().toStdString();
    EXPECT_TRUE(button("cmdSearch")->isDefault());
    EXPECT_EQ(button("cmdSearch")->toolTip(), "Click to execute the search.");
    EXPECT_EQ(button("cmdOK")->toolTip(), "Click to accept selected term.");
    EXPECT_EQ(button("cmdCancel")->toolTip(), "Click to cancel the search.");
    EXPECT_EQ(button("cmdExtendedSearch")->toolTip(), "Search ICD-10-CM Diagnoses...");
    EXPECT_FALSE(button("cmdOK")->isEnabled());
    EXPECT_FALSE(button("cmdExtendedSearch")->isVisible());
    EXPECT_FALSE(find<QLabel>(&dialog, "lblSelect")->isVisible());
    EXPECT_EQ(dialog.tgfLex()->stTitle()->text(), "Term");
    EXPECT_EQ(dialog.tgfLex()->TargetCodeCaption(), "ICD-10-CM:  ");
    // With ICD-10-CM the target code is not shown, though its caption is already set; the ICD-9-CM
    // lookup turns it on.
    EXPECT_FALSE(dialog.tgfLex()->ShowTargetCode());
    EXPECT_EQ(dialog.tgfLex()->HorizSpace(), 8);
    EXPECT_EQ(dialog.tgfLex()->VertSpace(), 4);
}

TEST_F(LookupDialogTest, EmptySearchTextAsksForATerm)
{
    open(true);
    // The answer has to be queued before the click, because the message box opens and is answered
    // while the click is being handled.
    boxes.answer(IDOK);
    QTest::mouseClick(button("cmdSearch"), Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Enter a term to search for, then click \"SEARCH\"");
    EXPECT_EQ(boxes.shown()[0].caption, "Information");
    EXPECT_EQ(boxes.shown()[0].flags, 64);
    // The empty text is caught before the frequency check, so the lexicon is not called at all.
    EXPECT_TRUE(lexicon.calls().empty());
}

TEST_F(LookupDialogTest, FiveThousandMatchesSearchAndOneMoreIsRefusedLeavingTheTree)
{
    // Two answers for the same call are given out in turn: the first search gets 5000, the last
    // count accepted, and the second gets 5001.
    lexicon.answer("WQWLEX GETFREQ", "DISEASE", {"5000"}).answer("WQWLEX GETFREQ", "DISEASE", {"5001"});
    lexicon.answer("WQWLEX GETI10DX", "DISEASE", {"1148^Rheumatic mitral valve disease, unspecified^ICD-10-CM^I05.9"});
    open(true);
    search("disease");
    EXPECT_EQ(lexicon.procedures(), (std::vector<std::string>{"WQWLEX GETFREQ", "WQWLEX GETI10DX"}));
    EXPECT_EQ(lexicon.calls()[0].params, std::vector<std::string>{"DISEASE"});
    ASSERT_EQ(topTexts(), QStringList{"Rheumatic mitral valve disease, unspecified"});

    // This forgets the recorded calls but not the scripted answers: the count of 5001 queued above
    // is still served to the next search.
    lexicon.clear();
    boxes.answer(IDOK);
    // Search is clicked again without retyping, since a changed text would empty the tree by
    // itself and hide whether the refusal leaves it alone.
    QTest::mouseClick(button("cmdSearch"), Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Your search 'DISEASE' matched 5001 records, too many to display.\r\n\r\n"
                                     "Suggestions:\r\n    *   Refine your search by adding more words\r\n"
                                     "    *   Try different keywords");
    EXPECT_EQ(boxes.shown()[0].caption, "Refine Search");
    EXPECT_EQ(boxes.shown()[0].flags, 64);
    EXPECT_EQ(lexicon.procedures(), std::vector<std::string>{"WQWLEX GETFREQ"});
    EXPECT_EQ(status(), "");
    EXPECT_EQ(topTexts(), QStringList{"Rheumatic mitral valve disease, unspecified"});
}

TEST_F(LookupDialogTest, FrequencyThatIsNoNumberIsReportedAndStopsTheSearch)
{
    lexicon.answer("WQWLEX GETFREQ", "STROKE", {"lots"});
    open(true);
    boxes.answer(IDOK);
    search("stroke");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "'lots' is not a valid integer value");
    EXPECT_EQ(boxes.shown()[0].flags, MB_ICONERROR);
    // The count is asked for first, and a reply that cannot be read as a number ends the search
    // before any terms are fetched.
    EXPECT_EQ(lexicon.procedures(), std::vector<std::string>{"WQWLEX GETFREQ"});
}

TEST_F(LookupDialogTest, ExactTermIgnoringItsStarSuffixIsPreselectedAndEnterChoosesIt)
{
    lexicon.answer("WQWLEX GETI10DX", "AF - ATRIAL FIBRILLATION", Icd10AtrialLines);
    // The chosen line has no code of its own in piece 4. Choosing it leads to a further call with
    // its entry number, 4001, and the reply supplies the code in the result.
    lexicon.answer("RODAREVU LEXCODE", "4001", {"I48.91"});
    open(true);
    search("af - atrial fibrillation");
    // The match ignores case and the trailing " *": "af - atrial fibrillation" equals "AF - Atrial
    // fibrillation *" once both are set aside.
    const TLexTreeNode *selected = dialog.tgfLex()->SelectedNode();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->text(0), "AF - Atrial fibrillation *");
    EXPECT_TRUE(button("cmdOK")->isEnabled());
    EXPECT_TRUE(button("cmdOK")->isDefault());
    EXPECT_FALSE(button("cmdSearch")->isDefault());
    EXPECT_EQ(QApplication::focusWidget(), tree());

    // The key goes to the tree, which has the focus after an exact match, and must still end the
    // dialog as a click on OK would.
    QTest::keyClick(tree(), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(lexicon.calls().back().procedure, "RODAREVU LEXCODE");
    EXPECT_EQ(lexicon.calls().back().params, (std::vector<std::string>{"4001", "ICD", DateText}));
    // The star is ignored only for matching; the returned text keeps it.
    EXPECT_EQ(dialog.ResultText(), "I48.91^AF - Atrial fibrillation *");
}

TEST_F(LookupDialogTest, WithIcd10EverySearchIsExtendedAndNeverOffersExtendSearch)
{
    lexicon.answer("WQWLEX GETI10DX", "ATRIAL FIBRILLATION", Icd10AtrialLines);
    open(true);
    search("atrial fibrillation");
    // Call 0 is the frequency check, so the term search is call 1. It takes just the upper-cased
    // text and the date, without the extended flag that the other lexicon call has.
    EXPECT_EQ(lexicon.calls()[1].params, (std::vector<std::string>{"ATRIAL FIBRILLATION", DateText}));
    EXPECT_EQ(status(), "3 matches found by ICD-10-CM Diagnoses Search.");
    EXPECT_EQ(topTexts(), (QStringList{"AF - Atrial fibrillation *", "Atrial fibrillation and flutter",
                                       "Paroxysmal atrial fibrillation"}));
    // No term equals the text as a whole: "Atrial fibrillation and flutter" merely begins with it,
    // so nothing is preselected and OK stays off.
    EXPECT_EQ(dialog.tgfLex()->SelectedNode(), nullptr);
    EXPECT_FALSE(button("cmdOK")->isEnabled());
    EXPECT_FALSE(button("cmdExtendedSearch")->isVisible());
    EXPECT_TRUE(find<QLabel>(&dialog, "lblSelect")->isVisible());
    EXPECT_FALSE(dialog.tgfLex()->TargetRowVisible());

    // No match: searched once, extended already; the search box is ready again.
    lexicon.clear();
    search("zzz");
    EXPECT_EQ(lexicon.procedures(), (std::vector<std::string>{"WQWLEX GETFREQ", "WQWLEX GETI10DX"}));
    EXPECT_EQ(status(), "0 matches found by ICD-10-CM Diagnoses Search.");
    EXPECT_EQ(tree()->topLevelItemCount(), 0);
    EXPECT_FALSE(tree()->isEnabled());
    EXPECT_FALSE(find<QLabel>(&dialog, "lblSelect")->isVisible());
    EXPECT_TRUE(button("cmdSearch")->isDefault());
    EXPECT_FALSE(button("cmdExtendedSearch")->isVisible());
    // The unsuccessful text is left selected, so the next key typed replaces it.
    EXPECT_EQ(edit()->selectedText(), "zzz");
}

TEST_F(LookupDialogTest, SnomedSearchWithoutMatchRunsTheIcd9SearchByItself)
{
    // The first reply, with -1 in place of an entry number, means no match; the second answers the
    // search that the dialog then starts by itself.
    lexicon.answer("RODAREVU4 LEX", "WARFARIN", {"-1^No matches found."})
        .answer("RODAREVU4 LEX", "WARFARIN", {"2120^Long-term (current) use of anticoagulants^ICD-9-CM^V58.61"});
    open(false);
    EXPECT_EQ(dialog.CodingSystem(), "ICD^ICD-9-CM");
    EXPECT_TRUE(dialog.tgfLex()->ShowTargetCode());
    search("warfarin");
    // The automatic second search takes the full path again, frequency check included, which makes
    // four calls from one click.
    ASSERT_EQ(lexicon.procedures(),
              (std::vector<std::string>{"WQWLEX GETFREQ", "RODAREVU4 LEX", "WQWLEX GETFREQ", "RODAREVU4 LEX"}));
    // The fourth parameter tells the two searches apart: "0" for the concept search, "1" for the
    // extended one. The other parameters stay the same.
    EXPECT_EQ(lexicon.calls()[1].params, (std::vector<std::string>{"WARFARIN", "ICD", DateText, "0", "1"}));
    EXPECT_EQ(lexicon.calls()[3].params, (std::vector<std::string>{"WARFARIN", "ICD", DateText, "1", "1"}));
    EXPECT_EQ(status(), "1 matches found by ICD-9-CM Diagnoses Search.");
    EXPECT_EQ(topTexts(), QStringList{"Long-term (current) use of anticoagulants"});
    EXPECT_FALSE(button("cmdExtendedSearch")->isVisible());
    // The extended mode lasts for one search only. It is already off again here, although the
    // status line and the hidden target row still belong to the extended result.
    EXPECT_FALSE(dialog.ExtendedSearch());
    EXPECT_FALSE(dialog.tgfLex()->TargetRowVisible());

    // The next search starts as a concept search again, with the target row.
    lexicon.clear();
    lexicon.answer("RODAREVU4 LEX", "ATRIAL", SnomedLines);
    search("atrial");
    EXPECT_EQ(lexicon.calls()[1].params[3], "0");
    EXPECT_EQ(status(), "2 matches found.");
    EXPECT_TRUE(dialog.tgfLex()->TargetRowVisible());
}

TEST_F(LookupDialogTest, ConceptSearchOffersExtendSearchUnlessTheTextIsNumeric)
{
    // Both texts get the same lines, so only the text itself can decide whether the extended
    // search is offered.
    lexicon.answer("RODAREVU4 LEX", "ATRIAL", SnomedLines).answer("RODAREVU4 LEX", "427.31", SnomedLines);
    open(false);
    search("427.31");
    EXPECT_EQ(status(), "2 matches found.");
    EXPECT_FALSE(button("cmdExtendedSearch")->isVisible());

    search("atrial");
    ASSERT_TRUE(button("cmdExtendedSearch")->isVisible());
    EXPECT_TRUE(button("cmdExtendedSearch")->isEnabled());
    EXPECT_EQ(button("cmdExtendedSearch")->toolTip(), "Search ICD-9-CM Diagnoses...");
    // Piece 8 put the paroxysmal form under its broader concept.
    ASSERT_EQ(topTexts(), QStringList{"Atrial fibrillation"});
    EXPECT_EQ(tree()->topLevelItem(0)->child(0)->text(0), "Paroxysmal atrial fibrillation");

    lexicon.clear();
    // Unlike answer, which queues a further reply for the same call, answerOnly makes this the
    // reply for "ATRIAL", so the extended search does not receive the concept lines again.
    lexicon.answerOnly("RODAREVU4 LEX", "ATRIAL", {"2002^Atrial fibrillation^ICD-9-CM^427.31^^^^^502002"});
    QTest::mouseClick(button("cmdExtendedSearch"), Qt::LeftButton);
    EXPECT_EQ(lexicon.calls()[1].params, (std::vector<std::string>{"ATRIAL", "ICD", DateText, "1", "1"}));
    EXPECT_EQ(status(), "1 matches found by ICD-9-CM Diagnoses Search.");
    EXPECT_FALSE(button("cmdExtendedSearch")->isVisible());
    EXPECT_FALSE(dialog.ExtendedSearch());

    // A changed text hides the button and empties the tree.
    search("atrial");
    ASSERT_TRUE(button("cmdExtendedSearch")->isVisible());
    // One more key is enough to make the shown results stale: they no longer belong to the text,
    // so neither they nor the offer to extend may remain.
    QTest::keyClick(edit(), Qt::Key_S);
    EXPECT_FALSE(button("cmdExtendedSearch")->isVisible());
    EXPECT_EQ(tree()->topLevelItemCount(), 0);
    EXPECT_TRUE(button("cmdSearch")->isDefault());
}

TEST_F(LookupDialogTest, CategoriesAndTheirPlaceholderNeverEnableOkAndExpandToTheirMembers)
{
    lexicon.answer("WQWLEX GETI10DX", "ATRIAL FIBRILLATION", Icd10AtrialLines);
    lexicon.answer("WQWLEX GETI10DX", "I48", Icd10MemberLines);
    open(true);
    search("atrial fibrillation");
    TLexTreeNode *category = node("Atrial fibrillation and flutter");
    ASSERT_NE(category, nullptr);
    // A closed category holds one placeholder child, which lets the tree offer to expand it before
    // its members have been fetched.
    ASSERT_EQ(category->childCount(), 1);
    EXPECT_EQ(category->child(0)->text(0), "Searching...");

    // Selecting a real term first makes OK the default; the category then takes both away.
    click(node("Paroxysmal atrial fibrillation"));
    EXPECT_TRUE(button("cmdOK")->isEnabled());
    click(category);
    EXPECT_EQ(dialog.tgfLex()->SelectedNode(), category);
    EXPECT_FALSE(button("cmdOK")->isEnabled());
    EXPECT_FALSE(button("cmdOK")->isDefault());
    // The handlers are called directly as well, because clicking or entering the tree must not
    // turn OK on while a category is selected.
    dialog.tgfLextvClick();
    dialog.tgfLextvEnter();
    EXPECT_FALSE(button("cmdOK")->isEnabled());
    // The placeholder is no term either: a double-click chooses nothing.
    tree()->clearSelection();
    // The category is still closed, so the placeholder cannot be clicked; it is selected through
    // the item instead.
    category->child(0)->setSelected(true);
    ASSERT_EQ(dialog.tgfLex()->SelectedNode()->text(0), "Searching...");
    EXPECT_FALSE(button("cmdOK")->isEnabled());
    dialog.tgfLextvDblClick();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.ResultText().isEmpty());
    // The two calls are the frequency check and the search. A third would mean that the
    // placeholder had been looked up as if it were a term.
    EXPECT_TRUE(lexicon.calls().size() == 2u);

    lexicon.clear();
    // Opening the category fetches its members at once, using the category's own code, I48, as the
    // search text and without a frequency check.
    tree()->expandItem(category);
    ASSERT_EQ(lexicon.procedures(), std::vector<std::string>{"WQWLEX GETI10DX"});
    EXPECT_EQ(lexicon.calls()[0].params, (std::vector<std::string>{"I48", DateText}));
    QStringList members;
    for (int i = 0; i < category->childCount(); ++i)
        members << category->child(i)->text(0);
    // The members have replaced the placeholder and are sorted by text, not left in the order of
    // the reply.
    EXPECT_EQ(members, (QStringList{"Paroxysmal atrial fibrillation", "Typical atrial flutter",
                                    "Unspecified atrial fibrillation and atrial flutter"}));
    // The third member came with "+" in its first piece, so it is a category too and gets its own
    // placeholder.
    QTreeWidgetItem *subcategory = category->child(2);
    ASSERT_EQ(subcategory->childCount(), 1);
    EXPECT_EQ(subcategory->child(0)->text(0), "Searching...");

    // A category is fetched each time it opens.
    tree()->collapseItem(category);
    tree()->expandItem(category);
    // The calls were cleared before the first opening, so two calls mean one fetch for each
    // opening and no members kept from the first.
    ASSERT_EQ(lexicon.calls().size(), 2u);
    EXPECT_EQ(lexicon.calls()[1].params[0], "I48");
    // The member is looked up again after the second fetch; a child pointer taken before it should
    // not be relied on. Index 1 is "Typical atrial flutter", a real term, so OK comes back on.
    click(category->child(1));
    EXPECT_TRUE(button("cmdOK")->isEnabled());
    EXPECT_TRUE(button("cmdOK")->isDefault());
}

TEST_F(LookupDialogTest, HintAreaShowsTheSelectedTermAndClearsWhatItDoesNotHave)
{
    lexicon.answer("RODAREVU4 LEX", "ATRIAL", SnomedLines);
    lexicon.answer("RODAREVU4 LEX", "AF", {"4101^AF - Atrial fibrillation *^ICD-9-CM^^^427.31^^^504101"});
    open(false);
    search("atrial");
    // This concept sits under the broader one, so the hint area is tested with a child node.
    tree()->setCurrentItem(node("Paroxysmal atrial fibrillation"));
    TTreeGridFrame *frame = dialog.tgfLex();
    EXPECT_EQ(frame->mmoDesc()->toPlainText(), "Paroxysmal atrial fibrillation");
    EXPECT_EQ(frame->CodeCaption(), "SNOMED CT:  ");
    EXPECT_EQ(frame->mmoCode()->toPlainText(), "913002004");
    EXPECT_EQ(frame->mmoTargetCode()->toPlainText(), "427.31");
    EXPECT_EQ(frame->TargetCodeCaption(), "ICD-9-CM:  ");
    // Three one-line rows, four pixels apart only within a row.
    const int h = TextHeightOfFont(frame->font(), "Paroxysmal atrial fibrillation");
    // Term, code and target code take one text height each, plus one pixel for the whole panel.
    // With a text height of 15 the panel is 46 high and the code row starts at 15.
    EXPECT_EQ(frame->pnlHint()->height(), 3 * h + 1);
    EXPECT_EQ(frame->mmoCode()->mapTo(frame->pnlHint(), QPoint()).y(), h);

    search("af");
    tree()->setCurrentItem(tree()->topLevelItem(0));
    EXPECT_EQ(frame->mmoDesc()->toPlainText(), "AF - Atrial fibrillation *");
    EXPECT_EQ(frame->CodeCaption(), "ICD-9-CM:  ");
    // This term has an empty piece 4. The code of the concept shown before, 913002004, must
    // disappear instead of staying beside the new term.
    EXPECT_EQ(frame->mmoCode()->toPlainText(), "");
    tree()->clearSelection();
    EXPECT_EQ(frame->mmoDesc()->toPlainText(), "");
    // Without a selection no row takes up space, and just the one extra pixel remains.
    EXPECT_EQ(frame->pnlHint()->height(), 1);
}

TEST_F(LookupDialogTest, LongTermsWidenTheDialogAndANewTextNarrowsItAgain)
{
    const QString longTerm = QString(120, u'W');
    lexicon.answer("WQWLEX GETI10DX", "WIDE", {"9^" + longTerm + "^ICD-10-CM^X1"});
    open(true);
    // The width is taken before the search, as it is what the dialog must return to.
    const int narrow = dialog.width();
    search("wide");
    // Only the part without the last 22 pixels is limited to the screen width; the 22 are added
    // afterwards. On a screen 1920 wide, a text of 1200 gives 1230 + 22 = 1252, and a text of 2000
    // gives 2030, cut to 1920, + 22 = 1942.
    const int fitted = TextWidthOfFont(dialog.font(), longTerm) + 30 + 22;
    const int screenWidth = dialog.screen()->availableGeometry().width();
    EXPECT_EQ(dialog.width(), std::min(fitted - 22, screenWidth) + 22);
    QTest::keyClick(edit(), Qt::Key_X);
    EXPECT_EQ(dialog.width(), narrow);
}

TEST(LookupDiagnosis, ChoosingAConceptReturnsItsMappedCodeAndTheConceptInTheText)
{
    ScriptedLexicon lexicon;
    // Keeps pieces 1 to 7 and drops piece 8, which would place this term under a line that is not
    // part of this reply.
    lexicon.answer("RODAREVU4 LEX", "PAROXYSMAL", {SnomedLines[1].section(u'^', 0, 6)});
    ModalDriver modals;
    // The handler is registered first because LookupDiagnosis does not return until its dialog has
    // been closed; the handler plays the user meanwhile.
    modals.on<TfrmDovraLex>([](TfrmDovraLex &w) {
        QTest::keyClicks(find<QLineEdit>(&w, "txtSearch"), "paroxysmal");
        QTest::keyClick(find<QLineEdit>(&w, "txtSearch"), Qt::Key_Return);
        QTreeWidget *tree = w.tgfLex()->tv();
        // "paroxysmal" is only part of the term, so nothing is preselected and the item has to be
        // chosen before OK can be clicked.
        tree->setCurrentItem(tree->topLevelItem(0));
        QTest::mouseClick(find<QPushButton>(&w, "cmdOK"), Qt::LeftButton);
    });
    // The mapped ICD-9-CM code comes first, then the term with its concept in brackets, then the
    // concept code and its coding system as separate pieces.
    EXPECT_EQ(LookupDiagnosis(false, VisitDate, nullptr),
              "427.31^Paroxysmal atrial fibrillation (SNOMED CT 913002004)^913002004^SNOMED CT");
    // Nothing pending means the dialog did open and the handler ran; an empty or early return
    // could not pass unnoticed.
    EXPECT_EQ(modals.pending(), 0u);
}

TEST(LookupDiagnosis, CancelAndEscapeReturnNothing)
{
    ScriptedLexicon lexicon;
    // "stroke" matches this term exactly, so a choice is ready to be accepted each time. Cancel
    // and Escape must drop it, not merely return nothing because nothing was selected.
    lexicon.answer("WQWLEX GETI10DX", "STROKE", {"4009^Stroke *^ICD-10-CM^^^I63.9"});
    ModalDriver modals;
    modals.on<TfrmDovraLex>([](TfrmDovraLex &w) {
        QTest::keyClicks(find<QLineEdit>(&w, "txtSearch"), "stroke");
        QTest::mouseClick(find<QPushButton>(&w, "cmdSearch"), Qt::LeftButton);
        QTest::mouseClick(find<QPushButton>(&w, "cmdCancel"), Qt::LeftButton);
    });
    EXPECT_EQ(LookupDiagnosis(true, VisitDate, nullptr), "");
    modals.on<TfrmDovraLex>([](TfrmDovraLex &w) {
        QTest::keyClicks(find<QLineEdit>(&w, "txtSearch"), "stroke");
        QTest::keyClick(find<QLineEdit>(&w, "txtSearch"), Qt::Key_Return);
        ASSERT_TRUE(find<QPushButton>(&w, "cmdOK")->isEnabled());
        // The key is sent to the dialog itself, after checking that OK was available.
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    EXPECT_EQ(LookupDiagnosis(true, VisitDate, nullptr), "");
    EXPECT_EQ(modals.pending(), 0u);
}

TEST(LookupDiagnosis, TermOfAnotherCodingSystemReturnsNothing)
{
    ScriptedLexicon lexicon;
    // The line has both an entry number and a code, 99213, so it is the coding system, CPT-4, that
    // makes the result empty and not a missing code.
    lexicon.answer("WQWLEX GETI10DX", "VISIT", {"77^Visit^CPT-4^99213^^^^^5"});
    ModalDriver modals;
    modals.on<TfrmDovraLex>([](TfrmDovraLex &w) {
        QTest::keyClicks(find<QLineEdit>(&w, "txtSearch"), "visit");
        QTest::keyClick(find<QLineEdit>(&w, "txtSearch"), Qt::Key_Return);
        // The only term matches exactly: selected, and Enter chooses it.
        QTest::keyClick(w.tgfLex()->tv(), Qt::Key_Return);
    });
    EXPECT_EQ(LookupDiagnosis(true, VisitDate, nullptr), "");
    EXPECT_EQ(modals.pending(), 0u);
}
