// An eclipse at a place, as an eclipse day's list asks for it: the solar one of
// 12 August 2026 at Madrid and the lunar one of 7 September 2025 at Barcelona,
// beside the library's own local search and circumstances of the solar one
// (swe_sol_eclipse_when_loc and swe_sol_eclipse_how), which the lists used before.
#include <benchmark/benchmark.h>
#include <swephexp.h>

#include "ephemeris/EphemerisPositionSource.h"
#include "ephemeris/MoonHorizonSource.h"
#include "ephemeris/SwissEphemeris.h"

namespace {

constexpr Place kMadrid{40.4168, -3.7038, 650};
constexpr Place kBarcelona{41.3874, 2.1686, 12};
constexpr double kNewMoonUt = 2461265.23403;   // 2026-08-12 17:37 UT
constexpr double kFullMoonUt = 2460926.25625;  // 2025-09-07 18:09 UT

bool Skip(benchmark::State& state) {
    if (ephemeris::EphemerisFilesProblem(ephemeris::kDefaultEphemerisDir).empty()) return false;
    state.SkipWithError("no ephemeris files (Debian package swe-basic-data)");
    return true;
}

void BM_SolarEclipseAtAPlace(benchmark::State& state) {
    if (Skip(state)) return;
    const ephemeris::MoonHorizonSource horizon(ephemeris::kDefaultEphemerisDir, kMadrid);
    // Each time a moment a few milliseconds on, so that none is answered from the
    // eclipses kept.
    int k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(horizon.SolarEclipseNear(kNewMoonUt + 1e-7 * ++k));
}
BENCHMARK(BM_SolarEclipseAtAPlace)->Unit(benchmark::kMillisecond);

void BM_LunarEclipseAtAPlace(benchmark::State& state) {
    if (Skip(state)) return;
    const ephemeris::MoonHorizonSource horizon(ephemeris::kDefaultEphemerisDir, kBarcelona);
    int k = 0;
    for (auto _ : state) {
        horizon.ClearCache();
        benchmark::DoNotOptimize(horizon.LunarEclipseNear(kFullMoonUt + 1e-7 * ++k));
    }
}
BENCHMARK(BM_LunarEclipseAtAPlace)->Unit(benchmark::kMillisecond);

void BM_LibrarySolarEclipseAtAPlace(benchmark::State& state) {
    if (Skip(state)) return;
    ephemeris::UseEphemerisFolder(ephemeris::kDefaultEphemerisDir);
    double geopos[3] = {kMadrid.longitude, kMadrid.latitude, kMadrid.elevationMetres};
    for (auto _ : state) {
        double times[10] = {};
        double attributes[20] = {};
        char error[AS_MAXCH] = "";
        benchmark::DoNotOptimize(swe_sol_eclipse_when_loc(kNewMoonUt - 2, SEFLG_SWIEPH, geopos, times, attributes, 0, error));
        benchmark::DoNotOptimize(swe_sol_eclipse_how(times[0], SEFLG_SWIEPH, geopos, attributes, error));
    }
}
BENCHMARK(BM_LibrarySolarEclipseAtAPlace)->Unit(benchmark::kMillisecond);

// An eclipse day's redraw after the first: the eclipse kept.
void BM_SolarEclipseKept(benchmark::State& state) {
    if (Skip(state)) return;
    const ephemeris::MoonHorizonSource horizon(ephemeris::kDefaultEphemerisDir, kMadrid);
    for (auto _ : state) benchmark::DoNotOptimize(horizon.SolarEclipseNear(kNewMoonUt));
}
BENCHMARK(BM_SolarEclipseKept)->Unit(benchmark::kMicrosecond);

}  // namespace
