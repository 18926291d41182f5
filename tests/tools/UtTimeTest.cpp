// Julian dates on Universal Time and their calendar text.
#include "UtTime.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace selwick::eventgen;

namespace {

TEST(UtTime, CalendarTextOfJulianDates) {
    struct Case {
        const char* id;
        double jdUt;
        const char* text;
    };
    const Case cases[] = {
        {"1.1 J2000", 2451545.0, "2000-01-01 12:00:00"},
        {"1.2 Unix epoch", 2440587.5, "1970-01-01 00:00:00"},
        {"1.3 first day of the default span", 2415020.5, "1900-01-01 00:00:00"},
        {"1.4 day after the default span", 2488434.5, "2101-01-01 00:00:00"},
        {"1.5 leap day of a 400-year", 2451603.5 + 13.0 / 24, "2000-02-29 13:00:00"},
        {"1.6 1900 is no leap year", 2415079.5, "1900-03-01 00:00:00"},
        {"1.7 23:59:59.7 rounds to the next day", 2451545.5 - 0.3 / 86400, "2000-01-02 00:00:00"},
        {"1.8 23:59:59.4 rounds down", 2451545.5 - 0.6 / 86400, "2000-01-01 23:59:59"},
        {"1.9 New Moon of 2000-01-06", 2451550.25946759, "2000-01-06 18:13:38"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UtcText(c.jdUt), c.text) << c.id;
}

TEST(UtTime, DatesAndWholeSeconds) {
    EXPECT_EQ(JdFromDate(2000, 1, 1), 2451544.5);
    EXPECT_EQ(JdFromDate(1900, 1, 1), 2415020.5);
    EXPECT_EQ(JdFromDate(2101, 1, 1), 2488434.5);
    EXPECT_EQ(JdFromDate(2100, 1, 1), 2488069.5);
    EXPECT_EQ(JdFromDate(1800, 1, 1), 2378496.5);
    // Rounded dates are whole seconds and print as the rounded text.
    for (double jd : {2451550.259467, 2415020.5000057, 2488434.4999999}) {
        const double rounded = RoundJdToSecond(jd);
        EXPECT_LE(std::fabs(rounded - jd) * 86400, 0.5 + 1e-4) << jd;
        EXPECT_EQ(RoundJdToSecond(rounded), rounded) << jd;
        EXPECT_EQ(UtcText(rounded), UtcText(jd)) << jd;
        EXPECT_EQ(JdFromSeconds(SecondsFromJd(rounded)), rounded) << jd;
    }
}

}  // namespace
