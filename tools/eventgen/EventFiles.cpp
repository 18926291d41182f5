#include "EventFiles.h"

#include "UtTime.h"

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
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, SqliteCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Temporary files of the write in progress, for the signal handler: fixed
// buffers, since a handler may not allocate.
constexpr int kMaxTemporaryFiles = 4;
constexpr std::size_t kMaxPathBytes = 4096;
char gTemporaryPaths[kMaxTemporaryFiles][kMaxPathBytes];
volatile std::sig_atomic_t gTemporaryCount = 0;

void OnSignal(int signalNumber)
{
    for (int i = 0; i < gTemporaryCount; ++i)
        unlink(gTemporaryPaths[i]);
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

// Registers temporary files while a write is in progress and removes the ones
// left at the end of the scope.
class TemporaryFiles {
public:
    TemporaryFiles() = default;
    TemporaryFiles(const TemporaryFiles &) = delete;
    TemporaryFiles &operator=(const TemporaryFiles &) = delete;
    ~TemporaryFiles()
    {
        gTemporaryCount = 0;
        for (const std::string &path : paths_)
            unlink(path.c_str());
    }

    void Add(const std::string &path)
    {
        if (path.size() >= kMaxPathBytes || paths_.size() >= kMaxTemporaryFiles)
            throw EventFileError("output path too long: " + path);
        std::memcpy(gTemporaryPaths[paths_.size()], path.c_str(), path.size() + 1);
        paths_.push_back(path);
        gTemporaryCount = static_cast<std::sig_atomic_t>(paths_.size());
    }

    // A renamed file is no longer temporary.
    void Release(const std::string &path)
    {
        gTemporaryCount = 0;
        std::erase(paths_, path);
        for (std::size_t i = 0; i < paths_.size(); ++i)
            std::memcpy(gTemporaryPaths[i], paths_[i].c_str(), paths_[i].size() + 1);
        gTemporaryCount = static_cast<std::sig_atomic_t>(paths_.size());
    }

private:
    std::vector<std::string> paths_;
};

std::string TemporaryPath(const std::string &dir, const std::string &fileName)
{
    return (fs::path(dir) / ("." + fileName + "." + std::to_string(getpid()) + ".tmp")).string();
}

void SyncPath(const std::string &path, int flags)
{
    const int descriptor = open(path.c_str(), flags);
    if (descriptor < 0)
        throw EventFileError("cannot open " + path + " to flush it: " + std::strerror(errno));
    const int result = fsync(descriptor);
    const int savedErrno = errno;
    close(descriptor);
    if (result != 0)
        throw EventFileError("cannot flush " + path + " to disk: " + std::strerror(savedErrno));
}

void Exec(sqlite3 *db, const std::string &sql, const std::string &path)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string reason = message != nullptr ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw EventFileError("cannot write " + path + ": " + reason);
    }
}

void WriteDatabase(const std::string &path, const EventFile &file)
{
    unlink(path.c_str());
    sqlite3 *raw = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Database db(raw);
    if (opened != SQLITE_OK)
        throw EventFileError("cannot create " + path + ": " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(opened)));
    // A temporary file needs no journal: if the write fails it is thrown away.
    Exec(db.get(), "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN", path);
    for (const EventTable &table : file.tables) {
        Exec(db.get(),
             "CREATE TABLE " + table.name + " (utc TEXT NOT NULL, " + table.nameColumn +
                 " TEXT NOT NULL, info TEXT NOT NULL, datetime REAL NOT NULL)",
             path);
        sqlite3_stmt *rawStatement = nullptr;
        const std::string insert = "INSERT INTO " + table.name + " VALUES (?1, ?2, ?3, ?4)";
        if (sqlite3_prepare_v2(db.get(), insert.c_str(), -1, &rawStatement, nullptr) != SQLITE_OK)
            throw EventFileError("cannot write " + path + ": " + sqlite3_errmsg(db.get()));
        const Statement statement(rawStatement);
        for (const EventRow &row : table.rows) {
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
    if (closed != SQLITE_OK)
        throw EventFileError("cannot close " + path + ": " + sqlite3_errstr(closed));
    SyncPath(path, O_RDONLY);
}

// ---- checking ----

std::string Quoted(const std::string &identifier)
{
    std::string quoted = "\"";
    for (char c : identifier) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Whether a text begins (after blanks) with a decimal number, as the program
// reads a distance.
bool StartsWithNumber(const unsigned char *text)
{
    if (text == nullptr)
        return false;
    while (*text == ' ')
        ++text;
    if (*text == '+' || *text == '-')
        ++text;
    if (*text == '.')
        ++text;
    return std::isdigit(*text) != 0;
}

class FileChecker {
public:
    FileChecker(std::string fileName, VerifyReport &report) : fileName_(std::move(fileName)), report_(report) {}

    // Returns the table's row count, or 0 after reporting why it cannot be checked.
    long CheckTable(sqlite3 *db, const std::string &table, bool isMoon, const char *kinds)
    {
        const std::string where = fileName_ + " table " + table + ": ";
        sqlite3_stmt *raw = nullptr;
        if (sqlite3_prepare_v2(db, ("PRAGMA table_info(" + Quoted(table) + ")").c_str(), -1, &raw, nullptr) !=
            SQLITE_OK) {
            Problem(fileName_ + ": cannot read: " + sqlite3_errmsg(db));
            return 0;
        }
        std::vector<std::string> columns;
        {
            const Statement statement(raw);
            while (sqlite3_step(raw) == SQLITE_ROW) {
                const unsigned char *name = sqlite3_column_text(raw, 1);
                columns.emplace_back(name ? reinterpret_cast<const char *>(name) : "");
            }
        }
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

        const std::string select = "SELECT rowid, datetime, typeof(datetime), " + Quoted(columns[1]) + ", " +
                                   Quoted(columns[2]) + " FROM " + Quoted(table) + " ORDER BY rowid";
        if (sqlite3_prepare_v2(db, select.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
            Problem(where + "cannot read: " + sqlite3_errmsg(db));
            return 0;
        }
        const Statement statement(raw);
        Counter nulls(where, "datetime is null");
        Counter notNumbers(where, "datetime is not a number");
        Counter outOfOrder(where, "row earlier than the row before it");
        Counter sameDay(where, "less than one day after the row before it (two rows in one day)");
        Counter badKinds(where, std::string("kind is not one of ") + (kinds ? kinds : ""));
        Counter badDistances(where, "distance text does not begin with a number");
        long rows = 0;
        bool havePrevious = false;
        double previousJd = 0;
        int stepped;
        while ((stepped = sqlite3_step(raw)) == SQLITE_ROW) {
            ++rows;
            const long long rowid = sqlite3_column_int64(raw, 0);
            const std::string type = reinterpret_cast<const char *>(sqlite3_column_text(raw, 2));
            if (kinds != nullptr) {
                // The type is read first: reading the text may convert the value.
                const bool isText = sqlite3_column_type(raw, 3) == SQLITE_TEXT;
                const unsigned char *kind = sqlite3_column_text(raw, 3);
                if (!isText || kind == nullptr || kind[0] == '\0' || kind[1] != '\0' ||
                    std::strchr(kinds, kind[0]) == nullptr)
                    badKinds.Add(rowid);
            }
            if (isMoon && table == "distance" && !StartsWithNumber(sqlite3_column_text(raw, 4)))
                badDistances.Add(rowid);
            if (type == "null") {
                nulls.Add(rowid);
                continue;
            }
            if (type != "real" && type != "integer") {
                notNumbers.Add(rowid);
                continue;
            }
            const double jdUt = sqlite3_column_double(raw, 1);
            if (havePrevious) {
                if (jdUt < previousJd)
                    outOfOrder.Add(rowid);
                else if (isMoon && jdUt - previousJd <= 1.0)
                    sameDay.Add(rowid);
            }
            havePrevious = true;
            previousJd = jdUt;
        }
        if (stepped != SQLITE_DONE)
            Problem(where + "cannot read: " + sqlite3_errmsg(db));
        for (const Counter *counter : {&nulls, &notNumbers, &outOfOrder, &sameDay, &badKinds, &badDistances})
            if (counter->count > 0)
                Problem(counter->Text());
        return rows;
    }

    void Problem(const std::string &text) { report_.problems.push_back(text); }

private:
    // Counts the rows that break one rule and remembers the first.
    struct Counter {
        Counter(std::string where_, std::string what_) : where(std::move(where_)), what(std::move(what_)) {}
        void Add(long long rowid)
        {
            if (count++ == 0)
                firstRowid = rowid;
        }
        std::string Text() const
        {
            return where + what + " (" + std::to_string(count) + (count == 1 ? " row" : " rows") +
                   ", first at rowid " + std::to_string(firstRowid) + ")";
        }
        std::string where;
        std::string what;
        long count = 0;
        long long firstRowid = 0;
    };

    std::string fileName_;
    VerifyReport &report_;
};

long CheckFile(const std::string &dir, const std::string &fileName, bool isMoon, VerifyReport &report)
{
    struct TableRule {
        const char *name;
        const char *kinds; // letters allowed in the second column, or null
    };
    static constexpr TableRule kMoonTables[] = {
        {"fullnew", "NF"}, {"distance", nullptr}, {"declination", "NS"}, {"latitude", "NS"}, {"quarters", "FL"}};
    static constexpr TableRule kPlanetTables[] = {
        {"distance", nullptr}, {"declination", nullptr}, {"seasons", "MJSD"}};

    FileChecker checker(fileName, report);
    const std::string path = (fs::path(dir) / fileName).string();
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        checker.Problem(fileName + ": not found in " + dir);
        return 0;
    }
    sqlite3 *raw = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    const Database db(raw);
    if (opened != SQLITE_OK) {
        checker.Problem(fileName + ": cannot open: " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(opened)));
        return 0;
    }
    // A damaged or foreign file fails here once, not once per table.
    if (sqlite3_exec(db.get(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        checker.Problem(fileName + ": cannot read: " + sqlite3_errmsg(db.get()));
        return 0;
    }
    long rows = 0;
    const std::span<const TableRule> tables = isMoon ? std::span<const TableRule>(kMoonTables)
                                                     : std::span<const TableRule>(kPlanetTables);
    for (const TableRule &table : tables)
        rows += checker.CheckTable(db.get(), table.name, isMoon, table.kinds);
    return rows;
}

} // namespace

void PrepareOutputDir(const std::string &dir)
{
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
    if (descriptor < 0)
        throw EventFileError("output folder " + dir + " is not writable: " + std::strerror(errno));
    close(descriptor);
}

void WriteEventFiles(const std::string &dir, const std::vector<const EventFile *> &files)
{
    TemporaryFiles temporaries;
    std::vector<std::string> temporaryPaths;
    for (const EventFile *file : files) {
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

void RemoveTemporaryFilesOnSignal()
{
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signalNumber, OnSignal);
}

VerifyReport VerifyEventFiles(const std::string &dir)
{
    VerifyReport report;
    report.moonRows = CheckFile(dir, "moon.db", true, report);
    report.planetRows = CheckFile(dir, "planets.db", false, report);
    return report;
}

} // namespace selwick::eventgen
