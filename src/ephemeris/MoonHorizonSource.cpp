#include "ephemeris/MoonHorizonSource.h"

#include <swephexp.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "ephemeris/EphemerisPositionSource.h"
#include "ephemeris/SwissEphemeris.h"

namespace ephemeris {
namespace {

constexpr double kPi = 3.14159265358979323846;  // full precision: these angles feed a search, not the chart
constexpr double kDegree = kPi / 180;

// WGS 84, as the library's own topocentric positions take the Earth.
constexpr double kEarthRadiusKm = 6378.137;
constexpr double kEarthFlattening = 1 / 298.257223563;
constexpr double kAuKm = 149597870.7;
// The Moon's mean radius (IAU), the library's value for its disc.
constexpr double kMoonRadiusKm = 1737.4;
// The apparent sidereal time's rate, degrees a day of UT.
constexpr double kSiderealRate = 360.98564736629;

// More nodes than these (a few years of days) and the store starts afresh.
constexpr std::size_t kMaxNodes = 8192;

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

std::string PackageHint() {
    return std::string("moonrise and moonset need the DE431 files ") + kPlanetFile + " and " + kMoonFile +
           " of the Debian package swe-basic-data (install it, or name their folder in " +
           kEphemerisDirVariable + ")";
}

}  // namespace

MoonHorizonSource::MoonHorizonSource(std::string folder, const Place& place)
    : folder_(std::move(folder)), place_(place) {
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
    NodeAt(static_cast<long>(std::floor((2451545.0 - 2451543.5) / kNodeSpacingDays)));
}

std::string MoonHorizonSource::PlaceName() const { return PlaceDisplayText(place_); }

const MoonHorizonSource::Node& MoonHorizonSource::NodeAt(long index) const {
    if (const auto found = nodes_.find(index); found != nodes_.end()) return found->second;
    if (nodes_.size() >= kMaxNodes) nodes_.clear();
    // Nodes on a fixed grid from 1999-12-31 0h UT, so that every span meets the same ones.
    const double jdUt = 2451543.5 + static_cast<double>(index) * kNodeSpacingDays;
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
    return nodes_.emplace(index, node).first->second;
}

MoonHorizonSource::Topocentric MoonHorizonSource::TopocentricAt(double jdUt) const {
    double value[4];
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        const double position = (jdUt - 2451543.5) / kNodeSpacingDays;
        const long index = static_cast<long>(std::floor(position));
        const double t = position - static_cast<double>(index);
        // Copies: the second look-up may start the store afresh and free the first node.
        const Node a = NodeAt(index);
        const Node b = NodeAt(index + 1);
        const double t2 = t * t;
        const double t3 = t2 * t;
        const double h00 = 2 * t3 - 3 * t2 + 1;
        const double h10 = t3 - 2 * t2 + t;
        const double h01 = -2 * t3 + 3 * t2;
        const double h11 = t3 - t2;
        for (int q = 0; q < 4; ++q) {
            double end = b.value[q];
            // Right ascension and sidereal time run on over 360 degrees.
            if (q == 0 || q == 3) {
                const double expected = a.value[q] + a.rate[q] * kNodeSpacingDays;
                end -= 360 * std::round((end - expected) / 360);
            }
            value[q] = h00 * a.value[q] + h10 * kNodeSpacingDays * a.rate[q] + h01 * end +
                       h11 * kNodeSpacingDays * b.rate[q];
        }
    }
    const double rightAscension = value[0];
    const double declination = value[1] * kDegree;
    const double distance = value[2] * kAuKm / kEarthRadiusKm;  // Earth radii
    const double hourAngle = (value[3] + place_.longitude - rightAscension) * kDegree;

    // The Moon from the centre (x to the local meridian on the equator, y to the
    // west, z north), less the observer.
    const double x = distance * std::cos(declination) * std::cos(hourAngle) - rhoCos_;
    const double y = distance * std::cos(declination) * std::sin(hourAngle);
    const double z = distance * std::sin(declination) - rhoSin_;
    const double range = std::sqrt(x * x + y * y + z * z);
    const double topoDeclination = std::asin(z / range);
    const double topoHourAngle = std::atan2(y, x);

    const double phi = place_.latitude * kDegree;
    const double sinAltitude = std::sin(phi) * std::sin(topoDeclination) +
                               std::cos(phi) * std::cos(topoDeclination) * std::cos(topoHourAngle);
    Topocentric out;
    out.altitude = std::asin(std::fmax(-1.0, std::fmin(1.0, sinAltitude))) / kDegree;
    out.azimuth = Reduce360(std::atan2(-std::cos(topoDeclination) * std::sin(topoHourAngle),
                                       std::sin(topoDeclination) * std::cos(phi) -
                                           std::cos(topoDeclination) * std::cos(topoHourAngle) * std::sin(phi)) /
                            kDegree);
    out.hourAngle = Wrap180(topoHourAngle / kDegree);
    out.semidiameter = std::asin(kMoonRadiusKm / kEarthRadiusKm / range) / kDegree;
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

HorizonSpan MoonHorizonSource::EventsBetween(double fromUt, double toUt) const {
    HorizonSpan span;
    if (!(toUt > fromUt)) return span;
    // The upper limb's height over the refracted horizon, and the hour angle.
    auto limb = [this](const Topocentric& p) { return p.altitude + kHorizonRefraction + p.semidiameter; };

    const int steps = static_cast<int>(std::ceil((toUt - fromUt) / kSearchStepDays));
    const double step = (toUt - fromUt) / steps;
    double t0 = fromUt;
    Topocentric p0 = TopocentricAt(t0);
    span.upAtStart = limb(p0) > 0;

    auto add = [&](HorizonEvent::Kind kind, double a, double b, auto&& sign) {
        // sign(t) is false before the event and true after it.
        while (b - a > kTimeToleranceDays) {
            const double middle = (a + b) / 2;
            (sign(middle) ? b : a) = middle;
        }
        const double at = (a + b) / 2;
        if (!(at >= fromUt && at < toUt)) return;
        const Topocentric p = TopocentricAt(at);
        span.events.push_back({kind, at, p.azimuth, p.altitude + Refraction(p.altitude)});
    };

    for (int k = 1; k <= steps; ++k) {
        const double t1 = k == steps ? toUt : fromUt + k * step;
        const Topocentric p1 = TopocentricAt(t1);
        // Events of one step in their order: at most one of each kind fits in 20 minutes.
        const std::size_t first = span.events.size();
        const double l0 = limb(p0);
        const double l1 = limb(p1);
        if (l0 <= 0 && l1 > 0)
            add(HorizonEvent::Kind::Rise, t0, t1, [&](double t) { return limb(TopocentricAt(t)) > 0; });
        if (l0 > 0 && l1 <= 0)
            add(HorizonEvent::Kind::Set, t0, t1, [&](double t) { return limb(TopocentricAt(t)) <= 0; });
        if (p0.hourAngle < 0 && p1.hourAngle >= 0 && p1.hourAngle - p0.hourAngle < 180)
            add(HorizonEvent::Kind::Transit, t0, t1, [&](double t) { return TopocentricAt(t).hourAngle >= 0; });
        for (std::size_t i = first + 1; i < span.events.size(); ++i)
            for (std::size_t j = i; j > first && span.events[j].jdUt < span.events[j - 1].jdUt; --j)
                std::swap(span.events[j], span.events[j - 1]);
        t0 = t1;
        p0 = p1;
    }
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
