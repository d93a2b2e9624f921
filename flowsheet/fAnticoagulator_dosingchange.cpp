// Changing the daily dosing: the dosing group's states, the day boxes' change, key and focus rules with their warnings,
// the pill strength combo, the clinic-change reset for a new patient and the screen-reader tab order.
#include "flowsheet/fAnticoagulator.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <functional>
#include <stdexcept>
#include <utility>

#include "broker/ErrorDisplay.h"
#include "common/MessageBox.h"
#include "common/Win1252.h"
#include "common/widgets/WQCtrls.h"
#include "common/widgets/WQFnWidgets.h"
#include "flowsheet/mDosing.h"
#include "ui_EnterInfoPage.h"

namespace {

using TDayBoxes = std::array<QLineEdit *, 7>;

TDayBoxes tabletBoxes(const Ui::EnterInfoPage &ui)
{
    return {ui.edtCTSun, ui.edtCTMon, ui.edtCTTue, ui.edtCTWed, ui.edtCTThu, ui.edtCTFri, ui.edtCTSat};
}

TDayBoxes milligramBoxes(const Ui::EnterInfoPage &ui)
{
    return {ui.edtCMSun, ui.edtCMMon, ui.edtCMTue, ui.edtCMWed, ui.edtCMThu, ui.edtCMFri, ui.edtCMSat};
}

TDayTexts textsOf(const TDayBoxes &boxes)
{
    TDayTexts texts;
    for (std::size_t d = 0; d < 7; ++d)
        texts[d] = boxes[d]->text();
    return texts;
}

// The selection a change handler leaves: a selected range, or the caret.
void showSelection(QLineEdit *box, const TDayBoxEdit &edit)
{
    if (edit.SelLength > 0)
        box->setSelection(edit.SelStart, edit.SelLength);
    else
        box->setCursorPosition(edit.SelStart);
}

int showMessage(const TMessage &message)
{
    return TopmostMessageBox(message.Text, message.Caption, message.Flags);
}

// Puts a day box's edit on the screen. A rewritten text runs the box's change
// handler again through its change signal; that run settles the selection and
// the warning, so this one stops. Otherwise the warning is shown (once per
// visit to the box) and the selection set. Before a warning of the focused box
// shows, the row follows the text (followRow): the box must not stand over a
// figure of the text before, and the release of the key that raised it
// reaches the message box, not the day box.
void applyDayBoxEdit(QLineEdit *box, const TDayBoxEdit &edit, bool focused, bool &warningShown,
                     const std::function<void()> &followRow)
{
    const QString text = box->text();
    if (edit.Text != text) {
        box->setText(edit.Text);
        if (text.isEmpty())
            showSelection(box, edit);
        return;
    }
    if (edit.Warning) {
        warningShown = true;
        if (focused)
            followRow();
        showMessage(*edit.Warning);
    }
    showSelection(box, edit);
}

// The focus went to another control of the window. A message box or a popup
// taking the focus for a while, or the window losing the activation, is not
// leaving the box: its warning of this visit must still count.
bool leavesTheControl(const QEvent *event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason;
}

bool isKeyRelease(const QEvent *event)
{
    return event->type() == QEvent::KeyRelease && !static_cast<const QKeyEvent *>(event)->isAutoRepeat();
}

} // namespace

void TfrmZavuruzoredaz::ConnectEntryHandlers()
{
    connectDosingChange();
    connectOutsideLab();
    connectNewEntry();
}

// Shortcuts (Ctrl or Meta held) and keys that type nothing (arrows, Tab,
// Enter, Delete) are not typed characters and pass; the edit's own paste
// goes through its change handler.
void TfrmZavuruzoredaz::filterTypedKeys(QLineEdit *box, std::function<bool(QChar key)> accepts)
{
    hookEvents(box, [accepts = std::move(accepts)](QEvent *event) {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (key->key() == Qt::Key_Backspace)
            return !accepts(QChar(BackspaceKey));
        if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
            return false;
        const QString text = key->text();
        if (text.isEmpty() || text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7f)
            return false;
        return !accepts(text.at(0));
    });
}

void TfrmZavuruzoredaz::connectDosingChange()
{
    connect(m_info->btnDD, &QPushButton::clicked, lifetime(), [this] { btnDDClick(); });
    connect(m_info->btnCanDose, &QPushButton::clicked, lifetime(), [this] { btnCanDoseClick(); });
    connect(m_info->cboPS, &TWQComboBox::OnExit, lifetime(), [this] { cboPSExit(); });

    for (QLineEdit *box : tabletBoxes(*m_info)) {
        connect(box, &QLineEdit::textChanged, lifetime(), [this, box] { edtCTChange(box); });
        filterTypedKeys(box, [box](QChar key) { return DayBoxAcceptsKey(key, box->text()); });
        hookEvents(box, [this, box](QEvent *event) {
            if (isKeyRelease(event))
                edtCTKeyUp();
            else if (leavesTheControl(event))
                edtCTExit(box);
            return false;
        });
    }
    for (QLineEdit *box : milligramBoxes(*m_info)) {
        connect(box, &QLineEdit::textChanged, lifetime(), [this, box] { edtCMChange(box); });
        filterTypedKeys(box, [box](QChar key) { return DayBoxAcceptsKey(key, box->text()); });
        hookEvents(box, [this](QEvent *event) {
            if (isKeyRelease(event))
                edtCMKeyUp();
            else if (leavesTheControl(event))
                edtCMExit();
            return false;
        });
    }
}

// ---------------------------------------------------------------------------
// The group's states

void TfrmZavuruzoredaz::applyDosingMode(TDosingMode mode)
{
    const TDosingGroupView view = DosingGroupView(mode, ScreenReaderActive());
    for (QLineEdit *box : tabletBoxes(*m_info))
        box->setEnabled(view.DayBoxesEnabled);
    for (QLineEdit *box : milligramBoxes(*m_info))
        box->setEnabled(view.DayBoxesEnabled);
    m_info->edtTotT->setEnabled(view.TotalsEnabled);
    m_info->edtTotM->setEnabled(view.TotalsEnabled);
    m_info->cboPS->setEnabled(view.StrengthComboEnabled);
    m_info->btnDD->setText(view.ButtonCaption);
    m_info->btnCanDose->setVisible(view.CancelVisible);
    m_info->gbxDailyDosing->setTitle(view.GroupCaption);
    if (view.FocusSundayTablets)
        m_info->edtCTSun->setFocus(Qt::OtherFocusReason);
}

// "Change &daily dosing" opens a change; its "&OK" accepts it.
void TfrmZavuruzoredaz::btnDDClick()
{
    applyDosingMode(DosingButtonPressed(m_info->btnDD->text()));
}

// The pattern the change replaced comes back: the last entry's milligrams at
// the previous strength, or the suggested pattern.
void TfrmZavuruzoredaz::btnCanDoseClick()
{
    const TDosingPattern pattern = CancelDosingChange(m_state);
    applyDosingPattern(pattern);
    applyDosingMode(pattern.GroupCaption == SuggestedDosingCaption ? TDosingMode::Suggested : TDosingMode::Current);
}

// ---------------------------------------------------------------------------
// Pill strength

void TfrmZavuruzoredaz::cboPSExit()
{
    const TStrengthExit exit = ExitStrengthCombo(m_state, m_info->cboPS->Text(), textsOf(milligramBoxes(*m_info)));
    if (exit.Message) {
        showMessage(*exit.Message);
        m_info->cboPS->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (exit.Tablets) {
        writeTabletRow(*exit.Tablets);
        return;
    }
    // The strength was refused (below 1 mg, or none): the combo shows the one
    // still in force, which the tablets are computed with.
    const QString key = StrengthKey(m_state.PillStrength);
    if (m_info->cboPS->Text() != key)
        SelectPillStrength(key);
}

void TfrmZavuruzoredaz::ResetPillStrengthForNewClinic()
{
    if (m_state.IsNewPatient != 1)
        return;
    const TStrengthChange change = ClinicChangedForNewPatient(m_state, textsOf(milligramBoxes(*m_info)));
    SelectPillStrength(change.StrengthKey);
    writeTabletRow(change.Tablets);
}

// ---------------------------------------------------------------------------
// The day boxes

void TfrmZavuruzoredaz::edtCTChange(QLineEdit *box)
{
    const bool focused = box->hasFocus();
    const TDayBoxEdit edit = EditTabletBox(box->text(), focused, TabletWarningShown, !WindowLoading());
    applyDayBoxEdit(box, edit, focused, TabletWarningShown, [this] { edtCTKeyUp(); });
}

// As for tablets; a milligram box written from the tablets has no focus, so
// the replayed release never recurses into the row being written.
void TfrmZavuruzoredaz::edtCMChange(QLineEdit *box)
{
    const bool focused = box->hasFocus();
    const TDayBoxEdit edit = EditMilligramBox(box->text(), DoseWarningShown, !WindowLoading());
    applyDayBoxEdit(box, edit, focused, DoseWarningShown, [this] { edtCMKeyUp(); });
}

void TfrmZavuruzoredaz::edtCTKeyUp()
{
    const TKeyRelease release = ReleaseKeyInTabletRow(m_state, textsOf(tabletBoxes(*m_info)));
    if (reportInvalidRow(release.Own))
        return;
    m_info->edtTotT->setText(release.Own.TotalText);
    writeMilligramRow(release.Other);
}

void TfrmZavuruzoredaz::edtCMKeyUp()
{
    const TKeyRelease release = ReleaseKeyInMilligramRow(m_state, textsOf(milligramBoxes(*m_info)));
    if (reportInvalidRow(release.Own))
        return;
    m_info->edtTotM->setText(release.Own.TotalText);
    writeTabletRow(release.Other);
}

void TfrmZavuruzoredaz::edtCTExit(QLineEdit *box)
{
    if (const std::optional<TMessage> warning = LeaveTabletBox(box->text(), TabletWarningShown, !WindowLoading()))
        showMessage(*warning);
    TabletWarningShown = false;
}

void TfrmZavuruzoredaz::edtCMExit()
{
    DoseWarningShown = false;
}

// A row with a box that is no number (a lone decimal separator) is reported
// as the default error display reports a failed conversion; the boxes stay
// as typed.
bool TfrmZavuruzoredaz::reportInvalidRow(const TDosingRow &row)
{
    if (row.Valid)
        return false;
    ShowException(std::runtime_error(UnicodeToWin1252(row.ErrorText)));
    return true;
}

void TfrmZavuruzoredaz::writeTabletRow(const TDosingRow &row)
{
    if (reportInvalidRow(row))
        return;
    const TDayBoxes boxes = tabletBoxes(*m_info);
    for (std::size_t d = 0; d < 7; ++d)
        boxes[d]->setText(row.DayTexts[d]);
    m_info->edtTotT->setText(row.TotalText);
}

void TfrmZavuruzoredaz::writeMilligramRow(const TDosingRow &row)
{
    if (reportInvalidRow(row))
        return;
    const TDayBoxes boxes = milligramBoxes(*m_info);
    for (std::size_t d = 0; d < 7; ++d)
        boxes[d]->setText(row.DayTexts[d]);
    m_info->edtTotM->setText(row.TotalText);
}

// ---------------------------------------------------------------------------
// Screen readers

// Sunday's tablets come first; then Sunday's milligrams, Monday's tablets,
// Monday's milligrams and so on to Saturday's milligrams, then the weekly
// tablets and the weekly milligrams.
void TfrmZavuruzoredaz::SetDosingTabOrders()
{
    const TDayBoxes tablets = tabletBoxes(*m_info);
    const TDayBoxes milligrams = milligramBoxes(*m_info);
    QWidget *previous = tablets[0];
    for (std::size_t d = 0; d < 7; ++d) {
        if (d > 0) {
            QWidget::setTabOrder(previous, tablets[d]);
            previous = tablets[d];
        }
        QWidget::setTabOrder(previous, milligrams[d]);
        previous = milligrams[d];
    }
    for (QLineEdit *total : {m_info->edtTotT, m_info->edtTotM}) {
        total->setFocusPolicy(Qt::StrongFocus);
        QWidget::setTabOrder(previous, total);
        previous = total;
    }
}
