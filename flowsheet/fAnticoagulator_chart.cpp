// The INR chart's drawing (date labels, marks, values beyond the axis, the title's blanks), its navigation along time (wheel, drag, keys, scroll bar, buttons) and what it says to screen readers.
#include "flowsheet/fAnticoagulator.h"

#include <QAbstractTextDocumentLayout>
#include <QBrush>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsPolygonItem>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPen>
#include <QPolygonF>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTimer>
#include <QValueAxis>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "common/widgets/Speech.h"
#include "common/widgets/WQFnWidgets.h"
#include "ui_DemographicsPage.h"

namespace {

// Marks: the font of the values above the points, and the room kept between
// the first or last mark and the plot's edge.
constexpr int kMarkPointSize = 8;
constexpr double kMarkGap = 4;
// The colour of a value beyond the axis: its arrow and its mark.
const QColor kBeyondAxis(170, 0, 0);
// The navigation row under the chart.
constexpr int kNavigationHeight = 24;
// One wheel notch zooms by this factor; a scroll step moves a tenth of the span.
constexpr double kZoomStep = 0.8;
constexpr double kScrollStep = 0.1;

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

// The title as Qt Charts renders it: its rich text, in which runs of blanks
// collapse into one.
QGraphicsTextItem *findTitleItem(QChart *chart)
{
    const QString title = chart->title().simplified();
    for (QGraphicsItem *item : chart->childItems()) {
        auto *text = qgraphicsitem_cast<QGraphicsTextItem *>(item);
        if (text != nullptr && text->toPlainText().simplified() == title)
            return text;
    }
    return nullptr;
}

// The arrow's tip is at the axis' edge, pointing off the scale.
QPolygonF arrow(TOffScale side)
{
    const double half = kOffScaleArrowWidth / 2, height = kOffScaleArrowHeight;
    if (side == TOffScale::Above)
        return QPolygonF({QPointF(0, 0), QPointF(half, height), QPointF(-half, height)});
    return QPolygonF({QPointF(0, 0), QPointF(half, -height), QPointF(-half, -height)});
}

std::vector<double> xsOf(const std::vector<TINRPoint> &points)
{
    std::vector<double> xs;
    xs.reserve(points.size());
    for (const TINRPoint &point : points)
        xs.push_back(point.X);
    return xs;
}

QPushButton *navigationButton(QWidget *parent, const char *name, const QString &text, const QString &hint)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    // Keyboard users move the chart with its own keys; the buttons stay out
    // of the window's tab order.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    return button;
}

} // namespace

void TfrmZavuruzoredaz::setupChartArea()
{
    QChartView *view = m_dem->chrtINR;
    QChart *chart = view->chart();
    view->setToolTip(QStringLiteral(
        "INR over time. Mouse wheel or + and -: zoom in or out along time.\n"
        "Drag, the arrow keys or the scroll bar below: earlier or later visits.\n"
        "Double-click, Home or End: the whole history or the latest visits.\n"
        "Zoom in to read every value; a value above the scale is shown by an arrow at the top."));

    // The chart redraws its labels and marks whenever the plot area moves or
    // an axis changes its range.
    connect(chart, &QChart::plotAreaChanged, this, &TfrmZavuruzoredaz::layoutINRChart);
    if (QValueAxis *axis = leftAxis(chart))
        connect(axis, &QValueAxis::rangeChanged, this, &TfrmZavuruzoredaz::layoutINRChart);
    if (QCategoryAxis *axis = bottomAxis(chart)) {
        connect(axis, &QValueAxis::rangeChanged, this, &TfrmZavuruzoredaz::layoutINRChart);
        // Dates stand whole under their points (slanted), not cut to the
        // room between two labels.
        axis->setTruncateLabels(false);
    }

    // Labels and marks are rebuilt once after a run of new points (start-up
    // offers them one by one), and at the latest when the chart is shown.
    hookEvents(view, [this](QEvent *event) {
        switch (event->type()) {
        case QEvent::Show:
            if (m_chartRefreshPending)
                refreshINRChart();
            return false;
        case QEvent::Resize:
            if (m_inrNavigation)
                m_inrNavigation->setGeometry(6, m_dem->chrtINR->height() - kNavigationHeight - 4,
                                             m_dem->chrtINR->width() - 12, kNavigationHeight);
            return false;
        case QEvent::FocusIn:
            chrtINREnter();
            return false;
        default:
            return INRChartKeyEvent(event);
        }
    });
    hookEvents(view->viewport(), [this](QEvent *event) { return INRChartViewportEvent(event); });

    // Navigation along time, in a row at the foot of the chart, below the dates.
    m_inrNavigation = new QWidget(view);
    m_inrNavigation->setObjectName(QStringLiteral("pnlINRTime"));
    auto *row = new QHBoxLayout(m_inrNavigation);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_inrScroll = new QScrollBar(Qt::Horizontal, m_inrNavigation);
    m_inrScroll->setObjectName(QStringLiteral("sbINRTime"));
    m_inrScroll->setToolTip(QStringLiteral("Earlier or later visits"));
    m_inrScroll->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_inrScroll, 1);
    QPushButton *zoomOut = navigationButton(m_inrNavigation, "btnINRZoomOut", QStringLiteral("\u2212"),
                                            QStringLiteral("Zoom out: more time, fewer values written"));
    QPushButton *zoomIn = navigationButton(m_inrNavigation, "btnINRZoomIn", QStringLiteral("+"),
                                           QStringLiteral("Zoom in: less time, every value written"));
    m_inrHistory = navigationButton(m_inrNavigation, "btnINRHistory", QStringLiteral("Whole history"),
                                    QStringLiteral("Show every INR on the chart, or the latest visits again"));
    for (QPushButton *button : {zoomOut, zoomIn})
        button->setFixedWidth(kNavigationHeight + 4);
    // As wide as its longer caption, so the row does not move when it changes.
    m_inrHistory->setFixedWidth(m_inrHistory->sizeHint().width());
    row->addWidget(zoomOut);
    row->addWidget(zoomIn);
    row->addWidget(m_inrHistory);
    m_inrNavigation->setMinimumHeight(kNavigationHeight);
    m_inrNavigation->setMaximumHeight(kNavigationHeight);

    connect(m_inrScroll, &QScrollBar::valueChanged, this, [this](int value) {
        const TTimeWindow bounds = HistoryBounds(xsOf(m_inrPoints), INRPlotRoom(), m_inrWindow.span());
        showINRWindow(WindowAtScrollValue(m_inrWindow, bounds, value));
    });
    connect(zoomIn, &QPushButton::clicked, this,
            [this] { zoomINRChart(kZoomStep, (m_inrWindow.Lo + m_inrWindow.Hi) / 2); });
    connect(zoomOut, &QPushButton::clicked, this,
            [this] { zoomINRChart(1 / kZoomStep, (m_inrWindow.Lo + m_inrWindow.Hi) / 2); });
    connect(m_inrHistory, &QPushButton::clicked, this, [this] {
        if (m_inrWindowMode == TINRWindowMode::WholeHistory)
            showLatestINRs();
        else
            showWholeINRHistory();
    });

    // Room for the navigation row below the dates.
    QMargins margins = chart->margins();
    margins.setBottom(margins.bottom() + kNavigationHeight + 4);
    chart->setMargins(margins);

    m_inrTitle = findTitleItem(chart);
    if (m_inrTitle != nullptr) {
        // The chart sets the item's text, then its width: each is followed.
        connect(m_inrTitle->document(), &QTextDocument::contentsChanged, this,
                &TfrmZavuruzoredaz::keepINRTitleBlanks);
        connect(m_inrTitle->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
                this, &TfrmZavuruzoredaz::keepINRTitleBlanks);
    }
    updateINRNavigation();
}

// Qt Charts writes its title as rich text, where two blanks read as one; the
// title is written again with its blanks kept whenever the chart has set it
// (a title cut short for lack of room is left as the chart cut it).
void TfrmZavuruzoredaz::keepINRTitleBlanks()
{
    if (m_inrTitleFixing || m_inrTitle == nullptr)
        return;
    const QString title = m_dem->chrtINR->chart()->title();
    const QString shown = m_inrTitle->toPlainText();
    if (!title.contains(QStringLiteral("  ")) || (shown != title && shown != title.simplified()))
        return;
    m_inrTitleFixing = true;
    if (shown != title)
        m_inrTitle->setHtml(QStringLiteral("<span style=\"white-space:pre\">") + title.toHtmlEscaped() +
                            QStringLiteral("</span>"));
    // The chart fixes the item's width to the collapsed text, which would
    // wrap the text with its blanks: it takes its own width.
    if (m_inrTitle->textWidth() >= 0)
        m_inrTitle->setTextWidth(-1);
    m_inrTitleFixing = false;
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

// Every point gets its mark text above it; then the chart is laid out anew.
void TfrmZavuruzoredaz::refreshINRChart()
{
    m_chartRefreshPending = false;
    QChart *chart = m_dem->chrtINR->chart();
    while (m_inrMarks.size() < m_inrPoints.size()) {
        auto *mark = new QGraphicsSimpleTextItem(chart);
        QFont font = mark->font();
        font.setPointSize(kMarkPointSize);
        mark->setFont(font);
        mark->setZValue(10);
        m_inrMarks.push_back(mark);
    }
    for (int j = 0; j < int(m_inrMarks.size()); ++j)
        m_inrMarks[size_t(j)]->setText(serINRGetMarkText(j));
    layoutINRChart();
}

// The room the first and the last point's marks need inside the plot area.
TPlotRoom TfrmZavuruzoredaz::INRPlotRoom() const
{
    TPlotRoom room;
    const QChartView *view = m_dem->chrtINR;
    // An unshown chart has no plot area of its own size yet.
    if (view->isVisible())
        room.Area = view->chart()->plotArea();
    double widest = 0;
    for (const QGraphicsSimpleTextItem *mark : m_inrMarks)
        widest = std::max(widest, mark->boundingRect().width());
    room.LeftMargin = widest / 2 + kMarkGap;
    room.RightMargin = widest / 2 + kMarkGap;
    return room;
}

TTimeWindow TfrmZavuruzoredaz::wholeINRHistory() const { return WholeHistory(xsOf(m_inrPoints), INRPlotRoom()); }

// The stretch of time shown follows the mode: the latest points at a density
// where their marks stand apart, the whole history, or what the clinician
// chose (kept inside the history). The date labels, marks and navigation
// follow. Changing the axis re-enters here through its signal: that call
// returns at once.
void TfrmZavuruzoredaz::layoutINRChart()
{
    if (m_inrLayingOut)
        return;
    m_inrLayingOut = true;
    QChart *chart = m_dem->chrtINR->chart();
    QCategoryAxis *axis = bottomAxis(chart);
    if (axis != nullptr && !m_inrPoints.empty()) {
        const TTimeWindow whole = wholeINRHistory();
        TTimeWindow window = whole;
        if (m_inrWindowMode == TINRWindowMode::Latest) {
            window = OpeningWindow(xsOf(m_inrPoints), INRMarkShapes(), INRPlotRoom());
        } else if (m_inrWindowMode == TINRWindowMode::Chosen) {
            window = ClampWindow(m_inrWindow, whole, MinimumWindowSpan(whole));
            window = ScrollWindow(window, 0, HistoryBounds(xsOf(m_inrPoints), INRPlotRoom(), window.span()));
        }
        m_inrWindow = window;
        if (!TTimeWindow{axis->min(), axis->max()}.sameAs(window))
            axis->setRange(window.Lo, window.Hi);
        updateINRDateLabels();
    }
    placeINRMarks();
    updateINRNavigation();
    m_inrLayingOut = false;
}

// The bottom axis labels the chosen points with their date texts at their x
// values, at least a week of x units and a slanted label's height apart.
void TfrmZavuruzoredaz::updateINRDateLabels()
{
    QChart *chart = m_dem->chrtINR->chart();
    QCategoryAxis *axis = bottomAxis(chart);
    if (axis == nullptr || m_inrPoints.empty())
        return;
    std::vector<double> xs;
    std::vector<QString> texts;
    for (const TINRPoint &point : m_inrPoints) {
        xs.push_back(point.X);
        texts.push_back(point.Label);
    }
    const double width = m_dem->chrtINR->isVisible() ? chart->plotArea().width() : 0;
    const double labelHeight = QFontMetricsF(axis->labelsFont()).height();
    const std::vector<int> chosen =
        DateLabelsThatFit(xs, texts, m_inrWindow, width, kDateLabelIncrement, labelHeight * 1.3);

    QStringList labels;
    QList<double> ends;
    for (const int j : chosen) {
        labels << m_inrPoints[size_t(j)].Label;
        ends << m_inrPoints[size_t(j)].X;
    }
    bool same = axis->categoriesLabels() == labels;
    for (qsizetype i = 0; same && i < labels.size(); ++i)
        same = axis->endValue(labels[i]) == ends[i];
    if (same)
        return;
    // The axis lays its labels out again on every change it announces: only
    // the last change of the rebuild is announced. The first category starts
    // far before the history, so that its boundary never draws a grid line
    // inside the chart.
    const QStringList old = axis->categoriesLabels();
    {
        const QSignalBlocker quiet(axis);
        for (qsizetype i = 0; i + 1 < old.size(); ++i)
            axis->remove(old[i]);
        if (!labels.isEmpty()) {
            if (!old.isEmpty())
                axis->remove(old.last());
            const double first = m_inrPoints.front().X, last = m_inrPoints.back().X;
            axis->setStartValue(first - 10 * (last - first + 1));
            for (qsizetype i = 0; i + 1 < labels.size(); ++i)
                axis->append(labels[i], ends[i]);
        }
    }
    if (!labels.isEmpty())
        axis->append(labels.last(), ends.last());
    else if (!old.isEmpty())
        axis->remove(old.last());
}

// Each mark stands above its point, or below it where a neighbour's mark is
// in the way, and is left out at this zoom level only where neither side is
// free (zooming in brings it back). A value beyond the INR axis is drawn at
// the axis' edge by an arrow pointing off the scale, with its mark beside
// the arrow; these marks are placed first.
// The size of every point's mark and the height at which its point is
// drawn: a value beyond the INR axis at the axis' edge, its mark in bold and
// in the colour of its arrow (set first, as it changes the mark's size).
std::vector<TMarkShape> TfrmZavuruzoredaz::INRMarkShapes()
{
    QChart *chart = m_dem->chrtINR->chart();
    const QValueAxis *yAxis = leftAxis(chart);
    const double yMin = yAxis ? yAxis->min() : 0, yMax = yAxis ? yAxis->max() : kINRAxisDefaultMax;
    std::vector<TMarkShape> shapes(std::min(m_inrMarks.size(), m_inrPoints.size()));
    for (std::size_t j = 0; j < shapes.size(); ++j) {
        const TINRPoint &point = m_inrPoints[j];
        TMarkShape &shape = shapes[j];
        shape.Side = OffScale(point.Y, yMin, yMax);
        const double shownY = shape.Side == TOffScale::Above   ? yMax
                              : shape.Side == TOffScale::Below ? yMin
                                                               : point.Y;
        shape.PointY = chart->mapToPosition(QPointF(point.X, shownY), serINR).y();
        QGraphicsSimpleTextItem *mark = m_inrMarks[j];
        const bool beyond = shape.Side != TOffScale::Within;
        if (mark->font().bold() != beyond) {
            QFont font = mark->font();
            font.setBold(beyond);
            mark->setFont(font);
            mark->setBrush(beyond ? QBrush(kBeyondAxis) : QBrush(Qt::black));
        }
        const QRectF box = mark->boundingRect();
        shape.Width = box.width();
        shape.Height = box.height();
    }
    return shapes;
}

// Each mark stands above its point, or below it where a neighbour's mark is
// in the way, and is left out at this zoom level only where neither side is
// free (zooming in brings it back). A value beyond the INR axis is drawn at
// the axis' edge by an arrow pointing off the scale, with its mark inside
// the plot beside the arrow; these marks are placed first.
void TfrmZavuruzoredaz::placeINRMarks()
{
    QChart *chart = m_dem->chrtINR->chart();
    const std::vector<TMarkShape> shapes = INRMarkShapes();
    const std::size_t n = shapes.size();
    if (m_inrOffScaleMarkers.size() < n)
        m_inrOffScaleMarkers.resize(n, nullptr);

    std::vector<TMarkCandidate> candidates(n);
    std::vector<double> xs(n);
    for (std::size_t j = 0; j < n; ++j) {
        const TINRPoint &point = m_inrPoints[j];
        xs[j] = chart->mapToPosition(QPointF(point.X, 0), serINR).x();
        candidates[j] = MarkCandidateAt(xs[j], shapes[j]);
        candidates[j].Shown = point.X >= m_inrWindow.Lo && point.X <= m_inrWindow.Hi;
    }
    const std::vector<TMarkPlace> places = MarkPlacements(candidates, chart->plotArea());

    for (std::size_t j = 0; j < n; ++j) {
        QGraphicsSimpleTextItem *mark = m_inrMarks[j];
        const bool beyond = shapes[j].Side != TOffScale::Within;
        mark->setVisible(places[j] != TMarkPlace::Hidden);
        mark->setPos((places[j] == TMarkPlace::Below ? candidates[j].Below : candidates[j].Above).topLeft());

        QGraphicsPolygonItem *&marker = m_inrOffScaleMarkers[j];
        if (beyond && marker == nullptr) {
            marker = new QGraphicsPolygonItem(chart);
            marker->setBrush(kBeyondAxis);
            marker->setPen(QPen(kBeyondAxis));
            marker->setZValue(11);
        }
        if (marker != nullptr) {
            marker->setVisible(beyond && candidates[j].Shown);
            if (beyond) {
                marker->setPolygon(arrow(shapes[j].Side));
                marker->setPos(xs[j], shapes[j].PointY);
            }
        }
    }
}

void TfrmZavuruzoredaz::updateINRNavigation()
{
    if (m_inrScroll == nullptr)
        return;
    const bool any = !m_inrPoints.empty();
    m_inrNavigation->setEnabled(any);
    const TScrollPosition position =
        any ? ScrollPositionOf(m_inrWindow, HistoryBounds(xsOf(m_inrPoints), INRPlotRoom(), m_inrWindow.span()))
            : TScrollPosition{};
    {
        const QSignalBlocker quiet(m_inrScroll);
        m_inrScroll->setRange(0, position.Maximum);
        m_inrScroll->setPageStep(position.PageStep);
        m_inrScroll->setSingleStep(std::max(1, position.PageStep / 10));
        m_inrScroll->setValue(position.Value);
    }
    m_inrScroll->setEnabled(position.Maximum > 0);
    m_inrHistory->setText(m_inrWindowMode == TINRWindowMode::WholeHistory ? QStringLiteral("Latest")
                                                                          : QStringLiteral("Whole history"));
}

void TfrmZavuruzoredaz::showINRWindow(const TTimeWindow &window)
{
    m_inrWindowMode = TINRWindowMode::Chosen;
    m_inrWindow = window;
    layoutINRChart();
}

void TfrmZavuruzoredaz::zoomINRChart(double factor, double anchor)
{
    const TTimeWindow whole = wholeINRHistory();
    showINRWindow(ZoomWindow(m_inrWindow, factor, anchor, whole, MinimumWindowSpan(whole)));
}

void TfrmZavuruzoredaz::scrollINRChart(double shareOfSpan)
{
    const TTimeWindow bounds = HistoryBounds(xsOf(m_inrPoints), INRPlotRoom(), m_inrWindow.span());
    showINRWindow(ScrollWindow(m_inrWindow, shareOfSpan * m_inrWindow.span(), bounds));
}

void TfrmZavuruzoredaz::showWholeINRHistory()
{
    m_inrWindowMode = TINRWindowMode::WholeHistory;
    layoutINRChart();
}

void TfrmZavuruzoredaz::showLatestINRs()
{
    m_inrWindowMode = TINRWindowMode::Latest;
    layoutINRChart();
}

// The mouse on the chart: the wheel zooms around the time under the pointer
// (sideways or with Shift it scrolls), a drag moves along time, a double
// click switches between the whole history and the latest visits.
bool TfrmZavuruzoredaz::INRChartViewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Wheel:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        break;
    default:
        // Also what the viewport receives while the chart is taken down.
        return false;
    }
    if (m_inrPoints.empty())
        return false;
    QChartView *view = m_dem->chrtINR;
    QChart *chart = view->chart();
    const auto timeAt = [view, chart, this](const QPointF &viewportPos) {
        const QPointF inChart = chart->mapFromScene(view->mapToScene(viewportPos.toPoint()));
        return chart->mapToValue(inChart, serINR).x();
    };
    switch (event->type()) {
    case QEvent::Wheel: {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const QPoint delta = wheel->angleDelta();
        const bool sideways = delta.x() != 0 || (wheel->modifiers() & Qt::ShiftModifier);
        const double steps = double(sideways ? (delta.x() != 0 ? -delta.x() : -delta.y()) : delta.y()) / 120.0;
        if (steps == 0)
            return true;
        if (sideways)
            scrollINRChart(steps * kScrollStep);
        else
            zoomINRChart(std::pow(kZoomStep, steps), timeAt(wheel->position()));
        return true;
    }
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_inrDragX = mouse->position().x();
        view->viewport()->setCursor(Qt::ClosedHandCursor);
        return false;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_inrDragX < 0 || !(mouse->buttons() & Qt::LeftButton))
            return false;
        const double width = chart->plotArea().width();
        const double moved = mouse->position().x() - m_inrDragX;
        m_inrDragX = mouse->position().x();
        if (width > 0)
            scrollINRChart(-moved / width);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (m_inrDragX >= 0) {
            m_inrDragX = -1;
            view->viewport()->unsetCursor();
        }
        return false;
    case QEvent::MouseButtonDblClick:
        if (m_inrWindowMode == TINRWindowMode::WholeHistory)
            showLatestINRs();
        else
            showWholeINRHistory();
        return true;
    default:
        return false;
    }
}

// Keys on the focused chart: arrows and page keys scroll, + and - zoom,
// Home shows the whole history and End the latest visits.
bool TfrmZavuruzoredaz::INRChartKeyEvent(QEvent *event)
{
    if (event->type() != QEvent::KeyPress || m_inrPoints.empty())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const double centre = (m_inrWindow.Lo + m_inrWindow.Hi) / 2;
    switch (key->key()) {
    case Qt::Key_Left:
        scrollINRChart(-kScrollStep);
        return true;
    case Qt::Key_Right:
        scrollINRChart(kScrollStep);
        return true;
    case Qt::Key_PageUp:
        scrollINRChart(-1);
        return true;
    case Qt::Key_PageDown:
        scrollINRChart(1);
        return true;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomINRChart(kZoomStep, centre);
        return true;
    case Qt::Key_Minus:
        zoomINRChart(1 / kZoomStep, centre);
        return true;
    case Qt::Key_Home:
        showWholeINRHistory();
        return true;
    case Qt::Key_End:
        showLatestINRs();
        return true;
    default:
        return false;
    }
}

// With a screen reader, the chart's focus reads what it plots: every point's
// value and date, in time order.
void TfrmZavuruzoredaz::chrtINREnter()
{
    if (!ScreenReaderActive())
        return;
    for (const QString &text : INRChartSpokenTexts(m_inrPoints))
        SpeakText(text);
}
