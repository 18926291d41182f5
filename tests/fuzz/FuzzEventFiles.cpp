// Fuzz target: the event reading path, from the files to the lists and marks.
//
// The first byte picks the mode. Raw mode (even): the rest is split into the bytes
// of moon.db and planets.db, damaged files as a user might have them. Row mode
// (odd): the rest is read as rows with arbitrary kinds, texts and moments (null,
// text, integer or real) and inserted into well-formed tables, so that the lists
// and marks meet every value a valid file could hold. Either way the files are
// opened as the window opens them and one intraday and one monthly day of events
// are read, listed and drawn. The files must come out of it unchanged.
#include <sqlite3.h>

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "state/ChartContext.h"
#include "chart/ChartRedraw.h"
#include "surface/DrawingSurface.h"
#include "chart/FixedSelection.h"
#include "events/EventDatabase.h"

namespace fs = std::filesystem;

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

const fs::path& Folder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "selwick-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        return fs::path(pattern);
    }();
    return folder;
}

void WriteBytes(const fs::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Well-formed tables filled with the rows the input describes.
void WriteRows(Reader& in) {
    const char* const kTables[] = {"fullnew", "distance", "declination", "latitude"};
    for (const char* file : {"moon.db", "planets.db"}) {
        const fs::path path = Folder() / file;
        fs::remove(path);
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_exec(db, "PRAGMA synchronous=OFF; PRAGMA journal_mode=OFF; BEGIN;", nullptr, nullptr, nullptr);
        for (const char* table : kTables) {
            const std::string create = std::string("CREATE TABLE ") + table +
                                       " (utc TEXT, kind TEXT, info TEXT, datetime REAL);";
            sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
        }
        const int rows = in.byte() % 12;
        for (int r = 0; r < rows && !in.empty(); ++r) {
            const std::string sql = std::string("INSERT INTO ") + kTables[in.byte() % 4] +
                                    " VALUES ('', ?1, ?2, ?3)";
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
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
            sqlite3_finalize(stmt);
        }
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
}

// One whole redraw, as the window makes it, on the files in Folder().
void ReadAndDraw(const std::string& mode) {
    ChartState state;
    OpenEventDatabases(state, Folder().string());
    DrawingSurface surface;
    FixedSelection selection;
    selection.year = 2010;
    selection.month = 4;
    selection.day = 8;
    TextCapture texts;
    ChartContext chart{state, surface, selection, texts};
    state.chartMode = mode;
    state.tzOffset = 5.5f;
    state.columns = static_cast<std::int16_t>(mode == "H" ? 24 : selection.monthLength());
    RedrawChart(chart);
    CloseEventDatabases(state);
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
    if (size == 0) return 0;

    Reader in{data, size, 1};
    if (data[0] % 2 == 0) {
        const std::size_t rest = size - 1;
        const std::size_t split = rest == 0 ? 0 : (data[0] / 2u * rest / 128u) % (rest + 1);
        WriteBytes(Folder() / "moon.db", data + 1, split);
        WriteBytes(Folder() / "planets.db", data + 1 + split, rest - split);
    } else {
        WriteRows(in);
    }
    const auto before = fs::last_write_time(Folder() / "moon.db");
    const auto sizeBefore = fs::file_size(Folder() / "moon.db");
    ReadAndDraw("H");
    ReadAndDraw("D");
    if (fs::last_write_time(Folder() / "moon.db") != before ||
        fs::file_size(Folder() / "moon.db") != sizeBefore) {
        std::abort();  // reading must never write to an event file
    }
    return 0;
}
