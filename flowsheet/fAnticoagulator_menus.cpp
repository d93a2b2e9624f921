// The main window's menus (File, Edit, View, Help) and its context help (F1 at the topic of the focused tab page).
#include "flowsheet/fAnticoagulator.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

#include "broker/windows/fBroker.h"
#include "ui_DemographicsPage.h"
#include "ui_EnterInfoPage.h"
#include "ui_ExitPage.h"
#include "ui_FlowsheetPage.h"
#include "ui_HeaderPanel.h"
#include "ui_MainWindow.h"
#include "ui_PreferencesPage.h"
#include "ui_UtilitiesPage.h"

namespace {

// The help topics of the tab pages.
constexpr int kTopicDemographics = 1000;
constexpr int kTopicPreferences = 1100;
constexpr int kTopicFlowsheet = 1200;
constexpr int kTopicEnterInformation = 1300;
constexpr int kTopicOutsideLab = 1310;
constexpr int kTopicNewEntry = 1320;
constexpr int kTopicComplications = 1330;
constexpr int kTopicExit = 1400;
constexpr int kTopicUtilities = 1500;

// The edit controls of the Edit menu: line edits, memos and rich texts.
struct EditTarget {
    QLineEdit *line = nullptr;
    QPlainTextEdit *memo = nullptr;
    QTextEdit *rich = nullptr;

    explicit EditTarget(QWidget *w)
        : line(qobject_cast<QLineEdit *>(w)), memo(qobject_cast<QPlainTextEdit *>(w)),
          rich(qobject_cast<QTextEdit *>(w))
    {
    }
    bool any() const { return line || memo || rich; }
    // Runs f on the control, whichever kind it is (nothing without one).
    template <class F> void with(F f) const
    {
        if (line)
            f(line);
        else if (memo)
            f(memo);
        else if (rich)
            f(rich);
    }
    bool canUndo() const
    {
        if (line)
            return line->isUndoAvailable();
        if (memo)
            return memo->document()->isUndoAvailable();
        return rich && rich->document()->isUndoAvailable();
    }
    bool hasSelection() const
    {
        if (line)
            return line->hasSelectedText();
        if (memo)
            return memo->textCursor().hasSelection();
        return rich && rich->textCursor().hasSelection();
    }
    bool readOnly() const
    {
        bool result = false;
        with([&result](auto *control) { result = control->isReadOnly(); });
        return result;
    }
};

bool clipboardHasText()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    return data != nullptr && data->hasText();
}

} // namespace

void TfrmZavuruzoredaz::setupMenus()
{
    connect(m_ui->mnuExit, &QAction::triggered, lifetime(), [this] { close(); });

    connect(m_ui->mnuEdit, &QMenu::aboutToShow, lifetime(), [this] { mnuEditClick(); });
    connect(m_ui->mnuUndo, &QAction::triggered, lifetime(), [this] { mnuUndoClick(); });
    connect(m_ui->mnuCut, &QAction::triggered, lifetime(), [this] { mnuCutClick(); });
    connect(m_ui->mnuCopy, &QAction::triggered, lifetime(), [this] { mnuCopyClick(); });
    connect(m_ui->mnuPaste, &QAction::triggered, lifetime(), [this] { mnuPasteClick(); });

    connect(m_ui->mnuDemographics, &QAction::triggered, lifetime(), [this] { showMainTab(m_ui->tsDem, true); });
    connect(m_ui->mnuPtPreferences, &QAction::triggered, lifetime(), [this] { showMainTab(m_ui->tsUp, true); });
    connect(m_ui->mnuFlowsheet, &QAction::triggered, lifetime(), [this] { showMainTab(m_ui->tsFlow, true); });
    connect(m_ui->mnuUtilities, &QAction::triggered, lifetime(), [this] { showMainTab(m_ui->tsSTAT, true); });
    // The submenu's own item: opening it shows the tab, as choosing it would.
    connect(m_ui->mnuEnterInfo, &QMenu::aboutToShow, lifetime(), [this] { showMainTab(m_ui->tsInfo, true); });
    connect(m_ui->mnuOutsideLab, &QAction::triggered, lifetime(), [this] {
        showMainTab(m_ui->tsInfo, false);
        m_info->pcInfo->setCurrentWidget(m_info->tsOLD);
    });
    connect(m_ui->mnuNewEntry, &QAction::triggered, lifetime(), [this] {
        showMainTab(m_ui->tsInfo, false);
        m_info->pcInfo->setCurrentWidget(m_info->tsNewFSEntry);
    });
    connect(m_ui->mnuExitTab, &QAction::triggered, lifetime(),
            [this] { showMainTab(m_ui->tsExit, m_state.IsNewPatient != 1); });

    connect(m_ui->mnuContents, &QAction::triggered, lifetime(), [this] { mnuContentsClick(); });
    connect(m_ui->mnuLastBrokerCall, &QAction::triggered, lifetime(), [this] { mnuLastBrokerCallClick(); });
    connect(m_ui->mnuAbout, &QAction::triggered, lifetime(), [this] { mnuAboutClick(); });

    auto *help = new QAction(this);
    help->setObjectName(QStringLiteral("actContextHelp"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setShortcutContext(Qt::WindowShortcut);
    connect(help, &QAction::triggered, lifetime(), [this] { ContextHelp(); });
    addAction(help);
}

// ---- Edit

// The Edit menu works on the control that has the focus when it opens.
void TfrmZavuruzoredaz::mnuEditClick()
{
    const EditTarget target(QApplication::focusWidget());
    const bool any = target.any();
    m_ui->mnuUndo->setEnabled(any && target.canUndo());
    m_ui->mnuCut->setEnabled(any && target.hasSelection());
    m_ui->mnuCopy->setEnabled(any && target.hasSelection());
    m_ui->mnuPaste->setEnabled(any && !target.readOnly() && clipboardHasText());
}

void TfrmZavuruzoredaz::mnuUndoClick()
{
    EditTarget(QApplication::focusWidget()).with([](auto *control) { control->undo(); });
}

void TfrmZavuruzoredaz::mnuCutClick()
{
    EditTarget(QApplication::focusWidget()).with([](auto *control) { control->cut(); });
}

void TfrmZavuruzoredaz::mnuCopyClick()
{
    EditTarget(QApplication::focusWidget()).with([](auto *control) { control->copy(); });
}

// Replaces the selection with the clipboard's text, as plain text.
void TfrmZavuruzoredaz::mnuPasteClick()
{
    const EditTarget target(QApplication::focusWidget());
    if (!target.any() || target.readOnly())
        return;
    const QString text = QApplication::clipboard()->text();
    if (target.line)
        target.line->insert(text);
    else if (target.memo)
        target.memo->insertPlainText(text);
    else if (target.rich)
        target.rich->insertPlainText(text);
}

// ---- View

void TfrmZavuruzoredaz::showMainTab(QWidget *page, bool focus)
{
    m_ui->pcMain->setCurrentWidget(page);
    if (focus)
        m_ui->pcMain->tabBar()->setFocus(Qt::OtherFocusReason);
}

// ---- Help

void TfrmZavuruzoredaz::mnuContentsClick()
{
    // The help pages are looked for from the program's folder.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    if (m_helpViewer)
        m_helpViewer(0);
}

void TfrmZavuruzoredaz::mnuLastBrokerCallClick()
{
    TfrmBroker viewer(this);
    viewer.exec();
}

void TfrmZavuruzoredaz::mnuAboutClick()
{
    if (m_aboutViewer)
        m_aboutViewer();
}

int TfrmZavuruzoredaz::ContextHelpTopic() const
{
    const QWidget *focus = QApplication::focusWidget();
    const QWidget *page = nullptr;
    for (QWidget *tab : {m_ui->tsDem, m_ui->tsUp, m_ui->tsFlow, m_ui->tsInfo, m_ui->tsExit, m_ui->tsSTAT}) {
        if (focus != nullptr && (focus == tab || tab->isAncestorOf(focus))) {
            page = tab;
            break;
        }
    }
    // The header and the tab bar belong to no page: the page in front counts.
    if (page == nullptr)
        page = m_ui->pcMain->currentWidget();
    if (page == m_ui->tsUp)
        return kTopicPreferences;
    if (page == m_ui->tsFlow)
        return kTopicFlowsheet;
    if (page == m_ui->tsExit)
        return kTopicExit;
    if (page == m_ui->tsSTAT)
        return kTopicUtilities;
    if (page == m_ui->tsInfo) {
        const QWidget *inner = m_info->pcInfo->currentWidget();
        if (focus != nullptr) {
            for (QWidget *p : {m_info->tsOLD, m_info->tsNewFSEntry, m_info->tsComplications})
                if (p->isAncestorOf(focus))
                    inner = p;
        }
        if (inner == m_info->tsOLD)
            return kTopicOutsideLab;
        if (inner == m_info->tsNewFSEntry)
            return kTopicNewEntry;
        if (inner == m_info->tsComplications)
            return kTopicComplications;
        return kTopicEnterInformation;
    }
    return kTopicDemographics;
}

void TfrmZavuruzoredaz::ContextHelp()
{
    if (m_helpViewer)
        m_helpViewer(ContextHelpTopic());
}
