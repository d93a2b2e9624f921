// The pictures of the forms: the splash and about windows, the Dovra data
// window, every tab of the main window filled with a sample patient, the Exit
// and Utilities pages in their other states, and the
// bridging comments dialog.
#include <QAbstractButton>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QWidget>

#include <memory>

#include "Shots.h"
#include "app/fAbout.h"
#include "app/fSplash.h"
#include "common/widgets/WQCtrls.h"
#include "encounter/fDovra.h"
#include "flowsheet/fAnticoagulator.h"
#include "flowsheet/fBridgeComment.h"
#include "flowsheet/fPageForms.h"

namespace {

// The child of root with that object name.
template <typename T = QWidget> T *find(const QObject *root, const char *name)
{
    return root->findChild<T *>(QString::fromLatin1(name));
}

void setText(TfrmZavuruzoredaz *w, const char *name, const QString &text)
{
    QObject *o = w->findChild<QObject *>(QString::fromLatin1(name));
    if (auto *label = qobject_cast<QLabel *>(o))
        label->setText(text);
    else if (auto *edit = qobject_cast<QLineEdit *>(o))
        edit->setText(text);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(o))
        memo->setPlainText(text);
    else if (auto *combo = qobject_cast<QComboBox *>(o))
        combo->setEditText(text);
    else if (auto *wq = qobject_cast<TWQComboBox *>(o))
        wq->setText(text);
}

// Sample values of a patient, so that the pictures show the layout as a
// clinician sees it after start-up.
void fillSample(TfrmZavuruzoredaz *w)
{
    setText(w, "lblPname", "PATIENT,TEST ALBERT ");
    setText(w, "lblSSN", "123-45-6789");
    setText(w, "lblINRval", "2.4");
    setText(w, "lblINRdt", "03/05/15");
    auto *indic = w->findChild<TWQComboBox *>("cbxIndic");
    indic->Items.AddStrings({"Atrial Fibrillation^I48.91", "Deep Vein Thrombosis^I82.409", "Other"});
    indic->setItemIndex(0);
    auto *site = w->findChild<TWQComboBox *>("cbxSite");
    site->Items.AddStrings({"ANTICOAGULATION CLINIC^12", "CARDIOLOGY ANTICOAG^14"});
    site->setItemIndex(0);
    w->findChild<QComboBox *>("cbxINRGoal")->setCurrentIndex(1);
    setText(w, "lblSadr1", "1234 MAPLE STREET ");
    setText(w, "lblSadr2", "APT 5 ");
    setText(w, "lblSadr3", "");
    setText(w, "lblCSZ", "SPRINGFIELD,  OR  97477 ");
    setText(w, "lblHfone", "Home Phone: (541) 555-0100 ");
    setText(w, "lblWfone", "Work Phone: (541) 555-0199 ");
    setText(w, "lblPCgoal", "67%");
    setText(w, "lbldenom", "of 12 INR values:");
    setText(w, "lblRSR", "92%");
    setText(w, "lblPctOfVisits", "of 25 visits:");
    setText(w, "lblHCT", "41.2");
    setText(w, "lblHCTdate", "02/11/15");
    setText(w, "memSpInE", "(541) 555-0100;  (541) 555-0199\nCall in the afternoon.");
    setText(w, "memRisk", "History of GI bleed 2012\nFall risk");
    setText(w, "edtSDate", "01/12/14");
    setText(w, "edtODate", "01/19/14");
    setText(w, "edtDur", "Indefinite");
    setText(w, "memPeople", "Relative One\nNeighbour & Friend");
    setText(w, "lblPMsg", "OK to leave anticoag message with Relative One,  & Neighbour & Friend.");

    auto *view = w->findChild<QChartView *>("chrtINR");
    auto *series = qobject_cast<QLineSeries *>(view->chart()->series().at(0));
    const double values[] = {1.8, 2.2, 2.9, 3.4, 2.6, 2.1, 2.4, 2.8, 2.4};
    for (int i = 0; i < 9; ++i)
        series->append(i, values[i]);
    view->chart()->axes(Qt::Horizontal).at(0)->setRange(-0.5, 8.5);
    view->chart()->setTitle("INR  (Goal: 2.0-3.0)");

    auto *grid = w->findChild<QTableWidget *>("stgAC");
    const char *rows[][5] = {
        {"11/03/14", "1.8", "Phone", "35", ""},      {"11/17/14", "2.2", "Clinic", "37.5", ""},
        {"12/01/14", "2.9", "Clinic", "37.5", " *"}, {"12/15/14", "3.4", "Letter", "37.5", ""},
        {"01/05/15", "2.6", "Phone", "35", ""},      {"01/26/15", "2.1", "Clinic", "35", ""},
        {"02/11/15", "2.4", "Phone", "35", ""},      {"02/25/15", "2.8", "Clinic", "35", ""},
        {"03/05/15", "2.4", "Clinic", "35", ""},
    };
    grid->setRowCount(9);
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 5; ++c)
            grid->setItem(r, c, new QTableWidgetItem(QString::fromLatin1(rows[r][c])));
    setText(w, "memComm", "Pt doing well, no bleeding.\nContinue 5 mg daily, 7.5 mg Mon.\nNext draw: 03/19/15");

    setText(w, "lblNINRval", "2.4");
    setText(w, "lblNidate", "03/05/15");
    setText(w, "lblNdate", "03/05/15");
    setText(w, "lblNTWDval", "35");
    const char *days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (const char *d : days) {
        setText(w, QByteArray("edtCT").append(d).constData(), "1");
        setText(w, QByteArray("edtCM").append(d).constData(), "5");
    }
    setText(w, "edtTotT", "7");
    setText(w, "edtTotM", "35");
    w->findChild<TWQComboBox *>("cboPS")->SelectByFirstPiece("5");
}

void showNamed(TfrmZavuruzoredaz *w, const char *name, bool shown)
{
    if (auto *widget = w->findChild<QWidget *>(QString::fromLatin1(name)))
        widget->setVisible(shown);
}

} // namespace

void RenderMainWindowTabs(Shots &shots)
{
    TfrmZavuruzoredaz w;
    w.show();
    shots.save(&w, "main-00-as-designed");
    fillSample(&w);
    auto *tabs = w.findChild<QTabWidget *>("pcMain");
    auto *info = w.findChild<QTabWidget *>("pcInfo");

    tabs->setCurrentIndex(0);
    shots.save(&w, "main-01-demographics");
    showNamed(&w, "pnlRemind", true);
    shots.save(&w, "main-01b-demographics-reminder");
    showNamed(&w, "pnlRemind", false);
    for (const char *n : {"chrtINR", "gbxPC", "gbxShow", "gbxLastHCT", "btnRemind"})
        showNamed(&w, n, false);
    showNamed(&w, "pnlNewPt", true);
    shots.save(&w, "main-01c-demographics-new-patient");
    for (const char *n : {"chrtINR", "gbxPC", "gbxShow", "gbxLastHCT", "btnRemind"})
        showNamed(&w, n, true);
    showNamed(&w, "pnlNewPt", false);
    showNamed(&w, "gbxContact", false);
    showNamed(&w, "gbxINRset", true);
    for (const char *n : {"lblAutoPrim", "lblAutoPrimText", "lblAutoSec", "lblAutoSecText", "lblComplex", "lblPMsg"})
        showNamed(&w, n, true);
    setText(&w, "lblAutoPrimText", "Long-term (current) use of anticoagulants");
    setText(&w, "lblAutoSecText", "Encounter for therapeutic drug monitoring");
    setText(&w, "lblIndic", "Add'l Indication:");
    shots.save(&w, "main-01d-header-other-goal");
    showNamed(&w, "gbxContact", true);
    showNamed(&w, "gbxINRset", false);

    tabs->setCurrentIndex(1);
    shots.save(&w, "main-02-preferences");
    for (const char *n : {"pnlRestrict", "ckbBridgeComments"})
        showNamed(&w, n, true);
    shots.save(&w, "main-02b-preferences-restrictions");

    tabs->setCurrentIndex(2);
    shots.save(&w, "main-03-flowsheet");
    showNamed(&w, "gbxEdit", true);
    shots.save(&w, "main-03b-flowsheet-edit");

    tabs->setCurrentIndex(3);
    info->setCurrentIndex(0);
    shots.save(&w, "main-04a-outside-lab");
    for (const char *n : {"lblHistory", "btnYHx", "btnNHx", "pnlFeeBasis", "lblExp", "dtpExp"})
        showNamed(&w, n, true);
    shots.save(&w, "main-04a2-outside-lab-history");
    info->setCurrentIndex(1);
    shots.save(&w, "main-04b-new-entry");
    for (const char *n : {"lblTemp", "btnNEntry", "btnCanDose", "lblAM"})
        showNamed(&w, n, true);
    shots.save(&w, "main-04b2-new-entry-in-progress");
    info->setCurrentIndex(2);
    shots.save(&w, "main-04c-complications");
    showNamed(&w, "gbxComments", true);
    shots.save(&w, "main-04c2-complications-comment");
    info->setCurrentIndex(3);
    shots.save(&w, "main-04d-entry-complete");

    tabs->setCurrentIndex(4);
    shots.save(&w, "main-05-exit");
    tabs->setCurrentIndex(5);
    shots.save(&w, "main-06-utilities");
}

void RenderPagesAndWindows(Shots &shots)
{
    {
        std::unique_ptr<QWidget> page(CreateExitPage());
        QWidget *p = page.get();
        page->resize(1180, 720);
        find<QDateEdit>(p, "dtpNextApp")->setDate(QDate::currentDate().addDays(28));
        find<QLineEdit>(p, "edtICD9")->setText("I48.91");
        shots.save(p, "exit");

        // Appointment times, no-draw days and pending consults shown.
        find(p, "dtpAppTime")->show();
        find(p, "dtpAppTime")->setEnabled(true);
        find<QLabel>(p, "lblNoDraw")->setText("Mon Fri");
        find(p, "pnlNoDraw")->show();
        find<TWQListBox>(p, "lbxConsult")->Items.Add("ANTICOAGULATION CONSULT  12/01/25^4711");
        find(p, "pnlConsult")->show();
        shots.save(p, "exit_times_nodraw_consults");

        find(p, "pnlLettNote")->hide();
        find<QDateEdit>(p, "dtpMA")->setDate(QDate::currentDate().addDays(-1));
        find<QLabel>(p, "lblNAppt")->setText(QDate::currentDate().addDays(28).toString("MM/dd/yy"));
        find(p, "gbxMA")->show();
        shots.save(p, "exit_missed_appointment_letter");
        find(p, "gbxMA")->hide();

        find(p, "gbxCA")->show();
        find<QRadioButton>(p, "rbMC")->setChecked(true);
        find(p, "pnlMChange")->show();
        shots.save(p, "exit_completed_visit_letter_meds_changed");
        find<QRadioButton>(p, "rbNoMC")->setChecked(true);
        find(p, "pnlMChange")->hide();
        find<QPlainTextEdit>(p, "memCL")
            ->setPlainText("Please do not make any changes in your weekly dosages.  Continue weekly "
                           "schedule as below.");
        find(p, "lblCL")->show();
        find(p, "memCL")->show();
        find<QPushButton>(p, "btnCVL")->setText("&Preview/Print");
        find(p, "btnCVL")->setEnabled(true);
        shots.save(p, "exit_completed_visit_letter_no_change");
        find(p, "gbxCA")->hide();

        find(p, "gbxDC")->show();
        shots.save(p, "exit_discharge_reasons");
        find<QAbstractButton>(p, "ckbPtDC")->setChecked(true);
        find(p, "edtPDC")->setEnabled(true);
        find(p, "dtpDC")->setEnabled(true);
        find(p, "ckbOther")->hide();
        find(p, "memDC")->show();
        shots.save(p, "exit_discharge_reasons_dc_by");

        // An interim note: the editor fills the page.
        for (const char *name : {"gbxReturnForINR", "gbxLabs", "gbxDovra", "btnComp", "btnTempSave", "pnlDCTop",
                                 "btnDCGClose", "pnlConsult"})
            find(p, name)->hide();
        auto *gbxDC = find<QGroupBox>(p, "gbxDC");
        gbxDC->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        gbxDC->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        gbxDC->setTitle("Interim Progress Note");
        for (const char *name : {"pnlDCNote", "lblDCSign", "edtSigDC"})
            find(p, name)->show();
        find(p, "btnDCsign")->setEnabled(true);
        find<QPushButton>(p, "btnDCsign")->setText("&Submit Note");
        find<QPushButton>(p, "btnDC")->setText("&Cancel");
        find<QPlainTextEdit>(p, "memDCnote")
            ->setPlainText("Patient continues to be followed in the Anticoagulation Clinic.\n\n"
                           "Primary Indication: Atrial fibrillation (ICD-10-CM I48.91)\n"
                           "  INR Target Range: 2.0-3.0\n\n"
                           "      Sun   Mon   Tue   Wed   Thu   Fri   Sat      Tot\n"
                           "tab     1   1.5     1     1     1   1.5     1      8\n"
                           "mgs     5   7.5     5     5     5   7.5     5     40\n");
        shots.save(p, "exit_note_editor");
    }
    {
        std::unique_ptr<QWidget> page(CreateUtilitiesPage());
        QWidget *p = page.get();
        page->resize(1180, 720);
        shots.save(p, "utilities");
        find(p, "pnlXPC")->show();
        find(p, "pnlPtLookUp")->show();
        auto *locked = find<TWQComboBox>(p, "orbxPTlU");
        locked->Items.Add("42^PATIENT,TEST^6789");
        locked->Items.Add("43^PATIENT,OTHER^1234");
        locked->setItemIndex(0);
        find<QLabel>(p, "lblXPC")->setText("ANTICOAG CLINIC: 68% Last 30 days.");
        find<QPlainTextEdit>(p, "memXPC")->setPlainText("PATIENT,ONE     2.1-3.0   1.6\nPATIENT,TWO     no INR");
        find<QLabel>(p, "lblBOX")->setText("ANTICOAG CLINIC: Forty-five Day Clinic Load");
        find<QPlainTextEdit>(p, "memTWeek")->setPlainText("12/02/25   14\n12/03/25   9\n12/04/25   17");
        find(p, "sbxXPC")->show();
        shots.save(p, "utilities_results");
    }
    {
        TBridgeCommentDlg dialog;
        find<QPlainTextEdit>(&dialog, "memBridging")->setPlainText("Enoxaparin 1 mg/kg q12h\nHold 24 h before surgery");
        shots.save(&dialog, "bridging_comments");
    }
}

void RenderDovra(Shots &shots)
{
    TfrmDovra form;
    find<QPlainTextEdit>(&form, "memSvcConn")
        ->setPlainText("Service Connected: 70%\nRated Disabilities:\n  TINNITUS (10%)\n"
                       "  KNEE CONDITION (30%)\n  HYPERTENSION (10%)");
    find<QAbstractButton>(&form, "chkSCNo")->setChecked(true);
    find<QAbstractButton>(&form, "chkCVYes")->setChecked(true);
    for (const char *name : {"chkIRYes", "chkIRNo", "chkSHDYes", "chkSHDNo"})
        find(&form, name)->setEnabled(false);
    shots.save(&form, "dovra");
}

void RenderSplashAndAbout(Shots &shots)
{
    const QString programFile = QCoreApplication::applicationFilePath();
    TfrmSplashTandeo splash(nullptr, programFile);
    shots.save(&splash, "splash");
    TfrmAboutTandeo about(nullptr, programFile);
    shots.save(&about, "about");
}
