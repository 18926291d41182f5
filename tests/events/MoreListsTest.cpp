// "More in the Lists": the quarters, the seasons and the Moon's phase line, on a
// table of days, and the designed lists left exactly as they are without it.
#include <gtest/gtest.h>

#include <string>

#include "EventFixtures.h"
#include "events/DayEvents.h"

namespace {

// 2024-01-18 03:52 UT: First Quarter (US Naval Observatory); 2024-03-20 03:06 UT:
// March equinox; 2024-01-25 17:54 UT: Full Moon.
constexpr double kFirstQuarterJd = 2460327.6611111;
constexpr double kMarchEquinoxJd = 2460389.6291667;
constexpr double kFullMoonJd = 2460335.2458333;

std::string MoonRows() {
    return EventRowSql("quarters", kFirstQuarterJd, "'F'", "'378000 km'") +
           EventRowSql("fullnew", kFullMoonJd, "'F'", "'398000 km'");
}

std::string PlanetRows() {
    return EventRowSql("seasons", kMarchEquinoxJd, "'M'", "'+0.00°'") +
           EventRowSql("distance", kMarchEquinoxJd + 0.25, "'Mars'", "'min 1.5 AU'");
}

TEST(MoreListsTest, DaysWithAndWithoutMore) {
    const struct {
        const char* id;
        int year, month, day;
        float tz;
        bool more;
        const char* lunar;
        const char* planetary;
    } kCases[] = {
        {"1.1 quarter, off", 2024, 1, 18, 0, false, "\r\nLunar Phase: Red Period\r\n", "\r\n"},
        {"1.2 quarter, on", 2024, 1, 18, 0, true,
         "\r\nLunar Phase: Red Period\r\nFirst Quarter, 54% illuminated, 7.0 days old at 12:00\r\n"
         "First Quarter at 3:52\r\n",
         "\r\n"},
        {"1.3 quarter at +1", 2024, 1, 18, 1, true,
         "\r\nLunar Phase: Red Period\r\nFirst Quarter, 53% illuminated, 7.0 days old at 12:00\r\n"
         "First Quarter at 4:52\r\n",
         "\r\n"},
        {"1.4 full, on", 2024, 1, 25, 0, true,
         "\r\nLunar Phase: Red Period\r\nFull Moon, 100% illuminated, 14.0 days old at 12:00\r\n"
         "Full Moon (398000 km) at 17:54\r\n",
         "\r\n"},
        {"1.5 equinox, off", 2024, 3, 20, 0, false, "\r\nLunar Phase: Yellow Period\r\n",
         "\r\nDistance Extreme Mars (min 1.5 AU) at 9:06\r\n"},
        {"1.6 equinox, on", 2024, 3, 20, 0, true,
         "\r\nLunar Phase: Yellow Period\r\nWaxing Gibbous, 81% illuminated, 10.1 days old at 12:00\r\n",
         "\r\nDistance Extreme Mars (min 1.5 AU) at 9:06\r\nMarch Equinox at 3:06\r\n"},
    };
    for (const auto& c : kCases) {
        ChartFixture f;
        f.Open(MoonRows(), PlanetRows());
        f.Monthly();
        f.Select(c.year, c.month, c.day, c.tz);
        f.selection.more = c.more;
        ShowDayEvents(f.chart, f.fields);
        EXPECT_EQ(f.texts.lunarEvents, c.lunar) << c.id;
        EXPECT_EQ(f.texts.planetEvents, c.planetary) << c.id;
    }
}

TEST(MoreListsTest, FilesWithoutTheNewerTablesSaySoOnlyWithMore) {
    ChartFixture f;
    WriteDatabase(f.folder / "moon.db",
                  EventTable("fullnew") + EventTable("distance") + EventTable("declination") + EventTable("latitude"));
    WriteDatabase(f.folder / "planets.db", EventTable("distance") + EventTable("declination"));
    OpenEventDatabases(f.state, f.folder.str());
    f.Monthly();
    f.Select(2024, 1, 18, 0);
    ShowDayEvents(f.chart, f.fields);
    EXPECT_EQ(f.texts.lunarEvents, "\r\nLunar Phase: Red Period\r\n");
    f.selection.more = true;
    ShowDayEvents(f.chart, f.fields);
    EXPECT_NE(f.texts.lunarEvents.find("no such table: quarters"), std::string::npos) << f.texts.lunarEvents;
    EXPECT_NE(f.texts.planetEvents.find("no such table: seasons"), std::string::npos) << f.texts.planetEvents;
}

}  // namespace
