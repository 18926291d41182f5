// Small event files built in a temporary folder, and a chart to draw the events on.
#pragma once

#include <sqlite3.h>

#include <QImage>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "astro/DayNumbers.h"
#include "state/ChartContext.h"
#include "surface/DrawingSurface.h"
#include "chart/FixedSelection.h"
#include "events/EventDatabase.h"
#include "events/EventKinds.h"

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "selwick-events-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

// Creates (or extends) the SQLite file at path by running sql; throws on failure.
inline void WriteDatabase(const fs::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string failure;
    if (rc != SQLITE_OK) {
        failure = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    } else {
        char* message = nullptr;
        // One transaction without syncs: the fixtures are built many times over.
        const std::string script = "PRAGMA synchronous = OFF; BEGIN; " + sql + " COMMIT;";
        if (sqlite3_exec(db, script.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            failure = message ? message : "sqlite3_exec failed";
            sqlite3_free(message);
        }
    }
    sqlite3_close(db);
    if (!failure.empty()) throw std::runtime_error(path.string() + ": " + failure + "\n" + sql);
}

// An event table as the files hold them: four columns, the moment in `datetime`
// (here the first column) and again in the fourth, indexed on datetime.
inline std::string EventTable(const std::string& table) {
    return "CREATE TABLE " + table + " (datetime REAL, kind TEXT, info, moment);" + "CREATE INDEX " +
           table + "_datetime ON " + table + " (datetime);";
}

// A Julian date as an SQL literal that reads back as the same double.
inline std::string SqlNumber(double value) {
    char buffer[40];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

inline std::string SqlText(const std::string& text) { return "'" + text + "'"; }

// One event row: kind and info are SQL literals ("'N'", "405123", "NULL").
inline std::string EventRowSql(const std::string& table, double jdUt, const std::string& kind,
                               const std::string& info) {
    return "INSERT INTO " + table + " VALUES (" + SqlNumber(jdUt) + ", " + kind + ", " + info + ", " +
           SqlNumber(jdUt) + ");";
}

// Every table of the file, as the table of event kinds lists them.
inline std::string EventSchema(events::EventFile file) {
    std::string sql;
    for (const events::EventTable& t : events::kEventTables)
        if (t.file == file) sql += EventTable(std::string(t.table));
    return sql;
}

inline const std::string kMoonSchema = EventSchema(events::EventFile::Moon);
inline const std::string kPlanetsSchema = EventSchema(events::EventFile::Planets);

// Colour 0x00BBGGRR as the surface's image holds it.
inline QRgb ImageColour(std::uint32_t bbggrr) {
    return qRgb(static_cast<int>(bbggrr & 0xFF), static_cast<int>((bbggrr >> 8) & 0xFF),
                static_cast<int>((bbggrr >> 16) & 0xFF));
}

inline int Pixel(double twips) { return static_cast<int>(std::nearbyint(twips / DrawingSurface::kTwipsPerPixel)); }

// Columns of the image's row (given in twips) that hold colour.
inline std::vector<int> ColumnsWith(const QImage& image, double yTwips, std::uint32_t bbggrr) {
    std::vector<int> columns;
    const int y = Pixel(yTwips);
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) == ImageColour(bbggrr)) columns.push_back(x);
    }
    return columns;
}

// Centre columns of the runs of colour in the image's row (given in twips): one
// entry per mark drawn across that row.
inline std::vector<int> RunCentres(const QImage& image, double yTwips, std::uint32_t bbggrr) {
    std::vector<int> centres;
    const std::vector<int> columns = ColumnsWith(image, yTwips, bbggrr);
    for (std::size_t i = 0; i < columns.size();) {
        std::size_t j = i;
        while (j + 1 < columns.size() && columns[j + 1] == columns[j] + 1) ++j;
        centres.push_back((columns[i] + columns[j]) / 2);
        i = j + 1;
    }
    return centres;
}

// One chart with its two event files in a temporary folder.
struct ChartFixture {
    TempFolder folder;
    ChartState state;
    DrawingSurface surface;
    FixedSelection selection;
    TextCapture texts;
    ChartContext chart{state, surface, selection, texts};
    EventFields fields{};

    // Writes moon.db and planets.db (each with all its tables, then the given
    // rows) and opens them.
    void Open(const std::string& moonRows, const std::string& planetsRows) {
        WriteDatabase(folder / "moon.db", kMoonSchema + moonRows);
        WriteDatabase(folder / "planets.db", kPlanetsSchema + planetsRows);
        OpenEventDatabases(state, folder.str());
    }

    void Select(int year, int month, int day, float tzOffset) {
        selection.year = year;
        selection.month = month;
        selection.day = day;
        state.tzOffset = tzOffset;
    }

    // The geometry that the grid writes for each chart.
    void Intraday() {
        state.chartMode = "H";
        state.columns = 24;
        state.columnWidth = 300;
        state.plotLeft = 1050;
        state.plotWidth = 7200;
    }
    void Monthly() {
        state.chartMode = "D";
        state.columns = static_cast<std::int16_t>(selection.monthLength());
        state.columnWidth = 240;
        state.plotLeft = 900;
        state.plotWidth = static_cast<std::int16_t>(state.columns * 240);
    }
};
