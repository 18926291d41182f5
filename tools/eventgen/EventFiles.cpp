#include "EventFiles.h"

#include "events/EventKinds.h"

#include "UtTime.h"
#include "events/EventDatabase.h"
#include "events/EventReads.h"
#include "events/EventRowChecks.h"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace selwick::eventgen {
namespace {

namespace fs = std::filesystem;

struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, SqliteCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Temporary files of the write in progress, for the signal handler: fixed
// buffers, since a handler may not allocate.
constexpr int kMaxTemporaryFiles = 4;
constexpr std::size_t kMaxPathBytes = 4096;
char gTemporaryPaths[kMaxTemporaryFiles][kMaxPathBytes];
volatile std::sig_atomic_t gTemporaryCount = 0;

void OnSignal(int signalNumber) {
    for (int i = 0; i < gTemporaryCount; ++i) unlink(gTemporaryPaths[i]);
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

// Registers temporary files while a write is in progress and removes the ones
// left at the end of the scope.
class TemporaryFiles {
public:
    TemporaryFiles() = default;
    TemporaryFiles(const TemporaryFiles&) = delete;
    TemporaryFiles& operator=(const TemporaryFiles&) = delete;
    ~TemporaryFiles() {
        gTemporaryCount = 0;
        for (const std::string& path : paths_) unlink(path.c_str());
    }

    void Add(const std::string& path) {
        if (path.size() >= kMaxPathBytes || paths_.size() >= kMaxTemporaryFiles)
            throw EventFileError("output path too long: " + path);
        std::memcpy(gTemporaryPaths[paths_.size()], path.c_str(), path.size() + 1);
        paths_.push_back(path);
        gTemporaryCount = static_cast<std::sig_atomic_t>(paths_.size());
    }

    // A renamed file is no longer temporary.
    void Release(const std::string& path) {
        gTemporaryCount = 0;
        std::erase(paths_, path);
        for (std::size_t i = 0; i < paths_.size(); ++i)
            std::memcpy(gTemporaryPaths[i], paths_[i].c_str(), paths_[i].size() + 1);
        gTemporaryCount = static_cast<std::sig_atomic_t>(paths_.size());
    }

private:
    std::vector<std::string> paths_;
};

std::string TemporaryPath(const std::string& dir, const std::string& fileName) {
    return (fs::path(dir) / ("." + fileName + "." + std::to_string(getpid()) + ".tmp")).string();
}

void SyncPath(const std::string& path, int flags) {
    const int descriptor = open(path.c_str(), flags);
    if (descriptor < 0) throw EventFileError("cannot open " + path + " to flush it: " + std::strerror(errno));
    const int result = fsync(descriptor);
    const int savedErrno = errno;
    close(descriptor);
    if (result != 0) throw EventFileError("cannot flush " + path + " to disk: " + std::strerror(savedErrno));
}

void Exec(sqlite3* db, const std::string& sql, const std::string& path) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string reason = message != nullptr ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw EventFileError("cannot write " + path + ": " + reason);
    }
}

void WriteDatabase(const std::string& path, const GeneratedFile& file) {
    unlink(path.c_str());
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Database db(raw);
    if (opened != SQLITE_OK)
        throw EventFileError("cannot create " + path + ": " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(opened)));
    // A temporary file needs no journal: if the write fails it is thrown away.
    Exec(db.get(), "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN", path);
    for (const GeneratedTable& table : file.tables) {
        Exec(db.get(),
             "CREATE TABLE " + table.name + " (utc TEXT NOT NULL, " + table.nameColumn +
                 " TEXT NOT NULL, info TEXT NOT NULL, datetime REAL NOT NULL)",
             path);
        sqlite3_stmt* rawStatement = nullptr;
        const std::string insert = "INSERT INTO " + table.name + " VALUES (?1, ?2, ?3, ?4)";
        if (sqlite3_prepare_v2(db.get(), insert.c_str(), -1, &rawStatement, nullptr) != SQLITE_OK)
            throw EventFileError("cannot write " + path + ": " + sqlite3_errmsg(db.get()));
        const Statement statement(rawStatement);
        for (const GeneratedRow& row : table.rows) {
            const std::string utc = UtcText(row.jdUt);
            sqlite3_reset(rawStatement);
            if (sqlite3_bind_text(rawStatement, 1, utc.c_str(), -1, SQLITE_TRANSIENT) != SQLITE_OK ||
                sqlite3_bind_text(rawStatement, 2, row.name.c_str(), -1, SQLITE_TRANSIENT) != SQLITE_OK ||
                sqlite3_bind_text(rawStatement, 3, row.info.c_str(), -1, SQLITE_TRANSIENT) != SQLITE_OK ||
                sqlite3_bind_double(rawStatement, 4, row.jdUt) != SQLITE_OK ||
                sqlite3_step(rawStatement) != SQLITE_DONE)
                throw EventFileError("cannot write " + path + ": " + sqlite3_errmsg(db.get()));
        }
        Exec(db.get(), "CREATE INDEX " + table.name + "_datetime ON " + table.name + " (datetime)", path);
    }
    Exec(db.get(), "COMMIT", path);
    const int closed = sqlite3_close(db.release());
    if (closed != SQLITE_OK) throw EventFileError("cannot close " + path + ": " + sqlite3_errstr(closed));
    SyncPath(path, O_RDONLY);
}

// ---- checking ----

// text between two `quote` characters, each one inside doubled, as SQL writes
// an identifier ("...") or a string literal ('...').
std::string SqlQuoted(const std::string& text, char quote) {
    std::string quoted(1, quote);
    for (char c : text) {
        if (c == quote) quoted += quote;
        quoted += c;
    }
    return quoted + quote;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

class FileChecker {
public:
    FileChecker(std::string fileName, VerifyReport& report) : fileName_(std::move(fileName)), report_(report) {}

    // Returns the table's row count, or 0 after reporting why it cannot be checked.
    // The rows go through the program's own reader and its row check
    // (CheckEventRow), so that a row passes here only when the lists show it.
    long CheckTable(EventDatabase& db, const std::string& table, bool isMoon) {
        const std::string where = fileName_ + " table " + table + ": ";
        const EventQueryResult names =
            db.Query("SELECT name FROM pragma_table_info(" + SqlQuoted(table, '\'') + ") ORDER BY cid");
        if (names.failed()) {
            Problem(fileName_ + ": cannot read: " + names.error());
            return 0;
        }
        std::vector<std::string> columns;
        for (const EventRow& row : names.Rows())
            columns.push_back(row.values.empty() ? std::string() : row.values[0].text());
        if (columns.empty()) {
            Problem(fileName_ + ": table " + table + " is missing");
            return 0;
        }
        if (columns.size() != 4) {
            Problem(where + "has " + std::to_string(columns.size()) + " columns, not 4");
            return 0;
        }
        if (!EqualsIgnoringCase(columns[3], "datetime")) {
            Problem(where + "fourth column is '" + columns[3] + "', not datetime");
            return 0;
        }

        const EventQueryResult rows =
            db.Query("SELECT rowid, typeof(datetime), * FROM " + SqlQuoted(table, '"') + " ORDER BY rowid");
        if (rows.failed()) {
            Problem(where + "cannot read: " + rows.error());
            return 0;
        }
        const std::string_view letters = EventKindLetters(table, isMoon);
        Counter nulls(where, "datetime is null");
        Counter notNumbers(where, "datetime is not a number");
        Counter outOfOrder(where, "row earlier than the row before it");
        Counter sameDay(where, "less than one day after the row before it (two rows in one day)");
        Counter badKinds(where, "kind is not one of " + std::string(letters));
        Counter badDistances(where, "distance text does not begin with a number");
        Counter noBodies(where, "body name is missing");
        Counter badTexts(where, "text is not valid UTF-8");
        bool havePrevious = false;
        double previousJd = 0;
        for (const EventRow& row : rows.Rows()) {
            const std::vector<FieldValue>& v = row.values;  // rowid, type, then the four columns
            const long long rowid = static_cast<long long>(v[0].number());
            const std::string type = v[1].text();
            const EventFields fields{v[2], v[3], v[4], v[5]};
            switch (CheckEventRow(table, isMoon, fields)) {
            case EventRowFault::kNone: break;
            case EventRowFault::kUnknownKind: badKinds.Add(rowid); break;
            case EventRowFault::kNoDistance: badDistances.Add(rowid); break;
            case EventRowFault::kNoBody: noBodies.Add(rowid); break;
            }
            if (row.textRepaired) badTexts.Add(rowid);
            if (type == "null") {
                nulls.Add(rowid);
                continue;
            }
            if (type != "real" && type != "integer") {
                notNumbers.Add(rowid);
                continue;
            }
            const double jdUt = v[5].number();
            if (havePrevious) {
                if (jdUt < previousJd)
                    outOfOrder.Add(rowid);
                else if (isMoon && jdUt - previousJd <= 1.0)
                    sameDay.Add(rowid);
            }
            havePrevious = true;
            previousJd = jdUt;
        }
        for (const Counter* counter :
             {&nulls, &notNumbers, &outOfOrder, &sameDay, &badKinds, &badDistances, &noBodies, &badTexts})
            if (counter->count > 0) Problem(counter->Text());
        return rows.Rows().Count();
    }

    void Problem(const std::string& text) { report_.problems.push_back(text); }

private:
    // Counts the rows that break one rule and remembers the first.
    struct Counter {
        Counter(std::string where_, std::string what_) : where(std::move(where_)), what(std::move(what_)) {}
        void Add(long long rowid) {
            if (count++ == 0) firstRowid = rowid;
        }
        std::string Text() const {
            return where + what + " (" + std::to_string(count) + (count == 1 ? " row" : " rows") + ", first at rowid " +
                   std::to_string(firstRowid) + ")";
        }
        std::string where;
        std::string what;
        long count = 0;
        long long firstRowid = 0;
    };

    std::string fileName_;
    VerifyReport& report_;
};

long CheckFile(const std::string& dir, events::EventFile file, VerifyReport& report) {
    const std::string fileName(events::FileNameOf(file));
    const bool isMoon = file == events::EventFile::Moon;
    // The tables the table of event tables names for the file.
    std::vector<std::string_view> tables;
    for (const events::EventTable& t : events::kEventTables)
        if (t.file == file) tables.push_back(t.table);

    FileChecker checker(fileName, report);
    const std::string path = (fs::path(dir) / fileName).string();
    std::error_code error;
    if (!fs::exists(path, error) && !error) {
        checker.Problem(fileName + ": not found in " + dir);
        return 0;
    }
    // Opened as the program opens it: the same refusals (not a regular file, a view
    // or virtual table in place of a table), the same time limit on every query,
    // nothing created beside the file.
    EventDatabase db;
    db.Open(path);
    if (!db.isOpen()) {
        checker.Problem(fileName + ": cannot open: " + db.error());
        return 0;
    }
    // A damaged or foreign file fails here once, not once per table; a lock too.
    const EventQueryResult master = db.Query("SELECT count(*) FROM sqlite_master");
    if (master.failed()) {
        checker.Problem(fileName + ": cannot read: " + master.error());
        return 0;
    }
    // Damage that the rows read below may not show (an index, a free page).
    const EventQueryResult integrity = db.Query("PRAGMA integrity_check(1)");
    if (integrity.failed()) {
        checker.Problem(fileName + ": cannot read: " + integrity.error());
        return 0;
    }
    std::string verdict = integrity.Rows().Count() > 0 && !integrity.Rows().rows[0].values.empty()
                              ? integrity.Rows().rows[0].values[0].text()
                              : std::string("no answer");
    // Its answer comes in lines ("*** in database main ***", "Page 94: ..."): one line here.
    if (const std::string header = "*** in database main ***\n"; verdict.starts_with(header))
        verdict.erase(0, header.size());
    for (char& c : verdict)
        if (c == '\n') c = ' ';
    if (verdict != "ok") {
        checker.Problem(fileName + ": damaged: SQLite's integrity check says: " + verdict);
        return 0;
    }
    const std::size_t problemsBefore = report.problems.size();
    long rows = 0;
    for (const std::string_view table : tables) rows += checker.CheckTable(db, std::string(table), isMoon);
    // The readers' own check of the contract, which the rows above cover; named
    // only when they found nothing, so that one fault gives one line.
    db.CheckContract(tables);
    if (report.problems.size() == problemsBefore && !db.contractProblem().empty())
        checker.Problem(db.contractProblem());
    return rows;
}

}  // namespace

void PrepareOutputDir(const std::string& dir) {
    std::error_code error;
    if (!fs::exists(dir, error)) {
        if (!fs::create_directories(dir, error))
            throw EventFileError("cannot create the output folder " + dir + ": " + error.message());
    } else if (!fs::is_directory(dir, error)) {
        throw EventFileError("output path " + dir + " is not a folder");
    }
    // Creating a file is the only sure test (permissions, read-only mounts, ...).
    // Registered before it exists, so that a signal in between removes it too.
    TemporaryFiles temporaries;
    const std::string probe = TemporaryPath(dir, "write-test");
    temporaries.Add(probe);
    const int descriptor = open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (descriptor < 0) throw EventFileError("output folder " + dir + " is not writable: " + std::strerror(errno));
    close(descriptor);
}

void WriteEventFiles(const std::string& dir, const std::vector<const GeneratedFile*>& files) {
    TemporaryFiles temporaries;
    std::vector<std::string> temporaryPaths;
    for (const GeneratedFile* file : files) {
        const std::string path = TemporaryPath(dir, file->fileName);
        temporaries.Add(path);
        WriteDatabase(path, *file);
        temporaryPaths.push_back(path);
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string target = (fs::path(dir) / files[i]->fileName).string();
        if (std::rename(temporaryPaths[i].c_str(), target.c_str()) != 0)
            throw EventFileError("cannot move " + temporaryPaths[i] + " to " + target + ": " + std::strerror(errno));
        temporaries.Release(temporaryPaths[i]);
    }
    // The renames themselves reach the disk with the folder.
    SyncPath(dir, O_RDONLY | O_DIRECTORY);
}

void RemoveTemporaryFilesOnSignal() {
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) std::signal(signalNumber, OnSignal);
}

VerifyReport VerifyEventFiles(const std::string& dir) {
    VerifyReport report;
    report.moonRows = CheckFile(dir, events::EventFile::Moon, report);
    report.planetRows = CheckFile(dir, events::EventFile::Planets, report);
    return report;
}

}  // namespace selwick::eventgen
