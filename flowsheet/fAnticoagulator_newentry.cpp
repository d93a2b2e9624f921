// The new flow-sheet entry panel: accepting and cancelling the entry, clearing the last INR and its undo, the missed
// appointment, and the pages of the Enter Information tab.
#include "flowsheet/fAnticoagulator.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <optional>

#include "common/MessageBox.h"
#include "common/widgets/WQFnWidgets.h"
#include "flowsheet/mEntry.h"
#include "ui_EnterInfoPage.h"
#include "ui_HeaderPanel.h"

void TfrmZavuruzoredaz::connectNewEntry()
{
    connect(m_info->btnClose, &QPushButton::clicked, lifetime(), [this] { btnCloseClick(); });
    connect(m_info->btnCanEnt, &QPushButton::clicked, lifetime(), [this] { btnCanEntClick(); });
    connect(m_info->btnNoINR, &QPushButton::clicked, lifetime(), [this] { btnNoINRClick(); });
    connect(m_info->btnMissedAppt, &QPushButton::clicked, lifetime(), [this] { btnMissedApptClick(); });
    // edtPtNoteKeyPress: Enter moves on to the comments.
    hookEvents(m_info->edtPtNote, [this](QEvent *event) {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<const QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        m_info->memNCom->setFocus(Qt::TabFocusReason);
        return true;
    });
}

void TfrmZavuruzoredaz::ShowInfoPage(TInfoPage page)
{
    QWidget *target = nullptr;
    switch (page) {
    case TInfoPage::Unchanged:
        break;
    case TInfoPage::OutsideLab:
        target = m_info->tsOLD;
        break;
    case TInfoPage::NewEntry:
        target = m_info->tsNewFSEntry;
        break;
    case TInfoPage::EntryComplete:
        target = m_info->tsHidden;
        break;
    }
    if (target)
        m_info->pcInfo->setCurrentWidget(target);
}

// "&OK": the entry is accepted; without comments it files the one comment
// "NONE". An outside lab typed but not yet accepted is shown next.
void TfrmZavuruzoredaz::btnCloseClick()
{
    const TNewEntryAccept accept = AcceptNewEntry(m_state, m_info->memNCom->toPlainText(), m_info->edtLoc->text());
    if (accept.CommentLine)
        m_info->memNCom->setPlainText(*accept.CommentLine);
    ShowInfoPage(accept.Page);
}

// "&Cancel": the comments and the patient notice are discarded.
void TfrmZavuruzoredaz::btnCanEntClick()
{
    m_info->memNCom->clear();
    m_info->edtPtNote->clear();
    CancelNewEntry(m_state);
}

// "C&lear INR" / "&Undo", by the button's caption.
void TfrmZavuruzoredaz::btnNoINRClick()
{
    applyClearINR(
        ToggleClearINR(m_state, m_info->btnNoINR->text(), m_header->lblINRval->text(), m_header->lblINRdt->text()));
}

void TfrmZavuruzoredaz::applyClearINR(const TClearINR &clear)
{
    m_header->lblINRval->setText(clear.LastINRValue);
    m_header->lblINRdt->setText(clear.LastINRDate);
    // The date label is a stop of the focus chain only for a screen reader,
    // and never while it is empty.
    if (ScreenReaderActive())
        m_header->lblINRdt->setFocusPolicy(clear.DateTabStop ? Qt::TabFocus : Qt::NoFocus);
    m_info->lblNINRval->setText(clear.EntryINRValue);
    m_info->lblNidate->setText(clear.EntryINRDate);
    m_info->btnNoINR->setText(clear.Caption);
}

// "&Missed Appt": the attendance code says so and the last INR is cleared
// (kept for "&Undo"). The header is cleared before "Flag Set" is read.
void TfrmZavuruzoredaz::btnMissedApptClick()
{
    m_info->btnNoINR->setText(ClearINRCaption);
    std::optional<TMessage> flagSet;
    const TClearINR clear = MissedAppointment(m_state, m_header->lblINRval->text(), m_header->lblINRdt->text(),
                                              [&flagSet](const TMessage &message) {
                                                  flagSet = message;
                                                  return IDOK;
                                              });
    applyClearINR(clear);
    if (flagSet)
        TopmostMessageBox(flagSet->Text, flagSet->Caption, flagSet->Flags);
}
