// The main window's forms: every named control of the header, the menus and the four flow-sheet tabs, with its type,
// caption, hint, limit and initial state.
#include <gtest/gtest.h>

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QValueAxis>

#include <algorithm>
#include <memory>
#include <vector>

#include "common/widgets/WQCtrls.h"
#include "flowsheet/fAnticoagulator.h"
#include "support/FormChecks.h"

namespace {

using FormChecks::Checked;
using FormChecks::Control;
using FormChecks::Limit;
using FormChecks::State;

struct Form {
    const char *root; // objectName of the form's root widget
    std::vector<Control> controls;
    std::vector<State> states = {};
    std::vector<Checked> checks = {};
    std::vector<Limit> limits = {};
};

// ---------------------------------------------------------------------------
// The tables

const Form kMainWindow{
    "TfrmZavuruzoredaz",
    {
        {"pcMain", "QTabWidget"},
        {"pnlHeader", "QWidget"},
        {"tsDem", "QWidget", "Demographics"},
        {"tsUp", "QWidget", "Pt Preferences"},
        {"tsFlow", "QWidget", "Flowsheet"},
        {"tsInfo", "QWidget", "Enter Information"},
        {"tsExit", "QWidget", "Exit"},
        {"tsSTAT", "QWidget", "Utilities"},
        {"mnuFile", "QMenu", "&File"},
        {"mnuExit", "QAction", "E&xit"},
        {"mnuEdit", "QMenu", "&Edit"},
        {"mnuUndo", "QAction", "&Undo"},
        {"mnuCut", "QAction", "Cu&t"},
        {"mnuCopy", "QAction", "&Copy"},
        {"mnuPaste", "QAction", "&Paste"},
        {"mnuView", "QMenu", "&View"},
        {"mnuDemographics", "QAction", "&Demographics"},
        {"mnuPtPreferences", "QAction", "&Pt Preferences"},
        {"mnuFlowsheet", "QAction", "&Flowsheet"},
        {"mnuEnterInfo", "QMenu", "&Enter Information"},
        {"mnuOutsideLab", "QAction", "Enter Outside Lab Data"},
        {"mnuNewEntry", "QAction", "New Flow Sheet Entry"},
        {"Complications1", "QAction", "Complications"},
        {"mnuExitTab", "QAction", "Ex&it Tab"},
        {"mnuUtilities", "QAction", "&Utilities"},
        {"mnuHelp", "QMenu", "&Help"},
        {"mnuContents", "QAction", "&Contents"},
        {"mnuLastBrokerCall", "QAction", "&Last Broker Call"},
        {"mnuAbout", "QAction", "&About Tandeo"},
    },
};

const Form kHeader{
    "pnlHeader",
    {
        {"lblPname", "QLabel"},
        {"lblSSN", "QLabel"},
        {"pnlINR", "QFrame"},
        {"lblLastINR", "QLabel", "Last INR:"},
        {"lblINRval", "QLabel"},
        {"lblINRdt", "QLabel", nullptr, "last INR date"},
        {"lblAutoPrim", "QLabel", "Primary Indication:"},
        {"lblAutoPrimText", "QLabel"},
        {"lblAutoSec", "QLabel", "Secondary Indication:"},
        {"lblAutoSecText", "QLabel"},
        {"lblIndic", "QLabel", "Primary Indication:"},
        {"cbxIndic", "TWQComboBox"},
        {"lblINRGoal", "QLabel", "INR Goal:"},
        {"cbxINRGoal", "QComboBox", nullptr, "Choose the INR range you'd like the patient to achieve"},
        {"lblSite", "QLabel", "Clinic Name:"},
        {"cbxSite", "TWQComboBox"},
        {"gbxContact", "QGroupBox", "Official Contact Information"},
        {"lblSadr1", "QLabel"},
        {"lblSadr2", "QLabel"},
        {"lblSadr3", "QLabel"},
        {"lblCSZ", "QLabel"},
        {"lblHfone", "QLabel", "Home Phone:"},
        {"lblWfone", "QLabel", "Work Phone:"},
        {"gbxINRset", "QGroupBox", "Set Other Goal Range"},
        {"lblMin", "QLabel", "Minimum:"},
        {"edtMin", "QLineEdit"},
        {"lblMax", "QLabel", "Maximum:"},
        {"edtMax", "QLineEdit"},
        {"btnNGOK", "QPushButton", "OK"},
        {"btnNGClose", "QPushButton", "X"},
        {"lblMSG", "QLabel", "Pt has not given permission to leave anticoag messages on answering machine. "},
        {"lblSign", "QLabel", "Pt does not have a signed agreement."},
        {"lblComplex", "QLabel"},
        {"lblPMsg", "QLabel"},
    },
    {
        {"pnlINR", true, true},
        {"gbxContact", true, true},
        {"gbxINRset", false, true},
        {"lblAutoPrim", false, true},
        {"lblAutoPrimText", false, true},
        {"lblAutoSec", false, true},
        {"lblAutoSecText", false, true},
        {"lblComplex", false, true},
        {"lblPMsg", false, true},
        {"lblMSG", true, true},
        {"lblSign", true, true},
    },
};

const Form kDemographics{
    "tsDem",
    {
        {"chrtINR", "QChartView"},
        {"gbxPC", "QGroupBox",
         "Percent in Goal (stable):", "Excludes visits in which the patient was considered COMPLEX"},
        {"lblPCgoal", "QLabel"},
        {"lbldenom", "QLabel", "of X INR values:"},
        {"btnSwitch", "QPushButton", "&Switch",
         "This button toggles Percent in Goal to include or exclude visits in which the patient was considered "
         "Complex"},
        {"gbxShow", "QGroupBox", "Show Rate"},
        {"lblRSR", "QLabel"},
        {"lblPctOfVisits", "QLabel", "of x visits available"},
        {"gbxLastHCT", "QGroupBox", "Last HCT"},
        {"lblHCT", "QLabel"},
        {"lblHCTdate", "QLabel"},
        {"btnRemind", "QPushButton", "Set &Reminder"},
        {"pnlRemind", "QFrame"},
        {"lblRemindDate", "QLabel", "Reminder Date:"},
        {"dtpRemind", "TShortDateEdit", nullptr, "Choose the date for the reminder."},
        {"lblRemindText", "QLabel", "Reminder Text:"},
        {"memRemind", "QPlainTextEdit"},
        {"btnRemOK", "QPushButton", "&OK"},
        {"btnRemCan", "QPushButton", "&Cancel"},
        {"btnRemClear", "QPushButton", "C&lear Reminder"},
        {"pnlNewPt", "QFrame"},
        {"lblNewPtTitle", "QLabel", "New Patient Entry Instructions"},
        {"btnCloseInstr", "QPushButton", "X", "Close New Patient Entry Instructions"},
        {"memNewPtInst", "QPlainTextEdit"},
    },
    {
        {"chrtINR", true, true},
        {"gbxPC", true, true},
        {"gbxShow", true, true},
        {"gbxLastHCT", true, true},
        {"btnRemind", true, true},
        {"pnlRemind", false, true},
        {"pnlNewPt", false, true},
    },
};

const Form kPreferences{
    "tsUp",
    {
        {"gbxUpdate", "QGroupBox", "Update Patient Information"},
        {"lblSpInE", "QLabel", "Special  Instructions:"},
        {"memSpInE", "QPlainTextEdit"},
        {"lblRisk", "QLabel", "Secondary Indication(s) / Risks:"},
        {"memRisk", "QPlainTextEdit"},
        {"ckbIncludeRisksInNote", "QCheckBox", "Include in Note?"},
        {"lblDur", "QLabel", "Duration:"},
        {"edtDur", "QLineEdit", nullptr, "Enter the expected duration of treatment in days"},
        {"lblSDate", "QLabel", "Start Date:"},
        {"edtSDate", "QLineEdit", nullptr, "Enter the date of enrollment in the Anticoagulation Clinic"},
        {"lblODate", "QLabel", "Orientation Date:"},
        {"edtODate", "QLineEdit"},
        {"lblStop", "QLabel", "Stop Date:"},
        {"edtStop", "QLineEdit"},
        {"ckbMsg", "QCheckBox", "Pt has given permission to leave anticoag msg on msg machine"},
        {"ckbPmsg", "QCheckBox", "Pt has given permission to leave msg with person(s) listed below:"},
        {"memPeople", "QPlainTextEdit"},
        {"ckbAMmeds", "QCheckBox", "Takes meds in A.M."},
        {"lblComplexity", "QLabel", "Level of complexity:"},
        {"rbStand", "QRadioButton", "Standard"},
        {"rbComp", "QRadioButton", "Complex"},
        {"ckbSA", "QCheckBox", "Signed Agreement"},
        {"ckbDC", "QCheckBox", "d/c from clinic"},
        {"ckbRestrict", "QCheckBox", "Restrict draw days"},
        {"pnlRestrict", "QFrame"},
        {"lblNoDrawsOn", "QLabel", "No draws on:"},
        {"ckbRM", "QCheckBox", "M", "Monday"},
        {"ckbRT", "QCheckBox", "T", "Tuesday"},
        {"ckbRW", "QCheckBox", "W", "Wednesday"},
        {"ckbRTh", "QCheckBox", "Th", "Thursday"},
        {"ckbRF", "QCheckBox", "F", "Friday"},
        {"btnROK", "QPushButton", "&OK"},
        {"btnRCan", "QPushButton", "X"},
        {"ckbBridging", "QCheckBox", "Eligible for LMWH Bridging",
         "Patient is eligible for perioperative Low Molecular Weight Heparin Bridging"},
        {"ckbBridgeComments", "QCheckBox", "View/Edit Bridging Comments"},
        {"btnCUpdate", "QPushButton", "&Apply", "Apply changes and continue"},
        {"btnSExit", "QPushButton", "&Save/Exit", "Save changes and close the program.  No flowsheet entry is made."},
    },
    {
        {"edtStop", true, false},
        {"lblStop", true, false},
        {"memPeople", true, false},
        {"pnlRestrict", false, true},
        {"ckbBridgeComments", false, true},
        {"btnSExit", true, true},
    },
    {
        {"ckbIncludeRisksInNote", true},
        {"rbStand", true},
        {"rbComp", false},
        {"ckbRestrict", false},
    },
    // No edit limit: a longer text loaded from the record must stay whole;
    // what the user types is limited by the window's key and paste filter.
    {
        {"edtDur", 32767},
        {"edtSDate", 32767},
        {"edtODate", 32767},
        {"edtStop", 32767},
    },
};

const Form kFlowsheet{
    "tsFlow",
    {
        {"lblACAct", "QLabel", "Anticoagulation Activity (in order of INR entry)"},
        {"stgAC", "QTableWidget", nullptr, "Select ROW to see comments."},
        {"btnEdit", "QPushButton", "&Edit"},
        {"sbxComm", "QScrollArea"},
        {"lblFS", "QLabel", "Comments:"},
        {"memComm", "QPlainTextEdit"},
        {"gbxEdit", "QGroupBox", "EDIT MODE"},
        {"lblEditDate", "QLabel", "Date:"},
        {"dtpEdit", "TShortDateEdit", nullptr, "Enter activity date"},
        {"lblEditINR", "QLabel", "INR:"},
        {"edtEditINR", "QLineEdit", nullptr, "Enter INR value"},
        {"lblEditPN", "QLabel", "Pt Notified:"},
        {"edtPN", "QLineEdit", nullptr, "Indicate notification mode."},
        {"lblEditTWD", "QLabel", "TWD:"},
        {"edtTWD", "QLineEdit", nullptr,
         "Total Weekly Dosage. Cannot edit this field as it relates to the daily dosing."},
        {"lblEditDuz", "QLabel", "Entered By:"},
        {"lblEditCom", "QLabel", "Comments:"},
        {"memEDIT", "QPlainTextEdit", nullptr, "Enter comments."},
        {"ckbEditDel", "QCheckBox", "&Delete Entire Entry", "Check to delete entire flowsheet entry upon commitment."},
        {"ckbEditCompR", "QCheckBox", "&Remove Complication(s)", "Check to remove complications from flowsheet entry."},
        {"btnEditOK", "QPushButton", "&OK"},
        {"btnEditCan", "QPushButton", "&Cancel"},
    },
    {
        {"gbxEdit", false, true},
        {"sbxComm", true, true},
        {"btnEdit", true, true},
        {"stgAC", true, true},
    },
};

const Form kEnterInfo{
    "tsInfo",
    {
        {"pcInfo", "QTabWidget"},
        {"tsOLD", "QWidget", "Enter Outside Lab Data"},
        {"tsNewFSEntry", "QWidget", "New Flow Sheet Entry"},
        {"tsComplications", "QWidget", "Complications"},
        {"tsHidden", "QWidget"},
        // Outside lab
        {"gbxOutsideLab", "QGroupBox", "Outside Lab"},
        {"lblNewInr", "QLabel", "INR:"},
        {"edtNewInr", "QLineEdit"},
        {"lblINRDate", "QLabel", "Date:"},
        {"dtpINR", "TShortDateEdit"},
        {"lblLoc", "QLabel", "Location of lab test:"},
        {"edtLoc", "QLineEdit"},
        {"lblLPhone", "QLabel", "Lab Phone:"},
        {"edtLPhone", "QLineEdit"},
        {"lblLFax", "QLabel", "Lab Fax:"},
        {"edtLFax", "QLineEdit"},
        {"lblNewHCT", "QLabel", "HCT:"},
        {"edtNewHCT", "QLineEdit"},
        {"btnINRClose", "QPushButton", "&OK"},
        {"btnCancel", "QPushButton", "&Cancel"},
        {"lblHistory", "QLabel", "Add as historical entry?"},
        {"btnYHx", "QPushButton", "&Yes"},
        {"btnNHx", "QPushButton", "&No"},
        {"pnlFeeBasis", "QFrame"},
        {"lblFeeBasis", "QLabel", "Fee Basis?"},
        {"rbFeeNo", "QRadioButton", "No"},
        {"rbFeePrim", "QRadioButton", "Primary"},
        {"rbFeeSec", "QRadioButton", "Secondary"},
        {"lblExp", "QLabel", "Expiration Date:"},
        {"dtpExp", "TShortDateEdit"},
        {"dtpLAB", "TShortDateEdit"},
        // New flow-sheet entry
        {"pnlNComm", "QFrame"},
        {"lblFSentry", "QLabel", "New Flow Sheet Entry:"},
        {"lblTemp", "QLabel", "Incomplete Entry"},
        {"lblNINRcap", "QLabel", "INR:"},
        {"lblNINRval", "QLabel"},
        {"lblNidateCap", "QLabel", "INR Date:"},
        {"lblNidate", "QLabel"},
        {"lblNdateCap", "QLabel", "Note Date:"},
        {"lblNdate", "QLabel"},
        {"lblNTWDcap", "QLabel", "TWD:"},
        {"lblNTWDval", "QLabel"},
        {"lblPtNote", "QLabel", "Pt Notice:"},
        {"edtPtNote", "QLineEdit"},
        {"lblNCom", "QLabel", "Comments:"},
        {"memNCom", "QPlainTextEdit"},
        {"btnClose", "QPushButton", "&OK"},
        {"btnCanEnt", "QPushButton", "&Cancel"},
        {"btnNEntry", "QPushButton", "&Update"},
        {"btnNoINR", "QPushButton", "C&lear INR"},
        {"btnMissedAppt", "QPushButton", "&Missed Appt"},
        // Daily dosing
        {"gbxDailyDosing", "QGroupBox", "Current Daily Dosing"},
        {"lblDaySun", "QLabel", "Sun"},
        {"lblDayMon", "QLabel", "Mon"},
        {"lblDayTue", "QLabel", "Tue"},
        {"lblDayWed", "QLabel", "Wed"},
        {"lblDayThu", "QLabel", "Thur"},
        {"lblDayFri", "QLabel", "Fri"},
        {"lblDaySat", "QLabel", "Sat"},
        {"lblTotals", "QLabel", "Totals"},
        {"lblTabletsRow", "QLabel", "tablets:"},
        {"lblMgsRow", "QLabel", "mgs:"},
        {"edtCTSun", "QLineEdit"},
        {"edtCTMon", "QLineEdit"},
        {"edtCTTue", "QLineEdit"},
        {"edtCTWed", "QLineEdit"},
        {"edtCTThu", "QLineEdit"},
        {"edtCTFri", "QLineEdit"},
        {"edtCTSat", "QLineEdit"},
        {"edtCMSun", "QLineEdit"},
        {"edtCMMon", "QLineEdit"},
        {"edtCMTue", "QLineEdit"},
        {"edtCMWed", "QLineEdit"},
        {"edtCMThu", "QLineEdit"},
        {"edtCMFri", "QLineEdit"},
        {"edtCMSat", "QLineEdit"},
        {"edtTotT", "QLineEdit"},
        {"edtTotM", "QLineEdit"},
        {"btnDD", "QPushButton", "Change &daily dosing"},
        {"btnCanDose", "QPushButton", "&Cancel"},
        {"lblAM", "QLabel", "Takes AM meds"},
        {"lblPS", "QLabel", "Pill Strength (mg):"},
        {"cboPS", "TWQComboBox"},
        {"ckbTWD", "QCheckBox", "Record total weekly dose"},
        // Complications
        {"pnlMajorC", "QGroupBox", "Major"},
        {"ckbMCH", "QCheckBox", "Resulting in hospitalization",
         "Major Bleeding Complication: Resulting in Hospitalization"},
        {"ckbMCtran", "QCheckBox", "Requiring transfusion of 2 or more units",
         "Major Bleeding Complication: Requiring transfusion of 2 or more units of blood"},
        {"ckbMChgb", "QCheckBox", "Drop in hemoglobin of 2gm/dl or more",
         "Major Bleeding Complication: Drop in Hemoglobin of 2 milligrams per deciliter or more"},
        {"ckbMCR", "QCheckBox", "Bleed into critical area or organ",
         "Major Bleed into critical area or organ (e.g., Intracranial, Retroperitoneal, etc.)"},
        {"ckbMCDeath", "QCheckBox", "Death", "Major Bleeding Complication: Resulting in Death"},
        {"ckbMCother", "QCheckBox", "Other (add comment)", "Other Major Bleeding Complication: add comment"},
        {"gbxMinorC", "QGroupBox", "Minor"},
        {"ckbMinorC", "QCheckBox", ""},
        {"memMinorC", "QPlainTextEdit"},
        {"gbxThrombosis", "QGroupBox", "Thrombosis"},
        {"lblThrombosis", "QLabel", "Any recurrence of thromobotic event (DVT, PE, TIA, CVA, arterial thrombus)"},
        {"ckbTT", "QCheckBox", "Thrombotic event: EXPLAIN"},
        {"ckbCC", "QCheckBox", "Complication Comment:"},
        {"gbxComments", "QGroupBox", "Comments:"},
        {"memMCother", "QPlainTextEdit"},
        {"lblCompDate", "QLabel", "Date of complication:"},
        {"dtpComp", "TShortDateEdit", nullptr, "Enter the date when the complication occurred"},
        {"btnFileC", "QPushButton", "File complication and &EXIT"},
        {"btnCCom", "QPushButton", "&File on completion"},
        {"btnXComp", "QPushButton", "&Cancel"},
        {"lblZOLReminder", "QLabel",
         "Reminder: Enter any and all observed adverse events into the Quorra (ZOL) package using Korvane."},
        // The page without a tab
        {"lblEntryComplete", "QLabel",
         "Flow Sheet Entry Complete!\n\nProceed to the Exit tab to complete your visit, the Complications tab to "
         "document a bleed \nor clot, or return to any tab to modify your entry."},
    },
    {
        {"lblHistory", false, true},  {"btnYHx", false, true},   {"btnNHx", false, true},
        {"pnlFeeBasis", false, true}, {"dtpExp", false, true},   {"dtpLAB", false, true},
        {"pnlNComm", true, true},     {"lblTemp", false, true},  {"btnNEntry", false, true},
        {"btnCanDose", false, true},  {"lblAM", false, true},    {"btnDD", true, true},
        {"cboPS", true, true},        {"edtCTSun", true, false}, {"edtCTMon", true, false},
        {"edtCTTue", true, false},    {"edtCTWed", true, false}, {"edtCTThu", true, false},
        {"edtCTFri", true, false},    {"edtCTSat", true, false}, {"edtCMSun", true, false},
        {"edtCMMon", true, false},    {"edtCMTue", true, false}, {"edtCMWed", true, false},
        {"edtCMThu", true, false},    {"edtCMFri", true, false}, {"edtCMSat", true, false},
        {"edtTotT", true, false},     {"edtTotM", true, false},  {"gbxComments", false, true},
        {"btnFileC", true, true},
    },
    {
        {"ckbTWD", true},
        {"ckbCC", false},
    },
    {
        {"edtNewInr", 6},
        {"edtLoc", 30},
        {"edtNewHCT", 6},
    },
};

class FormsMain : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_window = new TfrmZavuruzoredaz; }
    static void TearDownTestSuite()
    {
        delete s_window;
        s_window = nullptr;
    }

    template <typename T = QObject> static T *find(const char *name) { return FormChecks::find<T>(s_window, name); }

    // Checks every row of a form's tables inside that form's root widget.
    static void checkForm(const Form &form)
    {
        QObject *root = s_window;
        if (s_window->objectName() != QLatin1String(form.root))
            root = find(form.root);
        ASSERT_NE(root, nullptr) << form.root;
        FormChecks::checkControls(root, form.controls);
        FormChecks::checkStates(root, form.states);
        FormChecks::checkChecks(root, form.checks);
        FormChecks::checkLimits(root, form.limits);
    }

    static TfrmZavuruzoredaz *s_window;
};

TfrmZavuruzoredaz *FormsMain::s_window = nullptr;

TEST_F(FormsMain, MainWindowHasTheSixTabsAndTheMenus)
{
    checkForm(kMainWindow);
    auto *tabs = find<QTabWidget>("pcMain");
    ASSERT_NE(tabs, nullptr);
    const char *order[] = {"tsDem", "tsUp", "tsFlow", "tsInfo", "tsExit", "tsSTAT"};
    ASSERT_EQ(tabs->count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(tabs->widget(i)->objectName(), QLatin1String(order[i]));
    EXPECT_EQ(tabs->currentWidget()->objectName(), "tsDem");

    auto *lastCall = find<QAction>("mnuLastBrokerCall");
    EXPECT_FALSE(lastCall->isVisible());
    EXPECT_FALSE(lastCall->isEnabled());

    // The Enter Information submenu holds its three pages.
    auto *enterInfo = find<QMenu>("mnuEnterInfo");
    ASSERT_EQ(enterInfo->actions().size(), 3);
    EXPECT_EQ(enterInfo->actions().at(2)->objectName(), "Complications1");

    // The window fits a 1280 x 1024 screen with its frame and a task bar.
    EXPECT_LE(s_window->width(), 1280);
    EXPECT_LE(s_window->height(), 980);
    EXPECT_GE(s_window->width(), 1100);
}

TEST_F(FormsMain, HeaderHasTheIndicationGoalClinicAndContactRows)
{
    checkForm(kHeader);
    auto *goal = find<QComboBox>("cbxINRGoal");
    ASSERT_NE(goal, nullptr);
    const QStringList items = {"1.5-2.5", "2.0-3.0", "2.5-3.5", "Other"};
    ASSERT_EQ(goal->count(), items.size());
    for (int i = 0; i < goal->count(); ++i)
        EXPECT_EQ(goal->itemText(i), items.at(i));
    EXPECT_EQ(goal->currentText(), "");

    auto *site = find<TWQComboBox>("cbxSite");
    EXPECT_TRUE(site->ListItemsOnly());
    EXPECT_TRUE(site->Sorted());
    EXPECT_EQ(site->Pieces(), "1");
    EXPECT_EQ(find<TWQComboBox>("cbxIndic")->Pieces(), "1");

    // The other-goal group shows in place of the contact group.
    auto *otherGoal = find<QWidget>("gbxINRset");
    auto *contact = find<QWidget>("gbxContact");
    EXPECT_EQ(otherGoal->parentWidget(), contact->parentWidget());
    // Both keep their room while hidden, so swapping them does not move the tabs.
    EXPECT_TRUE(otherGoal->sizePolicy().retainSizeWhenHidden());
    EXPECT_TRUE(contact->sizePolicy().retainSizeWhenHidden());
}

TEST_F(FormsMain, DemographicsTabHasTheChartAndItsGroups)
{
    checkForm(kDemographics);
    auto *view = find<QChartView>("chrtINR");
    ASSERT_NE(view->chart(), nullptr);
    EXPECT_EQ(view->chart()->title(), "INR");
    EXPECT_FALSE(view->chart()->legend()->isVisible());
    const auto series = view->chart()->series();
    ASSERT_EQ(series.size(), 1);
    EXPECT_EQ(series.at(0)->objectName(), "serINR");
    EXPECT_TRUE(qobject_cast<QLineSeries *>(series.at(0))->pointsVisible());
    const auto left = view->chart()->axes(Qt::Vertical);
    ASSERT_EQ(left.size(), 1);
    auto *axis = qobject_cast<QValueAxis *>(left.at(0));
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->min(), 0.0);
    EXPECT_EQ(axis->max(), 7.0);
    EXPECT_EQ(axis->tickInterval(), 1.0);

    const QStringList lines = find<QPlainTextEdit>("memNewPtInst")->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(lines.at(0), "");
    EXPECT_EQ(lines.at(1), "Items in Yellow & tagged with an asterisk (*) on each tab should be addressed.");
    EXPECT_EQ(lines.at(10), "Exit by choosing either 'Temp Save'  or 'Complete Visit'.  Temp Save will allow for ");
    EXPECT_EQ(lines.at(15), "Note that lab orders must then be signed in Korvane.");
    EXPECT_TRUE(find<QPlainTextEdit>("memNewPtInst")->isReadOnly());
}

TEST_F(FormsMain, PreferencesTabHasTheUpdateGroup)
{
    checkForm(kPreferences);
    EXPECT_TRUE(find<QPlainTextEdit>("memPeople")->isReadOnly());
}

TEST_F(FormsMain, FlowsheetTabHasTheGridAndTheEditGroup)
{
    checkForm(kFlowsheet);
    auto *grid = find<QTableWidget>("stgAC");
    const QStringList headers = {"INR date", "INR", "Pt Notice", "TWD", "Comp"};
    const int widths[] = {66, 53, 53, 53, 42};
    ASSERT_EQ(grid->columnCount(), 5);
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(grid->horizontalHeaderItem(c)->text(), headers.at(c));
        // Design width, or wider where the heading needs it.
        EXPECT_GE(grid->columnWidth(c), widths[c]);
        EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c));
        EXPECT_LE(grid->columnWidth(c), std::max(widths[c], grid->horizontalHeader()->sectionSizeHint(c)));
    }
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_TRUE(grid->showGrid());
    EXPECT_FALSE(grid->verticalHeader()->isVisibleTo(grid));
    EXPECT_EQ(grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_TRUE(find<QPlainTextEdit>("memComm")->isReadOnly());
    EXPECT_TRUE(find<QLineEdit>("edtTWD")->isReadOnly());
    EXPECT_GE(find<QWidget>("btnEdit")->minimumWidth(), 75);
}

TEST_F(FormsMain, EnterInformationTabHasItsPagesAndAHiddenOne)
{
    checkForm(kEnterInfo);
    auto *pages = find<QTabWidget>("pcInfo");
    const char *order[] = {"tsOLD", "tsNewFSEntry", "tsComplications", "tsHidden"};
    ASSERT_EQ(pages->count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pages->widget(i)->objectName(), QLatin1String(order[i]));
        EXPECT_EQ(pages->isTabVisible(i), i != 3) << order[i];
    }
    EXPECT_EQ(pages->currentWidget()->objectName(), "tsOLD");

    auto *strength = find<TWQComboBox>("cboPS");
    const QStringList strengths = {"1", "2", "2.5", "3", "4", "5", "6", "7.5", "10"};
    EXPECT_EQ(strength->Items.Records(), strengths);
    EXPECT_EQ(strength->MaxLength(), 4);
    EXPECT_TRUE(strength->ListItemsOnly());

    EXPECT_TRUE(find<QLineEdit>("edtTotT")->isReadOnly());
    EXPECT_TRUE(find<QLineEdit>("edtTotM")->isReadOnly());

    const QStringList minor = find<QPlainTextEdit>("memMinorC")->toPlainText().split('\n');
    const QStringList expected = {"Any other bleeding complication  (ecchymosis, ",
                                  "epistaxis, hematuria, etc.)  without a definable ",
                                  "cause (i.e. hematuria r/t UTI, bruise r/t trauma, ", "epistaxis r/t URI, etc.)."};
    EXPECT_EQ(minor, expected);
    EXPECT_TRUE(find<QPlainTextEdit>("memMinorC")->isReadOnly());
}

// Index in the window's focus chain of the first widget that is w or inside w.
int focusIndex(QWidget *window, QWidget *w)
{
    int i = 0;
    QWidget *it = window;
    do {
        it = it->nextInFocusChain();
        if ((it == w || w->isAncestorOf(it)) && it->focusPolicy() != Qt::NoFocus)
            return i;
        ++i;
    } while (it != window);
    return -1;
}

TEST_F(FormsMain, KeyboardOrderFollowsTheReadingOrder)
{
    const std::vector<std::vector<const char *>> chains = {
        {"cbxIndic", "cbxINRGoal", "cbxSite", "edtMin", "edtMax", "btnNGOK", "pcMain"},
        {"pcMain", "chrtINR", "btnSwitch", "btnRemind", "dtpRemind", "memRemind", "btnRemOK", "btnRemClear"},
        {"edtSDate", "edtODate",   "edtDur",  "edtStop",     "rbStand",   "ckbSA",
         "ckbDC",    "ckbAMmeds",  "ckbMsg",  "ckbPmsg",     "memPeople", "ckbRestrict",
         "ckbRM",    "ckbRF",      "btnROK",  "ckbBridging", "memSpInE",  "ckbIncludeRisksInNote",
         "memRisk",  "btnCUpdate", "btnSExit"},
        {"stgAC", "btnEdit", "memComm", "dtpEdit", "edtEditINR", "edtPN", "memEDIT", "ckbEditDel", "btnEditOK"},
        {"edtNewInr", "dtpINR", "edtLoc", "edtLPhone", "edtLFax", "edtNewHCT", "btnINRClose", "btnCancel", "btnYHx"},
        {"edtPtNote", "memNCom", "btnClose", "btnCanEnt", "btnNoINR", "btnMissedAppt", "edtCTSun", "edtCTSat",
         "edtCMSun", "edtCMSat", "btnDD", "cboPS", "ckbTWD"},
        {"ckbMCH", "ckbMCother", "ckbMinorC", "ckbTT", "dtpComp", "ckbCC", "memMCother", "btnFileC", "btnCCom",
         "btnXComp"},
    };
    for (const auto &chain : chains) {
        int previous = -1;
        const char *previousName = "";
        for (const char *name : chain) {
            auto *w = find<QWidget>(name);
            ASSERT_NE(w, nullptr) << name;
            const int index = focusIndex(s_window, w);
            EXPECT_GT(index, previous) << name << " should follow " << previousName;
            previous = index;
            previousName = name;
        }
    }
}

} // namespace
