// Visit completion and temporary save of the main window: the filing sequence of the Exit tab's two buttons, the
// local lab orders, and the consult panel that may follow.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimeEdit>

#include "broker/ErrorDisplay.h"
#include "broker/WQNet.h"
#include "common/MessageBox.h"
#include "common/ShortDate.h"
#include "common/widgets/WQCtrls.h"
#include "common/widgets/WQFnWidgets.h"
#include "flowsheet/fAnticoagulator.h"
#include "flowsheet/mCompletion.h"
#include "flowsheet/mPreferences.h"
#include "flowsheet/rCalls.h"
#include "ui_EnterInfoPage.h"
#include "ui_ExitPage.h"
#include "ui_HeaderPanel.h"
#include "ui_MainWindow.h"
#include "ui_PreferencesPage.h"

namespace {

const QString TempSaveMode = QStringLiteral("TEMPSAVE");

void warn(const QString &text, const QString &caption)
{
    TopmostMessageBox(text, caption, MB_ICONWARNING);
}

bool askYes(const QString &text, const QString &caption)
{
    return TopmostMessageBox(text, caption, MB_ICONQUESTION | MB_YESNO) == IDYES;
}

} // namespace

void TfrmZavuruzoredaz::setupCompletionArea()
{
    connect(m_exit->btnComp, &QPushButton::clicked, lifetime(), [this] { btnCompClick(); });
    connect(m_exit->btnTempSave, &QPushButton::clicked, lifetime(), [this] { btnTempSaveClick(); });
    connect(m_exit->btnConsult, &QPushButton::clicked, lifetime(), [this] { btnConsultClick(); });
    connect(m_exit->btnCanCon, &QPushButton::clicked, lifetime(), [this] { btnCanConClick(); });
}

void TfrmZavuruzoredaz::btnTempSaveClick()
{
    m_state.SaveMode = TempSaveMode;
    m_exit->ckbNone->setChecked(true);
    btnCompClick();
}

// A failing call reports its error and the window stays open; the steps whose
// request went out are remembered in m_completion, so a second press files
// only the rest.
void TfrmZavuruzoredaz::btnCompClick()
{
    if (ending())
        return;
    try {
        if (!completionChecks())
            return;
        completionOrders();
        completionFiling();
    } catch (const std::exception &error) {
        ShowException(error);
    }
}

std::optional<QTime> TfrmZavuruzoredaz::scheduledDrawTime() const
{
    if (m_exit->dtpAppTime->isHidden())
        return std::nullopt;
    return m_exit->dtpAppTime->time();
}

// The draw date, the comments, the attendance and the encounter fields: each
// stop is a message box and nothing is sent.
bool TfrmZavuruzoredaz::completionChecks()
{
    m_state.ProviderChoiceMode = 0;
    const bool tempSave = m_state.SaveMode == TempSaveMode;
    const bool discharged = m_prefs->ckbDC->isChecked();
    const QDate today = Today();
    const QDate next = m_exit->dtpNextApp->date();

    if (next < today && !tempSave && !discharged) {
        if (m_header->lblINRdt->text().isEmpty() || m_state.AttendanceCode == 3)
            m_state.AttendanceCode =
                askYes(QStringLiteral("Record as missed appointment?"), QStringLiteral("Possible No Show")) ? 3 : 0;
        warn(QStringLiteral("The next lab draw date of ") + FormatShortDate(next) +
                 QStringLiteral(" is NOT a future date.\r\nPlease adjust it to complete the update."),
             QStringLiteral("Invalid Date"));
        return false;
    }
    if (!tempSave && m_state.LoadedNextDrawDate.isValid() && next == m_state.LoadedNextDrawDate.date() &&
        !askYes(QStringLiteral("The next lab draw date of ") + FormatShortDate(next) +
                    QStringLiteral(" has not been changed.\r\nIf it is incorrect, click NO and change the "
                                   "date\r\nbefore completing the visit."),
                QStringLiteral("Draw Date Not Changed")))
        return false;
    if (tempSave && next > today) {
        m_exit->dtpNextApp->setDate(today);
        warn(QStringLiteral("Next appointment date is set to TODAY on a temporary save."),
             QStringLiteral("Next Appointment Date"));
    }
    if (LinesOf(m_info->memNCom).isEmpty() &&
        !askYes(QStringLiteral("There are no comments listed.  Do you want to file remaining flowsheet data?"),
                QStringLiteral("No Comments Listed")))
        return false;

    // A missed appointment (recorded above, by "&Missed Appt" or by a
    // missed-appointment letter) stays one.
    const QDate inrDate = ParseShortDate(m_header->lblINRdt->text());
    if (inrDate.isValid())
        m_state.AttendanceCode =
            AttendanceAfterDraw(m_state.AttendanceCode, inrDate,
                                m_state.LoadedNextDrawDate.isValid() ? m_state.LoadedNextDrawDate.date() : QDate());

    const bool noEncounter = m_exit->ckbNone->isChecked();
    if (m_header->cbxSite->Text().isEmpty()) {
        warn(QStringLiteral("Must indicate the Clinic which is following this patient."),
             QStringLiteral("No Clinic Selected"));
        m_ui->pcMain->setCurrentWidget(m_ui->tsDem);
        m_header->cbxSite->setFocus(Qt::OtherFocusReason);
        return false;
    }
    m_state.IndicationCode = m_exit->edtICD9->text();
    if (m_state.IndicationCode.isEmpty() && !noEncounter) {
        warn(QStringLiteral("Please choose a valid ") + CodeSystemName() +
                 QStringLiteral(" indication before proceeding"),
             QStringLiteral("Incomplete Encounter Information"));
        m_header->cbxIndic->setFocus(Qt::OtherFocusReason);
        return false;
    }
    SetVisitTypeCode();
    if (m_state.VisitTypeCode.isEmpty() && !noEncounter) {
        warn(QStringLiteral("Please complete Dovra Data before proceeding"),
             QStringLiteral("Incomplete Encounter Information"));
        return false;
    }
    if (m_state.EncounterLocation.isEmpty())
        SetEClinic();
    return true;
}

// Local lab orders of a completed visit, in the user's name or through the
// ordering-provider choice.
void TfrmZavuruzoredaz::completionOrders()
{
    const bool inr = m_exit->ckbINROrder->isChecked();
    const bool cbc = m_exit->ckbCBC->isChecked();
    if (m_state.SaveMode != QLatin1String("SAVE") || m_completion.OrdersDone ||
        !(inr || (cbc && !m_prefs->ckbDC->isChecked())))
        return;
    m_state.ProviderChoiceMode = 2;
    // The cosigner chosen for this visit's note is filed with the encounter:
    // an order mode that needs no choice must not take it away.
    const QString notesProvider = m_state.ChosenProviderIEN;
    QString need;
    ChooseProvider(QString(), need);
    if (need != QLatin1String("1")) {
        m_state.ChosenProviderIEN = notesProvider;
        PlaceOrdersWithProvider(m_state.UserDUZ);
    }
    m_completion.OrdersDone = true;
}

// The orders of the visit placed with the clinician chosen in the
// ordering-provider window.
void TfrmZavuruzoredaz::PlaceOrdersWithProvider(const QString &providerIEN)
{
    if (m_exit->ckbINROrder->isChecked())
        PlaceLabOrder(m_state.PatientDFN, providerIEN, QStringLiteral("INR"));
    if (m_exit->ckbCBC->isChecked())
        PlaceLabOrder(m_state.PatientDFN, providerIEN, QStringLiteral("CBC"));
}

void TfrmZavuruzoredaz::PlaceLabOrder(const QString &patient, const QString &provider, const QString &test)
{
    if (m_completion.OrderedTests.contains(test))
        return;
    const TClinicSettings &settings = m_state.ClinicSettings;
    const QString orderable = test == QLatin1String("CBC") ? settings.CBCOrderItem : settings.INROrderItem;
    // Counted before the call: an order whose answer was lost may have been
    // placed, and a second one must never be.
    m_completion.OrderedTests << test;
    const QString drawDate = OrderDrawDate(m_exit->dtpNextApp->date(), scheduledDrawTime());
    const TOrderAnswer answer =
        ParseOrderAnswer(RpcLine("BLIX ORDER", {patient, provider, m_state.EncounterLocation, orderable, drawDate}));
    if (answer.Failed)
        TopmostMessageBox(answer.Message, QStringLiteral("Order Failed!"), MB_ICONERROR | MB_OKCANCEL);
}

// The encounter, the team list, the enrolment, the header and the entry;
// then the pending note, and the end of the program unless consults wait.
bool TfrmZavuruzoredaz::completionFiling()
{
    const bool tempSave = m_state.SaveMode == TempSaveMode;
    const bool discharged = m_prefs->ckbDC->isChecked();
    const QDate next = m_exit->dtpNextApp->date();

    if (!m_exit->ckbNone->isChecked() && !m_completion.EncounterDone) {
        m_completion.EncounterDone = true;
        if (!FileVisitEncounter()) {
            m_completion.EncounterDone = false;
            return false;
        }
    }
    if (m_state.SaveMode == QLatin1String("SAVE") && m_state.IsNewPatient != 1 && (next > Today() || discharged) &&
        !m_completion.TeamListDone) {
        m_completion.TeamListDone = true;
        try {
            const TTeamListAnswer team =
                ParseTeamListAnswer(RpcLine("BLIX1 TERASE", {m_state.PatientDFN, m_state.ClinicSettings.ClinicName}));
            if (team.ParameterMissing)
                warn(team.Message + QStringLiteral("\r\nPlease notify your CAC."),
                     QStringLiteral("Clinic Parameter Undefined"));
        } catch (const std::exception &error) {
            ShowException(error);
        }
    }
    if (m_state.EncounterLocation.isEmpty())
        m_state.EncounterLocation = m_state.ClinicSettings.NoCountLocation;
    if (m_state.IsNewPatient == 1 && !m_completion.EnrolmentDone) {
        m_completion.EnrolmentDone = true;
        RpcLines("BLIX1 PTENTER", {m_state.PatientDFN});
    }
    if (!m_completion.HeaderDone) {
        m_completion.HeaderDone = true;
        m_recordLocked = false; // the header releases the record
        AddTop();
    }

    // The INR and the lab of the entry.
    QString labLocation;
    if (m_state.HistoricalEntry == 0) {
        if (!m_header->lblINRval->text().isEmpty())
            m_state.LastINRDateText = m_header->lblINRdt->text();
        else
            m_header->lblINRdt->setText(m_state.LastINRDateText);
        labLocation = EntryLabLocation(m_state.OutsideLabEntered, m_info->edtLoc->text(), m_info->edtLPhone->text(),
                                       m_info->edtLFax->text());
    } else {
        labLocation =
            EntryLabLocation(true, m_info->edtLoc->text(), m_info->edtLPhone->text(), m_info->edtLFax->text());
        m_state.LastINRDateText = FormatShortDate(m_info->dtpINR->date());
        m_header->lblINRval->setText(m_info->edtNewInr->text());
    }
    if (!m_info->ckbTWD->isChecked())
        m_info->edtTotM->setText(QStringLiteral("---"));

    // The status suffix, once: a suffix of an earlier press comes off first.
    if (m_state.AttendanceCode == 3 && !m_state.ClearedINRDate.isEmpty())
        m_state.LastINRDateText = m_state.ClearedINRDate;
    TStatusSuffixData status;
    status.Discharged = discharged;
    status.TempSave = tempSave;
    status.Complex = m_prefs->rbComp->isChecked();
    status.AttendanceCode = m_state.AttendanceCode;
    status.NextDrawText = m_state.NextDrawText;
    status.NextDayCallback = m_exit->ckbPlusDay->isChecked();
    status.NextDrawDate = next;
    status.UserInitials = m_state.UserInitials;
    const QString suffix = BuildStatusSuffix(status);
    const QStringList comments =
        WithStatusSuffix(WithoutStatusSuffix(LinesOf(m_info->memNCom), m_completion.StatusSuffix), suffix);
    CopyLines(comments, m_info->memNCom);
    m_completion.StatusSuffix = suffix;

    TEntryLineData entry;
    entry.LastINRDateText = m_state.LastINRDateText;
    entry.INRValue = m_header->lblINRval->text();
    entry.LabLocation = labLocation;
    entry.PillStrength = m_state.PillStrength;
    entry.WeeklyMilligrams = m_info->edtTotM->text();
    const QLineEdit *days[] = {m_info->edtCMSun, m_info->edtCMMon, m_info->edtCMTue, m_info->edtCMWed,
                               m_info->edtCMThu, m_info->edtCMFri, m_info->edtCMSat};
    for (std::size_t i = 0; i < entry.DailyMilligrams.size(); ++i)
        entry.DailyMilligrams[i] = days[i]->text();
    entry.PatientNotice = m_info->edtPtNote->text();
    entry.VisitDateTime = m_state.VisitDateTime;
    entry.UserDUZ = m_state.UserDUZ;
    entry.Indication = m_header->cbxIndic->Text();
    entry.Goal = m_header->cbxINRGoal->currentText();
    entry.AttendanceCode = m_state.AttendanceCode;

    TLabExtras extras;
    extras.NoDrawDays = m_state.NoDrawDays;
    extras.ClinicKey = m_state.ClinicKey;
    extras.HematocritValue = m_info->edtNewHCT->text();
    extras.HematocritDate = m_info->dtpINR->date();
    extras.HematocritLocation = m_info->edtLoc->text();

    // A server error is shown by the call itself: the entry is not filed
    // then, and the window stays open for a second press (the server replaces
    // the entry of the same visit in place). The call answers nothing when
    // it files, so only the failure tells.
    RpcLinesWithList("BLIX1 COMPTEST",
                     BuildEntryList(m_state.PatientDFN, BuildEntryLine(entry), m_state.SaveMode, BuildLabExtras(extras),
                                    complicationElement(), comments, m_state.LetterLines));
    if (LastCallFailed)
        return false;

    if (!m_state.PendingNoteIEN.isEmpty())
        SignPendingNote();
    // Ends without the close handler: the header has released the record and
    // the note is signed.
    if (m_exit->lbxConsult->Items.Count() == 0)
        EndProgram();
    return true;
}

void TfrmZavuruzoredaz::btnConsultClick()
{
    TWQListBox *list = m_exit->lbxConsult;
    const int count = list->Items.Count();
    if (count == 0)
        return;
    const int index = count == 1 ? 0 : list->ItemIndex();
    if (index < 0) {
        warn(QStringLiteral("Please highlight consult to complete"), QStringLiteral("Choose Consult"));
        return;
    }
    const QString consult = list->Items.Strings(index).section(u'^', 1, 1);
    m_exit->pnlConsult->hide();
    QString result;
    try {
        result = RpcLine("BLIX CONCOMP", {consult, m_state.PendingNoteIEN, m_state.UserDUZ});
    } catch (const std::exception &error) {
        ShowException(error);
        m_exit->pnlConsult->show();
        return;
    }
    if (result == QLatin1String("1"))
        warn(QStringLiteral("Consult completed; alert sent."), QStringLiteral("Consult Complete"));
    else
        warn(QStringLiteral("Unable to complete consult."), QStringLiteral("Consult Incomplete"));
    m_state.PendingNoteIEN.clear();
    CloseWithoutQuestion();
}

void TfrmZavuruzoredaz::btnCanConClick()
{
    m_exit->pnlConsult->hide();
    m_state.PendingNoteIEN.clear();
    CloseWithoutQuestion();
}
