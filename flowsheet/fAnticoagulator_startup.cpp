// Start-up of the main window: its steps in their order, from the sign-on to every tab filled with the patient's
// record.
#include "flowsheet/fAnticoagulator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextLayout>
#include <QTextOption>
#include <QTimeEdit>

#include <algorithm>
#include <climits>

#include "broker/CommandLine.h"
#include "broker/EBrokerError.h"
#include "broker/ErrorDisplay.h"
#include "broker/Trpcb.h"
#include "broker/WQNet.h"
#include "broker/windows/IdleTimeout.h"
#include "common/MessageBox.h"
#include "common/ShortDate.h"
#include "common/Win1252.h"
#include "common/widgets/WQCtrls.h"
#include "common/widgets/WQFnWidgets.h"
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

// The widest line of text laid out in font, wrapped at width as a label
// wraps its words.
qreal widestWrappedLine(const QString &text, const QFont &font, int width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    qreal widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return widest;
}

// The patient's name shown whole in a label of a fixed width: the label's
// font is made smaller, down to 9 points, until no wrapped line of the name
// is wider than the label.
void fitNameToWidth(QLabel *label, int width)
{
    QFont font = label->font();
    for (int points = font.pointSize(); points >= 9; --points) {
        font.setPointSize(points);
        if (widestWrappedLine(label->text(), font, width) <= width)
            break;
    }
    label->setFont(font);
}

void prefixStar(QLabel *label)
{
    label->setText(QStringLiteral("* ") + label->text());
}

void prefixStar(QAbstractButton *button)
{
    button->setText(QStringLiteral("* ") + button->text());
}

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
        if (LoadStage == LoadStageComplete)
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
        runStartupSteps();
    } catch (const std::exception &error) {
        // Any other failure of a start-up call ends the program with its
        // message (unless the program is already ending).
        if (!ending())
            ShowException(error);
        EndProgram();
    }
    m_startupRunning = false;
    NoteWorkAtStart();
}

namespace {

// Which patients a start-up step is for.
enum class TStepFor { EveryPatient, ExistingPatient, NewPatient };

struct TStartupStep {
    void (TfrmZavuruzoredaz::*run)();
    TStepFor patients;
    int stageAfter; // LoadStage once the step is done; 0: unchanged
};

bool stepRunsFor(TStepFor patients, bool newPatient)
{
    switch (patients) {
    case TStepFor::ExistingPatient:
        return !newPatient;
    case TStepFor::NewPatient:
        return newPatient;
    case TStepFor::EveryPatient:
        break;
    }
    return true;
}

} // namespace

void TfrmZavuruzoredaz::runStartupSteps()
{
    using W = TfrmZavuruzoredaz;
    using enum TStepFor;
    static constexpr TStartupStep kSteps[] = {
        {&W::clearPatientState, EveryPatient, LoadStageBegun},
        {&W::startIdleWatch, EveryPatient, LoadStageWatched},
        {&W::signOn, EveryPatient, 0},
        {&W::readPatientArgument, EveryPatient, 0},
        {&W::setVisitDefaults, EveryPatient, 0},
        {&W::readPatient, EveryPatient, LoadStagePatientRead},
        {&W::checkAnticoagulationPatient, EveryPatient, 0},
        {&W::showProgrammerMenu, EveryPatient, 0},
        {&W::readUser, EveryPatient, 0},
        {&W::loadClinics, EveryPatient, LoadStageClinicsRead},
        {&W::loadClinicSettings, EveryPatient, LoadStageSettingsRead},
        {&W::showLastLab, EveryPatient, 0},
        {&W::loadLabINRs, EveryPatient, 0},
        {&W::showAddress, EveryPatient, 0},
        {&W::showPhones, EveryPatient, 0},
        {&W::resetBrokerResults, EveryPatient, LoadStageContactsRead},
        {&W::readRecord, ExistingPatient, 0},
        {&W::applyRecordHeaderLine, ExistingPatient, 0},
        {&W::applyRecordMemos, ExistingPatient, 0},
        {&W::lockRecord, ExistingPatient, 0},
        {&W::loadFlowsheetOfRecord, ExistingPatient, 0},
        {&W::loadFromLastEntry, ExistingPatient, 0},
        {&W::ResumeTempSave, ExistingPatient, 0},
        {&W::markNewPatient, NewPatient, 0},
        {&W::setSalutation, EveryPatient, 0},
        {&W::loadOutsideINRs, EveryPatient, 0},
        {&W::showPercentInGoal, EveryPatient, 0},
        {&W::btnNEntryClick, EveryPatient, 0},
        {&W::showShowRate, EveryPatient, 0},
        {&W::finishDisplay, EveryPatient, 0},
        {&W::bringToFront, EveryPatient, LoadStageComplete},
    };
    for (const TStartupStep &step : kSteps) {
        if (!stepRunsFor(step.patients, m_state.IsNewPatient == 1))
            continue;
        (this->*step.run)();
        if (ending())
            return;
        if (step.stageAfter != 0)
            LoadStage = step.stageAfter;
    }
}

// A clean slate for the patient's state and the window's warning flags.
void TfrmZavuruzoredaz::clearPatientState()
{
    m_state.PatientDFN.clear();
    m_state.AppointmentTimeText.clear();
    m_state.AppointmentTimesEnabled = false;
    m_state.LetterLines.clear();
    TabletWarningShown = false;
    DoseWarningShown = false;
    IndicationChanging = false;
}

void TfrmZavuruzoredaz::startIdleWatch()
{
    StartIdleWatch([this] { TimeOutAction(); }, [this] { return TimeoutCondition(); }, this);
    SetCallLogLimit(50);
}

// Connection and sign-on; a failure ends the program with the broker's last
// error. A time-out during the sign-on has already ended the program, and
// then nothing more is shown.
void TfrmZavuruzoredaz::signOn()
{
    if (ConnectAndSignOn(kContextName) || ending())
        return;
    if (AppBroker != nullptr && !AppBroker->LastErrorText.empty())
        TopmostMessageBox(Win1252ToUnicode(AppBroker->LastErrorText), QStringLiteral("Error"), MB_ICONERROR);
    EndProgram();
}

// The patient from the command line: the last "D=" (in any case) counts.
void TfrmZavuruzoredaz::readPatientArgument()
{
    for (const QString &argument : ProgramArguments()) {
        const qsizetype equals = argument.indexOf(u'=');
        if (equals >= 0 && argument.left(equals).toUpper() == QLatin1String("D"))
            m_state.PatientDFN = argument.mid(equals + 1);
    }
}

// On top of other windows until the first activation; the visit's defaults.
void TfrmZavuruzoredaz::setVisitDefaults()
{
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    m_state.AMMedsFlag = QStringLiteral("0");
    m_state.MessagePermissionFlag = QStringLiteral("0");
    m_state.SaveMode = QStringLiteral("SAVE");
    m_state.ServiceCategory = QStringLiteral("A");
    m_state.EncounterIndication.clear();
    m_ui->pcMain->setCurrentWidget(m_ui->tsDem);
}

// The patient line; without a patient the program ends.
void TfrmZavuruzoredaz::readPatient()
{
    const TPatientLine patient = ParsePatientLine(RpcLine("BLIX PATIENT", {m_state.PatientDFN}));
    m_state.PatientDFN = patient.DFN;
    if (patient.DFN.isEmpty() || patient.DFN == QLatin1String("0")) {
        TopmostMessageBox(QStringLiteral("No patient selected in your name.\r\nPlease sign into Korvane and then "
                                         "activate this tool."),
                          QStringLiteral("No Patient Selected"), MB_ICONERROR);
        EndProgram();
        return;
    }
    m_state.PatientName = patient.Name;
    m_header->lblPname->setText(patient.Name + u' ');
    fitNameToWidth(m_header->lblPname, m_header->pnlPatient->maximumWidth());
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
}

// New or existing anticoagulation patient: a new one is added only when the
// user agrees, and only when the clinic can add patients at all.
void TfrmZavuruzoredaz::checkAnticoagulationPatient()
{
    const int check = ParsePatientCheck(RpcLine("BLIX1 PTCHECK", {m_state.PatientDFN}));
    if (check == 1) {
        m_state.IsNewPatient = 1;
        const int answer = TopmostMessageBox(
            QStringLiteral("Patient is NOT in Anticoagulation database.\r\nAdd patient to file and continue?"),
            QStringLiteral("New Anticoagulation Patient"), MB_ICONQUESTION | MB_YESNO);
        if (answer != IDYES)
            EndProgram();
    } else if (check == 99) {
        TopmostMessageBox(QStringLiteral("Tandeo parameters must be set\r\nbefore patient data can be added"),
                          QStringLiteral("Configuration Required"), MB_ICONERROR);
        EndProgram();
    }
}

// The call-log viewer only for holders of the programmer key.
void TfrmZavuruzoredaz::showProgrammerMenu()
{
    const bool programmer = RpcLine("WQWU HASKEY", {QStringLiteral("ZEPROGMODE")}) == QLatin1String("1");
    m_ui->mnuLastBrokerCall->setVisible(programmer);
    m_ui->mnuLastBrokerCall->setEnabled(programmer);
}

void TfrmZavuruzoredaz::readUser()
{
    const TUserLine user = ParseUserLine(RpcLine("BLIX PROVIDER"));
    m_state.UserDUZ = user.DUZ;
    m_state.UserName = user.Name;
    m_state.UserInitials = user.Initials;
}

// The clinic list; with no clinic set up the program ends. A single clinic
// is chosen at once.
void TfrmZavuruzoredaz::loadClinics()
{
    QStringList lines = RpcLines("BLIXSET GETCLINS");
    if (lines.value(0) == QLatin1String("0")) {
        TopmostMessageBox(QStringLiteral("Tandeo Parameters must be set\r\nprior to using this program."),
                          QStringLiteral("Configuration Required"), MB_ICONERROR);
        EndProgram();
        return;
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
        m_state.ClinicKey = ClinicKeyOfLine(site->Items.Strings(0));
    }
}

void TfrmZavuruzoredaz::loadClinicSettings()
{
    LoadSiteParameters(m_state.ClinicKey);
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
    ApplySiteParameters(lines);
}

void TfrmZavuruzoredaz::ApplySiteParameters(const QStringList &lines)
{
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

// The last hematocrit, or hemoglobin when the test is one.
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

// The laboratory INRs for the chart, the newest for the last-INR labels. A
// failed call is reported and start-up goes on without them.
void TfrmZavuruzoredaz::loadLabINRs()
{
    m_state.SeriesPoints.clear();
    QString value;
    QString date;
    try {
        const QStringList lines = RpcLines("BLIX INR", {m_state.PatientDFN});
        // Newest first on the wire; the chart takes them oldest first.
        for (qsizetype i = lines.size() - 1; i >= 0; --i) {
            const TINRResultLine inr = ParseLabINRLine(lines[i]);
            AddINRPoint(inr.Value, inr.X, inr.Date, true);
        }
        if (!lines.isEmpty()) {
            const TINRResultLine newest = ParseLabINRLine(lines[0]);
            value = newest.Value;
            date = newest.Date;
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
    const TPhoneLine phones = ParsePhoneLine(RpcLine("BLIX3 PTFONE", {m_state.PatientDFN}));
    m_header->lblHfone->setText(QStringLiteral("Home Phone: ") + phones.Home + u' ');
    m_header->lblWfone->setText(QStringLiteral("Work Phone: ") + phones.Work + u' ');
}

// Nothing of the calls so far is left for the next.
void TfrmZavuruzoredaz::resetBrokerResults()
{
    ResetBrokerResults();
}

// The six record lines are applied from the last to the first: the reminder
// text of line 5 must be known when line 4's reminder date is applied.
void TfrmZavuruzoredaz::readRecord()
{
    m_record = RpcLines("BLIX1 ACDATA", {m_state.PatientDFN, m_state.VisitDateTime});
    // Line 6: bridging.
    LoadBridging(m_record.value(5));
    // Line 5: the reminder text, one line of the memo per piece; the due
    // reminder's box keeps those lines as they were written.
    const QStringList reminderLines = DataPieces(m_record.value(4));
    for (const QString &piece : reminderLines)
        m_dem->memRemind->appendPlainText(piece);
    m_reminderText = reminderLines.join(QStringLiteral("\r\n"));
}

// Line 4: the header; ends the program when the record is in use.
void TfrmZavuruzoredaz::applyRecordHeaderLine()
{
    applyRecordHeader(m_record.value(3));
}

// Lines 3, 2, 1: persons who may take a message, risks, special instructions.
void TfrmZavuruzoredaz::applyRecordMemos()
{
    for (const QString &piece : DataPieces(m_record.value(2)))
        m_prefs->memPeople->appendPlainText(piece);
    for (const QString &piece : DataPieces(m_record.value(1)))
        m_prefs->memRisk->appendPlainText(piece);
    for (const QString &piece : DataPieces(m_record.value(0)))
        m_prefs->memSpInE->appendPlainText(piece);
}

// The record is locked for this user; persons listed for messages tick
// their permission.
void TfrmZavuruzoredaz::lockRecord()
{
    RpcLine("BLIX1 LOCK", {m_state.PatientDFN + u'^' + m_state.UserDUZ});
    m_recordLocked = true;
    if (!LinesOf(m_prefs->memPeople).value(0).isEmpty()) {
        m_prefs->ckbPmsg->setChecked(true);
        btnCUpdateClick();
    }
}

// The flow sheet, read with nothing left of the earlier calls; it also gives
// the outside-INR query.
void TfrmZavuruzoredaz::loadFlowsheetOfRecord()
{
    ResetBrokerResults();
    m_outsideINRQuery = LoadFlowsheet(RpcLines("BLIX1 FLOWTT", {m_state.PatientDFN}));
}

// From the last entry: the outside lab, the dosing and the entry's status.
void TfrmZavuruzoredaz::loadFromLastEntry()
{
    PrefillOutsideLab();
    LoadDosingFromLastEntry();
    if (!m_state.FlowsheetLines.isEmpty()) {
        const QString status = ParseFlowsheetEntryLine(m_state.FlowsheetLines.last()).Attendance;
        if (!status.isEmpty())
            m_state.LatestEntryStatus = status;
    }
}

void TfrmZavuruzoredaz::applyRecordHeader(const QString &line)
{
    const TRecordHeader header = ParseRecordHeader(line);

    if (!header.Goal.isEmpty()) {
        // The list's current item is the goal shown (none for a range of the
        // patient's own), so that the list opens on it and Return keeps it.
        QComboBox *goal = m_header->cbxINRGoal;
        goal->setCurrentIndex(goal->findText(header.Goal));
        goal->setEditText(header.Goal);
        SetINRChartTitle(header.Goal);
    }
    if (!header.Indication.isEmpty())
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
        TopmostMessageBox(QStringLiteral("Chart for ") + m_state.PatientName +
                              QStringLiteral(" not accessible; in use by ") + header.LockHolder + u'.',
                          QStringLiteral("Chart Unavailable"), MB_ICONERROR);
        EndProgram();
        return;
    }

    if (!header.NoDrawDays.isEmpty())
        LoadNoDrawDays(header.NoDrawDays);
}

// A new patient: everything that must be filled in is marked.
void TfrmZavuruzoredaz::markNewPatient()
{
    m_ui->pcMain->setCurrentWidget(m_ui->tsDem);
    m_flow->sbxComm->setVisible(false);
    m_info->pnlNComm->setVisible(true);

    for (QWidget *w : std::initializer_list<QWidget *>{
             m_header->cbxIndic, m_header->cbxINRGoal, m_header->cbxSite, m_prefs->edtODate, m_prefs->edtDur,
             m_prefs->rbStand, m_prefs->rbComp, m_exit->edtSigDC, m_info->cboPS, m_exit->dtpNextApp})
        ShowRequired(w, true);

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
    const QString phones =
        m_header->lblHfone->text().trimmed() + QStringLiteral(";  ") + m_header->lblWfone->text().trimmed();
    if (special.isEmpty())
        special.append(phones);
    else
        special[0] = phones;
    CopyLines(special, m_prefs->memSpInE);

    m_dem->pnlNewPt->setVisible(true);
    ToggleDemVisible();
    clearRequiredMarksWhenFilled();
}

// How letters address the patient.
void TfrmZavuruzoredaz::setSalutation()
{
    const TSalutation salutation = SalutationOf(m_state.PatientSex, m_state.PatientName);
    m_state.Salutation = salutation.Salutation;
    m_state.SalutationName = salutation.SalutationName;
}

// Outside INR results for the chart and the last-INR labels. A failed call
// is reported and start-up goes on.
void TfrmZavuruzoredaz::loadOutsideINRs()
{
    try {
        const QStringList lines = RpcLines("BLIX1 OUTINR", {m_outsideINRQuery});
        LoadOutsideINRs(lines);
    } catch (const EBrokerError &) {
        TopmostMessageBox(QStringLiteral("A problem was encountered communicating with the servers."),
                          QStringLiteral("Connection Error"), MB_ICONERROR);
    }
}

// Percent in goal over the stable visits.
void TfrmZavuruzoredaz::showPercentInGoal()
{
    const QString line = RpcLine("BLIX1 PCGOAL", {m_state.PatientDFN, QStringLiteral("1")});
    if (LastCallFailed)
        ShowPercentInGoalUnread();
    else
        ShowPercentInGoal(line);
}

void TfrmZavuruzoredaz::showShowRate()
{
    const QString line = RpcLine("BLIX2 SHOWRATE", {m_state.PatientDFN});
    if (LastCallFailed)
        ShowShowRateUnread();
    else
        ShowShowRate(line);
}

// The last INR coloured against a goal, the missed-appointment letter only
// with a next draw to miss, and the static texts for a screen reader.
void TfrmZavuruzoredaz::finishDisplay()
{
    if (!m_header->cbxINRGoal->currentText().isEmpty())
        ColorLastINR();
    if (!m_state.LoadedNextDrawDate.isValid())
        m_exit->btnMA->setEnabled(false);
    if (ScreenReaderActive())
        SetStaticTextTabStopTrue();
}

// Before the program entry shows the window, it has no place in front to take.
void TfrmZavuruzoredaz::bringToFront()
{
    if (isVisible())
        raise();
}

// The static texts a screen reader reads take the keyboard focus too.
void TfrmZavuruzoredaz::SetStaticTextTabStopTrue()
{
    for (QLabel *label :
         {m_header->lblPname, m_header->lblSSN, m_header->lblINRval, m_header->lblINRdt, m_header->lblComplex,
          m_header->lblSign, m_header->lblMSG, m_header->lblPMsg, m_dem->lblPCgoal, m_dem->lbldenom, m_dem->lblRSR,
          m_dem->lblPctOfVisits, m_dem->lblHCT, m_dem->lblHCTdate, m_info->lblZOLReminder, m_exit->lblNoDraw})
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
