// A clinician's preferences visit against the demonstration server, through the windows and the keyboard and mouse
// only: the goal, the indication found with the diagnosis lookup, the clinic, the dates and duration, the message
// permission and persons, bridging with its comments; Save/Exit files them, and the patient opened again shows each.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "common/MessageBox.h"
#include "common/widgets/WQCtrls.h"
#include "common/widgets/WQFnWidgets.h"
#include "encounter/fDovraLex.h"
#include "encounter/mTreeGrid.h"
#include "flowsheet/fBridgeComment.h"
#include "startup_sim.h"
#include "support/ModalDriver.h"

namespace {

class PreferencesVisitE2ETest : public StartupTest {
protected:
    // The start-up as the program runs it: the bridging dialog made after the
    // main window, which is then shown and active, so that the focus moves
    // of the keyboard and mouse reach it as they reach a clinician's.
    TfrmZavuruzoredaz &openPatient(int dfn)
    {
        TfrmZavuruzoredaz &w = startFor(dfn);
        if (w.ProgramEnded())
            return w;
        w.SetStartupWindows(nullptr, nullptr, new TBridgeCommentDlg(&w));
        w.resize(1280, 900);
        w.show();
        activate(w);
        return w;
    }

    // What the desktop does when a dialog over the window closes: the
    // window is active again (the test platform leaves no window active).
    static void activate(QWidget &w)
    {
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    void clickTab(const char *page)
    {
        QTabWidget *tabs = child<QTabWidget>("pcMain");
        const int index = tabs->indexOf(child<QWidget>(page));
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
        ASSERT_EQ(tabs->currentIndex(), index) << page;
    }

    // A click on the box's square, where a clinician aims.
    static void clickBox(QCheckBox *box)
    {
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect square = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        QTest::mouseClick(box, Qt::LeftButton, {}, square.center());
    }

    // Drops the list down with its button and clicks the item whose text
    // (as the list shows it) is text.
    static void chooseFromList(TWQComboBox *combo, const QString &text)
    {
        QTest::mouseClick(combo->Button(), Qt::LeftButton);
        ASSERT_TRUE(combo->DropDownOpen());
        TWQListBox *list = combo->List();
        const int row = combo->Items.IndexOf(text);
        ASSERT_GE(row, 0) << text.toStdString();
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    // Clicks into the box, selects what it holds, types the text over it and
    // leaves with Tab.
    static void retype(QLineEdit *box, const QString &text)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_TRUE(box->hasFocus());
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_FALSE(box->hasFocus());
    }

    // Types lines into a memo, a Return between them.
    static void typeLines(QWidget *memo, const QStringList &lines)
    {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(memo, Qt::Key_Return);
            QTest::keyClicks(memo, lines[i]);
        }
    }

    std::string storeTexts(const char *kind)
    {
        return sqlText("SELECT group_concat(text, '|') FROM (SELECT text FROM ac_texts WHERE dfn = 101 AND kind = ? "
                       "ORDER BY seq)",
                       {std::string(kind)});
    }
};

const QStringList kPersons = {"Susan Anderson (daughter)", "Mark Anderson (son)", "& Ellen Brooks (neighbor)"};
const QStringList kBridging = {"Hold warfarin 5 days before the colonoscopy", "Enoxaparin 1 mg/kg every 12 hours"};

TEST_F(PreferencesVisitE2ETest, EveryPreferenceChangedByTheClinicianIsFiledBySaveExitAndShownOnReopening)
{
    // Patient 101 is not yet eligible for bridging: this visit makes her so.
    sql("UPDATE ac_patients SET bridging = 0 WHERE dfn = 101");
    sql("DELETE FROM ac_texts WHERE dfn = 101 AND kind = 'bridging'");

    TfrmZavuruzoredaz &w = openPatient(demo::Established);
    ASSERT_EQ(w.loadStage(), 99);
    ASSERT_FALSE(w.ProgramEnded());
    ASSERT_EQ(child<QComboBox>("cbxINRGoal")->currentText(), "2.0-3.0");
    ASSERT_EQ(child<TWQComboBox>("cbxSite")->Text(), "ANTICOAGULATION CLINIC");
    ASSERT_FALSE(child<QCheckBox>("ckbBridging")->isChecked());
    clickTab("tsUp");

    // The goal: the list opened with F4 on the goal the patient has, one
    // down, Return.
    QComboBox *goal = child<QComboBox>("cbxINRGoal");
    QTest::mouseClick(goal->lineEdit(), Qt::LeftButton);
    QTest::keyClick(goal->lineEdit(), Qt::Key_F4);
    ASSERT_TRUE(goal->view()->isVisible());
    EXPECT_EQ(goal->view()->currentIndex().data().toString(), "2.0-3.0");
    QTest::keyClick(goal->view(), Qt::Key_Down);
    QTest::keyClick(goal->view(), Qt::Key_Return);
    EXPECT_FALSE(goal->view()->isVisible());
    EXPECT_EQ(goal->currentText(), "2.5-3.5");

    // The indication: "Other" opens the lookup; a search, the category
    // opened with the Right key, a term clicked, OK.
    ModalDriver modals;
    modals.on<TfrmDovraLex>([](TfrmDovraLex &lex) {
        QTest::keyClicks(lex.findChild<QLineEdit *>("txtSearch"), "atrial flutter");
        QTest::mouseClick(lex.findChild<QPushButton *>("cmdSearch"), Qt::LeftButton);
        QTreeWidget *tree = lex.tgfLex()->tv();
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        QTreeWidgetItem *category = tree->topLevelItem(0);
        ASSERT_EQ(category->text(0), "Atrial fibrillation and flutter");
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(category).center());
        EXPECT_FALSE(lex.findChild<QPushButton *>("cmdOK")->isEnabled()); // a category is no term
        QTest::keyClick(tree, Qt::Key_Right);
        ASSERT_TRUE(category->isExpanded());
        QTreeWidgetItem *term = nullptr;
        for (int i = 0; i < category->childCount(); ++i)
            if (category->child(i)->text(0) == "Typical atrial flutter")
                term = category->child(i);
        ASSERT_NE(term, nullptr);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(term).center());
        QPushButton *ok = lex.findChild<QPushButton *>("cmdOK");
        ASSERT_TRUE(ok->isEnabled());
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    TWQComboBox *indication = child<TWQComboBox>("cbxIndic");
    chooseFromList(indication, "Other");
    EXPECT_EQ(modals.pending(), 0u);
    activate(w);
    EXPECT_EQ(indication->Text(), "Typical atrial flutter");
    EXPECT_EQ(child<QLineEdit>("edtICD9")->text(), "I48.3");
    EXPECT_EQ(indication->Items.Records(),
              QStringList({"ATRIAL FIBRILLATION^I48.91", "ATRIAL FLUTTER^I48.92", "DEEP VEIN THROMBOSIS^I82.409",
                           "HISTORY OF STROKE/TIA^Z86.73", "HYPERCOAGULABLE STATE^D68.59",
                           "LEFT VENTRICULAR THROMBUS^I51.3", "MECHANICAL HEART VALVE^Z95.2",
                           "PULMONARY EMBOLISM^I26.99", "Typical atrial flutter^I48.3", "Other"}));

    // The clinic: another one with settings, whose visit today the server
    // gives.
    TWQComboBox *site = child<TWQComboBox>("cbxSite");
    chooseFromList(site, "ANTICOAG TELEHEALTH CLINIC");
    EXPECT_EQ(site->Text(), "ANTICOAG TELEHEALTH CLINIC");
    EXPECT_EQ(w.state().ClinicKey, "3;105");
    EXPECT_EQ(callCount("BLIX APPTMTCH"), 1);
    EXPECT_EQ(lastParams("BLIX APPTMTCH"), (std::vector<std::string>{"literal\t101", "literal\t3;105"}));
    EXPECT_EQ(indication->Text(), "Typical atrial flutter");
    EXPECT_EQ(child<QLineEdit>("edtICD9")->text(), "I48.3");
    // The list is loaded again for the new clinic, without the looked-up
    // term; the chosen term stays, with its code.
    EXPECT_EQ(indication->ItemIndex(), -1);

    // The dates and the duration, each typed over and left with Tab.
    retype(child<QLineEdit>("edtSDate"), "01/06/25");
    retype(child<QLineEdit>("edtODate"), "01/13/25");
    retype(child<QLineEdit>("edtDur"), "6 months");

    // No messages on the answering machine; a third person may take one.
    QCheckBox *machine = child<QCheckBox>("ckbMsg");
    ASSERT_TRUE(machine->isChecked());
    clickBox(machine);
    EXPECT_FALSE(machine->isChecked());
    ASSERT_TRUE(child<QCheckBox>("ckbPmsg")->isChecked());
    QPlainTextEdit *people = child<QPlainTextEdit>("memPeople");
    QTest::mouseClick(people->viewport(), Qt::LeftButton);
    QTest::keyClick(people, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(people, Qt::Key_Return);
    QTest::keyClicks(people, kPersons.last());
    EXPECT_EQ(LinesOf(people), kPersons);

    // Bridging: ticked, the comments typed into its dialog, OK.
    modals.on<TBridgeCommentDlg>([](TBridgeCommentDlg &dialog) {
        QPlainTextEdit *memo = dialog.findChild<QPlainTextEdit *>("memBridging");
        EXPECT_TRUE(memo->toPlainText().isEmpty());
        QTest::mouseClick(memo->viewport(), Qt::LeftButton);
        typeLines(memo, kBridging);
        QTest::mouseClick(dialog.findChild<QPushButton *>("btnOK"), Qt::LeftButton);
    });
    clickBox(child<QCheckBox>("ckbBridging"));
    EXPECT_EQ(modals.pending(), 0u);
    activate(w);
    EXPECT_TRUE(child<QCheckBox>("ckbBridging")->isChecked());
    EXPECT_TRUE(boxes.shown().empty()); // no exit check found anything to say

    // Save/Exit, and Yes to its question.
    boxes.answer(IDYES);
    QTest::mouseClick(child<QPushButton>("btnSExit"), Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Update Preferences & Exit");
    EXPECT_TRUE(w.ProgramEnded());
    EXPECT_EQ(callCount("BLIX1 ADDTOP"), 1);
    EXPECT_EQ(lockHolder(demo::Established), 0);

    // The store holds each value.
    EXPECT_EQ(sqlText("SELECT goal || '|' || indication_text || '|' || indication_code || '|' || clinic_key || '|' || "
                      "start_date || '|' || orientation_date || '|' || duration || '|' || msg_permission || '|' || "
                      "bridging FROM ac_patients WHERE dfn = 101"),
              "2.5-3.5|Typical atrial flutter|I48.3|3;105|2025-01-06|2025-01-13|6 months|1|1");
    EXPECT_EQ(storeTexts("people"), kPersons.join(u'|').toStdString());
    EXPECT_EQ(storeTexts("bridging"), kBridging.join(u'|').toStdString());
    // The no-draw weekdays are the completion's to file: Friday stays.
    EXPECT_EQ(sqlText("SELECT no_draw_days FROM ac_patients WHERE dfn = 101"), "5");

    // The patient opened again, in a fresh window, shows what was saved.
    FreeAppBroker();
    boxes.clear();
    TfrmZavuruzoredaz &again = openPatient(demo::Established);
    ASSERT_EQ(again.loadStage(), 99);
    ASSERT_FALSE(again.ProgramEnded());
    EXPECT_EQ(child<QComboBox>("cbxINRGoal")->currentText(), "2.5-3.5");
    EXPECT_EQ(child<TWQComboBox>("cbxIndic")->Text(), "Typical atrial flutter");
    EXPECT_EQ(child<QLineEdit>("edtICD9")->text(), "I48.3");
    EXPECT_EQ(child<TWQComboBox>("cbxSite")->Text(), "ANTICOAG TELEHEALTH CLINIC");
    EXPECT_EQ(again.state().ClinicKey, "3;105");
    EXPECT_EQ(child<QLineEdit>("edtSDate")->text(), "01/06/25");
    EXPECT_EQ(child<QLineEdit>("edtODate")->text(), "01/13/25");
    EXPECT_EQ(child<QLineEdit>("edtDur")->text(), "6 months");
    EXPECT_FALSE(child<QCheckBox>("ckbMsg")->isChecked());
    EXPECT_EQ(child<QLabel>("lblMSG")->text(),
              "Pt has not given permission to leave anticoag messages on answering machine. ");
    EXPECT_TRUE(child<QCheckBox>("ckbPmsg")->isChecked());
    EXPECT_EQ(LinesOf(child<QPlainTextEdit>("memPeople")), kPersons);
    EXPECT_EQ(child<QLabel>("lblPMsg")->text(), "OK to leave anticoag message with Susan Anderson (daughter), "
                                                "Mark Anderson (son), & Ellen Brooks (neighbor).");
    EXPECT_TRUE(child<QCheckBox>("ckbBridging")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("ckbRF")->isChecked());

    // The bridging comments, as "View/Edit Bridging Comments" shows them.
    QCheckBox *comments = child<QCheckBox>("ckbBridgeComments");
    ASSERT_FALSE(comments->isHidden());
    clickTab("tsUp");
    QStringList shown;
    modals.on<TBridgeCommentDlg>([&shown](TBridgeCommentDlg &dialog) {
        shown = LinesOf(dialog.findChild<QPlainTextEdit *>("memBridging"));
        QTest::mouseClick(dialog.findChild<QPushButton *>("btnCancel"), Qt::LeftButton);
    });
    clickBox(comments);
    EXPECT_EQ(modals.pending(), 0u);
    EXPECT_EQ(shown, kBridging);
    EXPECT_FALSE(comments->isChecked());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(PreferencesVisitE2ETest, TheGoalListOpensOnTheGoalOfTheRecord)
{
    const struct {
        const char *goal;
        bool listed; // the list opens on it; a range of the patient's own is only kept
    } cases[] = {{"2.5-3.5", true}, {"2.2-2.8", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.goal);
        sql("UPDATE ac_patients SET goal = ?, lock_duz = NULL WHERE dfn = 101", {std::string(c.goal)});
        FreeAppBroker();
        TfrmZavuruzoredaz &w = openPatient(demo::Established);
        ASSERT_EQ(w.loadStage(), 99);
        QComboBox *goal = child<QComboBox>("cbxINRGoal");
        ASSERT_EQ(goal->currentText(), c.goal);
        QTest::mouseClick(goal->lineEdit(), Qt::LeftButton);
        QTest::keyClick(goal->lineEdit(), Qt::Key_F4);
        ASSERT_TRUE(goal->view()->isVisible());
        if (c.listed) {
            EXPECT_EQ(goal->view()->currentIndex().data().toString(), c.goal);
        }
        QTest::keyClick(goal->view(), Qt::Key_Escape);
        EXPECT_FALSE(goal->view()->isVisible());
        EXPECT_EQ(goal->currentText(), c.goal);
    }
}

} // namespace
