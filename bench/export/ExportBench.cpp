// Exporting every event of event files of the generated size, 1900 to 2100 (some
// 34,000, bench/support/BenchEventFiles.h): reading them, and the whole export
// (read, format, atomic write) in each format.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <string>

#include "bench/support/BenchEventFiles.h"

#include "events/EventDatabase.h"
#include "export/EventExport.h"
#include "export/ExportFormats.h"
#include "output/OutputFile.h"

namespace {

constexpr CivilDate kFirst{1900, 1, 1};
constexpr CivilDate kLast{2100, 12, 31};

void BM_CollectAll(benchmark::State& bench) {
    ChartState state;
    OpenEventDatabases(state, benchdata::EventFiles().folder());  // on UT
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
    OpenEventDatabases(state, benchdata::EventFiles().folder());  // on UT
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
    OpenEventDatabases(state, benchdata::EventFiles().folder());  // on UT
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
