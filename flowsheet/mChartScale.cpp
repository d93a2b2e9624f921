#include "flowsheet/mChartScale.h"

#include "flowsheet/mINRSeries.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
    const double usable = room.Width - room.LeftMargin - room.RightMargin;
    const double span = xs[last] - xs[first];
    if (room.Width <= 0 || usable <= 0 || span <= 0)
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

TTimeWindow OpeningWindow(const std::vector<double> &xs, const std::vector<double> &widths, double gap,
                          const TPlotRoom &room)
{
    const std::size_t n = xs.size();
    if (n < 2 || room.Width <= 0 || widths.size() != n)
        return WholeHistory(xs, room);
    const std::size_t last = n - 1;
    // Walk back from the newest point while the points from k on still
    // stand far enough apart at the scale that fits them into the area.
    double required = 0; // pixels per x unit the points from k on need
    std::size_t k = last;
    TTimeWindow best;
    bool haveBest = false;
    while (k > 0) {
        const std::size_t candidate = k - 1;
        const double dx = xs[candidate + 1] - xs[candidate];
        if (dx > 0)
            required = std::max(required, ((widths[candidate] + widths[candidate + 1]) / 2 + gap) / dx);
        TTimeWindow window;
        double scale = 0;
        if (!fitted(xs, candidate, last, room, window, scale)) {
            // All points so far share the newest x value: nothing to space.
            if (xs[candidate] == xs[last]) {
                k = candidate;
                continue;
            }
            break;
        }
        if (scale < required)
            break;
        best = window;
        haveBest = true;
        k = candidate;
    }
    if (k == 0)
        return WholeHistory(xs, room);
    if (!haveBest) {
        // Not even the newest two fit side by side: the newest point alone,
        // with a label increment of time before it.
        const double scale = (room.Width - room.LeftMargin - room.RightMargin) / kDateLabelIncrement;
        if (scale <= 0)
            return WholeHistory(xs, room);
        return {xs[last] - kDateLabelIncrement - room.LeftMargin / scale, xs[last] + room.RightMargin / scale};
    }
    return best;
}

double MinimumWindowSpan(const TTimeWindow &whole) { return std::min(whole.span(), 2 * kDateLabelIncrement); }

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
    const double lo = whole.Lo + double(value) * window.span() / position.PageStep;
    return shiftedInside({lo, lo + window.span()}, whole);
}

std::vector<int> DateLabelsThatFit(const std::vector<double> &xs, const std::vector<QString> &labels,
                                   const TTimeWindow &window, double plotWidth, double increment,
                                   double minPixels)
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

    std::vector<QRectF> taken;
    taken.reserve(order.size());
    const auto isFree = [&taken](const QRectF &box) {
        return std::none_of(taken.begin(), taken.end(), [&box](const QRectF &t) { return t.intersects(box); });
    };
    for (const std::size_t i : order) {
        const TMarkCandidate &mark = marks[i];
        const bool aboveInside = mark.Above.top() >= area.top();
        const bool belowInside = mark.Below.bottom() <= area.bottom();
        if (aboveInside && isFree(mark.Above))
            places[i] = TMarkPlace::Above;
        else if (belowInside && isFree(mark.Below))
            places[i] = TMarkPlace::Below;
        else if (!aboveInside && isFree(mark.Above))
            places[i] = TMarkPlace::Above;
        else
            continue;
        taken.push_back(places[i] == TMarkPlace::Above ? mark.Above : mark.Below);
    }
    return places;
}
