// The discharge note of the Exit tab: its reasons, their opening sentences and the panel's close button.
#include "flowsheet/fAnticoagulator.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include "broker/ErrorDisplay.h"
#include "common/MessageBox.h"
#include "common/ShortDate.h"
#include "common/widgets/WQCtrls.h"
#include "common/widgets/WQFnWidgets.h"
#include "flowsheet/mNotes.h"
#include "ui_ExitPage.h"
#include "ui_HeaderPanel.h"

namespace {

constexpr int kReasonsHeight = 102;
constexpr int kDischargeReasonsShrink = 17;

// White while the box takes input, the light 3D grey while it does not.
void setInputColour(QWidget *edit, bool enabled)
{
    QPalette palette = edit->palette();
    const QColor colour =
        enabled ? QApplication::palette().color(QPalette::Base) : QApplication::palette().color(QPalette::Midlight);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, colour);
    edit->setPalette(palette);
}

void enableInput(QWidget *edit, bool enabled)
{
    edit->setEnabled(enabled);
    setInputColour(edit, enabled);
}

bool hasLines(const QPlainTextEdit *memo)
{
    return !memo->toPlainText().isEmpty();
}

void message(const QString &text, const QString &caption)
{
    TopmostMessageBox(text, caption, MB_ICONWARNING);
}

} // namespace

void TfrmZavuruzoredaz::setupDischargeArea()
{
    connect(m_exit->btnDCstart, &QPushButton::clicked, lifetime(),
            [this] { RunShowingErrors([this] { btnDCstartClick(); }); });
    // Clicks only: a reason unticked by the program runs nothing.
    connect(m_exit->ckbPMove, &QCheckBox::clicked, lifetime(), [this] { ckbPMoveClick(); });
    connect(m_exit->ckbPViol, &QCheckBox::clicked, lifetime(), [this] { ckbPViolClick(); });
    connect(m_exit->ckbPtDC, &QCheckBox::clicked, lifetime(), [this] { ckbPtDCClick(); });
    connect(m_exit->ckbOther, &QCheckBox::clicked, lifetime(), [this] { ckbOtherClick(); });
    connect(m_exit->edtPMove, &QLineEdit::textChanged, lifetime(), [this] { edtPMoveChange(); });
    connect(m_exit->edtPDC, &QLineEdit::textChanged, lifetime(), [this] { edtPDCChange(); });
    connect(m_exit->memDC, &QPlainTextEdit::textChanged, lifetime(), [this] { edtPDCChange(); });
    connect(m_exit->btnDCGClose, &QPushButton::clicked, lifetime(), [this] { btnDCGCloseClick(); });
    for (QWidget *edit : {static_cast<QWidget *>(m_exit->edtPMove), static_cast<QWidget *>(m_exit->edtPDC),
                          static_cast<QWidget *>(m_exit->dtpDC)})
        enableInput(edit, false);
}

void TfrmZavuruzoredaz::btnDCstartClick()
{
    if (m_exit->edtICD9->text().isEmpty() || m_header->cbxIndic->Text().isEmpty()) {
        message(QStringLiteral("Please choose a valid ") + CodeSystemName() +
                    QStringLiteral(" indication before proceeding"),
                QStringLiteral("Incomplete Encounter Information"));
        m_header->cbxIndic->setFocus();
        return;
    }
    m_exit->btnDCsign->setEnabled(false);
    NoteStarter = m_exit->btnDCstart;
    m_exit->pnlDCTop->show();
    m_exit->btnDCGClose->show();

    m_exit->gbxDC->setMinimumSize(458, 155);
    m_exit->gbxDC->setMaximumSize(458, QWIDGETSIZE_MAX);
    m_exit->gbxDC->setTitle(QStringLiteral("D/C from ") + m_state.ClinicSettings.ClinicName +
                            QStringLiteral(" Anticoagulation Clinic note"));
    m_exit->pnlDCTop->setFixedHeight(kReasonsHeight);
    m_exit->pnlDCNote->setMinimumHeight(0);
    m_exit->pnlDCNote->hide();
    m_exit->edtSigDC->hide();
    m_exit->lblDCSign->hide();
    m_exit->btnDC->show();
    m_exit->gbxDC->show();

    m_state.CurrentNoteTitle = m_state.ClinicSettings.DischargeNoteTitle;
    m_exit->dtpDC->setDate(Today());
    m_exit->btnDC->setText(QStringLiteral("&View/Edit"));
    m_exit->btnDC->setAccessibleDescription(QStringLiteral("Click to view and edit Progress Note."));
    ToggleExitVisible(m_exit->btnDCstart);
    m_exit->ckbPMove->setFocus();
}

void TfrmZavuruzoredaz::UntickDischargeReasons(const QCheckBox *keep)
{
    for (QCheckBox *box : {m_exit->ckbPMove, m_exit->ckbPViol, m_exit->ckbPtDC, m_exit->ckbOther})
        if (box != keep)
            box->setChecked(false);
    if (keep != m_exit->ckbPtDC) {
        // The discontinued reason's own parts go with its tick.
        enableInput(m_exit->edtPDC, false);
        enableInput(m_exit->dtpDC, false);
        m_exit->memDC->hide();
        m_exit->ckbOther->show();
        m_exit->pnlDCTop->setFixedHeight(kReasonsHeight);
    }
    if (keep != m_exit->ckbPMove)
        enableInput(m_exit->edtPMove, false);
}

void TfrmZavuruzoredaz::ckbPMoveClick()
{
    if (!m_exit->ckbPMove->isChecked()) {
        m_exit->btnDCsign->setEnabled(false);
        enableInput(m_exit->edtPMove, false);
        return;
    }
    UntickDischargeReasons(m_exit->ckbPMove);
    m_exit->edtPDC->clear();
    m_exit->memDC->clear();
    m_exit->memDC->hide();
    enableInput(m_exit->edtPMove, true);
    m_exit->btnDCsign->setEnabled(!m_exit->edtPMove->text().trimmed().isEmpty());
}

void TfrmZavuruzoredaz::edtPMoveChange()
{
    if (m_exit->ckbPMove->isChecked())
        m_exit->btnDCsign->setEnabled(!m_exit->edtPMove->text().trimmed().isEmpty());
}

void TfrmZavuruzoredaz::ckbPViolClick()
{
    if (!m_exit->ckbPViol->isChecked()) {
        m_exit->btnDCsign->setEnabled(false);
        return;
    }
    UntickDischargeReasons(m_exit->ckbPViol);
    m_exit->edtPMove->clear();
    m_exit->edtPDC->clear();
    m_exit->memDC->clear();
    m_exit->memDC->hide();
    m_exit->btnDCsign->setEnabled(true);
}

void TfrmZavuruzoredaz::ckbPtDCClick()
{
    if (!m_exit->ckbPtDC->isChecked()) {
        enableInput(m_exit->edtPDC, false);
        enableInput(m_exit->dtpDC, false);
        m_exit->memDC->hide();
        m_exit->ckbOther->show();
        m_exit->pnlDCTop->setFixedHeight(kReasonsHeight);
        m_exit->pnlDCNote->hide();
        m_exit->memDC->clear();
        m_exit->btnDCsign->setEnabled(false);
        return;
    }
    if (!m_exit->lblDCFor->text().endsWith(QLatin1Char(':')))
        m_exit->lblDCFor->setText(m_exit->lblDCFor->text() + QLatin1Char(':'));
    m_exit->memDC->show();
    m_exit->pnlDCTop->setFixedHeight(kReasonsHeight - kDischargeReasonsShrink);
    enableInput(m_exit->edtPDC, true);
    enableInput(m_exit->dtpDC, true);
    UntickDischargeReasons(m_exit->ckbPtDC);
    m_exit->edtPMove->clear();
    m_exit->ckbOther->hide();
    m_exit->btnDCsign->setEnabled(!m_exit->edtPDC->text().trimmed().isEmpty() && hasLines(m_exit->memDC));
}

void TfrmZavuruzoredaz::edtPDCChange()
{
    if (m_exit->ckbPtDC->isChecked())
        m_exit->btnDCsign->setEnabled(!m_exit->edtPDC->text().trimmed().isEmpty() &&
                                      !m_exit->memDC->toPlainText().trimmed().isEmpty());
}

void TfrmZavuruzoredaz::ckbOtherClick()
{
    if (!m_exit->ckbOther->isChecked()) {
        m_exit->btnDCsign->setEnabled(false);
        return;
    }
    UntickDischargeReasons(m_exit->ckbOther);
    m_exit->edtPMove->clear();
    m_exit->edtPDC->clear();
    m_exit->memDC->clear();
    m_exit->memDC->hide();
}

bool TfrmZavuruzoredaz::DischargeViewEdit()
{
    m_exit->edtSigDC->hide();
    m_exit->lblDCSign->hide();
    TDischargeInputs in;
    in.ClinicName = m_state.ClinicSettings.ClinicName;
    if (m_exit->ckbPMove->isChecked()) {
        if (m_exit->edtPMove->text().isEmpty()) {
            message(QStringLiteral("Please indicate where anticoagulation management will be transferred to."),
                    QStringLiteral("Destination Needed"));
            m_exit->edtPMove->setFocus();
            return false;
        }
        in.Reason = TDischargeReason::Moved;
        in.MovedTo = m_exit->edtPMove->text();
    } else if (m_exit->ckbPViol->isChecked()) {
        in.Reason = TDischargeReason::Violation;
    } else if (m_exit->ckbPtDC->isChecked()) {
        if (m_exit->edtPDC->text().isEmpty() || !hasLines(m_exit->memDC)) {
            message(QStringLiteral("Please add required information"), QStringLiteral("Required Information Needed"));
            return false;
        }
        in.Reason = TDischargeReason::Discontinued;
        in.DateText = FormatShortDate(m_exit->dtpDC->date());
        in.DiscontinuedBy = m_exit->edtPDC->text();
        in.ReasonLines = m_exit->memDC->toPlainText().split(QLatin1Char('\n'));
    } else if (m_exit->ckbOther->isChecked()) {
        in.Reason = TDischargeReason::Other;
    } else {
        message(QStringLiteral("Must check one of the options."), QStringLiteral("Information Required"));
        m_exit->btnDC->setText(QStringLiteral("&View/Edit"));
        m_exit->btnDCsign->setText(QStringLiteral("&Sign Note"));
        m_exit->btnDCsign->setAccessibleDescription(
            QStringLiteral("Click to apply your electronic signature to the Progress Note."));
        return false;
    }
    DischargeText = DischargeSentence(in);

    m_exit->lblNBox->setText(QStringLiteral("Anticoag Discharge Note:"));
    m_exit->pnlDCNote->show();
    m_exit->pnlDCTop->hide();
    m_exit->btnDCGClose->hide();
    m_exit->lblDCSign->show();
    m_exit->edtSigDC->show();
    m_exit->btnDC->setText(QStringLiteral("&Cancel"));
    m_exit->btnDC->setAccessibleDescription(QStringLiteral("Click to discard changes to Progress Note."));
    m_exit->btnDCsign->setEnabled(true);
    const QStringList memo = m_exit->memDCnote->toPlainText().isEmpty()
                                 ? QStringList()
                                 : m_exit->memDCnote->toPlainText().split(QLatin1Char('\n'));
    m_exit->memDCnote->setPlainText(ReplaceFirstLine(memo, DischargeText).join(QLatin1Char('\n')));
    m_exit->memDCnote->setFocus();
    if (ScreenReaderActive())
        m_exit->memDCnote->moveCursor(QTextCursor::Start);
    DischargeTextGenerated = true;
    if (in.Reason == TDischargeReason::Other) {
        // The memo still holds the bare sentence: the submit button waits for the reason.
        message(QStringLiteral("Please add discharge reason to note."), QStringLiteral("Discharge Reason Needed"));
    }
    return true;
}

void TfrmZavuruzoredaz::btnDCGCloseClick()
{
    m_exit->gbxDC->hide();
    m_exit->btnDC->setEnabled(true);
    UntickDischargeReasons(nullptr);
    m_exit->memDCnote->clear();
    DischargeTextGenerated = false;
    ToggleExitVisible(NoteStarter);
    m_exit->btnDCsign->setText(QStringLiteral("&Sign Note"));
    if (NoteStarter)
        NoteStarter->setFocus();
}
