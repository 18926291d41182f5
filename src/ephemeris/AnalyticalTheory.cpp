#include "ephemeris/AnalyticalTheory.h"

#include <cmath>

#include "astro/Units.h"

namespace ephemeris {
namespace {

constexpr double kRadian = 3.14159265358979323846 / 180;  // full precision: these feed a check to 1e-4 degrees

// One periodic term of Meeus's tables 47.A and 47.B: the argument's multiples of
// D, M, M' and F, the sine coefficient (1e-6 degrees) of the longitude, or of the
// latitude in 47.B, and the cosine coefficient (metres) of the distance.
struct LunarTerm {
    signed char d, m, mPrime, f;
    int longitude;
    int distance;
};
// clang-format off
constexpr LunarTerm kLongitudeDistance[] = {
    {0, 0, 1, 0, 6288774, -20905355}, {2, 0, -1, 0, 1274027, -3699111}, {2, 0, 0, 0, 658314, -2955968},
    {0, 0, 2, 0, 213618, -569925},    {0, 1, 0, 0, -185116, 48888},     {0, 0, 0, 2, -114332, -3149},
    {2, 0, -2, 0, 58793, 246158},     {2, -1, -1, 0, 57066, -152138},   {2, 0, 1, 0, 53322, -170733},
    {2, -1, 0, 0, 45758, -204586},    {0, 1, -1, 0, -40923, -129620},   {1, 0, 0, 0, -34720, 108743},
    {0, 1, 1, 0, -30383, 104755},     {2, 0, 0, -2, 15327, 10321},      {0, 0, 1, 2, -12528, 0},
    {0, 0, 1, -2, 10980, 79661},      {4, 0, -1, 0, 10675, -34782},     {0, 0, 3, 0, 10034, -23210},
    {4, 0, -2, 0, 8548, -21636},      {2, 1, -1, 0, -7888, 24208},      {2, 1, 0, 0, -6766, 30824},
    {1, 0, -1, 0, -5163, -8379},      {1, 1, 0, 0, 4987, -16675},       {2, -1, 1, 0, 4036, -12831},
    {2, 0, 2, 0, 3994, -10445},       {4, 0, 0, 0, 3861, -11650},       {2, 0, -3, 0, 3665, 14403},
    {0, 1, -2, 0, -2689, -7003},      {2, 0, -1, 2, -2602, 0},          {2, -1, -2, 0, 2390, 10056},
    {1, 0, 1, 0, -2348, 6322},        {2, -2, 0, 0, 2236, -9884},       {0, 1, 2, 0, -2120, 5751},
    {0, 2, 0, 0, -2069, 0},           {2, -2, -1, 0, 2048, -4950},      {2, 0, 1, -2, -1773, 4130},
    {2, 0, 0, 2, -1595, 0},           {4, -1, -1, 0, 1215, -3958},      {0, 0, 2, 2, -1110, 0},
    {3, 0, -1, 0, -892, 3258},        {2, 1, 1, 0, -810, 2616},         {4, -1, -2, 0, 759, -1897},
    {0, 2, -1, 0, -713, -2117},       {2, 2, -1, 0, -700, 2354},        {2, 1, -2, 0, 691, 0},
    {2, -1, 0, -2, 596, 0},           {4, 0, 1, 0, 549, -1423},         {0, 0, 4, 0, 537, -1117},
    {4, -1, 0, 0, 520, -1571},        {1, 0, -2, 0, -487, -1739},       {2, 1, 0, -2, -399, 0},
    {0, 0, 2, -2, -381, -4421},       {1, 1, 1, 0, 351, 0},             {3, 0, -2, 0, -340, 0},
    {4, 0, -3, 0, 330, 0},            {2, -1, 2, 0, 327, 0},            {0, 2, 1, 0, -323, 1165},
    {1, 1, -1, 0, 299, 0},            {2, 0, 3, 0, 294, 0},             {2, 0, -1, -2, 0, 8752},
};
constexpr LunarTerm kLatitude[] = {
    {0, 0, 0, 1, 5128122, 0}, {0, 0, 1, 1, 280602, 0},  {0, 0, 1, -1, 277693, 0}, {2, 0, 0, -1, 173237, 0},
    {2, 0, -1, 1, 55413, 0},  {2, 0, -1, -1, 46271, 0}, {2, 0, 0, 1, 32573, 0},   {0, 0, 2, 1, 17198, 0},
    {2, 0, 1, -1, 9266, 0},   {0, 0, 2, -1, 8822, 0},   {2, -1, 0, -1, 8216, 0},  {2, 0, -2, -1, 4324, 0},
    {2, 0, 1, 1, 4200, 0},    {2, 1, 0, -1, -3359, 0},  {2, -1, -1, 1, 2463, 0},  {2, -1, 0, 1, 2211, 0},
    {2, -1, -1, -1, 2065, 0}, {0, 1, -1, -1, -1870, 0}, {4, 0, -1, -1, 1828, 0},  {0, 1, 0, 1, -1794, 0},
    {0, 0, 0, 3, -1749, 0},   {0, 1, -1, 1, -1565, 0},  {1, 0, 0, 1, -1491, 0},   {0, 1, 1, 1, -1475, 0},
    {0, 1, 1, -1, -1410, 0},  {0, 1, 0, -1, -1344, 0},  {1, 0, 0, -1, -1335, 0},  {0, 0, 3, 1, 1107, 0},
    {4, 0, 0, -1, 1021, 0},   {4, 0, -1, 1, 833, 0},    {0, 0, 1, -3, 777, 0},    {4, 0, -2, 1, 671, 0},
    {2, 0, 0, -3, 607, 0},    {2, 0, 2, -1, 596, 0},    {2, -1, 1, -1, 491, 0},   {2, 0, -2, 1, -451, 0},
    {0, 0, 3, -1, 439, 0},    {2, 0, 2, 1, 422, 0},     {2, 0, -3, -1, 421, 0},   {2, 1, -1, 1, -366, 0},
    {2, 1, 0, 1, -351, 0},    {4, 0, 0, 1, 331, 0},     {2, -1, 1, 1, 315, 0},    {2, -2, 0, -1, 302, 0},
    {0, 0, 1, 3, -283, 0},    {2, 1, 1, -1, -229, 0},   {1, 1, 0, -1, 223, 0},    {1, 1, 0, 1, 223, 0},
    {0, 1, -2, -1, -220, 0},  {2, 1, -1, -1, -220, 0},  {1, 0, 1, 1, -185, 0},    {2, -1, -2, -1, 181, 0},
    {0, 1, 2, 1, -177, 0},    {4, 0, -2, -1, 176, 0},   {4, -1, -1, -1, 166, 0},  {1, 0, 1, -1, -164, 0},
    {4, 0, 1, -1, 132, 0},    {1, 0, -1, -1, -119, 0},  {4, -1, 0, -1, 115, 0},   {2, -2, 0, 1, 107, 0},
};
// clang-format on

// Terms with M are multiplied by E for the shrinking eccentricity of the Earth's orbit (47.6).
double EccentricityFactor(int multipleOfM, double e) {
    return multipleOfM == 0 ? 1.0 : (multipleOfM == 1 || multipleOfM == -1) ? e : e * e;
}

}  // namespace

EclipticPlace MoonByTheory(double jdTt) {
    const double t = (jdTt - 2451545.0) / 36525;
    // The mean arguments, 47.1 to 47.5, and the additive terms' A1 to A3.
    const double lPrime = 218.3164477 + t * (481267.88123421 + t * (-0.0015786 + t * (1 / 538841.0 - t / 65194000.0)));
    const double d = 297.8501921 + t * (445267.1114034 + t * (-0.0018819 + t * (1 / 545868.0 - t / 113065000.0)));
    const double m = 357.5291092 + t * (35999.0502909 + t * (-0.0001536 + t / 24490000.0));
    const double mPrime = 134.9633964 + t * (477198.8675055 + t * (0.0087414 + t * (1 / 69699.0 - t / 14712000.0)));
    const double f = 93.2720950 + t * (483202.0175233 + t * (-0.0036539 + t * (-1 / 3526000.0 + t / 863310000.0)));
    const double a1 = 119.75 + 131.849 * t;
    const double a2 = 53.09 + 479264.290 * t;
    const double a3 = 313.45 + 481266.484 * t;
    const double e = 1 - t * (0.002516 + t * 0.0000074);
    double sumL = 0;
    double sumR = 0;
    double sumB = 0;
    for (const LunarTerm& term : kLongitudeDistance) {
        const double argument = (term.d * d + term.m * m + term.mPrime * mPrime + term.f * f) * kRadian;
        const double factor = EccentricityFactor(term.m, e);
        sumL += term.longitude * factor * std::sin(argument);
        sumR += term.distance * factor * std::cos(argument);
    }
    for (const LunarTerm& term : kLatitude) {
        const double argument = (term.d * d + term.m * m + term.mPrime * mPrime + term.f * f) * kRadian;
        sumB += term.longitude * EccentricityFactor(term.m, e) * std::sin(argument);
    }
    // Venus, Jupiter and the Earth's flattening.
    sumL += 3958 * std::sin(a1 * kRadian) + 1962 * std::sin((lPrime - f) * kRadian) + 318 * std::sin(a2 * kRadian);
    sumB += -2235 * std::sin(lPrime * kRadian) + 382 * std::sin(a3 * kRadian) + 175 * std::sin((a1 - f) * kRadian) +
            175 * std::sin((a1 + f) * kRadian) + 127 * std::sin((lPrime - mPrime) * kRadian) -
            115 * std::sin((lPrime + mPrime) * kRadian);
    return {lPrime + sumL / 1e6, sumB / 1e6, (385000.56 + sumR / 1000) / astro::kKilometresPerAu};
}

EclipticPlace SunByTheory(double jdTt) {
    const double t = (jdTt - 2451545.0) / 36525;
    // Mean longitude, mean anomaly and eccentricity (25.2 to 25.4), the equation of
    // the centre, and the radius vector (25.5).
    const double l0 = 280.46646 + t * (36000.76983 + t * 0.0003032);
    const double m = 357.52911 + t * (35999.05029 - t * 0.0001537);
    const double e = 0.016708634 - t * (0.000042037 + t * 0.0000001267);
    const double c = (1.914602 - t * (0.004817 + t * 0.000014)) * std::sin(m * kRadian) +
                     (0.019993 - t * 0.000101) * std::sin(2 * m * kRadian) + 0.000289 * std::sin(3 * m * kRadian);
    const double trueAnomaly = (m + c) * kRadian;
    return {l0 + c, 0, 1.000001018 * (1 - e * e) / (1 + e * std::cos(trueAnomaly))};
}

double MeanObliquity(double jdTt) {
    const double t = (jdTt - 2451545.0) / 36525;
    return 23 + 26 / 60.0 + (21.448 - t * (46.8150 + t * (0.00059 - t * 0.001813))) / 3600;
}

Nutation NutationAt(double jdTt) {
    const double t = (jdTt - 2451545.0) / 36525;
    const double node = (125.04452 - 1934.136261 * t) * kRadian;  // the Moon's ascending node
    const double sun = (280.4665 + 36000.7698 * t) * kRadian;     // mean longitudes
    const double moon = (218.3165 + 481267.8813 * t) * kRadian;
    Nutation nutation;
    nutation.longitude =
        (-17.20 * std::sin(node) - 1.32 * std::sin(2 * sun) - 0.23 * std::sin(2 * moon) + 0.21 * std::sin(2 * node)) /
        3600;
    nutation.obliquity =
        (9.20 * std::cos(node) + 0.57 * std::cos(2 * sun) + 0.10 * std::cos(2 * moon) - 0.09 * std::cos(2 * node)) /
        3600;
    return nutation;
}

}  // namespace ephemeris
