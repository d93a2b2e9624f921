// The INR chart of the Demographics tab: its design, its drawing (date labels, marks, values beyond the axis, the
// title's blanks) and its navigation along time (wheel, drag, keys, scroll bar, buttons).
#include "flowsheet/fINRChart.h"

#include <QAbstractTextDocumentLayout>
#include <QBrush>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QColor>
#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsPolygonItem>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLineSeries>
#include <QLinearGradient>
#include <QList>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPointF>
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
TINRChart::TINRChart(QChartView *view, QObject *parent) : QObject(parent), m_view(view), m_viewport(view->viewport())
{
    setupChart();
    QChart *chart = m_view->chart();
    m_view->setToolTip(
        QStringLiteral("INR over time. Mouse wheel or + and -: zoom in or out along time.\n"
                       "Drag, the arrow keys or the scroll bar below: earlier or later visits.\n"
                       "Double-click, Home or End: the whole history or the latest visits.\n"
                       "Zoom in to read every value; a value above the scale is shown by an arrow at the top.\n"
                       "Shaded: the goal range. A red triangle pointing up marks a value above it, a blue one\n"
                       "pointing down a value below it. Results more than 56 days apart are not joined: a dotted\n"
                       "line stands between them."));

    // The chart redraws its labels and marks whenever the plot area moves or
    // an axis changes its range.
    connect(chart, &QChart::plotAreaChanged, this, &TINRChart::layout);
    if (QValueAxis *axis = leftAxis(chart))
        connect(axis, &QValueAxis::rangeChanged, this, &TINRChart::layout);
    if (QCategoryAxis *axis = bottomAxis(chart)) {
        connect(axis, &QValueAxis::rangeChanged, this, &TINRChart::layout);
        // Dates stand whole under their points (slanted), not cut to the
        // room between two labels.
        axis->setTruncateLabels(false);
    }

    // The view's own events (show, size, focus, keys) and the mouse on its
    // viewport. Being the filter ties them to this object's life.
    m_view->installEventFilter(this);
    m_viewport->installEventFilter(this);

    setupNavigation();

    m_title = findTitleItem(chart);
    if (m_title != nullptr) {
        // The chart sets the item's text, then its width: each is followed.
        connect(m_title->document(), &QTextDocument::contentsChanged, this, &TINRChart::keepTitleBlanks);
        connect(m_title->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                &TINRChart::keepTitleBlanks);
    }
    updateNavigation();
}

// The marks, arrows and navigation row belong to the chart and the view,
// which delete them; deleting this object only ends its filters and
// connections.
TINRChart::~TINRChart() = default;

// Flat, no legend, a grey gradient behind a white plot area, the INR axis
// fixed from 0 to 7 in steps of 1 and a date axis below; one black line
// series with small square points.
void TINRChart::setupChart()
{
    auto *chart = new QChart();
    chart->setObjectName("chartINR");
    chart->setTitle("INR");
    QFont titleFont = chart->titleFont();
    titleFont.setBold(true);
    titleFont.setPointSize(11);
    chart->setTitleFont(titleFont);
    chart->legend()->hide();
    chart->setBackgroundRoundness(0);

    QLinearGradient background(0, 0, 0, 1);
    background.setCoordinateMode(QGradient::ObjectBoundingMode);
    background.setColorAt(0.0, QColor(235, 235, 235));
    background.setColorAt(1.0, QColor(170, 170, 170));
    chart->setBackgroundBrush(background);
    chart->setPlotAreaBackgroundBrush(Qt::white);
    chart->setPlotAreaBackgroundVisible(true);

    m_series = new QLineSeries(chart);
    m_series->setObjectName("serINR");
    QPen line(Qt::black);
    line.setWidth(1);
    m_series->setPen(line);
    m_series->setPointsVisible(true);
    QImage square(5, 5, QImage::Format_ARGB32);
    square.fill(Qt::black);
    m_series->setLightMarker(square);
    m_series->setMarkerSize(5);
    chart->addSeries(m_series);

    auto *axisLeft = new QValueAxis(chart);
    axisLeft->setObjectName("axisLeft");
    axisLeft->setRange(0, kINRAxisDefaultMax);
    axisLeft->setTickType(QValueAxis::TicksDynamic);
    axisLeft->setTickAnchor(0);
    axisLeft->setTickInterval(1);
    axisLeft->setLabelFormat("%d");
    chart->addAxis(axisLeft, Qt::AlignLeft);
    m_series->attachAxis(axisLeft);

    auto *axisBottom = new QCategoryAxis(chart);
    axisBottom->setObjectName("axisBottom");
    axisBottom->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axisBottom->setLabelsAngle(-60);
    chart->addAxis(axisBottom, Qt::AlignBottom);
    m_series->attachAxis(axisBottom);

    // The view hands back the chart it made for itself: it is ours to delete.
    QChart *own = m_view->chart();
    m_view->setChart(chart);
    delete own;
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setFocusPolicy(Qt::StrongFocus);
}

// Navigation along time, in a row at the foot of the chart, below the dates.
void TINRChart::setupNavigation()
{
    m_navigation = new QWidget(m_view);
    m_navigation->setObjectName(QStringLiteral("pnlINRTime"));
    auto *row = new QHBoxLayout(m_navigation);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_scroll = new QScrollBar(Qt::Horizontal, m_navigation);
    m_scroll->setObjectName(QStringLiteral("sbINRTime"));
    m_scroll->setToolTip(QStringLiteral("Earlier or later visits"));
    m_scroll->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_scroll, 1);
    QPushButton *zoomOut = navigationButton(m_navigation, "btnINRZoomOut", QStringLiteral("\u2212"),
                                            QStringLiteral("Zoom out: more time, fewer values written"));
    QPushButton *zoomIn = navigationButton(m_navigation, "btnINRZoomIn", QStringLiteral("+"),
                                           QStringLiteral("Zoom in: less time, every value written"));
    m_history = navigationButton(m_navigation, "btnINRHistory", QStringLiteral("Whole history"),
                                 QStringLiteral("Show every INR on the chart, or the latest visits again"));
    for (QPushButton *button : {zoomOut, zoomIn})
        button->setFixedWidth(kNavigationHeight + 4);
    // As wide as its longer caption, so the row does not move when it changes.
    m_history->setFixedWidth(m_history->sizeHint().width());
    row->addWidget(zoomOut);
    row->addWidget(zoomIn);
    row->addWidget(m_history);
    m_navigation->setMinimumHeight(kNavigationHeight);
    m_navigation->setMaximumHeight(kNavigationHeight);

    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int value) {
        const TTimeWindow bounds = HistoryBounds(xs(), plotRoom(), m_window.span());
        showWindow(WindowAtScrollValue(m_window, bounds, value));
    });
    connect(zoomIn, &QPushButton::clicked, this, [this] { zoom(kZoomStep, (m_window.Lo + m_window.Hi) / 2); });
    connect(zoomOut, &QPushButton::clicked, this, [this] { zoom(1 / kZoomStep, (m_window.Lo + m_window.Hi) / 2); });
    connect(m_history, &QPushButton::clicked, this, &TINRChart::toggleWholeHistory);

    // Room for the navigation row below the dates.
    QChart *chart = m_view->chart();
    QMargins margins = chart->margins();
    margins.setBottom(margins.bottom() + kNavigationHeight + 4);
    chart->setMargins(margins);
}

void TINRChart::setTitle(const QString &title)
{
    m_view->chart()->setTitle(title);
}

void TINRChart::raiseAxisFor(const QString &outsideValue)
{
    QValueAxis *axis = leftAxis(m_view->chart());
    if (axis == nullptr)
        return;
    const double raised = RaisedINRAxisMax(axis->max(), outsideValue);
    if (raised != axis->max())
        axis->setMax(raised);
}

void TINRChart::changePoints(const std::function<void(std::vector<TINRPoint> &)> &change)
{
    change(m_points);
    m_seriesStale = true;
    // Also without a new point: a repeated result may have extended a mark.
    scheduleRefresh();
}

std::vector<double> TINRChart::xs() const
{
    return xsOf(m_points);
}

bool TINRChart::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewport)
        return viewportEvent(event);
    if (watched == m_view)
        return viewEvent(event);
    return QObject::eventFilter(watched, event);
}

// Labels and marks are rebuilt once after a run of new points (start-up
// offers them one by one), and at the latest when the chart is shown.
bool TINRChart::viewEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (m_refreshPending)
            refresh();
        return false;
    case QEvent::Resize:
        m_navigation->setGeometry(6, m_view->height() - kNavigationHeight - 4, m_view->width() - 12, kNavigationHeight);
        return false;
    case QEvent::FocusIn:
        emit entered();
        return false;
    default:
        return keyEvent(event);
    }
}

void TINRChart::toggleWholeHistory()
{
    if (m_windowMode == TWindowMode::WholeHistory)
        showLatest();
    else
        showWholeHistory();
}

// Qt Charts writes its title as rich text, where two blanks read as one; the
// title is written again with its blanks kept whenever the chart has set it
// (a title cut short for lack of room is left as the chart cut it).
void TINRChart::keepTitleBlanks()
{
    if (m_titleFixing || m_title == nullptr)
        return;
    const QString title = m_view->chart()->title();
    const QString shown = m_title->toPlainText();
    if (!title.contains(QStringLiteral("  ")) || (shown != title && shown != title.simplified()))
        return;
    m_titleFixing = true;
    if (shown != title)
        m_title->setHtml(QStringLiteral("<span style=\"white-space:pre\">") + title.toHtmlEscaped() +
                         QStringLiteral("</span>"));
    // The chart fixes the item's width to the collapsed text, which would
    // wrap the text with its blanks: it takes its own width.
    if (m_title->textWidth() >= 0)
        m_title->setTextWidth(-1);
    m_titleFixing = false;
}

void TINRChart::scheduleRefresh()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_refreshPending)
            refresh();
    });
}

// The series takes every point in one call; every point gets its mark text
// above it; then the chart is laid out anew.
void TINRChart::refresh()
{
    m_refreshPending = false;
    if (m_seriesStale) {
        QList<QPointF> shown;
        shown.reserve(qsizetype(m_points.size()));
        for (const TINRPoint &point : m_points)
            shown.append(QPointF(point.X, point.Y));
        m_series->replace(shown);
        m_seriesStale = false;
    }
    QChart *chart = m_view->chart();
    while (m_marks.size() < m_points.size()) {
        auto *mark = new QGraphicsSimpleTextItem(chart);
        QFont font = mark->font();
        font.setPointSize(kMarkPointSize);
        mark->setFont(font);
        mark->setZValue(10);
        m_marks.push_back(mark);
    }
    for (int j = 0; j < int(m_marks.size()); ++j)
        m_marks[size_t(j)]->setText(m_markText ? m_markText(j) : QString::number(m_points[size_t(j)].Y));
    layout();
}

// The room the first and the last point's marks need inside the plot area.
TPlotRoom TINRChart::plotRoom() const
{
    TPlotRoom room;
    const QChartView *view = m_view;
    // An unshown chart has no plot area of its own size yet.
    if (view->isVisible())
        room.Area = view->chart()->plotArea();
    double widest = 0;
    for (const QGraphicsSimpleTextItem *mark : m_marks)
        widest = std::max(widest, mark->boundingRect().width());
    room.LeftMargin = widest / 2 + kMarkGap;
    room.RightMargin = widest / 2 + kMarkGap;
    return room;
}

TTimeWindow TINRChart::wholeHistory() const
{
    return WholeHistory(xs(), plotRoom());
}

// The stretch of time shown follows the mode: the latest points at a density
// where their marks stand apart, the whole history, or what the clinician
// chose (kept inside the history). The date labels, marks and navigation
// follow. Changing the axis re-enters here through its signal: that call
// returns at once.
void TINRChart::layout()
{
    if (m_layingOut)
        return;
    m_layingOut = true;
    QChart *chart = m_view->chart();
    QCategoryAxis *axis = bottomAxis(chart);
    if (axis != nullptr && !m_points.empty()) {
        const TTimeWindow whole = wholeHistory();
        TTimeWindow window = whole;
        if (m_windowMode == TWindowMode::Latest) {
            window = OpeningWindow(xs(), markShapes(), plotRoom());
        } else if (m_windowMode == TWindowMode::Chosen) {
            window = ClampWindow(m_window, whole, MinimumWindowSpan(whole));
            window = ScrollWindow(window, 0, HistoryBounds(xs(), plotRoom(), window.span()));
        }
        m_window = window;
        if (!TTimeWindow{axis->min(), axis->max()}.sameAs(window))
            axis->setRange(window.Lo, window.Hi);
        updateDateLabels();
    }
    placeMarks();
    placeOverlays();
    updateNavigation();
    m_layingOut = false;
}

// The bottom axis labels the chosen points with their date texts at their x
// values, at least a week of x units and a slanted label's height apart.
void TINRChart::updateDateLabels()
{
    QChart *chart = m_view->chart();
    QCategoryAxis *axis = bottomAxis(chart);
    if (axis == nullptr || m_points.empty())
        return;
    std::vector<double> xs;
    std::vector<QString> texts;
    for (const TINRPoint &point : m_points) {
        xs.push_back(point.X);
        texts.push_back(point.Label);
    }
    const double width = m_view->isVisible() ? chart->plotArea().width() : 0;
    const double labelHeight = QFontMetricsF(axis->labelsFont()).height();
    const std::vector<int> chosen =
        DateLabelsThatFit(xs, texts, m_window, width, kDateLabelIncrement, labelHeight * 1.3);

    QStringList labels;
    QList<double> ends;
    for (const int j : chosen) {
        labels << m_points[size_t(j)].Label;
        ends << m_points[size_t(j)].X;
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
            const double first = m_points.front().X, last = m_points.back().X;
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

// The size of every point's mark and the height at which its point is
// drawn: a value beyond the INR axis at the axis' edge, its mark in bold and
// in the colour of its arrow (set first, as it changes the mark's size).
std::vector<TMarkShape> TINRChart::markShapes()
{
    QChart *chart = m_view->chart();
    const QValueAxis *yAxis = leftAxis(chart);
    const double yMin = yAxis ? yAxis->min() : 0, yMax = yAxis ? yAxis->max() : kINRAxisDefaultMax;
    std::vector<TMarkShape> shapes(std::min(m_marks.size(), m_points.size()));
    for (std::size_t j = 0; j < shapes.size(); ++j) {
        const TINRPoint &point = m_points[j];
        TMarkShape &shape = shapes[j];
        shape.Side = OffScale(point.Y, yMin, yMax);
        const double shownY = shape.Side == TOffScale::Above ? yMax : shape.Side == TOffScale::Below ? yMin : point.Y;
        shape.PointY = chart->mapToPosition(QPointF(point.X, shownY), m_series).y();
        QGraphicsSimpleTextItem *mark = m_marks[j];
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
void TINRChart::placeMarks()
{
    QChart *chart = m_view->chart();
    const std::vector<TMarkShape> shapes = markShapes();
    const std::size_t n = shapes.size();
    if (m_offScaleMarkers.size() < n)
        m_offScaleMarkers.resize(n, nullptr);

    std::vector<TMarkCandidate> candidates(n);
    std::vector<double> xs(n);
    for (std::size_t j = 0; j < n; ++j) {
        const TINRPoint &point = m_points[j];
        xs[j] = chart->mapToPosition(QPointF(point.X, 0), m_series).x();
        candidates[j] = MarkCandidateAt(xs[j], shapes[j]);
        candidates[j].Shown = point.X >= m_window.Lo && point.X <= m_window.Hi;
    }
    const std::vector<TMarkPlace> places = MarkPlacements(candidates, chart->plotArea());

    for (std::size_t j = 0; j < n; ++j) {
        QGraphicsSimpleTextItem *mark = m_marks[j];
        const bool beyond = shapes[j].Side != TOffScale::Within;
        mark->setVisible(places[j] != TMarkPlace::Hidden);
        mark->setPos((places[j] == TMarkPlace::Below ? candidates[j].Below : candidates[j].Above).topLeft());

        QGraphicsPolygonItem *&marker = m_offScaleMarkers[j];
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

void TINRChart::updateNavigation()
{
    if (m_scroll == nullptr)
        return;
    const bool any = !m_points.empty();
    m_navigation->setEnabled(any);
    const TScrollPosition position =
        any ? ScrollPositionOf(m_window, HistoryBounds(xs(), plotRoom(), m_window.span())) : TScrollPosition{};
    {
        const QSignalBlocker quiet(m_scroll);
        m_scroll->setRange(0, position.Maximum);
        m_scroll->setPageStep(position.PageStep);
        m_scroll->setSingleStep(std::max(1, position.PageStep / 10));
        m_scroll->setValue(position.Value);
    }
    m_scroll->setEnabled(position.Maximum > 0);
    m_history->setText(m_windowMode == TWindowMode::WholeHistory ? QStringLiteral("Latest")
                                                                 : QStringLiteral("Whole history"));
}

void TINRChart::showWindow(const TTimeWindow &window)
{
    m_windowMode = TWindowMode::Chosen;
    m_window = window;
    layout();
}

void TINRChart::zoom(double factor, double anchor)
{
    const TTimeWindow whole = wholeHistory();
    showWindow(ZoomWindow(m_window, factor, anchor, whole, MinimumWindowSpan(whole)));
}

void TINRChart::scroll(double shareOfSpan)
{
    const TTimeWindow bounds = HistoryBounds(xs(), plotRoom(), m_window.span());
    showWindow(ScrollWindow(m_window, shareOfSpan * m_window.span(), bounds));
}

void TINRChart::showWholeHistory()
{
    m_windowMode = TWindowMode::WholeHistory;
    layout();
}

void TINRChart::showLatest()
{
    m_windowMode = TWindowMode::Latest;
    layout();
}

// The mouse on the chart: the wheel zooms around the time under the pointer
// (sideways or with Shift it scrolls), a drag moves along time, a double
// click switches between the whole history and the latest visits.
bool TINRChart::viewportEvent(QEvent *event)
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
    if (m_points.empty())
        return false;
    QChartView *view = m_view;
    QChart *chart = view->chart();
    const auto timeAt = [view, chart, this](const QPointF &viewportPos) {
        const QPointF inChart = chart->mapFromScene(view->mapToScene(viewportPos.toPoint()));
        return chart->mapToValue(inChart, m_series).x();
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
            scroll(steps * kScrollStep);
        else
            zoom(std::pow(kZoomStep, steps), timeAt(wheel->position()));
        return true;
    }
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_dragX = mouse->position().x();
        view->viewport()->setCursor(Qt::ClosedHandCursor);
        return false;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_dragX < 0 || !(mouse->buttons() & Qt::LeftButton))
            return false;
        const double width = chart->plotArea().width();
        const double moved = mouse->position().x() - m_dragX;
        m_dragX = mouse->position().x();
        if (width > 0)
            scroll(-moved / width);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (m_dragX >= 0) {
            m_dragX = -1;
            view->viewport()->unsetCursor();
        }
        return false;
    case QEvent::MouseButtonDblClick:
        toggleWholeHistory();
        return true;
    default:
        return false;
    }
}

// Keys on the focused chart: arrows and page keys scroll, + and - zoom,
// Home shows the whole history and End the latest visits.
bool TINRChart::keyEvent(QEvent *event)
{
    if (event->type() != QEvent::KeyPress || m_points.empty())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const double centre = (m_window.Lo + m_window.Hi) / 2;
    switch (key->key()) {
    case Qt::Key_Left:
        scroll(-kScrollStep);
        return true;
    case Qt::Key_Right:
        scroll(kScrollStep);
        return true;
    case Qt::Key_PageUp:
        scroll(-1);
        return true;
    case Qt::Key_PageDown:
        scroll(1);
        return true;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoom(kZoomStep, centre);
        return true;
    case Qt::Key_Minus:
        zoom(1 / kZoomStep, centre);
        return true;
    case Qt::Key_Home:
        showWholeHistory();
        return true;
    case Qt::Key_End:
        showLatest();
        return true;
    default:
        return false;
    }
}
