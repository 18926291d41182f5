// Event files for tests and benchmarks: SQLite files in the layout of the
// event files (every table of kEventTables, four columns, indexed on datetime)
// built from SQL in a temporary folder.
#pragma once

#include <sqlite3.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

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
