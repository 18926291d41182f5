// The almanac of a year at a place (selwick-cli almanac): every rise, set and
// transit of 2026 at Berlin on Europe/Berlin's clock, with the table as text,
// from a horizon source without nodes (as the command starts); and the same at
// Tromsø, where the Moon stays up or down for days and the search brackets the
// limb's turns near the horizon.
#include <benchmark/benchmark.h>

#include "ephemeris/EphemerisPositionSource.h"
#include "ephemeris/MoonHorizonSource.h"
#include "export/Almanac.h"
#include "zones/NamedZone.h"

namespace {

void Year(benchmark::State& bench, const Place& place, const char* zone) {
    std::shared_ptr<const ephemeris::MoonHorizonSource> horizon;
    try {
        horizon = std::make_shared<const ephemeris::MoonHorizonSource>(ephemeris::kDefaultEphemerisDir, place);
    } catch (const ephemeris::EphemerisUnavailable& e) {
        bench.SkipWithError(e.what());
        return;
    }
    ChartState state;
    state.localClock = NamedZoneClock::Open(zone);
    state.moonHorizon = horizon;
    for (auto _ : bench) {
        horizon->ClearCache();
        const Almanac almanac = ComputeAlmanac(state, 2026, "", place);
        benchmark::DoNotOptimize(RenderAlmanacText(almanac).data());
    }
}

void BM_AlmanacYearBerlin(benchmark::State& bench) { Year(bench, {52.52, 13.405, 0}, "Europe/Berlin"); }
BENCHMARK(BM_AlmanacYearBerlin)->Unit(benchmark::kMillisecond);

void BM_AlmanacYearTromso(benchmark::State& bench) { Year(bench, {69.65, 18.96, 0}, "Europe/Oslo"); }
BENCHMARK(BM_AlmanacYearTromso)->Unit(benchmark::kMillisecond);

}  // namespace
