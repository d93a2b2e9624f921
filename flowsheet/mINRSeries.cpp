#include "flowsheet/mINRSeries.h"

#include "common/WQFn.h"
#include "flowsheet/mRecordLayouts.h"

#include <algorithm>

QString INRValueWithoutComparator(const QString &value)
{
    QString s = value;
    if (s.contains(u'>'))
        s = Piece(s, u'>', 2);
    if (s.contains(u'<'))
        s = Piece(s, u'<', 2);
    return s;
}

namespace {

// The bookkeeping entry of point j, when the point and its entry agree.
const tSeriesValues *entryOf(const std::vector<TINRPoint> &series, const std::vector<tSeriesValues> &seriesPoints,
                             int j)
{
    if (j < 0 || j >= int(series.size()))
        return nullptr;
    const int k = series[size_t(j)].Known;
    if (k < 0 || k >= int(seriesPoints.size()) || seriesPoints[size_t(k)].Index != j)
        return nullptr;
    return &seriesPoints[size_t(k)];
}

} // namespace

int AddINRPoint(std::vector<TINRPoint> &series, std::vector<tSeriesValues> &seriesPoints, const QString &value,
                const QString &x, const QString &date, bool requireNonNegative)
{
    const QString s = INRValueWithoutComparator(value);
    const double y = NumberOr999(s);
    if (y == 999.0 || (requireNonNegative && y < 0))
        return -1;

    // A result already plotted has the same x text, so its point has the
    // same x: only the points of that x are looked at.
    const double xValue = x.trimmed().toDouble();
    const auto less = [](const TINRPoint &p, double v) { return p.X < v; };
    const auto greater = [](double v, const TINRPoint &p) { return v < p.X; };
    const auto first = std::lower_bound(series.begin(), series.end(), xValue, less);
    // After any points of the same x, so earlier points keep their places.
    const auto at = std::upper_bound(first, series.end(), xValue, greater);
    for (auto it = first; it != at; ++it) {
        const int k = it->Known;
        if (k < 0 || k >= int(seriesPoints.size()) || seriesPoints[size_t(k)].Index != int(it - series.begin()))
            continue;
        tSeriesValues &known = seriesPoints[size_t(k)];
        if (known.XText == x && known.YText == s) {
            if (known.MarkText != value)
                known.MarkText += QStringLiteral(" / ") + value;
            return -1;
        }
    }

    const int p = int(at - series.begin());
    series.insert(at, TINRPoint{xValue, y, date, int(seriesPoints.size())});
    seriesPoints.push_back({p, value, x, s});
    // Only the points after an earlier result move; a result in time order
    // moves none. An entry that no longer belongs to its point (the list
    // was emptied beside the series) is left alone.
    for (std::size_t q = size_t(p) + 1; q < series.size(); ++q) {
        const int k = series[q].Known;
        if (k >= 0 && k + 1 < int(seriesPoints.size()) && seriesPoints[size_t(k)].Index == int(q) - 1)
            seriesPoints[size_t(k)].Index = int(q);
    }
    return p;
}

QString INRMarkText(const std::vector<TINRPoint> &series, const std::vector<tSeriesValues> &seriesPoints, int j)
{
    if (const tSeriesValues *known = entryOf(series, seriesPoints, j))
        return known->MarkText;
    for (const tSeriesValues &known : seriesPoints)
        if (known.Index == j)
            return known.MarkText;
    if (j >= 0 && j < int(series.size()))
        return QString::number(series[size_t(j)].Y);
    return {};
}
