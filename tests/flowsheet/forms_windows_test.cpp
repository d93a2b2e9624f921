// The Exit and Utilities tab pages, the cosigner window and the bridging
// comments dialog: every control the program relies on exists with its name,
// type, caption, hint, limit and initial state.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimeEdit>
#include <QWidget>

#include <memory>
#include <vector>

#include "common/widgets/WQCtrls.h"
#include "common/widgets/WQFnWidgets.h"
#include "flowsheet/fBridgeComment.h"
#include "flowsheet/fCosign.h"
#include "flowsheet/fPageForms.h"
#include "support/FormChecks.h"

namespace {

using FormChecks::checkControls;
using FormChecks::checkLimits;
using FormChecks::checkStates;
using FormChecks::Control;
using FormChecks::find;
using FormChecks::Limit;
using FormChecks::State;

bool isFixedPitch(QWidget *w)
{
    return QFontInfo(w->font()).fixedPitch();
}

// The geometry of w in the coordinates of root.
QRect geometryIn(QWidget *root, QWidget *w)
{
    return QRect(w->mapTo(root, QPoint(0, 0)), w->size());
}

// ---------------------------------------------------------------------------
// The Exit tab

const std::vector<Control> kExitControls = {
    // Return for INR Draw
    {"gbxReturnForINR", "QGroupBox", "Return for INR Draw"},
    {"dtpNextApp", "TShortDateEdit", nullptr, "Enter next appointment date"},
    {"btnPlus14", "QPushButton", "+ &14 days"},
    {"btnPlus28", "QPushButton", "+ &28 days"},
    {"dtpAppTime", "QTimeEdit"},
    {"ckbPlusDay", "QCheckBox", "next day callback",
     "Patient will be on the team list for the day following the draw date."},
    {"pnlNoDraw", "QFrame"},
    {"lblNoDrawCaption", "QLabel", "Do NOT draw on:"},
    {"lblNoDraw", "QLabel", ""},
    // Labs
    {"gbxLabs", "QGroupBox", "Labs"},
    {"ckbINROrder", "QCheckBox", "Order Local &INR draw"},
    {"ckbCBC", "QCheckBox", "Order Local C&BC"},
    // Dovra Data
    {"gbxDovra", "QGroupBox", "Dovra Data"},
    {"lblDovraPhone", "QLabel", "Phone:"},
    {"rbPhoneS", "QRadioButton", "&simple"},
    {"rbPhoneC", "QRadioButton", "co&mplex"},
    {"lblDovraVisit", "QLabel", "Visit:"},
    {"rbOVisit", "QRadioButton", "i&nitial office"},
    {"rbSoffice", "QRadioButton", "subse&quent office"},
    {"rbOclass", "QRadioButton", "&orientation class"},
    {"lblDovraLetter", "QLabel", "Letter:"},
    {"rbLetter", "QRadioButton", "&letter sent"},
    {"ckbNone", "QCheckBox", "Do not file data for this visit"},
    {"lblICDPrim", "QLabel", "Primary ICD-9:"},
    {"edtICD9", "QLineEdit", ""},
    // Completion and consults
    {"btnComp", "QPushButton", "&Complete visit"},
    {"btnTempSave", "QPushButton", "&Temp Save"},
    {"pnlConsult", "QFrame"},
    {"lbxConsult", "TWQListBox"},
    {"btnConsult", "QPushButton", "&OK"},
    {"btnCanCon", "QPushButton", "&Cancel"},
    // Letters and notes
    {"pnlLettNote", "QFrame"},
    {"btnMA", "QPushButton", "Missed &Appointment "},
    {"btnCV", "QPushButton", "Completed &Visit"},
    {"btnIntakeNote", "QPushButton", "Inta&ke Note"},
    {"btnInterimNote", "QPushButton", "Inte&rim Note"},
    {"btnDCstart", "QPushButton", "D&/C Note", "Click to create a Discharge Note."},
    // Missed appointment letter
    {"gbxMA", "QGroupBox", "Missed Appointment Letter"},
    {"lblMADate", "QLabel", "Missed Appointment Date:"},
    {"dtpMA", "TShortDateEdit"},
    {"lblMANewAppt", "QLabel", "New Appointment:"},
    {"lblNAppt", "QLabel", ""},
    {"lblMAInstr", "QLabel", "Enter/Edit Instructions:"},
    {"memMA", "QPlainTextEdit", ""},
    {"ckbMAInclInst", "QCheckBox", "Include Instructions in Note?",
     "Click to include patient instructions in your no-show note."},
    {"btnMAPreview", "QPushButton", "&Preview/Print"},
    {"btnMAClose", "QPushButton", "X"},
    // Completed visit letter
    {"gbxCA", "QGroupBox", "Completed Visit Letter"},
    {"rbMC", "QRadioButton", "&Meds Changed"},
    {"rbNoMC", "QRadioButton", "&No Med Change"},
    {"pnlMChange", "QFrame"},
    {"ckbHold", "QCheckBox", "&Hold dose for"},
    {"edtHDays", "QLineEdit", ""},
    {"lblHDays", "QLabel", "days"},
    {"ckbTake", "QCheckBox", "&Take"},
    {"edtTTabs", "QLineEdit", ""},
    {"lblTTabs", "QLabel", "tablets today"},
    {"ckbWS", "QCheckBox", "&Just see weekly dose schedule"},
    {"lblCL", "QLabel", "Edit/Add Text"},
    {"memCL", "QPlainTextEdit", ""},
    {"ckbCAInclInst", "QCheckBox", "Include in Note?", "Check to include patient instructions in your clinic note."},
    {"btnCVL", "QPushButton", "&OK", "Click to accept changes"},
    {"btnCA", "QPushButton", "X", "Click to close Completed Visit Letter dialog"},
    // The note editor and the discharge reasons
    {"gbxDC", "QGroupBox", "D/C from Anticoagulation Clinic note"},
    {"pnlDCTop", "QFrame"},
    {"lblDCInstr", "QLabel", "Select the appropriate checkbox for this D/C note. (Must select one)"},
    {"ckbPMove", "QCheckBox", "Pt moved from service area; transferring management to:"},
    {"edtPMove", "QLineEdit", ""},
    {"ckbPViol", "QCheckBox", "Pt violated Anticoagulation Treatment Agreement"},
    {"ckbPtDC", "QCheckBox", "D/C'd by"},
    {"edtPDC", "QLineEdit", ""},
    {"lblDCOn", "QLabel", "on"},
    {"dtpDC", "TShortDateEdit"},
    {"lblDCFor", "QLabel", "for (specify)"},
    {"memDC", "QPlainTextEdit", ""},
    {"ckbOther", "QCheckBox", "other (Click View/Edit to specify)"},
    {"btnDCGClose", "QPushButton", "X"},
    {"pnlDCNote", "QFrame"},
    {"lblNBox", "QLabel"},
    {"memDCnote", "QPlainTextEdit", ""},
    {"lblDCSign", "QLabel", "Sign:"},
    {"edtSigDC", "QLineEdit", ""},
    {"btnDC", "QPushButton", "&View/Edit"},
    {"btnDCsign", "QPushButton", "&Sign Note"},
};

const std::vector<State> kExitStates = {
    {"gbxReturnForINR", true, true}, {"dtpAppTime", false, false},   {"pnlNoDraw", false, true},
    {"gbxLabs", true, true},         {"gbxDovra", true, true},       {"edtICD9", true, true},
    {"btnComp", true, true},         {"btnTempSave", true, true},    {"pnlConsult", false, true},
    {"pnlLettNote", true, true},     {"gbxMA", false, true},         {"ckbMAInclInst", true, false},
    {"gbxCA", false, true},          {"pnlMChange", false, true},    {"lblCL", false, true},
    {"memCL", false, true},          {"ckbCAInclInst", true, false}, {"btnCVL", true, false},
    {"gbxDC", false, true},          {"edtPMove", true, false},      {"edtPDC", true, false},
    {"dtpDC", true, false},          {"memDC", false, true},         {"ckbOther", true, true},
};

const std::vector<Limit> kExitLimits = {{"edtICD9", 32767}, {"edtHDays", 1}, {"edtTTabs", 3}};

class ExitPageForm : public ::testing::Test {
protected:
    std::unique_ptr<QWidget> page{CreateExitPage()};
    QWidget *root() { return page.get(); }
};

TEST_F(ExitPageForm, HasEveryNamedControlWithItsCaptionAndHint)
{
    EXPECT_EQ(page->objectName(), "tsExit");
    checkControls(root(), kExitControls);
}

TEST_F(ExitPageForm, StartsInTheDesignState)
{
    checkStates(root(), kExitStates);
    checkLimits(root(), kExitLimits);
    EXPECT_TRUE(find<QAbstractButton>(root(), "ckbINROrder")->isChecked());
    EXPECT_FALSE(find<QAbstractButton>(root(), "ckbCBC")->isChecked());
    EXPECT_TRUE(find<QLineEdit>(root(), "edtICD9")->isReadOnly());
    EXPECT_EQ(find<QTimeEdit>(root(), "dtpAppTime")->displayFormat(), "HH:mm ");
    EXPECT_TRUE(find<QDateEdit>(root(), "dtpNextApp")->calendarPopup());
    EXPECT_EQ(find<QLineEdit>(root(), "edtSigDC")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(find(root(), "btnDC")->accessibleDescription(), "Click to view and edit Progress Note.");
    EXPECT_EQ(find(root(), "btnDCsign")->accessibleDescription(),
              "Click to apply your electronic signature to the Progress Note.");
}

TEST_F(ExitPageForm, MemosThatLineUpColumnsUseAFixedPitchFont)
{
    for (const char *name : {"memDCnote", "memMA", "memCL"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(isFixedPitch(find(root(), name)));
    }
}

TEST_F(ExitPageForm, DischargeReasonFieldsAreGreyUntilTheirReasonIsTicked)
{
    const QColor light3D(227, 227, 227);
    for (const char *name : {"edtPMove", "edtPDC", "dtpDC"}) {
        SCOPED_TRACE(name);
        QWidget *w = find(root(), name);
        EXPECT_FALSE(w->isEnabled());
        EXPECT_EQ(w->palette().color(QPalette::Disabled, QPalette::Base), light3D);
        EXPECT_EQ(w->palette().color(QPalette::Active, QPalette::Base), light3D);
    }
}

TEST_F(ExitPageForm, VisitTypesAreOneGroupOfRadioButtons)
{
    auto *phone = find<QRadioButton>(root(), "rbPhoneS");
    auto *letter = find<QRadioButton>(root(), "rbLetter");
    auto *office = find<QRadioButton>(root(), "rbOclass");
    phone->setChecked(true);
    letter->setChecked(true);
    EXPECT_FALSE(phone->isChecked());
    office->setChecked(true);
    EXPECT_FALSE(letter->isChecked());
    // The letter's own radio buttons are a group of their own.
    find<QRadioButton>(root(), "rbMC")->setChecked(true);
    EXPECT_TRUE(office->isChecked());
}

// The letter panels and the discharge note open in the place of the letters
// and notes panel, at left 3, top 203, 458 x 155 pixels (at least).
TEST_F(ExitPageForm, LetterPanelsOpenAtTheLetterPanelBounds)
{
    page->resize(1180, 720);
    page->show();
    for (const char *name : {"gbxMA", "gbxCA", "gbxDC"}) {
        SCOPED_TRACE(name);
        find(root(), "pnlLettNote")->hide();
        QWidget *panel = find(root(), name);
        panel->show();
        QApplication::processEvents();
        const QRect r = geometryIn(root(), panel);
        EXPECT_EQ(r.left(), 3);
        EXPECT_EQ(r.top(), 203);
        EXPECT_EQ(r.width(), 458);
        EXPECT_GE(r.height(), 155);
        panel->hide();
        find(root(), "pnlLettNote")->show();
    }
    EXPECT_EQ(find(root(), "pnlDCTop")->minimumHeight(), 102);
}

// For an intake or interim note the editor takes the whole page once the
// other panels are hidden and the group's width limit is lifted; the editor
// panel is at least 290 pixels high.
TEST_F(ExitPageForm, NoteEditorCanFillThePage)
{
    page->resize(1180, 720);
    page->show();
    for (const char *name :
         {"pnlLettNote", "gbxReturnForINR", "gbxLabs", "gbxDovra", "btnComp", "btnTempSave", "pnlDCTop", "btnDCGClose"})
        find(root(), name)->hide();
    QWidget *gbxDC = find(root(), "gbxDC");
    gbxDC->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    gbxDC->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    gbxDC->show();
    find(root(), "pnlDCNote")->show();
    QApplication::processEvents();
    const QRect r = geometryIn(root(), gbxDC);
    EXPECT_LE(r.left(), 3);
    EXPECT_LE(r.top(), 6);
    EXPECT_GE(r.width(), 1180 - 30);
    EXPECT_GE(r.height(), 720 - 30);
    EXPECT_GE(find(root(), "pnlDCNote")->height(), 290);
}

// ---------------------------------------------------------------------------
// The Utilities tab

const std::vector<Control> kUtilitiesControls = {
    {"lblPctGoal", "QLabel", "Percent in Goal last"},
    {"edtXDays", "QLineEdit", "30"},
    {"lblXDays", "QLabel", "days"},
    {"btnXPC", "QPushButton", "&%"},
    {"lblLoad", "QLabel", "45 day clinic load: "},
    {"btnTWeek", "QPushButton", "&Find"},
    {"lblLost", "QLabel", "Pts lost to follow up"},
    {"edtLTF", "QLineEdit", "30"},
    {"lblLTFDays", "QLabel", "days"},
    {"btnLost", "QPushButton", "&Lost"},
    {"lblUnlock", "QLabel", "Unlock Record:"},
    {"btnUnlock", "QPushButton", "U&nlock"},
    {"pnlPtLookUp", "QFrame"},
    {"lblPtList", "QLabel", "Anticoagulation Clinic Patient List:"},
    {"lblLast4", "QLabel", "Last 4 SSN"},
    {"orbxPTlU", "TWQComboBox"},
    {"btnUnlockRec", "QPushButton", "&Unlock"},
    {"btnCancelUnlock", "QPushButton", "&Cancel"},
    {"sbxXPC", "QScrollArea"},
    {"pnlPC", "QFrame"},
    {"lblXPC", "QLabel", "Percent in Goal:"},
    {"lblNotAtGoal", "QLabel", "Patients not at goal at last visit (or no last INR):"},
    {"memXPC", "QPlainTextEdit", ""},
    {"pnlTWeek", "QFrame"},
    {"lblBOX", "QLabel", "Date / Total Patients"},
    {"memTWeek", "QPlainTextEdit", ""},
    {"pnlXPC", "QLabel",
     "This looks for the last patient visit within the specified number of DAYS and returns the "
     "percentage of patients who were within the goal range on their last visit, as well as the names "
     "of the patients who were NOT in the goal, or had no INR at their last visit."},
    {"pnlCount", "QLabel",
     "Displays date and number of patients scheduled over the next 45 days.  Missing days have no "
     "scheduled patients"},
    {"pnlLTF", "QLabel", "Displays 'active' patients with no flow sheet activity over last n days (defaults to 30)."},
};

const std::vector<State> kUtilitiesStates = {
    {"pnlPtLookUp", false, true}, {"sbxXPC", false, true},   {"pnlPC", true, true},   {"pnlTWeek", true, true},
    {"pnlXPC", false, true},      {"pnlCount", false, true}, {"pnlLTF", false, true},
};

class UtilitiesPageForm : public ::testing::Test {
protected:
    std::unique_ptr<QWidget> page{CreateUtilitiesPage()};
    QWidget *root() { return page.get(); }
};

TEST_F(UtilitiesPageForm, HasEveryNamedControlWithItsCaption)
{
    EXPECT_EQ(page->objectName(), "tsSTAT");
    checkControls(root(), kUtilitiesControls);
    // The results panels live in the scroll box.
    EXPECT_TRUE(find(root(), "sbxXPC")->isAncestorOf(find(root(), "pnlPC")));
    EXPECT_TRUE(find(root(), "sbxXPC")->isAncestorOf(find(root(), "pnlTWeek")));
}

TEST_F(UtilitiesPageForm, StartsInTheDesignState)
{
    checkStates(root(), kUtilitiesStates);
    checkLimits(root(), {{"edtXDays", 3}, {"edtLTF", 3}});
    for (const char *name : {"memXPC", "memTWeek"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(find<QPlainTextEdit>(root(), name)->isReadOnly());
    }
}

TEST_F(UtilitiesPageForm, LockedPatientListShowsNameAndLastFour)
{
    auto *list = find<TWQComboBox>(root(), "orbxPTlU");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Caption(), "Choose a Patient whose Tandeo Record is locked.");
    EXPECT_EQ(list->Pieces(), "2,3");
    EXPECT_EQ(list->TabPositions(), "5,45");
    list->Items.Add("42^PATIENT,TEST^6789");
    EXPECT_EQ(list->Items.DisplayText(0), "PATIENT,TEST\t6789");
}

// ---------------------------------------------------------------------------
// The cosigner window

TEST(CosignForm, HasItsControlsAndStaysHiddenWhenCreated)
{
    TfrmCosign form;
    QApplication::processEvents();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), "Set Co-signer");
    EXPECT_EQ(form.size(), QSize(354, 208));
    checkControls(&form, {
                             {"pnlTop", "QLabel", "You must choose a co-signer before signing this document."},
                             {"edtCoSign", "QLineEdit", ""},
                             {"lbCoSign", "TWQListBox"},
                             {"butCoSign", "QPushButton", "&OK", "Click to accept the selected cosigner"},
                             {"butXCoSign", "QPushButton", nullptr, "Click to cancel co-signer selection"},
                         });
    EXPECT_TRUE(find(&form, "pnlTop")->font().bold());
    EXPECT_EQ(find(&form, "edtCoSign")->accessibleName(), "Enter the co-signer's name");
    auto *list = find<TWQListBox>(&form, "lbCoSign");
    EXPECT_EQ(list->Caption(), "Select the co-signer");
    list->Items.Add("7^SMITH,JOHN^Pharmacist");
    EXPECT_EQ(list->Items.DisplayText(0), "SMITH,JOHN Pharmacist");
}

// ---------------------------------------------------------------------------
// The bridging comments dialog

class BridgeCommentForm : public ::testing::Test {
protected:
    TBridgeCommentDlg dialog;
};

TEST_F(BridgeCommentForm, HasItsControlsAndStaysHiddenWhenCreated)
{
    QApplication::processEvents();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), "Bridging Comments");
    EXPECT_EQ(dialog.size(), QSize(297, 232));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    checkControls(&dialog, {
                               {"lblEnterComments", "QLabel", "Enter Comments:"},
                               {"memBridging", "QPlainTextEdit", ""},
                               {"btnOK", "QPushButton", "OK"},
                               {"btnCancel", "QPushButton", "Cancel"},
                           });
    auto *memo = find<QPlainTextEdit>(&dialog, "memBridging");
    EXPECT_TRUE(isFixedPitch(memo));
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(find<QPushButton>(&dialog, "btnOK")->isDefault());
    // A long comment wraps at the memo's width, never behind its edge, and
    // stays one line of the comments.
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    memo->setPlainText(QStringLiteral("Hold enoxaparin 24 hours before the procedure and resume the evening after"));
    dialog.show();
    QApplication::processEvents();
    EXPECT_FALSE(memo->horizontalScrollBar()->isVisible());
    EXPECT_GT(memo->document()->firstBlock().layout()->lineCount(), 1);
    EXPECT_EQ(LinesOf(memo).size(), 1);
}

TEST_F(BridgeCommentForm, OkAcceptsAndCancelOrEscapeRejects)
{
    struct Case {
        const char *how;
        int result;
    };
    for (const Case c :
         {Case{"btnOK", QDialog::Accepted}, Case{"btnCancel", QDialog::Rejected}, Case{"Escape", QDialog::Rejected}}) {
        SCOPED_TRACE(c.how);
        dialog.setResult(-1);
        dialog.open();
        ASSERT_TRUE(dialog.isVisible());
        if (QString::fromLatin1(c.how) == "Escape")
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(find<QPushButton>(&dialog, c.how), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), c.result);
    }
}

} // namespace
