#include "astro/MoonPosition.h"

#include <cmath>

#include "astro/Angles.h"
#include "astro/DayNumbers.h"

namespace {

// Turns an eccentricity times a sine into degrees. 180 / 3.14159265358979 in double
// arithmetic (57.29577951308238), which differs in its last digits from 180 / M_PI.
constexpr double kDegreesPerRadian = 180 / astro::kPi;

// Earth radii to astronomical units, for the two distance terms.
constexpr double kAuPerEarthRadius = 0.00004263575;

}  // namespace

MoonPositionDetail ComputeMoonPositionDetail(const ChartState& state) {
    constexpr double K = kDegreesPerRadian;
    MoonPositionDetail m{};
    const double d = DayNumber(state);
    m.d = d;

    // Sun. One approximation of the eccentric anomaly, no iteration.
    m.wS = 282.9404 + 4.70935e-5 * d;
    m.eS = 0.016709 - 1.151e-9 * d;
    m.MS = Rev(356.047 + 0.9856002585 * d);
    m.obliquity = 23.4393 - 3.563e-7 * d;
    m.LS = Rev(m.MS + m.wS);
    m.ES = m.MS + ((K * m.eS) * SinD(m.MS)) * (1 + m.eS * CosD(m.MS));
    const double xS = CosD(m.ES) - m.eS;
    const double yS = std::sqrt(1 - m.eS * m.eS) * SinD(m.ES);
    const double vS = Atan2D(yS, xS);
    m.lambdaS = Rev(vS + m.wS);

    // Moon's elements.
    m.N = 125.1228 - 0.0529538083 * d;
    m.i = 5.1454;
    m.w = 318.0634 + 0.1643573223 * d;
    m.a = 0.00256951203;
    m.e = 0.0549;
    m.M = Rev(115.3654 + 13.0649929509 * d);
    const double N = m.N, i = m.i, w = m.w, a = m.a, e = m.e, M = m.M;

    // Kepler's equation by Newton's method in degrees. The test is on the step size;
    // with e = 0.0549 the first pass always meets it, but the bound belongs to the model.
    double E0 = M + ((K * e) * SinD(M)) * (1 + e * CosD(M));
    double E1 = E0;
    for (int pass = 1; pass <= 10; ++pass) {
        E1 = E0 - ((E0 - (K * e) * SinD(E0)) - M) / (1 - e * CosD(E0));
        m.passes = pass;
        if (std::fabs(E1 - E0) < 0.005) break;
        E0 = E1;
    }
    m.E = E1;

    // Position in the orbit.
    const double xv = (CosD(m.E) - e) * a;
    const double yv = SinD(m.E) * (std::sqrt(1 - e * e) * a);
    m.r = std::sqrt(yv * yv + xv * xv);
    m.v = Atan2D(yv, xv);

    // Ecliptic coordinates; u is not reduced.
    const double u = m.v + w;
    const double r = m.r;
    const double xh = (CosD(u) * CosD(N) - CosD(i) * (SinD(u) * SinD(N))) * r;
    const double yh = (CosD(i) * (SinD(u) * CosD(N)) + CosD(u) * SinD(N)) * r;
    const double zh = SinD(i) * (SinD(u) * r);
    m.lambda0 = Atan2D(yh, xh);
    // Atan2D gives 0..360, so a southern latitude arrives as 360 minus its size.
    m.beta0 = Atan2D(zh, std::sqrt(yh * yh + xh * xh));

    // Arguments of the corrections; D and F are not reduced.
    m.LM = Rev(N + w + M);
    const double D = m.LM - m.LS;
    const double F = m.LM - N;
    const double MS = m.MS;
    m.D = D;
    m.F = F;

    double dl = 0;
    dl += -1.274 * SinD(M - 2 * D);
    dl += 0.658 * SinD(2 * D);
    dl += -0.186 * SinD(MS);
    dl += -0.059 * SinD(2 * M - 2 * D);
    dl += -0.057 * SinD(M - 2 * D + MS);
    dl += 0.053 * SinD(M + 2 * D);
    dl += 0.046 * SinD(2 * D - MS);
    dl += 0.041 * SinD(M - MS);
    dl += -0.035 * SinD(D);
    dl += -0.031 * SinD(M + MS);
    dl += -0.015 * SinD(2 * F - 2 * D);
    dl += 0.011 * SinD(M - 4 * D);
    m.dLambda = dl;

    double db = 0;
    db += -0.173 * SinD(F - 2 * D);
    db += -0.055 * SinD(M - F - 2 * D);
    db += -0.046 * SinD(M + F - 2 * D);
    db += 0.033 * SinD(F + 2 * D);
    db += 0.017 * SinD(2 * M + F);
    m.dBeta = db;

    m.dR = kAuPerEarthRadius * (-0.58 * CosD(M - 2 * D) - 0.46 * CosD(2 * D));

    // Final position. Lambda is not reduced: it can lie a little outside 0..360.
    m.lambda = m.lambda0 + m.dLambda;
    m.beta = m.beta0 + m.dBeta;
    if (m.beta > 180) m.beta = m.beta - 360;
    m.distance = m.r + m.dR;

    const double eps = m.obliquity;
    m.declination = AsinD(SinD(m.lambda) * (SinD(eps) * CosD(m.beta)) + CosD(eps) * SinD(m.beta));

    // Reduced only from above, once.
    double p = (m.lambda + 360) - m.lambdaS;
    if (p > 360) p = p - 360;
    m.phaseAngle = p;
    return m;
}

void ComputeMoonPosition(ChartState& state) {
    const MoonPositionDetail m = ComputeMoonPositionDetail(state);
    state.dayNumber = m.d;
    state.moonLatitude = m.beta;
    state.moonDistance = m.distance;
    state.moonDeclination = m.declination;
    state.phaseAngle = m.phaseAngle;
}
