#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "EventFixtures.h"
#include "astro/DayNumbers.h"
#include "events/EventDatabase.h"
#include "events/EventReads.h"
#include "events/EventRowChecks.h"

namespace {

std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Names of the files in folder, to show that nothing was created beside the event files.
std::vector<std::string> FolderListing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A few marked values, to show which slots a read leaves alone.
EventFields MarkedFields() {
    return {FieldValue("a"), FieldValue("b"), FieldValue(std::int64_t{7}), FieldValue::null()};
}

constexpr double kApril8 = 2455294.5;  // 2010-04-08 0h UT

TEST(BuildEventQuery, WindowTextsOfOneDay) {
    const struct {
        const char* id;
        const char* table;
        float tzOffset;
        const char* text;
    } cases[] = {
        {"1.1 offset 0", "fullnew", 0,
         "SELECT * FROM fullnew WHERE datetime >= 2455294.5 AND datetime <= 2455295.5"},
        {"1.2 offset +1, 15 digits", "fullnew", 1,
         "SELECT * FROM fullnew WHERE datetime >= 2455294.45833333 AND datetime <= 2455295.45833333"},
        {"1.3 offset 5.5", "distance", 5.5f,
         "SELECT * FROM distance WHERE datetime >= 2455294.27083333 AND datetime <= 2455295.27083333"},
        {"1.4 offset -12", "declination", -12,
         "SELECT * FROM declination WHERE datetime >= 2455295 AND datetime <= 2455296"},
        {"1.5 latitude", "latitude", 0,
         "SELECT * FROM latitude WHERE datetime >= 2455294.5 AND datetime <= 2455295.5"},
    };
    for (const auto& c : cases) {
        ChartState state;
        state.year = 2010;
        state.month = 4;
        state.day = 8;
        state.tzOffset = c.tzOffset;
        JulianDate(state);
        BuildEventQuery(state, c.table, state.julianDate, state.julianDate + 1);
        EXPECT_EQ(state.queryText, c.text) << c.id;
    }
}

TEST(BuildEventQuery, MonthWindowAndNegativeBound) {
    ChartState state;
    BuildEventQuery(state, "distance", 2455287.5, 2455287.5 + 30);
    EXPECT_EQ(state.queryText, "SELECT * FROM distance WHERE datetime >= 2455287.5 AND datetime <= 2455317.5");
    BuildEventQuery(state, "distance", -1.5, 0);
    EXPECT_EQ(state.queryText, "SELECT * FROM distance WHERE datetime >=-1.5 AND datetime <= 0");
}

class EventReads : public ::testing::Test {
protected:
    TempFolder folder;
    ChartState state;
    EventDatabase db;

    void Make(const std::string& sql) {
        WriteDatabase(folder / "moon.db", sql);
        db.Open((folder / "moon.db").string());
        ASSERT_TRUE(db.isOpen()) << db.error();
    }
};

TEST_F(EventReads, SingleRowFillsTheFourSlots) {
    Make(kMoonSchema + EventRowSql("fullnew", 2455295.125, "'F'", "'Libra'"));
    EventFields fields = MarkedFields();
    const EventQueryResult result = ReadEventRow(state, &db, "fullnew", kApril8, kApril8 + 1, fields);
    EXPECT_EQ(state.queryText, "SELECT * FROM fullnew WHERE datetime >= 2455294.5 AND datetime <= 2455295.5");
    EXPECT_EQ(result.Rows().Count(), 1);
    EXPECT_FALSE(result.failed());
    EXPECT_EQ(fields[0], FieldValue(2455295.125));
    EXPECT_TRUE(fields[1].is("F"));
    EXPECT_EQ(fields[2].text(), "Libra");
    EXPECT_EQ(fields[3].number(), 2455295.125);
}

TEST_F(EventReads, BothBoundsAreInclusive) {
    Make(kMoonSchema + EventRowSql("distance", kApril8 - 0.001, "'x'", "1") +
         EventRowSql("distance", kApril8, "'x'", "2") + EventRowSql("distance", kApril8 + 1, "'x'", "3") +
         EventRowSql("distance", kApril8 + 1.001, "'x'", "4"));
    std::vector<std::string> seen;
    EventFields fields{};
    const EventQueryResult result = ForEachEventRow(state, &db, "distance", kApril8, kApril8 + 1, fields,
                                                    [&] { seen.push_back(fields[2].text()); });
    EXPECT_EQ(seen, (std::vector<std::string>{"2", "3"}));
    EXPECT_EQ(result.Rows().Count(), 2);
}

TEST_F(EventReads, EmptyWindowLeavesEverySlotAsItWas) {
    Make(kMoonSchema + EventRowSql("fullnew", kApril8 + 5, "'N'", "'Aries'"));
    EventFields fields = MarkedFields();
    const EventQueryResult result = ReadEventRow(state, &db, "fullnew", kApril8, kApril8 + 1, fields);
    EXPECT_EQ(result.Rows().Count(), 0);
    EXPECT_FALSE(result.failed());
    EXPECT_EQ(fields, MarkedFields());

    int runs = 0;
    ForEachEventRow(state, &db, "fullnew", kApril8, kApril8 + 1, fields, [&] { ++runs; });
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(fields, MarkedFields());
}

TEST_F(EventReads, EachRowRunsTheActionWithThatRowInTheSlots) {
    Make(kPlanetsSchema + EventRowSql("distance", kApril8 + 0.25, "'Venus'", "'0.28 AU'") +
         EventRowSql("distance", kApril8 + 0.5, "'Mars'", "'1.38 AU'") +
         EventRowSql("distance", kApril8 + 0.75, "'Saturn'", "8.6"));
    std::vector<EventFields> seen;
    EventFields fields = MarkedFields();
    const EventQueryResult result =
        ForEachEventRow(state, &db, "distance", kApril8, kApril8 + 1, fields, [&] { seen.push_back(fields); });
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0][1].text(), "Venus");
    EXPECT_EQ(seen[0][2].text(), "0.28 AU");
    EXPECT_EQ(seen[0][3].number(), kApril8 + 0.25);
    EXPECT_EQ(seen[1][1].text(), "Mars");
    EXPECT_EQ(seen[2][1].text(), "Saturn");
    EXPECT_EQ(seen[2][2], FieldValue(8.6));
    EXPECT_EQ(seen[2][3].number(), kApril8 + 0.75);
    EXPECT_EQ(fields, seen[2]);
    EXPECT_EQ(result.Rows().Count(), 3);
}

TEST_F(EventReads, SecondRowOfAMoonWindowIsDropped) {
    Make(kMoonSchema + EventRowSql("latitude", kApril8 + 0.25, "'N'", "'5.1'") +
         EventRowSql("latitude", kApril8 + 0.75, "'S'", "'-5.1'"));
    EventFields fields = MarkedFields();
    const EventQueryResult result = ReadEventRow(state, &db, "latitude", kApril8, kApril8 + 1, fields);
    EXPECT_EQ(result.Rows().Count(), 2);
    EXPECT_TRUE(fields[1].is("N"));
    EXPECT_EQ(fields[2].text(), "5.1");
    EXPECT_EQ(fields[3].number(), kApril8 + 0.25);
}

TEST_F(EventReads, FifthColumnIsDropped) {
    Make("CREATE TABLE fullnew (datetime REAL, kind TEXT, info TEXT, moment REAL, extra TEXT);" +
         std::string("INSERT INTO fullnew VALUES (2455295.125, 'F', 'Libra', 2455295.125, 'spare');") +
         "INSERT INTO fullnew VALUES (2455295.25, 'N', 'Aries', 2455295.25, 'spare');");
    EventFields fields = MarkedFields();
    const EventQueryResult one = ReadEventRow(state, &db, "fullnew", kApril8, kApril8 + 0.7, fields);
    EXPECT_EQ(one.Rows().Count(), 1);
    EXPECT_TRUE(fields[1].is("F"));
    EXPECT_EQ(fields[3].number(), 2455295.125);

    std::vector<std::string> kinds;
    ForEachEventRow(state, &db, "fullnew", kApril8, kApril8 + 1, fields, [&] {
        kinds.push_back(fields[1].text());
        EXPECT_TRUE(fields[3].number() > kApril8);
    });
    EXPECT_EQ(kinds, (std::vector<std::string>{"F", "N"}));
}

TEST_F(EventReads, RowWithoutAUsableMomentCountsAsAbsent) {
    Make(kMoonSchema +
         "INSERT INTO fullnew VALUES (2455294.6, 'F', 'null moment', NULL);"
         "INSERT INTO distance VALUES (2455294.6, 'x', 405000, 'soon');"
         "INSERT INTO declination VALUES (2455294.6, 'N', '20', '2455294.6');"
         "CREATE TABLE infinite (datetime REAL, kind TEXT, info TEXT, moment REAL);"
         "INSERT INTO infinite VALUES (2455294.6, 'N', 'far', 9e999);"
         "CREATE TABLE short (datetime REAL, kind TEXT, moment REAL);"
         "INSERT INTO short VALUES (2455294.6, 'N', 2455294.6);"
         "INSERT INTO latitude VALUES (2455294.6, 'N', 'a', NULL);"
         "INSERT INTO latitude VALUES (2455294.7, 'S', 'b', 2455294.7);"
         "INSERT INTO latitude VALUES (2455294.8, 'N', 'c', 'later');");
    // A row left out is no silent loss: the result's problem() names file and table.
    const std::string where = "moon.db in " + folder.str() + ": table ";
    const std::string without = ": 1 row without a numeric moment in the fourth column";
    const struct {
        const char* id;
        const char* table;
        long count;
        bool dropped;
    } cases[] = {
        {"5.1 null fourth value", "fullnew", 0, true},
        {"5.2 text fourth value", "distance", 0, true},
        {"5.3 numeric text fourth value", "declination", 1, false},
        {"5.4 no fourth value", "short", 0, true},
        {"5.5 infinite fourth value", "infinite", 0, true},
    };
    for (const auto& c : cases) {
        EventFields fields = MarkedFields();
        const EventQueryResult result = ReadEventRow(state, &db, c.table, kApril8, kApril8 + 1, fields);
        EXPECT_EQ(result.Rows().Count(), c.count) << c.id;
        EXPECT_FALSE(result.failed()) << c.id;
        EXPECT_EQ(result.problem(), c.dropped ? where + c.table + without : "") << c.id;
        if (c.count == 0) {
            EXPECT_EQ(fields, MarkedFields()) << c.id;
        }
    }

    std::vector<std::string> infos;
    EventFields fields{};
    const EventQueryResult result = ForEachEventRow(state, &db, "latitude", kApril8, kApril8 + 1, fields,
                                                    [&] { infos.push_back(fields[2].text()); });
    EXPECT_EQ(infos, (std::vector<std::string>{"b"})) << "5.6 per-row read skips them";
    EXPECT_EQ(result.Rows().Count(), 1);
    EXPECT_EQ(result.problem(), where + "latitude: 2 rows without a numeric moment in the fourth column");

    fields = MarkedFields();
    const EventQueryResult single = ReadEventRow(state, &db, "latitude", kApril8, kApril8 + 1, fields);
    EXPECT_EQ(single.problem(), where + "latitude: 2 rows without a numeric moment in the fourth column");
}

TEST_F(EventReads, NullDatabaseGivesNoRowAndNoFailure) {
    EventFields fields = MarkedFields();
    const EventQueryResult result = ReadEventRow(state, nullptr, "fullnew", kApril8, kApril8 + 1, fields);
    EXPECT_EQ(result.Rows().Count(), 0);
    EXPECT_FALSE(result.failed());
    EXPECT_EQ(fields, MarkedFields());
    EXPECT_EQ(state.queryText, "SELECT * FROM fullnew WHERE datetime >= 2455294.5 AND datetime <= 2455295.5");
}

TEST_F(EventReads, OnlyReadingStatementsRun) {
    Make(kMoonSchema + EventRowSql("fullnew", kApril8 + 0.5, "'N'", "'Aries'"));
    const std::string before = FileBytes(folder / "moon.db");
    const struct {
        const char* id;
        const char* sql;
    } cases[] = {
        {"6.1 delete", "DELETE FROM fullnew"},
        {"6.2 second statement", "SELECT * FROM fullnew; DELETE FROM fullnew"},
        {"6.3 create", "CREATE TABLE other (a)"},
        {"6.4 empty", ""},
        {"6.5 syntax", "SELECT * FROM WHERE"},
    };
    for (const auto& c : cases) {
        const EventQueryResult result = db.Query(c.sql);
        EXPECT_TRUE(result.failed()) << c.id;
        EXPECT_EQ(result.Rows().Count(), 0) << c.id;
        EXPECT_EQ(db.error(), result.error()) << c.id;
    }
    EXPECT_EQ(db.Query("SELECT * FROM fullnew").Rows().Count(), 1);
    EXPECT_EQ(db.error(), "") << "a query that runs clears the last failure";
    db.Close();
    EXPECT_EQ(FileBytes(folder / "moon.db"), before);
    EXPECT_EQ(FolderListing(folder.path()), (std::vector<std::string>{"moon.db"}));
}

TEST_F(EventReads, MissingTableFailsThatQueryOnly) {
    Make(EventTable("fullnew") + EventRowSql("fullnew", kApril8 + 0.5, "'N'", "'Aries'"));
    EventFields fields = MarkedFields();
    const EventQueryResult result = ReadEventRow(state, &db, "latitude", kApril8, kApril8 + 1, fields);
    EXPECT_TRUE(result.failed());
    EXPECT_EQ(result.error(), "moon.db in " + folder.str() + ": no such table: latitude");
    EXPECT_EQ(result.Rows().Count(), 0);
    EXPECT_EQ(fields, MarkedFields());
    EXPECT_EQ(db.error(), result.error());
    EXPECT_TRUE(db.isOpen());
    EXPECT_EQ(ReadEventRow(state, &db, "fullnew", kApril8, kApril8 + 1, fields).Rows().Count(), 1);
    EXPECT_EQ(db.error(), "");
}

// Files that cannot serve as event files: each leaves the database unusable with
// its reason, every query gives no row, and the file is left exactly as it was.
TEST(EventDatabaseOpen, UnusableFiles) {
    std::mt19937 random(12345);
    std::string noise(4096, '\0');
    for (char& c : noise) c = static_cast<char>(random() & 0xFF);

    const struct {
        const char* id;
        bool create;
        std::string bytes;
        std::string reason;  // after "moon.db" and the folder
    } cases[] = {
        {"7.1 missing", false, "", " not found in "},
        {"7.2 zero bytes", true, "", " in "},
        {"7.3 random bytes", true, noise, " in "},
        {"7.4 text file", true, std::string("moon.db is a text file, not a database\n"), " in "},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        const fs::path file = folder / "moon.db";
        if (c.create) WriteBytes(file, c.bytes);

        EventDatabase db;
        db.Open(file.string());
        EXPECT_FALSE(db.isOpen()) << c.id;
        EXPECT_EQ(db.error().rfind("moon.db" + c.reason + folder.str(), 0), 0u) << c.id << ": " << db.error();

        ChartState state;
        EventFields fields = MarkedFields();
        const EventQueryResult result = ReadEventRow(state, &db, "fullnew", kApril8, kApril8 + 1, fields);
        EXPECT_TRUE(result.failed()) << c.id;
        EXPECT_EQ(result.error(), db.error()) << c.id;
        EXPECT_EQ(result.Rows().Count(), 0) << c.id;
        EXPECT_EQ(fields, MarkedFields()) << c.id;
        int runs = 0;
        ForEachEventRow(state, &db, "distance", kApril8, kApril8 + 1, fields, [&] { ++runs; });
        EXPECT_EQ(runs, 0) << c.id;
        db.Close();

        if (c.create) {
            EXPECT_EQ(FileBytes(file), c.bytes) << c.id;
            EXPECT_EQ(FolderListing(folder.path()), (std::vector<std::string>{"moon.db"})) << c.id;
        } else {
            EXPECT_FALSE(fs::exists(file)) << c.id << ": a missing file must stay missing";
            EXPECT_TRUE(fs::is_empty(folder.path())) << c.id;
        }
    }
}

TEST(EventDatabaseOpen, ReasonsSayWhatIsWrong) {
    TempFolder folder;
    EventDatabase missing;
    missing.Open((folder / "moon.db").string());
    EXPECT_EQ(missing.error(), "moon.db not found in " + folder.str());
    EXPECT_EQ(EventFileNote(missing),
              "moon.db not found in " + folder.str() + ": run selwick-events --out " + folder.str());

    WriteBytes(folder / "planets.db", "");
    EventDatabase empty;
    empty.Open((folder / "planets.db").string());
    EXPECT_EQ(empty.error(), "planets.db in " + folder.str() + ": the file holds no tables");

    WriteBytes(folder / "noise.db", std::string(2048, 'x'));
    EventDatabase noise;
    noise.Open((folder / "noise.db").string());
    EXPECT_EQ(noise.error(), "noise.db in " + folder.str() + ": file is not a database");

    const fs::path spaced = folder / "my events";
    fs::create_directory(spaced);
    EventDatabase quoted;
    quoted.Open((spaced / "moon.db").string());
    EXPECT_EQ(EventFileNote(quoted), "moon.db not found in " + spaced.string() +
                                         ": run selwick-events --out \"" + spaced.string() + "\"");

    // Locks and permissions are not mended by making the file again. The help is
    // chosen by SQLite's result code, not by the text: the same words from
    // elsewhere (a translated or a made-up reason) get the usual help.
    WriteDatabase(folder / "held.db", kMoonSchema);
    {
        sqlite3* holder = nullptr;
        ASSERT_EQ(sqlite3_open((folder / "held.db").c_str(), &holder), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        EventDatabase held;
        held.Open((folder / "held.db").string());
        EXPECT_EQ(EventFileNote(held), "held.db in " + folder.str() + ": database is locked: close the program that holds it");
        sqlite3_close(holder);
    }
    EXPECT_EQ(EventFileNote(missing, "moon.db in /x: database is locked"),
              "moon.db in /x: database is locked: run selwick-events --out " + folder.str());

    WriteDatabase(folder / "good.db", kMoonSchema);
    EventDatabase good;
    good.Open((folder / "good.db").string());
    EXPECT_TRUE(good.isOpen());
    EXPECT_EQ(good.error(), "");
    EXPECT_EQ(EventFileNote(good), "");
}

TEST(EventDatabaseOpen, OpenAndCloseBothFiles) {
    TempFolder folder;
    WriteDatabase(folder / "moon.db", kMoonSchema + EventRowSql("fullnew", kApril8 + 0.5, "'N'", "'Aries'"));
    const fs::path cwd = fs::current_path();

    ChartState state;
    OpenEventDatabases(state, folder.str());
    EXPECT_EQ(fs::current_path(), cwd);
    ASSERT_TRUE(state.moonDb && state.planetsDb);
    EXPECT_TRUE(state.moonDb->isOpen()) << state.moonDb->error();
    EXPECT_EQ(state.moonDb->path(), (folder / "moon.db").string());
    EXPECT_FALSE(state.planetsDb->isOpen());
    EXPECT_EQ(state.planetsDb->error(), "planets.db not found in " + folder.str());
    EXPECT_FALSE(fs::exists(folder / "planets.db"));

    EventFields fields{};
    EXPECT_EQ(ReadEventRow(state, state.moonDb.get(), "fullnew", kApril8, kApril8 + 1, fields).Rows().Count(), 1);

    CloseEventDatabases(state);
    EXPECT_FALSE(state.moonDb->isOpen());
    const EventQueryResult after = state.moonDb->Query("SELECT * FROM fullnew");
    EXPECT_TRUE(after.failed());
    EXPECT_EQ(after.error(), "moon.db in " + folder.str() + " is closed");
    CloseEventDatabases(state);  // a second close does nothing
    EXPECT_FALSE(fs::exists(folder / "planets.db"));

    ChartState unopened;
    CloseEventDatabases(unopened);  // nothing to close
}

// The same bytes held in memory: every answer is the file's, the bytes stay as
// they were, and the path is only a name.
TEST(EventDatabaseOpen, ImageAnswersAsTheFileDoes) {
    std::mt19937 random(777);
    std::string noise(4096, '\0');
    for (char& c : noise) c = static_cast<char>(random() & 0xFF);
    TempFolder source;
    WriteDatabase(source / "valid.db", kMoonSchema + EventRowSql("fullnew", kApril8 + 0.5, "'F'", "'Libra'") +
                                           EventRowSql("distance", kApril8 + 0.25, "'P'", "'356000'"));
    WriteDatabase(source / "nulls.db", kMoonSchema + EventRowSql("fullnew", kApril8 + 0.5, "'F'", "'x'") +
                                           "INSERT INTO latitude VALUES (NULL, 'N', 'y', NULL);");
    WriteDatabase(source / "fifth.db", kMoonSchema + "ALTER TABLE latitude ADD COLUMN extra;");
    const std::string valid = FileBytes(source / "valid.db");

    const struct {
        const char* id;
        std::string bytes;
    } cases[] = {
        {"zero bytes", ""},
        {"random bytes", noise},
        {"text", std::string(2048, 'x')},
        {"valid", valid},
        {"valid, cut short", valid.substr(0, valid.size() / 2)},
        {"null moments", FileBytes(source / "nulls.db")},
        {"fifth column", FileBytes(source / "fifth.db")},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        WriteBytes(folder / "moon.db", c.bytes);
        WriteBytes(folder / "planets.db", c.bytes);
        const std::vector<std::uint8_t> image(c.bytes.begin(), c.bytes.end());
        const std::vector<std::uint8_t> before = image;

        ChartState fromFile;
        ChartState fromImage;
        OpenEventDatabases(fromFile, folder.str());
        OpenEventDatabaseImages(fromImage, folder.str(), image, image);
        for (const auto& [file, memory] : {std::pair{fromFile.moonDb, fromImage.moonDb},
                                           std::pair{fromFile.planetsDb, fromImage.planetsDb}}) {
            EXPECT_EQ(memory->path(), file->path()) << c.id;
            EXPECT_EQ(memory->isOpen(), file->isOpen()) << c.id;
            EXPECT_EQ(memory->error(), file->error()) << c.id;
            EXPECT_EQ(memory->contractProblem(), file->contractProblem()) << c.id;
            EXPECT_EQ(EventFileNote(*memory), EventFileNote(*file)) << c.id;
        }
        for (const char* table : {"fullnew", "distance", "latitude"}) {
            EventFields fileFields = MarkedFields();
            EventFields imageFields = MarkedFields();
            const EventQueryResult a = ReadEventRow(fromFile, fromFile.moonDb.get(), table, kApril8, kApril8 + 1, fileFields);
            const EventQueryResult b = ReadEventRow(fromImage, fromImage.moonDb.get(), table, kApril8, kApril8 + 1, imageFields);
            EXPECT_EQ(b.error(), a.error()) << c.id << " " << table;
            EXPECT_EQ(b.Rows().Count(), a.Rows().Count()) << c.id << " " << table;
            EXPECT_EQ(imageFields, fileFields) << c.id << " " << table;
        }
        const EventQueryResult write = fromImage.moonDb->Query("DELETE FROM fullnew");
        EXPECT_TRUE(write.failed()) << c.id;
        CloseEventDatabases(fromFile);
        CloseEventDatabases(fromImage);
        EXPECT_EQ(fromImage.moonDb->error(), fromFile.moonDb->error()) << c.id;
        EXPECT_EQ(image, before) << c.id;
        EXPECT_EQ(FileBytes(folder / "moon.db"), c.bytes) << c.id;
    }
}

}  // namespace
