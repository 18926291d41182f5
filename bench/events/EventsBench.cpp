// Event reads on event files of the generated size: about 5000 rows a table over
// 1900..2100, indexed on datetime.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "surface/DrawingSurface.h"
#include "chart/FixedSelection.h"
#include "events/DayEvents.h"
#include "events/EventDatabase.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFirstJd = 2415020.5;  // 1900-01-01 0h UT
constexpr double kLastJd = 2488069.5;   // 2100-01-01 0h UT
constexpr int kRowsPerTable = 5000;
constexpr double kApril8 = 2455294.5;   // 2010-04-08 0h UT

void Exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string reason = message ? message : "sqlite3_exec failed";
        sqlite3_free(message);
        throw std::runtime_error(reason);
    }
}

// One file with the given tables, each holding kRowsPerTable events spread evenly
// over the two centuries (one every 14.6 days, about the spacing of the real ones),
// plus one event of each table on 8 April 2010.
void WriteEventFile(const fs::path& path, std::initializer_list<const char*> tables, bool planets) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot create " + path.string());
    }
    Exec(db, "PRAGMA synchronous = OFF; BEGIN");
    const double step = (kLastJd - kFirstJd) / kRowsPerTable;
    int table = 0;
    for (const char* name : tables) {
        Exec(db, std::string("CREATE TABLE ") + name + " (id INTEGER PRIMARY KEY, kind TEXT, info TEXT, datetime REAL)");
        Exec(db, std::string("CREATE INDEX ") + name + "_datetime ON " + name + " (datetime)");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, (std::string("INSERT INTO ") + name + " (kind, info, datetime) VALUES (?, ?, ?)").c_str(),
                           -1, &insert, nullptr);
        for (int i = 0; i <= kRowsPerTable; ++i) {
            const double jd = i < kRowsPerTable ? kFirstJd + step * i + 0.37 * table : kApril8 + 0.3 + 0.1 * table;
            const char* kind = planets ? "Mars" : (i % 2 ? "N" : (table == 0 ? "F" : "S"));
            const std::string info = planets ? "1.38 AU" : (table == 1 ? (i % 2 ? "405123" : "360012") : "Libra 18");
            sqlite3_bind_text(insert, 1, kind, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, info.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 3, jd);
            if (sqlite3_step(insert) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        ++table;
    }
    Exec(db, "COMMIT");
    sqlite3_close(db);
}

// The two files, built once in a temporary folder and removed at exit.
struct EventFiles {
    fs::path folder;
    EventFiles() {
        std::string pattern = (fs::temp_directory_path() / "selwick-events-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        folder = pattern;
        WriteEventFile(folder / "moon.db", {"fullnew", "distance", "declination", "latitude"}, false);
        WriteEventFile(folder / "planets.db", {"distance", "declination"}, true);
    }
    ~EventFiles() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

const EventFiles& Files() {
    static const EventFiles files;
    return files;
}

// One day's window on moon.db's fullnew table, walking over the two centuries so
// that most windows hold no row and some hold one, as the redraws of a session do.
void BM_ReadEventRow_DayWindow(benchmark::State& bench) {
    ChartState state;
    OpenEventDatabases(state, Files().folder.string());
    EventFields fields{};
    double jd = kFirstJd;
    long rows = 0;
    for (auto _ : bench) {
        const EventQueryResult result = ReadEventRow(state, state.moonDb.get(), "fullnew", jd, jd + 1, fields);
        rows += result.Rows().Count();
        jd += 1.37;
        if (jd > kLastJd) jd = kFirstJd;
    }
    benchmark::DoNotOptimize(rows);
    bench.counters["rows/query"] = benchmark::Counter(static_cast<double>(rows) / static_cast<double>(bench.iterations()));
}
BENCHMARK(BM_ReadEventRow_DayWindow);

// The same window on a day that holds a row.
void BM_ReadEventRow_DayWithRow(benchmark::State& bench) {
    ChartState state;
    OpenEventDatabases(state, Files().folder.string());
    EventFields fields{};
    for (auto _ : bench) {
        const EventQueryResult result = ReadEventRow(state, state.moonDb.get(), "fullnew", kApril8, kApril8 + 1, fields);
        if (result.Rows().Count() != 1) bench.SkipWithError("no row on 8 April 2010");
    }
}
BENCHMARK(BM_ReadEventRow_DayWithRow);

// A month's window on planets.db's distance table (two or three rows).
void BM_ForEachEventRow_MonthWindow(benchmark::State& bench) {
    ChartState state;
    OpenEventDatabases(state, Files().folder.string());
    EventFields fields{};
    long runs = 0;
    for (auto _ : bench) {
        ForEachEventRow(state, state.planetsDb.get(), "distance", kApril8 - 7, kApril8 + 23, fields, [&] { ++runs; });
    }
    benchmark::DoNotOptimize(runs);
}
BENCHMARK(BM_ForEachEventRow_MonthWindow);

// A stored moment read as a number, through its 15-digit text form: once for each
// row a read keeps, and again for each marker, circle and listed time.
void BM_FieldValue_NumberOfAMoment(benchmark::State& bench) {
    const FieldValue moments[] = {FieldValue(2422550.6552083334), FieldValue(2455295.3055555555),
                                  FieldValue(2488069.4999884259), FieldValue(2415020.5)};
    double sum = 0;
    std::size_t i = 0;
    for (auto _ : bench) {
        sum += moments[i++ % std::size(moments)].number();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_FieldValue_NumberOfAMoment);

// A chart of 8 April 2010 on the benchmark's files, laid out for mode "H" or "D".
struct EventChart {
    ChartState state;
    DrawingSurface surface;
    FixedSelection selection;
    TextCapture texts;
    ChartContext chart{state, surface, selection, texts};

    explicit EventChart(const char* mode) {
        OpenEventDatabases(state, Files().folder.string());
        selection.year = 2010;
        selection.month = 4;
        selection.day = 8;
        const bool intraday = std::string(mode) == "H";
        state.chartMode = mode;
        state.columns = intraday ? 24 : 30;
        state.columnWidth = intraday ? 300 : 240;
        state.plotLeft = intraday ? 1050 : 900;
        state.plotWidth = 7200;
    }
};

// The event part of one intraday redraw: the markers (4 queries) and the lists (6
// queries and 2 position-model calls), with the day's circles.
void BM_IntradayEvents(benchmark::State& bench) {
    EventChart e("H");
    for (auto _ : bench) {
        EventFields fields{};
        DrawIntradayEventMarkers(e.chart, fields);
        ShowDayEvents(e.chart, fields);
    }
    if (e.texts.lunarEvents.find("Full Moon") == std::string::npos) bench.SkipWithError("no Full Moon listed");
}
BENCHMARK(BM_IntradayEvents);

// The event part of one monthly redraw: the lists and the month's circles.
void BM_MonthlyEvents(benchmark::State& bench) {
    EventChart e("D");
    for (auto _ : bench) {
        EventFields fields{};
        ShowDayEvents(e.chart, fields);
        DrawMonthlyExtremeCircles(e.chart, fields);
    }
}
BENCHMARK(BM_MonthlyEvents);

}  // namespace
