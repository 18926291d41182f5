// The cities of zone1970.tab by name (case, blanks and underscores, the zone's own
// name), the near names suggested for a miss, the city at or nearest to a place,
// and the zone's abbreviation that a horizon line carries when the chart's clock
// is not the place's (HorizonEventLine with ChartState::placeClock).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "astro/DayNumbers.h"
#include "events/DayEvents.h"
#include "state/ChartState.h"
#include "zones/NamedZone.h"
#include "zones/ZoneCities.h"

namespace {

const char* const kZoneTab =
    "#codes\tcoordinates\tTZ\tcomments\n"
    "DE,DK,NO,SE,SJ\t+5230+01322\tEurope/Berlin\tmost of Germany\n"
    "US\t+404251-0740023\tAmerica/New_York\tEastern (most areas)\n"
    "AR\t-3436-05827\tAmerica/Argentina/Buenos_Aires\tBuenos Aires (BA, CF)\n"
    "FJ\t-1808+17825\tPacific/Fiji\n"
    "WS\t-1350-17144\tPacific/Apia\n";

std::vector<ZoneCity> Cities() { return ParseZoneTab(QString::fromUtf8(kZoneTab)); }

TEST(ZoneCities, FoundByCityOrZoneName) {
    const std::vector<ZoneCity> cities = Cities();
    const struct {
        const char* id;
        const char* text;
        const char* zone;  // nullptr: none
    } cases[] = {
        {"1.1 as listed", "Berlin", "Europe/Berlin"},
        {"1.2 lower case", "berlin", "Europe/Berlin"},
        {"1.3 blank", "new york", "America/New_York"},
        {"1.4 underscore", "New_York", "America/New_York"},
        {"1.5 blanks around", "  NEW YORK\t", "America/New_York"},
        {"1.6 zone name", "america/new_york", "America/New_York"},
        {"1.7 three parts", "Buenos Aires", "America/Argentina/Buenos_Aires"},
        {"1.8 misspelt", "Berln", nullptr},
        {"1.9 part of a name", "York", nullptr},
        {"1.10 area only", "Europe", nullptr},
        {"1.11 empty", "", nullptr},
        {"1.12 blank", "  ", nullptr},
    };
    for (const auto& c : cases) {
        const ZoneCity* city = FindZoneCity(cities, c.text);
        if (c.zone == nullptr) {
            EXPECT_EQ(city, nullptr) << c.id;
        } else {
            ASSERT_NE(city, nullptr) << c.id;
            EXPECT_EQ(city->zone.toStdString(), c.zone) << c.id;
        }
    }
}

TEST(ZoneCities, NearMissesSuggestCities) {
    const std::vector<ZoneCity> cities = Cities();
    const struct {
        const char* id;
        std::string text;
        std::vector<QString> similar;
    } cases[] = {
        {"2.1 letter left out", "Berln", {QStringLiteral("Berlin")}},
        {"2.2 letters swapped", "new yrok", {QStringLiteral("New York")}},
        {"2.3 case and a slip", "BUENOS AIRS", {QStringLiteral("Buenos Aires")}},
        {"2.4 short", "Api", {QStringLiteral("Apia")}},
        {"2.5 nothing near", "Xyzzy", {}},
        {"2.6 empty", "", {}},
        {"2.7 far too long", std::string(200, 'a'), {}},
    };
    for (const auto& c : cases) EXPECT_EQ(SimilarCityNames(cities, c.text), c.similar) << c.id;
    // Up to three, nearest first, then by name.
    const std::vector<ZoneCity> many = ParseZoneTab(QStringLiteral(
        "X\t+0100+00100\tEtc/Abcd\nX\t+0100+00100\tEtc/Abce\nX\t+0100+00100\tEtc/Abcf\nX\t+0100+00100\tEtc/Abde\n"
        "X\t+0100+00100\tEtc/Abc\n"));
    EXPECT_EQ(SimilarCityNames(many, "abcx"),
              (std::vector<QString>{QStringLiteral("Abc"), QStringLiteral("Abcd"), QStringLiteral("Abce")}));
}

TEST(ZoneCities, CityAtAndNearestToAPlace) {
    const std::vector<ZoneCity> cities = Cities();
    const ZoneCity* berlin = FindZoneCity(cities, "Berlin");
    ASSERT_NE(berlin, nullptr);
    EXPECT_EQ(ZoneCityAt(cities, berlin->place), berlin);
    EXPECT_EQ(ZoneCityAt(cities, Place{52.52, 13.405, 0}), nullptr);
    const struct {
        const char* id;
        Place place;
        const char* zone;
    } cases[] = {
        {"3.1 Berlin's own", {52.52, 13.405, 0}, "Europe/Berlin"},
        {"3.2 Hamburg", {53.55, 9.99, 0}, "Europe/Berlin"},
        {"3.3 Philadelphia", {39.95, -75.17, 0}, "America/New_York"},
        {"3.4 Montevideo", {-34.9, -56.16, 0}, "America/Argentina/Buenos_Aires"},
        // Across the date line: Apia lies 6.6° of longitude from Fiji over 180°.
        {"3.5 over 180°", {-17, 179.9, 0}, "Pacific/Fiji"},
        {"3.6 over -180°", {-14, -175, 0}, "Pacific/Apia"},
        {"3.7 the pole", {90, 0, 0}, "Europe/Berlin"},
    };
    for (const auto& c : cases) {
        const ZoneCity* city = NearestZoneCity(cities, c.place);
        ASSERT_NE(city, nullptr) << c.id;
        EXPECT_EQ(city->zone.toStdString(), c.zone) << c.id;
    }
    EXPECT_EQ(NearestZoneCity({}, Place{}), nullptr);
}

// The zone kept at a place: its city's, else the nearest city's of the table
// with a city in every country, else of zone1970.tab's.
TEST(ZoneCities, ZoneKeptAtAPlace) {
    const std::vector<ZoneCity> cities = ParseZoneTab(QStringLiteral(
        "DE,DK,NO,SE,SJ\t+5230+01322\tEurope/Berlin\n"
        "FI,AX\t+6010+02458\tEurope/Helsinki\n"
        "RU\t+554521+0373704\tEurope/Moscow\n"));
    const std::vector<ZoneCity> countryCities = ParseZoneTab(QStringLiteral(
        "DE\t+5230+01322\tEurope/Berlin\n"
        "FI\t+6010+02458\tEurope/Helsinki\n"
        "SJ\t+7800+01600\tArctic/Longyearbyen\n"
        "RU\t+554521+0373704\tEurope/Moscow\n"));
    const struct {
        const char* id;
        Place place;
        bool withCountries;
        const char* zone;
    } cases[] = {
        {"6.1 a city's own place", {52.5, 13 + 22 / 60.0, 0}, true, "Europe/Berlin"},
        {"6.2 Svalbard by its country's city", {78.2232, 15.6267, 0}, true, "Arctic/Longyearbyen"},
        {"6.3 Svalbard without that table", {78.2232, 15.6267, 0}, false, "Europe/Helsinki"},
        {"6.4 near Moscow", {55.0, 38.0, 0}, true, "Europe/Moscow"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlaceZoneName(cities, c.withCountries ? countryCities : std::vector<ZoneCity>{}, c.place),
                  QString::fromUtf8(c.zone))
            << c.id;
    }
    EXPECT_EQ(PlaceZoneName({}, {}, Place{}), QString());
}

// The system's table, where tzdata is installed: the names a user types.
TEST(ZoneCities, SystemTableNamesTheCommonCities) {
    const std::vector<ZoneCity>& cities = SystemZoneCities();
    if (cities.empty()) GTEST_SKIP() << "no " << kZoneTabPath;
    for (const char* name : {"Berlin", "new york", "New_York", "Sao Paulo", "kolkata", "Los Angeles"}) {
        const ZoneCity* city = FindZoneCity(cities, name);
        ASSERT_NE(city, nullptr) << name;
        EXPECT_NE(NamedZoneClock::Open(city->zone.toStdString()), nullptr) << name;
    }
}

double JdUt(int year, int month, int day, int hour, int minute) {
    return kUnixEpochJd + DaysFromCivil(year, month, day) + (hour * 60 + minute) / 1440.0;
}

std::shared_ptr<const LocalClock> Zone(const char* name) {
    if (name == nullptr) return nullptr;
    auto zone = NamedZoneClock::Open(name);
    if (!zone) ADD_FAILURE() << "the system does not know " << name;
    return zone;
}

TEST(ZoneCities, AbbreviationsOfClocks) {
    ChartState s;
    const double winter = JdUt(2026, 1, 15, 12, 0);
    const double summer = JdUt(2026, 7, 1, 12, 0);
    const struct {
        const char* id;
        float tzOffset;
        const char* zone;  // nullptr: the fixed offset
        double jdUt;
        const char* abbreviation;
    } cases[] = {
        {"4.1 UT", 0, nullptr, winter, "UT"},
        {"4.2 east", 1, nullptr, winter, "UT+1"},
        {"4.3 west", -5, nullptr, summer, "UT-5"},
        {"4.4 half hour", 5.5F, nullptr, summer, "UT+5:30"},
        {"4.5 Berlin winter", 0, "Europe/Berlin", winter, "CET"},
        {"4.6 Berlin summer", 0, "Europe/Berlin", summer, "CEST"},
        {"4.7 Kathmandu", 0, "Asia/Kathmandu", summer, "+0545"},
    };
    for (const auto& c : cases) {
        s.tzOffset = c.tzOffset;
        s.localClock = Zone(c.zone);
        EXPECT_EQ(ClockOf(s).Abbreviation(s, c.jdUt), c.abbreviation) << c.id;
    }
}

// A horizon line names the chart's zone where the place's clock shows another
// offset at the event's instant, and only there.
TEST(ZoneCities, HorizonLinesNoteAZoneNotThePlaces) {
    const double summer = JdUt(2026, 7, 1, 12, 0);  // 14:00 CEST, 8:00 EDT
    // Berlin's change to summer time, 29 March 2026: a day of 23 hours.
    const double changeStart = JdUt(2026, 3, 28, 23, 0);
    const double changeEnd = JdUt(2026, 3, 29, 22, 0);
    const double onChangeDay = JdUt(2026, 3, 29, 10, 0);  // 12:00 CEST
    const struct {
        const char* id;
        float tzOffset;
        const char* chartZone;  // nullptr: the fixed offset
        const char* placeZone;  // nullptr: no clock known for the place
        HorizonEvent::Kind kind;
        double jdUt, dayStartUt, dayEndUt;
        const char* line;
    } cases[] = {
        {"5.1 New York on Berlin's clock", 0, "Europe/Berlin", "America/New_York", HorizonEvent::Kind::Rise, summer,
         summer - 0.5, summer + 0.5, "Moonrise at 14:00 CEST"},
        {"5.2 Berlin on its own clock", 0, "Europe/Berlin", "Europe/Berlin", HorizonEvent::Kind::Rise, summer,
         summer - 0.5, summer + 0.5, "Moonrise at 14:00"},
        {"5.3 Paris on Berlin's, the same offset", 0, "Europe/Berlin", "Europe/Paris", HorizonEvent::Kind::Set, summer,
         summer - 0.5, summer + 0.5, "Moonset at 14:00"},
        {"5.4 no clock for the place", 0, "Europe/Berlin", nullptr, HorizonEvent::Kind::Rise, summer, summer - 0.5,
         summer + 0.5, "Moonrise at 14:00"},
        {"5.5 UT at Berlin", 0, nullptr, "Europe/Berlin", HorizonEvent::Kind::Rise, summer, summer - 0.5,
         summer + 0.5, "Moonrise at 12:00 UT"},
        {"5.6 +2 at Berlin in summer", 2, nullptr, "Europe/Berlin", HorizonEvent::Kind::Rise, summer, summer - 0.5,
         summer + 0.5, "Moonrise at 14:00"},
        {"5.7 +1 at Berlin in summer", 1, nullptr, "Europe/Berlin", HorizonEvent::Kind::Rise, summer, summer - 0.5,
         summer + 0.5, "Moonrise at 13:00 UT+1"},
        {"5.8 India's clock at Kathmandu", 5.5F, nullptr, "Asia/Kathmandu", HorizonEvent::Kind::Rise, summer,
         summer - 0.5, summer + 0.5, "Moonrise at 17:30 UT+5:30"},
        {"5.9 transit", 0, "Europe/Berlin", "America/New_York", HorizonEvent::Kind::Transit, summer, summer - 0.5,
         summer + 0.5, "Moon Transit at 14:00 CEST (altitude 48°)"},
        {"5.10 change day, own clock", 0, "Europe/Berlin", "Europe/Berlin", HorizonEvent::Kind::Set, onChangeDay,
         changeStart, changeEnd, "Moonset at 12:00 CEST"},
        {"5.11 change day, not doubled", 0, "Europe/Berlin", "America/New_York", HorizonEvent::Kind::Set,
         onChangeDay, changeStart, changeEnd, "Moonset at 12:00 CEST"},
    };
    for (const auto& c : cases) {
        ChartState s;
        s.tzOffset = c.tzOffset;
        s.localClock = Zone(c.chartZone);
        s.placeClock = Zone(c.placeZone);
        HorizonEvent event;
        event.kind = c.kind;
        event.jdUt = c.jdUt;
        event.altitude = 48.2;
        EXPECT_EQ(HorizonEventLine(s, event, c.dayStartUt, c.dayEndUt), c.line) << c.id;
    }
}

}  // namespace
