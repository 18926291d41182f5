#include <benchmark/benchmark.h>

#include "astro/DayNumbers.h"
#include "astro/MoonPosition.h"

namespace {

// One model call per iteration, stepping through a month at the monthly chart's
// 1.5-hour sampling so that the inputs change as they do in a redraw.
void BM_ComputeMoonPosition(benchmark::State& bench) {
    ChartState s;
    s.year = 2010;
    s.month = 4;
    s.day = 1;
    s.tzOffset = 1;
    int i = 0;
    for (auto _ : bench) {
        s.hour = (i++ % 480) * 3 / 2;
        ComputeMoonPosition(s);
        benchmark::DoNotOptimize(s.phaseAngle);
    }
}
BENCHMARK(BM_ComputeMoonPosition);

void BM_JulianDate(benchmark::State& bench) {
    ChartState s;
    s.year = 2010;
    s.month = 4;
    s.day = 8;
    for (auto _ : bench) {
        JulianDate(s);
        benchmark::DoNotOptimize(s.julianDate);
    }
}
BENCHMARK(BM_JulianDate);

}  // namespace
