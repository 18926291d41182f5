// Event files that lie: a view where a table belongs, a FIFO named moon.db, a file
// in WAL mode, rows that break the one-row-a-day rule or carry a kind, body or
// text the lists cannot show, and a file with random bytes in its middle. Each is
// built in a temporary folder from a few SQL statements and met by selwick-cli day,
// selwick-cli events and selwick-events --verify. Each program must answer within
// the hang guard, with the expected status and, on failure, one line naming the
// file; none may change or create anything in the folder.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <random>

#include "BadInputSupport.h"
#include "events/EventKinds.h"

namespace {

namespace fs = std::filesystem;
using badinput::ProgramRun;
using badinput::RunOptions;

// The hang guard of every run: a file that makes a reader work without end fails
// the case here instead of stopping the test.
constexpr std::chrono::seconds kAnswerLimit{10};

const std::string kShownDate = "2010-04-14";

struct Folder {
    Folder() {
        char name[] = "/tmp/selwick-lying-XXXXXX";
        if (mkdtemp(name) == nullptr) throw std::runtime_error("cannot make a temporary folder");
        path = name;
        // Readable by user nobody, for the cases that drop root's rights.
        fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    }
    ~Folder() {
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
    fs::path path;
};

void RunSql(const fs::path& file, const std::string& sql) { badinput::RunSqlOn(file, sql, true); }

// Sound files with the events of 14 April 2010 (its New Moon at 12:29 UT) and,
// in moon.db, enough rows of earlier years (one every two days) that the file
// spans a few hundred pages. No NOT NULL: the cases put nulls in.
void WriteSoundFiles(const fs::path& folder) {
    std::string moon;
    std::string planets;
    // Every table the table of event kinds names, each with its index.
    for (const events::EventTable& t : events::kEventTables) {
        const std::string table(t.table);
        const std::string sql = "CREATE TABLE " + table + " (utc TEXT, " + std::string(t.nameColumn) +
                                " TEXT, info TEXT, datetime REAL);" + "CREATE INDEX " + table + "_datetime ON " +
                                table + " (datetime);";
        (t.file == events::EventFile::Moon ? moon : planets) += sql;
    }
    moon +=
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1999) "
        "INSERT INTO fullnew SELECT 'filler', CASE i % 2 WHEN 0 THEN 'N' ELSE 'F' END, "
        "'400000 km, ' || printf('%.300c', 'x'), 2415020.5 + 2 * i FROM n;"
        "INSERT INTO fullnew VALUES ('2010-04-14 12:29:00', 'N', '392854 km', 2455301.02014),"
        "('2010-04-28 12:18:00', 'F', '366000 km', 2455315.0125);"
        "INSERT INTO distance VALUES ('2010-04-16 10:00:00', 'A', '405000', 2455302.9166);"
        "INSERT INTO declination VALUES ('2010-04-14 06:00:00', 'N', '+23.10°', 2455300.75);"
        "INSERT INTO latitude VALUES ('2010-04-13 02:00:00', 'S', '-5.20°', 2455299.5833);";
    RunSql(folder / "moon.db", moon);
    RunSql(folder / "planets.db",
           planets +
               "INSERT INTO distance VALUES ('2010-04-14 07:12:00', 'Mars', 'max 1.2000 AU', 2455300.8);"
               "INSERT INTO declination VALUES ('2010-04-14 16:48:00', 'Venus', 'min -10.00°', 2455301.2);");
}

// 8 KB of random bytes (fixed seed) over the middle of file.
void WriteNoiseInTheMiddle(const fs::path& file) {
    const auto size = fs::file_size(file);
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(size / 2));
    std::mt19937 random(20100414);
    for (int i = 0; i < 8192; ++i) out.put(static_cast<char>(random() & 0xFF));
}

enum Status { kPasses = 0,
              kRefused = 1 };

struct LyingCase {
    const char* id;
    const char* file;  // the lying file, named in every refusal
    void (*lie)(const fs::path& folder);
    Status day;
    Status events;
    Status verify;
    const char* reason;           // a part of the readers' refusal (day and events), or of the output when they pass
    bool readOnlyFolder = false;  // the folder is made read-only and the programs run as user nobody
};

std::ostream& operator<<(std::ostream& out, const LyingCase& c) { return out << c.id; }

const char* const kReplacement = "\xEF\xBF\xBD";

const LyingCase kCases[] = {
    {"1.1 view over an endless query", "moon.db",
     [](const fs::path& f) {
         RunSql(f / "moon.db",
                "DROP TABLE fullnew; CREATE VIEW fullnew AS WITH RECURSIVE c(x) AS "
                "(SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT 'u' AS utc, 'N' AS kind, 'i' AS info, "
                "x AS datetime FROM c WHERE x < 0");
     },
     kRefused, kRefused, kRefused, ": fullnew is a view, not a table"},
    {"1.2 FIFO named moon.db", "moon.db",
     [](const fs::path& f) {
         fs::remove(f / "moon.db");
         if (mkfifo((f / "moon.db").c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed");
     },
     kRefused, kRefused, kRefused, " is not a regular file"},
    {"1.3 WAL mode, writable folder", "moon.db",
     [](const fs::path& f) { RunSql(f / "moon.db", "PRAGMA journal_mode = WAL"); }, kPasses, kPasses, kPasses,
     "New Moon (392854 km) at 12:29"},
    {"1.4 WAL mode, read-only folder", "moon.db",
     [](const fs::path& f) { RunSql(f / "moon.db", "PRAGMA journal_mode = WAL"); }, kPasses, kPasses, kPasses,
     "New Moon (392854 km) at 12:29", true},
    {"1.5 two Full Moons in one day", "moon.db",
     [](const fs::path& f) {
         RunSql(f / "moon.db", "INSERT INTO fullnew VALUES ('2010-04-14 20:00:00', 'F', '392900 km', 2455301.3333)");
     },
     kRefused, kRefused, kRefused, ": table fullnew: 2 rows within one day, where one is read"},
    {"1.6 kind letter X", "moon.db",
     [](const fs::path& f) { RunSql(f / "moon.db", "UPDATE fullnew SET kind = 'X' WHERE datetime = 2455301.02014"); },
     kRefused, kRefused, kRefused, ": table fullnew: a row whose kind is not N or F"},
    {"1.7 invalid UTF-8 in body and info", "planets.db",
     [](const fs::path& f) {
         RunSql(f / "planets.db",
                "UPDATE distance SET body = CAST(x'4D61FF7273' AS TEXT),"
                " info = CAST(x'6D617820312E32C328' AS TEXT)");
     },
     kPasses, kPasses, kRefused, "Distance Extreme Ma\xEF\xBF\xBDrs (max 1.2\xEF\xBF\xBD()"},
    {"1.8 NULL body", "planets.db",
     [](const fs::path& f) { RunSql(f / "planets.db", "UPDATE declination SET body = NULL"); }, kRefused, kRefused,
     kRefused, ": table declination: a row without a body name"},
    {"1.9 8 KB of random bytes in the middle", "moon.db",
     [](const fs::path& f) { WriteNoiseInTheMiddle(f / "moon.db"); }, kPasses, kPasses, kRefused,
     "New Moon (392854 km) at 12:29"},
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool Mentions(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Checks one program's answer: its status, and on refusal one line naming the file
// (and, for the readers, in which folder and why).
void CheckRun(const LyingCase& c, const char* what, const ProgramRun& run, Status expected,
              const std::string& folder, bool reader) {
    SCOPED_TRACE(std::string(c.id) + ", " + what);
    ASSERT_FALSE(run.timedOut) << "no answer within " << kAnswerLimit.count() << " s";
    ASSERT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, expected) << run.err;
    if (expected == kPasses) {
        EXPECT_EQ(run.err, "");
        return;
    }
    const std::vector<std::string> lines = Lines(run.err);
    if (reader) {
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_TRUE(Mentions(lines[0], std::string(c.file) + " in " + folder)) << lines[0];
        EXPECT_TRUE(Mentions(lines[0], c.reason)) << lines[0];
    } else {
        ASSERT_FALSE(lines.empty());
        for (const std::string& line : lines) EXPECT_TRUE(Mentions(line, c.file)) << line;
    }
    EXPECT_EQ(run.out, "") << "nothing is written on refusal";
}

class LyingFiles : public testing::TestWithParam<LyingCase> {};

TEST_P(LyingFiles, NamedInTimeAndNothingWritten) {
    const LyingCase& c = GetParam();
    if (c.readOnlyFolder && !badinput::RootRightsCanBeDropped())
        GTEST_SKIP() << "running as root and unable to act as user nobody here (no right to switch, or nobody cannot reach the build): a read-only folder denies nothing";
    Folder temp;
    const std::string folder = temp.path.string();
    WriteSoundFiles(temp.path);
    c.lie(temp.path);
    RunOptions options;
    options.limit = kAnswerLimit;
    options.asNobody = c.readOnlyFolder;
    const auto mode = fs::status(temp.path).permissions();
    if (c.readOnlyFolder) {
        fs::permissions(temp.path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }
    const badinput::FolderSnapshot before = badinput::Snapshot(temp.path);

    const ProgramRun day = badinput::RunProgram(SELWICK_CLI, {"day", "--date", kShownDate, "--data", folder}, options);
    CheckRun(c, "day", day, c.day, folder, true);
    if (c.day == kPasses) {
        EXPECT_TRUE(Mentions(day.out, c.reason)) << day.out;
    }

    for (const char* format : {"json", "ics", "csv"}) {
        const ProgramRun events = badinput::RunProgram(
            SELWICK_CLI, {"events", "--from", kShownDate, "--data", folder, "--format", format}, options);
        CheckRun(c, format, events, c.events, folder, true);
        if (c.events == kPasses && std::string(format) == "json") {
            EXPECT_TRUE(Mentions(events.out, c.reason)) << events.out;
        }
        if (c.events == kPasses && Mentions(c.reason, kReplacement)) {
            // The same replaced text in every format, never the raw bytes.
            EXPECT_TRUE(Mentions(events.out, kReplacement)) << format << ": " << events.out;
            EXPECT_FALSE(Mentions(events.out, "\xFF")) << format;
        }
    }

    const ProgramRun verify = badinput::RunProgram(SELWICK_EVENTS, {"--verify", folder}, options);
    CheckRun(c, "verify", verify, c.verify, folder, false);

    EXPECT_EQ(badinput::Snapshot(temp.path), before) << badinput::Snapshot(temp.path).names();
    fs::permissions(temp.path, mode);
}

INSTANTIATE_TEST_SUITE_P(Cases, LyingFiles, testing::ValuesIn(kCases), [](const auto& param) {
    std::string name = param.param.id;
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
});

}  // namespace
