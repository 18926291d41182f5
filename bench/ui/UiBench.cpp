// The window's response times: the worst user action (a click left of the plot in
// January, which draws the chart three times) and start-up to the first chart.
// Each measured run is one action; the median over the repetitions is the figure.
// The program folder is the build's bin folder, so the event files are queried as
// in the program when they have been generated.
#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

#include "chart/ChartRedraw.h"
#include "ui/Form1.h"

namespace {

UiServices BenchServices(const QTemporaryDir& settingsDir, QDate today) {
    UiServices services = SystemUiServices(QStringLiteral(SELWICK_BENCH_PROGRAM_FOLDER));
    services.today = [today] { return today; };
    services.settings = std::make_shared<SettingsFile>(settingsDir.filePath(QStringLiteral("bench.ini")));
    // UT at the first start, whatever the machine's zone, so that runs compare.
    services.systemZoneSources.reset();
    return services;
}

// x in twips left of the monthly plot (which starts at 900).
constexpr float kLeftOfPlot = 300;

void BM_ClickLeftOfPlotInJanuary(benchmark::State& state) {
    QTemporaryDir settingsDir;
    Form1 form(BenchServices(settingsDir, {2010, 1, 15}));
    form.load();
    for (auto _ : state) {
        state.PauseTiming();
        form.HScroll4->setValue(110);  // 1 January 2010
        form.HScroll1->setValue(15);
        state.ResumeTiming();
        form.onChartPressed(Qt::LeftButton, Qt::NoModifier, kLeftOfPlot, 2000);
    }
}
BENCHMARK(BM_ClickLeftOfPlotInJanuary)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(41)
    ->ReportAggregatesOnly(true);

void BM_ClickOnDayToIntraday(benchmark::State& state) {
    QTemporaryDir settingsDir;
    Form1 form(BenchServices(settingsDir, {2010, 4, 8}));
    form.load();
    for (auto _ : state) {
        state.PauseTiming();
        form.onChartPressed(Qt::LeftButton, Qt::NoModifier, 10, 10);  // back to the month
        form.HScroll1->setValue(8);
        state.ResumeTiming();
        form.onChartPressed(Qt::LeftButton, Qt::NoModifier, 900 + 240 * 19 + 100, 2000);  // day 20
    }
}
BENCHMARK(BM_ClickOnDayToIntraday)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(41)
    ->ReportAggregatesOnly(true);

void BM_StartupToFirstChart(benchmark::State& state) {
    for (auto _ : state) {
        QTemporaryDir settingsDir;
        {
            Form1 form(BenchServices(settingsDir, {2010, 4, 8}));
            form.load();
            form.show();
            QApplication::processEvents();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToFirstChart)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(21)
    ->ReportAggregatesOnly(true);

}  // namespace
