#pragma once
// The INR chart's data, without the chart: points kept in ascending x order,
// and the bookkeeping that keeps each point's mark text with its point.

#include "flowsheet/mPatientState.h"

#include <QString>

#include <vector>

struct TINRPoint {
    double X = 0;
    double Y = 0;
    QString Label; // the date text shown under the point
    // Where the point's bookkeeping entry stands in the list kept beside the
    // series (-1: none), so that a point finds its mark text at once.
    int Known = -1;
};

// The value text without its "<" or ">" comparator ("<1.0" -> "1.0").
QString INRValueWithoutComparator(const QString &value);

// Offers one INR result to the series. Returns the position of the new point,
// or -1 when none was added: the value is no number (or negative when
// `requireNonNegative`), or the same x and value were already plotted, in
// which case a different value text is appended to that point's mark
// ("8.0" then ">8.0" gives "8.0 / >8.0"). Offering the results in time order
// costs the same for each, however many are plotted already.
int AddINRPoint(std::vector<TINRPoint> &series, std::vector<tSeriesValues> &seriesPoints, const QString &value,
                const QString &x, const QString &date, bool requireNonNegative);

// The mark above point j: the value text(s) it was added with, or its y value
// when the bookkeeping has no entry for it.
QString INRMarkText(const std::vector<TINRPoint> &series, const std::vector<tSeriesValues> &seriesPoints, int j);
