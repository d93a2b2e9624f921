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

int AddINRPoint(std::vector<TINRPoint> &series, std::vector<tSeriesValues> &seriesPoints, const QString &value,
                const QString &x, const QString &date, bool requireNonNegative)
{
    const QString s = INRValueWithoutComparator(value);
    const double y = NumberOr999(s);
    if (y == 999.0 || (requireNonNegative && y < 0))
        return -1;

    for (tSeriesValues &known : seriesPoints) {
        if (known.XText == x && known.YText == s) {
            if (known.MarkText != value)
                known.MarkText += QStringLiteral(" / ") + value;
            return -1;
        }
    }

    const double xValue = x.trimmed().toDouble();
    // After any points of the same x, so earlier points keep their places.
    const auto at =
        std::upper_bound(series.begin(), series.end(), xValue, [](double v, const TINRPoint &p) { return v < p.X; });
    const int p = int(at - series.begin());
    series.insert(at, TINRPoint{xValue, y, date});
    for (tSeriesValues &known : seriesPoints)
        if (known.Index >= p)
            ++known.Index;
    seriesPoints.push_back({p, value, x, s});
    return p;
}

QString INRMarkText(const std::vector<TINRPoint> &series, const std::vector<tSeriesValues> &seriesPoints, int j)
{
    for (const tSeriesValues &known : seriesPoints)
        if (known.Index == j)
            return known.MarkText;
    if (j >= 0 && j < int(series.size()))
        return QString::number(series[size_t(j)].Y);
    return {};
}
