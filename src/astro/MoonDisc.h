// Astronomy: how the Moon's disc looks: which way its bright limb points, and
// how the disc stands in a place's sky.
//
// Angles in degrees; right ascensions and sidereal times in degrees too (0..360);
// Julian dates on Universal Time (2000-01-01 0h UT is JD 2451544.5). A position
// angle runs from the north point of the disc through east (counterclockwise as
// seen in the sky with north up). Plain C++, no Qt, no files.
#pragma once

#include "state/ChartState.h"

/// A place on the celestial sphere: right ascension 0..360 and declination, degrees.
struct Equatorial {
    double ra = 0;
    double dec = 0;
};

/// The apparent geocentric places of the Sun and the Moon at one instant.
struct SunMoonEquatorial {
    Equatorial sun;
    Equatorial moon;
};

/// The equatorial place of ecliptic longitude lambda and latitude beta for the
/// obliquity epsilon (all degrees).
Equatorial EquatorialOfEcliptic(double lambdaDeg, double betaDeg, double obliquityDeg);

/// The position angle of the Moon's bright limb, 0..360 (Meeus, Astronomical
/// Algorithms, 2nd ed., chapter 48, eq. 48.5):
///   tan chi = cos d0 sin(a0 - a) / (sin d0 cos d - cos d0 sin d cos(a0 - a)),
/// with (a0, d0) the Sun's place and (a, d) the Moon's. The midpoint of the
/// bright limb, pointing toward the Sun.
double BrightLimbPositionAngle(const SunMoonEquatorial& places);

/// The parallactic angle q of a body at hour angle hourAngle and declination
/// dec seen from latitude (Meeus, chapter 14, eq. 14.1):
///   tan q = sin H / (tan phi cos d - sin d cos H),
/// in -180..180: the angle at the body from the direction to the north celestial
/// pole to the direction to the zenith, positive toward the west (the body west
/// of the meridian). chi - q is then the bright limb's angle from the zenith.
/// At the north pole the zenith is the celestial pole and q is 0; at the south
/// pole it is 180. 0 for a body in the zenith, where no direction points up.
double ParallacticAngle(double hourAngleDeg, double latitudeDeg, double decDeg);

/// The mean sidereal time at Greenwich at jdUt, 0..360 (Meeus, chapter 12,
/// eq. 12.4). Nutation's share (the equation of the equinoxes, below 0.005
/// degrees) is left out: it turns q by far less than a pixel's worth.
double GreenwichMeanSiderealDeg(double jdUt);

/// The Sun's and Moon's places from the closed-form model for the local moment
/// held in state (its longitudes, the Moon's latitude and the model's obliquity,
/// ComputeMoonPositionDetail), so that the disc agrees with the model's phase.
SunMoonEquatorial ModelSunMoonEquatorial(const ChartState& state);
