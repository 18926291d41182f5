// selwick-cli next: the next events of a kind against published lists (the Full
// Moons of 2025, the eclipses of 2024 to 2028), the day it starts from, the
// files' end in 2100, the place's kinds and the verb's bad input; against the
// build's generated event files.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <string>

#include "cli/Commands.h"
#include "ephemeris/EphemerisPositionSource.h"
#include "tests/cli/CliRun.h"

namespace {

const std::string kBin = SELWICK_EVENT_DIR;
// The published times are rounded to the minute; the event files' to the second.
constexpr double kPhaseToleranceSeconds = 31;

bool BuildFilesExist() {
    return QFile::exists(QString::fromStdString(kBin + "/moon.db")) &&
           QFile::exists(QString::fromStdString(kBin + "/planets.db"));
}

QJsonArray Next(const std::vector<std::string>& args, int expectedStatus = 0) {
    std::vector<std::string> all = {"next"};
    all.insert(all.end(), args.begin(), args.end());
    all.insert(all.end(), {"--data", kBin});
    const CliResult r = RunCli(all);
    EXPECT_EQ(r.status, expectedStatus) << r.err;
    if (expectedStatus == 0) {
        EXPECT_TRUE(r.err.empty()) << r.err;
    }
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).array();
}

// Seconds from 1970 of "2025-01-13T22:27:00Z".
std::int64_t Seconds(const QString& utc) {
    return QDateTime::fromString(utc, Qt::ISODate).toSecsSinceEpoch();
}

TEST(CliNextTest, FullMoonsOf2025AsPublished) {
    if (!BuildFilesExist()) GTEST_SKIP() << "no event files in " << kBin;
    // U.S. Naval Observatory, "Phases of the Moon, 2025" (Astronomical Applications
    // Department), Universal Time to the minute.
    const char* const kFullMoons[] = {
        "2025-01-13T22:27:00Z",
        "2025-02-12T13:53:00Z",
        "2025-03-14T06:55:00Z",
        "2025-04-13T00:22:00Z",
        "2025-05-12T16:56:00Z",
        "2025-06-11T07:44:00Z",
        "2025-07-10T20:37:00Z",
        "2025-08-09T07:55:00Z",
        "2025-09-07T18:09:00Z",
        "2025-10-07T03:48:00Z",
        "2025-11-05T13:19:00Z",
        "2025-12-04T23:14:00Z",
    };
    const QJsonArray found = Next({"full", "--from", "2025-01-01", "--count", "12", "--tz", "0"});
    ASSERT_EQ(found.size(), 12);
    double worst = 0;
    for (int i = 0; i < 12; ++i) {
        const QJsonObject e = found[i].toObject();
        EXPECT_EQ(e.value("kind").toString(), "full") << kFullMoons[i];
        const double error = std::fabs(double(Seconds(e.value("utc").toString()) - Seconds(kFullMoons[i])));
        EXPECT_LE(error, kPhaseToleranceSeconds) << kFullMoons[i] << " vs " << e.value("utc").toString().toStdString();
        worst = std::max(worst, error);
    }
    std::cout << "worst Full Moon error: " << worst << " s\n";
}

// NASA/GSFC (F. Espenak), "Five Millennium Catalog of Solar Eclipses" and "... of
// Lunar Eclipses": the eclipses of 2024 to 2028, UT date of greatest eclipse and type.
struct Eclipse {
    const char* date;
    const char* type;
};
const Eclipse kEclipses[] = {
    {"2024-03-25", "penumbral lunar"},
    {"2024-04-08", "total solar"},
    {"2024-09-18", "partial lunar"},
    {"2024-10-02", "annular solar"},
    {"2025-03-14", "total lunar"},
    {"2025-03-29", "partial solar"},
    {"2025-09-07", "total lunar"},
    {"2025-09-21", "partial solar"},
    {"2026-02-17", "annular solar"},
    {"2026-03-03", "total lunar"},
    {"2026-08-12", "total solar"},
    {"2026-08-28", "partial lunar"},
    {"2027-02-06", "annular solar"},
    {"2027-02-20", "penumbral lunar"},
    {"2027-07-18", "penumbral lunar"},
    {"2027-08-02", "total solar"},
    {"2027-08-17", "penumbral lunar"},
    {"2028-01-12", "partial lunar"},
    {"2028-01-26", "annular solar"},
    {"2028-07-06", "partial lunar"},
    {"2028-07-22", "total solar"},
    {"2028-12-31", "total lunar"},
};

TEST(CliNextTest, EclipsesOf2024To2028AsPublished) {
    if (!BuildFilesExist()) GTEST_SKIP() << "no event files in " << kBin;
    const struct {
        const char* id;
        const char* kind;
        const char* word;  // which of kEclipses the kind takes
    } kKinds[] = {{"5.1 all", "eclipse", ""}, {"5.2 lunar", "lunar-eclipse", "lunar"}, {"5.3 solar", "solar-eclipse", "solar"}};
    for (const auto& k : kKinds) {
        std::vector<const Eclipse*> expected;
        for (const Eclipse& e : kEclipses)
            if (std::string(e.type).find(k.word) != std::string::npos) expected.push_back(&e);
        const QJsonArray found =
            Next({k.kind, "--from", "2024-01-01", "--count", std::to_string(expected.size()), "--tz", "0"});
        ASSERT_EQ(found.size(), static_cast<qsizetype>(expected.size())) << k.id;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const QJsonObject e = found[static_cast<qsizetype>(i)].toObject();
            EXPECT_EQ(e.value("utc").toString().left(10).toStdString(), expected[i]->date) << k.id;
            EXPECT_EQ(e.value("eclipse").toString().toStdString(), std::string(expected[i]->type) + " eclipse")
                << k.id << " " << expected[i]->date;
        }
    }
}

// Every kind of the table takes only its own events, in time order, and starts
// at the local midnight of --from.
TEST(CliNextTest, KindsAndTheirFirstDay) {
    if (!BuildFilesExist()) GTEST_SKIP() << "no event files in " << kBin;
    const struct {
        const char* id;
        std::vector<std::string> args;
        const char* category;
        const char* kind;      // empty: any of the category
        const char* firstUtc;  // the first event
    } kCases[] = {
        // 2025-01-13 22:27 UT is 2025-01-14 in Tokyo: from the 14th there it is the first.
        {"6.1 full from its local day", {"full", "--from", "2025-01-14", "--tz", "9", "--count", "2"}, "phase", "full", "2025-01-13T22:26:55Z"},
        {"6.2 full from the next UT day", {"full", "--from", "2025-01-14", "--tz", "0"}, "phase", "full", "2025-02-12T13:53:24Z"},
        {"6.3 new", {"new", "--from", "2025-03-01", "--count", "3"}, "phase", "new", "2025-03-29T10:57:50Z"},
        {"6.4 first quarter", {"first-quarter", "--from", "2025-04-01"}, "phase", "first-quarter", nullptr},
        {"6.5 phase", {"phase", "--from", "2025-04-01", "--count", "8"}, "phase", "", nullptr},
        {"6.6 perigee", {"perigee", "--from", "2025-01-01", "--count", "13"}, "apsis", "perigee", nullptr},
        {"6.7 apogee", {"apogee", "--from", "2025-01-01", "--count", "3"}, "apsis", "apogee", nullptr},
        {"6.8 season", {"season", "--from", "2025-01-01", "--count", "4"}, "season", "", nullptr},
        {"6.9 supermoon", {"supermoon", "--from", "2025-10-01", "--count", "3"}, "phase", "full", "2025-10-07T03:47:37Z"},
    };
    for (const auto& c : kCases) {
        const QJsonArray found = Next(c.args);
        ASSERT_FALSE(found.isEmpty()) << c.id;
        const auto count = std::find(c.args.begin(), c.args.end(), "--count");
        EXPECT_EQ(found.size(), count == c.args.end() ? 1 : std::stoi(*(count + 1))) << c.id;
        QString before;
        for (const QJsonValue& v : found) {
            const QJsonObject e = v.toObject();
            EXPECT_EQ(e.value("category").toString().toStdString(), c.category) << c.id;
            if (*c.kind) {
                EXPECT_EQ(e.value("kind").toString().toStdString(), c.kind) << c.id;
            }
            EXPECT_LT(before, e.value("utc").toString()) << c.id;
            before = e.value("utc").toString();
            if (std::string(c.id).find("supermoon") != std::string::npos) {
                EXPECT_EQ(e.value("moonSize").toString(), "supermoon") << c.id;
            }
        }
        if (c.firstUtc) {
            EXPECT_EQ(found[0].toObject().value("utc").toString().toStdString(), c.firstUtc) << c.id;
        }
    }
    // The seasons' four kinds, once each.
    const QJsonArray seasons = Next({"season", "--from", "2025-01-01", "--count", "4"});
    QStringList kinds;
    for (const QJsonValue& v : seasons) kinds << v.toObject().value("kind").toString();
    EXPECT_EQ(kinds, QStringList({"march-equinox", "june-solstice", "september-equinox", "december-solstice"}));
}

TEST(CliNextTest, FormatsAndTheFile) {
    if (!BuildFilesExist()) GTEST_SKIP() << "no event files in " << kBin;
    QTemporaryDir dir;
    const std::string ics = dir.filePath("full.ics").toStdString();
    CliResult r = RunCli({"next", "full", "--from", "2025-01-01", "--count", "3", "--out", ics, "--data", kBin});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.empty());
    const std::string calendar = ReadWhole(ics);
    std::size_t events = 0;
    for (std::size_t at = 0; (at = calendar.find("BEGIN:VEVENT", at)) != std::string::npos; ++at) ++events;
    EXPECT_EQ(events, 3u);
    EXPECT_NE(calendar.find("DTSTART:20250113T222655Z"), std::string::npos);
    r = RunCli({"next", "phase", "--from", "2025-01-01", "--count", "4", "--format", "csv", "--data", kBin});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(LineCount(r.out), 5) << r.out;  // a header and four rows
}

// From a day taken from the clock: today in the zone.
TEST(CliNextTest, FromDefaultsToToday) {
    if (!BuildFilesExist()) GTEST_SKIP() << "no event files in " << kBin;
    QTemporaryDir dir;
    const std::string out = dir.filePath("n.json").toStdString();
    // 2025-03-14 12:00 UT: the day's Full Moon (06:55 UT) lies after that day's
    // midnight, so it is the first.
    const UtClock noon = [] { return 2460749.0; };
    ASSERT_EQ(RunNext({"full", "--tz", "0", "--data", kBin, "--out", out}, noon), 0);
    const QJsonArray found = QJsonDocument::fromJson(QByteArray::fromStdString(ReadWhole(out))).array();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].toObject().value("utc").toString(), "2025-03-14T06:54:39Z");
}

TEST(CliNextTest, PastTheFilesEnd) {
    if (!BuildFilesExist()) GTEST_SKIP() << "no event files in " << kBin;
    // The files' last Full Moons: 2100-11-16 and 2100-12-16 (UT).
    const CliResult r = RunCli({"next", "full", "--from", "2100-11-01", "--count", "5", "--tz", "0", "--data", kBin});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(LineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("found 2 of 5"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("2100-12-31"), std::string::npos) << r.err;
    const QJsonArray found = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).array();
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[1].toObject().value("utc").toString().left(10), "2100-12-16");
    // None at all, as iCalendar: no calendar without events, nothing on standard output.
    const CliResult none =
        RunCli({"next", "solar-eclipse", "--from", "2100-12-01", "--format", "ics", "--data", kBin});
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(none.out.empty());
    EXPECT_EQ(LineCount(none.err), 2) << none.err;
}

TEST(CliNextTest, PlaceKinds) {
    if (!BuildFilesExist()) GTEST_SKIP() << "no event files in " << kBin;
    if (!ephemeris::EphemerisFilesProblem(ephemeris::EphemerisFolder()).empty()) GTEST_SKIP() << "no DE431 files";
    const QJsonArray rises = Next({"moonrise", "--from", "2025-01-01", "--count", "3", "--tz", "1", "--place",
                                   "52.52,13.405"});
    ASSERT_EQ(rises.size(), 3);
    for (const QJsonValue& v : rises) {
        EXPECT_EQ(v.toObject().value("category").toString(), "horizon");
        EXPECT_EQ(v.toObject().value("kind").toString(), "rise");
    }
    const QJsonArray sets = Next({"moonset", "--from", "2025-01-01", "--count", "2", "--tz", "1", "--place",
                                  "52.52,13.405"});
    ASSERT_EQ(sets.size(), 2);
    EXPECT_EQ(sets[0].toObject().value("kind").toString(), "set");
    // The total solar eclipse of 2026-08-12 is seen in A Coruña, low in the evening.
    const QJsonArray seen = Next({"visible-eclipse", "--from", "2026-08-01", "--tz", "0", "--place", "43.37,-8.40"});
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].toObject().value("utc").toString().left(10), "2026-08-12");
    EXPECT_NE(seen[0].toObject().value("localEclipse").toObject().value("visible").toString(), "no");
}

TEST(CliNextTest, BadInput) {
    const struct {
        const char* id;
        std::vector<std::string> args;
        const char* message;
    } kCases[] = {
        {"7.1 near miss", {"next", "ful"}, "unknown kind 'ful'; did you mean full?"},
        {"7.2 near miss with a hyphen", {"next", "lunar-eclips"}, "did you mean lunar-eclipse"},
        {"7.3 far miss", {"next", "comet"}, "unknown kind 'comet': give new, full"},
        {"7.4 no kind", {"next", "--count", "3"}, "give a kind first"},
        {"7.5 count 0", {"next", "full", "--count", "0"}, "count 0 is outside 1 to 1000"},
        {"7.6 count 1001", {"next", "full", "--count", "1001"}, "count 1001 is outside 1 to 1000"},
        {"7.7 visible-eclipse without a place", {"next", "visible-eclipse"}, "needs a place"},
        {"7.8 moonrise without a place", {"next", "moonrise"}, "needs a place"},
        {"7.9 bad format", {"next", "full", "--format", "xml"}, "unknown format 'xml'"},
        {"7.10 bad from", {"next", "full", "--from", "2101-01-01"}, "year 2101 is outside 1900 to 2100"},
        {"7.11 unknown option", {"next", "full", "--to", "2025-01-01"}, "unknown option --to"},
    };
    for (const auto& c : kCases) {
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.status, 2) << c.id;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.id << ": " << r.err;
        EXPECT_EQ(LineCount(r.err), 1) << c.id;
        EXPECT_TRUE(r.out.empty()) << c.id;
    }
}

}  // namespace
