// The drawn Moon's angles: the bright limb's position angle, the parallactic
// angle, the sidereal time and the ecliptic-to-equatorial turn, against Meeus's
// worked examples and the angles' known limits.
#include <gtest/gtest.h>

#include <cmath>

#include "astro/MoonDisc.h"

namespace {

// Meeus gives his results to 0.1 degree (chi) and to the 1e-4 second (sidereal time).
constexpr double kChiToleranceDeg = 0.05;
constexpr double kSiderealToleranceDeg = 1e-6;
constexpr double kPlaceToleranceDeg = 1e-5;
constexpr double kExactDeg = 1e-9;

TEST(MoonDiscTest, BrightLimbPositionAngleOfMeeusExample) {
    // Meeus, Astronomical Algorithms (2nd ed.), example 48.a, 1992 April 12 0h TD:
    // Sun 1h22m37.9s +8°41'47", Moon 134.6885° +13.7684°; chi = 285.0°.
    SunMoonEquatorial p;
    p.sun = {(1 + 22 / 60.0 + 37.9 / 3600) * 15, 8 + 41 / 60.0 + 47 / 3600.0};
    p.moon = {134.6885, 13.7684};
    EXPECT_NEAR(BrightLimbPositionAngle(p), 285.0, kChiToleranceDeg);
}

TEST(MoonDiscTest, BrightLimbPointsTowardTheSun) {
    // On the equator with both on it, the bright limb faces the Sun: east (90)
    // when the Sun lies east (greater right ascension), west (270) when west.
    const struct {
        const char* id;
        double sunRa, moonRa, chi;
    } kCases[] = {
        {"2.1 Sun east", 100, 10, 90},
        {"2.2 Sun west", 10, 100, 270},
        {"2.3 east across 0h", 5, 350, 90},
    };
    for (const auto& c : kCases) {
        SunMoonEquatorial p;
        p.sun = {c.sunRa, 0};
        p.moon = {c.moonRa, 0};
        EXPECT_NEAR(BrightLimbPositionAngle(p), c.chi, kExactDeg) << c.id;
    }
    // Sun due north of the Moon: 0; due south: 180.
    SunMoonEquatorial north;
    north.sun = {40, 30};
    north.moon = {40, 10};
    EXPECT_NEAR(BrightLimbPositionAngle(north), 0, kExactDeg) << "2.4 Sun north";
    SunMoonEquatorial south;
    south.sun = {40, -30};
    south.moon = {40, 10};
    EXPECT_NEAR(BrightLimbPositionAngle(south), 180, kExactDeg) << "2.5 Sun south";
}

TEST(MoonDiscTest, ParallacticAngleLimits) {
    const struct {
        const char* id;
        double hourAngle, latitude, dec, q;
    } kCases[] = {
        {"3.1 meridian, south of zenith", 0, 52, 10, 0},
        {"3.2 meridian, north of zenith (southern sky)", 0, -34, 10, 180},
        {"3.3 equator, setting on the equator", 90, 0, 0, 90},
        {"3.4 equator, rising on the equator", -90, 0, 0, -90},
        {"3.5 north pole", 47, 90, 20, 0},
        {"3.6 south pole", 47, -90, 20, 180},
    };
    for (const auto& c : kCases)
        EXPECT_NEAR(std::fabs(ParallacticAngle(c.hourAngle, c.latitude, c.dec)), std::fabs(c.q), kExactDeg) << c.id;
    EXPECT_NEAR(ParallacticAngle(-90, 0, 0), -90, kExactDeg);
    // West of the meridian q is positive in the north, and east of it the mirror.
    for (const double h : {15.0, 60.0, 120.0}) {
        EXPECT_GT(ParallacticAngle(h, 52, 5), 0) << h;
        EXPECT_NEAR(ParallacticAngle(-h, 52, 5), -ParallacticAngle(h, 52, 5), kExactDeg) << h;
    }
}

TEST(MoonDiscTest, GreenwichMeanSiderealOfMeeusExamples) {
    // Meeus, examples 12.a (1987 April 10, 0h UT: 13h10m46.3668s) and 12.b
    // (19h21m00s UT: 128.7378734°).
    EXPECT_NEAR(GreenwichMeanSiderealDeg(2446895.5), (13 + 10 / 60.0 + 46.3668 / 3600) * 15, kSiderealToleranceDeg);
    EXPECT_NEAR(GreenwichMeanSiderealDeg(2446896.30625), 128.7378734, kSiderealToleranceDeg);
}

TEST(MoonDiscTest, EquatorialOfMeeusExample) {
    // Meeus, example 13.a, Pollux: lambda 113.215630, beta 6.684170, epsilon
    // 23.4392911 give alpha 116.328942, delta 28.026183.
    const Equatorial e = EquatorialOfEcliptic(113.215630, 6.684170, 23.4392911);
    EXPECT_NEAR(e.ra, 116.328942, kPlaceToleranceDeg);
    EXPECT_NEAR(e.dec, 28.026183, kPlaceToleranceDeg);
}

}  // namespace
