#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <memory>
#include <string>

#include "bench/support/BenchEventFiles.h"

#include "chart/ChartRedraw.h"
#include "chart/FixedSelection.h"
#include "ephemeris/EphemerisPositionSource.h"
#include "ephemeris/MoonHorizonSource.h"
#include "events/EventDatabase.h"
#include "surface/ChartDocuments.h"
#include "surface/DrawingSurface.h"
#include "zones/NamedZone.h"

namespace {

struct BenchChart {
    ChartState state;
    DrawingSurface surface;
    FixedSelection selection;
    TextCapture texts;
    ChartContext chart{state, surface, selection, texts};

    BenchChart(bool intraday, int year, int month, int day, const char* zone = nullptr) {
        selection.year = year;
        selection.month = month;
        selection.day = day;
        state.tzOffset = 1;
        if (zone) state.localClock = NamedZoneClock::Open(zone);
        state.chartMode = intraday ? "H" : "D";
        state.columns = static_cast<std::int16_t>(intraday ? 24 : selection.monthLength());
        OpenEventDatabases(state, benchdata::EventFiles().folder());
    }
    ~BenchChart() { CloseEventDatabases(state); }
};

// A 31-day month: grid, 496 samples with ticks, 8 queries, lists and circles.
void BM_RedrawChartMonthly(benchmark::State& bench) {
    BenchChart c(false, 2010, 3, 8);
    for (auto _ : bench) {
        RedrawChart(c.chart);
        benchmark::DoNotOptimize(c.surface.Image().constBits());
    }
}
BENCHMARK(BM_RedrawChartMonthly)->Unit(benchmark::kMicrosecond);

// One day: grid, 480 samples, 10 queries, markers, lists and circles.
void BM_RedrawChartIntraday(benchmark::State& bench) {
    BenchChart c(true, 2010, 4, 8);
    for (auto _ : bench) {
        RedrawChart(c.chart);
        benchmark::DoNotOptimize(c.surface.Image().constBits());
    }
}
BENCHMARK(BM_RedrawChartIntraday)->Unit(benchmark::kMicrosecond);

// The same month and day under Europe/Berlin, whose clocks change on 28 March:
// every sample's offset comes from the zone's table.
void BM_RedrawChartMonthlyBerlin(benchmark::State& bench) {
    BenchChart c(false, 2010, 3, 8, "Europe/Berlin");
    for (auto _ : bench) {
        RedrawChart(c.chart);
        benchmark::DoNotOptimize(c.surface.Image().constBits());
    }
}
BENCHMARK(BM_RedrawChartMonthlyBerlin)->Unit(benchmark::kMicrosecond);

void BM_RedrawChartIntradayBerlin(benchmark::State& bench) {
    BenchChart c(true, 2010, 3, 28, "Europe/Berlin");
    for (auto _ : bench) {
        RedrawChart(c.chart);
        benchmark::DoNotOptimize(c.surface.Image().constBits());
    }
}
BENCHMARK(BM_RedrawChartIntradayBerlin)->Unit(benchmark::kMicrosecond);

// The same redraws with the curves from the ephemeris. "Cold" starts each redraw
// without kept nodes (a month or day not drawn before: 21 or 6 nodes of four
// library calls); "warm" redraws a chart whose nodes are kept (a redraw after a
// change of options).
std::shared_ptr<const ephemeris::EphemerisPositionSource> BenchEphemeris(benchmark::State& bench) {
    const std::string folder = ephemeris::EphemerisFolder();
    if (const std::string problem = ephemeris::EphemerisFilesProblem(folder); !problem.empty()) {
        bench.SkipWithError(problem.c_str());
        return nullptr;
    }
    return std::make_shared<const ephemeris::EphemerisPositionSource>(folder);
}

void RedrawWithEphemeris(benchmark::State& bench, bool intraday, bool cold) {
    BenchChart c(intraday, 2010, intraday ? 4 : 3, 8);
    const auto source = BenchEphemeris(bench);
    if (!source) return;
    c.state.positionSource = source;
    for (auto _ : bench) {
        if (cold) source->ClearCache();
        RedrawChart(c.chart);
        benchmark::DoNotOptimize(c.surface.Image().constBits());
    }
}

void BM_RedrawChartMonthlyEphemerisCold(benchmark::State& bench) { RedrawWithEphemeris(bench, false, true); }
BENCHMARK(BM_RedrawChartMonthlyEphemerisCold)->Unit(benchmark::kMicrosecond);
void BM_RedrawChartMonthlyEphemerisWarm(benchmark::State& bench) { RedrawWithEphemeris(bench, false, false); }
BENCHMARK(BM_RedrawChartMonthlyEphemerisWarm)->Unit(benchmark::kMicrosecond);
void BM_RedrawChartIntradayEphemerisCold(benchmark::State& bench) { RedrawWithEphemeris(bench, true, true); }
BENCHMARK(BM_RedrawChartIntradayEphemerisCold)->Unit(benchmark::kMicrosecond);

// The intraday chart at Berlin with Show Altitude: the altitude at all 480
// samples, the day's rises and sets, the lists' horizon lines; the place's nodes
// kept (a redraw after a change of options; budget 1.5 ms median).
void BM_RedrawChartIntradayAltitude(benchmark::State& bench) {
    BenchChart c(true, 2026, 3, 4, "Europe/Berlin");
    const std::string folder = ephemeris::EphemerisFolder();
    if (const std::string problem = ephemeris::EphemerisFilesProblem(folder); !problem.empty()) {
        bench.SkipWithError(problem.c_str());
        return;
    }
    c.state.moonHorizon = ephemeris::OpenMoonHorizon(folder, {52.52, 13.405, 0});
    c.selection.altitude = true;
    for (auto _ : bench) {
        RedrawChart(c.chart);
        benchmark::DoNotOptimize(c.surface.Image().constBits());
    }
}
BENCHMARK(BM_RedrawChartIntradayAltitude)->Unit(benchmark::kMicrosecond);

// The grid alone, for comparison: erase, lines, boxes and 48 to 49 labels.
void BM_DrawChartGridMonthly(benchmark::State& bench) {
    BenchChart c(false, 2010, 3, 8);
    for (auto _ : bench) {
        DrawChartGrid(c.chart);
        benchmark::DoNotOptimize(c.surface.Image().constBits());
    }
}
BENCHMARK(BM_DrawChartGridMonthly)->Unit(benchmark::kMicrosecond);

// The whole chart written as a file's contents: redraw included, as selwick-cli
// render does it. The raster PNG at scale 1 and 3 for comparison.
void BM_RenderChartFile(benchmark::State& bench, ChartFormat format, bool intraday, int scale) {
    BenchChart c(intraday, 2010, 4, 8);
    const ChartDrawing draw = [&](ChartSurface& surface) {
        ChartContext context{c.state, surface, c.selection, c.texts};
        RedrawChart(context);
    };
    for (auto _ : bench) {
        const QByteArray bytes = ChartFileContents(format, draw, scale, QStringLiteral("bench"));
        benchmark::DoNotOptimize(bytes.constData());
    }
}
BENCHMARK_CAPTURE(BM_RenderChartFile, SvgMonthly, ChartFormat::Svg, false, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderChartFile, SvgIntraday, ChartFormat::Svg, true, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderChartFile, PdfMonthly, ChartFormat::Pdf, false, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderChartFile, PdfIntraday, ChartFormat::Pdf, true, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderChartFile, PngMonthly, ChartFormat::Png, false, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderChartFile, PngMonthlyScale3, ChartFormat::Png, false, 3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
