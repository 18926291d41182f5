// Event reads on event files of the generated size (bench/support/BenchEventFiles.h):
// about 5000 rows a table over 1900..2100, indexed on datetime.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/BenchEventFiles.h"

#include "chart/FixedSelection.h"
#include "events/DayEvents.h"
#include "events/EventDatabase.h"
#include "events/EventReads.h"
#include "surface/DrawingSurface.h"

namespace {

using benchdata::kApril8;
using benchdata::kFirstJd;
using benchdata::kLastJd;
using events::EventKindId;

// The tables read below.
const std::string kFullnew = benchdata::TableOf(EventKindId::FullMoon);
const std::string kPlanetDistance = benchdata::TableOf(EventKindId::PlanetDistance);

// One day's window on moon.db's fullnew table, walking over the two centuries so
// that most windows hold no row and some hold one, as the redraws of a session do.
void BM_ReadEventRow_DayWindow(benchmark::State& bench) {
    ChartState state;
    OpenEventDatabases(state, benchdata::EventFiles().folder());
    EventFields fields{};
    double jd = kFirstJd;
    long rows = 0;
    for (auto _ : bench) {
        const EventQueryResult result = ReadEventRow(state, state.moonDb.get(), kFullnew, jd, jd + 1, fields);
        rows += result.Rows().Count();
        jd += 1.37;
        if (jd > kLastJd) jd = kFirstJd;
    }
    benchmark::DoNotOptimize(rows);
    bench.counters["rows/query"] = benchmark::Counter(static_cast<double>(rows) / static_cast<double>(bench.iterations()));
}
BENCHMARK(BM_ReadEventRow_DayWindow);

// The same window on a day that holds a row.
void BM_ReadEventRow_DayWithRow(benchmark::State& bench) {
    ChartState state;
    OpenEventDatabases(state, benchdata::EventFiles().folder());
    EventFields fields{};
    for (auto _ : bench) {
        const EventQueryResult result = ReadEventRow(state, state.moonDb.get(), kFullnew, kApril8, kApril8 + 1, fields);
        if (result.Rows().Count() != 1) bench.SkipWithError("no row on 8 April 2010");
    }
}
BENCHMARK(BM_ReadEventRow_DayWithRow);

// A month's window on planets.db's distance table (two or three rows).
void BM_ForEachEventRow_MonthWindow(benchmark::State& bench) {
    ChartState state;
    OpenEventDatabases(state, benchdata::EventFiles().folder());
    EventFields fields{};
    long runs = 0;
    for (auto _ : bench) {
        ForEachEventRow(state, state.planetsDb.get(), kPlanetDistance, kApril8 - 7, kApril8 + 23, fields, [&] { ++runs; });
    }
    benchmark::DoNotOptimize(runs);
}
BENCHMARK(BM_ForEachEventRow_MonthWindow);

// A stored moment read as a number, through its 15-digit text form: once for each
// row a read keeps, and again for each marker, circle and listed time.
void BM_FieldValue_NumberOfAMoment(benchmark::State& bench) {
    const FieldValue moments[] = {FieldValue(2422550.6552083334), FieldValue(2455295.3055555555),
                                  FieldValue(2488069.4999884259), FieldValue(2415020.5)};
    double sum = 0;
    std::size_t i = 0;
    for (auto _ : bench) {
        sum += moments[i++ % std::size(moments)].number();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_FieldValue_NumberOfAMoment);

// A chart of 8 April 2010 on the benchmark's files, laid out for mode "H" or "D".
struct EventChart {
    ChartState state;
    DrawingSurface surface;
    FixedSelection selection;
    TextCapture texts;
    ChartContext chart{state, surface, selection, texts};

    explicit EventChart(const char* mode) {
        OpenEventDatabases(state, benchdata::EventFiles().folder());
        selection.year = 2010;
        selection.month = 4;
        selection.day = 8;
        const bool intraday = std::string(mode) == "H";
        state.chartMode = mode;
        state.columns = intraday ? 24 : 30;
        state.columnWidth = intraday ? 300 : 240;
        state.plotLeft = intraday ? 1050 : 900;
        state.plotWidth = 7200;
    }
};

// The event part of one intraday redraw: the markers (4 queries) and the lists (6
// queries and 2 position-model calls), with the day's circles.
void BM_IntradayEvents(benchmark::State& bench) {
    EventChart e("H");
    for (auto _ : bench) {
        EventFields fields{};
        DrawIntradayEventMarkers(e.chart, fields);
        ShowDayEvents(e.chart, fields);
    }
    if (e.texts.lunarEvents.find("Full Moon") == std::string::npos) bench.SkipWithError("no Full Moon listed");
}
BENCHMARK(BM_IntradayEvents);

// The event part of one monthly redraw: the lists and the month's circles.
void BM_MonthlyEvents(benchmark::State& bench) {
    EventChart e("D");
    for (auto _ : bench) {
        EventFields fields{};
        ShowDayEvents(e.chart, fields);
        DrawMonthlyExtremeCircles(e.chart, fields);
    }
}
BENCHMARK(BM_MonthlyEvents);

}  // namespace
