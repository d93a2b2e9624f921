// The Utilities tab: percent in goal of the clinic, its 45-day load, the patients lost to follow-up, releasing a
// locked record, and the explanations shown over the queries' labels.
#include "flowsheet/fAnticoagulator.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>

#include "broker/WQNet.h"
#include "common/MessageBox.h"
#include "common/widgets/Speech.h"
#include "common/widgets/WQCtrls.h"
#include "common/widgets/WQFnWidgets.h"
#include "flowsheet/mUtilities.h"
#include "flowsheet/rCalls.h"
#include "ui_UtilitiesPage.h"

namespace {
// What a result memo shows when its call failed (the server error was shown).
const QString kUnreadList = QStringLiteral("The list could not be read from the server.");
} // namespace

void TfrmZavuruzoredaz::setupUtilitiesArea()
{
    connect(m_utils->btnXPC, &QPushButton::clicked, lifetime(), [this] { btnXPCClick(); });
    connect(m_utils->btnTWeek, &QPushButton::clicked, lifetime(), [this] { btnTWeekClick(); });
    connect(m_utils->btnLost, &QPushButton::clicked, lifetime(), [this] { btnLostClick(); });
    connect(m_utils->btnUnlock, &QPushButton::clicked, lifetime(), [this] { btnUnlockClick(); });
    connect(m_utils->btnUnlockRec, &QPushButton::clicked, lifetime(), [this] { btnUnlockRecClick(); });
    connect(m_utils->btnCancelUnlock, &QPushButton::clicked, lifetime(), [this] { btnCancelUnlockClick(); });
    connect(m_utils->orbxPTlU, &TWQComboBox::OnEnter, lifetime(), [this] { orbxPTlUEnter(); });
    // The result memos are read from their start.
    for (QPlainTextEdit *memo : {m_utils->memXPC, m_utils->memTWeek})
        hookEvents(memo, [memo](QEvent *event) {
            if (event->type() == QEvent::FocusIn)
                memo->moveCursor(QTextCursor::Start);
            return false;
        });
    // Over a query's label its explanation shows; the one it replaces goes.
    struct Hover {
        QLabel *label;
        QLabel *shown;
        QLabel *hidden;
    };
    const Hover hovers[] = {{m_utils->lblPctGoal, m_utils->pnlXPC, m_utils->pnlCount},
                            {m_utils->lblLoad, m_utils->pnlCount, m_utils->pnlXPC},
                            {m_utils->lblLost, m_utils->pnlLTF, m_utils->pnlCount}};
    for (const Hover &h : hovers)
        hookEvents(h.label, [h](QEvent *event) {
            if (event->type() == QEvent::Enter) {
                h.shown->show();
                h.hidden->hide();
            } else if (event->type() == QEvent::Leave) {
                h.shown->hide();
            }
            return false;
        });
}

bool TfrmZavuruzoredaz::acceptDayCount(QLineEdit *box)
{
    const TDayCountCheck check = CheckDayCount(box->text());
    if (check.Accepted)
        return true;
    TopmostMessageBox(check.Text, check.Caption, MB_ICONWARNING);
    box->setFocus();
    return false;
}

void TfrmZavuruzoredaz::btnXPCClick()
{
    if (!acceptDayCount(m_utils->edtXDays))
        return;
    const QString days = m_utils->edtXDays->text().trimmed();
    m_utils->memXPC->clear();
    m_utils->sbxXPC->show();
    m_utils->pnlPC->show();
    m_utils->pnlTWeek->hide();
    const QStringList lines = RpcLines("BLIX2 ALLGOAL", {days, QueryClinic(m_state.ClinicKey)});
    if (LastCallFailed) {
        m_utils->memXPC->setPlainText(kUnreadList);
        return;
    }
    if (lines.isEmpty())
        return;
    m_utils->lblXPC->setText(PercentInGoalHeading(m_state.ClinicSettings.ClinicName, lines[0], days));
    CopyLines(lines.mid(1), m_utils->memXPC);
    m_utils->lblXPC->setFocus();
}

void TfrmZavuruzoredaz::btnTWeekClick()
{
    m_utils->sbxXPC->show();
    m_utils->pnlTWeek->show();
    m_utils->pnlPC->hide();
    m_utils->lblBOX->setText(m_state.ClinicSettings.ClinicName + QStringLiteral(": Forty-five Day Clinic Load"));
    m_utils->memTWeek->clear();
    const QStringList lines = RpcLines("BLIX2 PTAPPT", {QueryClinic(m_state.ClinicKey)});
    if (LastCallFailed)
        m_utils->memTWeek->setPlainText(kUnreadList);
    else if (!lines.isEmpty())
        CopyLines(lines, m_utils->memTWeek);
    m_utils->lblBOX->setFocus();
}

void TfrmZavuruzoredaz::btnLostClick()
{
    if (!acceptDayCount(m_utils->edtLTF))
        return;
    const QString days = m_utils->edtLTF->text().trimmed();
    m_utils->sbxXPC->show();
    m_utils->pnlPC->show();
    m_utils->pnlTWeek->show();
    m_utils->lblXPC->clear();
    m_utils->lblBOX->setText(m_state.ClinicSettings.ClinicName + QStringLiteral(": Patients Lost to Follow-Up"));
    m_utils->memTWeek->clear();
    const QStringList lines = RpcLines("BLIX2 NOACT", {days, QueryClinic(m_state.ClinicKey)});
    // A failed call is not an empty list: no "none noted" for it.
    if (LastCallFailed)
        m_utils->memTWeek->setPlainText(kUnreadList);
    else
        CopyLines(LostToFollowUpLines(lines), m_utils->memTWeek);
    m_utils->lblBOX->setFocus();
}

void TfrmZavuruzoredaz::btnUnlockClick()
{
    m_utils->pnlPtLookUp->show();
    m_utils->orbxPTlU->Items.Assign(RpcLines("BLIX1 GETPT"));
    m_utils->orbxPTlU->setFocus();
}

void TfrmZavuruzoredaz::orbxPTlUEnter()
{
    TWQComboBox *combo = m_utils->orbxPTlU;
    if (combo->Items.Count() > 0)
        combo->setItemIndex(0);
    if (ScreenReaderActive())
        SpeakText(
            QStringLiteral("Type patient name, last initial/last 4, or use the up or down cursor keys to find the "
                           "patient whose record you wish to unlock."));
}

// The open patient's own record may be released too: nothing prevents it.
void TfrmZavuruzoredaz::btnUnlockRecClick()
{
    TWQComboBox *combo = m_utils->orbxPTlU;
    const int index = combo->ItemIndex();
    if (index >= 0)
        RpcLine("BLIX1 UNLOCK", {LockedPatientDFN(combo->Items.Strings(index))});
    m_utils->pnlPtLookUp->hide();
}

void TfrmZavuruzoredaz::btnCancelUnlockClick()
{
    m_utils->pnlPtLookUp->hide();
}
