// Ephemeris: the Moon's and the Sun's places from published analytical theories,
// without files, as the yardstick CalcFromFiles holds the DE431 files' answers
// against (SwissEphemeris.h).
//
// Meeus, Astronomical Algorithms (2nd ed.): the Moon from ch. 47 (ELP-2000/82,
// the 60 + 60 periodic terms of tables 47.A and 47.B and the additive terms),
// the Sun from ch. 25 (the low-accuracy solution). Geocentric, ecliptic and mean
// equinox of date, without nutation or aberration. With the nutation added (and
// the Sun's aberration for its apparent place), against the DE431 files over 1800
// to 2400 the Moon stays within 0.0053 degrees and 1.4e-4 of its distance, the
// Sun within 0.011 degrees and 9e-5 (tests/ephemeris checks 1900 to 2100).
//
// Units: Julian dates on Terrestrial Time, degrees, astronomical units.
#pragma once

namespace ephemeris {

struct EclipticPlace {
    double longitude = 0;  // degrees, not reduced to 0..360
    double latitude = 0;   // degrees
    double distanceAu = 0;
};

/// The Moon at jdTt by Meeus's ch. 47.
EclipticPlace MoonByTheory(double jdTt);

/// The Sun at jdTt by Meeus's ch. 25 (its true longitude; latitude 0).
EclipticPlace SunByTheory(double jdTt);

/// The mean obliquity of the ecliptic at jdTt, degrees (Meeus, eq. 22.2).
double MeanObliquity(double jdTt);

/// The nutation in longitude and in obliquity at jdTt, degrees, from its four
/// largest terms (Meeus, ch. 22: within 0.5" and 0.1").
struct Nutation {
    double longitude = 0;
    double obliquity = 0;
};
Nutation NutationAt(double jdTt);

}  // namespace ephemeris
