#include "astro/MoonDisc.h"

#include <cmath>

#include "astro/Angles.h"
#include "astro/MoonPosition.h"

namespace {

double Wrap360(double degrees) {
    const double r = std::fmod(degrees, 360.0);
    return r < 0 ? r + 360 : r;
}

}  // namespace

Equatorial EquatorialOfEcliptic(double lambdaDeg, double betaDeg, double obliquityDeg) {
    // Meeus eq. 13.3 and 13.4, with tan beta written as sin / cos so that
    // beta = +-90 needs no special case.
    const double y = SinD(lambdaDeg) * CosD(obliquityDeg) * CosD(betaDeg) - SinD(betaDeg) * SinD(obliquityDeg);
    const double x = CosD(lambdaDeg) * CosD(betaDeg);
    Equatorial out;
    out.ra = Wrap360(std::atan2(y, x) * 180 / astro::kPi);
    const double s = SinD(betaDeg) * CosD(obliquityDeg) + CosD(betaDeg) * SinD(obliquityDeg) * SinD(lambdaDeg);
    out.dec = std::asin(std::fmax(-1.0, std::fmin(1.0, s))) * 180 / astro::kPi;
    return out;
}

double BrightLimbPositionAngle(const SunMoonEquatorial& p) {
    const double dRa = p.sun.ra - p.moon.ra;
    const double num = CosD(p.sun.dec) * SinD(dRa);
    const double den = SinD(p.sun.dec) * CosD(p.moon.dec) - CosD(p.sun.dec) * SinD(p.moon.dec) * CosD(dRa);
    return Wrap360(std::atan2(num, den) * 180 / astro::kPi);
}

double ParallacticAngle(double hourAngleDeg, double latitudeDeg, double decDeg) {
    // tan phi written as sin phi / cos phi and the fraction cleared of cos phi
    // (positive), so that the quadrant is kept and a pole needs no special case.
    const double num = SinD(hourAngleDeg) * CosD(latitudeDeg);
    const double den = SinD(latitudeDeg) * CosD(decDeg) - CosD(latitudeDeg) * SinD(decDeg) * CosD(hourAngleDeg);
    if (num == 0 && den == 0) return 0;  // the body in the zenith: no direction to the zenith
    return std::atan2(num, den) * 180 / astro::kPi;
}

double GreenwichMeanSiderealDeg(double jdUt) {
    const double t = (jdUt - 2451545.0) / 36525;
    return Wrap360(280.46061837 + 360.98564736629 * (jdUt - 2451545.0) + 0.000387933 * t * t - t * t * t / 38710000);
}

SunMoonEquatorial ModelSunMoonEquatorial(const ChartState& state) {
    const MoonPositionDetail m = ComputeMoonPositionDetail(state);
    SunMoonEquatorial out;
    out.sun = EquatorialOfEcliptic(m.lambdaS, 0, m.obliquity);
    out.moon = EquatorialOfEcliptic(m.lambda, m.beta, m.obliquity);
    return out;
}
