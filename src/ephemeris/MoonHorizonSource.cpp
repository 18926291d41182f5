#include "ephemeris/MoonHorizonSource.h"

#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <utility>

#include "astro/Units.h"
#include "ephemeris/EphemerisPositionSource.h"
#include "ephemeris/SwissEphemeris.h"

namespace ephemeris {
namespace {

constexpr double kPi = 3.14159265358979323846;  // full precision: these angles feed a search, not the chart
constexpr double kDegree = kPi / 180;

// WGS 84, as the library's own topocentric positions take the Earth.
constexpr double kEarthRadiusKm = 6378.137;
constexpr double kEarthFlattening = 1 / 298.257223563;
// The Moon's mean radius (IAU), the library's value for its disc.
constexpr double kMoonRadiusKm = 1737.4;
// The apparent sidereal time's rate, degrees a day of UT.
constexpr double kSiderealRate = 360.98564736629;

// The grid of nodes and of the search: 1999-12-31 0h UT.
constexpr double kGridEpochJd = 2451543.5;

constexpr int32 kEquatorialFlags = SEFLG_SWIEPH | SEFLG_SPEED | SEFLG_EQUATORIAL;

double Wrap180(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r > 180) r -= 360;
    if (r <= -180) r += 360;
    return r;
}

double Reduce360(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0) r += 360;
    if (r >= 360) r -= 360;
    return r;
}

// The instant in [a, b] where g turns from <= 0 to > 0, given g(a) <= 0 < g(b);
// value(t) gives g and its rate at t. Newton steps, replaced by bisection when one
// would leave the bracket or shrinks it too slowly (rtsafe; Press et al.,
// Numerical Recipes, 3rd ed., 9.4), until a step is below tolerance.
template <class Value>
double Crossing(double a, double b, double tolerance, Value&& value) {
    double low = a;
    double high = b;
    double t = (low + high) / 2;
    double step = high - low;
    double lastStep = step;
    auto [g, rate] = value(t);
    for (int i = 0; i < 100 && g != 0; ++i) {
        (g <= 0 ? low : high) = t;
        lastStep = step;
        const bool newtonLeaves = ((t - high) * rate - g) * ((t - low) * rate - g) > 0;
        if (newtonLeaves || std::fabs(2 * g) > std::fabs(lastStep * rate)) {
            step = (high - low) / 2;
            t = low + step;
        } else {
            step = g / rate;
            t -= step;
        }
        if (std::fabs(step) < tolerance) break;
        std::tie(g, rate) = value(t);
    }
    return t;
}

std::string PackageHint() {
    return std::string("moonrise and moonset need the DE431 files ") + kPlanetFile + " and " + kMoonFile +
           " of the Debian package swe-basic-data (install it, or name their folder in " + kEphemerisDirVariable + ")";
}

}  // namespace

MoonHorizonSource::MoonHorizonSource(std::string folder, const Place& place, std::size_t maxNodes)
    : folder_(std::move(folder)), place_(place), maxNodes_(std::max<std::size_t>(maxNodes, 2)) {
    if (const std::string problem = EphemerisFolderProblem(folder_, PackageHint()); !problem.empty())
        throw EphemerisUnavailable(problem);
    unsetenv("SE_EPHE_PATH");
    // The observer's geocentric place on the ellipsoid, in Earth radii.
    const double phi = place_.latitude * kDegree;
    const double u = std::atan2((1 - kEarthFlattening) * std::sin(phi), std::cos(phi));
    const double height = place_.elevationMetres / 1000 / kEarthRadiusKm;
    rhoSin_ = (1 - kEarthFlattening) * std::sin(u) + height * std::sin(phi);
    rhoCos_ = std::cos(u) + height * std::cos(phi);
    // One probe, so that an unreadable or foreign file fails here.
    const std::lock_guard<std::mutex> lock(mutex_);
    NodeAt(static_cast<long>(std::floor((2451545.0 - kGridEpochJd) / kNodeSpacingDays)));
}

std::string MoonHorizonSource::PlaceName() const { return PlaceDisplayText(place_); }

MoonHorizonSource::Node MoonHorizonSource::NodeAt(long index) const {
    if (const auto found = nodes_.find(index); found != nodes_.end()) return found->second;
    if (nodes_.size() >= maxNodes_) nodes_.clear();
    // Nodes on a fixed grid, so that every span meets the same ones.
    const double jdUt = kGridEpochJd + static_cast<double>(index) * kNodeSpacingDays;
    UseEphemerisFolder(folder_);
    double moon[6];
    if (std::string reason; !CalcFromFiles(jdUt, SE_MOON, kEquatorialFlags, moon, reason)) {
        char jd[32];
        std::snprintf(jd, sizeof jd, "%.5f", jdUt);
        throw EphemerisUnavailable("no DE431 position of the Moon at JD " + std::string(jd) + " from " + folder_ +
                                   " (" + reason + "); " + PackageHint());
    }
    Node node{};
    node.value[0] = moon[0];
    node.rate[0] = moon[3];
    node.value[1] = moon[1];
    node.rate[1] = moon[4];
    node.value[2] = moon[2];
    node.rate[2] = moon[5];
    node.value[3] = swe_sidtime(jdUt) * 15;
    node.rate[3] = kSiderealRate;
    nodes_.emplace(index, node);
    return node;
}

MoonHorizonSource::Topocentric MoonHorizonSource::TopocentricAt(double jdUt) const {
    double value[4];
    double rate[4];
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        const double position = (jdUt - kGridEpochJd) / kNodeSpacingDays;
        const long index = static_cast<long>(std::floor(position));
        const double t = position - static_cast<double>(index);
        const Node a = NodeAt(index);
        const Node b = NodeAt(index + 1);
        const double t2 = t * t;
        const double t3 = t2 * t;
        // The cubic Hermite basis and its derivative in t.
        const double h00 = 2 * t3 - 3 * t2 + 1;
        const double h10 = t3 - 2 * t2 + t;
        const double h01 = -2 * t3 + 3 * t2;
        const double h11 = t3 - t2;
        const double d00 = 6 * t2 - 6 * t;
        const double d10 = 3 * t2 - 4 * t + 1;
        const double d01 = -6 * t2 + 6 * t;
        const double d11 = 3 * t2 - 2 * t;
        for (int q = 0; q < 4; ++q) {
            double end = b.value[q];
            // Right ascension and sidereal time run on over 360 degrees.
            if (q == 0 || q == 3) {
                const double expected = a.value[q] + a.rate[q] * kNodeSpacingDays;
                end -= 360 * std::round((end - expected) / 360);
            }
            const double slopeA = kNodeSpacingDays * a.rate[q];
            const double slopeB = kNodeSpacingDays * b.rate[q];
            value[q] = h00 * a.value[q] + h10 * slopeA + h01 * end + h11 * slopeB;
            rate[q] = (d00 * a.value[q] + d10 * slopeA + d01 * end + d11 * slopeB) / kNodeSpacingDays;
        }
    }
    const double declination = value[1] * kDegree;
    const double distance = value[2] * astro::kKilometresPerAu / kEarthRadiusKm;  // Earth radii
    const double hourAngle = (value[3] + place_.longitude - value[0]) * kDegree;
    const double declinationRate = rate[1] * kDegree;
    const double distanceRate = rate[2] * astro::kKilometresPerAu / kEarthRadiusKm;
    const double hourAngleRate = (rate[3] - rate[0]) * kDegree;

    // The Moon from the centre (x to the local meridian on the equator, y to the
    // west, z north), less the observer; and the rates of each.
    const double cosDec = std::cos(declination);
    const double sinDec = std::sin(declination);
    const double cosHa = std::cos(hourAngle);
    const double sinHa = std::sin(hourAngle);
    const double x = distance * cosDec * cosHa - rhoCos_;
    const double y = distance * cosDec * sinHa;
    const double z = distance * sinDec - rhoSin_;
    const double decTerm = distance * sinDec * declinationRate;  // from the declination's rate
    const double haTerm = distance * cosDec * hourAngleRate;     // from the hour angle's
    const double xRate = distanceRate * cosDec * cosHa - decTerm * cosHa - haTerm * sinHa;
    const double yRate = distanceRate * cosDec * sinHa - decTerm * sinHa + haTerm * cosHa;
    const double zRate = distanceRate * sinDec + distance * cosDec * declinationRate;
    const double range = std::sqrt(x * x + y * y + z * z);
    const double rangeRate = (x * xRate + y * yRate + z * zRate) / range;
    const double topoDeclination = std::asin(z / range);
    const double topoHourAngle = std::atan2(y, x);

    // sin(altitude) = sin(phi) sin(dec') + cos(phi) cos(dec') cos(H'), with
    // sin(dec') = z / range and cos(dec') cos(H') = x / range.
    const double phi = place_.latitude * kDegree;
    const double sinAltitude = std::fmax(-1.0, std::fmin(1.0, (std::sin(phi) * z + std::cos(phi) * x) / range));
    const double sinAltitudeRate =
        (std::sin(phi) * zRate + std::cos(phi) * xRate) / range - sinAltitude * rangeRate / range;
    const double cosAltitude = std::sqrt(std::fmax(1e-24, 1 - sinAltitude * sinAltitude));
    const double moonRadius = kMoonRadiusKm / kEarthRadiusKm;

    Topocentric out;
    out.altitude = std::asin(sinAltitude) / kDegree;
    out.azimuth = Reduce360(std::atan2(-std::cos(topoDeclination) * std::sin(topoHourAngle),
                                       std::sin(topoDeclination) * std::cos(phi) -
                                           std::cos(topoDeclination) * std::cos(topoHourAngle) * std::sin(phi)) /
                            kDegree);
    out.hourAngle = Wrap180(topoHourAngle / kDegree);
    out.semidiameter = std::asin(moonRadius / range) / kDegree;
    out.altitudeRate = sinAltitudeRate / cosAltitude / kDegree;
    out.hourAngleRate = (x * yRate - y * xRate) / (x * x + y * y) / kDegree;
    out.semidiameterRate =
        -moonRadius * rangeRate / (range * range * std::sqrt(1 - moonRadius * moonRadius / (range * range))) / kDegree;
    return out;
}

double MoonHorizonSource::Refraction(double altitude) {
    constexpr double kFadeTop = -2;
    constexpr double kFadeBottom = -4;
    // Saemundsson (Meeus, Astronomical Algorithms, 16.4), scaled from 1010 hPa to 1013.25.
    auto saemundsson = [](double h) {
        return 1.02 / std::tan((h + 10.3 / (h + 5.11)) * kDegree) / 60 * (1013.25 / 1010);
    };
    if (altitude >= kFadeTop) return altitude > 89.9 ? 0 : saemundsson(altitude);
    if (altitude <= kFadeBottom) return 0;
    return saemundsson(kFadeTop) * (altitude - kFadeBottom) / (kFadeTop - kFadeBottom);
}

double MoonHorizonSource::AltitudeAt(double jdUt) const {
    const double altitude = TopocentricAt(jdUt).altitude;
    return altitude + Refraction(altitude);
}

template <class Keep>
void MoonHorizonSource::SearchInterval(double t0, const Topocentric& p0, double t1, const Topocentric& p1,
                                       Keep&& keep) const {
    auto event = [&](HorizonEvent::Kind kind, double at) {
        const Topocentric p = TopocentricAt(at);
        keep(HorizonEvent{kind, at, p.azimuth, p.altitude + Refraction(p.altitude)});
    };
    // The limb's height, or its opposite for a set, as g(t) and its rate.
    auto rising = [this](double t) {
        const Topocentric p = TopocentricAt(t);
        return std::pair{LimbHeight(p), p.altitudeRate + p.semidiameterRate};
    };
    auto setting = [this](double t) {
        const Topocentric p = TopocentricAt(t);
        return std::pair{-LimbHeight(p), -(p.altitudeRate + p.semidiameterRate)};
    };
    auto crossing = [&](double a, double b, bool up) {
        if (up)
            event(HorizonEvent::Kind::Set, Crossing(a, b, kTimeToleranceDays, setting));
        else
            event(HorizonEvent::Kind::Rise, Crossing(a, b, kTimeToleranceDays, rising));
    };

    const double limb0 = LimbHeight(p0);
    const double limb1 = LimbHeight(p1);
    const bool up = limb0 > 0;
    if (up != (limb1 > 0)) {
        crossing(t0, t1, up);
    } else {
        // A turn of the height inside the interval, on the side both ends lie.
        const double rate0 = p0.altitudeRate + p0.semidiameterRate;
        const double rate1 = p1.altitudeRate + p1.semidiameterRate;
        const bool turns = up ? rate0 < 0 && rate1 > 0 : rate0 > 0 && rate1 < 0;
        const double nearer = up ? std::min(limb0, limb1) : -std::max(limb0, limb1);
        if (turns && nearer < kTurnReachDegrees) {
            double a = t0;
            double b = t1;
            while (b - a > kTimeToleranceDays) {
                const double middle = (a + b) / 2;
                const Topocentric p = TopocentricAt(middle);
                if ((LimbHeight(p) > 0) != up) {
                    crossing(t0, middle, up);
                    crossing(middle, t1, !up);
                    break;
                }
                const double rate = p.altitudeRate + p.semidiameterRate;
                ((up ? rate < 0 : rate > 0) ? a : b) = middle;
            }
        }
    }
    if (p0.hourAngle < 0 && p1.hourAngle >= 0 && p1.hourAngle - p0.hourAngle < 180) {
        event(HorizonEvent::Kind::Transit, Crossing(t0, t1, kTimeToleranceDays, [this](double t) {
                  const Topocentric p = TopocentricAt(t);
                  return std::pair{p.hourAngle, p.hourAngleRate};
              }));
    }
}

HorizonSpan MoonHorizonSource::EventsBetween(double fromUt, double toUt) const {
    HorizonSpan span;
    if (!(toUt > fromUt)) return span;
    span.upAtStart = LimbHeight(TopocentricAt(fromUt)) > 0;
    // The grid intervals that cover the span; the events of each are the same
    // whichever span asks.
    const long first = static_cast<long>(std::floor((fromUt - kGridEpochJd) / kSearchStepDays));
    const long last = static_cast<long>(std::ceil((toUt - kGridEpochJd) / kSearchStepDays));
    auto gridTime = [](long k) { return kGridEpochJd + static_cast<double>(k) * kSearchStepDays; };
    double t0 = gridTime(first);
    Topocentric p0 = TopocentricAt(t0);
    for (long k = first; k < last; ++k) {
        const double t1 = gridTime(k + 1);
        const Topocentric p1 = TopocentricAt(t1);
        SearchInterval(t0, p0, t1, p1, [&](const HorizonEvent& e) {
            if (e.jdUt >= fromUt && e.jdUt < toUt) span.events.push_back(e);
        });
        t0 = t1;
        p0 = p1;
    }
    std::sort(span.events.begin(), span.events.end(),
              [](const HorizonEvent& a, const HorizonEvent& b) { return a.jdUt < b.jdUt; });
    return span;
}

void MoonHorizonSource::ClearCache() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    nodes_.clear();
}

}  // namespace ephemeris

namespace ephemeris {

std::shared_ptr<const MoonHorizon> OpenMoonHorizon(const std::string& folder, const Place& place) {
    return std::make_shared<const MoonHorizonSource>(folder, place);
}

}  // namespace ephemeris
