// Damaged, foreign, locked and unreadable event files, each met by the window and
// by selwick-cli (render, samples, day). For every case both still run and draw the
// chart, the window's list names the file and what is wrong, selwick-cli says the
// same on standard error (and day gives no JSON, which would pass for a day without
// events), and neither touches the files: no byte, no time stamp, no new file
// (no -journal or -wal), and a missing file stays missing.
//
// The files are copies of the generated moon.db and planets.db, damaged in one
// place. The day shown is 14 April 2010, whose New Moon (12:28 UT) the sound files
// list.
#include <sqlite3.h>

#include <QFile>
#include <QImage>
#include <QTextEdit>

#include <random>

#include "BadInputSupport.h"
#include "tests/chart/ChartTestSupport.h"
#include "tests/cli/CliRun.h"
#include "tests/events/EventFixtures.h"
#include "tests/ui/UiTestSupport.h"

namespace {

using badinput::FolderSnapshot;
using badinput::ProgramRun;
using badinput::RunOptions;

constexpr std::uint32_t kCyan = 0xFFFF00;  // the distance curve, 0x00BBGGRR
const QDate kShownDay{2010, 4, 14};
const std::string kShownDate = "2010-04-14";
const QString kNewMoonLine = QStringLiteral("New Moon (392854 km) at 12:28");

// Runs sql on an event file outside any test expectation; throws on failure.
void Damage(const fs::path& file, const std::string& sql) { badinput::RunSqlOn(file, sql, false); }

void CopyGeneratedFiles(const fs::path& folder) {
    for (const char* name : {"moon.db", "planets.db"}) {
        fs::copy_file(fs::path(SELWICK_EVENT_DIR) / name, folder / name, fs::copy_options::overwrite_existing);
    }
}

bool Mentions(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct FileCase {
    const char* id;
    const char* file;    // the damaged file
    const char* reason;  // what the note says is wrong, after the file and folder
    void (*damage)(const fs::path& file);
    bool newMoonListed;  // whether the day's New Moon still shows
};

std::ostream& operator<<(std::ostream& out, const FileCase& c) { return out << c.id; }

const FileCase kFileCases[] = {
    {"missing", "moon.db", "not found in", [](const fs::path& f) { fs::remove(f); }, false},
    {"empty_database", "moon.db", ": the file holds no tables",
     [](const fs::path& f) {
         fs::remove(f);
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         sqlite3_exec(db, "PRAGMA user_version = 7", nullptr, nullptr, nullptr);
         sqlite3_close(db);
     },
     false},
    {"zero_bytes", "planets.db", ": the file holds no tables", [](const fs::path& f) { fs::resize_file(f, 0); },
     true},
    {"random_bytes", "moon.db", ": file is not a database",
     [](const fs::path& f) {
         std::mt19937 random(2024);
         std::string noise(4096, '\0');
         for (char& c : noise) c = static_cast<char>(random() & 0xFF);
         std::ofstream(f, std::ios::binary | std::ios::trunc) << noise;
     },
     false},
    {"truncated", "moon.db", ": database disk image is malformed",
     [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }, false},
    {"table_missing", "planets.db", ": no such table: declination",
     [](const fs::path& f) { Damage(f, "DROP TABLE declination"); }, true},
    {"fifth_column", "moon.db", ": table fullnew has 5 columns, not 4",
     [](const fs::path& f) { Damage(f, "ALTER TABLE fullnew ADD COLUMN extra TEXT"); }, true},
    // A Full Moon seven hours after the New Moon: the day's single-row read keeps
    // the first row only.
    {"second_row_in_one_day", "moon.db", ": table fullnew: 2 rows within one day, where one is read",
     [](const fs::path& f) {
         Damage(f, "INSERT INTO fullnew VALUES ('2010-04-14 19:28:55', 'F', '390000 km', 2455301.31175)");
     },
     true},
    // Such rows never fall in a query window: the New Moon vanishes from its day.
    {"null_datetime", "moon.db", ": table fullnew: 1 row without a numeric datetime",
     [](const fs::path& f) {
         Damage(f,
                "CREATE TABLE loose (utc TEXT, kind TEXT, info TEXT, datetime REAL);"
                "INSERT INTO loose SELECT * FROM fullnew; DROP TABLE fullnew;"
                "ALTER TABLE loose RENAME TO fullnew; CREATE INDEX fullnew_datetime ON fullnew (datetime);"
                "UPDATE fullnew SET datetime = NULL WHERE datetime BETWEEN 2455301 AND 2455302");
     },
     false},
    {"text_datetime", "moon.db", ": table fullnew: 1 row without a numeric datetime",
     [](const fs::path& f) {
         Damage(f, "UPDATE fullnew SET datetime = 'soon' WHERE datetime BETWEEN 2455301 AND 2455302");
     },
     false},
    // The moment read is the fourth column's; here the table keeps datetime first,
    // so that the window finds the row and only its moment is missing.
    {"null_moment", "moon.db", ": table fullnew: 1 row without a numeric moment in the fourth column",
     [](const fs::path& f) {
         Damage(f,
                "CREATE TABLE loose (datetime REAL, kind TEXT, info TEXT, moment);"
                "INSERT INTO loose SELECT datetime, kind, info, datetime FROM fullnew; DROP TABLE fullnew;"
                "ALTER TABLE loose RENAME TO fullnew; CREATE INDEX fullnew_datetime ON fullnew (datetime);"
                "UPDATE fullnew SET moment = NULL WHERE datetime BETWEEN 2455301 AND 2455302");
     },
     false},
    {"text_moment", "planets.db", ": table declination: 1 row without a numeric moment in the fourth column",
     [](const fs::path& f) {
         Damage(f,
                "CREATE TABLE loose (datetime REAL, body TEXT, info TEXT, moment);"
                "INSERT INTO loose SELECT datetime, body, info, datetime FROM declination; DROP TABLE declination;"
                "ALTER TABLE loose RENAME TO declination;"
                "CREATE INDEX declination_datetime ON declination (datetime);"
                "INSERT INTO declination VALUES (2455300.75, 'Mars', 'max +23.00°', 'soon')");
     },
     true},
    // An apogee at 6:00 UT on the shown day, the nearest other rows days away.
    {"distance_without_number", "moon.db", ": table distance: a row whose distance does not start with a number",
     [](const fs::path& f) {
         Damage(f, "INSERT INTO distance VALUES ('2010-04-14 06:00:00', 'A', 'far', 2455300.75)");
     },
     true},
};

// What a case expects of the window and of selwick-cli.
struct Expected {
    std::vector<std::string> files;  // "moon.db", "planets.db": the lists with a note
    std::string reason;              // part of each note after the file's name
    std::optional<bool> newMoonListed;
    std::string fix;  // how each note ends; empty: make the files again

    bool notes(const char* file) const { return std::find(files.begin(), files.end(), file) != files.end(); }
    std::string fixFor(const std::string& folder) const {
        return fix.empty() ? ": run selwick-events --out " + folder : fix;
    }
};

// Starts the window on the shown day, then shows that day's intraday chart; checks
// the chart, the lists and the note after each.
void CheckWindow(UiHarness& ui, const Expected& e, const std::string& id) {
    Form1& form = ui.start(kShownDay);
    EXPECT_EQ(ui.selection(), (Selection{14, 4, 2010, "D"})) << id;
    for (const bool intraday : {false, true}) {
        const std::string where = id + (intraday ? " intraday" : " monthly");
        form.Check2->setChecked(intraday);
        EXPECT_GT(CountColour(form.surface().Image(), kCyan), 500) << where << ": no distance curve";
        const QString lunar = form.Text1->toPlainText();
        const QString planets = form.Text2->toPlainText();
        for (const auto& [file, list] : {std::pair{"moon.db", lunar}, std::pair{"planets.db", planets}}) {
            if (e.notes(file)) {
                // The note is the list's last line.
                const QString note = list.trimmed().section(QLatin1Char('\n'), -1);
                EXPECT_TRUE(note.startsWith(QString::fromLatin1(file)) && note.contains(ui.programFolder()) &&
                            note.contains(QString::fromStdString(e.reason)) &&
                            note.endsWith(QString::fromStdString(e.fixFor(ui.programFolder().toStdString()))))
                    << where << ": " << list.toStdString();
            } else {
                EXPECT_FALSE(list.contains(QStringLiteral("selwick-events"))) << where << ": " << list.toStdString();
            }
        }
        EXPECT_TRUE(lunar.startsWith(QStringLiteral("\nLunar Phase: "))) << where << ": " << lunar.toStdString();
        if (e.newMoonListed) {
            EXPECT_EQ(lunar.contains(kNewMoonLine), *e.newMoonListed) << where << ": " << lunar.toStdString();
        }
    }
    ui.form.reset();
}

// The three chart verbs on the folder: each names the problem in one line on
// standard error; render and samples still give their chart, day refuses.
void CheckCli(const std::string& folder, const Expected& e, const std::string& id, RunOptions options = {}) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    // Writable by whoever the cli runs as.
    fs::permissions(out.path().toStdString(), fs::perms::all);
    const std::string png = out.path().toStdString() + "/chart.png";
    const struct {
        const char* verb;
        std::vector<std::string> args;
        int status;
    } runs[] = {
        {"render", {"render", "--date", kShownDate, "--intraday", "--data", folder, "--out", png}, 0},
        {"samples", {"samples", "--date", kShownDate, "--data", folder}, 0},
        {"day", {"day", "--date", kShownDate, "--data", folder}, 1},
    };
    for (const auto& r : runs) {
        const std::string where = id + " " + r.verb;
        const ProgramRun run = badinput::RunProgram(SELWICK_CLI, r.args, options);
        ASSERT_FALSE(run.timedOut) << where << ": selwick-cli hung";
        EXPECT_EQ(run.status, r.status) << where << ": " << run.err;
        EXPECT_EQ(LineCount(run.err), static_cast<int>(e.files.size())) << where << ": " << run.err;
        std::istringstream lines(run.err);
        std::size_t file = 0;
        for (std::string line; std::getline(lines, line) && file < e.files.size(); ++file) {
            EXPECT_EQ(line.rfind(std::string("selwick-cli ") + r.verb + ": " + e.files[file], 0), 0u) << where << ": " << line;
            EXPECT_TRUE(Mentions(line, folder) && Mentions(line, e.reason) &&
                        line.ends_with(e.fixFor(folder)))
                << where << ": " << line;
        }
        if (std::string(r.verb) == "samples") {
            EXPECT_EQ(LineCount(run.out), 481) << where;
        }
        if (std::string(r.verb) == "day") {
            EXPECT_EQ(run.out, "") << where;
        }
    }
    const QImage image(QString::fromStdString(png));
    EXPECT_EQ(image.size(), QSize(625, 393)) << id << " render";
    EXPECT_GT(CountColour(image, kCyan), 500) << id << " render: no distance curve";
}

class EventFileCase : public ::testing::TestWithParam<FileCase> {};

TEST_P(EventFileCase, WindowAndCliRunAndSayWhatIsWrong) {
    const FileCase& c = GetParam();
    UiHarness ui;
    const fs::path folder = ui.programFolder().toStdString();
    CopyGeneratedFiles(folder);
    c.damage(folder / c.file);
    const FolderSnapshot before = badinput::Snapshot(folder);

    const Expected expected{{c.file}, c.reason, c.newMoonListed, {}};
    CheckWindow(ui, expected, c.id);
    CheckCli(folder.string(), expected, c.id);

    EXPECT_EQ(badinput::Snapshot(folder), before) << c.id << ": the folder now holds " << badinput::Snapshot(folder).names();
}

INSTANTIATE_TEST_SUITE_P(BadInput, EventFileCase, ::testing::ValuesIn(kFileCases),
                         [](const auto& test) { return std::string(test.param.id); });

// Sound files show the day's New Moon and no note: the check of the data contract
// finds nothing in the generated files.
TEST(EventFileSound, GeneratedFilesGiveNoNote) {
    UiHarness ui;
    const fs::path folder = ui.programFolder().toStdString();
    CopyGeneratedFiles(folder);
    const FolderSnapshot before = badinput::Snapshot(folder);
    Form1& form = ui.start(kShownDay);
    EXPECT_TRUE(form.Text1->toPlainText().contains(kNewMoonLine)) << form.Text1->toPlainText().toStdString();
    EXPECT_FALSE(form.Text1->toPlainText().contains(QStringLiteral("selwick-events")));
    EXPECT_FALSE(form.Text2->toPlainText().contains(QStringLiteral("selwick-events")));
    ui.form.reset();
    const ProgramRun day = badinput::RunProgram(SELWICK_CLI, {"day", "--date", kShownDate, "--data", folder.string()});
    EXPECT_EQ(day.status, 0) << day.err;
    EXPECT_EQ(day.err, "");
    EXPECT_EQ(badinput::Snapshot(folder), before);
}

// Another connection on one event file, as a program that has the file open would
// hold it.
class OtherConnection {
public:
    explicit OtherConnection(const fs::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + file.string());
    }
    ~OtherConnection() { sqlite3_close(db_); }
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;

    void run(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            const std::string reason = message ? message : "failed";
            sqlite3_free(message);
            throw std::runtime_error(std::string(sql) + ": " + reason);
        }
    }

private:
    sqlite3* db_ = nullptr;
};

// Another program holds moon.db under an exclusive lock: no read may wait for it
// for long, the lists say that the file is locked, and once the lock is gone the
// next redraw reads the events again.
TEST(EventFileLocked, ExclusiveLockIsNamedAndOutlived) {
    UiHarness ui;
    const fs::path folder = ui.programFolder().toStdString();
    CopyGeneratedFiles(folder);
    const FolderSnapshot before = badinput::Snapshot(folder);
    const Expected expected{{"moon.db"}, ": database is locked", false, ": close the program that holds it"};
    {
        OtherConnection holder(folder / "moon.db");
        holder.run("BEGIN EXCLUSIVE");
        CheckWindow(ui, expected, "locked");
        // Each verb waits for the lock at most briefly; the runner's limit catches a hang.
        CheckCli(folder.string(), expected, "locked");

        Form1& form = ui.start(kShownDay);
        EXPECT_TRUE(form.Text1->toPlainText().contains(QStringLiteral("database is locked")));
        holder.run("ROLLBACK");
        form.HScroll1->setValue(15);
        form.HScroll1->setValue(14);
        const QString lunar = form.Text1->toPlainText();
        EXPECT_TRUE(lunar.contains(kNewMoonLine)) << lunar.toStdString();
        EXPECT_FALSE(lunar.contains(QStringLiteral("selwick-events"))) << lunar.toStdString();
        ui.form.reset();
    }
    EXPECT_EQ(badinput::Snapshot(folder), before) << badinput::Snapshot(folder).names();
}

// A write transaction of another program that has not committed yet: the readers
// see the file as it was, with no note and no wait.
TEST(EventFileLocked, UncommittedWriteIsNotSeen) {
    UiHarness ui;
    const fs::path folder = ui.programFolder().toStdString();
    CopyGeneratedFiles(folder);
    const FolderSnapshot before = badinput::Snapshot(folder);
    {
        OtherConnection writer(folder / "moon.db");
        writer.run(
            "BEGIN IMMEDIATE;"
            "INSERT INTO fullnew VALUES ('2010-04-14 19:28:55', 'F', 'uncommitted', 2455301.31175)");
        Form1& form = ui.start(kShownDay);
        const QString lunar = form.Text1->toPlainText();
        EXPECT_TRUE(lunar.contains(kNewMoonLine)) << lunar.toStdString();
        EXPECT_FALSE(lunar.contains(QStringLiteral("uncommitted"))) << lunar.toStdString();
        EXPECT_FALSE(lunar.contains(QStringLiteral("selwick-events"))) << lunar.toStdString();
        ui.form.reset();

        const ProgramRun day =
            badinput::RunProgram(SELWICK_CLI, {"day", "--date", kShownDate, "--data", folder.string()});
        ASSERT_FALSE(day.timedOut);
        EXPECT_EQ(day.status, 0) << day.err;
        EXPECT_EQ(day.err, "");
        EXPECT_TRUE(Mentions(day.out, kNewMoonLine.toStdString())) << day.out;
        EXPECT_FALSE(Mentions(day.out, "uncommitted")) << day.out;
        writer.run("ROLLBACK");
    }
    EXPECT_EQ(badinput::Snapshot(folder), before) << badinput::Snapshot(folder).names();
}

// The program's folder cannot be read (chmod 000). Root reads it all the same, so
// the window runs as user nobody for the while and selwick-cli is started as
// nobody.
TEST(EventFileUnreadable, FolderWithoutPermissions) {
    if (!badinput::RootRightsCanBeDropped())
        GTEST_SKIP() << "running as root and unable to act as user nobody here (no right to switch, or nobody cannot reach the build), so chmod 000 denies nothing";
    UiHarness ui;
    const fs::path folder = ui.programFolder().toStdString();
    CopyGeneratedFiles(folder);
    const FolderSnapshot before = badinput::Snapshot(folder);
    const auto mode = fs::status(folder).permissions();
    fs::permissions(folder, fs::perms::none);

    const Expected expected{{"moon.db", "planets.db"}, ": unable to open database file (Permission denied)", false, ": make the file and its folder readable"};
    {
        badinput::WithoutRootRights nobody;
        ASSERT_TRUE(nobody.ok()) << "cannot switch to user nobody";
        CheckWindow(ui, expected, "unreadable folder");
    }
    RunOptions asNobody;
    asNobody.asNobody = true;
    CheckCli(folder.string(), expected, "unreadable folder", asNobody);

    fs::permissions(folder, mode);
    EXPECT_EQ(badinput::Snapshot(folder), before) << badinput::Snapshot(folder).names();
}

}  // namespace
