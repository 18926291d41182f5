// selwick-cli under named time zones: listed times at real clock changes and in
// zones of odd offsets, the days of 23 and 25 hours, a skipped date, bad names.
// The event files are built from the rows in golden/*.sql.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <cstdio>
#include <sstream>

#include "astro/DayNumbers.h"
#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "tests/cli/CliRun.h"

namespace {

class CliZone : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new QTemporaryDir;
        for (const char* name : {"moon", "planets"}) {
            const std::string sql = ReadWhole(std::string(SELWICK_GOLDEN_DIR) + "/" + name + ".sql");
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open((dir() + "/" + name + ".db").c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << name;
            sqlite3_close(db);
        }
    }
    static void TearDownTestSuite() { delete folder_; }
    static std::string dir() { return folder_->path().toStdString(); }
    static CliResult Day(const std::string& date, const std::string& zone) {
        return RunCli({"day", "--date", date, "--zone", zone, "--data", dir()});
    }
    static QTemporaryDir* folder_;
};
QTemporaryDir* CliZone::folder_ = nullptr;

// Lines as the lists write them ("\r\n" in the JSON text).
TEST_F(CliZone, ListedTimes) {
    const struct {
        const char* id;
        const char* zone;
        const char* date;
        const char* line;
    } kCases[] = {
        {"1.1 Berlin spring day, perigee in CEST", "Europe/Berlin", "2010-03-28", "Moon Perigee (361876) at 6:58 CEST\\r\\n"},
        {"1.2 Berlin after spring", "Europe/Berlin", "2010-03-30", "Full Moon (364688 km) at 4:25\\r\\n"},
        {"1.3 Berlin repeated hour, second 2:04", "Europe/Berlin", "2022-10-30", "Min. Declination (-27.50°) at 2:04 CET\\r\\n"},
        {"1.4 New York eclipse the evening before", "America/New_York", "2000-01-20", "Full Moon (360761 km, total lunar eclipse) at 23:40\\r\\n"},
        {"1.5 New York repeated hour, first 1:30", "America/New_York", "2029-11-04", "Declination Extreme Mars (min -24.77°) at 1:30 EDT\\r\\n"},
        {"1.6 Kathmandu +5:45", "Asia/Kathmandu", "2010-03-30", "Full Moon (364688 km) at 8:10\\r\\n"},
        {"1.7 St John's -2:30 the day before", "America/St_Johns", "2010-03-29", "Full Moon (364688 km) at 23:55\\r\\n"},
        {"1.8 Lord Howe +11", "Australia/Lord_Howe", "2016-11-14", "Moon Perigee (356509) at 22:21\\r\\n"},
        {"1.9 Lord Howe +11 next day", "Australia/Lord_Howe", "2016-11-15", "Full Moon (356520 km) at 0:52\\r\\n"},
        {"1.10 Kiritimati +14", "Pacific/Kiritimati", "2010-03-30", "Full Moon (364688 km) at 16:25\\r\\n"},
        {"1.11 Apia before the skip", "Pacific/Apia", "2011-12-29", "Max. Latitude (+5.24°) at 16:27\\r\\n"},
        {"1.12 Apia after the skip", "Pacific/Apia", "2011-12-31", "Distance Extreme Pluto (max 33.1343 AU) at 16:19\\r\\n"},
        {"1.13 Apia skipped date", "Pacific/Apia", "2011-12-30", "No such day in Pacific/Apia: its clocks skipped 30 December 2011."},
    };
    for (const auto& c : kCases) {
        const CliResult r = Day(c.date, c.zone);
        EXPECT_EQ(r.status, 0) << c.id << ": " << r.err;
        EXPECT_NE(r.out.find(c.line), std::string::npos) << c.id << "\n"
                                                         << r.out;
    }
}

// The skipped date lists no event, and the days around it lose none.
TEST_F(CliZone, SkippedDateListsNothingElse) {
    const CliResult r = Day("2011-12-30", "Pacific/Apia");
    EXPECT_EQ(r.out.find(" at "), std::string::npos) << r.out;
}

// Intraday samples run every 3 minutes of elapsed time through the local day:
// 460 on a 23-hour day, 500 on a 25-hour one, none on a skipped date, and each
// instant 3 minutes after the one before, whatever the clock showed.
TEST_F(CliZone, IntradaySamplesWalkElapsedTime) {
    const struct {
        const char* id;
        const char* zone;
        const char* date;
        int samples;
    } kCases[] = {
        {"2.1 Berlin ordinary", "Europe/Berlin", "2010-03-27", 480},
        {"2.2 Berlin spring", "Europe/Berlin", "2010-03-28", 460},
        {"2.3 Berlin autumn", "Europe/Berlin", "2010-10-31", 500},
        {"2.4 Lord Howe half hour back", "Australia/Lord_Howe", "2010-04-04", 490},
        {"2.5 Apia skipped", "Pacific/Apia", "2011-12-30", 0},
    };
    for (const auto& c : kCases) {
        const CliResult r = RunCli({"samples", "--date", c.date, "--intraday", "--zone", c.zone});
        ASSERT_EQ(r.status, 0) << c.id << ": " << r.err;
        std::istringstream in(r.out);
        std::string line;
        std::getline(in, line);  // header
        int count = 0;
        long previousUtMinute = 0;
        while (std::getline(in, line)) {
            int y, mo, d, h, mi, oh, om;
            char sign;
            ASSERT_EQ(std::sscanf(line.c_str(), "%d-%d-%d %d:%d%c%d:%d", &y, &mo, &d, &h, &mi, &sign, &oh, &om), 8)
                << c.id << ": " << line;
            const long offset = (sign == '-' ? -1 : 1) * (oh * 60L + om);
            const long utMinute = DaysFromCivil(y, mo, d) * 1440 + h * 60 + mi - offset;
            if (count > 0) {
                EXPECT_EQ(utMinute - previousUtMinute, 3) << c.id << ": " << line;
            }
            previousUtMinute = utMinute;
            ++count;
        }
        EXPECT_EQ(count, c.samples) << c.id;
    }
}

TEST_F(CliZone, BadZonesAreUsageErrors) {
    const struct {
        const char* id;
        std::vector<std::string> args;
        const char* message;
    } kCases[] = {
        {"3.1 unknown name", {"day", "--date", "2010-03-28", "--zone", "Nowhere/Land"}, "unknown time zone 'Nowhere/Land'"},
        {"3.2 empty name", {"day", "--date", "2010-03-28", "--zone", ""}, "unknown time zone ''"},
        {"3.3 both", {"render", "--date", "2010-03-28", "--zone", "Europe/Berlin", "--tz", "1", "--out", "/tmp/x.png"}, "not both"},
        {"3.4 position", {"position", "--date", "2010-03-28", "--zone", "Mars/Olympus"}, "selwick-cli zones"},
    };
    for (const auto& c : kCases) {
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.status, 2) << c.id;
        EXPECT_TRUE(r.out.empty()) << c.id;
        EXPECT_EQ(LineCount(r.err), 1) << c.id << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.id << ": " << r.err;
    }
}

TEST_F(CliZone, ZonesListsNamesAndSystemWorks) {
    const CliResult names = RunCli({"zones"});
    EXPECT_EQ(names.status, 0);
    EXPECT_NE(names.out.find("\nEurope/Berlin\n"), std::string::npos);
    const CliResult system = RunCli({"position", "--date", "2010-03-28", "--zone", "system"});
    EXPECT_EQ(system.status, 0) << system.err;
}

// A named zone without a change of offset gives the fixed offset's position to
// the last digit: the offsets meet the same arithmetic.
TEST_F(CliZone, WholeHourZoneMatchesTheFixedOffset) {
    const CliResult fixed = RunCli({"position", "--date", "2010-01-15", "--hour", "30", "--minute", "7", "--tz", "1"});
    const CliResult named =
        RunCli({"position", "--date", "2010-01-15", "--hour", "30", "--minute", "7", "--zone", "Europe/Berlin"});
    EXPECT_EQ(fixed.out, named.out);
    const CliResult samplesFixed = RunCli({"samples", "--date", "2010-01-15", "--tz", "1", "--data", dir()});
    const CliResult samplesNamed = RunCli({"samples", "--date", "2010-01-15", "--zone", "Europe/Berlin", "--data", dir()});
    // Same values; the named zone's times carry their offset.
    std::string stripped = samplesNamed.out;
    for (std::size_t at; (at = stripped.find("+01:00")) != std::string::npos;) stripped.erase(at, 6);
    EXPECT_EQ(samplesFixed.out, stripped);
}

// The instant of a UT date and hour as the verbs' clock gives it (JD, UT).
double UtInstant(int year, int month, int day, double hours) {
    return 2440587.5 + DaysFromCivil(year, month, day) + hours / 24;
}

using Verb = int (*)(const std::vector<std::string>&, const UtClock&);

// What a verb run in this process writes on standard output, with the clock
// stopped at nowJdUt; a CliError is a failure of the test.
std::string RunAt(Verb verb, const std::vector<std::string>& args, double nowJdUt) {
    std::ostringstream out;
    std::streambuf* const previous = std::cout.rdbuf(out.rdbuf());
    int status = -1;
    try {
        status = verb(args, [nowJdUt] { return nowJdUt; });
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    std::cout.rdbuf(previous);
    EXPECT_EQ(status, 0);
    return out.str();
}

// Without --date (events: --from) a verb takes today on its zone's clock, as the
// window starts on today, held to the chart's years; the clock is the verb's
// argument, here stopped at one instant.
TEST_F(CliZone, DateDefaultsToTodayInTheZone) {
    const struct {
        const char* id;
        std::vector<std::string> zone;
        double nowJdUt;
        const char* today;
    } kCases[] = {
        {"t.1 UT", {"--tz", "0"}, UtInstant(2024, 1, 18, 5), "2024-01-18"},
        {"t.2 no zone option: UT", {}, UtInstant(2024, 1, 18, 23.99), "2024-01-18"},
        {"t.3 west, the day before", {"--tz", "-10"}, UtInstant(2024, 1, 18, 5), "2024-01-17"},
        {"t.4 east, the day after", {"--tz", "5.5"}, UtInstant(2024, 1, 18, 18.5), "2024-01-19"},
        {"t.5 east, not yet", {"--tz", "5.5"}, UtInstant(2024, 1, 18, 18.49), "2024-01-18"},
        {"t.6 named, +13", {"--zone", "Pacific/Auckland"}, UtInstant(2024, 1, 18, 11.5), "2024-01-19"},
        {"t.7 named, summer time", {"--zone", "Europe/Berlin"}, UtInstant(2024, 7, 1, 22.5), "2024-07-02"},
        {"t.8 named, winter time", {"--zone", "Europe/Berlin"}, UtInstant(2024, 1, 1, 22.5), "2024-01-01"},
        {"t.9 before the chart's years", {"--tz", "0"}, UtInstant(1858, 11, 17, 0), "1900-01-01"},
        {"t.10 after them", {"--tz", "0"}, UtInstant(2200, 1, 1, 0), "2100-12-31"},
    };
    const std::vector<std::string> data = {"--data", dir()};
    // The export takes the groups whose tables the golden files hold.
    const std::vector<std::string> exportArgs = {"--data", dir(), "--only", "apsides,declination,latitude,planets"};
    for (const auto& c : kCases) {
        const auto with = [&](std::vector<std::string> args, const std::vector<std::string>& more) {
            args.insert(args.end(), c.zone.begin(), c.zone.end());
            args.insert(args.end(), more.begin(), more.end());
            return args;
        };
        const std::string date = c.today;
        EXPECT_EQ(RunAt(RunPosition, with({"--hour", "13"}, {}), c.nowJdUt),
                  RunAt(RunPosition, with({"--date", date, "--hour", "13"}, {}), c.nowJdUt))
            << c.id;
        const std::string day = RunAt(RunDay, with({}, data), c.nowJdUt);
        EXPECT_EQ(day, RunAt(RunDay, with({"--date", date}, data), c.nowJdUt)) << c.id;
        const int dayOfMonth = std::stoi(date.substr(8));
        EXPECT_EQ(day.rfind("{\"caption\":\"" + std::to_string(dayOfMonth) + " ", 0), 0u) << c.id << ": " << day;

        QTemporaryDir out;
        const std::string byDefault = out.path().toStdString() + "/today.json";
        const std::string named = out.path().toStdString() + "/named.json";
        RunAt(RunEvents, with({"--out", byDefault}, exportArgs), c.nowJdUt);
        RunAt(RunEvents, with({"--from", date, "--out", named}, exportArgs), c.nowJdUt);
        EXPECT_EQ(ReadWhole(byDefault), ReadWhole(named)) << c.id;
    }
    // A --to before today names the day taken as --from.
    try {
        RunEvents({"--to", "2000-01-31", "--data", dir()}, [] { return UtInstant(2024, 1, 18, 5); });
        ADD_FAILURE() << "no error";
    } catch (const CliError& e) {
        EXPECT_STREQ(e.what(), "--from 2024-01-18 (today) lies after --to 2000-01-31");
    }
}

}  // namespace
