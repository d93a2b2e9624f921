#pragma once
// The INR chart's drawing rules, without the chart: the INR axis maximum,
// points beyond the axis, the stretch of time the chart shows and how it
// zooms and scrolls, and which date labels and marks fit at a zoom level.
// Positions are in the chart's x units (the numbers that order the points)
// or in pixels of the plot area, as each function says.

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

struct TINRPoint;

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

// The plot area in pixels (empty while the chart is not laid out), and the
// room that the marks of the first and the last point need beside them
// inside it.
struct TPlotRoom {
    QRectF Area;
    double LeftMargin = 0;  // from the left edge to the first point
    double RightMargin = 0; // from the last point to the right edge
};

// The whole history: every point, with room for the first and last marks.
// Without a laid-out plot area the margin is 3 % of the span (at least 1); a
// single x value gets a week either side.
TTimeWindow WholeHistory(const std::vector<double> &xs, const TPlotRoom &room);

// A mark's size and the pixel height at which its point is drawn (a value
// beyond the axis is drawn at the axis' edge).
struct TMarkShape {
    double Width = 0;
    double Height = 0;
    double PointY = 0;
    TOffScale Side = TOffScale::Within;
};

// The window the chart opens on: the most recent points, as many as can be
// drawn with every mark placed (MarkPlacements) and none hidden, and at
// most one point per average mark width of the plot area; the whole
// history when all fit; the newest point with a label increment of time
// before it when not even two fit.
TTimeWindow OpeningWindow(const std::vector<double> &xs, const std::vector<TMarkShape> &marks, const TPlotRoom &room);

// Where a window of the given span may lie: from the first point to the
// last, with the room's margins at that span's scale, so that a zoomed-in
// window ends at the last point as the whole history does. Without a
// laid-out plot area, the whole history.
TTimeWindow HistoryBounds(const std::vector<double> &xs, const TPlotRoom &room, double span);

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
                                   const TTimeWindow &window, double plotWidth, double increment, double minPixels);

// Where each mark goes: above its point, below it, or not drawn at this zoom
// level because it would overprint another mark whichever side it took.
enum class TMarkPlace { Hidden, Above, Below };

// Distances in pixels: a mark from its point, and the arrow that stands for a
// value beyond the axis, drawn at the axis' edge pointing off the scale.
inline constexpr double kMarkLift = 3;
inline constexpr double kMarkAir = 6; // between two marks side by side
inline constexpr double kOffScaleArrowWidth = 11;
inline constexpr double kOffScaleArrowHeight = 10;

// One mark's candidate boxes in pixels, its point's visibility, and whether
// it must be placed before the others (a value beyond the axis).
struct TMarkCandidate {
    QRectF Above;
    QRectF Below;
    QPointF Point;     // where its point is drawn
    bool Shown = true; // false: its point is outside the window
    bool Urgent = false;
};

// The places a mark may take for its point drawn at pixel x pointX: centred
// above or below the point; for a value beyond the axis only inside the
// plot, beyond the arrow (so below an arrow at the top edge), and urgent.
TMarkCandidate MarkCandidateAt(double pointX, const TMarkShape &shape);

// Places the marks so that none overprints another mark or covers another
// shown point, and none reaches beside the plot: urgent marks first, then from the newest (last) to the
// oldest, each above its point when that is free and inside `area`, else
// below it when that is free and inside, else on a free side outside the
// area, else hidden. Marks of points outside the window are hidden.
std::vector<TMarkPlace> MarkPlacements(const std::vector<TMarkCandidate> &marks, const QRectF &area);

// What a screen reader hears when the chart gets the focus: what it plots,
// that it has no values (when so), then every point in time order, its value
// and its date each a text of its own.
QStringList INRChartSpokenTexts(const std::vector<TINRPoint> &points);

// The chart's overlays: the goal range, breaks between results too far apart
// to be joined, and points outside the range.

// Results further apart than this (in x units, days) are not joined: the
// chart breaks its line there, as time in range does not interpolate them.
inline constexpr double kLongestJoinedGap = 56;

// The positions j (into xs, in x order) whose next point lies more than
// `longest` after them.
std::vector<std::size_t> GapsAfter(const std::vector<double> &xs, double longest = kLongestJoinedGap);

// Where a value lies against the goal range; its limits belong to it.
enum class TGoalSide { Within, Above, Below };
TGoalSide GoalSide(double y, double low, double high);
