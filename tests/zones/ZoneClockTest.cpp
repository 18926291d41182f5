// Named zones against the system's time-zone database: offsets at instants and
// at local moments (skipped and repeated ones), the length of local days, and
// the names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "astro/DayNumbers.h"
#include "state/ChartState.h"
#include "tests/astro/Moment.h"
#include "zones/NamedZone.h"

namespace {

// Julian date (UT) of a UT calendar moment.
double JdUt(int year, int month, int day, int hour, int minute, int second = 0) {
    return kUnixEpochJd + DaysFromCivil(year, month, day) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

std::shared_ptr<const NamedZoneClock> Zone(const std::string& name) {
    auto zone = NamedZoneClock::Open(name);
    if (!zone) ADD_FAILURE() << "the system does not know " << name;
    return zone;
}

TEST(NamedZone, UnknownNamesOpenNothing) {
    for (const char* name : {"", "Nowhere/Land", "europe/berlin ", "Europe/Berlin/x"}) {
        EXPECT_EQ(NamedZoneClock::Open(name), nullptr) << "'" << name << "'";
    }
}

TEST(NamedZone, NamesAreSortedAndHoldTheCommonZones) {
    const std::vector<std::string> names = ZoneNames();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    for (const char* name : {"Europe/Berlin", "America/New_York", "Asia/Kathmandu", "Pacific/Apia"}) {
        EXPECT_TRUE(std::binary_search(names.begin(), names.end(), std::string(name))) << name;
    }
    EXPECT_NE(NamedZoneClock::Open(SystemZoneName()), nullptr) << SystemZoneName();
    for (const std::string& name : names) EXPECT_NE(NamedZoneClock::Open(name), nullptr) << name;
}

// Offsets in force at UT instants, in hours east.
TEST(NamedZone, OffsetAtInstants) {
    const struct {
        const char* id;
        const char* zone;
        double jdUt;
        double hours;
        const char* abbreviation;
    } kCases[] = {
        {"1.1 Berlin winter", "Europe/Berlin", JdUt(2010, 1, 15, 12, 0), 1, "CET"},
        {"1.2 Berlin before spring change", "Europe/Berlin", JdUt(2010, 3, 28, 0, 59, 59), 1, "CET"},
        {"1.3 Berlin at spring change", "Europe/Berlin", JdUt(2010, 3, 28, 1, 0), 2, "CEST"},
        {"1.4 Berlin last second of summer", "Europe/Berlin", JdUt(2010, 10, 31, 0, 59, 59), 2, "CEST"},
        {"1.5 Berlin at autumn change", "Europe/Berlin", JdUt(2010, 10, 31, 1, 0), 1, "CET"},
        {"1.6 Berlin 1900", "Europe/Berlin", JdUt(1900, 1, 1, 0, 0), 1, "CET"},
        {"1.7 Berlin summer 2100", "Europe/Berlin", JdUt(2100, 7, 1, 0, 0), 2, "CEST"},
        {"1.8 New York summer", "America/New_York", JdUt(2029, 11, 4, 5, 30, 5), -4, "EDT"},
        {"1.9 New York winter", "America/New_York", JdUt(2000, 1, 21, 4, 40, 27), -5, "EST"},
        {"1.10 Kathmandu", "Asia/Kathmandu", JdUt(2010, 3, 30, 2, 25, 25), 5.75, "+0545"},
        {"1.11 St John's summer", "America/St_Johns", JdUt(2010, 7, 1, 0, 0), -2.5, "NDT"},
        {"1.12 Lord Howe summer", "Australia/Lord_Howe", JdUt(2016, 1, 1, 0, 0), 11, "+11"},
        {"1.13 Lord Howe winter", "Australia/Lord_Howe", JdUt(2016, 7, 1, 0, 0), 10.5, "+1030"},
        {"1.14 Kiritimati", "Pacific/Kiritimati", JdUt(2010, 3, 30, 0, 0), 14, "+14"},
        {"1.15 Apia before the skip", "Pacific/Apia", JdUt(2011, 12, 30, 9, 59, 59), -10, nullptr},
        {"1.16 Apia after the skip", "Pacific/Apia", JdUt(2011, 12, 30, 10, 0), 14, nullptr},
    };
    for (const auto& c : kCases) {
        const auto zone = Zone(c.zone);
        if (!zone) continue;
        const ChartState any;
        EXPECT_DOUBLE_EQ(zone->OffsetAtUt(any, c.jdUt), c.hours) << c.id;
        if (c.abbreviation) {
            const double utSeconds = std::round((c.jdUt - kUnixEpochJd) * 86400);
            EXPECT_EQ(zone->AbbreviationAt(utSeconds), c.abbreviation) << c.id;
        }
    }
}

// Local moments to UT: skipped ones are the instant of the change, repeated ones
// their first showing.
TEST(NamedZone, OffsetAtLocalMoments) {
    const struct {
        const char* id;
        const char* zone;
        ChartState local;
        double hours;
    } kCases[] = {
        {"2.1 Berlin 1:59 before spring", "Europe/Berlin", Moment(2010, 3, 28, 1, 59), 1},
        {"2.2 Berlin 2:30 skipped", "Europe/Berlin", Moment(2010, 3, 28, 2, 30), 1.5},
        {"2.3 Berlin 3:00 after spring", "Europe/Berlin", Moment(2010, 3, 28, 3, 0), 2},
        {"2.4 Berlin 2:30 repeated, first", "Europe/Berlin", Moment(2010, 10, 31, 2, 30), 2},
        {"2.5 Berlin 3:00 after autumn", "Europe/Berlin", Moment(2010, 10, 31, 3, 0), 1},
        {"2.6 hours past the day carried", "Europe/Berlin", Moment(2010, 3, 27, 27, 0), 2},
        {"2.7 minutes past the day carried", "Europe/Berlin", Moment(2010, 10, 30, 0, 1440 + 180), 1},
        {"2.8 New York 1:30 repeated, first", "America/New_York", Moment(2029, 11, 4, 1, 30), -4},
        {"2.9 Apia 30 December skipped", "Pacific/Apia", Moment(2011, 12, 30, 12, 0), 2},
        {"2.10 Apia 31 December", "Pacific/Apia", Moment(2011, 12, 31, 0, 0), 14},
    };
    for (const auto& c : kCases) {
        const auto zone = Zone(c.zone);
        if (!zone) continue;
        EXPECT_DOUBLE_EQ(zone->OffsetAtLocal(c.local), c.hours) << c.id;
    }
}

TEST(NamedZone, LengthOfLocalDays) {
    const struct {
        const char* id;
        const char* zone;
        int year, month, day;
        int minutes;
    } kCases[] = {
        {"3.1 Berlin ordinary", "Europe/Berlin", 2010, 3, 27, 1440},
        {"3.2 Berlin spring", "Europe/Berlin", 2010, 3, 28, 1380},
        {"3.3 Berlin autumn", "Europe/Berlin", 2010, 10, 31, 1500},
        {"3.4 Berlin autumn 2022", "Europe/Berlin", 2022, 10, 30, 1500},
        {"3.5 New York autumn", "America/New_York", 2029, 11, 4, 1500},
        {"3.6 Lord Howe half-hour back", "Australia/Lord_Howe", 2010, 4, 4, 1470},
        {"3.7 Lord Howe half-hour forward", "Australia/Lord_Howe", 2010, 10, 3, 1410},
        {"3.8 Kathmandu", "Asia/Kathmandu", 2010, 3, 30, 1440},
        {"3.9 Kiritimati", "Pacific/Kiritimati", 2010, 3, 30, 1440},
        {"3.10 Apia skipped day", "Pacific/Apia", 2011, 12, 30, 0},
        {"3.11 Apia day before", "Pacific/Apia", 2011, 12, 29, 1440},
        {"3.12 Apia day after", "Pacific/Apia", 2011, 12, 31, 1440},
        {"3.13 Berlin 2100 spring", "Europe/Berlin", 2100, 3, 28, 1380},
    };
    for (const auto& c : kCases) {
        const auto zone = Zone(c.zone);
        if (!zone) continue;
        const ChartState any;
        EXPECT_EQ(zone->DayMinutes(any, c.year, c.month, c.day), c.minutes) << c.id;
    }
}

// Local midnights lie in UT order over the whole range, at most 26 hours apart
// (Newfoundland's double daylight time ended with a two-hour change in 1988).
TEST(NamedZone, MidnightsRunForwardOverTheRange) {
    for (const char* name : {"Europe/Berlin", "America/St_Johns", "Australia/Lord_Howe", "Pacific/Apia"}) {
        const auto zone = Zone(name);
        if (!zone) continue;
        std::int64_t previous = zone->UtOfLocal(DaysFromCivil(1900, 1, 1) * 86400);
        for (long day = DaysFromCivil(1900, 1, 2); day <= DaysFromCivil(2101, 1, 1); ++day) {
            const std::int64_t ut = zone->UtOfLocal(day * 86400);
            ASSERT_GE(ut, previous) << name << " day " << day;
            ASSERT_LE(ut - previous, 86400 + 2 * 3600) << name << " day " << day;
            previous = ut;
        }
    }
}

TEST(NamedZone, SuffixOnlyOnChangeDays) {
    const auto berlin = Zone("Europe/Berlin");
    ASSERT_TRUE(berlin);
    const double autumnStart = JdUt(2022, 10, 29, 22, 0);
    const double autumnEnd = JdUt(2022, 10, 30, 23, 0);
    EXPECT_EQ(berlin->TimeSuffix(JdUt(2022, 10, 30, 0, 4), autumnStart, autumnEnd), " CEST");
    EXPECT_EQ(berlin->TimeSuffix(JdUt(2022, 10, 30, 1, 4), autumnStart, autumnEnd), " CET");
    EXPECT_EQ(berlin->TimeSuffix(JdUt(2022, 10, 31, 12, 0), autumnEnd, autumnEnd + 1), "");
}

}  // namespace
