// selwick-cli at a place, where the horizon meets the edges: a damaged ephemeris
// copy is one line and status 1 naming the file, never wrong times with status
// 0; and a day's rises, transits and sets are the same events in every zone,
// short dips of the limb below the horizon included.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ephemeris/EphemerisPositionSource.h"
#include "tests/chart/ChartTestSupport.h"
#include "tests/cli/CliRun.h"
#include "tests/ephemeris/DamagedEphemeris.h"

namespace {

namespace fs = std::filesystem;
using testing_ephemeris::Damage;

bool HaveEphemeris() { return ephemeris::EphemerisFilesProblem(ephemeris::kDefaultEphemerisDir).empty(); }

#define REQUIRE_EPHEMERIS() \
    if (!HaveEphemeris()) GTEST_SKIP() << "no ephemeris files (Debian package swe-basic-data)"

CliResult RunWithEphemeris(const std::string& folder, const std::vector<std::string>& args) {
    setenv(ephemeris::kEphemerisDirVariable, folder.c_str(), 1);
    CliResult r = RunCli(args);
    unsetenv(ephemeris::kEphemerisDirVariable);
    return r;
}

class CliHorizon : public ::testing::Test {
protected:
    EventFiles files_;
    QTemporaryDir out_;
};

// A copy of the files whose semo_18.se1 has its middle tenth randomised: the
// library gives the Moon of 10 January 2065 without a word, and wrong. Every
// verb at a place refuses that day with one line naming the file; a truncated
// copy is named as itself (the library blames sepl_18.se1).
TEST_F(CliHorizon, DamagedEphemerisIsOneLineNamingTheFile) {
    REQUIRE_EPHEMERIS();
    const fs::path root = out_.path().toStdString();
    const std::string png = (root / "chart.png").string();
    const struct {
        const char* id;
        Damage damage;
        const char* date;
    } copies[] = {{"18.1 middle tenth random", Damage::MiddleTenthRandom, "2065-01-10"},
                  {"18.2 truncated", Damage::Truncated, "2026-03-04"}};
    for (const auto& c : copies) {
        const fs::path folder = root / ("damage" + std::to_string(static_cast<int>(c.damage)));
        testing_ephemeris::MakeDamagedCopy(ephemeris::kDefaultEphemerisDir, folder, c.damage);
        const std::string file = (folder / "semo_18.se1").string();
        const std::vector<std::vector<std::string>> verbs = {
            {"day", "--date", c.date, "--place", "52.5,13.4", "--data", files_.folder()},
            {"day", "--date", c.date, "--place", "52.5,13.4", "--zone", "Europe/Berlin", "--data", files_.folder()},
            {"position", "--date", c.date, "--hour", "12", "--place", "52.5,13.4"},
            {"events", "--from", c.date, "--to", c.date, "--only", "horizon", "--place", "52.5,13.4", "--data",
             files_.folder()},
            {"samples", "--date", c.date, "--intraday", "--place", "52.5,13.4", "--data", files_.folder()},
            {"render", "--date", c.date, "--intraday", "--place", "52.5,13.4", "--data", files_.folder(), "--out", png},
        };
        for (const auto& args : verbs) {
            const CliResult r = RunWithEphemeris(folder.string(), args);
            const std::string id = std::string(c.id) + " " + args[0];
            EXPECT_EQ(r.status, 1) << id << ": " << r.out;
            EXPECT_EQ(r.out, "") << id;
            EXPECT_EQ(LineCount(r.err), 1) << id << ": " << r.err;
            EXPECT_EQ(r.err.rfind("selwick-cli " + args[0] + ": ", 0), 0u) << id << ": " << r.err;
            EXPECT_NE(r.err.find(file + " is damaged"), std::string::npos) << id << ": " << r.err;
            EXPECT_EQ(r.err.find("sepl_18.se1 is damaged"), std::string::npos) << id << ": " << r.err;
        }
        EXPECT_FALSE(fs::exists(png)) << c.id;
    }
}

// The "utc" and "kind" of each exported horizon event from first to last UTC
// (ISO texts compare in time order).
std::vector<std::pair<std::string, std::string>> HorizonEvents(const std::string& csv, const std::string& first,
                                                               const std::string& last) {
    std::vector<std::pair<std::string, std::string>> events;
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, ',')) fields.push_back(cell);
        if (fields.size() < 7) continue;
        const std::string utc = fields[1];
        if (utc < "\"" + first || utc >= "\"" + last) continue;
        events.emplace_back(utc, fields[6]);
    }
    return events;
}

// At 70 N 150 W on 18 October 2024 the Moon sets at 22:45 UT and rises again
// at 22:56. Local days cut at 0, +5:30, -9 hours and in America/Anchorage hold
// the same events, to the second, where they overlap: that pair among them.
TEST_F(CliHorizon, GrazingDayIsTheSameInEveryZone) {
    REQUIRE_EPHEMERIS();
    const std::vector<std::vector<std::string>> zones = {{"--tz", "0"}, {"--tz", "5.5"}, {"--tz", "-9"}, {"--zone", "America/Anchorage"}};
    // The UT stretch every zone's three local days cover.
    const std::string first = "2024-10-17T09:00:00Z";
    const std::string last = "2024-10-19T18:30:00Z";
    std::vector<std::pair<std::string, std::string>> reference;
    for (const auto& zone : zones) {
        std::vector<std::string> args = {"events", "--from", "2024-10-17", "--to", "2024-10-19", "--only", "horizon",
                                         "--place", "70,-150", "--format", "csv", "--data", files_.folder()};
        args.insert(args.end(), zone.begin(), zone.end());
        const CliResult r = RunCli(args);
        ASSERT_EQ(r.status, 0) << zone[1] << ": " << r.err;
        const auto events = HorizonEvents(r.out, first, last);
        if (reference.empty()) {
            reference = events;
            ASSERT_GE(reference.size(), 6u) << r.out;
        }
        EXPECT_EQ(events, reference) << zone[1];
    }
    const std::pair<std::string, std::string> pair[] = {{"\"2024-10-18T22:45:12Z\"", "\"set\""},
                                                        {"\"2024-10-18T22:56:30Z\"", "\"rise\""}};
    for (const auto& event : pair)
        EXPECT_NE(std::find(reference.begin(), reference.end(), event), reference.end()) << event.first;
}

// The lunar list of day, with "\r\n" line ends as in its JSON.
std::string LunarList(const std::string& json) {
    const std::string key = "\"lunar\":\"";
    const std::size_t from = json.find(key);
    if (from == std::string::npos) return {};
    const std::size_t to = json.find("\",\"planetary\"", from);
    return json.substr(from + key.size(), to - from - key.size());
}

// Days whose only rise and set are minutes apart, between two steps of the
// search: the list names them rather than "Moon down all day". The zone's
// abbreviation follows each time, since the chart's clock is not the place's.
TEST_F(CliHorizon, ShortPairsAreListed) {
    REQUIRE_EPHEMERIS();
    const struct {
        const char* id;
        std::vector<std::string> args;
        const char* lines;
    } cases[] = {
        {"19.1 66.5N 2010-04-30", {"--date", "2010-04-30", "--place", "66.5,15", "--tz", "0"}, "Moonrise at 0:00 UT\\r\\nMoon Transit at 0:10 UT (altitude 0°)\\r\\nMoonset at 0:12 UT\\r\\n"},
        {"19.2 70N 150W 2024-10-18", {"--date", "2024-10-18", "--place", "70,-150", "--zone", "America/Anchorage"}, "Moonset at 14:45 AKDT\\r\\nMoonrise at 14:56 AKDT\\r\\n"},
        {"19.3 66.5N 2010-08-04", {"--date", "2010-08-04", "--place", "66.5,15", "--tz", "0"}, "Moonset at 17:52 UT\\r\\nMoonrise at 17:56 UT\\r\\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"day", "--data", files_.folder()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult r = RunCli(args);
        ASSERT_EQ(r.status, 0) << c.id << ": " << r.err;
        const std::string list = LunarList(r.out);
        EXPECT_NE(list.find(c.lines), std::string::npos) << c.id << ": " << list;
        EXPECT_EQ(list.find("all day"), std::string::npos) << c.id << ": " << list;
    }
}

}  // namespace
