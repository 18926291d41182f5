// A day's rise, transit and set at Berlin: the horizon source (cold, with its
// nodes computed afresh, and warm) against three direct swe_rise_trans calls;
// and a year of days, each way; and a year at 66.5 N, where the limb turns near
// the horizon on many days and the search brackets those turns.
#include <benchmark/benchmark.h>
#include <swephexp.h>

#include "ephemeris/EphemerisPositionSource.h"
#include "ephemeris/MoonHorizonSource.h"
#include "ephemeris/SwissEphemeris.h"

namespace {

constexpr Place kBerlin{52.52, 13.405, 0};
constexpr double kFirstDayUt = 2461041.5;  // 2026-01-01 0h UT

bool Skip(benchmark::State& state) {
    if (ephemeris::EphemerisFilesProblem(ephemeris::kDefaultEphemerisDir).empty()) return false;
    state.SkipWithError("no ephemeris files (Debian package swe-basic-data)");
    return true;
}

void BM_HorizonDayCold(benchmark::State& state) {
    if (Skip(state)) return;
    const ephemeris::MoonHorizonSource horizon(ephemeris::kDefaultEphemerisDir, kBerlin);
    int day = 0;
    for (auto _ : state) {
        horizon.ClearCache();
        const double from = kFirstDayUt + (day++ % 365);
        benchmark::DoNotOptimize(horizon.EventsBetween(from, from + 1));
    }
}
BENCHMARK(BM_HorizonDayCold)->Unit(benchmark::kMicrosecond);

void BM_HorizonDayWarm(benchmark::State& state) {
    if (Skip(state)) return;
    const ephemeris::MoonHorizonSource horizon(ephemeris::kDefaultEphemerisDir, kBerlin);
    horizon.EventsBetween(kFirstDayUt, kFirstDayUt + 1);
    for (auto _ : state) benchmark::DoNotOptimize(horizon.EventsBetween(kFirstDayUt, kFirstDayUt + 1));
}
BENCHMARK(BM_HorizonDayWarm)->Unit(benchmark::kMicrosecond);

void BM_HorizonYear(benchmark::State& state) {
    if (Skip(state)) return;
    const ephemeris::MoonHorizonSource horizon(ephemeris::kDefaultEphemerisDir, kBerlin);
    for (auto _ : state) {
        horizon.ClearCache();
        for (int d = 0; d < 365; ++d) benchmark::DoNotOptimize(horizon.EventsBetween(kFirstDayUt + d, kFirstDayUt + d + 1));
    }
}
BENCHMARK(BM_HorizonYear)->Unit(benchmark::kMillisecond);

void BM_HorizonYearArctic(benchmark::State& state) {
    if (Skip(state)) return;
    const ephemeris::MoonHorizonSource horizon(ephemeris::kDefaultEphemerisDir, {66.5, 15, 0});
    for (auto _ : state) {
        horizon.ClearCache();
        for (int d = 0; d < 365; ++d) benchmark::DoNotOptimize(horizon.EventsBetween(kFirstDayUt + d, kFirstDayUt + d + 1));
    }
}
BENCHMARK(BM_HorizonYearArctic)->Unit(benchmark::kMillisecond);

// The day's three events as three library searches from the day's start.
void DirectDay(double from) {
    double geopos[3] = {kBerlin.longitude, kBerlin.latitude, kBerlin.elevationMetres};
    char error[AS_MAXCH];
    for (const int32 kind : {SE_CALC_RISE, SE_CALC_MTRANSIT, SE_CALC_SET}) {
        double found = 0;
        swe_rise_trans(from, SE_MOON, nullptr, SEFLG_SWIEPH, kind, geopos, 1013.25, 10, &found, error);
        benchmark::DoNotOptimize(found);
    }
}

void BM_DirectDay(benchmark::State& state) {
    if (Skip(state)) return;
    ephemeris::UseEphemerisFolder(ephemeris::kDefaultEphemerisDir);
    int day = 0;
    for (auto _ : state) DirectDay(kFirstDayUt + (day++ % 365));
}
BENCHMARK(BM_DirectDay)->Unit(benchmark::kMicrosecond);

void BM_DirectYear(benchmark::State& state) {
    if (Skip(state)) return;
    ephemeris::UseEphemerisFolder(ephemeris::kDefaultEphemerisDir);
    for (auto _ : state)
        for (int d = 0; d < 365; ++d) DirectDay(kFirstDayUt + d);
}
BENCHMARK(BM_DirectYear)->Unit(benchmark::kMillisecond);

}  // namespace
