// The outside-lab page: its keyboard filters, the pasted-location rule, accepting and cancelling an outside lab, the
// historical-entry question and the newer-HCT question.
#include "flowsheet/fAnticoagulator.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/ShortDate.h"
#include "common/widgets/WQFnWidgets.h"
#include "flowsheet/mEntry.h"
#include "ui_DemographicsPage.h"
#include "ui_EnterInfoPage.h"
#include "ui_ExitPage.h"
#include "ui_HeaderPanel.h"

namespace {

// The range the typed key replaces: the selection, or the caret.
int replacedStart(const QLineEdit *box)
{
    return box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
}

int replacedLength(const QLineEdit *box)
{
    return box->hasSelectedText() ? int(box->selectedText().size()) : 0;
}

// With a screen reader the last-INR date label is a stop of the focus chain,
// but not while it is empty.
void setDateLabelTabStop(QLabel *label)
{
    if (ScreenReaderActive())
        label->setFocusPolicy(label->text().isEmpty() ? Qt::NoFocus : Qt::TabFocus);
}

} // namespace

void TfrmZavuruzoredaz::connectOutsideLab()
{
    // edtNewInrKeyPress, edtNewHCTKeyPress: numbers with two and one decimals.
    QLineEdit *inr = m_info->edtNewInr;
    filterTypedKeys(
        inr, [inr](QChar key) { return INRBoxAcceptsKey(key, inr->text(), replacedStart(inr), replacedLength(inr)); });
    QLineEdit *hct = m_info->edtNewHCT;
    filterTypedKeys(
        hct, [hct](QChar key) { return HCTBoxAcceptsKey(key, hct->text(), replacedStart(hct), replacedLength(hct)); });
    // edtLocKeyPress, edtLPhoneKeyPress, edtLFaxKeyPress.
    filterTypedKeys(m_info->edtLoc, [](QChar key) { return LocationAcceptsKey(key); });
    filterTypedKeys(m_info->edtLPhone, [](QChar key) { return LabPhoneAcceptsKey(key); });
    filterTypedKeys(m_info->edtLFax, [](QChar key) { return LabPhoneAcceptsKey(key); });
    connect(m_info->edtLoc, &QLineEdit::textChanged, lifetime(), [this] { edtLocChange(); });

    connect(m_info->btnINRClose, &QPushButton::clicked, lifetime(), [this] { btnINRCloseClick(); });
    connect(m_info->btnCancel, &QPushButton::clicked, lifetime(), [this] { btnCancelClick(); });
    connect(m_info->btnYHx, &QPushButton::clicked, lifetime(), [this] { btnYHxClick(); });
    connect(m_info->btnNHx, &QPushButton::clicked, lifetime(), [this] { btnNHxClick(); });
}

// Pasted text arrives with its line breaks: the location is one line.
void TfrmZavuruzoredaz::edtLocChange()
{
    const QString text = m_info->edtLoc->text();
    const QString clean = CleanLocationText(text);
    if (clean != text)
        m_info->edtLoc->setText(clean);
}

void TfrmZavuruzoredaz::focusEntryControl(TEntryFocus focus)
{
    QWidget *target = nullptr;
    switch (focus) {
    case TEntryFocus::None:
        break;
    case TEntryFocus::Location:
        target = m_info->edtLoc;
        break;
    case TEntryFocus::INR:
        target = m_info->edtNewInr;
        break;
    case TEntryFocus::DrawDate:
        target = m_info->dtpINR;
        break;
    case TEntryFocus::HistoryYes:
        target = m_info->btnYHx;
        break;
    }
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

// "&OK": the checks, then the outside INR becomes the last INR (or an older
// one asks whether it is a historical entry), a newer HCT may be replaced,
// and the entry's page follows.
void TfrmZavuruzoredaz::btnINRCloseClick()
{
    TOutsideLabInput input;
    input.Location = m_info->edtLoc->text();
    input.INRText = m_info->edtNewInr->text();
    input.HCTText = m_info->edtNewHCT->text();
    input.DrawDate = m_info->dtpINR->date();
    input.LastINRValue = m_header->lblINRval->text();
    input.LastINRDate = m_header->lblINRdt->text();
    input.LastHCTDate = m_dem->lblHCTdate->text();

    const TOutsideLabAccept accept = AcceptOutsideLab(m_state, input, AskWithMessageBox(), Today());
    if (!accept.Accepted) {
        focusEntryControl(accept.Focus);
        return;
    }
    m_header->lblINRval->setText(accept.LastINRValue);
    m_header->lblINRdt->setText(accept.LastINRDate);
    setDateLabelTabStop(m_header->lblINRdt);
    if (accept.UntickLocalINROrder)
        m_exit->ckbINROrder->setChecked(false);
    if (accept.AskHistorical) {
        m_info->pnlFeeBasis->hide();
        m_info->lblHistory->show();
        m_info->btnYHx->show();
        m_info->btnNHx->show();
    }
    if (accept.ClearHCT) {
        m_info->edtNewHCT->clear();
        return;
    }
    if (accept.LastHCTValue)
        m_dem->lblHCT->setText(*accept.LastHCTValue);
    if (accept.LastHCTDate)
        m_dem->lblHCTdate->setText(*accept.LastHCTDate);
    focusEntryControl(accept.Focus);
    if (accept.RunUpdate)
        btnNEntryClick();
    ShowInfoPage(accept.Page);
    if (accept.ColourLastINR)
        ColorLastINR();
}

// "&Cancel": asks first when an outside lab was accepted.
void TfrmZavuruzoredaz::btnCancelClick()
{
    applyOutsideLabCancel(CancelOutsideLab(m_state, AskWithMessageBox()));
}

void TfrmZavuruzoredaz::applyOutsideLabCancel(const TOutsideLabCancel &cancel)
{
    if (!cancel.Cancelled)
        return;
    m_info->edtNewInr->clear();
    m_info->edtLoc->clear();
    m_info->edtLPhone->clear();
    m_info->edtLFax->clear();
    ShowInfoPage(cancel.Page);
}

// "&Yes": after "Past INR" is confirmed the visit is about that past INR -
// no encounter data, no temporary save; cancelled, the INR is to be entered
// again.
void TfrmZavuruzoredaz::btnYHxClick()
{
    const THistoricalYes yes =
        ConfirmHistoricalEntry(m_state, m_info->edtNewInr->text(), m_info->dtpINR->date(), AskWithMessageBox());
    if (yes.Confirmed) {
        m_exit->ckbNone->setChecked(true);
        if (yes.LastINRCaptionText)
            m_header->lblLastINR->setText(*yes.LastINRCaptionText);
        if (yes.LastINRValue)
            m_header->lblINRval->setText(*yes.LastINRValue);
        if (yes.LastINRDate)
            m_header->lblINRdt->setText(*yes.LastINRDate);
        setDateLabelTabStop(m_header->lblINRdt);
        endHistoricalQuestion();
        m_exit->btnTempSave->setEnabled(false);
        EnableChildControls(m_exit->gbxDovra, false);
        if (yes.RunUpdate)
            btnNEntryClick();
        ShowInfoPage(yes.Page);
        return;
    }
    focusEntryControl(yes.Focus);
    if (yes.ClearINRBox)
        m_info->edtNewInr->clear();
    endHistoricalQuestion();
    if (yes.HideFeeBasis)
        m_info->pnlFeeBasis->hide();
    m_exit->btnTempSave->setEnabled(true);
    restoreEncounterFiling();
}

// "&No": the outside lab's "&Cancel" with its question; the visit files its
// encounter data again whatever was answered.
void TfrmZavuruzoredaz::btnNHxClick()
{
    applyOutsideLabCancel(DeclineHistoricalEntry(m_state, AskWithMessageBox()));
    restoreEncounterFiling();
    endHistoricalQuestion();
}

void TfrmZavuruzoredaz::endHistoricalQuestion()
{
    m_info->lblHistory->hide();
    m_info->btnYHx->hide();
    m_info->btnNHx->hide();
}

// A clinic that files no encounter data keeps the "Dovra Data" group
// disabled and "Do not file data for this visit" ticked, as start-up set
// them; undoing the historical entry must not turn its filing on.
void TfrmZavuruzoredaz::restoreEncounterFiling()
{
    const bool filing = m_state.ClinicSettings.EncounterFilingEnabled == QLatin1String("1");
    m_exit->ckbNone->setChecked(!filing);
    EnableChildControls(m_exit->gbxDovra, filing);
}
