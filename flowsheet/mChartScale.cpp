#include "flowsheet/mChartScale.h"

#include "flowsheet/mINRSeries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

double RaisedINRAxisMax(double currentMax, const QString &outsideValue)
{
    bool isNumber = false;
    const double s = INRValueWithoutComparator(outsideValue).trimmed().toDouble(&isNumber);
    if (isNumber && s > kINRAxisDefaultMax && s > currentMax)
        return s;
    return currentMax;
}

TOffScale OffScale(double y, double axisMin, double axisMax)
{
    if (y > axisMax)
        return TOffScale::Above;
    if (y < axisMin)
        return TOffScale::Below;
    return TOffScale::Within;
}

bool TTimeWindow::sameAs(const TTimeWindow &other) const
{
    const double tolerance = std::max(std::fabs(span()), std::fabs(other.span())) * 1e-6;
    return std::fabs(Lo - other.Lo) <= tolerance && std::fabs(Hi - other.Hi) <= tolerance;
}

namespace {

// The window that holds xs[first]..xs[last] with the room's margins at the
// scale that fills the plot area; false when the area has no room for it.
bool fitted(const std::vector<double> &xs, std::size_t first, std::size_t last, const TPlotRoom &room,
            TTimeWindow &window, double &scale)
{
    const double usable = room.Area.width() - room.LeftMargin - room.RightMargin;
    const double span = xs[last] - xs[first];
    if (room.Area.width() <= 0 || usable <= 0 || span <= 0)
        return false;
    scale = usable / span;
    window = {xs[first] - room.LeftMargin / scale, xs[last] + room.RightMargin / scale};
    return true;
}

// The window shifted (not resized) to lie inside whole.
TTimeWindow shiftedInside(TTimeWindow window, const TTimeWindow &whole)
{
    if (window.Lo < whole.Lo) {
        window.Hi += whole.Lo - window.Lo;
        window.Lo = whole.Lo;
    }
    if (window.Hi > whole.Hi) {
        window.Lo -= window.Hi - whole.Hi;
        window.Hi = whole.Hi;
    }
    window.Lo = std::max(window.Lo, whole.Lo);
    return window;
}

} // namespace

TTimeWindow WholeHistory(const std::vector<double> &xs, const TPlotRoom &room)
{
    if (xs.empty())
        return {0, 1};
    TTimeWindow window;
    double scale = 0;
    if (fitted(xs, 0, xs.size() - 1, room, window, scale))
        return window;
    const double first = xs.front(), last = xs.back();
    if (last <= first)
        return {first - kDateLabelIncrement, last + kDateLabelIncrement};
    const double pad = std::max(1.0, (last - first) * 0.03);
    return {first - pad, last + pad};
}

TTimeWindow OpeningWindow(const std::vector<double> &xs, const std::vector<TMarkShape> &marks, const TPlotRoom &room)
{
    const std::size_t n = xs.size();
    if (n < 2 || room.Area.width() <= 0 || marks.size() != n)
        return WholeHistory(xs, room);
    const std::size_t last = n - 1;
    double widths = 0;
    for (const TMarkShape &mark : marks)
        widths += mark.Width;
    const double averageWidth = widths / double(n);
    // Whether the points from k on, drawn at the scale that fills the plot
    // area, get every mark placed, with on average a mark's width of room
    // each (denser, the marks would take turns above and below the points
    // and the line would run through them).
    const auto fits = [&](std::size_t k) {
        if ((room.Area.width() - room.LeftMargin - room.RightMargin) < averageWidth * double(last - k))
            return false;
        TTimeWindow window;
        double scale = 0;
        if (!fitted(xs, k, last, room, window, scale))
            return xs[k] == xs[last];
        std::vector<TMarkCandidate> candidates;
        candidates.reserve(n - k);
        for (std::size_t j = k; j <= last; ++j)
            candidates.push_back(MarkCandidateAt(room.Area.left() + (xs[j] - window.Lo) * scale, marks[j]));
        const std::vector<TMarkPlace> places = MarkPlacements(candidates, room.Area);
        return std::none_of(places.begin(), places.end(), [](TMarkPlace p) { return p == TMarkPlace::Hidden; });
    };
    // More points mean a smaller scale and more marks in each other's way:
    // the first k that fits is found by halving.
    std::size_t lo = 0, hi = last;
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (fits(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    if (lo == 0)
        return WholeHistory(xs, room);
    TTimeWindow window;
    double scale = 0;
    if (lo < last && fitted(xs, lo, last, room, window, scale)) {
        // The margin must not take in the point before, whose mark was not
        // placed: the window then starts half-way to it.
        window.Lo = std::max(window.Lo, (xs[lo - 1] + xs[lo]) / 2);
        return window;
    }
    // Not even the newest two fit side by side: the newest point alone, with
    // a label increment of time before it.
    const double usable = room.Area.width() - room.LeftMargin - room.RightMargin;
    if (usable <= 0)
        return WholeHistory(xs, room);
    scale = usable / kDateLabelIncrement;
    const double before =
        std::max(xs[last] - kDateLabelIncrement - room.LeftMargin / scale, (xs[last - 1] + xs[last]) / 2);
    return {before, xs[last] + room.RightMargin / scale};
}

TTimeWindow HistoryBounds(const std::vector<double> &xs, const TPlotRoom &room, double span)
{
    const TTimeWindow whole = WholeHistory(xs, room);
    if (xs.empty() || room.Area.width() <= 0 || span >= whole.span())
        return whole;
    const double perPixel = span / room.Area.width();
    return {xs.front() - room.LeftMargin * perPixel, xs.back() + room.RightMargin * perPixel};
}

double MinimumWindowSpan(const TTimeWindow &whole)
{
    return std::min(whole.span(), 2 * kDateLabelIncrement);
}

TTimeWindow ClampWindow(TTimeWindow window, const TTimeWindow &whole, double minSpan)
{
    const double least = std::min(minSpan, whole.span());
    const double span = std::clamp(window.span(), least, whole.span());
    if (span != window.span()) {
        const double centre = (window.Lo + window.Hi) / 2;
        window = {centre - span / 2, centre + span / 2};
    }
    return shiftedInside(window, whole);
}

TTimeWindow ZoomWindow(const TTimeWindow &window, double factor, double anchor, const TTimeWindow &whole,
                       double minSpan)
{
    if (window.span() <= 0 || factor <= 0)
        return ClampWindow(window, whole, minSpan);
    const double least = std::min(minSpan, whole.span());
    const double span = std::clamp(window.span() * factor, least, whole.span());
    const double share = std::clamp((anchor - window.Lo) / window.span(), 0.0, 1.0);
    const double lo = anchor - share * span;
    return ClampWindow({lo, lo + span}, whole, minSpan);
}

TTimeWindow ScrollWindow(const TTimeWindow &window, double by, const TTimeWindow &whole)
{
    return shiftedInside({window.Lo + by, window.Hi + by}, whole);
}

TScrollPosition ScrollPositionOf(const TTimeWindow &window, const TTimeWindow &whole)
{
    TScrollPosition position;
    if (window.span() <= 0)
        return position;
    const double perUnit = position.PageStep / window.span();
    const double room = std::max(0.0, whole.span() - window.span());
    position.Maximum = int(std::lround(std::min(room * perUnit, double(std::numeric_limits<int>::max() / 2))));
    position.Value = std::clamp(int(std::lround((window.Lo - whole.Lo) * perUnit)), 0, position.Maximum);
    return position;
}

TTimeWindow WindowAtScrollValue(const TTimeWindow &window, const TTimeWindow &whole, int value)
{
    const TScrollPosition position = ScrollPositionOf(window, whole);
    if (window.span() <= 0)
        return window;
    // The bar's end is the history's end, whatever the rounding of its units.
    const double lo = value >= position.Maximum ? whole.Hi - window.span()
                                                : whole.Lo + double(value) * window.span() / position.PageStep;
    return shiftedInside({lo, lo + window.span()}, whole);
}

std::vector<int> DateLabelsThatFit(const std::vector<double> &xs, const std::vector<QString> &labels,
                                   const TTimeWindow &window, double plotWidth, double increment, double minPixels)
{
    // Chosen from the newest back over the whole series, so that the labels
    // stay where they are while the window scrolls: only zooming changes them.
    const double pixelsPerUnit = plotWidth > 0 && window.span() > 0 ? plotWidth / window.span() : 0;
    std::vector<int> chosen;
    std::vector<QString> shownTexts;
    bool haveLast = false;
    double lastX = 0;
    for (int i = int(std::min(xs.size(), labels.size())) - 1; i >= 0; --i) {
        const QString &text = labels[size_t(i)];
        if (text.isEmpty() || std::find(shownTexts.begin(), shownTexts.end(), text) != shownTexts.end())
            continue;
        const double x = xs[size_t(i)];
        if (haveLast) {
            const double dx = lastX - x;
            if (dx < increment - 1e-9 || (pixelsPerUnit > 0 && dx * pixelsPerUnit < minPixels))
                continue;
        }
        haveLast = true;
        lastX = x;
        shownTexts.push_back(text);
        if (x >= window.Lo && x <= window.Hi)
            chosen.push_back(i);
    }
    std::reverse(chosen.begin(), chosen.end());
    return chosen;
}

TMarkCandidate MarkCandidateAt(double pointX, const TMarkShape &shape)
{
    TMarkCandidate c;
    c.Point = QPointF(pointX, shape.PointY);
    const double left = pointX - shape.Width / 2;
    switch (shape.Side) {
    case TOffScale::Above:
        c.Urgent = true;
        c.Above = c.Below = QRectF(left, shape.PointY + kOffScaleArrowHeight + 1, shape.Width, shape.Height);
        break;
    case TOffScale::Below:
        c.Urgent = true;
        c.Above = c.Below =
            QRectF(left, shape.PointY - kOffScaleArrowHeight - 1 - shape.Height, shape.Width, shape.Height);
        break;
    case TOffScale::Within:
        c.Above = QRectF(left, shape.PointY - kMarkLift - shape.Height, shape.Width, shape.Height);
        c.Below = QRectF(left, shape.PointY + kMarkLift + 1, shape.Width, shape.Height);
        break;
    }
    return c;
}

std::vector<TMarkPlace> MarkPlacements(const std::vector<TMarkCandidate> &marks, const QRectF &area)
{
    std::vector<TMarkPlace> places(marks.size(), TMarkPlace::Hidden);
    std::vector<std::size_t> order;
    order.reserve(marks.size());
    for (std::size_t i = marks.size(); i-- > 0;)
        if (marks[i].Shown && marks[i].Urgent)
            order.push_back(i);
    for (std::size_t i = marks.size(); i-- > 0;)
        if (marks[i].Shown && !marks[i].Urgent)
            order.push_back(i);

    // The placed marks by their left edge, and the points of shown marks by
    // their x, so that a box is checked only against its neighbours: the
    // cost grows with the marks, not with their square.
    std::multimap<double, QRectF> taken;
    double widestTaken = 0;
    std::vector<std::pair<double, std::size_t>> pointsByX;
    pointsByX.reserve(order.size());
    for (const std::size_t j : order)
        if (!std::isnan(marks[j].Point.x()))
            pointsByX.emplace_back(marks[j].Point.x(), j);
    std::sort(pointsByX.begin(), pointsByX.end());
    // Two marks side by side need air between them, or "2.8" and "2.8" read
    // as "2.82.8"; and a mark standing on another point hides where the line
    // turns.
    std::size_t self = 0;
    const auto isFree = [&](const QRectF &box) {
        // Not over the axes beside the plot either.
        if (box.left() < area.left() || box.right() > area.right())
            return false;
        const QRectF padded = box.adjusted(-kMarkAir, 0, kMarkAir, 0);
        for (auto t = taken.lower_bound(padded.left() - widestTaken - 1);
             t != taken.end() && t->first <= padded.right(); ++t)
            if (t->second.intersects(padded))
                return false;
        const QRectF around = box.adjusted(-2, -2, 2, 2);
        const auto first =
            std::lower_bound(pointsByX.begin(), pointsByX.end(), std::make_pair(around.left(), std::size_t{0}));
        for (auto p = first; p != pointsByX.end() && p->first <= around.right(); ++p)
            if (p->second != self && around.contains(marks[p->second].Point))
                return false;
        return true;
    };
    for (const std::size_t i : order) {
        self = i;
        const TMarkCandidate &mark = marks[i];
        const bool aboveInside = mark.Above.top() >= area.top();
        const bool belowInside = mark.Below.bottom() <= area.bottom();
        // A free side outside the area is better than no mark at all.
        if (aboveInside && isFree(mark.Above))
            places[i] = TMarkPlace::Above;
        else if (belowInside && isFree(mark.Below))
            places[i] = TMarkPlace::Below;
        else if (isFree(mark.Above))
            places[i] = TMarkPlace::Above;
        else if (isFree(mark.Below))
            places[i] = TMarkPlace::Below;
        else
            continue;
        const QRectF &box = places[i] == TMarkPlace::Above ? mark.Above : mark.Below;
        taken.emplace(box.left(), box);
        widestTaken = std::max(widestTaken, box.width());
    }
    return places;
}

QStringList INRChartSpokenTexts(const std::vector<TINRPoint> &points)
{
    QStringList texts = {QStringLiteral("This chart plots INR as a function of time.")};
    if (points.empty())
        texts << QStringLiteral("There are no INR values to report.");
    for (const TINRPoint &point : points) {
        texts << QStringLiteral("The INR value was ") + QString::number(point.Y);
        texts << QStringLiteral("on ") + point.Label;
    }
    return texts;
}

std::vector<std::size_t> GapsAfter(const std::vector<double> &xs, double longest)
{
    std::vector<std::size_t> gaps;
    for (std::size_t j = 0; j + 1 < xs.size(); ++j)
        if (xs[j + 1] - xs[j] > longest)
            gaps.push_back(j);
    return gaps;
}

TGoalSide GoalSide(double y, double low, double high)
{
    if (y > high)
        return TGoalSide::Above;
    if (y < low)
        return TGoalSide::Below;
    return TGoalSide::Within;
}
