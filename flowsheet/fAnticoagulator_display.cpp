// What the main window shows of the history: the flow-sheet grid with its row selection, the INR chart's points, the
// last-INR colours, the new-patient panel and the percent-in-goal and show-rate groups.
#include "flowsheet/fAnticoagulator.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QChartView>
#include <QColor>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTextCursor>

#include <utility>

#include "broker/WQNet.h"
#include "common/MessageBox.h"
#include "common/ShortDate.h"
#include "common/widgets/Speech.h"
#include "common/widgets/WQFnWidgets.h"
#include "flowsheet/fINRChart.h"
#include "flowsheet/mINRSeries.h"
#include "flowsheet/mRecordLayouts.h"
#include "flowsheet/rCalls.h"
#include "ui_DemographicsPage.h"
#include "ui_FlowsheetPage.h"
#include "ui_HeaderPanel.h"

namespace {

// The palette colour called money green, and the red of an INR out of range.
const QColor kMoneyGreen(192, 220, 192);
const QColor kOutOfRange(Qt::red);

const QString kGridHeadings[TfrmZavuruzoredaz::FlowsheetColumnCount] = {
    QStringLiteral("INR date"), QStringLiteral("INR"), QStringLiteral("Pt Notice"), QStringLiteral("TWD"),
    QStringLiteral("Comp")};

const QString kStableCaption = QStringLiteral("Percent in Goal (stable):");
const QString kAllCaption = QStringLiteral("Percent in Goal (ALL):");
// What a figure group shows when its call failed.
const QString kUnreadFigure = QStringLiteral("--");
const QString kUnreadCaption = QStringLiteral("Could not be read");

} // namespace

void TfrmZavuruzoredaz::setupDisplayArea()
{
    connect(m_dem->btnCloseInstr, &QPushButton::clicked, lifetime(), [this] { btnCloseInstrClick(); });
    connect(m_dem->btnSwitch, &QPushButton::clicked, lifetime(), [this] { btnSwitchClick(); });

    // Entering the instructions puts the caret at their start, so they are
    // read from the top.
    QPlainTextEdit *instructions = m_dem->memNewPtInst;
    hookEvents(instructions, [instructions](QEvent *event) {
        if (event->type() == QEvent::FocusIn)
            instructions->moveCursor(QTextCursor::Start);
        return false;
    });

    setupChartArea();
    setupInsightArea();

    // The grid can only scroll once it has its real height: a scroll asked
    // for before that is applied when the grid is resized or first shown.
    QTableWidget *grid = m_flow->stgAC;
    hookEvents(grid, [this, grid](QEvent *event) {
        if (m_gridFirstRow >= 0 && (event->type() == QEvent::Show || event->type() == QEvent::Resize)) {
            if (QTableWidgetItem *item = grid->item(m_gridFirstRow, 0))
                grid->scrollToItem(item, QAbstractItemView::PositionAtTop);
            if (event->type() == QEvent::Show)
                m_gridFirstRow = -1;
        }
        return false;
    });

    // A row is chosen by a click on any of its cells (also the cell already
    // current) or by moving to it with the keys; the current cell the grid
    // sets itself when it first gets the focus is no choice of the user's.
    connect(grid, &QTableWidget::cellPressed, lifetime(),
            [this](int row, int column) { stgACSelectCell(column, row + 1); });
    connect(grid, &QTableWidget::currentCellChanged, lifetime(), [this](int row, int column, int previousRow, int) {
        if (row < 0 || previousRow < 0 || QApplication::mouseButtons() != Qt::NoButton)
            return;
        stgACSelectCell(column, row + 1);
    });

    setupTabRules();
}

// Loading the flow sheet: the entry lists of the open patient, the grid with
// one row per entry (the last eight in view when there are ten or more), and
// the text that asks the server for the outside INRs of the last six months.
QString TfrmZavuruzoredaz::LoadFlowsheet(const QStringList &lines)
{
    TFlowsheetLoad load = LoadFlowsheetLines(lines, Today());
    m_state.FlowsheetLines = std::move(load.FlowsheetLines);
    m_state.EntryComments = std::move(load.EntryComments);
    m_state.EntryComplications = std::move(load.EntryComplications);
    m_state.EntryEnteredBy = std::move(load.EntryEnteredBy);
    m_state.LatestEntryNumber = load.LatestEntryNumber;
    m_state.LatestEntryRow = load.LatestEntryRow;

    QTableWidget *grid = m_flow->stgAC;
    grid->setUpdatesEnabled(false);
    grid->clearContents();
    grid->setColumnCount(FlowsheetColumnCount);
    const int rows = int(load.GridRows.size());
    grid->setRowCount(rows);
    // The view hears of the new cells once, for the whole grid, rather than
    // once per cell: that notice per cell cost more than the cells themselves.
    QAbstractItemModel *cells = grid->model();
    {
        const QSignalBlocker quiet(cells);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < FlowsheetColumnCount; ++c)
                grid->setItem(r, c, new QTableWidgetItem(load.GridRows[size_t(r)][size_t(c)]));
    }
    if (rows > 0)
        emit cells->dataChanged(cells->index(0, 0), cells->index(rows - 1, FlowsheetColumnCount - 1));
    QStringList headings;
    for (const QString &heading : kGridHeadings)
        headings << heading;
    grid->setHorizontalHeaderLabels(headings);
    grid->setUpdatesEnabled(true);

    // FirstVisibleDataRow counts the heading row as row 0.
    if (load.FirstVisibleDataRow > 1)
        scrollGridToRow(load.FirstVisibleDataRow - 1);
    refreshInsight();
    return load.OutsideINRQuery;
}

void TfrmZavuruzoredaz::scrollGridToRow(int row)
{
    QTableWidget *grid = m_flow->stgAC;
    if (row < 0 || row >= grid->rowCount())
        return;
    grid->scrollToItem(grid->item(row, 0), QAbstractItemView::PositionAtTop);
    m_gridFirstRow = grid->isVisible() ? -1 : row;
}

// Offers one INR result to the chart: a new point in x order, or one more
// value text on the mark of the point with the same x and value.
void TfrmZavuruzoredaz::AddINRPoint(const QString &value, const QString &x, const QString &date,
                                    bool requireNonNegative)
{
    m_chart->changePoints([&](std::vector<TINRPoint> &points) {
        ::AddINRPoint(points, m_state.SeriesPoints, value, x, date, requireNonNegative);
    });
}

// Outside results, offered from the last line to the first. An outside value
// above 7 raises the INR axis so that its point stays on the chart. The most
// recent outside result (the last line) becomes the last INR when there is
// none yet or it is of a later day.
void TfrmZavuruzoredaz::LoadOutsideINRs(const QStringList &lines)
{
    for (qsizetype k = lines.size() - 1; k >= 0; --k) {
        const TINRResultLine inr = ParseOutsideINRLine(lines[k]);
        m_chart->raiseAxisFor(inr.Value);
        AddINRPoint(inr.Value, inr.X, inr.Date, false);
    }

    if (lines.isEmpty())
        return;
    const TINRResultLine newest = ParseOutsideINRLine(lines.last());
    const QString value = newest.Value;
    const QString date = newest.Date;
    if (value.isEmpty())
        return;
    if (m_header->lblINRdt->text().isEmpty()) {
        m_header->lblINRdt->setText(date);
        m_header->lblINRval->setText(value);
        return;
    }
    const QDateTime shown(ParseShortDate(m_header->lblINRdt->text()), QTime(0, 0));
    const QDateTime outside(ParseShortDate(date), QTime(0, 0));
    if (CompareINRDates(shown, outside) == 2) {
        m_header->lblINRdt->setText(date);
        m_header->lblINRval->setText(value);
    }
}

QString TfrmZavuruzoredaz::serINRGetMarkText(int index) const
{
    return INRMarkText(m_chart->points(), m_state.SeriesPoints, index);
}

void TfrmZavuruzoredaz::SetINRChartTitle(const QString &goal)
{
    m_chart->setTitle(QStringLiteral("INR  (Goal: ") + goal + u')');
    showChartGoal(goal);
    refreshInsight();
}

// The last-INR panel against the goal: light green within the range, red
// outside it or for a value given as "<" or ">" a limit.
void TfrmZavuruzoredaz::ColorLastINR()
{
    refreshDoseChange();
    const TLastINRColour colour = DecideLastINRColour(m_header->lblINRval->text(), m_header->cbxINRGoal->currentText(),
                                                      m_state.GoalLow, m_state.GoalHigh);
    if (colour == TLastINRColour::Unchanged)
        return;
    const bool red = colour == TLastINRColour::Red;
    QPalette panel = m_header->pnlINR->palette();
    panel.setColor(QPalette::Window, red ? kOutOfRange : kMoneyGreen);
    m_header->pnlINR->setPalette(panel);
    m_header->pnlINR->setAutoFillBackground(true);
    for (QLabel *label : {m_header->lblLastINR, m_header->lblINRval, m_header->lblINRdt}) {
        QPalette text = label->palette();
        text.setColor(QPalette::WindowText, red ? Qt::white : Qt::black);
        label->setPalette(text);
    }
}

// Each of the reminder button, the chart and the three groups goes to the
// opposite of its own shown/hidden state (not of what is on screen: during
// start-up the window itself is not shown yet).
void TfrmZavuruzoredaz::ToggleDemVisible()
{
    for (QWidget *w : {static_cast<QWidget *>(m_dem->btnRemind), static_cast<QWidget *>(m_dem->chrtINR),
                       static_cast<QWidget *>(m_dem->gbxLastHCT), static_cast<QWidget *>(m_dem->gbxPC),
                       static_cast<QWidget *>(m_dem->gbxShow)})
        w->setVisible(w->isHidden());
}

void TfrmZavuruzoredaz::btnCloseInstrClick()
{
    m_dem->pnlNewPt->hide();
    ToggleDemVisible();
    m_dem->chrtINR->setFocus();
}

void TfrmZavuruzoredaz::ShowPercentInGoal(const QString &line)
{
    m_state.PercentInGoalLine = line;
    const TPercentInGoalLine percent = ParsePercentInGoalLine(line);
    m_dem->lblPCgoal->setText(percent.Percent + u'%');
    m_dem->lbldenom->setText(QStringLiteral("of ") + percent.Count + QStringLiteral(" INR values:"));
}

// A figure whose call failed is not shown as an empty one.
void TfrmZavuruzoredaz::ShowPercentInGoalUnread()
{
    m_state.PercentInGoalLine.clear();
    m_dem->lblPCgoal->setText(kUnreadFigure);
    m_dem->lbldenom->setText(kUnreadCaption);
}

void TfrmZavuruzoredaz::ShowShowRateUnread()
{
    m_state.ShowRateLine.clear();
    m_dem->lblRSR->setText(kUnreadFigure);
    m_dem->lblPctOfVisits->setText(kUnreadCaption);
}

void TfrmZavuruzoredaz::ShowShowRate(const QString &line)
{
    m_state.ShowRateLine = line;
    const TShowRateLine rate = ParseShowRateLine(line);
    if (!rate.Percent.isEmpty()) {
        m_dem->lblRSR->setText(rate.Percent + u'%');
        m_dem->lblPctOfVisits->setText(QStringLiteral("of ") + rate.Visits + QStringLiteral(" visits:"));
    } else {
        m_dem->lblRSR->setText(QStringLiteral("None"));
        m_dem->lblPctOfVisits->clear();
    }
}

// Choosing a row shows the entry's comments beside the grid, or its
// complications when the "Comp" cell marked with " *" was chosen. An entry
// read without its lists has nothing to show: the memo keeps its text. In
// edit mode the row then goes to the edit group.
void TfrmZavuruzoredaz::stgACSelectCell(int column, int row)
{
    const int entry = row - 1;
    if (entry < 0)
        return;
    const QTableWidgetItem *cell = m_flow->stgAC->item(entry, column);
    const bool complications = column == ColComp && cell != nullptr && cell->text() == QLatin1String(" *");
    const std::vector<QStringList> &lists = complications ? m_state.EntryComplications : m_state.EntryComments;
    m_flow->lblFS->setText(complications ? QStringLiteral("Complications Noted:") : QStringLiteral("Comments:"));
    // A set comment list holds at least "none", and " *" marks a non-empty
    // complication list: an empty list is one that was never set.
    if (size_t(entry) >= lists.size() || lists[size_t(entry)].isEmpty()) {
        TopmostMessageBox(QStringLiteral("No results for this entry"), QStringLiteral("No Results"), MB_ICONWARNING);
        return;
    }
    CopyLines(lists[size_t(entry)], m_flow->memComm);
    if (m_flow->lblACAct->text() == QLatin1String("EDIT MODE"))
        LoadRowForEdit(row);
}

// "&Switch": percent in goal over the stable visits or over all of them,
// asked of the server again at each switch.
void TfrmZavuruzoredaz::btnSwitchClick()
{
    QString stableOnly;
    if (m_dem->gbxPC->title() != kStableCaption) {
        m_dem->gbxPC->setTitle(kStableCaption);
        stableOnly = QStringLiteral("1");
    } else {
        m_dem->gbxPC->setTitle(kAllCaption);
    }
    QString line;
    try {
        line = RpcLine("BLIX1 PCGOAL", {m_state.PatientDFN, stableOnly});
    } catch (...) {
        // The caption has switched: the other figure must not stay under it.
        ShowPercentInGoalUnread();
        throw;
    }
    if (LastCallFailed)
        ShowPercentInGoalUnread();
    else
        ShowPercentInGoal(line);
    if (ScreenReaderActive()) {
        SpeakText(m_dem->gbxPC->title());
        SpeakText(m_dem->lbldenom->text());
        SpeakText(m_dem->lblPCgoal->text());
    }
}
