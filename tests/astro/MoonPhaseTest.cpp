// The phase people name, the illuminated fraction and the age, from the chart's
// model, against published values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "astro/MoonPhase.h"
#include "state/ChartState.h"

namespace {

constexpr double kIlluminationTolerancePoints = 0.2;
constexpr double kAgeToleranceDays = 0.25 / 24;  // a quarter of an hour

// Julian date (UT) of a Gregorian date and time.
double Jd(int year, int month, int day, int hour = 0, int minute = 0) {
    const int a = (14 - month) / 12;
    const int y = year + 4800 - a;
    const int m = month + 12 * a - 3;
    const long jdn = day + (153 * m + 2) / 5 + 365L * y + y / 4 - y / 100 + y / 400 - 32045;
    return jdn - 0.5 + (hour + minute / 60.0) / 24;
}

TEST(MoonPhaseTest, IlluminationMatchesPublishedValues) {
    const struct {
        const char* id;
        double jdUt;
        double percent;
    } kCases[] = {
        // Meeus, Astronomical Algorithms (2nd ed.), example 48.a: 1992 April 12,
        // 0h TD (23:59 UT the day before), k = 0.6786.
        {"1.1 Meeus 48.a", Jd(1992, 4, 11, 23, 59), 67.86},
        // The total lunar eclipse of 2000-01-21, greatest at 04:44 UT: the Moon
        // stands within a degree of opposition, so the disc is lit all but 0.01 %.
        {"1.2 eclipse Full Moon", Jd(2000, 1, 21, 4, 44), 99.99},
        // The annular solar eclipse of 2024-10-02, greatest at 18:45 UT: new.
        {"1.3 eclipse New Moon", Jd(2024, 10, 2, 18, 45), 0.01},
    };
    ChartState model;
    double worst = 0;
    for (const auto& c : kCases) {
        const MoonPhaseFacts facts = DescribeMoonPhase(model, c.jdUt, c.jdUt - 0.5, c.jdUt + 0.5);
        EXPECT_NEAR(facts.illuminationPercent, c.percent, kIlluminationTolerancePoints) << c.id;
        worst = std::fmax(worst, std::fabs(facts.illuminationPercent - c.percent));
    }
    std::printf("worst illumination error: %.3f points\n", worst);
}

TEST(MoonPhaseTest, AgeCountsFromPublishedNewMoons) {
    // New Moons of the US Naval Observatory's "Phases of the Moon" table (UT, to the minute).
    const struct {
        const char* id;
        double newMoonUt;
        double daysAfter;
    } kCases[] = {
        {"2.1 2024-01-11 11:57, a week on", Jd(2024, 1, 11, 11, 57), 7.0},
        {"2.2 2024-04-08 18:21, an hour on", Jd(2024, 4, 8, 18, 21), 1.0 / 24},
        {"2.3 2024-10-02 18:49, 29 days on", Jd(2024, 10, 2, 18, 49), 29.0},
        {"2.4 2024-04-08 18:21, 12.3 days on", Jd(2024, 4, 8, 18, 21), 12.3},
    };
    ChartState model;
    double worst = 0;
    for (const auto& c : kCases) {
        const double at = c.newMoonUt + c.daysAfter;
        const MoonPhaseFacts facts = DescribeMoonPhase(model, at, at - 0.5, at + 0.5);
        EXPECT_NEAR(facts.ageDays, c.daysAfter, kAgeToleranceDays) << c.id;
        worst = std::fmax(worst, std::fabs(facts.ageDays - c.daysAfter));
    }
    std::printf("worst age error: %.1f minutes\n", worst * 1440);
}

TEST(MoonPhaseTest, NamesChangeAtEachBoundary) {
    // Elongation at the day's start and end: a day that reaches a principal angle
    // takes its name, the days between take the quarter's.
    const struct {
        const char* id;
        double start;
        double end;
        const char* name;
    } kCases[] = {
        {"3.1 before New", 340, 352, "Waning Crescent"},
        {"3.2 holds New", 352, 4, "New Moon"},
        {"3.3 starts at New", 0, 12, "New Moon"},
        {"3.4 ends at New", 348, 360, "Waning Crescent"},
        {"3.5 after New", 0.5, 12.5, "Waxing Crescent"},
        {"3.6 before First Quarter", 77, 89.9, "Waxing Crescent"},
        {"3.7 holds First Quarter", 85, 97, "First Quarter"},
        {"3.8 after First Quarter", 90.1, 102, "Waxing Gibbous"},
        {"3.9 before Full", 167, 179.9, "Waxing Gibbous"},
        {"3.10 holds Full", 175, 187, "Full Moon"},
        {"3.11 after Full", 180.1, 192, "Waning Gibbous"},
        {"3.12 before Last Quarter", 257, 269.9, "Waning Gibbous"},
        {"3.13 holds Last Quarter", 265, 277, "Last Quarter"},
        {"3.14 after Last Quarter", 270.1, 282, "Waning Crescent"},
        {"3.15 model's range below 0", -2, 10, "New Moon"},
    };
    for (const auto& c : kCases) EXPECT_STREQ(PhaseName(c.start, c.end), c.name) << c.id;
}

TEST(MoonPhaseTest, NamesOfTheDaysAroundAPublishedQuarter) {
    // First Quarter 2024-01-18 03:52 UT (US Naval Observatory): the UT day holds it.
    const struct {
        const char* id;
        int day;
        const char* name;
    } kCases[] = {
        {"4.1 day before", 17, "Waxing Crescent"},
        {"4.2 the day", 18, "First Quarter"},
        {"4.3 day after", 19, "Waxing Gibbous"},
    };
    ChartState model;
    for (const auto& c : kCases) {
        const double start = Jd(2024, 1, c.day);
        EXPECT_EQ(DescribeMoonPhase(model, start + 0.5, start, start + 1).phaseName, c.name) << c.id;
    }
}

}  // namespace
