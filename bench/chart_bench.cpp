// The INR chart's points as start-up offers them (each result added in time order, then every mark text read once),
// and the placing of every mark over the whole history.
// The figure that matters is the cost per point at 1,560 results against 520 (a thirty-year and a ten-year weekly
// history), printed after the runs: near 1 when the cost grows with the results, 3 when it grows with their square.
// bench-libraries: tandeo_flowsheet_core
#include <benchmark/benchmark.h>

#include <QRectF>
#include <QString>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "flowsheet/mChartScale.h"
#include "flowsheet/mINRSeries.h"

namespace {

// benchmark -> results -> CPU seconds per point
std::map<std::string, std::map<long, double>> g_perPoint;

void fillChart(benchmark::State &state)
{
    const int n = int(state.range(0));
    std::vector<QString> values, xs, dates;
    for (int i = 0; i < n; ++i) {
        values.push_back(QString::number(1.5 + (i * 7 % 20) / 10.0, 'f', 1));
        xs.push_back(QString::number(40000 + 7 * i));
        dates.push_back(QStringLiteral("d%1").arg(i));
    }
    for (auto _ : state) {
        std::vector<TINRPoint> points;
        std::vector<tSeriesValues> known;
        for (int i = 0; i < n; ++i)
            AddINRPoint(points, known, values[size_t(i)], xs[size_t(i)], dates[size_t(i)], true);
        qsizetype length = 0;
        for (int j = 0; j < n; ++j)
            length += INRMarkText(points, known, j).size();
        std::vector<double> x;
        for (const TINRPoint &p : points)
            x.push_back(p.X);
        benchmark::DoNotOptimize(GapsAfter(x));
        benchmark::DoNotOptimize(length);
    }
    state.SetComplexityN(n);
}
BENCHMARK(fillChart)->Arg(520)->Arg(1560)->Complexity();

// The marks of the whole history placed at once, at a plot width that leaves
// about one mark in three hidden.
void placeAllMarks(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QRectF area(0, 0, 9.0 * n, 400);
    std::vector<TMarkCandidate> candidates;
    for (int i = 0; i < n; ++i) {
        TMarkShape shape;
        shape.Width = 18;
        shape.Height = 12;
        shape.PointY = 100 + (i * 37 % 200);
        candidates.push_back(MarkCandidateAt(4.5 + 9.0 * i, shape));
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(MarkPlacements(candidates, area));
    state.SetComplexityN(n);
}
BENCHMARK(placeAllMarks)->Arg(520)->Arg(1560)->Complexity();

class PerPointReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && run.complexity_n > 0)
                g_perPoint[run.run_name.function_name][long(run.complexity_n)] =
                    run.GetAdjustedCPUTime() / double(run.complexity_n);
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    PerPointReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (auto &[name, perPoint] : g_perPoint)
        if (perPoint.count(520) && perPoint.count(1560))
            std::printf("%s: CPU cost per point, 1560 results / 520 results: %.2f\n", name.c_str(),
                        perPoint[1560] / perPoint[520]);
    return 0;
}
