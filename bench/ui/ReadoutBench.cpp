// The readout under the pointer: one pointer move over the plot, from the mouse
// event to the status line's text, on the monthly chart, the intraday chart and
// the intraday chart of a named zone. It must stay well under 1 ms a move.
#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "ui/ChartPicture.h"
#include "ui/Form1.h"

namespace {

UiServices ReadoutServices(const QTemporaryDir& settingsDir) {
    UiServices services = SystemUiServices(QStringLiteral(SELWICK_BENCH_PROGRAM_FOLDER));
    services.today = [] { return QDate(2010, 3, 28); };
    services.settings = std::make_shared<SettingsFile>(settingsDir.filePath(QStringLiteral("bench.ini")));
    services.systemZoneSources.reset();
    return services;
}

// Moves the pointer across the plot, one pixel a move, as a hand does.
void MovePointer(benchmark::State& state, Form1& form, int leftPixels, int widthPixels) {
    int step = 0;
    for (auto _ : state) {
        const QPointF at(leftPixels + step % widthPixels, 150);
        QMouseEvent move(QEvent::MouseMove, at, form.Picture9->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(form.Picture9, &move);
        ++step;
    }
}

void BM_ReadoutMonthly(benchmark::State& state) {
    QTemporaryDir settingsDir;
    Form1 form(ReadoutServices(settingsDir));
    form.load();
    MovePointer(state, form, 60, 16 * 31);
}
BENCHMARK(BM_ReadoutMonthly)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReadoutIntraday(benchmark::State& state) {
    QTemporaryDir settingsDir;
    Form1 form(ReadoutServices(settingsDir));
    form.load();
    form.Check2->setChecked(true);
    MovePointer(state, form, 70, 20 * 24);
}
BENCHMARK(BM_ReadoutIntraday)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReadoutIntradayNamedZone(benchmark::State& state) {
    QTemporaryDir settingsDir;
    Form1 form(ReadoutServices(settingsDir));
    form.load();
    form.chooseNamedZone(QStringLiteral("Europe/Berlin"));
    form.Check2->setChecked(true);
    MovePointer(state, form, 70, 20 * 23);
}
BENCHMARK(BM_ReadoutIntradayNamedZone)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Over the ticks and circles above the monthly plot, once the chart's marks are
// read (the first move after a redraw reads them: BM_MarksFirstRead).
void BM_ReadoutOverMarks(benchmark::State& state) {
    QTemporaryDir settingsDir;
    Form1 form(ReadoutServices(settingsDir));
    form.load();
    form.markAt({60, 35});
    int step = 0;
    for (auto _ : state) {
        const QPointF at(60 + step % (16 * 31), 35);
        QMouseEvent move(QEvent::MouseMove, at, form.Picture9->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(form.Picture9, &move);
        ++step;
    }
}
BENCHMARK(BM_ReadoutOverMarks)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The first move over the marks after a redraw: the month's events read from
// the event files of the bin folder.
void BM_MarksFirstRead(benchmark::State& state) {
    QTemporaryDir settingsDir;
    Form1 form(ReadoutServices(settingsDir));
    form.load();
    for (auto _ : state) {
        state.PauseTiming();
        form.HScroll1->setValue(form.HScroll1->value() == 1 ? 2 : 1);  // a redraw
        state.ResumeTiming();
        benchmark::DoNotOptimize(form.markAt({60, 35}));
    }
}
BENCHMARK(BM_MarksFirstRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(21)->ReportAggregatesOnly(true);

}  // namespace
