#pragma once
// The INR chart's drawing rules, without the chart: the INR axis maximum,
// points beyond the axis, the stretch of time the chart shows and how it
// zooms and scrolls, and which date labels and marks fit at a zoom level.
// Positions are in the chart's x units (the numbers that order the points)
// or in pixels of the plot area, as each function says.

#include <QRectF>
#include <QString>

#include <vector>

// The INR axis runs from 0 to this unless outside results raise it.
inline constexpr double kINRAxisDefaultMax = 7;
// The least distance, in x units, between two labelled dates.
inline constexpr double kDateLabelIncrement = 7;

// The axis maximum after an outside result: its value (without "<" or ">")
// when that is a number above both 7 and the current maximum, otherwise the
// current maximum. The axis is only ever raised, so a later, smaller result
// cannot cut off a larger one already plotted.
double RaisedINRAxisMax(double currentMax, const QString &outsideValue);

// Where a value lies against the INR axis.
enum class TOffScale { Within, Above, Below };
TOffScale OffScale(double y, double axisMin, double axisMax);

// A stretch of the x axis, from Lo to Hi.
struct TTimeWindow {
    double Lo = 0;
    double Hi = 0;
    double span() const { return Hi - Lo; }
    // Equal within a millionth of the span: rounding does not count as a move.
    bool sameAs(const TTimeWindow &other) const;
};

// Room, in pixels, that the marks of the first and the last point need
// beside them inside the plot area.
struct TPlotRoom {
    double Width = 0;       // the plot area's width; 0 while not laid out
    double LeftMargin = 0;  // from the left edge to the first point
    double RightMargin = 0; // from the last point to the right edge
};

// The whole history: every point, with room for the first and last marks.
// Without a laid-out plot area the margin is 3 % of the span (at least 1); a
// single x value gets a week either side.
TTimeWindow WholeHistory(const std::vector<double> &xs, const TPlotRoom &room);

// The window the chart opens on: the most recent points, as many as can
// stand side by side with their marks (each `widths[i]` pixels wide, kept
// `gap` pixels apart) without overprinting; the whole history when all fit.
// Points sharing one x value are not counted against each other (their
// marks are stacked by MarkPlacements).
TTimeWindow OpeningWindow(const std::vector<double> &xs, const std::vector<double> &widths, double gap,
                          const TPlotRoom &room);

// The window moved back inside the whole history, its span kept between
// minSpan (or the whole span when that is smaller) and the whole span.
TTimeWindow ClampWindow(TTimeWindow window, const TTimeWindow &whole, double minSpan);
// The span multiplied by factor (below 1 zooms in), the x value `anchor`
// staying where it is on the screen; then clamped.
TTimeWindow ZoomWindow(const TTimeWindow &window, double factor, double anchor, const TTimeWindow &whole,
                       double minSpan);
// Moved by `by` x units (negative: back in time); then clamped.
TTimeWindow ScrollWindow(const TTimeWindow &window, double by, const TTimeWindow &whole);

// The smallest span the chart zooms in to: two label increments.
double MinimumWindowSpan(const TTimeWindow &whole);

// A scroll bar's picture of a window inside the whole history: the value
// range 0..Maximum, the page step and the value, in thousandths of the
// window's span.
struct TScrollPosition {
    int Maximum = 0;
    int PageStep = 1000;
    int Value = 0;
};
TScrollPosition ScrollPositionOf(const TTimeWindow &window, const TTimeWindow &whole);
// The window of the same span whose scroll bar value is `value`.
TTimeWindow WindowAtScrollValue(const TTimeWindow &window, const TTimeWindow &whole, int value);

// The points (indices into xs, in x order) whose date labels are shown: only
// points inside the window; each at least `increment` x units and
// `minPixels` pixels (at the window's scale over plotWidth) after the last
// shown label; a label text already shown is not repeated. Without a
// laid-out plot area (plotWidth 0) only the increment counts.
std::vector<int> DateLabelsThatFit(const std::vector<double> &xs, const std::vector<QString> &labels,
                                   const TTimeWindow &window, double plotWidth, double increment,
                                   double minPixels);

// Where each mark goes: above its point, below it, or not drawn at this zoom
// level because it would overprint another mark whichever side it took.
enum class TMarkPlace { Hidden, Above, Below };

// One mark's candidate boxes in pixels, its point's visibility, and whether
// it must be placed before the others (a value beyond the axis).
struct TMarkCandidate {
    QRectF Above;
    QRectF Below;
    bool Shown = true;   // false: its point is outside the window
    bool Urgent = false;
};

// Places the marks so that none overprints another: urgent marks first,
// then from the newest (last) to the oldest, each above its point when that
// is free (and `Above` lies inside `area`), else below it when that is
// free, else hidden. Marks of points outside the window are hidden.
std::vector<TMarkPlace> MarkPlacements(const std::vector<TMarkCandidate> &marks, const QRectF &area);
