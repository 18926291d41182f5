// Cost of the event generator: one year of every event on one thread (the whole
// default span of 201 years costs about 200 times as much, shared by the
// threads), and the contract check of the files of one year.
#include "EventFiles.h"
#include "EventGenerator.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace selwick::eventgen;

namespace {

void BM_GenerateOneYearOneThread(benchmark::State& state) {
    GeneratorOptions options;
    options.fromYear = options.toYear = 2000;
    options.threads = 1;
    for (auto _ : state) {
        GeneratedEvents events = GenerateEvents(options);
        benchmark::DoNotOptimize(events);
    }
}
BENCHMARK(BM_GenerateOneYearOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VerifyOneYear(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "selwick-eventgen-bench-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    GeneratorOptions options;
    options.fromYear = options.toYear = 2000;
    const GeneratedEvents events = GenerateEvents(options);
    WriteEventFiles(dir, {&events.moon, &events.planets});
    for (auto _ : state) {
        VerifyReport report = VerifyEventFiles(dir);
        benchmark::DoNotOptimize(report);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_VerifyOneYear)->Unit(benchmark::kMillisecond);

}  // namespace
