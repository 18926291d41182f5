// The chart's redraw in a grown window: one day step (the chart drawn again on the
// exact raster, then at the widget's size) and the paint, at 1600 x 1000 and, for
// comparison, at the designed size. Each measured run is one step; the median over
// the repetitions is the figure. The program folder is the build's bin folder, so
// the event files are queried as in the program when they have been generated.
#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

#include "ui/ChartPicture.h"
#include "ui/Form1.h"

namespace {

void RedrawAndPaint(benchmark::State& state, QSize window) {
    QTemporaryDir settingsDir;
    UiServices services = SystemUiServices(QStringLiteral(SELWICK_BENCH_PROGRAM_FOLDER));
    services.today = [] { return QDate(2010, 4, 8); };
    services.settings = std::make_shared<SettingsFile>(settingsDir.filePath(QStringLiteral("bench.ini")));
    Form1 form(std::move(services));
    form.load();
    if (window.isValid()) form.resize(window);
    form.show();
    QApplication::processEvents();
    int day = 8;
    for (auto _ : state) {
        day = day == 8 ? 9 : 8;
        form.HScroll1->setValue(day);
        form.Picture9->repaint();
    }
    state.counters["chartWidth"] = form.Picture9->width();
    state.counters["chartHeight"] = form.Picture9->height();
}

void BM_DayStepAt1600x1000(benchmark::State& state) { RedrawAndPaint(state, {1600, 1000}); }
BENCHMARK(BM_DayStepAt1600x1000)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(41)
    ->ReportAggregatesOnly(true);

void BM_DayStepAtTheDesignedSize(benchmark::State& state) { RedrawAndPaint(state, {}); }
BENCHMARK(BM_DayStepAtTheDesignedSize)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(41)
    ->ReportAggregatesOnly(true);

}  // namespace
