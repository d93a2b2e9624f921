// The INR chart of the Demographics tab as one piece: its chart, series and axes, the marks above the points, the
// arrows of values beyond the axis and its navigation along time.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "flowsheet/mChartScale.h"
#include "flowsheet/mINRSeries.h"

class QChartView;
class QEvent;
class QGraphicsLineItem;
class QGraphicsPolygonItem;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;
class QGraphicsTextItem;
class QLineSeries;
class QPushButton;
class QScrollBar;
class QWidget;

// Builds the chart inside the form's chart view and keeps its own state: the
// points in ascending x order, the stretch of time shown and how it was
// chosen, the marks and arrows drawn. The clinician moves along time with the
// wheel, a drag, the keys of the focused chart, the scroll bar and the
// buttons below the dates. Which points there are, what each mark reads and
// what the chart says to a screen reader are the main window's to decide: it
// changes the points (changePoints), supplies the mark texts
// (setMarkTextHandler) and hears of the focus (entered).
//
// The main window owns this object and deletes it before its pages go: the
// view's events and the chart's signals then reach nothing of it.
class TINRChart : public QObject {
    Q_OBJECT

public:
    // Draws into view, which must outlive this object.
    explicit TINRChart(QChartView *view, QObject *parent = nullptr);
    ~TINRChart() override;

    TINRChart(const TINRChart &) = delete;
    TINRChart &operator=(const TINRChart &) = delete;

    QChartView *view() const { return m_view; }
    QLineSeries *series() const { return m_series; }

    // The text of the mark above point j (its y value while no handler is set).
    void setMarkTextHandler(std::function<QString(int j)> handler) { m_markText = std::move(handler); }

    // The points in ascending x order, as the series will hold them.
    const std::vector<TINRPoint> &points() const { return m_points; }
    // Lets change edit the points; the series, the marks and the layout
    // follow once for a run of changes (at the latest when the chart is
    // shown), with the series filled in one go.
    void changePoints(const std::function<void(std::vector<TINRPoint> &points)> &change);
    // A rebuild after changed points is still to come.
    bool refreshPending() const { return m_refreshPending; }
    // The series, the mark texts and the layout brought up to date now.
    void refresh();

    void setTitle(const QString &title);
    // An outside result may raise the INR axis (never lower it).
    void raiseAxisFor(const QString &outsideValue);

    // The stretch of time shown, and all of it.
    TTimeWindow shownWindow() const { return m_window; }
    TTimeWindow wholeHistory() const;
    // Fits the shown stretch of time, the date labels, the marks and the
    // navigation to the points and the plot area; run after every change.
    void layout();
    // The clinician's moves along time: zoom by factor around an x value,
    // scroll by a share of the shown span, a chosen window, the whole
    // history, the latest visits.
    void zoom(double factor, double anchor);
    void scroll(double shareOfSpan);
    void showWindow(const TTimeWindow &window);
    void showWholeHistory();
    void showLatest();

    // What is drawn: one mark item per point, one arrow slot per point
    // (nullptr: none yet), and the title item as the chart renders it.
    const std::vector<QGraphicsSimpleTextItem *> &markItems() const { return m_marks; }
    const std::vector<QGraphicsPolygonItem *> &offScaleMarkers() const { return m_offScaleMarkers; }
    QGraphicsTextItem *titleItem() const { return m_title; }

    // The goal range drawn as a shaded band, points outside it marked by
    // shape and colour (none: no band, no such marks). Overlays only: the
    // series, its points and the marks stay as they are.
    void setGoalRange(std::optional<double> low, std::optional<double> high);
    // What the overlays draw: the band, one cover and one dotted line per
    // break between results too far apart to be joined, one shape per
    // point (nullptr: within the range or none made yet).
    QGraphicsRectItem *goalBand() const { return m_goalBand; }
    const std::vector<QGraphicsLineItem *> &gapLines() const { return m_gapLines; }
    const std::vector<QGraphicsPolygonItem *> &rangeMarkers() const { return m_rangeMarkers; }
    // The goal side of each drawn shape, by point (Within: none).
    const std::vector<TGoalSide> &rangeSides() const { return m_rangeSides; }

signals:
    // The chart got the keyboard focus.
    void entered();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupChart();
    void setupNavigation();
    void scheduleRefresh();
    void updateDateLabels();
    void updateNavigation();
    void placeMarks();
    std::vector<TMarkShape> markShapes();
    TPlotRoom plotRoom() const;
    std::vector<double> xs() const;
    void toggleWholeHistory();
    bool viewEvent(QEvent *event);
    bool viewportEvent(QEvent *event);
    bool keyEvent(QEvent *event);
    // Qt Charts writes its title as rich text, where two blanks read as one.
    void keepTitleBlanks();
    // The goal band, the breaks and the out-of-range shapes, placed anew.
    void placeOverlays();
    void placeGoalBand();
    void placeGaps();
    void placeRangeMarkers();

    enum class TWindowMode { Latest, WholeHistory, Chosen };

    QChartView *m_view;
    // The view's viewport, kept so that its events are told apart without
    // asking the view.
    QWidget *m_viewport;
    QLineSeries *m_series = nullptr;
    std::function<QString(int)> m_markText;
    std::vector<TINRPoint> m_points;
    bool m_refreshPending = false;
    // The series holds fewer or other points than m_points.
    bool m_seriesStale = false;
    std::vector<QGraphicsSimpleTextItem *> m_marks;
    std::vector<QGraphicsPolygonItem *> m_offScaleMarkers;
    TWindowMode m_windowMode = TWindowMode::Latest;
    TTimeWindow m_window;
    bool m_layingOut = false;
    bool m_titleFixing = false;
    double m_dragX = -1; // viewport x of a drag along time, -1: none
    QGraphicsTextItem *m_title = nullptr;
    QWidget *m_navigation = nullptr;
    QScrollBar *m_scroll = nullptr;
    QPushButton *m_history = nullptr;
    std::optional<double> m_goalLow;
    std::optional<double> m_goalHigh;
    QGraphicsRectItem *m_goalBand = nullptr;
    std::vector<QGraphicsLineItem *> m_gapCovers;
    std::vector<QGraphicsLineItem *> m_gapLines;
    std::vector<QGraphicsPolygonItem *> m_rangeMarkers;
    std::vector<TGoalSide> m_rangeSides;
};
