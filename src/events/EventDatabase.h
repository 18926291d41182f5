// Event data: read-only access to the event files moon.db and planets.db.
//
// EventDatabase stands on the SQLite C library. Files are opened read-only and a
// missing file is never created; nothing here ever writes to a file. A database
// that could not be opened is unusable: it answers every query with no row. A file
// that another program holds locked is waited for briefly; while it stays locked
// every query fails at once with "database is locked", and queries read again as
// soon as the lock is gone. Every failure keeps its reason (error(),
// EventQueryResult::error()) for the window and selwick-cli to show; nothing throws.
//
// Only regular files are opened (a FIFO, device or folder named moon.db is
// refused after a stat, before anything could block on it), and a file whose
// schema holds a view or a virtual table is refused at open: the contract's
// tables are plain tables. Every statement is stopped after kQueryLimitSeconds of
// work, so that no crafted file can hang a reader. A file in WAL mode is opened
// immutable, so that no -wal or -shm file is ever made beside it (such a file is
// not waited for when locked); all others are opened read-only with SQLite's
// locking as usual. Texts are read as UTF-8, each invalid sequence replaced by
// U+FFFD (ValidUtf8).
//
// Event moments are Julian dates on Universal Time (2000-01-01 0h UT is
// JD 2451544.5). Every table has four columns; its numeric column `datetime` holds
// the event's moment, and the fourth column holds the same moment again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "events/FieldValue.h"
#include "state/ChartState.h"

// One row: its column values in column order.
class EventRow {
public:
    std::vector<FieldValue> values;
    // True when a text of the row held invalid UTF-8 (replaced in values).
    bool textRepaired = false;
    auto begin() const { return values.begin(); }
    auto end() const { return values.end(); }
};

// The rows of one result, in the order the database returned them.
class EventRowCollection {
public:
    std::vector<EventRow> rows;
    // The number of rows.
    long Count() const { return static_cast<long>(rows.size()); }
    auto begin() const { return rows.begin(); }
    auto end() const { return rows.end(); }
};

// The result of one Query: every row the statement selected, or no row with a
// reason when the query failed. Rows() gives the same rows every time.
class EventQueryResult {
public:
    const EventRowCollection& Rows() const { return rows_; }
    // True when the query could not run (unusable database, missing table, damaged
    // file); the result then has no row.
    bool failed() const { return !error_.empty(); }
    // Why it failed, naming the file: "moon.db not found in /opt/selwick",
    // "planets.db in /opt/selwick: no such table: distance". Empty on success.
    const std::string& error() const { return error_; }
    // A fault of the file that a read met without failing, naming the file and
    // table: rows of the window left out for want of a moment, or else a
    // single-row read that got a second row (ReadEventRow). Empty when none.
    const std::string& problem() const { return problem_; }

private:
    friend class EventDatabase;
    friend struct EventResultAccess;  // the reads below drop rows without a moment
    EventRowCollection rows_;
    std::string error_;
    std::string problem_;
};

// What kind of failure keeps an event file from serving its queries, told by
// SQLite's result code and the system's errno (never by message text); it chooses
// the help EventFileNote offers.
enum class EventFailureKind {
    kOther,       // missing, damaged, foreign, refused: making the file again helps
    kLocked,      // SQLITE_BUSY, SQLITE_LOCKED: another program holds it
    kUnreadable,  // SQLITE_PERM, or a failed open with EACCES/EPERM: permissions
};

// How long one statement may work on an event file before it is stopped
// (SQLITE_INTERRUPT). The real files answer any query of the program in
// milliseconds; only a crafted file (a view over an endless query) reaches this.
inline constexpr int kQueryLimitSeconds = 4;

// One event file, opened read-only.
class EventDatabase {
public:
    EventDatabase();
    ~EventDatabase();
    EventDatabase(const EventDatabase&) = delete;
    EventDatabase& operator=(const EventDatabase&) = delete;

    // Opens the file at path read-only and checks at once that SQLite can read it.
    // A missing file is not created; it, or a damaged or unreadable one, leaves the
    // database unusable (isOpen() false) with the reason in error(). A file locked
    // by another program is opened all the same, with "database is locked" in
    // error() until a query succeeds. A second Open first closes the file opened
    // before.
    void Open(const std::string& path);
    // Opens the bytes of an event file held in memory as Open opens the file at
    // path: read-only, with the same checks and the same reasons, each naming path
    // (which is never touched). SQLite gets the bytes themselves, opened so that it
    // can never write to them; they must stay alive and unchanged until Close, the
    // next Open or the end of the database. An empty image is a zero-byte file.
    void OpenImage(const std::string& path, std::span<const std::uint8_t> image);
    // Runs one read-only statement (a SELECT) and collects all its rows. A failing
    // statement gives a result without rows whose error() says why; the same
    // reason is then kept in error() until the next query succeeds.
    EventQueryResult Query(const std::string& sql);
    // Closes the file; later queries fail with "... is closed". Safe to call twice.
    void Close();

    // Checks, once, what a window query cannot see of the data contract: each of
    // tables has four columns, and a numeric `datetime` in every row (a null or
    // text one never falls in a window, so its event would vanish without a
    // word). The first fault found is kept in contractProblem(), naming the file
    // and table ("moon.db in /opt/selwick: table latitude has 5 columns, not 4");
    // the database stays usable. A table that cannot be read at all is left to
    // the queries to report, and so is a lock.
    void CheckContract(std::span<const std::string_view> tables);
    // The fault CheckContract found; empty when none (or before the check).
    const std::string& contractProblem() const { return contractProblem_; }

    bool isOpen() const;
    // The path given to Open.
    const std::string& path() const { return path_; }
    // The file's name ("moon.db") and its folder ("." when the path has none).
    std::string fileName() const;
    std::string folder() const;
    // Why the file could not be opened, or why the last query failed; empty when
    // all is well.
    const std::string& error() const { return error_; }
    // The kind of the failure that gave reason (an error() this database gave
    // before, or a result's error()); kOther for any other text.
    EventFailureKind failureKind(const std::string& reason) const;

private:
    struct Handle;
    // Keeps reason as error() (and as the reason the database is unusable when
    // unusable), with the kind SQLite's result code rc and errno systemError give.
    void Fail(const std::string& reason, int rc, int systemError, bool unusable);
    // The start of every open: the file before closed, path kept, no reason yet.
    void StartOpen(const std::string& path);
    // The rest of opening, once SQLite has the file or image: reads the schema.
    void CheckReadable(std::unique_ptr<Handle> handle);
    std::unique_ptr<Handle> handle_;
    std::string path_;
    std::string error_;
    std::string openError_;  // the reason the database is unusable, kept after queries
    std::string contractProblem_;
    // The reasons given for locks and permissions, newest last (a few at most).
    std::vector<std::pair<std::string, EventFailureKind>> failureKinds_;
};

// Creates state.moonDb and state.planetsDb and opens folder + "/moon.db" and
// folder + "/planets.db" read-only, then checks each against the data contract
// (CheckContract). Does not change the current
// directory. A file that is missing or damaged leaves its database unusable, with
// the reason in its error(); the other one is opened all the same.
void OpenEventDatabases(ChartState& state, const std::string& folder);

// As OpenEventDatabases, with the bytes of moon.db and planets.db held in memory
// (EventDatabase::OpenImage), named as lying in folder. The images must outlive
// the databases' use (until CloseEventDatabases).
void OpenEventDatabaseImages(ChartState& state, const std::string& folder, std::span<const std::uint8_t> moonImage,
                             std::span<const std::uint8_t> planetsImage);

// Closes moonDb, then planetsDb (each when set).
void CloseEventDatabases(ChartState& state);
