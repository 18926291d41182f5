// Astronomy: trigonometry in degrees.
//
// Every angle of the position model is a double in degrees. The conversions use
// pi as the 15-digit decimal 3.14159265358979, not the library's constant: the
// model's published results carry the small differences that follow from it
// (Atan2D(1, 1) is 45.00000000000004, SinD(180) is 3.2e-15). Products are formed
// first and then divided, for the same reason. Pure functions, no state.
#pragma once

#include <cmath>

namespace astro {

// The 15-digit pi of the model; 7 units in the last place below the double nearest to pi.
inline constexpr double kPi = 3.14159265358979;

}  // namespace astro

// Sine of an angle in degrees.
inline double SinD(double x) { return std::sin((astro::kPi * x) / 180); }

// Cosine of an angle in degrees.
inline double CosD(double x) { return std::cos((astro::kPi * x) / 180); }

// Arctangent in degrees, -90..90.
inline double AtanD(double x) { return (180 * std::atan(x)) / astro::kPi; }

// Direction of the point (x, y) in degrees, 0 up to 360. For x exactly 0 the
// result is Sgn(y) * 90 and is not brought into range: Atan2D(-1, 0) is -90.
inline double Atan2D(double y, double x) {
    if (x == 0) {
        return y > 0 ? 90.0 : (y < 0 ? -90.0 : 0.0);
    }
    double a = AtanD(y / x);
    if (x < 0) a = a + 180;
    if (x > 0 && y < 0) a = a + 360;
    return a;
}

// Arcsine in degrees for |x| <= 1. At |x| exactly 1 the result is
// (180 * 1.5707963267949 * Sgn(x)) / pi = +-90.00000000000028, as the model has it.
// Outside -1..1 (never passed by the model) the result is NaN.
inline double AsinD(double x) {
    if (std::fabs(x) != 1) {
        return (180 * std::atan(x / std::sqrt(1 - x * x))) / astro::kPi;
    }
    const double sign = x > 0 ? 1.0 : -1.0;
    return ((180 * 1.5707963267949) * sign) / astro::kPi;
}

// x reduced into 0 up to 360 through the quotient x / 360 (not an exact remainder):
// Rev(725) is 4.999999999999982, and a tiny negative x gives exactly 360.
inline double Rev(double x) {
    const double r = x / 360;
    double p = 360 * (r - std::trunc(r));
    if (p < 0) p = p + 360;
    return p;
}
