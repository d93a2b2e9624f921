// The outside-lab page and the new flow-sheet entry as start-up fills them: the "&Update" copies, the fee basis, the
// pre-filled outside lab and a resumed temporary save.
#include "flowsheet/fAnticoagulator.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "common/ShortDate.h"
#include "common/WQFn.h"
#include "flowsheet/mEntry.h"
#include "flowsheet/mRecordLayouts.h"
#include "ui_EnterInfoPage.h"
#include "ui_HeaderPanel.h"
#include "ui_MainWindow.h"

void TfrmZavuruzoredaz::setupEntryArea()
{
    // Ticking a button in code (start-up applies the loaded fee basis so)
    // runs its click behaviour as a user's click does.
    connect(m_info->rbFeeNo, &QRadioButton::toggled, lifetime(), [this](bool on) {
        if (on)
            rbFeeNoClick();
    });
    connect(m_info->rbFeePrim, &QRadioButton::toggled, lifetime(), [this](bool on) {
        if (on)
            rbFeePrimClick();
    });
    connect(m_info->rbFeeSec, &QRadioButton::toggled, lifetime(), [this](bool on) {
        if (on)
            rbFeeSecClick();
    });
    connect(m_info->btnNEntry, &QPushButton::clicked, lifetime(), [this] { btnNEntryClick(); });
    // The entry's weekly total is the dosing group's, at every change: a
    // copy that waited for "&Update" would show a total the entry no longer
    // files.
    connect(m_info->edtTotM, &QLineEdit::textChanged, lifetime(),
            [this](const QString &total) { m_info->lblNTWDval->setText(total); });
}

// "&Update": the entry panel copies the last INR, its date, the note date and
// the weekly milligrams.
void TfrmZavuruzoredaz::btnNEntryClick()
{
    const TEntryCopies copies =
        UpdateEntryCopies(m_state, m_header->lblINRval->text(), m_header->lblINRdt->text(), m_info->edtTotM->text());
    m_info->lblNINRval->setText(copies.INRValue);
    m_info->lblNidate->setText(copies.INRDate);
    m_info->lblNdate->setText(copies.NoteDate);
    m_info->lblNTWDval->setText(copies.TotalWeeklyDose);
}

void TfrmZavuruzoredaz::rbFeeNoClick()
{
    m_state.FeeBasis = 0;
    m_info->lblExp->hide();
    m_info->dtpExp->hide();
}

void TfrmZavuruzoredaz::rbFeePrimClick()
{
    m_state.FeeBasis = 1;
    m_info->lblExp->show();
    m_info->dtpExp->show();
}

void TfrmZavuruzoredaz::rbFeeSecClick()
{
    m_state.FeeBasis = 2;
    m_info->lblExp->show();
    m_info->dtpExp->show();
}

// The outside lab of the last entry: its phone and fax, and - when it was not
// one of the clinic's own labs - its name, with the outside-lab page chosen.
void TfrmZavuruzoredaz::PrefillOutsideLab()
{
    const QString lastEntry = m_state.FlowsheetLines.isEmpty() ? QString() : m_state.FlowsheetLines.last();
    const TOutsideLabPrefill prefill = ::PrefillOutsideLab(lastEntry);
    if (prefill.Phone)
        m_info->edtLPhone->setText(*prefill.Phone);
    if (prefill.Fax)
        m_info->edtLFax->setText(*prefill.Fax);
    m_info->edtLoc->setText(prefill.Location);
    if (prefill.SelectOutsideLabPage)
        m_info->pcInfo->setCurrentWidget(m_info->tsOLD);
}

// A temporarily saved entry reopens where it was left: its comments (the last
// line, which the filing writes afresh, left empty), its patient notice, its
// outside lab and its attendance code, under "Flow Sheet Entry in Progress:".
// Does nothing unless the record says the last entry is in progress.
void TfrmZavuruzoredaz::ResumeTempSave()
{
    if (m_state.EntryStatus != QLatin1String("TEMPSAVE"))
        return;
    m_ui->pcMain->setCurrentWidget(m_ui->tsInfo);
    m_info->pnlNComm->show();
    m_info->btnNEntry->show();
    if (!m_state.LatestEntryStatus.isEmpty())
        m_state.AttendanceCode = IntOrDefault(m_state.LatestEntryStatus, 0);
    m_info->lblFSentry->setText(QStringLiteral("Flow Sheet Entry in Progress:"));

    const int row = m_state.LatestEntryRow;
    const bool rowExists = row >= 0 && row < m_state.FlowsheetLines.size();
    if (row >= 0 && size_t(row) < m_state.EntryComments.size() && !m_state.EntryComments[size_t(row)].isEmpty()) {
        QStringList comments = m_state.EntryComments[size_t(row)];
        comments.last().clear();
        m_info->memNCom->setPlainText(comments.join(u'\n'));
    }
    m_info->lblTemp->show();

    const TFlowsheetEntryLine last =
        ParseFlowsheetEntryLine(m_state.FlowsheetLines.isEmpty() ? QString() : m_state.FlowsheetLines.last());
    const TFlowsheetEntryLine entry = ParseFlowsheetEntryLine(rowExists ? m_state.FlowsheetLines[row] : QString());
    if (!last.LabLocation.isEmpty() && last.LabLocation != QLatin1String("DUZE")) {
        m_info->edtLoc->setText(last.LabLocation);
        if (!last.LabPhone.isEmpty())
            m_info->edtLPhone->setText(last.LabPhone);
        if (!last.LabFax.isEmpty())
            m_info->edtLFax->setText(last.LabFax);
        if (!last.INR.isEmpty()) {
            m_info->edtNewInr->setText(entry.INR);
            const QDate drawn = ParseShortDate(entry.Date);
            if (drawn.isValid())
                m_info->dtpINR->setDate(drawn);
        }
    }
    m_info->edtPtNote->setText(entry.PatientNotice);
}
