// Building the main window: assembling the header and the six tab pages, the design-time set-up of the grid, and the
// lifetime every handler's connection and event hook is bound to.
#include "flowsheet/fAnticoagulator.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <utility>

#include "common/widgets/WQCtrls.h"
#include "flowsheet/fINRChart.h"
#include "flowsheet/mWindowFit.h"
#include "ui_DemographicsPage.h"
#include "ui_EnterInfoPage.h"
#include "ui_ExitPage.h"
#include "ui_FlowsheetPage.h"
#include "ui_HeaderPanel.h"
#include "ui_MainWindow.h"
#include "ui_PreferencesPage.h"
#include "ui_UtilitiesPage.h"

namespace {

// The frame a desktop puts around a window (title bar and borders), as far
// as it can be known before the window is first shown.
constexpr QMargins kTypicalFrame(4, 30, 4, 4);

// The window's size as designed, where the screen has the room.
constexpr QSize kDesignSize(1260, 960);

// Design widths of the flow-sheet grid's columns, in pixels.
constexpr int kFlowsheetColumnWidths[TfrmZavuruzoredaz::FlowsheetColumnCount] = {66, 53, 53, 53, 42};

// Height of one grid row: the font's line plus a little air, as a compact
// string grid shows it.
int gridRowHeight(const QWidget *grid)
{
    return grid->fontMetrics().height() + 6;
}

// Runs a function for the events of one object; it returns whether the event
// was dealt with. It watches one object and belongs to the window's
// lifetime object, so it ends with the window's own part, not with the
// widget it watches.
class WindowEventHook : public QObject {
public:
    WindowEventHook(QObject *watched, std::function<bool(QEvent *)> hook, QObject *owner)
        : QObject(owner), m_hook(std::move(hook))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override { return m_hook(event); }

private:
    std::function<bool(QEvent *)> m_hook;
};

} // namespace

TfrmZavuruzoredaz::TfrmZavuruzoredaz(QWidget *parent)
    : QMainWindow(parent), m_ui(std::make_unique<Ui::MainWindow>()), m_header(std::make_unique<Ui::HeaderPanel>()),
      m_dem(std::make_unique<Ui::DemographicsPage>()), m_prefs(std::make_unique<Ui::PreferencesPage>()),
      m_flow(std::make_unique<Ui::FlowsheetPage>()), m_info(std::make_unique<Ui::EnterInfoPage>()),
      m_exit(std::make_unique<Ui::ExitPage>()), m_utils(std::make_unique<Ui::UtilitiesPage>())
{
    m_ui->setupUi(this);
    setupPages();
    setupGrid();
    setupDesignStates();
    setupTabOrder();
    setupStartupAreas();
    ConnectEntryHandlers();
    setupComplicationsArea();
    setupNextAppointmentArea();
    setupCompletionArea();
    setupNotesArea();
    setupDischargeArea();
    setupEditArea();
    setupReminderArea();
    setupUtilitiesArea();
    setupLettersArea();
    setupCalendarArea();
}

// Qt deletes the pages only after this body and the members are gone, when
// the object is no longer this class: their last signals (the current tab
// changing as pages go, the focus moving on) and events must find no handler
// of it. Deleting the chart and the lifetime object first ends every
// connection and event hook of the window's handlers.
TfrmZavuruzoredaz::~TfrmZavuruzoredaz()
{
    m_chart.reset();
    m_lifetime.reset();
}

void TfrmZavuruzoredaz::hookEvents(QObject *watched, std::function<bool(QEvent *)> hook)
{
    new WindowEventHook(watched, std::move(hook), lifetime());
}

void TfrmZavuruzoredaz::PlaceOnWorkArea(const QRect &workArea)
{
    setGeometry(PlaceWindow(kDesignSize, minimumSizeHint().expandedTo(minimumSize()), workArea, kTypicalFrame));
}

static bool IsUserFocusMove(Qt::FocusReason reason, const QWidget *from, const QWidget *to, const QWidget *window)
{
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
        break;
    default:
        return false;
    }
    if (to == nullptr || window == nullptr || to->window() != window)
        return false;
    return from == nullptr || (to != from && !from->isAncestorOf(to));
}

void TfrmZavuruzoredaz::hookUserExit(QWidget *box, std::function<void()> onExit)
{
    // The focus leaves box when it leaves box itself or one of its children
    // (a combo's line edit) for a control outside box.
    auto watch = [this, box, onExit](QEvent *event) {
        if (event->type() != QEvent::FocusOut)
            return false;
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (IsUserFocusMove(reason, box, QApplication::focusWidget(), this))
            onExit();
        return false;
    };
    hookEvents(box, watch);
    for (QWidget *child : box->findChildren<QWidget *>())
        if (child->focusPolicy() != Qt::NoFocus)
            hookEvents(child, watch);
}

// Each form fills the placeholder widget of the main window's own form: the
// header panel above the tabs and one page per tab. The order of the calls is
// the order of the focus chain within each form (header first).
void TfrmZavuruzoredaz::setupPages()
{
    m_header->setupUi(m_ui->pnlHeader);
    m_dem->setupUi(m_ui->tsDem);
    m_prefs->setupUi(m_ui->tsUp);
    m_flow->setupUi(m_ui->tsFlow);
    m_info->setupUi(m_ui->tsInfo);
    m_exit->setupUi(m_ui->tsExit);
    m_utils->setupUi(m_ui->tsSTAT);
}

// The flow-sheet grid: a header row, no fixed column, grid lines, columns
// the user can resize, a vertical scroll bar always there. Each column starts
// at its design width, or wider when its heading needs more room in this
// font; the grid is as wide as its columns, and its heading label as wide as
// the grid.
void TfrmZavuruzoredaz::setupGrid()
{
    QTableWidget *grid = m_flow->stgAC;
    QHeaderView *columns = grid->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setStretchLastSection(false);
    columns->setHighlightSections(false);
    columns->setMinimumSectionSize(20);
    int width = 0;
    for (int c = 0; c < FlowsheetColumnCount; ++c) {
        const int columnWidth = std::max(kFlowsheetColumnWidths[c], columns->sectionSizeHint(c));
        grid->setColumnWidth(c, columnWidth);
        width += columnWidth;
    }
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(gridRowHeight(grid));
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setWordWrap(false);
    width += grid->verticalScrollBar()->sizeHint().width() + 2 * grid->frameWidth();
    grid->setMinimumWidth(width);
    grid->setMaximumWidth(width);
    m_flow->lblACAct->setMaximumWidth(width);
}

// Design states that a form file cannot express.
void TfrmZavuruzoredaz::setupDesignStates()
{
    // The Enter Information tab's last page has no tab: only the program shows it.
    QTabWidget *info = m_info->pcInfo;
    info->setTabVisible(info->indexOf(m_info->tsHidden), false);
    info->setCurrentWidget(m_info->tsOLD);

    // The other-goal group takes the contact group's place: both keep their
    // room while hidden, so the header does not change size when they swap.
    for (QWidget *w : {static_cast<QWidget *>(m_header->gbxContact), static_cast<QWidget *>(m_header->gbxINRset)}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }

    // Tablet strengths the clinic dispenses, in mg.
    m_info->cboPS->Items.AddStrings({"1", "2", "2.5", "3", "4", "5", "6", "7.5", "10"});

    m_ui->pcMain->setCurrentWidget(m_ui->tsDem);
}

// The focus moves through the header first and then into the tabs, as a
// clinician reads the window: top to bottom, left to right.
void TfrmZavuruzoredaz::setupTabOrder()
{
    QWidget *lastOfHeader = nullptr;
    QWidget *start = m_ui->pcMain->tabBar();
    for (QWidget *w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        if (m_ui->pnlHeader->isAncestorOf(w) && w->focusPolicy() != Qt::NoFocus)
            lastOfHeader = w;
    }
    if (lastOfHeader)
        QWidget::setTabOrder(lastOfHeader, m_ui->pcMain);
}
