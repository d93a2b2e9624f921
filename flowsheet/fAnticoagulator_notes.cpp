// Progress notes of the main window: building, editing, signing, and the consults offered after an intake note.
#include "flowsheet/fAnticoagulator.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>

#include <algorithm>

#include "broker/Cipher.h"
#include "broker/ErrorDisplay.h"
#include "broker/TParams.h"
#include "broker/Trpcb.h"
#include "broker/WQNet.h"
#include "common/MessageBox.h"
#include "common/WQFn.h"
#include "common/Win1252.h"
#include "common/widgets/WQCtrls.h"
#include "common/widgets/WQFnWidgets.h"
#include "flowsheet/mNotes.h"
#include "flowsheet/rCalls.h"
#include "ui_DemographicsPage.h"
#include "ui_EnterInfoPage.h"
#include "ui_ExitPage.h"
#include "ui_HeaderPanel.h"
#include "ui_MainWindow.h"
#include "ui_PreferencesPage.h"

namespace {

const QString kSubmitCaption = QStringLiteral("&Submit Note");
const QString kSubmitHint = QStringLiteral("Click to submit the changes to the Progress Note.");
const QString kSignCaption = QStringLiteral("&Sign Note");
const QString kSignHint = QStringLiteral("Click to apply your electronic signature to the Progress Note.");
const QString kCancelCaption = QStringLiteral("&Cancel");
const QString kCancelHint = QStringLiteral("Click to discard changes to Progress Note.");
const QString kViewEditCaption = QStringLiteral("&View/Edit");
const QString kViewEditHint = QStringLiteral("Click to view and edit Progress Note.");

void setCaption(QPushButton *button, const QString &caption, const QString &hint)
{
    button->setText(caption);
    button->setAccessibleDescription(hint);
}

// Wipes a text holding the signature code before it is let go.
void wipe(std::string &text)
{
    std::fill(text.begin(), text.end(), '\0');
    text.clear();
}

// A call that carries the signature code: prepared in the broker and made
// without the call helpers, so it is never written to the call log. The code
// is the last parameter; the prepared parameters are wiped once the call is
// made, whatever its end. The first result line.
QString secretCall(const std::string &name, const RpcValues &leading, std::string code)
{
    SetParam(name, leading);
    TParamRecord &param = AppBroker->Param[AppBroker->Param.Count()];
    param.Kind = ParamKind::Literal;
    param.Value = code;
    wipe(code);
    const auto wipeParams = [] {
        if (AppBroker == nullptr)
            return;
        for (int i = 0; i < AppBroker->Param.Count(); ++i)
            if (TParamRecord *record = const_cast<TParamRecord *>(AppBroker->Param.At(i)))
                wipe(record->Value);
        AppBroker->Param.Clear();
    };
    try {
        ReconnectAfterLoss();
    } catch (...) {
        wipeParams();
        throw;
    }
    if (!AppBroker->Connected()) {
        wipeParams();
        AppBroker->Results.clear();
        return {};
    }
    try {
        RestoreContext(BaseContextName);
        AppBroker->Invoke();
    } catch (...) {
        wipeParams();
        throw;
    }
    wipeParams();
    return AppBroker->Results.empty() ? QString() : Win1252ToUnicode(AppBroker->Results.front());
}

int ask(const QString &text, const QString &caption, int flags)
{
    return TopmostMessageBox(text, caption, flags);
}

} // namespace

void TfrmZavuruzoredaz::setupNotesArea()
{
    connect(m_exit->btnIntakeNote, &QPushButton::clicked, lifetime(),
            [this] { RunShowingErrors([this] { btnIntakeNoteClick(); }); });
    connect(m_exit->btnInterimNote, &QPushButton::clicked, lifetime(),
            [this] { RunShowingErrors([this] { btnInterimNoteClick(); }); });
    connect(m_exit->btnDCsign, &QPushButton::clicked, lifetime(),
            [this] { RunShowingErrors([this] { btnDCsignClick(); }); });
    connect(m_exit->btnDC, &QPushButton::clicked, lifetime(), [this] { RunShowingErrors([this] { btnDCClick(); }); });
    connect(m_exit->memDCnote, &QPlainTextEdit::textChanged, lifetime(), [this] { memDCnoteChange(); });
    hookEvents(m_exit->edtSigDC, [this](QEvent *event) {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        RunShowingErrors([this] { edtSigDCKeyPress(); });
        return true;
    });
    connect(m_ui->pcMain, &QTabWidget::currentChanged, lifetime(), [this] {
        if (m_ui->pcMain->currentWidget() == m_ui->tsExit && !WindowLoading())
            RunShowingErrors([this] { tsExitShow(); });
    });
}

QStringList TfrmZavuruzoredaz::NoteMemoLines() const
{
    return m_exit->memDCnote->toPlainText().split(QLatin1Char('\n'));
}

// ---------------------------------------------------------------------------
// Opening the editor

void TfrmZavuruzoredaz::btnIntakeNoteClick()
{
    OpenNoteEditor(m_exit->btnIntakeNote);
}

void TfrmZavuruzoredaz::btnInterimNoteClick()
{
    OpenNoteEditor(m_exit->btnInterimNote);
}

void TfrmZavuruzoredaz::OpenNoteEditor(QPushButton *button)
{
    if (m_exit->edtICD9->text().isEmpty() || m_header->cbxIndic->Text().isEmpty()) {
        ask(QStringLiteral("Please choose a valid ") + CodeSystemName() +
                QStringLiteral(" indication before proceeding"),
            QStringLiteral("Incomplete Encounter Information"), MB_ICONWARNING);
        m_header->cbxIndic->setFocus();
        return;
    }
    SetVisitTypeCode();
    if (m_state.VisitTypeCode.isEmpty() && !m_exit->ckbNone->isChecked()) {
        ask(QStringLiteral("Please complete Dovra Data before entering note."),
            QStringLiteral("Incomplete Encounter Information"), MB_ICONWARNING);
        return;
    }
    const bool intake = button == m_exit->btnIntakeNote;
    NoteStarter = button;
    m_exit->memDCnote->clear();
    m_exit->pnlDCTop->hide();
    m_exit->btnDCGClose->hide();
    if (intake)
        BuildStartNote();
    else
        BuildClinicNote();

    m_exit->gbxDC->setTitle(intake ? QStringLiteral("Anticoagulation Clinic Start Note")
                                   : QStringLiteral("Interim Progress Note"));
    m_exit->gbxDC->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_exit->pnlDCNote->setMinimumHeight(290);
    m_exit->gbxDC->show();
    m_exit->pnlDCNote->show();
    m_exit->btnDC->show();
    m_exit->lblDCSign->show();
    m_exit->edtSigDC->show();
    m_exit->btnDCsign->setEnabled(true);

    if (!intake || m_state.IsNewPatient == 1)
        m_exit->memDCnote->setFocus();
    else
        m_exit->edtSigDC->setFocus();
    if (ScreenReaderActive())
        m_exit->memDCnote->moveCursor(QTextCursor::Start);
    setCaption(m_exit->btnDCsign, kSubmitCaption, kSubmitHint);
    setCaption(m_exit->btnDC, kCancelCaption, kCancelHint);
    ToggleExitVisible(button);
}

// ---------------------------------------------------------------------------
// Building

namespace {

TNoteDosing dosingOf(const Ui::EnterInfoPage &page)
{
    TNoteDosing d;
    const QLineEdit *tablets[7] = {page.edtCTSun, page.edtCTMon, page.edtCTTue, page.edtCTWed,
                                   page.edtCTThu, page.edtCTFri, page.edtCTSat};
    const QLineEdit *milligrams[7] = {page.edtCMSun, page.edtCMMon, page.edtCMTue, page.edtCMWed,
                                      page.edtCMThu, page.edtCMFri, page.edtCMSat};
    for (std::size_t i = 0; i < 7; ++i) {
        d.Tablets[i] = tablets[i]->text();
        d.Milligrams[i] = milligrams[i]->text();
    }
    d.TotalTablets = page.edtTotT->text();
    d.TotalMilligrams = page.edtTotM->text();
    return d;
}

} // namespace

// What both notes are built from, read from the window.
static TNoteInputs noteInputs(const TPatientState &state, const Ui::HeaderPanel &header,
                              const Ui::DemographicsPage &dem, const Ui::PreferencesPage &prefs,
                              const Ui::EnterInfoPage &info, const Ui::ExitPage &exit, const QString &codeSystem,
                              const QString &complications)
{
    TNoteInputs in;
    in.CodeSystem = codeSystem;
    in.Indication = header.cbxIndic->Text();
    in.Code = exit.edtICD9->text();
    in.AutoPrimaryText = state.ClinicSettings.AutoPrimaryIndicationText;
    in.AutoSecondaryText = state.ClinicSettings.AutoSecondaryIndicationText;
    in.Goal = header.cbxINRGoal->currentText();
    in.ClinicName = state.ClinicSettings.ClinicName;
    in.ClinicChanged = state.ClinicChanged;
    in.StartDate = prefs.edtSDate->text();
    in.CurrentINR = header.lblINRval->text();
    in.LastLabIsHgb = state.LastLabIsHgb;
    in.LastLabValue = dem.lblHCT->text();
    in.LastLabDate = dem.lblHCTdate->text();
    in.IncludeRisks = prefs.ckbIncludeRisksInNote->isChecked();
    in.RiskLines = prefs.memRisk->toPlainText().split(QLatin1Char('\n'));
    if (prefs.memRisk->toPlainText().isEmpty())
        in.RiskLines.clear();
    in.IncludeLetter = exit.ckbCAInclInst->isChecked() || exit.ckbMAInclInst->isChecked();
    in.LetterLines = state.LetterLines;
    in.RecordTotalWeeklyDose = info.ckbTWD->isChecked();
    in.PillStrength = info.cboPS->Text();
    in.Dosing = dosingOf(info);
    in.Complications = complications;
    return in;
}

void TfrmZavuruzoredaz::BuildStartNote()
{
    const TNoteInputs in =
        noteInputs(m_state, *m_header, *m_dem, *m_prefs, *m_info, *m_exit, CodeSystemName(), complications());
    m_state.CurrentNoteTitle = m_state.ClinicSettings.StartNoteTitle;
    m_exit->lblNBox->setText(QStringLiteral("Anticoagulation Start Note:"));
    m_exit->memDCnote->setPlainText(StartNoteLines(in).join(QLatin1Char('\n')));
    GeneratedNoteText = m_exit->memDCnote->toPlainText();
}

void TfrmZavuruzoredaz::BuildClinicNote()
{
    const TNoteInputs in =
        noteInputs(m_state, *m_header, *m_dem, *m_prefs, *m_info, *m_exit, CodeSystemName(), complications());
    m_state.CurrentNoteTitle = m_state.ClinicSettings.ClinicNoteTitle;
    m_exit->lblNBox->setText(QStringLiteral("Anticoagulation Clinic Note:"));
    m_exit->memDCnote->setPlainText(ClinicNoteLines(in).join(QLatin1Char('\n')));
    GeneratedNoteText = m_exit->memDCnote->toPlainText();
}

// ---------------------------------------------------------------------------
// Editing

void TfrmZavuruzoredaz::memDCnoteChange()
{
    m_exit->btnDCsign->setEnabled(
        SubmitEnabledAfterChange(m_exit->ckbOther->isChecked(), m_exit->memDCnote->toPlainText(), DischargeText));
}

void TfrmZavuruzoredaz::edtSigDCKeyPress()
{
    setCaption(m_exit->btnDCsign, kSubmitCaption, kSubmitHint);
    setCaption(m_exit->btnDC, kViewEditCaption, kViewEditHint);
    btnDCsignClick();
}

void TfrmZavuruzoredaz::btnDCClick()
{
    if (m_exit->btnDC->text() == kCancelCaption)
        DiscardNote();
    else if (m_exit->btnDC->text() == kViewEditCaption)
        DischargeViewEdit();
}

void TfrmZavuruzoredaz::DiscardNote()
{
    m_exit->memDCnote->clear();
    DischargeTextGenerated = false;
    m_exit->pnlDCNote->hide();
    UntickDischargeReasons(nullptr);
    setCaption(m_exit->btnDC, kViewEditCaption, kViewEditHint);
    setCaption(m_exit->btnDCsign, kSignCaption, kSignHint);
    m_exit->gbxDC->hide();
    ToggleExitVisible(NoteStarter);
    if (NoteStarter)
        NoteStarter->setFocus();
}

void TfrmZavuruzoredaz::tsExitShow()
{
    if (!m_state.PendingNoteIEN.isEmpty())
        return;
    const bool open = m_exit->gbxDC->isVisibleTo(m_ui->tsExit) && m_exit->pnlDCNote->isVisibleTo(m_ui->tsExit);
    const bool unedited = open && m_exit->memDCnote->toPlainText() == GeneratedNoteText;
    if (m_state.IsNewPatient == 1) {
        SetVisitTypeCode();
        if (m_exit->edtICD9->text().isEmpty() || m_state.VisitTypeCode.isEmpty() ||
            m_state.VisitTypeCode == QLatin1String("0"))
            return;
        if (open) {
            if (unedited && m_state.CurrentNoteTitle == m_state.ClinicSettings.StartNoteTitle) {
                m_exit->memDCnote->clear();
                BuildStartNote();
            }
        } else if (m_exit->btnIntakeNote->isEnabled()) {
            OpenNoteEditor(m_exit->btnIntakeNote);
        }
        return;
    }
    if (!unedited)
        return;
    if (m_state.CurrentNoteTitle == m_state.ClinicSettings.ClinicNoteTitle) {
        m_exit->memDCnote->clear();
        BuildClinicNote();
    } else if (m_state.CurrentNoteTitle == m_state.ClinicSettings.StartNoteTitle) {
        m_exit->memDCnote->clear();
        BuildStartNote();
    }
}

// ---------------------------------------------------------------------------
// Submitting

void TfrmZavuruzoredaz::btnDCsignClick()
{
    if (m_exit->btnDCsign->text() == kSignCaption) {
        m_exit->lblDCSign->show();
        m_exit->edtSigDC->show();
        setCaption(m_exit->btnDCsign, kSubmitCaption, kSubmitHint);
        m_exit->edtSigDC->setFocus();
        return;
    }
    if (m_exit->btnDCsign->text() != kSubmitCaption)
        return;

    QLineEdit *sig = m_exit->edtSigDC;
    if (!sig->text().isEmpty()) {
        std::string code = UnicodeToWin1252(sig->text());
        const QString answer = secretCall("BLIX SIGCHECK", {}, code);
        wipe(code);
        if (answer != QLatin1String("1")) {
            ask(QStringLiteral("Please retype your signature code"), QStringLiteral("Invalid Signature Code"),
                MB_ICONWARNING);
            sig->clear();
            sig->setFocus();
            return;
        }
    } else if (ask(QStringLiteral("Would you like to save your note without signing?"),
                   QStringLiteral("Save Without Signature?"), MB_ICONQUESTION | MB_YESNO) != IDYES) {
        sig->setFocus();
        return;
    }
    const bool discharge = m_state.CurrentNoteTitle == m_state.ClinicSettings.DischargeNoteTitle;
    if (discharge) {
        if (ask(QStringLiteral("Sending a Discharge note will also inactivate patient from anticoagulation clinic.  "
                               "Send Note?"),
                QStringLiteral("Confirm Discharge"), MB_ICONQUESTION | MB_YESNO) != IDYES)
            return;
        // A sentence that cannot be built (a reason's fields missing) stops the submission.
        if (!DischargeTextGenerated && !DischargeViewEdit())
            return;
    }
    m_exit->edtSigDC->hide();
    m_exit->lblDCSign->hide();
    SetEClinic();

    // The list parameter's subscripts are "TEXT",i,0, so the call is prepared here.
    SetParam("HOB CREATE RECORD",
             {m_state.PatientDFN, m_state.CurrentNoteTitle, QString(), QString(), QString(), QString(),
              NoteVisitString(m_state.EncounterLocation, m_state.VisitDateTime, m_state.ServiceCategory)});
    TParamRecord &text = AppBroker->Param[5];
    text.Value.clear();
    text.Mult.Clear();
    text.Kind = ParamKind::List;
    for (const auto &[subscript, line] : NoteTextElements(NoteMemoLines()))
        text.Mult.Set(subscript, UnicodeToWin1252(line));
    CallBrokerInContext();
    const QString answer = BrokerResults().value(0);
    if (!NoteCreated(answer)) {
        // Nothing was created: the note stays in the editor to be sent again.
        ask(QStringLiteral("The note could not be created.\r\n\r\n") +
                (answer.isEmpty() ? QStringLiteral("The server gave no answer.") : answer),
            QStringLiteral("Note Not Created"), MB_ICONERROR);
        m_exit->lblDCSign->show();
        m_exit->edtSigDC->show();
        return;
    }
    m_state.PendingNoteIEN = answer;

    m_state.ProviderChoiceMode = 1;
    QString need;
    if (m_providerChoiceForTesting)
        m_providerChoiceForTesting(m_state.CurrentNoteTitle, need);
    else
        ChooseProvider(m_state.CurrentNoteTitle, need);
    if (discharge)
        m_prefs->ckbDC->setChecked(true);

    m_exit->gbxDC->hide();
    for (QPushButton *b : {m_exit->btnIntakeNote, m_exit->btnInterimNote, m_exit->btnDCstart})
        b->setEnabled(false);
    ToggleExitVisible(NoteStarter);
    m_exit->btnComp->setFocus();
}

// ---------------------------------------------------------------------------
// Signing and consults

void TfrmZavuruzoredaz::SignPendingNote()
{
    SignPendingNoteOffering(true);
}

void TfrmZavuruzoredaz::SignPendingNoteOffering(bool offerConsults)
{
    if (m_state.PendingNoteIEN.isEmpty())
        return;
    if (m_state.EncounterLocation.isEmpty())
        m_state.EncounterLocation = m_state.ClinicSettings.NoCountLocation;
    SetParam("HOB UPDATE RECORD", {m_state.PendingNoteIEN, QStringList()});
    TParamRecord &fields = AppBroker->Param[1];
    fields.Mult.Clear();
    fields.Kind = ParamKind::List;
    fields.Mult.Set("1205", UnicodeToWin1252(m_state.EncounterLocation));
    fields.Mult.Set("1211", UnicodeToWin1252(m_state.EncounterLocation));
    CallBrokerInContext();
    if (!LocationsUpdated(BrokerResults().value(0))) {
        ask(QStringLiteral(
                "Problem encountered assigning a cosigner.\r\nPlease check in Korvane for the status of this "
                "note."),
            QStringLiteral("Problem Assigning Cosigner"), MB_ICONWARNING);
        return;
    }
    std::string typed = UnicodeToWin1252(m_exit->edtSigDC->text());
    std::string code = typed.empty() ? std::string() : EncipherCode(typed);
    wipe(typed);
    secretCall("HOB SIGN RECORD", {m_state.PendingNoteIEN}, std::move(code));
    m_exit->edtSigDC->clear();
    if (offerConsults && m_state.CurrentNoteTitle == m_state.ClinicSettings.StartNoteTitle)
        OfferPendingConsults();
}

void TfrmZavuruzoredaz::OfferPendingConsults()
{
    if (m_state.ClinicSettings.ConsultResolution == 0)
        return;
    const QStringList lines = RpcLines("BLIXX CONSULT", {m_state.PatientDFN, m_state.ClinicSettings.ConsultService});
    if (!lines.isEmpty()) {
        m_exit->lbxConsult->Items.Clear();
        m_exit->lbxConsult->Items.AddStrings(lines);
    }
    if (m_exit->lbxConsult->Items.Count() == 0)
        return;
    if (ask(QStringLiteral("There are pending anticoagulation consults.\r\nDo you want to resolve with the same note?"),
            QStringLiteral("Pending Consult(s)"), MB_ICONQUESTION | MB_YESNO) == IDYES)
        m_exit->pnlConsult->show();
    else
        m_exit->lbxConsult->Items.Clear();
}
