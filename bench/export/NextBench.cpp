// selwick-cli next full --count 1000 without the process: the next 1000 Full
// Moons from 2000-01-01 out of the build's moon.db (about 81 years of events).
#include <benchmark/benchmark.h>

#include <QFile>

#include "events/EventDatabase.h"
#include "export/NextEvents.h"

namespace {

void BM_NextFullMoons(benchmark::State& bench) {
    const QString bin = QStringLiteral(SELWICK_BIN_DIR);
    if (!QFile::exists(bin + "/moon.db")) {
        bench.SkipWithError("no moon.db in the build's bin folder");
        return;
    }
    ChartState state;
    OpenEventDatabases(state, bin.toStdString());
    const NextKind& full = *NextKindNamed("full");
    for (auto _ : bench) {
        const NextEvents found = CollectNextEvents(state, CivilDate{2000, 1, 1}, full, 1000);
        benchmark::DoNotOptimize(found.events.events.data());
        bench.counters["events"] = static_cast<double>(found.events.events.size());
    }
    CloseEventDatabases(state);
}
BENCHMARK(BM_NextFullMoons)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
