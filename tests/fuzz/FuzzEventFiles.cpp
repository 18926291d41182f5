// Fuzz target: the event reading path, from the files to the lists and marks.
//
// The first byte picks the mode. Raw mode (even): the rest is split into the bytes
// of moon.db and planets.db, damaged files as a user might have them. Row mode
// (odd): the rest is read as rows with arbitrary kinds, texts and moments (null,
// text, integer or real) and inserted into well-formed tables, so that the lists
// and marks meet every value a valid file could hold. Either way the two files are
// held in memory and opened read-only as the window opens files
// (OpenEventDatabaseImages: the same checks and contract checks), and one intraday
// and one monthly day of events are read, listed and drawn. The bytes must come
// out of it unchanged.
//
// Speed: each input runs only the steps of RedrawChart that read the files (the
// intraday markers, the day's lists and circles, the monthly circles), on a state
// and surface that one whole redraw of each chart set up at start; the grid and
// the curves, which no file changes, would cost twenty times as much.
#include <sqlite3.h>

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "chart/ChartRedraw.h"
#include "chart/FixedSelection.h"
#include "events/DayEvents.h"
#include "events/EventDatabase.h"
#include "state/ChartContext.h"
#include "state/ChartPalette.h"
#include "surface/DrawingSurface.h"

namespace {

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool empty() const { return at >= size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    std::string text() {
        const std::size_t n = byte() % 24;
        std::string s;
        for (std::size_t i = 0; i < n && !empty(); ++i) s.push_back(static_cast<char>(byte()));
        return s;
    }
    double number() {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits = bits << 8 | byte();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
};

using Image = std::vector<std::uint8_t>;

// The four tables of a well-formed event file, empty: the image that WriteRows fills.
const Image& EmptyTables() {
    static const Image image = [] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        for (const char* table : {"fullnew", "distance", "declination", "latitude"}) {
            const std::string create = std::string("CREATE TABLE ") + table +
                                       " (utc TEXT, kind TEXT, info TEXT, datetime REAL);";
            sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
        }
        sqlite3_int64 size = 0;
        unsigned char* bytes = sqlite3_serialize(db, "main", &size, 0);
        if (bytes == nullptr) std::abort();
        Image copy(bytes, bytes + size);
        sqlite3_free(bytes);
        sqlite3_close(db);
        return copy;
    }();
    return image;
}

// Well-formed tables filled with the rows the input describes, built in memory
// from EmptyTables(): the image of each file.
void WriteRows(Reader& in, Image& moon, Image& planets) {
    const char* const kInserts[] = {"INSERT INTO fullnew VALUES ('', ?1, ?2, ?3)",
                                    "INSERT INTO distance VALUES ('', ?1, ?2, ?3)",
                                    "INSERT INTO declination VALUES ('', ?1, ?2, ?3)",
                                    "INSERT INTO latitude VALUES ('', ?1, ?2, ?3)"};
    for (Image* image : {&moon, &planets}) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        const Image& empty = EmptyTables();
        auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(empty.size()));
        std::memcpy(copy, empty.data(), empty.size());
        const auto size = static_cast<sqlite3_int64>(empty.size());
        sqlite3_deserialize(db, "main", copy, size, size,
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
        sqlite3_stmt* inserts[4] = {};
        const int rows = in.byte() % 12;
        for (int r = 0; r < rows && !in.empty(); ++r) {
            sqlite3_stmt*& stmt = inserts[in.byte() % 4];
            if (stmt == nullptr) {
                sqlite3_prepare_v2(db, kInserts[&stmt - inserts], -1, &stmt, nullptr);
            }
            const std::string kind = in.byte() % 2 ? std::string(1, "NFSAP"[in.byte() % 5]) : in.text();
            const std::string info = in.text();
            sqlite3_bind_text(stmt, 1, kind.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 2, info.c_str(), -1, SQLITE_TRANSIENT);
            // Most moments fall on the days read below, so that they reach the lists.
            switch (in.byte() % 5) {
            case 0: sqlite3_bind_null(stmt, 3); break;
            case 1: sqlite3_bind_text(stmt, 3, info.c_str(), -1, SQLITE_TRANSIENT); break;
            case 2: sqlite3_bind_double(stmt, 3, in.number()); break;
            case 3: sqlite3_bind_int64(stmt, 3, 2455294 + in.byte() % 32); break;
            default: sqlite3_bind_double(stmt, 3, 2455287.5 + in.byte() / 8.0); break;
            }
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
        for (sqlite3_stmt* stmt : inserts) sqlite3_finalize(stmt);
        sqlite3_int64 written = 0;
        unsigned char* bytes = sqlite3_serialize(db, "main", &written, SQLITE_SERIALIZE_NOCOPY);
        if (bytes == nullptr) std::abort();
        image->assign(bytes, bytes + written);
        sqlite3_close(db);
    }
}

// The window's chart of 8 April 2010 at UT+5:30 in one mode, as one whole
// RedrawChart (without event files) leaves it.
struct DrawnChart {
    ChartState state;
    DrawingSurface surface;
    FixedSelection selection;

    explicit DrawnChart(const std::string& mode) {
        selection.year = 2010;
        selection.month = 4;
        selection.day = 8;
        state.chartMode = mode;
        state.tzOffset = 5.5f;
        state.columns = static_cast<std::int16_t>(mode == "H" ? 24 : selection.monthLength());
        TextCapture texts;
        ChartContext chart{state, surface, selection, texts};
        RedrawChart(chart);
    }
};

// The steps of RedrawChart that read the event files, in its order, on the
// databases of state.
void ReadAndDraw(DrawnChart& drawn, const ChartState& databases) {
    ChartState state = drawn.state;
    state.moonDb = databases.moonDb;
    state.planetsDb = databases.planetsDb;
    state.phaseText.clear();
    state.planetEventsText.clear();
    DrawingSurface& g = drawn.surface;
    g.ForeColor(chart::kBlack);
    g.DrawWidth(1);
    g.FillStyle(1);
    TextCapture texts;
    ChartContext chart{state, g, drawn.selection, texts};
    EventFields fields{};
    if (state.chartMode == "H") DrawIntradayEventMarkers(chart, fields);
    ShowDayEvents(chart, fields);
    if (state.chartMode == "D") DrawMonthlyExtremeCircles(chart, fields);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_event_files";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    static DrawnChart intraday("H");
    static DrawnChart monthly("D");
    if (size == 0) return 0;

    Reader in{data, size, 1};
    Image moon;
    Image planets;
    if (data[0] % 2 == 0) {
        const std::size_t rest = size - 1;
        const std::size_t split = rest == 0 ? 0 : (data[0] / 2u * rest / 128u) % (rest + 1);
        moon.assign(data + 1, data + 1 + split);
        planets.assign(data + 1 + split, data + size);
    } else {
        WriteRows(in, moon, planets);
    }
    const Image moonBefore = moon;
    const Image planetsBefore = planets;
    // Opened once, as the window opens them at start and then redraws.
    ChartState databases;
    OpenEventDatabaseImages(databases, "/opt/selwick", moon, planets);
    ReadAndDraw(intraday, databases);
    ReadAndDraw(monthly, databases);
    CloseEventDatabases(databases);
    if (moon != moonBefore || planets != planetsBefore) {
        std::abort();  // reading must never write to an event file
    }
    return 0;
}
