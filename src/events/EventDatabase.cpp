#include "events/EventDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

struct ConnectionCloser {
    // Every statement is finalized before its connection goes, so sqlite3_close_v2
    // closes at once; it cannot fail on a valid handle.
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer {
    // On the error paths only: sqlite3_finalize then repeats the error already taken.
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Finalizes a statement that ran to its end; false (with the reason) when SQLite
// reports an error that the steps did not.
bool Finalize(Statement& stmt, sqlite3* db, std::string& reason) {
    const int rc = sqlite3_finalize(stmt.release());
    if (rc != SQLITE_OK) {
        reason = sqlite3_errmsg(db);
        return false;
    }
    return true;
}

// How long a query waits for another program's lock on the file before it fails.
// Nothing else writes the event files in place (selwick-events renames a new file
// over the old one), so a lock is rare and brief; one that lasts longer is reported
// rather than waited out at every query of every redraw.
constexpr int kLockWaitMs = 200;

bool IsLock(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// SQLite's reason, with the system's where SQLite's alone is vague: "unable to open
// database file (Permission denied)".
std::string Reason(sqlite3* db) {
    std::string reason = sqlite3_errmsg(db);
    const int systemError = sqlite3_system_errno(db);
    if ((sqlite3_extended_errcode(db) & 0xFF) == SQLITE_CANTOPEN && systemError != 0) {
        reason += std::string(" (") + std::strerror(systemError) + ")";
    }
    return reason;
}

bool OnlyBlanksAndSemicolons(const char* text) {
    for (; text && *text; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n' && *text != ';') return false;
    }
    return true;
}

FieldValue ColumnValue(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return FieldValue(static_cast<std::int64_t>(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return FieldValue(sqlite3_column_double(stmt, column));
    case SQLITE_NULL:
        return FieldValue::null();
    default: {  // SQLITE_TEXT, SQLITE_BLOB: the bytes as they are
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        const int size = sqlite3_column_bytes(stmt, column);
        return FieldValue(std::string(bytes ? bytes : "", bytes ? static_cast<std::size_t>(size) : 0));
    }
    }
}

}  // namespace

struct EventDatabase::Handle {
    Connection db;
    bool waitsForLocks = false;

    // A query waits for a lock only while the file was not found locked by the
    // query before: a lock that stays costs one wait, not one per query.
    void NoteLocked(bool locked) {
        if (waitsForLocks == !locked) return;
        waitsForLocks = !locked;
        sqlite3_busy_timeout(db.get(), waitsForLocks ? kLockWaitMs : 0);
    }
};

// Gives the two reads of this file access to a result's rows.
struct EventResultAccess {
    static void SetProblem(EventQueryResult& result, std::string problem) { result.problem_ = std::move(problem); }

    // Leaves out every row whose fourth value does not read as a finite number;
    // returns how many.
    static std::size_t DropRowsWithoutMoment(EventQueryResult& result) {
        auto& rows = result.rows_.rows;
        const auto kept = std::remove_if(rows.begin(), rows.end(), [](const EventRow& row) {
            if (row.values.size() < 4) return true;
            bool valid = false;
            const double moment = row.values[3].number(&valid);
            return !valid || !std::isfinite(moment);
        });
        const auto dropped = static_cast<std::size_t>(rows.end() - kept);
        rows.erase(kept, rows.end());
        return dropped;
    }
};

EventDatabase::EventDatabase() = default;
EventDatabase::~EventDatabase() = default;

std::string EventDatabase::fileName() const { return fs::path(path_).filename().string(); }

std::string EventDatabase::folder() const {
    const std::string parent = fs::path(path_).parent_path().string();
    return parent.empty() ? std::string(".") : parent;
}

bool EventDatabase::isOpen() const { return handle_ != nullptr; }

void EventDatabase::Open(const std::string& path) {
    handle_.reset();
    path_ = path;
    error_.clear();
    openError_.clear();
    contractProblem_.clear();

    auto fail = [this](const std::string& reason) {
        openError_ = reason;
        error_ = reason;
    };
    const std::string where = fileName() + " in " + folder();

    // Checked first so that the message can say plainly what is wrong; the
    // read-only flag below would refuse to create the file all the same.
    std::error_code ec;
    if (fs::status(path, ec).type() == fs::file_type::not_found) {
        fail(fileName() + " not found in " + folder());
        return;
    }

    sqlite3* raw = nullptr;
    // NOMUTEX: a connection is used by one thread at a time (the window's), so
    // SQLite need not lock it around every call.
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    auto handle = std::make_unique<Handle>(Handle{Connection(raw)});
    if (rc != SQLITE_OK) {
        fail(where + ": " + (raw ? Reason(raw) : sqlite3_errstr(rc)));
        return;
    }
    CheckReadable(std::move(handle));
}

void EventDatabase::OpenImage(const std::string& path, std::span<const std::uint8_t> image) {
    handle_.reset();
    path_ = path;
    error_.clear();
    openError_.clear();
    contractProblem_.clear();
    const std::string where = fileName() + " in " + folder();

    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    auto handle = std::make_unique<Handle>(Handle{Connection(raw)});
    if (rc != SQLITE_OK) {
        openError_ = error_ = where + ": " + (raw ? Reason(raw) : sqlite3_errstr(rc));
        return;
    }
    // READONLY: SQLite refuses every write to the image and never changes its bytes,
    // so the const_cast below only meets SQLite's signature. Without FREEONCLOSE the
    // image stays the caller's.
    static unsigned char noBytes = 0;
    auto* bytes = image.empty() ? &noBytes : const_cast<unsigned char*>(image.data());
    const auto size = static_cast<sqlite3_int64>(image.size());
    if (sqlite3_deserialize(raw, "main", bytes, size, size, SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
        openError_ = error_ = where + ": " + Reason(raw);
        return;
    }
    CheckReadable(std::move(handle));
}

void EventDatabase::CheckReadable(std::unique_ptr<Handle> handle) {
    sqlite3* db = handle->db.get();
    const std::string where = fileName() + " in " + folder();
    auto fail = [this](const std::string& reason) {
        openError_ = reason;
        error_ = reason;
    };
    handle->NoteLocked(false);

    // A lock held by another program is no fault of the file: it stays open, and
    // its queries read again once the lock is gone.
    auto keepLocked = [&] {
        handle->NoteLocked(true);
        error_ = where + ": " + sqlite3_errmsg(db);
        handle_ = std::move(handle);
    };

    // SQLite reads the file only at the first statement: read its schema now so
    // that a damaged file is reported at once rather than at every query.
    sqlite3_stmt* rawStmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &rawStmt, nullptr) != SQLITE_OK) {
        if (IsLock(sqlite3_extended_errcode(db))) return keepLocked();
        fail(where + ": " + Reason(db));
        return;
    }
    Statement probe(rawStmt);
    if (sqlite3_step(probe.get()) != SQLITE_ROW) {
        if (IsLock(sqlite3_extended_errcode(db))) return keepLocked();
        fail(where + ": " + Reason(db));
        return;
    }
    const sqlite3_int64 tables = sqlite3_column_int64(probe.get(), 0);
    std::string reason;
    if (!Finalize(probe, db, reason)) {
        fail(where + ": " + reason);
        return;
    }
    // A zero-byte file is a valid empty database to SQLite, but to us it is an
    // event file that was never written.
    if (tables == 0) {
        fail(where + ": the file holds no tables");
        return;
    }

    handle_ = std::move(handle);
}

EventQueryResult EventDatabase::Query(const std::string& sql) {
    EventQueryResult result;
    auto fail = [&](const std::string& reason) {
        result.rows_.rows.clear();
        result.error_ = reason;
        error_ = reason;
        return result;
    };
    if (!handle_) {
        return fail(!openError_.empty() ? openError_
                                        : (path_.empty() ? std::string("event database not opened")
                                                         : fileName() + " in " + folder() + " is not open"));
    }
    sqlite3* db = handle_->db.get();
    const auto where = [this] { return fileName() + " in " + folder() + ": "; };
    const auto failInSqlite = [&] {
        if (IsLock(sqlite3_extended_errcode(db))) handle_->NoteLocked(true);
        return fail(where() + sqlite3_errmsg(db));
    };

    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, &tail) != SQLITE_OK) {
        return failInSqlite();
    }
    Statement stmt(raw);
    if (!stmt) return fail(where() + "empty query");
    // The file is read-only anyway; refusing here keeps the reason plain.
    if (!sqlite3_stmt_readonly(stmt.get())) return fail(where() + "only SELECT queries are allowed");
    if (tail && tail < sql.data() + sql.size() && !OnlyBlanksAndSemicolons(tail)) {
        return fail(where() + "one statement per query");
    }

    const int columns = sqlite3_column_count(stmt.get());
    for (;;) {
        const int rc = sqlite3_step(stmt.get());
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) return failInSqlite();
        EventRow row;
        row.values.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) row.values.push_back(ColumnValue(stmt.get(), c));
        result.rows_.rows.push_back(std::move(row));
    }
    std::string reason;
    if (!Finalize(stmt, db, reason)) return fail(where() + reason);

    handle_->NoteLocked(false);
    error_.clear();
    return result;
}

void EventDatabase::CheckContract(std::span<const std::string_view> tables) {
    contractProblem_.clear();
    if (!handle_) return;
    sqlite3* db = handle_->db.get();
    const std::string where = fileName() + " in " + folder() + ": table ";
    for (const std::string_view table : tables) {
        const std::string name(table);
        // The columns come from the statement alone, without reading a row.
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db, ("SELECT * FROM " + name).c_str(), -1, &raw, nullptr) != SQLITE_OK) {
            if (IsLock(sqlite3_extended_errcode(db))) handle_->NoteLocked(true);
            continue;
        }
        const int columns = sqlite3_column_count(raw);
        sqlite3_finalize(raw);
        if (columns != 4) {
            contractProblem_ = where + name + " has " + std::to_string(columns) + " columns, not 4";
            return;
        }

        // Null and text values sort before and after the numbers: counted from
        // the ends of the index on datetime, without reading the rows between.
        const std::string notNumbersSql = "SELECT (SELECT count(*) FROM " + name +
                                          " WHERE datetime IS NULL) + (SELECT count(*) FROM " + name +
                                          " WHERE datetime >= '')";
        if (sqlite3_prepare_v2(db, notNumbersSql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
            if (IsLock(sqlite3_extended_errcode(db))) handle_->NoteLocked(true);
            continue;  // no datetime column: every query on the table says so
        }
        Statement count(raw);
        if (sqlite3_step(raw) != SQLITE_ROW) {
            if (IsLock(sqlite3_extended_errcode(db))) {
                handle_->NoteLocked(true);
                continue;
            }
            contractProblem_ = where + name + ": " + sqlite3_errmsg(db);
            return;
        }
        const sqlite3_int64 notNumbers = sqlite3_column_int64(raw, 0);
        if (notNumbers > 0) {
            contractProblem_ = where + name + ": " + std::to_string(notNumbers) +
                               (notNumbers == 1 ? " row" : " rows") + " without a numeric datetime";
            return;
        }
    }
}

void EventDatabase::Close() {
    if (!handle_) return;
    sqlite3* db = handle_->db.release();
    handle_.reset();
    const std::string where = fileName() + " in " + folder();
    if (sqlite3_close(db) != SQLITE_OK) {
        // Cannot happen while every statement is finalized; let SQLite close it
        // once whatever holds it is gone.
        openError_ = where + ": " + sqlite3_errmsg(db);
        sqlite3_close_v2(db);
    } else {
        openError_ = where + " is closed";
    }
    error_ = openError_;
}

namespace {

// Creates both databases, has open open each (at its path), then checks both
// against the data contract.
void OpenBothEventDatabases(ChartState& state, const std::string& folder,
                            const std::function<void(EventDatabase&, const std::string&, bool moon)>& open) {
    state.moonDb = std::make_shared<EventDatabase>();
    state.planetsDb = std::make_shared<EventDatabase>();
    open(*state.moonDb, (fs::path(folder) / "moon.db").string(), true);
    open(*state.planetsDb, (fs::path(folder) / "planets.db").string(), false);
    static constexpr std::string_view kMoonTables[] = {"fullnew", "distance", "declination", "latitude"};
    static constexpr std::string_view kPlanetTables[] = {"distance", "declination"};
    state.moonDb->CheckContract(kMoonTables);
    state.planetsDb->CheckContract(kPlanetTables);
}

}  // namespace

void OpenEventDatabases(ChartState& state, const std::string& folder) {
    OpenBothEventDatabases(state, folder,
                           [](EventDatabase& db, const std::string& path, bool) { db.Open(path); });
}

void OpenEventDatabaseImages(ChartState& state, const std::string& folder,
                             std::span<const std::uint8_t> moonImage,
                             std::span<const std::uint8_t> planetsImage) {
    OpenBothEventDatabases(state, folder, [&](EventDatabase& db, const std::string& path, bool moon) {
        db.OpenImage(path, moon ? moonImage : planetsImage);
    });
}

void CloseEventDatabases(ChartState& state) {
    if (state.moonDb) state.moonDb->Close();
    if (state.planetsDb) state.planetsDb->Close();
}

namespace {

// A query bound: one blank before a value that is not negative, "-" otherwise.
void AppendQueryNumber(std::string& out, double value) {
    if (!(value < 0)) out += ' ';
    out += DecimalText(value);
}

}  // namespace

void BuildEventQuery(ChartState& state, std::string_view table, double fromDate, double toDate) {
    std::string& q = state.queryText;
    q.clear();
    q += "SELECT * FROM ";
    q += table;
    q += " WHERE datetime >=";
    AppendQueryNumber(q, fromDate);
    q += " AND datetime <=";
    AppendQueryNumber(q, toDate);
}

namespace {

EventQueryResult RunWindowQuery(ChartState& state, EventDatabase* db, std::string_view table,
                                double fromDate, double toDate) {
    BuildEventQuery(state, table, fromDate, toDate);
    EventQueryResult result;
    if (db) {
        result = db->Query(state.queryText);
        // The window found these rows by their datetime, so the event was meant to
        // show: name the fault rather than let it vanish.
        if (const std::size_t dropped = EventResultAccess::DropRowsWithoutMoment(result); dropped > 0) {
            EventResultAccess::SetProblem(result, db->fileName() + " in " + db->folder() + ": table " +
                                                      std::string(table) + ": " + std::to_string(dropped) +
                                                      (dropped == 1 ? " row" : " rows") +
                                                      " without a numeric moment in the fourth column");
        }
    }
    return result;
}

}  // namespace

EventQueryResult ReadEventRow(ChartState& state, EventDatabase* db, std::string_view table,
                              double fromDate, double toDate, EventFields& fields) {
    EventQueryResult result = RunWindowQuery(state, db, table, fromDate, toDate);
    if (const long rows = result.Rows().Count(); rows > 1 && result.problem().empty()) {
        EventResultAccess::SetProblem(result, db->fileName() + " in " + db->folder() + ": table " +
                                                  std::string(table) + ": " + std::to_string(rows) +
                                                  " rows within one day, where one is read");
    }
    // One index for the whole result: a second row would go on at slot 4 and is dropped.
    std::size_t index = 0;
    for (const EventRow& row : result.Rows()) {
        for (const FieldValue& value : row) {
            if (index < fields.size()) fields[index] = value;
            ++index;
        }
    }
    return result;
}

EventQueryResult ForEachEventRow(ChartState& state, EventDatabase* db, std::string_view table,
                                 double fromDate, double toDate, EventFields& fields,
                                 const std::function<void()>& action) {
    EventQueryResult result = RunWindowQuery(state, db, table, fromDate, toDate);
    for (const EventRow& row : result.Rows()) {
        std::size_t index = 0;
        for (const FieldValue& value : row) {
            if (index < fields.size()) fields[index] = value;
            ++index;
        }
        if (action) action();
    }
    return result;
}

std::string EventFileNote(const EventDatabase& db, const std::string& reason) {
    const std::string& why = reason.empty() ? db.error() : reason;
    if (why.empty()) return {};
    // A file that another program holds, or that this user may not read, is not
    // mended by making it again: say what does help instead.
    if (why.find("database is locked") != std::string::npos ||
        why.find("database table is locked") != std::string::npos) {
        return why + ": close the program that holds it";
    }
    if (why.find("Permission denied") != std::string::npos) {
        return why + ": make the file and its folder readable";
    }
    std::string folder = db.folder();
    if (folder.find_first_of(" \t'\"") != std::string::npos) folder = '"' + folder + '"';
    return why + ": run selwick-events --out " + folder;
}
