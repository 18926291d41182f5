#include <gtest/gtest.h>

#include "astro/DayNumbers.h"
#include "astro/MoonPosition.h"
#include "tests/astro/Moment.h"

namespace {

struct Case {
    const char* id;
    ChartState moment;
    double julianDate;
    double dayNumber;
};

TEST(DayNumbers, JulianDateAndDayNumberExact) {
    const Case cases[] = {
        {"1.1 J2000 midnight", Moment(2000, 1, 1), 2451544.5, 1},
        {"1.2 day zero", Moment(1999, 12, 31), 2451543.5, 0},
        {"1.3 offset +1", Moment(2000, 1, 1, 0, 0, 1), 2451544.4583333335, 0.9583333333333334},
        {"1.4 offset +5.5", Moment(2000, 1, 1, 0, 0, 5.5f), 2451544.2708333335, 0.7708333333333334},
        {"1.5 offset -12", Moment(2000, 1, 1, 0, 0, -12), 2451545, 1.5},
        {"1.6 hour 36 of day 1", Moment(2000, 1, 1, 36), 2451546, 2.5},
        {"1.7 hour 12 of day 2", Moment(2000, 1, 2, 12), 2451546, 2.5},
        {"1.8 minute 1440", Moment(2000, 1, 1, 0, 1440), 2451545.5, 2},
        {"1.9 worked example", Moment(2010, 4, 8, 12, 30, 1), 2455294.979166667, 3751.479166666667},
        // Gregorian days at both ends of the range.
        {"2.1 1900-01-01", Moment(1900, 1, 1), 2415020.5, 2415020.5 - 2451543.5},
        {"2.2 1900-02-28", Moment(1900, 2, 28), 2415078.5, 2415078.5 - 2451543.5},
        {"2.3 1900-03-01 unchanged", Moment(1900, 3, 1), 2415079.5, -36464},
        {"2.4 2100-02-28 unchanged", Moment(2100, 2, 28), 2488127.5, 36584},
        {"2.5 2100-03-01", Moment(2100, 3, 1), 2488128.5, 2488128.5 - 2451543.5},
        {"2.6 2100-12-31", Moment(2100, 12, 31), 2488433.5, 2488433.5 - 2451543.5},
        {"2.7 last hour of 1900-02-28", Moment(1900, 2, 28, 23), 2415078.5 + 23 / 24.0,
         2415078.5 - 2451543.5 + 23 / 24.0},
    };
    for (const Case& c : cases) {
        ChartState s = c.moment;
        JulianDate(s);
        EXPECT_DOUBLE_EQ(s.julianDate, c.julianDate) << c.id;
        EXPECT_EQ(DayNumber(c.moment), c.dayNumber) << c.id;
    }
}

TEST(DayNumbers, DayNumberIsJulianDateLessEpochForWholeDays) {
    // Every day of the range: consecutive, and d = JD - 2451543.5 exactly.
    double previous = 0;
    for (int year = 1900; year <= 2100; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= MonthLength(year, month); ++day) {
                ChartState s = Moment(year, month, day);
                JulianDate(s);
                ASSERT_EQ(DayNumber(s), s.julianDate - 2451543.5) << year << "-" << month << "-" << day;
                if (previous != 0) {
                    ASSERT_EQ(s.julianDate, previous + 1) << year << "-" << month << "-" << day;
                }
                previous = s.julianDate;
            }
        }
    }
}

TEST(DayNumbers, MonthLengths) {
    struct {
        int year, month, days;
    } cases[] = {
        {1900, 2, 28},
        {2100, 2, 28},
        {2000, 2, 29},
        {2004, 2, 29},
        {2024, 2, 29},
        {2023, 2, 28},
        {2010, 4, 30},
        {2010, 6, 30},
        {2010, 9, 30},
        {2010, 11, 30},
        {2010, 1, 31},
        {2010, 12, 31},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MonthLength(c.year, c.month), c.days) << c.year << "-" << c.month;
    }
}

}  // namespace
