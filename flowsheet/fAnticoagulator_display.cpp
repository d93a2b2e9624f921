// What the main window shows of the history at start-up: the flow-sheet grid, the INR chart with its marks, the last-INR colours, the new-patient panel and the percent-in-goal and show-rate groups.
#include "flowsheet/fAnticoagulator.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QColor>
#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsSimpleTextItem>
#include <QGroupBox>
#include <QLabel>
#include <QLineSeries>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTextCursor>
#include <QTimer>
#include <QValueAxis>

#include <algorithm>
#include <functional>
#include <utility>

#include "common/ShortDate.h"
#include "common/WQCtrls.h"
#include "common/WQFn.h"
#include "flowsheet/mRecordLayouts.h"
#include "ui_DemographicsPage.h"
#include "ui_FlowsheetPage.h"
#include "ui_HeaderPanel.h"

namespace {

// Runs a function for the events of one object; it returns whether the event
// was dealt with.
class EventHook : public QObject
{
public:
    EventHook(QObject *watched, std::function<bool(QEvent *)> hook)
        : QObject(watched), m_hook(std::move(hook))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override { return m_hook(event); }

private:
    std::function<bool(QEvent *)> m_hook;
};

// The palette colour called money green, and the red of an INR out of range.
const QColor kMoneyGreen(192, 220, 192);
const QColor kOutOfRange(Qt::red);

const QString kGridHeadings[TfrmZavuruzoredaz::FlowsheetColumnCount] = {
    QStringLiteral("INR date"), QStringLiteral("INR"), QStringLiteral("Pt Notice"),
    QStringLiteral("TWD"), QStringLiteral("Comp")};

QValueAxis *leftAxis(QChart *chart)
{
    const auto axes = chart->axes(Qt::Vertical);
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis *>(axes.first());
}

QCategoryAxis *bottomAxis(QChart *chart)
{
    const auto axes = chart->axes(Qt::Horizontal);
    return axes.isEmpty() ? nullptr : qobject_cast<QCategoryAxis *>(axes.first());
}

QString P(const QString &line, int n) { return Piece(line, u'^', n); }

} // namespace

void TfrmZavuruzoredaz::setupDisplayArea()
{
    connect(m_dem->btnCloseInstr, &QPushButton::clicked, this, &TfrmZavuruzoredaz::btnCloseInstrClick);

    // Entering the instructions puts the caret at their start, so they are
    // read from the top.
    QPlainTextEdit *instructions = m_dem->memNewPtInst;
    new EventHook(instructions, [instructions](QEvent *event) {
        if (event->type() == QEvent::FocusIn)
            instructions->moveCursor(QTextCursor::Start);
        return false;
    });

    // The marks follow their points whenever the plot area moves or an axis
    // changes its range.
    QChart *chart = m_dem->chrtINR->chart();
    connect(chart, &QChart::plotAreaChanged, this, &TfrmZavuruzoredaz::placeINRMarks);
    if (QValueAxis *axis = leftAxis(chart))
        connect(axis, &QValueAxis::rangeChanged, this, &TfrmZavuruzoredaz::placeINRMarks);
    if (QCategoryAxis *axis = bottomAxis(chart)) {
        connect(axis, &QValueAxis::rangeChanged, this, &TfrmZavuruzoredaz::placeINRMarks);
        // Dates stand whole under their points (slanted), not cut to the
        // room between two points.
        axis->setTruncateLabels(false);
    }

    // Labels and marks are rebuilt once after a run of new points (start-up
    // offers them one by one), and at the latest when the chart is shown.
    QChartView *view = m_dem->chrtINR;
    new EventHook(view, [this](QEvent *event) {
        if (event->type() == QEvent::Show && m_chartRefreshPending)
            refreshINRChart();
        return false;
    });

    // The grid can only scroll once it has its real height: a scroll asked
    // for before that is applied when the grid is resized or first shown.
    QTableWidget *grid = m_flow->stgAC;
    new EventHook(grid, [this, grid](QEvent *event) {
        if (m_gridFirstRow >= 0 && (event->type() == QEvent::Show || event->type() == QEvent::Resize)) {
            if (QTableWidgetItem *item = grid->item(m_gridFirstRow, 0))
                grid->scrollToItem(item, QAbstractItemView::PositionAtTop);
            if (event->type() == QEvent::Show)
                m_gridFirstRow = -1;
        }
        return false;
    });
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
    grid->setRowCount(int(load.GridRows.size()));
    for (int r = 0; r < int(load.GridRows.size()); ++r)
        for (int c = 0; c < FlowsheetColumnCount; ++c)
            grid->setItem(r, c, new QTableWidgetItem(load.GridRows[size_t(r)][size_t(c)]));
    QStringList headings;
    for (const QString &heading : kGridHeadings)
        headings << heading;
    grid->setHorizontalHeaderLabels(headings);
    grid->setUpdatesEnabled(true);

    // FirstVisibleDataRow counts the heading row as row 0.
    if (load.FirstVisibleDataRow > 1)
        scrollGridToRow(load.FirstVisibleDataRow - 1);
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
    const int p = ::AddINRPoint(m_inrPoints, m_state.SeriesPoints, value, x, date, requireNonNegative);
    if (p >= 0) {
        const TINRPoint &point = m_inrPoints[size_t(p)];
        serINR->insert(p, QPointF(point.X, point.Y));
    }
    // Also without a new point: a repeated result may have extended a mark.
    scheduleINRChartRefresh();
}

// Outside results, offered from the last line to the first. An outside value
// above 7 raises the INR axis so that its point stays on the chart. The most
// recent outside result (the last line) becomes the last INR when there is
// none yet or it is of a later day.
void TfrmZavuruzoredaz::LoadOutsideINRs(const QStringList &lines)
{
    QValueAxis *axis = leftAxis(m_dem->chrtINR->chart());
    for (qsizetype k = lines.size() - 1; k >= 0; --k) {
        const QString &line = lines[k];
        const QString value = P(line, 1);
        bool isNumber = false;
        const double s = INRValueWithoutComparator(value).trimmed().toDouble(&isNumber);
        // Only ever raised: a smaller outside value offered later must not
        // cut off a larger one already plotted.
        if (axis && isNumber && s > 7 && s > axis->max())
            axis->setMax(s);
        AddINRPoint(value, P(line, 2), P(line, 3), false);
    }

    if (lines.isEmpty())
        return;
    const QString value = P(lines.last(), 1);
    const QString date = P(lines.last(), 3);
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
    return INRMarkText(m_inrPoints, m_state.SeriesPoints, index);
}

void TfrmZavuruzoredaz::SetINRChartTitle(const QString &goal)
{
    m_dem->chrtINR->chart()->setTitle(QStringLiteral("INR  (Goal: ") + goal + u')');
}

void TfrmZavuruzoredaz::scheduleINRChartRefresh()
{
    if (m_chartRefreshPending)
        return;
    m_chartRefreshPending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_chartRefreshPending)
            refreshINRChart();
    });
}

// The bottom axis labels every point with its date text at its x value (a
// date text or an x value already labelled is not repeated); each point gets
// its mark text above it.
void TfrmZavuruzoredaz::refreshINRChart()
{
    m_chartRefreshPending = false;
    QChart *chart = m_dem->chrtINR->chart();
    QCategoryAxis *axis = bottomAxis(chart);
    if (axis && !m_inrPoints.empty()) {
        const double first = m_inrPoints.front().X, last = m_inrPoints.back().X;
        const double pad = std::max(1.0, (last - first) * 0.03);
        // A category axis takes each label once, at rising end values.
        QList<std::pair<QString, double>> labels;
        QSet<QString> labelled;
        double previous = first - pad;
        for (const TINRPoint &point : m_inrPoints) {
            if (point.X <= previous || labelled.contains(point.Label))
                continue;
            labels.append({point.Label, point.X});
            labelled.insert(point.Label);
            previous = point.X;
        }
        // The axis lays its labels out again on every change it announces:
        // only the last change of the rebuild is announced.
        {
            const QSignalBlocker quiet(axis);
            for (const QString &label : axis->categoriesLabels())
                axis->remove(label);
            axis->setStartValue(first - pad);
            for (qsizetype i = 0; i + 1 < labels.size(); ++i)
                axis->append(labels[i].first, labels[i].second);
        }
        axis->append(labels.last().first, labels.last().second);
        axis->setRange(first - pad, last + pad);
    }

    while (m_inrMarks.size() < m_inrPoints.size()) {
        auto *mark = new QGraphicsSimpleTextItem(chart);
        QFont font = mark->font();
        font.setPointSize(7);
        mark->setFont(font);
        mark->setZValue(10);
        m_inrMarks.push_back(mark);
    }
    for (int j = 0; j < int(m_inrMarks.size()); ++j)
        m_inrMarks[size_t(j)]->setText(serINRGetMarkText(j));
    placeINRMarks();
}

void TfrmZavuruzoredaz::placeINRMarks()
{
    QChart *chart = m_dem->chrtINR->chart();
    for (std::size_t j = 0; j < m_inrMarks.size() && j < m_inrPoints.size(); ++j) {
        QGraphicsSimpleTextItem *mark = m_inrMarks[j];
        const QPointF at = chart->mapToPosition(QPointF(m_inrPoints[j].X, m_inrPoints[j].Y), serINR);
        const QRectF box = mark->boundingRect();
        mark->setPos(at.x() - box.width() / 2, at.y() - box.height() - 3);
    }
}

// The last-INR panel against the goal: light green within the range, red
// outside it or for a value given as "<" or ">" a limit.
void TfrmZavuruzoredaz::ColorLastINR()
{
    const TLastINRColour colour = DecideLastINRColour(
        m_header->lblINRval->text(), m_header->cbxINRGoal->currentText(), m_state.GoalLow, m_state.GoalHigh);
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
    m_dem->lblPCgoal->setText(P(line, 1) + u'%');
    m_dem->lbldenom->setText(QStringLiteral("of ") + P(line, 2) + QStringLiteral(" INR values:"));
}

void TfrmZavuruzoredaz::ShowShowRate(const QString &line)
{
    m_state.ShowRateLine = line;
    if (!P(line, 1).isEmpty()) {
        m_dem->lblRSR->setText(P(line, 1) + u'%');
        m_dem->lblPctOfVisits->setText(QStringLiteral("of ") + P(line, 2) + QStringLiteral(" visits:"));
    } else {
        m_dem->lblRSR->setText(QStringLiteral("None"));
        m_dem->lblPctOfVisits->clear();
    }
}
