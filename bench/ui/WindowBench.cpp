// The chart's redraw in a grown window: one day step (the chart drawn again on the
// exact raster, then at the widget's size) and the paint, at 1600 x 1000 and
// 3840 x 2160 and, for comparison, at the designed size; on the monthly chart
// (whose curves stay as they were) and on the intraday chart (whose curves are new
// at every step). Each measured run is one step; the median over the repetitions
// is the figure. The program folder is the build's bin folder, so the event files
// are queried as in the program when they have been generated.
#include <QApplication>
#include <QCheckBox>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

#include "ui/ChartPicture.h"
#include "ui/Form1.h"

namespace {

void RedrawAndPaint(benchmark::State& state, QSize window, bool intraday) {
    QTemporaryDir settingsDir;
    UiServices services = SystemUiServices(QStringLiteral(SELWICK_BENCH_PROGRAM_FOLDER));
    services.today = [] { return QDate(2010, 4, 8); };
    services.settings = std::make_shared<SettingsFile>(settingsDir.filePath(QStringLiteral("bench.ini")));
    Form1 form(std::move(services));
    form.load();
    if (intraday) form.Check2->setChecked(true);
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

#define SELWICK_DAY_STEP_BENCHMARK(name, window, intraday)                          \
    void name(benchmark::State& state) { RedrawAndPaint(state, window, intraday); } \
    BENCHMARK(name)                                                                 \
        ->Unit(benchmark::kMillisecond)                                             \
        ->UseRealTime()                                                             \
        ->Iterations(1)                                                             \
        ->Repetitions(41)                                                           \
        ->ReportAggregatesOnly(true)

SELWICK_DAY_STEP_BENCHMARK(BM_DayStepAt1600x1000, QSize(1600, 1000), false);
SELWICK_DAY_STEP_BENCHMARK(BM_DayStepAt3840x2160, QSize(3840, 2160), false);
SELWICK_DAY_STEP_BENCHMARK(BM_DayStepAtTheDesignedSize, QSize(), false);
SELWICK_DAY_STEP_BENCHMARK(BM_IntradayDayStepAt1600x1000, QSize(1600, 1000), true);
SELWICK_DAY_STEP_BENCHMARK(BM_IntradayDayStepAt3840x2160, QSize(3840, 2160), true);
SELWICK_DAY_STEP_BENCHMARK(BM_IntradayDayStepAtTheDesignedSize, QSize(), true);

}  // namespace
