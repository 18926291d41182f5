#include "astro/MoonPhase.h"

#include <cmath>

#include "astro/Angles.h"
#include "astro/ModelPositionSource.h"

namespace {

// 2000-01-01 0h UT, the moment from which ElongationAtUt counts its minutes.
constexpr double kMinuteEpochJd = 2451544.5;
constexpr double kMinutesPerDay = 1440;
// Mean motion of the elongation, degrees a day (360 / 29.530589).
constexpr double kElongationDegreesPerDay = 12.190749;
// The search for the New Moon stops when a step is below this (a minute).
constexpr double kNewMoonStepDays = 1.0 / kMinutesPerDay;
// Half the span over which the search takes the elongation's rate.
constexpr double kRateHalfSpanDays = 1.0 / 24;

double Wrap360(double degrees) {
    const double r = std::fmod(degrees, 360.0);
    return r < 0 ? r + 360 : r;
}

double Wrap180(double degrees) {
    const double r = Wrap360(degrees);
    return r >= 180 ? r - 360 : r;
}

// The source's state at jdUt, rounded to the minute: the model takes whole
// minutes. The local clock is UT itself, so the minutes count from
// 2000-01-01 0h UT and may run far past 59 or below 0.
ChartState UtMoment(const ChartState& source, double jdUt) {
    ChartState s;
    s.positionSource = source.positionSource;
    s.year = 2000;
    s.month = 1;
    s.day = 1;
    s.minute = static_cast<std::int32_t>(std::lround((jdUt - kMinuteEpochJd) * kMinutesPerDay));
    return s;
}

}  // namespace

double IlluminatedPercent(double elongationDeg, double latitudeDeg, double distanceAu) {
    constexpr double kSunDistanceAu = 1;
    const double cosPsi = CosD(latitudeDeg) * CosD(elongationDeg);
    const double psi = std::acos(std::fmax(-1.0, std::fmin(1.0, cosPsi)));
    const double phaseAngle = std::atan2(kSunDistanceAu * std::sin(psi), distanceAu - kSunDistanceAu * std::cos(psi));
    return (1 + std::cos(phaseAngle)) / 2 * 100;
}

double ElongationAtUt(const ChartState& source, double jdUt, double* latitudeDeg, double* distanceAu) {
    ChartState s = UtMoment(source, jdUt);
    PositionSourceOf(s).Compute(s);
    if (latitudeDeg != nullptr) *latitudeDeg = s.moonLatitude;
    if (distanceAu != nullptr) *distanceAu = s.moonDistance;
    return Wrap360(s.phaseAngle);
}

double LastNewMoonUt(const ChartState& source, double jdUt) {
    // Start a mean motion back from the instant and walk with Newton steps on the
    // elongation, its rate taken over two hours around each guess.
    double t = jdUt - ElongationAtUt(source, jdUt) / kElongationDegreesPerDay;
    for (int pass = 0; pass < 12; ++pass) {
        const double error = Wrap180(ElongationAtUt(source, t));
        const double rate =
            Wrap180(ElongationAtUt(source, t + kRateHalfSpanDays) - ElongationAtUt(source, t - kRateHalfSpanDays)) /
            (2 * kRateHalfSpanDays);
        const double step = -error / rate;
        t += step;
        if (std::fabs(step) < kNewMoonStepDays) break;
    }
    // A New Moon found just after the instant (the instant lies in the minute
    // before it) belongs to the next lunation: take the one before.
    if (t > jdUt) return LastNewMoonUt(source, t - 1);
    return t;
}

const char* QuarterName(double startDeg, double endDeg) {
    static const char* const kBetween[] = {"Waxing Crescent", "Waxing Gibbous", "Waning Gibbous", "Waning Crescent"};
    const double start = Wrap360(startDeg);
    const double travel = Wrap360(endDeg - start);
    return kBetween[static_cast<int>(Wrap360(start + travel / 2) / 90) % 4];
}

const char* PhaseName(double startDeg, double endDeg) {
    static const char* const kPrincipal[] = {"New Moon", "First Quarter", "Full Moon", "Last Quarter"};
    const double start = Wrap360(startDeg);
    const double travel = Wrap360(endDeg - start);
    for (int quarter = 0; quarter < 4; ++quarter) {
        // The day holds the angle from its first instant up to, not including, its end.
        if (Wrap360(quarter * 90.0 - start) < travel) {
            return kPrincipal[quarter];
        }
    }
    return QuarterName(startDeg, endDeg);
}

MoonPhaseFacts DescribeMoonPhase(const ChartState& source, double jdUt, double dayStartUt, double dayEndUt,
                                 const ListedPhase* listed) {
    MoonPhaseFacts facts;
    double latitude = 0;
    double distance = 0;
    const double elongation = ElongationAtUt(source, jdUt, &latitude, &distance);
    facts.illuminationPercent = IlluminatedPercent(elongation, latitude, distance);
    facts.ageDays = jdUt - LastNewMoonUt(source, jdUt);
    const double startDeg = ElongationAtUt(source, dayStartUt);
    const double endDeg = ElongationAtUt(source, dayEndUt);
    if (listed == nullptr)
        facts.phaseName = PhaseName(startDeg, endDeg);
    else
        facts.phaseName = !listed->name.empty() ? listed->name : QuarterName(startDeg, endDeg);
    return facts;
}
