// Exporting every event of the build's event files, 1900 to 2100 (about 30,000):
// reading them, and the whole export (read, format, atomic write) in each format.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>

#include "events/EventDatabase.h"
#include "export/EventExport.h"
#include "export/ExportFormats.h"
#include "output/OutputFile.h"

namespace {

constexpr CivilDate kFirst{1900, 1, 1};
constexpr CivilDate kLast{2100, 12, 31};

// The build's event files, opened on UT; false (with the reason in state) when
// they are not there.
bool OpenBuildFiles(ChartState& state, benchmark::State& bench) {
    const QString bin = QStringLiteral(SELWICK_BIN_DIR);
    if (!QFile::exists(bin + "/moon.db") || !QFile::exists(bin + "/planets.db")) {
        bench.SkipWithError("no moon.db and planets.db in the build's bin folder");
        return false;
    }
    OpenEventDatabases(state, bin.toStdString());
    return true;
}

void BM_CollectAll(benchmark::State& bench) {
    ChartState state;
    if (!OpenBuildFiles(state, bench)) return;
    for (auto _ : bench) {
        const EventExport events = CollectEvents(state, kFirst, kLast);
        benchmark::DoNotOptimize(events.events.data());
        bench.counters["events"] = static_cast<double>(events.events.size());
    }
    CloseEventDatabases(state);
}
BENCHMARK(BM_CollectAll)->Unit(benchmark::kMillisecond);

void BM_RenderAll(benchmark::State& bench, ExportFormat format) {
    ChartState state;
    if (!OpenBuildFiles(state, bench)) return;
    const EventExport events = CollectEvents(state, kFirst, kLast);
    for (auto _ : bench) {
        const QByteArray bytes = RenderEvents(events, format);
        benchmark::DoNotOptimize(bytes.data());
    }
    CloseEventDatabases(state);
}
BENCHMARK_CAPTURE(BM_RenderAll, ics, ExportFormat::Ics)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderAll, csv, ExportFormat::Csv)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderAll, json, ExportFormat::Json)->Unit(benchmark::kMillisecond);

void BM_ExportAll(benchmark::State& bench, ExportFormat format) {
    ChartState state;
    if (!OpenBuildFiles(state, bench)) return;
    QTemporaryDir dir;
    const std::string path =
        QDir(dir.path()).filePath(QStringLiteral("events.")).toStdString() + ExportExtension(format);
    for (auto _ : bench) {
        const EventExport events = CollectEvents(state, kFirst, kLast);
        const QByteArray bytes = RenderEvents(events, format);
        if (!WriteOutputFile(path, bytes)) bench.SkipWithError("cannot write the export");
        bench.counters["bytes"] = static_cast<double>(bytes.size());
    }
    CloseEventDatabases(state);
}
BENCHMARK_CAPTURE(BM_ExportAll, ics, ExportFormat::Ics)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportAll, csv, ExportFormat::Csv)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportAll, json, ExportFormat::Json)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
