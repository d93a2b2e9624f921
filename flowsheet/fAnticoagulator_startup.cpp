// Start-up of the main window (sign-on, the patient's record read and applied to every tab), its activation, its closing, ending the program and the idle time-out hooks.
#include "flowsheet/fAnticoagulator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QThread>
#include <QTimeEdit>
#include <QWindow>

#include <algorithm>
#include <climits>

#include "broker/CommandLine.h"
#include "broker/EBrokerError.h"
#include "broker/ErrorDisplay.h"
#include "broker/IdleTimeout.h"
#include "broker/Trpcb.h"
#include "broker/WQNet.h"
#include "common/MessageBox.h"
#include "common/ShortDate.h"
#include "common/WQCtrls.h"
#include "common/WQFn.h"
#include "common/Win1252.h"
#include "flowsheet/mRecordLayouts.h"
#include "flowsheet/rCalls.h"
#include "ui_DemographicsPage.h"
#include "ui_EnterInfoPage.h"
#include "ui_ExitPage.h"
#include "ui_FlowsheetPage.h"
#include "ui_HeaderPanel.h"
#include "ui_MainWindow.h"
#include "ui_PreferencesPage.h"
#include "ui_UtilitiesPage.h"

namespace {

constexpr char kContextName[] = "BLIX ANTICOAGULATION CONTEXT";
const QChar kCaret = u'^';

QString P(const QString &line, int n) { return Piece(line, kCaret, n); }

// Ticks or unticks a radio button of an exclusive group, also when that
// leaves the group with none ticked.
void setRadio(QRadioButton *button, bool checked)
{
    if (checked || !button->autoExclusive()) {
        button->setChecked(checked);
        return;
    }
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
}

// What must still be filled in for a new patient is shown in yellow.
void markRequired(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, Qt::yellow);
    palette.setColor(QPalette::Window, Qt::yellow);
    palette.setColor(QPalette::Button, Qt::yellow);
    widget->setPalette(palette);
    if (qobject_cast<QAbstractButton *>(widget) != nullptr)
        widget->setAutoFillBackground(true);
}

void prefixStar(QLabel *label) { label->setText(QStringLiteral("* ") + label->text()); }

void prefixStar(QAbstractButton *button) { button->setText(QStringLiteral("* ") + button->text()); }

bool isMessageBox(const QObject *window) { return qobject_cast<const QMessageBox *>(window) != nullptr; }

} // namespace

// ---------------------------------------------------------------------------
// Start-up

void TfrmZavuruzoredaz::setupStartup()
{
    static constexpr char kSetUp[] = "tandeoStartupSetUp";
    if (property(kSetUp).toBool())
        return;
    setProperty(kSetUp, true);
    setupMenus();
    // Activation is told apart from a closed message box by the window that
    // was active in between (see eventFilter).
    qApp->installEventFilter(this);
    // The window stops staying on top at the user's first action on it (not
    // at the tab start-up itself chooses).
    connect(m_ui->pcMain, &QTabWidget::currentChanged, lifetime(), [this] {
        if (LoadStage == 99)
            MakeNormalWindow();
    });
    m_ui->tsDem->installEventFilter(this);
    m_header->cbxINRGoal->installEventFilter(this);
    connect(m_header->cbxIndic, &TWQComboBox::OnClick, lifetime(), [this] { MakeNormalWindow(); });
}

void TfrmZavuruzoredaz::FormCreate()
{
    setupStartup();
    m_startupRunning = true;
    // Before the event loop runs, quit() does nothing: a lost connection
    // after a server error ends the program through the start-up's own flag.
    const QPointer<TfrmZavuruzoredaz> self(this);
    SetTerminateApplication([self] {
        if (self)
            self->EndProgram();
    });
    try {
        startupSteps();
    } catch (const std::exception &error) {
        // Any other failure of a start-up call ends the program with its
        // message (unless the program is already ending).
        if (!ending())
            ShowException(error);
        EndProgram();
    }
    m_startupRunning = false;
}

// The steps of start-up in their order; false when one of them ended the
// program.
bool TfrmZavuruzoredaz::startupSteps()
{
    // 1. A clean slate.
    m_state.PatientDFN.clear();
    m_state.AppointmentTimeText.clear();
    m_state.AppointmentTimesEnabled = false;
    m_state.LetterLines.clear();
    TabletWarningShown = false;
    DoseWarningShown = false;
    IndicationChanging = false;
    LoadStage = 10;

    // 2. The idle time-out and the call log.
    StartIdleWatch([this] { TimeOutAction(); }, [this] { return TimeoutCondition(); }, this);
    SetCallLogLimit(50);
    LoadStage = 30;

    // 3. Connection and sign-on.
    // (A time-out during the sign-on has already ended the program.)
    const bool connected = ConnectAndSignOn(kContextName);
    if (ending())
        return false;
    if (!connected) {
        if (AppBroker != nullptr && !AppBroker->LastErrorText.empty())
            TopmostMessageBox(Win1252ToUnicode(AppBroker->LastErrorText), QStringLiteral("Error"), MB_ICONERROR);
        EndProgram();
        return false;
    }

    // 4. The patient from the command line: the last "D=" counts.
    for (const QString &argument : ProgramArguments()) {
        const qsizetype equals = argument.indexOf(u'=');
        if (equals >= 0 && argument.left(equals).toUpper() == QLatin1String("D"))
            m_state.PatientDFN = argument.mid(equals + 1);
    }

    // 5. On top until the first activation; the visit's defaults.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    m_state.AMMedsFlag = QStringLiteral("0");
    m_state.MessagePermissionFlag = QStringLiteral("0");
    m_state.SaveMode = QStringLiteral("SAVE");
    m_state.ServiceCategory = QStringLiteral("A");
    m_state.EncounterIndication.clear();
    m_ui->pcMain->setCurrentWidget(m_ui->tsDem);

    // 6. The patient.
    if (!applyPatientLine(RpcLine("BLIX PATIENT", {m_state.PatientDFN})) || ending())
        return false;
    LoadStage = 40;

    // 7. New or existing anticoagulation patient.
    const int check = ParsePatientCheck(RpcLine("BLIX1 PTCHECK", {m_state.PatientDFN}));
    if (ending())
        return false;
    if (check == 1) {
        m_state.IsNewPatient = 1;
        const int answer = TopmostMessageBox(
            QStringLiteral("Patient is NOT in Anticoagulation database.\r\nAdd patient to file and continue?"),
            QStringLiteral("New Anticoagulation Patient"), MB_ICONQUESTION | MB_YESNO);
        if (ending())
            return false;
        if (answer != IDYES) {
            EndProgram();
            return false;
        }
    } else if (check == 99) {
        TopmostMessageBox(QStringLiteral("Tandeo parameters must be set\r\nbefore patient data can be added"),
                          QStringLiteral("Configuration Required"), MB_ICONERROR);
        EndProgram();
        return false;
    }

    // 8. The call-log viewer only for holders of the programmer key.
    const bool programmer = RpcLine("WQWU HASKEY", {QStringLiteral("ZEPROGMODE")}) == QLatin1String("1");
    m_ui->mnuLastBrokerCall->setVisible(programmer);
    m_ui->mnuLastBrokerCall->setEnabled(programmer);

    // 9. The user.
    const TUserLine user = ParseUserLine(RpcLine("BLIX PROVIDER"));
    m_state.UserDUZ = user.DUZ;
    m_state.UserName = user.Name;
    m_state.UserInitials = user.Initials;

    // 10. The clinics.
    if (!loadClinics() || ending())
        return false;
    LoadStage = 50;

    // 11. The clinic's settings.
    LoadSiteParameters(m_state.ClinicKey);
    if (ending())
        return false;
    LoadStage = 60;

    // 12.-15. Laboratory results and contact data.
    showLastLab();
    if (ending())
        return false;
    loadLabINRs();
    if (ending())
        return false;
    showAddress();
    if (ending())
        return false;
    showPhones();
    if (ending())
        return false;

    // 16. Nothing of these calls is left for the next.
    ResetBrokerResults();
    LoadStage = 70;

    // 17. The record of an existing patient, locked for this user; 18. what a
    // new patient must have filled in.
    QString outsideINRQuery;
    if (m_state.IsNewPatient != 1) {
        if (!loadRecord() || ending())
            return false;
        // 17d. The flow sheet.
        ResetBrokerResults();
        outsideINRQuery = LoadFlowsheet(RpcLines("BLIX1 FLOWTT", {m_state.PatientDFN}));
        if (ending())
            return false;
        // 17e. From the last entry: the outside lab and the dosing.
        PrefillOutsideLab();
        LoadDosingFromLastEntry();
        if (!m_state.FlowsheetLines.isEmpty()) {
            const QString status = P(m_state.FlowsheetLines.last(), 13);
            if (!status.isEmpty())
                m_state.LatestEntryStatus = status;
        }
        // 17f. A temporary save is resumed (only a record marked "TEMPSAVE").
        ResumeTempSave();
    } else {
        markNewPatient();
    }
    if (ending())
        return false;

    // 19. How letters address the patient.
    if (m_state.PatientSex == QLatin1String("M"))
        m_state.Salutation = QStringLiteral("Mr. ");
    else if (m_state.PatientSex == QLatin1String("F"))
        m_state.Salutation = QStringLiteral("Ms. ");
    else
        m_state.Salutation.clear();
    m_state.SalutationName = m_state.Salutation + Piece(m_state.PatientName, u',', 2) + u' ' +
                             Piece(m_state.PatientName, u',', 1);

    // 20. Outside INR results.
    loadOutsideINRs(outsideINRQuery);
    if (ending())
        return false;

    // 21. Percent in goal over the stable visits.
    m_state.PercentInGoalLine = RpcLine("BLIX1 PCGOAL", {m_state.PatientDFN, QStringLiteral("1")});
    ShowPercentInGoal(m_state.PercentInGoalLine);

    // 22. The new entry's copies of the last INR and the dosing.
    btnNEntryClick();

    // 23. Show rate.
    m_state.ShowRateLine = RpcLine("BLIX2 SHOWRATE", {m_state.PatientDFN});
    ShowShowRate(m_state.ShowRateLine);
    if (ending())
        return false;

    // 24.-26.
    if (!m_header->cbxINRGoal->currentText().isEmpty())
        ColorLastINR();
    if (!m_state.LoadedNextDrawDate.isValid())
        m_exit->btnMA->setEnabled(false);
    if (ScreenReaderActive())
        SetStaticTextTabStopTrue();

    // 27. (Before the program entry shows it, the window has no place in
    // front to take.)
    if (isVisible())
        raise();
    LoadStage = 99;
    return true;
}

bool TfrmZavuruzoredaz::applyPatientLine(const QString &line)
{
    const TPatientLine patient = ParsePatientLine(line);
    m_state.PatientDFN = patient.DFN;
    if (patient.DFN.isEmpty() || patient.DFN == QLatin1String("0")) {
        TopmostMessageBox(QStringLiteral("No patient selected in your name.\r\nPlease sign into Korvane and then "
                                         "activate this tool."),
                          QStringLiteral("No Patient Selected"), MB_ICONERROR);
        EndProgram();
        return false;
    }
    m_state.PatientName = patient.Name;
    m_header->lblPname->setText(patient.Name + u' ');
    m_reminderPrefix = QStringLiteral("Anticoagulation Reminder message for ") + patient.Name;
    m_state.PatientSex = patient.Sex;
    m_header->lblSSN->setText(FormatSSN(patient.SSN));
    m_state.LastINRDateText = patient.ServerDateText;
    const QDate serverToday = ParseShortDate(patient.ServerDateText);
    if (serverToday.isValid())
        m_info->dtpINR->setDate(serverToday);
    m_info->dtpComp->setDate(Today());
    m_state.OriginalClinicKey = patient.ClinicKey;
    m_state.ClinicKey = patient.ClinicKey;
    m_state.TimeoutSeconds = patient.TimeoutSeconds;
    SetIdleTimeout(static_cast<int>(std::clamp<qint64>(qint64(patient.TimeoutSeconds) * 1000, 0, INT_MAX)));
    m_state.VisitDateTime = patient.VisitDateTime;
    return true;
}

bool TfrmZavuruzoredaz::loadClinics()
{
    QStringList lines = RpcLines("BLIXSET GETCLINS");
    if (lines.value(0) == QLatin1String("0")) {
        TopmostMessageBox(QStringLiteral("Tandeo Parameters must be set\r\nprior to using this program."),
                          QStringLiteral("Configuration Required"), MB_ICONERROR);
        EndProgram();
        return false;
    }
    // The first line only counts the clinics. It is dropped before the
    // sorted list takes the lines, so that a clinic whose name sorts before
    // the count can never be the one deleted.
    if (!lines.isEmpty())
        lines.removeFirst();
    TWQComboBox *site = m_header->cbxSite;
    site->Items.Clear();
    site->Items.AddStrings(lines);
    if (site->Items.Count() == 1) {
        site->setItemIndex(0);
        m_state.ClinicKey = P(site->Items.Strings(0), 2);
    }
    return true;
}

void TfrmZavuruzoredaz::LoadSiteParameters(const QString &clinicKey)
{
    const QStringList lines = RpcLines("BLIXSET GET", {clinicKey, m_state.VisitDateTime});
    if (!ClinicSettingsValid(lines)) {
        TopmostMessageBox(QStringLiteral("Tandeo Parameters must be set prior to using this program."),
                          QStringLiteral("Configuration Required"), MB_ICONERROR);
        EndProgram();
        return;
    }
    m_state.ClinicSettings = ParseClinicSettings(lines);
    const TClinicSettings &settings = m_state.ClinicSettings;
    m_state.DefaultPillStrength = settings.DefaultPillStrength;
    m_state.AppointmentTimesEnabled = settings.AppointmentTimesEnabled;
    UseICD10 = settings.UseICD10;

    if (!settings.ClinicName.isEmpty())
        m_header->cbxSite->SelectByFirstPiece(settings.ClinicName);

    // Encounter filing by the settings.
    ApplyEncounterFiling();

    // Local lab orders only for the tests the clinic can order.
    if (settings.INROrderItem.isEmpty()) {
        m_exit->ckbINROrder->setChecked(false);
        m_exit->ckbINROrder->setEnabled(false);
    }
    if (settings.CBCOrderItem.isEmpty())
        m_exit->ckbCBC->setEnabled(false);

    // Appointment times.
    m_exit->dtpAppTime->setVisible(settings.AppointmentTimesEnabled);
    m_exit->dtpAppTime->setEnabled(settings.AppointmentTimesEnabled);

    // The indications filed automatically with every encounter.
    const bool autoPrimary = !settings.AutoPrimaryIndicationCode.isEmpty();
    m_header->lblAutoPrim->setVisible(autoPrimary);
    m_header->lblAutoPrimText->setVisible(autoPrimary);
    if (autoPrimary) {
        m_header->lblAutoPrim->setText(QStringLiteral("Primary Indication:"));
        m_header->lblAutoPrimText->setText(settings.AutoPrimaryIndicationText);
        m_header->lblIndic->setText(QStringLiteral("Add'l Indication:"));
        m_exit->lblICDPrim->setText(QStringLiteral("Add'l Indication:"));
    } else {
        m_header->lblIndic->setText(QStringLiteral("Primary Indication:"));
        m_exit->lblICDPrim->setText(UseICD10 ? QStringLiteral("Primary ICD-10:") : QStringLiteral("Primary ICD-9:"));
    }
    const bool autoSecondary = !settings.AutoSecondaryIndicationCode.isEmpty();
    m_header->lblAutoSec->setVisible(autoSecondary);
    m_header->lblAutoSecText->setVisible(autoSecondary);
    if (autoSecondary) {
        m_header->lblAutoSec->setText(QStringLiteral("Secondary Indication:"));
        m_header->lblAutoSecText->setText(settings.AutoSecondaryIndicationText);
    }
    if (m_state.IsNewPatient == 1)
        prefixStar(m_header->lblIndic);

    LoadIndications();
}

void TfrmZavuruzoredaz::showLastLab()
{
    const THctLine hct = ParseHctLine(RpcLine("BLIX HCT", {m_state.PatientDFN}));
    m_dem->lblHCT->setText(hct.Value);
    m_dem->lblHCTdate->setText(hct.Date);
    if (hct.IsHgb) {
        m_dem->gbxLastHCT->setTitle(QStringLiteral("Last Hgb"));
        m_state.LastLabIsHgb = true;
    }
}

void TfrmZavuruzoredaz::loadLabINRs()
{
    m_state.SeriesPoints.clear();
    QString value;
    QString date;
    try {
        const QStringList lines = RpcLines("BLIX INR", {m_state.PatientDFN});
        // Newest first on the wire; the chart takes them oldest first.
        for (qsizetype i = lines.size() - 1; i >= 0; --i)
            AddINRPoint(P(lines[i], 1), P(lines[i], 4), P(lines[i], 3), true);
        if (!lines.isEmpty()) {
            value = P(lines[0], 1);
            date = P(lines[0], 3);
        }
    } catch (const EBrokerError &) {
        TopmostMessageBox(QStringLiteral("A problem was encountered communicating with the server."),
                          QStringLiteral("Connection Error"), MB_ICONERROR);
    }
    m_header->lblINRval->setText(value);
    m_header->lblINRdt->setText(date);
    if (date.isEmpty())
        m_header->lblINRdt->setFocusPolicy(Qt::NoFocus);
}

void TfrmZavuruzoredaz::showAddress()
{
    const TAddressDisplay address = ParseAddressLine(RpcLine("BLIX3 PTADR", {m_state.PatientDFN}));
    m_header->lblSadr1->setText(address.Sadr1);
    m_header->lblSadr2->setText(address.Sadr2);
    m_header->lblSadr3->setText(address.Sadr3);
    m_header->lblCSZ->setText(address.CSZ);
    if (address.BadAddress)
        TopmostMessageBox(QStringLiteral("Patient has a 'Bad Address Indicator' flag.\r\nPlease confirm his/her "
                                         "contact information and\r\ncorrect it if necessary."),
                          QStringLiteral("Bad Address Indicator"), MB_ICONWARNING);
    if (address.Temporary)
        m_header->gbxContact->setTitle(QStringLiteral("TEMPORARY address:"));
}

void TfrmZavuruzoredaz::showPhones()
{
    const QString line = RpcLine("BLIX3 PTFONE", {m_state.PatientDFN});
    m_header->lblHfone->setText(QStringLiteral("Home Phone: ") + P(line, 1) + u' ');
    m_header->lblWfone->setText(QStringLiteral("Work Phone: ") + P(line, 2) + u' ');
}

// 17a-17c: the six record lines, applied from the last to the first, then
// the lock. False when the record is in use by another user.
bool TfrmZavuruzoredaz::loadRecord()
{
    const QStringList record = RpcLines("BLIX1 ACDATA", {m_state.PatientDFN, m_state.VisitDateTime});
    if (ending())
        return false;

    // Line 6: bridging.
    LoadBridging(record.value(5));
    if (ending())
        return false;

    // Line 5: the reminder text (needed by the reminder date of line 4).
    m_reminderText.clear();
    for (const QString &piece : DataPieces(record.value(4))) {
        m_dem->memRemind->appendPlainText(piece);
        m_reminderText += u' ' + piece;
    }

    // Line 4: the record header.
    applyRecordHeader(record.value(3));
    if (ending())
        return false;

    // Lines 3, 2, 1: persons for messages, risks, special instructions.
    for (const QString &piece : DataPieces(record.value(2)))
        m_prefs->memPeople->appendPlainText(piece);
    for (const QString &piece : DataPieces(record.value(1)))
        m_prefs->memRisk->appendPlainText(piece);
    for (const QString &piece : DataPieces(record.value(0)))
        m_prefs->memSpInE->appendPlainText(piece);

    // 17c. The lock, for this user.
    RpcLine("BLIX1 LOCK", {m_state.PatientDFN + u'^' + m_state.UserDUZ});
    m_recordLocked = true;
    if (!LinesOf(m_prefs->memPeople).value(0).isEmpty()) {
        m_prefs->ckbPmsg->setChecked(true);
        btnCUpdateClick();
    }
    return !ending();
}

void TfrmZavuruzoredaz::applyRecordHeader(const QString &line)
{
    const TRecordHeader header = ParseRecordHeader(line);

    if (!header.Goal.isEmpty()) {
        m_header->cbxINRGoal->setEditText(header.Goal);
        SetINRChartTitle(header.Goal);
    }
    if (!P(line, 3).isEmpty())
        LoadIndicationFromRecord(header.IndicationText, header.IndicationCode);
    if (!header.NextDraw.isEmpty()) {
        m_state.LoadedNextDrawDate = ParseShortDateTime(header.NextDraw);
        LoadNextDrawPickers();
    }
    if (!header.StartDate.isEmpty())
        m_prefs->edtSDate->setText(header.StartDate);
    if (!header.StopDate.isEmpty())
        m_prefs->edtStop->setText(header.StopDate);
    if (!header.Duration.isEmpty())
        m_prefs->edtDur->setText(header.Duration);
    if (!header.OrientationDate.isEmpty())
        m_prefs->edtODate->setText(header.OrientationDate);
    if (m_prefs->edtStop->text() == QLatin1String("Inactive")) {
        m_prefs->ckbDC->setChecked(true);
        m_header->lblComplex->setText(QStringLiteral("Inactive Patient"));
    }

    if (header.SignedAgreement == QLatin1String("Y"))
        m_prefs->ckbSA->setChecked(true);
    else if (header.SignedAgreement == QLatin1String("N"))
        m_header->lblSign->setText(QStringLiteral("NO signed agreement."));

    if (!header.Complexity.isEmpty()) {
        switch (IntOrDefault(header.Complexity, -1)) {
        case 0:
            m_header->lblComplex->setVisible(false);
            setRadio(m_prefs->rbStand, true);
            m_state.Complexity = 0;
            break;
        case 1:
            m_header->lblComplex->setText(QStringLiteral("Complex Patient"));
            m_header->lblComplex->setVisible(true);
            setRadio(m_prefs->rbComp, true);
            m_state.Complexity = 1;
            break;
        case 2:
            m_header->lblComplex->setText(QStringLiteral("Inactive Patient"));
            m_header->lblComplex->setVisible(true);
            setRadio(m_prefs->rbStand, false);
            setRadio(m_prefs->rbComp, false);
            m_exit->dtpNextApp->setVisible(false);
            m_exit->gbxReturnForINR->setVisible(false);
            m_prefs->ckbDC->setChecked(true);
            m_state.Complexity = 2;
            break;
        default:
            break;
        }
    }
    if (IntOrDefault(header.MessagePermission, 0) == 2) {
        m_prefs->ckbMsg->setChecked(true);
        btnCUpdateClick();
    }
    if (IntOrDefault(header.AMMeds, 0) == 1) {
        m_prefs->ckbAMmeds->setChecked(true);
        btnCUpdateClick();
    }
    m_state.EntryStatus = header.EntryStatus;

    m_state.FeeBasis = header.FeeBasis.isEmpty() ? 0 : IntOrDefault(header.FeeBasis, 0);
    switch (m_state.FeeBasis) {
    case 0:
        m_info->rbFeeNo->setChecked(true);
        break;
    case 1:
        m_info->rbFeePrim->setChecked(true);
        break;
    case 2:
        m_info->rbFeeSec->setChecked(true);
        break;
    default:
        break;
    }
    if (const QDate d = ParseShortDate(header.FeeBasisExpiration); d.isValid())
        m_info->dtpExp->setDate(d);
    if (const QDate d = ParseShortDate(header.StandingOrderExpiration); d.isValid())
        m_info->dtpLAB->setDate(d);

    if (!header.ReminderDate.isEmpty()) {
        const QDate reminder = ParseShortDate(header.ReminderDate);
        if (reminder.isValid())
            m_dem->dtpRemind->setDate(reminder);
        m_dem->btnRemind->setText(QStringLiteral("View &Reminder"));
        m_state.ReminderState = 1;
        if (reminder.isValid() && reminder <= Today()) {
            m_state.ReminderMessage = m_reminderPrefix + QStringLiteral(": ") + QStringLiteral("\r\n") + m_reminderText;
            m_state.ReminderState = 2;
        }
    }

    // The record is open in another user's window: the lock is theirs, so
    // the program ends without locking and without the close handler.
    if (header.LockedByOther) {
        TopmostMessageBox(QStringLiteral("Chart for ") + m_state.PatientName + QStringLiteral(" not accessible; in use by ") +
                              header.LockHolder + u'.',
                          QStringLiteral("Chart Unavailable"), MB_ICONERROR);
        EndProgram();
        return;
    }

    if (!header.NoDrawDays.isEmpty())
        LoadNoDrawDays(header.NoDrawDays);
}

// 18. A new patient: everything that must be filled in is marked.
void TfrmZavuruzoredaz::markNewPatient()
{
    m_ui->pcMain->setCurrentWidget(m_ui->tsDem);
    m_flow->sbxComm->setVisible(false);
    m_info->pnlNComm->setVisible(true);

    for (QWidget *w : std::initializer_list<QWidget *>{
             m_header->cbxIndic, m_header->cbxINRGoal, m_header->cbxSite, m_prefs->edtODate, m_prefs->edtDur,
             m_prefs->rbStand, m_prefs->rbComp, m_exit->edtSigDC, m_info->cboPS, m_exit->dtpNextApp})
        markRequired(w);

    if (!m_header->lblIndic->text().contains(u'*'))
        prefixStar(m_header->lblIndic);
    for (QLabel *label : {m_header->lblINRGoal, m_header->lblSite, m_prefs->lblODate, m_prefs->lblDur,
                          m_exit->lblDCSign, m_info->lblPS})
        prefixStar(label);
    prefixStar(m_prefs->rbStand);
    prefixStar(m_prefs->rbComp);
    m_exit->gbxReturnForINR->setTitle(QStringLiteral("* ") + m_exit->gbxReturnForINR->title());

    m_prefs->btnSExit->setEnabled(false);
    m_info->btnFileC->setEnabled(false);

    setRadio(m_prefs->rbStand, true);
    setRadio(m_prefs->rbComp, false);
    m_info->ckbTWD->setChecked(false);

    const QDate serverToday = ParseShortDate(m_state.LastINRDateText);
    if (serverToday.isValid())
        m_exit->dtpNextApp->setDate(serverToday);
    m_prefs->edtODate->setText(m_state.LastINRDateText);
    m_prefs->edtSDate->setText(m_state.LastINRDateText);

    LoadSuggestedDosing(m_state.DefaultPillStrength);

    QStringList special = LinesOf(m_prefs->memSpInE);
    const QString phones = m_header->lblHfone->text().trimmed() + QStringLiteral(";  ") +
                           m_header->lblWfone->text().trimmed();
    if (special.isEmpty())
        special.append(phones);
    else
        special[0] = phones;
    CopyLines(special, m_prefs->memSpInE);

    m_dem->pnlNewPt->setVisible(true);
    ToggleDemVisible();
}

void TfrmZavuruzoredaz::loadOutsideINRs(const QString &query)
{
    try {
        const QStringList lines = RpcLines("BLIX1 OUTINR", {query});
        LoadOutsideINRs(lines);
    } catch (const EBrokerError &) {
        TopmostMessageBox(QStringLiteral("A problem was encountered communicating with the servers."),
                          QStringLiteral("Connection Error"), MB_ICONERROR);
    }
}

// The static texts a screen reader reads take the keyboard focus too.
void TfrmZavuruzoredaz::SetStaticTextTabStopTrue()
{
    for (QLabel *label : {m_header->lblPname, m_header->lblSSN, m_header->lblINRval, m_header->lblINRdt,
                          m_header->lblComplex, m_header->lblSign, m_header->lblMSG, m_header->lblPMsg,
                          m_dem->lblPCgoal, m_dem->lbldenom, m_dem->lblRSR, m_dem->lblPctOfVisits, m_dem->lblHCT,
                          m_dem->lblHCTdate})
        label->setFocusPolicy(Qt::TabFocus);
}

int TfrmZavuruzoredaz::CompareINRDates(const QDateTime &first, QDateTime second)
{
    const QDate zero(1899, 12, 30);
    const bool secondMissing = !second.isValid() || second.date().year() == 1899;
    if (secondMissing && !m_header->lblINRdt->text().isEmpty()) {
        second = QDateTime(ParseShortDate(m_header->lblINRdt->text()), QTime(0, 0));
        m_state.PreviousINRDate = second;
        m_state.PreviousINRValue = m_header->lblINRval->text();
    }
    const QDate a = first.isValid() ? first.date() : zero;
    const QDate b = second.isValid() && second.date().isValid() ? second.date() : zero;
    return CompareCalendarDates(a, b);
}

// ---------------------------------------------------------------------------
// Ending the program

void TfrmZavuruzoredaz::EndProgram()
{
    const bool first = !m_programEnded;
    m_programEnded = true;
    // A message box or dialog still open would hold start-up in its own
    // event loop.
    CloseOpenModalWindows();
    hide();
    // Only a running event loop is told to end: an exit() with none running
    // would make the next loop of the thread end the moment it starts.
    if (first && !m_startupRunning && QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

// ---------------------------------------------------------------------------
// Activation

void TfrmZavuruzoredaz::MakeNormalWindow()
{
    if (!windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    if (!isVisible() || windowHandle() == nullptr) {
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
        return;
    }
    // Changing the flags through the widget would hide and re-create the
    // window; the native window is told directly instead.
    overrideWindowFlags(windowFlags() & ~Qt::WindowStaysOnTopHint);
    windowHandle()->setFlags(windowHandle()->flags() & ~Qt::WindowStaysOnTopHint);
}

void TfrmZavuruzoredaz::SetSplashWindow(QWidget *splash) { m_splash = splash; }

void TfrmZavuruzoredaz::SetStartupWindows(TfrmCosign *cosign, TfrmDovra *dovra, TBridgeCommentDlg *bridging)
{
    m_frmCosign = cosign;
    m_frmDovra = dovra;
    m_bridgeCommentDlg = bridging;
}

// Which window became active while this one was not: a message box closing
// gives the activation back, which is not the user coming back to the window.
bool TfrmZavuruzoredaz::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (watched != this && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
            m_lostToMessageBox = isMessageBox(watched);
        break;
    case QEvent::ApplicationStateChange:
        // Another program was active: coming back is an activation.
        if (watched == qApp && QGuiApplication::applicationState() != Qt::ApplicationActive)
            m_lostToMessageBox = false;
        break;
    case QEvent::MouseButtonPress:
        if (watched == m_ui->tsDem || watched == m_header->cbxINRGoal)
            MakeNormalWindow();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TfrmZavuruzoredaz::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        const bool fromMessageBox = m_lostToMessageBox;
        m_lostToMessageBox = false;
        const bool handled = QMainWindow::event(event);
        if (!fromMessageBox)
            RunShowingErrors([this] { FormActivate(); });
        return handled;
    }
    return QMainWindow::event(event);
}

void TfrmZavuruzoredaz::FormActivate()
{
    if (ending() || LoadStage < 99)
        return;
    if (m_splash) {
        m_splash->close();
        m_splash->deleteLater();
        m_splash = nullptr;
    }
    MakeNormalWindow();
    show();
    if (m_state.ReminderState == 2 && !m_state.ReminderMessage.isEmpty()) {
        m_state.ReminderState = 1;
        TopmostMessageBox(m_state.ReminderMessage, QStringLiteral("Reminder"), MB_ICONINFORMATION);
    }
    btnNEntryClick();
    const QString location = m_info->edtLoc->text();
    if (!location.isEmpty() && location != QLatin1String("DUZE"))
        m_info->pcInfo->setCurrentWidget(m_info->tsOLD);
    else
        m_info->pcInfo->setCurrentWidget(m_info->tsNewFSEntry);
}

// ---------------------------------------------------------------------------
// Closing

void TfrmZavuruzoredaz::closeEvent(QCloseEvent *event)
{
    try {
        FormClose();
    } catch (const std::exception &error) {
        // During the time-out's close the program ends right after anyway.
        if (!m_closing)
            ShowException(error);
    }
    QMainWindow::closeEvent(event);
}

void TfrmZavuruzoredaz::FormClose()
{
    // Only a lock this run took is released: a new patient has none, and a
    // run that ended before its lock must not release another user's.
    if (m_state.IsNewPatient != 1 && m_recordLocked) {
        m_recordLocked = false;
        RpcLine("BLIX1 UNLOCK", {m_state.PatientDFN});
    }
    if (!m_state.PendingNoteIEN.isEmpty()) {
        const QString note = m_state.PendingNoteIEN;
        const int answer = TopmostMessageBox(QStringLiteral("You have a progress note, do you want to file it?"),
                                             QStringLiteral("File Progress Note?"), MB_ICONQUESTION | MB_YESNO);
        if (answer == IDYES) {
            FilePendingNote();
        } else {
            m_state.PendingNoteIEN.clear();
            RpcLine("HOB DELETE RECORD", {note});
        }
    }
    m_state.SeriesPoints.clear();
}

// ---------------------------------------------------------------------------
// Idle time-out

bool TfrmZavuruzoredaz::TimeoutCondition() { return LoadStage < 70; }

void TfrmZavuruzoredaz::TimeOutAction()
{
    if (m_closing) {
        // Re-entered while the close is under way: end at once.
        EndProgram();
        return;
    }
    m_closing = true;
    close();
    m_closing = false;
    // Closing a window that start-up has not shown yet ends nothing by
    // itself, and a failed close must not leave the program running.
    EndProgram();
}

bool TfrmZavuruzoredaz::GetTimedOut() { return IdleTimedOut(); }

// ---------------------------------------------------------------------------
// TODO(notes): filing the pending note belongs to the notes area; until it
// lands, "Yes" keeps the note on the server unsigned.
void TfrmZavuruzoredaz::FilePendingNote() {}
