// The rules applied when the tab in front changes: the Flowsheet tab shown and left, the main tab changed (a clinic is
// required), the Enter Information page changed, and the keyboard following a clicked tab into its page.
#include "flowsheet/fAnticoagulator.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

#include "common/MessageBox.h"
#include "common/widgets/WQCtrls.h"
#include "ui_EnterInfoPage.h"
#include "ui_FlowsheetPage.h"
#include "ui_HeaderPanel.h"
#include "ui_MainWindow.h"

// The first control of page that the Tab key would reach: shown, enabled,
// taking the focus by Tab. Tab bars (and the tab controls handing their focus
// to them) are passed over, so a page holding tabs of its own yields the first
// control of its page in front. Null when the page has none.
static QWidget *FirstControlOfPage(QWidget *page)
{
    for (QWidget *w = page->nextInFocusChain(); w != nullptr && w != page; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w) || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (qobject_cast<QTabBar *>(w) != nullptr || qobject_cast<QTabWidget *>(w) != nullptr)
            continue;
        return w;
    }
    return nullptr;
}

void TfrmZavuruzoredaz::setupTabRules()
{
    m_mainPage = m_ui->pcMain->currentWidget();
    connect(m_ui->pcMain, &QTabWidget::currentChanged, lifetime(), [this](int index) { pcMainCurrentChanged(index); });
    connect(m_info->pcInfo, &QTabWidget::currentChanged, lifetime(), [this] { pcInfoChange(); });
    // On the release: the press changed the page and ran its rules, which
    // may have put another page in front.
    for (QTabWidget *tabs : {m_ui->pcMain, m_info->pcInfo}) {
        QTabBar *bar = tabs->tabBar();
        hookEvents(bar, [this, tabs, bar](QEvent *event) {
            if (event->type() == QEvent::MouseButtonRelease) {
                const auto *release = static_cast<QMouseEvent *>(event);
                if (release->button() == Qt::LeftButton)
                    tabClicked(tabs, bar->tabAt(release->position().toPoint()));
            }
            return false;
        });
    }
}

// A clicked tab takes the keyboard into its page, so that what the user types
// next lands there and never in the control that had the focus before (the
// header's indication list). When a rule put another page in front, the focus
// stays where that rule put it.
void TfrmZavuruzoredaz::tabClicked(QTabWidget *tabs, int index)
{
    if (index < 0 || tabs->currentIndex() != index || !tabs->isVisible())
        return;
    QWidget *page = tabs->currentWidget();
    if (QWidget *focused = QApplication::focusWidget(); focused != nullptr && page->isAncestorOf(focused))
        return;
    if (QWidget *first = FirstControlOfPage(page))
        first->setFocus(Qt::MouseFocusReason);
}

// Leaving the Flowsheet tab comes first (it may put the tab back in front),
// then the change of the main tab, then the Flowsheet tab being shown. A
// page that a rule puts back in front runs no change rule of its own, but
// the Flowsheet tab's show rule runs for it as for any showing.
void TfrmZavuruzoredaz::pcMainCurrentChanged(int index)
{
    QWidget *page = m_ui->pcMain->widget(index);
    QWidget *before = m_mainPage;
    m_mainPage = page;
    if (!m_puttingPageBack) {
        if (before == m_ui->tsFlow && page != m_ui->tsFlow && tsFlowExit())
            return;
        pcMainChange();
    }
    if (m_ui->pcMain->currentWidget() == m_ui->tsFlow && page == m_ui->tsFlow)
        tsFlowShow();
}

void TfrmZavuruzoredaz::tsFlowShow()
{
    const QTableWidgetItem *firstDate = m_flow->stgAC->item(0, ColDate);
    if (firstDate != nullptr && !firstDate->text().isEmpty())
        return;
    m_flow->btnEdit->setEnabled(false);
    TopmostMessageBox(QStringLiteral("This tab is designed for editing existing flowsheet entries,\r\nbut none are "
                                     "yet available for this patient.\r\n\r\nPlease use the Enter Information tab "
                                     "to create an initial entry."),
                      QStringLiteral("No Flowsheet Entries"), MB_ICONWARNING);
}

// A change of the daily dosing pattern still open must be accepted or
// cancelled before the Flowsheet tab is left.
bool TfrmZavuruzoredaz::tsFlowExit()
{
    if (m_info->btnDD->text() != QLatin1String("&OK"))
        return false;
    TopmostMessageBox(QStringLiteral("Please ACCEPT or CANCEL changes to daily dosing"),
                      QStringLiteral("Accept Changes"), MB_ICONWARNING);
    m_puttingPageBack = true;
    m_ui->pcMain->setCurrentWidget(m_ui->tsFlow);
    m_puttingPageBack = false;
    return true;
}

// Not while the window is being loaded: start-up moves between tabs itself,
// before a new patient has had the chance to choose a clinic.
void TfrmZavuruzoredaz::pcMainChange()
{
    MakeNormalWindow();
    if (WindowLoading() || !m_header->cbxSite->Text().isEmpty())
        return;
    TopmostMessageBox(QStringLiteral("Must have a Clinic selected to proceed."), QStringLiteral("Clinic Required"),
                      MB_ICONWARNING);
    m_puttingPageBack = true;
    m_ui->pcMain->setCurrentWidget(m_ui->tsDem);
    m_puttingPageBack = false;
    m_header->cbxSite->setFocus();
}

void TfrmZavuruzoredaz::pcInfoChange()
{
    if (m_info->pcInfo->currentWidget() == m_info->tsNewFSEntry)
        btnNEntryClick();
}
