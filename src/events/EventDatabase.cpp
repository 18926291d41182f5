#include "events/EventDatabase.h"

#include "events/EventKinds.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>
#include <utility>
#include <vector>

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

EventFailureKind KindOf(int rc, int systemError) {
    switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return EventFailureKind::kLocked;
    case SQLITE_PERM:
    case SQLITE_AUTH: return EventFailureKind::kUnreadable;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
        return systemError == EACCES || systemError == EPERM ? EventFailureKind::kUnreadable : EventFailureKind::kOther;
    default: return EventFailureKind::kOther;  // SQLITE_NOTADB, SQLITE_CORRUPT, SQLITE_INTERRUPT, ...
    }
}

// Statements check the clock every this many virtual machine steps (well under
// a millisecond of work each).
constexpr int kProgressSteps = 10000;

// The progress handler's answer: non-zero (stop the statement) once its deadline
// has passed.
int PastDeadline(void* deadline) {
    return std::chrono::steady_clock::now() > *static_cast<std::chrono::steady_clock::time_point*>(deadline);
}

// SQLite's file format number for WAL at bytes 18 and 19 of the header.
constexpr unsigned char kWalFormat = 2;

// Whether the file SQLite opened for db is in WAL mode. Read through SQLite's own
// handle of the file, before SQLite reads anything: a second descriptor of ours,
// once closed, would drop every POSIX lock this process holds on the file. False
// when the header cannot be read, which SQLite then reports.
bool IsWalDatabase(sqlite3* db) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || file == nullptr ||
        file->pMethods == nullptr) {
        return false;
    }
    unsigned char header[20] = {};
    return file->pMethods->xRead(file, header, sizeof header, 0) == SQLITE_OK && header[18] == kWalFormat &&
           header[19] == kWalFormat;
}

// path as an SQLite URI filename, read-only, immutable when asked: every byte
// that the URI syntax gives a meaning ('%', '?', '#') or that is not printable
// ASCII is percent-encoded.
std::string ReadOnlyUri(const std::string& path, bool immutable) {
    std::string uri = path.starts_with('/') ? "file://" : "file:";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            uri += escaped;
        } else {
            uri += c;
        }
    }
    uri += "?mode=ro";
    if (immutable) uri += "&immutable=1";
    return uri;
}

// Why a statement stopped by the progress handler failed.
std::string InterruptedReason() {
    return "a query ran longer than " + std::to_string(kQueryLimitSeconds) +
           " s and was stopped (the file makes SQLite work without end)";
}

// SQLite's reason, with the system's where SQLite's alone is vague: "unable to open
// database file (Permission denied)".
std::string Reason(sqlite3* db) {
    if ((sqlite3_extended_errcode(db) & 0xFF) == SQLITE_INTERRUPT) return InterruptedReason();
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

FieldValue ColumnValue(sqlite3_stmt* stmt, int column, bool& repaired) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: return FieldValue(static_cast<std::int64_t>(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT: return FieldValue(sqlite3_column_double(stmt, column));
    case SQLITE_NULL: return FieldValue::null();
    default: {  // SQLITE_TEXT, SQLITE_BLOB: the bytes as UTF-8
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        const int size = sqlite3_column_bytes(stmt, column);
        bool replaced = false;
        std::string text =
            ValidUtf8(std::string_view(bytes ? bytes : "", bytes ? static_cast<std::size_t>(size) : 0), &replaced);
        repaired = repaired || replaced;
        return FieldValue(std::move(text));
    }
    }
}

}  // namespace

struct EventDatabase::Handle {
    Connection db;
    bool waitsForLocks = false;
    std::chrono::steady_clock::time_point deadline{};

    // Arms the time limit for the statements that follow, until the next call.
    void StartClock() { deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kQueryLimitSeconds); }
    void WatchTime() {
        StartClock();
        sqlite3_progress_handler(db.get(), kProgressSteps, PastDeadline, &deadline);
    }

    // A query waits for a lock only while the file was not found locked by the
    // query before: a lock that stays costs one wait, not one per query.
    void NoteLocked(bool locked) {
        if (waitsForLocks == !locked) return;
        waitsForLocks = !locked;
        sqlite3_busy_timeout(db.get(), waitsForLocks ? kLockWaitMs : 0);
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

void EventDatabase::Fail(const std::string& reason, int rc, int systemError, bool unusable) {
    error_ = reason;
    if (unusable) openError_ = reason;
    const EventFailureKind kind = KindOf(rc, systemError);
    if (kind == EventFailureKind::kOther || failureKind(reason) == kind) return;
    // A lock or a permission gives the same few reasons again and again.
    constexpr std::size_t kKeptReasons = 8;
    if (failureKinds_.size() == kKeptReasons) failureKinds_.erase(failureKinds_.begin());
    failureKinds_.emplace_back(reason, kind);
}

EventFailureKind EventDatabase::failureKind(const std::string& reason) const {
    for (const auto& [text, kind] : failureKinds_) {
        if (text == reason) return kind;
    }
    return EventFailureKind::kOther;
}

void EventDatabase::StartOpen(const std::string& path) {
    handle_.reset();
    path_ = path;
    error_.clear();
    openError_.clear();
    contractProblem_.clear();
}

void EventDatabase::Open(const std::string& path) {
    StartOpen(path);
    const std::string where = fileName() + " in " + folder();

    // Checked first so that the message can say plainly what is wrong; the
    // read-only flag below would refuse to create the file all the same. The
    // stat follows a symbolic link and opens nothing: a FIFO would block the
    // open below for good. A stat that fails otherwise (a folder that may not be
    // searched) is left to SQLite, whose reason then carries the system's.
    std::error_code ec;
    const fs::file_type type = fs::status(path, ec).type();
    if (type == fs::file_type::not_found) {
        Fail(fileName() + " not found in " + folder(), SQLITE_CANTOPEN, ENOENT, true);
        return;
    }
    if (!ec && type != fs::file_type::regular) {
        Fail(where + " is not a regular file", SQLITE_CANTOPEN, 0, true);
        return;
    }

    sqlite3* raw = nullptr;
    // NOMUTEX: a connection is used by one thread at a time (the window's), so
    // SQLite need not lock it around every call. A file in WAL mode would need
    // -wal and -shm files beside it even to be read; immutable reads it without
    // them (and without locks: nothing writes the event files in place).
    constexpr int kFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    int rc = sqlite3_open_v2(ReadOnlyUri(path, false).c_str(), &raw, kFlags, nullptr);
    if (rc == SQLITE_OK && IsWalDatabase(raw)) {
        sqlite3_close_v2(raw);
        raw = nullptr;
        rc = sqlite3_open_v2(ReadOnlyUri(path, true).c_str(), &raw, kFlags, nullptr);
    }
    auto handle = std::make_unique<Handle>(Handle{Connection(raw)});
    if (rc != SQLITE_OK) {
        Fail(where + ": " + (raw ? Reason(raw) : sqlite3_errstr(rc)), raw ? sqlite3_extended_errcode(raw) : rc,
             raw ? sqlite3_system_errno(raw) : 0, true);
        return;
    }
    CheckReadable(std::move(handle));
}

void EventDatabase::OpenImage(const std::string& path, std::span<const std::uint8_t> image) {
    StartOpen(path);
    const std::string where = fileName() + " in " + folder();

    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    auto handle = std::make_unique<Handle>(Handle{Connection(raw)});
    if (rc != SQLITE_OK) {
        Fail(where + ": " + (raw ? Reason(raw) : sqlite3_errstr(rc)), rc, 0, true);
        return;
    }
    // READONLY: SQLite refuses every write to the image and never changes its bytes,
    // so the const_cast below only meets SQLite's signature. Without FREEONCLOSE the
    // image stays the caller's.
    static unsigned char noBytes = 0;
    auto* bytes = image.empty() ? &noBytes : const_cast<unsigned char*>(image.data());
    const auto size = static_cast<sqlite3_int64>(image.size());
    if (sqlite3_deserialize(raw, "main", bytes, size, size, SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
        Fail(where + ": " + Reason(raw), sqlite3_extended_errcode(raw), 0, true);
        return;
    }
    CheckReadable(std::move(handle));
}

void EventDatabase::CheckReadable(std::unique_ptr<Handle> handle) {
    sqlite3* db = handle->db.get();
    const std::string where = fileName() + " in " + folder();
    auto fail = [&](const std::string& reason) {
        Fail(reason, sqlite3_extended_errcode(db), sqlite3_system_errno(db), true);
    };
    handle->NoteLocked(false);
    handle->WatchTime();
    // No statement of a reader changes the file; this makes SQLite refuse any that would.
    sqlite3_exec(db, "PRAGMA query_only = 1", nullptr, nullptr, nullptr);

    // A lock held by another program is no fault of the file: it stays open, and
    // its queries read again once the lock is gone.
    auto keepLocked = [&] {
        handle->NoteLocked(true);
        Fail(where + ": " + sqlite3_errmsg(db), sqlite3_extended_errcode(db), 0, false);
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
        Fail(where + ": the file holds no tables", SQLITE_NOTADB, 0, true);
        return;
    }

    // The event files hold plain tables only. A view or virtual table in their
    // place would run whatever its definition says at every query (a view over an
    // endless recursive query never answers), so the file is refused at once.
    // Only the schema's text is read here; nothing it defines is run.
    if (sqlite3_prepare_v2(db,
                           "SELECT name, type = 'view' FROM sqlite_master WHERE type = 'view' OR "
                           "(type = 'table' AND sql LIKE 'CREATE VIRTUAL TABLE%') ORDER BY rowid LIMIT 1",
                           -1, &rawStmt, nullptr) != SQLITE_OK) {
        fail(where + ": " + Reason(db));
        return;
    }
    Statement schema(rawStmt);
    const int stepped = sqlite3_step(schema.get());
    if (stepped == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(schema.get(), 0));
        const bool view = sqlite3_column_int(schema.get(), 1) != 0;
        Fail(where + ": " + ValidUtf8(name ? name : "") + (view ? " is a view" : " is a virtual table") +
                 ", not a table",
             SQLITE_NOTADB, 0, true);
        return;
    }
    if (stepped != SQLITE_DONE || !Finalize(schema, db, reason)) {
        fail(where + ": " + Reason(db));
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
        const int rc = sqlite3_extended_errcode(db);
        if (IsLock(rc)) handle_->NoteLocked(true);
        result.rows_.rows.clear();
        result.error_ = where() + ((rc & 0xFF) == SQLITE_INTERRUPT ? InterruptedReason() : sqlite3_errmsg(db));
        Fail(result.error_, rc, sqlite3_system_errno(db), false);
        return result;
    };
    handle_->StartClock();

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
        for (int c = 0; c < columns; ++c) row.values.push_back(ColumnValue(stmt.get(), c, row.textRepaired));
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
    handle_->StartClock();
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
            contractProblem_ = where + name + ": " + Reason(db);
            return;
        }
        const sqlite3_int64 notNumbers = sqlite3_column_int64(raw, 0);
        if (notNumbers > 0) {
            contractProblem_ = where + name + ": " + std::to_string(notNumbers) + (notNumbers == 1 ? " row" : " rows") +
                               " without a numeric datetime";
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
    const auto path = [&](events::EventFile file) {
        return (fs::path(folder) / std::string(events::FileNameOf(file))).string();
    };
    open(*state.moonDb, path(events::EventFile::Moon), true);
    open(*state.planetsDb, path(events::EventFile::Planets), false);
    // The contract covers the designed tables; a file written before the later
    // ones still serves the designed lists.
    const auto designedTables = [](events::EventFile file) {
        std::vector<std::string_view> tables;
        for (const events::EventTable& t : events::kEventTables)
            if (t.file == file && !t.more) tables.push_back(t.table);
        return tables;
    };
    state.moonDb->CheckContract(designedTables(events::EventFile::Moon));
    state.planetsDb->CheckContract(designedTables(events::EventFile::Planets));
}

}  // namespace

void OpenEventDatabases(ChartState& state, const std::string& folder) {
    OpenBothEventDatabases(state, folder, [](EventDatabase& db, const std::string& path, bool) { db.Open(path); });
}

void OpenEventDatabaseImages(ChartState& state, const std::string& folder, std::span<const std::uint8_t> moonImage,
                             std::span<const std::uint8_t> planetsImage) {
    OpenBothEventDatabases(state, folder, [&](EventDatabase& db, const std::string& path, bool moon) {
        db.OpenImage(path, moon ? moonImage : planetsImage);
    });
}

void CloseEventDatabases(ChartState& state) {
    if (state.moonDb) state.moonDb->Close();
    if (state.planetsDb) state.planetsDb->Close();
}
