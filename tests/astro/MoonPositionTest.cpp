#include <gtest/gtest.h>

#include <cmath>

#include "astro/MoonPosition.h"
#include "tests/astro/Moment.h"

namespace {

// The published worked examples are given to nine decimals (distance to twelve).
constexpr double kDegreeTolerance = 1e-9;
constexpr double kDistanceToleranceAu = 1.5e-12;

struct Worked {
    const char* id;
    ChartState moment;
    double dayNumber, latitude, distance, declination, phase;
};

TEST(MoonPosition, WorkedExamples) {
    const Worked cases[] = {
        {"1.1 2000-01-01", Moment(2000, 1, 1, 0, 0, 0), 1, 5.237247203, 0.002678121843,
         -8.998308654, 297.448341247},
        {"1.2 full moon south of ecliptic", Moment(2000, 1, 21, 4, 44, 0), 21.197222222,
         -0.276579297, 0.002413179957, 19.778084213, 180.029336616},
        {"1.3 2010-04-08 +1", Moment(2010, 4, 8, 12, 30, 1), 3751.479166667, 2.092957090,
         0.002708339011, -15.419895217, 292.598902887},
        {"1.4 1900-03-01", Moment(1900, 3, 1, 0, 0, 0), -36464, 4.907978030, 0.002385319920,
         -5.762982380, 353.208387348},
        {"1.5 2100-02-28 -5", Moment(2100, 2, 28, 23, 0, -5), 36585.166666667, -4.391272853,
         0.002452414416, -19.996493880, 242.637914380},
    };
    for (const Worked& c : cases) {
        ChartState s = c.moment;
        ComputeMoonPosition(s);
        EXPECT_NEAR(s.dayNumber, c.dayNumber, kDegreeTolerance) << c.id;
        EXPECT_NEAR(s.moonLatitude, c.latitude, kDegreeTolerance) << c.id;
        EXPECT_NEAR(s.moonDistance, c.distance, kDistanceToleranceAu) << c.id;
        EXPECT_NEAR(s.moonDeclination, c.declination, kDegreeTolerance) << c.id;
        EXPECT_NEAR(s.phaseAngle, c.phase, kDegreeTolerance) << c.id;
    }
}

TEST(MoonPosition, IntermediateValuesOfJ2000) {
    const MoonPositionDetail m = ComputeMoonPositionDetail(Moment(2000, 1, 1, 0, 0, 0));
    struct {
        const char* id;
        double actual, expected, tolerance;
    } cases[] = {
        {"wS", m.wS, 282.940447093, 1e-9},
        {"eS", m.eS, 0.016708998849, 1e-12},
        {"MS", m.MS, 357.032600259, 1e-9},
        {"obliquity", m.obliquity, 23.4392996437, 1e-10},
        {"LS", m.LS, 279.973047352, 1e-9},
        {"ES", m.ES, 356.982213153, 1e-9},
        {"lambdaS", m.lambdaS, 279.871831758, 1e-9},
        {"N", m.N, 125.069846192, 1e-9},
        {"w", m.w, 318.227757322, 1e-9},
        {"M", m.M, 128.430392951, 1e-9},
        {"E", m.E, 130.811149866, 1e-9},
        {"r", m.r, 0.00266170837753, 1e-14},
        {"v", m.v, 133.15135615, 1e-8},
        {"lambda0", m.lambda0, 216.454537374, 1e-9},
        {"beta0", m.beta0, 5.14390551313, 1e-10},
        {"LM", m.LM, 211.727996465, 1e-9},
        {"D", m.D, -68.2450508871, 1e-10},
        {"F", m.F, 86.6581502732, 1e-10},
        {"dLambda", m.dLambda, 0.865635631108, 1e-12},
        {"dBeta", m.dBeta, 0.093341689796, 1e-12},
        {"dR", m.dR, 0.00001641346538, 5e-15},
        {"lambda", m.lambda, 217.320173005, 1e-9},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.actual, c.expected, c.tolerance) << c.id;
    }
    EXPECT_EQ(m.passes, 1) << "one Newton pass meets the step test";
}

TEST(MoonPosition, SouthernLatitudeWrapsOnce) {
    const MoonPositionDetail m = ComputeMoonPositionDetail(Moment(2000, 1, 21, 4, 44, 0));
    EXPECT_NEAR(m.beta0, 359.768759541, 1e-9);
    EXPECT_NEAR(m.beta, -0.276579297, 1e-9);
}

TEST(MoonPosition, PhaseAngleMayLeaveRangeNearEquinoxNewMoons) {
    struct {
        const char* id;
        ChartState moment;
        double lambda, lambdaS, phase;
    } cases[] = {
        {"below 0", Moment(1996, 3, 19, 10, 0, 0), -1.337758389, 359.087642350, -0.425400738},
        {"above 360", Moment(2053, 3, 20, 9, 0, 0), 361.157438096, 0.223074384, 360.934363712},
    };
    for (const auto& c : cases) {
        const MoonPositionDetail m = ComputeMoonPositionDetail(c.moment);
        EXPECT_NEAR(m.lambda, c.lambda, 1e-9) << c.id;
        EXPECT_NEAR(m.lambdaS, c.lambdaS, 1e-9) << c.id;
        EXPECT_NEAR(m.phaseAngle, c.phase, 1e-9) << c.id;
    }
}

TEST(MoonPosition, HourPastMidnightEqualsNextDay) {
    ChartState a = Moment(2000, 1, 1, 36, 0, 0);
    ChartState b = Moment(2000, 1, 2, 12, 0, 0);
    ComputeMoonPosition(a);
    ComputeMoonPosition(b);
    EXPECT_EQ(a.dayNumber, b.dayNumber);
    EXPECT_EQ(a.moonLatitude, b.moonLatitude);
    EXPECT_EQ(a.moonDistance, b.moonDistance);
    EXPECT_EQ(a.moonDeclination, b.moonDeclination);
    EXPECT_EQ(a.phaseAngle, b.phaseAngle);
}

TEST(MoonPosition, WritesOnlyItsOutputs) {
    ChartState s = Moment(2010, 4, 8, 12, 30, 1);
    s.julianDate = 123;
    s.eventTime = 456;
    s.plotLeft = 900;
    ComputeMoonPosition(s);
    EXPECT_EQ(s.julianDate, 123);
    EXPECT_EQ(s.eventTime, 456);
    EXPECT_EQ(s.plotLeft, 900);
    EXPECT_EQ(s.hour, 12);
}

TEST(MoonPosition, StaysInRangeOverTheCalendar) {
    // From 1900-01-01 to the end of 2100 every 37 hours: the outputs keep to the
    // model's bounds (the phase angle may leave 0..360 by at most 2.466 degrees).
    constexpr int kLastHour = (2100 - 1900 + 1) * 36525 / 100 * 24;
    for (int hour = 0; hour < kLastHour; hour += 37) {
        ChartState s = Moment(1900, 1, 1, hour, 0, 0);
        ComputeMoonPosition(s);
        ASSERT_LE(std::fabs(s.moonLatitude), 5.32) << hour;
        ASSERT_LE(std::fabs(s.moonDeclination), 28.76) << hour;
        ASSERT_GT(s.moonDistance, 0.002384) << hour;
        ASSERT_LT(s.moonDistance, 0.002716) << hour;
        ASSERT_GT(s.phaseAngle, -2.466) << hour;
        ASSERT_LT(s.phaseAngle, 362.466) << hour;
    }
}

}  // namespace
