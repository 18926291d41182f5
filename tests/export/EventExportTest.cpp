// Event export: information texts taken apart, summaries, the span of local days,
// the order and identity of events, unusable files, and the three formats and the
// atomic write, on small event files built in the test.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cerrno>

#include "events/EventRowChecks.h"
#include "export/EventExport.h"
#include "export/ExportFormats.h"
#include "output/OutputFile.h"
#include "tests/chart/ChartTestSupport.h"
#include "zones/NamedZone.h"

namespace {

TEST(ParseEventInfo, TakesEveryTextOfTheFilesApart) {
    const struct {
        const char* text;
        const char* extreme;
        const char* valueText;
        double value;
        const char* unit;
        const char* moonSize;
        const char* eclipse;
    } cases[] = {
        {"356509 km", "", "356509", 356509, "km", "", ""},
        {"360761 km, total lunar eclipse", "", "360761", 360761, "km", "", "total lunar eclipse"},
        {"356520 km, supermoon, total lunar eclipse", "", "356520", 356520, "km", "supermoon", "total lunar eclipse"},
        {"406000 km,micromoon", "", "406000", 406000, "km", "micromoon", ""},
        {"357000 km, annular solar eclipse, supermoon", "", "357000", 357000, "km", "supermoon",
         "annular solar eclipse"},
        {"356509", "", "356509", 356509, "", "", ""},
        {"+28.72°", "", "28.72", 28.72, "degrees", "", ""},
        {"-5.30°", "", "-5.30", -5.30, "degrees", "", ""},
        {"min 0.3727 AU", "min", "0.3727", 0.3727, "AU", "", ""},
        {"max 1.01671 AU", "max", "1.01671", 1.01671, "AU", "", ""},
        {"max +23.44°", "max", "23.44", 23.44, "degrees", "", ""},
        {"min -0.01°", "min", "-0.01", -0.01, "degrees", "", ""},
        {"Libra 18", "", "", 0, "Libra 18", "", ""},
        {"", "", "", 0, "", "", ""},
    };
    for (const auto& c : cases) {
        const EventInfo info = ParseEventInfo(c.text);
        EXPECT_EQ(info.extreme, c.extreme) << c.text;
        EXPECT_EQ(info.valueText, c.valueText) << c.text;
        EXPECT_EQ(info.hasValue, *c.valueText != 0) << c.text;
        EXPECT_DOUBLE_EQ(info.value, c.value) << c.text;
        EXPECT_EQ(info.unit, c.unit) << c.text;
        EXPECT_EQ(info.moonSize, c.moonSize) << c.text;
        EXPECT_EQ(info.eclipse, c.eclipse) << c.text;
    }
}

TEST(ParseEventGroups, NamesAndUnknownNames) {
    const struct {
        const char* list;
        unsigned groups;
        const char* unknown;
    } cases[] = {
        {"phases", kPhaseEvents, ""},
        {"phases,apsides,declination,latitude,planets,seasons", kAllEvents, ""},
        {"planets, latitude", kPlanetEvents | kLatitudeEvents, ""},
        {"phases,phase", 0, "phase"},
        {"", 0, ""},
        {"phases,", 0, ""},
        {"Planets", 0, "Planets"},
    };
    for (const auto& c : cases) {
        std::string unknown = "unset";
        EXPECT_EQ(ParseEventGroups(c.list, &unknown), c.groups) << c.list;
        if (c.groups == 0) {
            EXPECT_EQ(unknown, c.unknown) << c.list;
        }
    }
}

TEST(EventSummary, ReadsAtAGlance) {
    const struct {
        const char* category;
        const char* kind;
        const char* body;
        const char* info;
        const char* summary;
    } cases[] = {
        {"phase", "full", "Moon", "360761 km, total lunar eclipse", "Full Moon, total lunar eclipse"},
        {"phase", "full", "Moon", "356520 km, supermoon, total lunar eclipse", "Full Moon, supermoon, total lunar eclipse"},
        {"phase", "new", "Moon", "406000 km, micromoon", "New Moon, micromoon"},
        {"phase", "new", "Moon", "370000 km", "New Moon"},
        {"apsis", "perigee", "Moon", "356509", "Moon at perigee, 356,509 km"},
        {"apsis", "apogee", "Moon", "406418", "Moon at apogee, 406,418 km"},
        {"declination", "max", "Moon", "+28.72°", "Moon farthest north, +28.72°"},
        {"declination", "min", "Moon", "-28.72°", "Moon farthest south, -28.72°"},
        {"latitude", "max", "Moon", "+5.30°", "Moon farthest north of the ecliptic, +5.30°"},
        {"planet-distance", "min", "Mars", "min 0.3727 AU", "Mars closest to Earth, 0.3727 AU"},
        {"planet-distance", "max", "Mars", "max 2.6780 AU", "Mars farthest from Earth, 2.6780 AU"},
        {"planet-distance", "min", "Sun", "min 0.98334 AU", "Earth at perihelion, 0.98334 AU"},
        {"planet-distance", "max", "Sun", "max 1.01671 AU", "Earth at aphelion, 1.01671 AU"},
        {"planet-declination", "max", "Sun", "max +23.44°", "Sun at its northernmost, +23.44°"},
        {"planet-declination", "min", "Saturn", "min +12.61°", "Saturn at its southernmost, +12.61°"},
        {"planet-declination", "max", "Mars", "max -5.02°", "Mars at its northernmost, -5.02°"},
        {"planet-declination", "min", "Venus", "min -26.10°", "Venus at its southernmost, -26.10°"},
    };
    for (const auto& c : cases) {
        ExportedEvent e;
        e.category = c.category;
        e.kind = c.kind;
        e.body = c.body;
        e.info = ParseEventInfo(c.info);
        if (e.category == "apsis") e.info.unit = "km";
        EXPECT_EQ(EventSummary(e), c.summary) << c.info;
    }
}

TEST(TimeTexts, IsoInstantsAndOffsets) {
    EXPECT_EQ(UtcText(948429627), "2000-01-21T04:40:27Z");
    EXPECT_EQ(UtcText(-2208988800), "1900-01-01T00:00:00Z");
    EXPECT_EQ(UtcText(4133980799), "2100-12-31T23:59:59Z");
    EXPECT_EQ(LocalText(1269915925, 7200), "2010-03-30T04:25:25+02:00");
    EXPECT_EQ(LocalText(1269915925, -28800), "2010-03-29T18:25:25-08:00");
    EXPECT_EQ(LocalText(-2208988800, -3600), "1899-12-31T23:00:00-01:00");
    EXPECT_EQ(FixedZoneText(19800), "UTC+05:30");
    EXPECT_EQ(FixedZoneText(0), "UTC+00:00");
}

class Collect : public ::testing::Test {
protected:
    void SetUp() override { OpenEventDatabases(state_, files_.folder()); }
    void TearDown() override { CloseEventDatabases(state_); }
    EventExport collect(CivilDate first, CivilDate last, unsigned groups = kAllEvents) {
        return CollectEvents(state_, first, last, groups);
    }

    EventFiles files_;
    ChartState state_;
};

// 2010-04-08 0h UT is JD 2455294.5.
constexpr double kApril8 = 2455294.5;

TEST_F(Collect, SpanRunsFromLocalMidnightToLocalMidnight) {
    // At +2 hours, 8 April runs from 7 April 22:00 UT to 8 April 22:00 UT.
    const double start = kApril8 - 2.0 / 24;
    const double end = kApril8 + 22.0 / 24;
    const double second = 1.0 / 86400;
    files_.add("moon.db", "fullnew", {"F", "364688 km", start + second});
    files_.add("moon.db", "distance", {"P", "361876", start - second});
    files_.add("moon.db", "latitude", {"N", "+5.01°", end + second});
    files_.add("planets.db", "distance", {"Mars", "min 0.6 AU", end - second});
    state_.tzOffset = 2;
    const EventExport one = collect({2010, 4, 8}, {2010, 4, 8});
    ASSERT_TRUE(one.problems.empty());
    ASSERT_EQ(one.events.size(), 2u);
    EXPECT_EQ(one.events[0].category, "phase");
    EXPECT_EQ(one.events[0].line, "Full Moon (364688 km) at 0:00");
    EXPECT_EQ(one.events[1].category, "planet-distance");
    EXPECT_EQ(one.events[1].line, "Distance Extreme Mars (min 0.6 AU) at 23:59");
    EXPECT_EQ(one.zone, "UTC+02:00");

    const EventExport three = collect({2010, 4, 7}, {2010, 4, 9});
    ASSERT_EQ(three.events.size(), 4u);
    EXPECT_EQ(three.events[0].line, "Moon Perigee (361876) at 23:59");
    EXPECT_EQ(three.events[3].line, "Max. Latitude (+5.01°) at 0:00");
    EXPECT_EQ(LocalText(three.events[3].utSeconds, three.events[3].offsetSeconds), "2010-04-09T00:00:01+02:00");
}

TEST_F(Collect, TimeOrderWithTiesInGroupOrder) {
    const double t = kApril8 + 0.5;
    files_.add("planets.db", "declination", {"Venus", "max +20.00°", t});
    files_.add("planets.db", "distance", {"Venus", "min 0.3 AU", t});
    files_.add("moon.db", "latitude", {"S", "-5.00°", t});
    files_.add("moon.db", "fullnew", {"N", "370000 km", t});
    files_.add("moon.db", "declination", {"S", "-20.00°", t - 0.25});
    const EventExport e = collect({2010, 4, 8}, {2010, 4, 8});
    std::vector<std::string> order;
    for (const ExportedEvent& event : e.events) order.push_back(event.category);
    EXPECT_EQ(order, (std::vector<std::string>{"declination", "phase", "latitude", "planet-distance",
                                               "planet-declination"}));
    EXPECT_EQ(e.events[1].kind, "new");
    EXPECT_EQ(e.events[3].body, "Venus");
    EXPECT_EQ(e.events[3].kind, "min");
}

TEST_F(Collect, GroupsAndRowsTheListsDoNotShow) {
    files_.add("moon.db", "fullnew", {"X", "370000 km", kApril8 + 0.1});  // no such phase letter
    files_.add("moon.db", "distance", {"A", "405000", kApril8 + 0.2});
    files_.add("moon.db", "declination", {"N", "+20.00°", kApril8 + 0.3});
    files_.add("planets.db", "declination", {"Mars", "max +20.00°", kApril8 + 0.4});
    // The row the lists do not show is refused, as selwick-cli day refuses it, by
    // every export that takes its group; the others never look at it.
    const struct {
        unsigned groups;
        std::vector<std::string> categories;
        bool refused = false;
    } cases[] = {
        {kAllEvents, {}, true},
        {kPhaseEvents, {}, true},
        {kApsisEvents | kPlanetEvents, {"apsis", "planet-declination"}},
        {kDeclinationEvents | kPlanetEvents, {"declination", "planet-declination"}},
        {kLatitudeEvents, {}},
    };
    for (const auto& c : cases) {
        const EventExport e = collect({2010, 4, 8}, {2010, 4, 8}, c.groups);
        if (c.refused) {
            ASSERT_EQ(e.problems.size(), 1u) << c.groups;
            EXPECT_NE(e.problems[0].find("moon.db in "), std::string::npos) << e.problems[0];
            EXPECT_NE(e.problems[0].find(": table fullnew: a row whose kind is not N or F"), std::string::npos)
                << e.problems[0];
            continue;
        }
        EXPECT_TRUE(e.problems.empty()) << c.groups;
        std::vector<std::string> categories;
        for (const ExportedEvent& event : e.events) categories.push_back(event.category);
        EXPECT_EQ(categories, c.categories) << c.groups;
    }
}

TEST_F(Collect, NamedZoneGivesLocalOffsetAndAbbreviationOnChangeDays) {
    state_.localClock = NamedZoneClock::Open("Europe/Berlin");
    ASSERT_TRUE(state_.localClock);
    // 2010-03-28: clocks go from 2:00 CET to 3:00 CEST (1:00 UT). JD 2455283.5 is 0h UT.
    files_.add("moon.db", "distance", {"P", "361876", 2455283.5 + (4 * 3600 + 58 * 60) / 86400.0});
    files_.add("moon.db", "fullnew", {"F", "364688", 2455285.5 + (2 * 3600 + 25 * 60 + 25) / 86400.0});
    const EventExport e = collect({2010, 3, 28}, {2010, 3, 30});
    ASSERT_EQ(e.events.size(), 2u);
    EXPECT_EQ(e.zone, "Europe/Berlin");
    EXPECT_EQ(e.events[0].line, "Moon Perigee (361876) at 6:58 CEST");
    EXPECT_EQ(e.events[0].offsetSeconds, 7200);
    EXPECT_EQ(LocalText(e.events[1].utSeconds, e.events[1].offsetSeconds), "2010-03-30T04:25:25+02:00");
    EXPECT_EQ(e.events[1].line, "Full Moon (364688) at 4:25");
}

TEST_F(Collect, UidsFollowTheEventNotTheSpan) {
    files_.add("moon.db", "fullnew", {"F", "360761 km", kApril8 + 0.3});
    files_.add("planets.db", "distance", {"Mars", "min 0.6 AU", kApril8 + 0.3});
    const EventExport day = collect({2010, 4, 8}, {2010, 4, 8});
    const EventExport year = collect({2010, 1, 1}, {2010, 12, 31});
    ASSERT_EQ(day.events.size(), 2u);
    ASSERT_EQ(year.events.size(), 2u);
    EXPECT_EQ(EventUid(day.events[0]), EventUid(year.events[0]));
    EXPECT_NE(EventUid(day.events[0]), EventUid(day.events[1]));  // same instant, other event
    state_.tzOffset = 9;
    EXPECT_EQ(EventUid(collect({2010, 4, 8}, {2010, 4, 8}).events[0]), EventUid(day.events[0]));
    EXPECT_EQ(EventUid(day.events[0]).size(), 32u + 8u);
}

TEST_F(Collect, UnusableFilesAreNamed) {
    QFile::remove(QString::fromStdString(files_.folder() + "/moon.db"));
    CloseEventDatabases(state_);
    OpenEventDatabases(state_, files_.folder());
    const EventExport all = collect({2010, 4, 8}, {2010, 4, 8});
    ASSERT_EQ(all.problems.size(), 1u);
    EXPECT_EQ(all.problems[0], EventFileNote(*state_.moonDb));
    EXPECT_NE(all.problems[0].find("moon.db not found"), std::string::npos);
    EXPECT_TRUE(collect({2010, 4, 8}, {2010, 4, 8}, kPlanetEvents).problems.empty());

    ChartState none;
    EXPECT_EQ(CollectEvents(none, {2010, 4, 8}, {2010, 4, 8}).problems.size(), 2u);
}

TEST(ExportFormat, ByNameAndByExtension) {
    EXPECT_EQ(ExportFormatNamed("ics"), ExportFormat::Ics);
    EXPECT_EQ(ExportFormatNamed("JSON"), ExportFormat::Json);
    EXPECT_EQ(ExportFormatNamed("xml"), std::nullopt);
    EXPECT_EQ(ExportFormatOfPath("/tmp/a.b/events.Csv"), ExportFormat::Csv);
    EXPECT_EQ(ExportFormatOfPath("/tmp/a.ics/events"), std::nullopt);
    EXPECT_EQ(ExportFormatOfPath("/tmp/.ics"), std::nullopt);
    EXPECT_EQ(ExportFormatOfPath("events.ics.txt"), std::nullopt);
}

EventExport TwoEvents() {
    EventExport events;
    events.first = {2000, 1, 1};
    events.last = {2000, 1, 31};
    events.zone = "UTC+00:00";
    ExportedEvent full;
    full.utSeconds = 948429627;
    full.julianDate = 2451564.69475694;
    full.category = "phase";
    full.kind = "full";
    full.body = "Moon";
    full.info = ParseEventInfo("356520 km, supermoon, total lunar eclipse");
    full.line = "Full Moon (356520 km, supermoon, total lunar eclipse) at 4:40";
    ExportedEvent odd = full;
    odd.utSeconds += 3600;
    odd.category = "planet-distance";
    odd.kind = "";
    odd.body = "Comet \"X\", 2000";
    odd.info = ParseEventInfo("1.5 AU");
    odd.line = "Distance Extreme Comet \"X\", 2000 (1.5 AU) at 5:40";
    events.events = {full, odd};
    return events;
}

TEST(RenderEvents, CsvQuotesEveryFieldAndJsonKeepsTypes) {
    const EventExport events = TwoEvents();
    const std::string csv = RenderEvents(events, ExportFormat::Csv).toStdString();
    EXPECT_EQ(csv.rfind("\"uid\",\"utc\",\"julianDate\",\"local\",\"zone\",\"category\",\"kind\",\"body\",\"value\","
                        "\"unit\",\"moonSize\",\"eclipse\",\"summary\",\"line\"\r\n",
                        0),
              0u);
    EXPECT_NE(csv.find(",\"supermoon\",\"total lunar eclipse\",\"Full Moon, supermoon, total lunar eclipse\","),
              std::string::npos);
    EXPECT_NE(csv.find("\"Comet \"\"X\"\", 2000\""), std::string::npos) << csv;
    EXPECT_NE(csv.find(",\"2451564.69475694\","), std::string::npos);

    const QJsonArray json = QJsonDocument::fromJson(RenderEvents(events, ExportFormat::Json)).array();
    ASSERT_EQ(json.size(), 2);
    const QJsonObject full = json[0].toObject();
    EXPECT_EQ(full["value"].toDouble(), 356520);
    EXPECT_EQ(full["moonSize"].toString(), "supermoon");
    EXPECT_EQ(full["eclipse"].toString(), "total lunar eclipse");
    EXPECT_EQ(full["julianDate"].toDouble(), 2451564.69475694);
    EXPECT_EQ(full["local"].toString(), "2000-01-21T04:40:27+00:00");
    const QJsonObject odd = json[1].toObject();
    EXPECT_TRUE(odd["kind"].isNull());
    EXPECT_TRUE(odd["moonSize"].isNull());
    EXPECT_EQ(odd["summary"].toString(), odd["line"].toString());  // no min or max: the list's words
}

TEST(RenderEvents, ICalendarOneEventWithoutEnd) {
    const std::string ics = RenderEvents(TwoEvents(), ExportFormat::Ics).toStdString();
    EXPECT_EQ(ics.rfind("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:", 0), 0u) << ics;
    EXPECT_EQ(ics.substr(ics.size() - 15), "END:VCALENDAR\r\n");
    EXPECT_NE(ics.find("\r\nDTSTART:20000121T044027Z\r\n"), std::string::npos);
    EXPECT_NE(ics.find("\r\nSUMMARY:Full Moon\\, supermoon\\, total lunar eclipse\r\n"), std::string::npos);
    EXPECT_NE(ics.find("\r\nTRANSP:TRANSPARENT\r\n"), std::string::npos);
    EXPECT_EQ(ics.find("DTEND"), std::string::npos);
    EXPECT_EQ(ics.find("DURATION"), std::string::npos);
    std::size_t events = 0;
    for (std::size_t at = 0; (at = ics.find("BEGIN:VEVENT\r\n", at)) != std::string::npos; ++at) ++events;
    EXPECT_EQ(events, 2u);
}

TEST(WriteOutputFile, FailureLeavesNoFileAndTheOldOneWhole) {
    QTemporaryDir dir;
    const std::string path = QDir(dir.path()).filePath(QStringLiteral("events.ics")).toStdString();
    ASSERT_TRUE(WriteOutputFile(path, "old"));
    ASSERT_TRUE(WriteOutputFile(path, "new"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("events.ics")});

    OutputFailure failure;
    EXPECT_FALSE(WriteOutputFile(QDir(dir.path()).filePath(QStringLiteral("no/events.ics")).toStdString(),
                                 "x", &failure));
    EXPECT_EQ(failure.errorNumber, ENOENT);
    // A folder in the file's place: the write fails, the folder stays as it was.
    QDir(dir.path()).mkdir(QStringLiteral("taken.ics"));
    EXPECT_FALSE(WriteOutputFile(QDir(dir.path()).filePath(QStringLiteral("taken.ics")).toStdString(), "x"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("events.ics")});
    QFile old(QString::fromStdString(path));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "new");
}

}  // namespace
