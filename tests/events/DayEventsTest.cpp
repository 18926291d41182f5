#include <gtest/gtest.h>

#include <fstream>

#include "EventFixtures.h"
#include "events/DayEvents.h"

namespace {

constexpr std::uint32_t kBlack = 0;
constexpr std::uint32_t kRed = 255;
constexpr std::uint32_t kGreen = 65280;
constexpr std::uint32_t kBlue = 16711680;
constexpr std::uint32_t kMagenta = 16711935;
constexpr std::uint32_t kCyan = 16776960;

// Rows in the marker bands and the circles' row (twips).
constexpr double kPhaseBandY = 465;     // only the New and Full Moon markers reach it
constexpr double kDistanceBandY = 495;  // phase and distance markers
constexpr double kAngleBandY = 555;     // every marker
constexpr double kCircleY = 350;

// 8 April 2010 at offset +2: local midnight is 2455294.41667 UT. Rows of the
// day out of time order, and rows of the days around it.
const std::string kEventfulMoon =
    EventRowSql("fullnew", 2455295.125, "'F'", "'Libra'") +     // 17:00
    EventRowSql("distance", 2455294.5, "'x'", "405123") +       //  2:00
    EventRowSql("declination", 2455294.75, "'S'", "'-21.5'") +  //  8:00
    EventRowSql("latitude", 2455294.4375, "'N'", "'5.1'") +     //  0:30
    EventRowSql("fullnew", 2455309.75, "'N'", "'Aries'") +      // 22 April
    EventRowSql("distance", 2455294.375, "'x'", "360000") +     //  7 April 23:00
    EventRowSql("latitude", 2455295.4375, "'S'", "'-5.1'");     //  9 April 0:30

TEST(PhaseBandName, BoundsAreExclusive) {
    const struct {
        const char* id;
        double angle;
        const char* band;
    } cases[] = {
        {"1.1 at 45", 45, "Green"},
        {"1.2 at 225", 225, "Green"},
        {"1.3 at 285", 285, "Green"},
        {"1.4 at 320", 320, "Green"},
        {"1.5 at 105", 105, "Red"},
        {"1.6 at 140", 140, "Red"},
        {"1.7 below 105", 104.9, "Red"},
        {"1.8 above 105", 105.1, "Yellow"},
        {"1.9 black", 300, "Black"},
        {"1.10 new moon", 0, "Green"},
        {"1.11 full moon", 180, "Red"},
        {"1.12 past 360", 362.4, "Green"},
        {"1.13 below 0", -2.4, "Green"},
    };
    for (const auto& c : cases) EXPECT_STREQ(PhaseBandName(c.angle), c.band) << c.id;
}

TEST(EventClockText, RoundedToTheNearestSecond) {
    const struct {
        const char* id;
        double seconds;
        const char* text;
    } cases[] = {
        {"2.1 midnight", 0, "0:00"},
        {"2.2 no leading zero", 5 * 60, "0:05"},
        {"2.3 noon", 12 * 3600, "12:00"},
        {"2.4 just before a minute, cut", 17 * 3600 + 59 * 60 + 59.4, "17:59"},
        {"2.5 just before a minute, rounded up", 17 * 3600 + 59 * 60 + 59.6, "18:00"},
        {"2.6 last minute", 23 * 3600 + 59 * 60, "23:59"},
        {"2.7 a moment before midnight", 86399.8, "0:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(EventClockText(c.seconds / 86400), c.text) << c.id;
    EXPECT_EQ(EventClockText(2455295.125 + 2.0 / 24 + 0.5 - 2455295), "17:00");
}

TEST(ShowDayEvents, DayWithoutEvents) {
    ChartFixture f;
    f.Open(kEventfulMoon, EventRowSql("distance", 2455296.25, "'Mars'", "'1.38 AU'"));
    f.Select(2010, 4, 5, 0);
    for (auto mode : {&ChartFixture::Monthly, &ChartFixture::Intraday}) {
        (f.*mode)();
        ShowDayEvents(f.chart, f.fields);
        EXPECT_EQ(f.texts.dateCaption, "5 April 2010");
        EXPECT_EQ(f.texts.lunarEvents, "\r\nLunar Phase: Green Period\r\n");
        EXPECT_EQ(f.texts.planetEvents, "\r\n");
        EXPECT_EQ(f.state.phaseText, "\r\nLunar Phase: Green Period\r\n");
        EXPECT_EQ(f.state.lunarEventsText, "");
        EXPECT_EQ(f.state.planetEventsText, "\r\n");
        EXPECT_EQ(f.surface.ForeColor(), kBlack);
        EXPECT_EQ(f.surface.DrawWidth(), 1);
    }
}

TEST(ShowDayEvents, LunarListKeepsTableOrder) {
    ChartFixture f;
    f.Open(kEventfulMoon, "");
    f.Select(2010, 4, 8, 2);
    f.Intraday();
    ShowDayEvents(f.chart, f.fields);
    EXPECT_EQ(f.texts.dateCaption, "8 April 2010");
    EXPECT_EQ(f.texts.lunarEvents,
              "\r\nLunar Phase: Black Period\r\n"
              "Full Moon (Libra) at 17:00\r\n"
              "Moon Apogee (405123) at 2:00\r\n"
              "Min. Declination (-21.5) at 8:00\r\n"
              "Max. Latitude (5.1) at 0:30\r\n");
    EXPECT_EQ(f.texts.planetEvents, "\r\n");
    EXPECT_EQ(f.state.lunarEventsText, f.texts.lunarEvents.substr(f.state.phaseText.size()));
    // The last listed event's time of day (0:30), with its date part 0.
    EXPECT_NEAR(f.state.eventTime, 30.0 / 1440, 1e-9);
}

// A row that breaks the data contract gives no line of its own but a note at the
// list's end (note: what the note says after the file and folder).
TEST(ShowDayEvents, LunarEventNames) {
    const char* const kNoDistance = ": table distance: a row whose distance does not start with a number";
    const struct {
        const char* id;
        std::string rows;
        const char* list;
        const char* note = nullptr;
    } cases[] = {
        {"3.1 new moon", EventRowSql("fullnew", 2455294.75, "'N'", "'Aries'"), "New Moon (Aries) at 6:00\r\n"},
        {"3.2 full moon", EventRowSql("fullnew", 2455294.75, "'F'", "'Libra'"), "Full Moon (Libra) at 6:00\r\n"},
        {"3.3 other letter", EventRowSql("fullnew", 2455294.75, "'n'", "'Aries'"), "",
         ": table fullnew: a row whose kind is not N or F"},
        {"3.4 apogee", EventRowSql("distance", 2455294.75, "'x'", "383000.5"), "Moon Apogee (383000.5) at 6:00\r\n"},
        {"3.5 perigee", EventRowSql("distance", 2455294.75, "'x'", "'382999'"), "Moon Perigee (382999) at 6:00\r\n"},
        {"3.6 exactly 383000", EventRowSql("distance", 2455294.75, "'x'", "383000"), ""},
        {"3.7 no distance", EventRowSql("distance", 2455294.75, "'x'", "NULL"), "", kNoDistance},
        {"3.7a distance in words", EventRowSql("distance", 2455294.75, "'A'", "'far'"), "", kNoDistance},
        {"3.7b distance after a blank", EventRowSql("distance", 2455294.75, "'A'", "' 405000 km'"),
         "Moon Apogee ( 405000 km) at 6:00\r\n"},
        {"3.8 max declination", EventRowSql("declination", 2455294.75, "'N'", "'28.1'"),
         "Max. Declination (28.1) at 6:00\r\n"},
        {"3.9 min declination", EventRowSql("declination", 2455294.75, "'S'", "'-28.1'"),
         "Min. Declination (-28.1) at 6:00\r\n"},
        {"3.10 max latitude", EventRowSql("latitude", 2455294.75, "'N'", "'5.2'"), "Max. Latitude (5.2) at 6:00\r\n"},
        {"3.11 min latitude", EventRowSql("latitude", 2455294.75, "'S'", "'-5.2'"), "Min. Latitude (-5.2) at 6:00\r\n"},
        {"3.12 numeric letter", EventRowSql("latitude", 2455294.75, "1", "'5.2'"), "",
         ": table latitude: a row whose kind is not N or S"},
        // A row without a moment is no row: the full moon's slots must not give a second line.
        {"3.13 null moment after a row",
         EventRowSql("fullnew", 2455294.75, "'F'", "'Libra'") +
             "INSERT INTO latitude VALUES (2455294.8, 'N', '5.2', NULL);",
         "Full Moon (Libra) at 6:00\r\n", ": table latitude: 1 row without a numeric moment in the fourth column"},
        {"3.14 text moment", "INSERT INTO fullnew VALUES (2455294.75, 'N', 'Aries', 'soon');", "",
         ": table fullnew: 1 row without a numeric moment in the fourth column"},
        {"3.15 moment as numeric text", "INSERT INTO fullnew VALUES (2455294.75, 'N', 'Aries', '2455294.75');",
         "New Moon (Aries) at 6:00\r\n"},
        // The first fault of the list is the one named.
        {"3.16 two faults",
         "INSERT INTO fullnew VALUES (2455294.75, 'N', 'Aries', NULL);" +
             EventRowSql("distance", 2455294.8, "'A'", "'far'"),
         "", ": table fullnew: 1 row without a numeric moment in the fourth column"},
    };
    for (const auto& c : cases) {
        ChartFixture f;
        f.Open(c.rows, "");
        f.Select(2010, 4, 8, 0);
        f.Monthly();
        ShowDayEvents(f.chart, f.fields);
        const std::string dir = f.folder.str();
        const std::string note =
            c.note ? "moon.db in " + dir + c.note + ": run selwick-events --out " + dir + "\r\n" : "";
        EXPECT_EQ(f.state.lunarEventsText, c.list + note) << c.id;
        EXPECT_EQ(f.texts.planetEvents, "\r\n") << c.id;
    }
}

// A planetary extreme without a moment is named at the end of the planetary list,
// on both charts; the extremes that have one are listed as ever.
TEST(ShowDayEvents, PlanetaryRowWithoutAMomentGetsANote) {
    ChartFixture f;
    f.Open("", EventRowSql("distance", 2455295.25, "'Mars'", "'1.38 AU'") +
                   "INSERT INTO declination VALUES (2455295.0, 'Venus', 'max +23.44°', NULL);");
    f.Select(2010, 4, 8, 0);
    const std::string dir = f.folder.str();
    for (auto mode : {&ChartFixture::Monthly, &ChartFixture::Intraday}) {
        (f.*mode)();
        ShowDayEvents(f.chart, f.fields);
        EXPECT_EQ(f.texts.planetEvents, "\r\nDistance Extreme Mars (1.38 AU) at 18:00\r\nplanets.db in " + dir +
                                            ": table declination: 1 row without a numeric moment in the fourth "
                                            "column: run selwick-events --out " +
                                            dir + "\r\n");
        EXPECT_EQ(f.texts.lunarEvents, "\r\nLunar Phase: Black Period\r\n");
    }
}

TEST(ShowDayEvents, PhasePeriodEndsAt22MonthlyAnd23Intraday) {
    // 22 April 2010 at offset +1: the phase angle passes 105 degrees between 22:00
    // and 23:00 local time.
    ChartFixture f;
    f.Open("", "");
    f.Select(2010, 4, 22, 1);
    f.Monthly();
    ShowDayEvents(f.chart, f.fields);
    EXPECT_EQ(f.texts.lunarEvents, "\r\nLunar Phase: Red Period\r\n");
    EXPECT_EQ(f.state.phaseColorStart, "Red");
    EXPECT_EQ(f.state.phaseColorEnd, "Red");
    EXPECT_EQ(f.state.hour, 0) << "the lists leave the moment at local midnight";

    f.Intraday();
    ShowDayEvents(f.chart, f.fields);
    EXPECT_EQ(f.texts.lunarEvents, "\r\nLunar Phase: Red Period changing to Yellow\r\n");
    EXPECT_EQ(f.state.phaseColorEnd, "Yellow");

    f.Select(2010, 4, 22, 0);
    f.Monthly();
    ShowDayEvents(f.chart, f.fields);
    EXPECT_EQ(f.texts.lunarEvents, "\r\nLunar Phase: Red Period changing to Yellow\r\n");
}

TEST(ShowDayEvents, PlanetaryExtremesOfTheDay) {
    ChartFixture f;
    // 9 April 2010 at offset 0; the declination row is the earliest of the day.
    f.Open("", EventRowSql("distance", 2455295.75, "'Venus'", "'0.28 AU'") +       //  6:00
                   EventRowSql("distance", 2455296.25, "'Mars'", "'1.38 AU'") +    // 18:00
                   EventRowSql("declination", 2455295.5625, "'Jupiter'", "'N'") +  //  1:30
                   EventRowSql("distance", 2455297.25, "'Saturn'", "'8.6 AU'"));   // 10 April
    f.Select(2010, 4, 9, 0);
    f.Intraday();
    ShowDayEvents(f.chart, f.fields);
    EXPECT_EQ(f.texts.planetEvents,
              "\r\n"
              "Distance Extreme Venus (0.28 AU) at 6:00\r\n"
              "Distance Extreme Mars (1.38 AU) at 18:00\r\n"
              "Declination Extreme Jupiter (N) at 1:30\r\n");
    EXPECT_EQ(f.state.planetEventsText, f.texts.planetEvents);
    // Circles at 1050 + f x 7200: 6:00 at 2850, 18:00 at 6450, 1:30 at 1500.
    const QImage& image = f.surface.Image();
    EXPECT_EQ(RunCentres(image, kCircleY, kBlack),
              (std::vector<int>{Pixel(1500), Pixel(2850), Pixel(6450)}));
    EXPECT_EQ(f.surface.FillStyle(), 1);
    EXPECT_EQ(f.surface.ForeColor(), kBlack);
    EXPECT_EQ(f.surface.DrawWidth(), 1);

    // The monthly chart lists the same day but draws no circle for it.
    ChartFixture monthly;
    monthly.Open("", EventRowSql("distance", 2455296.25, "'Mars'", "'1.38 AU'"));
    monthly.Select(2010, 4, 9, 0);
    monthly.Monthly();
    ShowDayEvents(monthly.chart, monthly.fields);
    EXPECT_EQ(monthly.texts.planetEvents, "\r\nDistance Extreme Mars (1.38 AU) at 18:00\r\n");
    EXPECT_TRUE(ColumnsWith(monthly.surface.Image(), kCircleY, kBlack).empty());
}

TEST(DrawIntradayEventMarkers, FullMoonExample) {
    ChartFixture f;
    f.Open(EventRowSql("fullnew", 2455295.125, "'F'", "'Libra'"), "");
    f.Select(2010, 4, 8, 2);
    f.Intraday();
    EXPECT_EQ(DrawIntradayEventMarkers(f.chart, f.fields), "8 April");
    // 17:00 local: x = 1050 + 0.7083333 x 7200 = 6150, a red line two pixels wide.
    const QImage& image = f.surface.Image();
    EXPECT_EQ(ColumnsWith(image, kPhaseBandY, kRed), (std::vector<int>{Pixel(6150) - 1, Pixel(6150)}));
    EXPECT_EQ(ColumnsWith(image, kAngleBandY, kRed), (std::vector<int>{Pixel(6150) - 1, Pixel(6150)}));
    EXPECT_TRUE(ColumnsWith(image, 420, kRed).empty()) << "the marker starts at 465";
    EXPECT_TRUE(ColumnsWith(image, 600, kRed).empty()) << "the marker ends at 570";
    EXPECT_NEAR(f.state.eventTime, 2455295.125 + 2.0 / 24 + 0.5, 1e-9);
    EXPECT_EQ(f.surface.ForeColor(), kBlack);
    EXPECT_EQ(f.surface.DrawWidth(), 2);

    ShowDayEvents(f.chart, f.fields);
    EXPECT_EQ(f.texts.lunarEvents, "\r\nLunar Phase: Black Period\r\nFull Moon (Libra) at 17:00\r\n");
}

// The New Moon of 14 August 1920, 03:43:30 UT, as moon.db stores it (the double
// 2422550.6552083334), on the intraday chart of 13 August at offset -12. Its local
// time 15:43:30 falls on the half twip x 5767.5; read through its 15-digit text
// 2422550.65520833 the marker stands at x 5767 (pixels 383 and 384), where the
// stored double's last bits would put it at 5768 (pixels 384 and 385).
TEST(DrawIntradayEventMarkers, MomentReadThroughItsFifteenDigitText) {
    ChartFixture f;
    f.Open("INSERT INTO fullnew VALUES (2422550.6552083334, 'N', '364897 km', 2422550.6552083334);", "");
    f.Select(1920, 8, 13, -12);
    f.Intraday();
    DrawIntradayEventMarkers(f.chart, f.fields);
    EXPECT_EQ(ColumnsWith(f.surface.Image(), kPhaseBandY, kGreen), (std::vector<int>{383, 384}));
    EXPECT_EQ(f.state.eventTime, 2422550.65520833);
    ShowDayEvents(f.chart, f.fields);
    EXPECT_NE(f.texts.lunarEvents.find("New Moon (364897 km) at 15:43\r\n"), std::string::npos)
        << f.texts.lunarEvents;
}

TEST(DrawIntradayEventMarkers, EveryKindInItsBand) {
    ChartFixture f;
    f.Open(kEventfulMoon, "");
    f.Select(2010, 4, 8, 2);
    f.Intraday();
    DrawIntradayEventMarkers(f.chart, f.fields);
    const QImage& image = f.surface.Image();
    // Full Moon 17:00 at 6150; apogee 2:00 at 1650; declination 8:00 at 3450;
    // latitude 0:30 at 1200.
    const auto two = [](double x) { return std::vector<int>{Pixel(x) - 1, Pixel(x)}; };
    EXPECT_EQ(ColumnsWith(image, kPhaseBandY, kRed), two(6150));
    EXPECT_EQ(ColumnsWith(image, kDistanceBandY, kCyan), two(1650));
    EXPECT_TRUE(ColumnsWith(image, kPhaseBandY, kCyan).empty());
    EXPECT_EQ(ColumnsWith(image, kAngleBandY, kMagenta), two(3450));
    EXPECT_TRUE(ColumnsWith(image, kDistanceBandY, kMagenta).empty());
    EXPECT_EQ(ColumnsWith(image, kAngleBandY, kBlue), two(1200));
    EXPECT_TRUE(ColumnsWith(image, kAngleBandY, kGreen).empty());
}

TEST(DrawIntradayEventMarkers, RowsWithoutANameStillMarkedExceptFullNew) {
    ChartFixture f;
    f.Open(EventRowSql("fullnew", 2455294.75, "'x'", "'?'") +          // 6:00, no letter: no marker
               EventRowSql("distance", 2455294.75, "'x'", "383000") +  // neither apogee nor perigee
               EventRowSql("declination", 2455294.875, "'?'", "'0'"),  // 9:00, unknown letter
           "");
    f.Select(2010, 4, 8, 0);
    f.Intraday();
    DrawIntradayEventMarkers(f.chart, f.fields);
    const QImage& image = f.surface.Image();
    EXPECT_TRUE(ColumnsWith(image, kPhaseBandY, kGreen).empty());
    EXPECT_TRUE(ColumnsWith(image, kPhaseBandY, kRed).empty());
    EXPECT_EQ(ColumnsWith(image, kDistanceBandY, kCyan), (std::vector<int>{Pixel(2850) - 1, Pixel(2850)}));
    EXPECT_EQ(ColumnsWith(image, kAngleBandY, kMagenta), (std::vector<int>{Pixel(3750) - 1, Pixel(3750)}));
    EXPECT_TRUE(ColumnsWith(image, kAngleBandY, kBlue).empty());
}

TEST(DrawMonthlyExtremeCircles, AtTheEventsLocalTime) {
    // An extreme at 12:00 UT on 3 April 2010: 2.5 days after the month's start at
    // offset 0, 2.5 days and the offset at other offsets.
    const struct {
        const char* id;
        float tzOffset;
        double x;
    } cases[] = {
        {"4.1 offset 0", 0, 1500},
        {"4.2 offset +2", 2, 1520},
        {"4.3 offset +12", 12, 1620},
        {"4.4 offset -5", -5, 1450},
        {"4.5 offset 5.5", 5.5f, 1555},
    };
    for (const auto& c : cases) {
        ChartFixture f;
        f.Open("", EventRowSql("declination", 2455290.0, "'Mars'", "'N'"));
        f.Select(2010, 4, 20, c.tzOffset);
        f.Monthly();
        DrawMonthlyExtremeCircles(f.chart, f.fields);
        EXPECT_EQ(RunCentres(f.surface.Image(), kCircleY, kBlack), (std::vector<int>{Pixel(c.x)})) << c.id;
        EXPECT_EQ(f.state.day, 1) << c.id;
        EXPECT_NEAR(f.state.eventTime, 2455290.0 + c.tzOffset / 24.0, 1e-9) << c.id;
    }
}

TEST(DrawMonthlyExtremeCircles, EveryExtremeOfTheLocalMonth) {
    ChartFixture f;
    // At offset +2 the local April runs from 31 March 22:00 UT to 30 April 22:00 UT.
    f.Open("", EventRowSql("distance", 2455287.4375, "'Venus'", "'0.28 AU'") +    // 31 March 22:30 UT
                   EventRowSql("distance", 2455300.0, "'Mars'", "'1.38 AU'") +    // 13 April 12:00 UT
                   EventRowSql("declination", 2455317.375, "'Moon'", "'S'") +     // 30 April 21:00 UT
                   EventRowSql("declination", 2455287.375, "'Pluto'", "'S'") +    // 31 March 21:00 UT
                   EventRowSql("declination", 2455317.4375, "'Saturn'", "'N'"));  // 30 April 22:30 UT
    f.Select(2010, 4, 9, 2);
    f.Monthly();
    DrawMonthlyExtremeCircles(f.chart, f.fields);
    // x = 900 + local days since 1 April 0:00 x 240: 0:30 on the 1st, 14:00 on
    // the 13th, 23:00 on the 30th.
    EXPECT_EQ(RunCentres(f.surface.Image(), kCircleY, kBlack),
              (std::vector<int>{Pixel(905), Pixel(900 + 12.5833333333 * 240), Pixel(900 + 29.9583333333 * 240)}));
    EXPECT_EQ(f.surface.FillStyle(), 1);
}

TEST(DrawMonthlyExtremeCircles, NoCircleForAMomentFarFromItsDatetime) {
    ChartFixture f;
    f.Open("",
           "INSERT INTO distance VALUES (2455300.0, 'Mars', '1.38 AU', 1e10);"
           "INSERT INTO distance VALUES (2455301.0, 'Venus', '0.28 AU', 2455286.0);" +
               EventRowSql("declination", 2455290.0, "'Jupiter'", "'N'"));
    f.Select(2010, 4, 9, 0);
    f.Monthly();
    DrawMonthlyExtremeCircles(f.chart, f.fields);
    EXPECT_EQ(RunCentres(f.surface.Image(), kCircleY, kBlack), (std::vector<int>{Pixel(1500)}));
}

TEST(UnusableEventFiles, ListsNameTheFileAndTheFix) {
    ChartFixture missing;
    WriteDatabase(missing.folder / "planets.db",
                  kPlanetsSchema + EventRowSql("distance", 2455296.25, "'Mars'", "'1.38 AU'"));
    OpenEventDatabases(missing.state, missing.folder.str());
    missing.Select(2010, 4, 9, 0);
    missing.Intraday();
    DrawIntradayEventMarkers(missing.chart, missing.fields);
    ShowDayEvents(missing.chart, missing.fields);
    const std::string dir = missing.folder.str();
    EXPECT_EQ(missing.texts.lunarEvents, "\r\nLunar Phase: Black Period\r\nmoon.db not found in " + dir +
                                             ": run selwick-events --out " + dir + "\r\n");
    EXPECT_EQ(missing.texts.planetEvents, "\r\nDistance Extreme Mars (1.38 AU) at 18:00\r\n");
    EXPECT_FALSE(fs::exists(missing.folder / "moon.db"));

    ChartFixture damaged;
    WriteDatabase(damaged.folder / "moon.db",
                  EventTable("fullnew") + EventTable("distance") + EventTable("declination") +
                      EventRowSql("fullnew", 2455295.75, "'N'", "'Aries'"));
    {
        std::ofstream noise(damaged.folder / "planets.db", std::ios::binary);
        noise << std::string(3000, '\x5a');
    }
    OpenEventDatabases(damaged.state, damaged.folder.str());
    damaged.Select(2010, 4, 9, 0);
    damaged.Monthly();
    ShowDayEvents(damaged.chart, damaged.fields);
    DrawMonthlyExtremeCircles(damaged.chart, damaged.fields);
    const std::string where = damaged.folder.str();
    EXPECT_EQ(damaged.texts.lunarEvents, "\r\nLunar Phase: Black Period\r\nNew Moon (Aries) at 6:00\r\nmoon.db in " +
                                             where + ": no such table: latitude: run selwick-events --out " +
                                             where + "\r\n");
    EXPECT_EQ(damaged.texts.planetEvents, "\r\nplanets.db in " + where +
                                              ": file is not a database: run selwick-events --out " + where +
                                              "\r\n");
    EXPECT_TRUE(ColumnsWith(damaged.surface.Image(), kCircleY, kBlack).empty());
}

}  // namespace
