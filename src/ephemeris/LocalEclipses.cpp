// Ephemeris: eclipses as the place sees them (MoonHorizonSource's SolarEclipseNear
// and LunarEclipseNear; state/MoonHorizon.h defines LocalEclipse).
//
// Solar: the circumstances at the place follow from the topocentric apparent places
// of the Sun and the Moon, every one of them taken through CalcFromFiles, so that a
// damaged file fails here as it does everywhere else. Greatest eclipse is where the
// centres come closest; the contacts are where their distance equals the sum
// (first and last) or the difference (second and third) of the discs' semidiameters.
// The radii are those of the NASA eclipse predictions (Espenak, "Five Millennium
// Canon of Solar Eclipses", NASA/TP-2006-214141, section 1.4): the Sun 696,000 km
// (959.63" at 1 au), the Moon k = 0.2725076 Earth radii for the first and last
// contacts and k = 0.272281 for the second and third, which allows for the valleys
// of the Moon's limb. The library's swe_sol_eclipse_when_loc gives the same first
// and last contacts; it is not used here because it moves greatest eclipse to
// sunrise or sunset when that falls below the horizon, and skips an eclipse whose
// contacts all do.
//
// Lunar: the contacts with the Earth's penumbra and umbra are the same everywhere
// and come from the library's swe_lun_eclipse_when, the magnitudes from
// swe_lun_eclipse_how; the Sun and the Moon are then asked of CalcFromFiles at each
// of those instants, since the library reads the files without that check. The
// part the place sees runs between the Moon's rises and sets of EventsBetween, the
// same ones the lists show.
//
// Units: Julian dates on UT, angles in degrees.
#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "astro/Units.h"
#include "ephemeris/EphemerisPositionSource.h"
#include "ephemeris/MoonHorizonSource.h"
#include "ephemeris/SwissEphemeris.h"

namespace ephemeris {
namespace {

constexpr double kPi = 3.14159265358979323846;  // full precision: these angles feed a search, not the chart
constexpr double kDegree = kPi / 180;

constexpr double kEarthRadiusKm = 6378.137;
constexpr double kSunRadiusKm = 696000;
constexpr double kMoonRadiusKm = 0.2725076 * kEarthRadiusKm;       // first and last contacts
constexpr double kMoonUmbralRadiusKm = 0.272281 * kEarthRadiusKm;  // second and third contacts

// The New Moon's moment lies within about three hours of greatest eclipse at any
// place, and a place's eclipse lasts under three hours either side of it.
constexpr double kSolarWindowDays = 0.5;
// The centres' distance is sampled this often to bracket greatest eclipse and the
// contacts; it changes monotonically on either side of its minimum (the Moon moves
// against the Sun at 0.4 to 0.6 degrees an hour, its parallax changes by at most
// 0.25 degrees an hour).
constexpr double kSolarStepDays = 1.0 / 24;  // an hour
// The Sun's altitude during the eclipse is sampled this often, and each of its
// extremes bracketed, so that no rise or set between two samples is lost.
constexpr double kSunStepDays = 1.0 / 144;           // 10 minutes
constexpr double kTimeToleranceDays = 0.05 / 86400;  // 0.05 s

constexpr int32 kTopocentricFlags = SEFLG_SWIEPH | SEFLG_EQUATORIAL | SEFLG_TOPOCTR;

std::string FilesHint() {
    return std::string("eclipses at a place need the DE431 files ") + kPlanetFile + " and " + kMoonFile +
           " of the Debian package swe-basic-data (install it, or name their folder in " + kEphemerisDirVariable + ")";
}

std::string JdText(double jdUt) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", jdUt);
    return text;
}

// The unit vector of right ascension and declination (degrees).
void UnitVector(const double (&place)[6], double (&out)[3]) {
    const double ra = place[0] * kDegree;
    const double dec = place[1] * kDegree;
    out[0] = std::cos(dec) * std::cos(ra);
    out[1] = std::cos(dec) * std::sin(ra);
    out[2] = std::sin(dec);
}

// The angle between two unit vectors, degrees (atan2 of the cross and dot products:
// exact for the small angles near greatest eclipse, where acos is not).
double Separation(const double (&a)[3], const double (&b)[3]) {
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    return std::atan2(std::sqrt(x * x + y * y + z * z), dot) / kDegree;
}

double Semidiameter(double radiusKm, double distanceAu) {
    return std::asin(radiusKm / (distanceAu * astro::kKilometresPerAu)) / kDegree;
}

// The fraction of a disc of radius sun covered by one of radius moon whose centre
// lies distance away (the lens of two circles; Weisstein, "Circle-Circle
// Intersection", MathWorld), 0..1.
double CoveredFraction(double sun, double moon, double distance) {
    if (distance >= sun + moon) return 0;
    if (distance <= std::fabs(sun - moon)) return moon >= sun ? 1 : moon * moon / (sun * sun);
    const double d2 = distance * distance;
    const double a = std::acos(std::clamp((d2 + sun * sun - moon * moon) / (2 * distance * sun), -1.0, 1.0));
    const double b = std::acos(std::clamp((d2 + moon * moon - sun * sun) / (2 * distance * moon), -1.0, 1.0));
    const double k =
        (-distance + sun + moon) * (distance + sun - moon) * (distance - sun + moon) * (distance + sun + moon);
    const double area = sun * sun * a + moon * moon * b - 0.5 * std::sqrt(std::fmax(k, 0.0));
    return std::clamp(area / (kPi * sun * sun), 0.0, 1.0);
}

// The instant in (a, b) where inside(t) changes, inside(a) and inside(b) differing.
double Crossing(double a, double b, const std::function<bool(double)>& inside) {
    const bool atA = inside(a);
    while (b - a > kTimeToleranceDays) {
        const double middle = (a + b) / 2;
        (inside(middle) == atA ? a : b) = middle;
    }
    return (a + b) / 2;
}

// The instant of the extreme of f in (a, b) (a minimum when lowest, else a
// maximum), f having one there: golden-section search.
double Extreme(double a, double b, bool lowest, const std::function<double(double)>& f) {
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    double c = b - ratio * (b - a);
    double d = a + ratio * (b - a);
    double fc = f(c);
    double fd = f(d);
    while (b - a > kTimeToleranceDays) {
        if ((fc < fd) == lowest) {
            b = d;
            d = c;
            fd = fc;
            c = b - ratio * (b - a);
            fc = f(c);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + ratio * (b - a);
            fd = f(d);
        }
    }
    return (a + b) / 2;
}

// The spans of [from, to] where height(t) > 0: the sign changes between samples
// stepDays apart, and between a sample and each extreme of height bracketed by
// three samples, so that a dip or peak between two samples is found too.
std::vector<std::pair<double, double>> PositiveSpans(double from, double to, double stepDays,
                                                     const std::function<double(double)>& height) {
    const int steps = std::max(2, static_cast<int>(std::ceil((to - from) / stepDays)));
    std::vector<double> times;
    std::vector<double> values;
    for (int k = 0; k <= steps; ++k) {
        const double t = k == steps ? to : from + (to - from) * k / steps;
        times.push_back(t);
        values.push_back(height(t));
    }
    // Knots: the samples, and the extremes between them.
    std::vector<std::pair<double, double>> knots;
    for (std::size_t i = 0; i < times.size(); ++i) {
        knots.emplace_back(times[i], values[i]);
        if (i + 2 < times.size()) {
            const double rise = values[i + 1] - values[i];
            const double next = values[i + 2] - values[i + 1];
            if (rise * next < 0) {
                const double at = Extreme(times[i], times[i + 2], rise < 0, height);
                // Sorted in after sample i + 1 or before it.
                knots.emplace_back(at, height(at));
            }
        }
    }
    std::sort(knots.begin(), knots.end());
    std::vector<std::pair<double, double>> spans;
    double start = knots.front().second > 0 ? from : 0;
    bool up = knots.front().second > 0;
    for (std::size_t i = 1; i < knots.size(); ++i) {
        const bool nowUp = knots[i].second > 0;
        if (nowUp == up) continue;
        const double at = Crossing(knots[i - 1].first, knots[i].first, [&](double t) { return height(t) > 0; });
        if (nowUp) {
            start = at;
        } else {
            spans.emplace_back(start, at);
        }
        up = nowUp;
    }
    if (up) spans.emplace_back(start, to);
    return spans;
}

// The eclipses worked out last, so that the redraws of an eclipse's day ask the
// ephemeris once: by folder, place, moment and body. A failure is not kept.
class EclipseMemo {
public:
    using Key = std::tuple<std::string, double, double, double, double, bool>;

    std::optional<LocalEclipse> find(const Key& key) const {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto found = kept_.find(key);
        if (found == kept_.end()) return std::nullopt;
        return found->second;
    }
    void keep(const Key& key, const LocalEclipse& eclipse) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (kept_.size() >= kMaxKept) kept_.clear();
        kept_[key] = eclipse;
    }

private:
    static constexpr std::size_t kMaxKept = 64;
    mutable std::mutex mutex_;
    std::map<Key, LocalEclipse> kept_;
};

EclipseMemo& Memo() {
    static EclipseMemo memo;
    return memo;
}

void SetVisibility(LocalEclipse& e, const std::vector<std::pair<double, double>>& seen) {
    if (seen.empty()) return;
    e.seenFromUt = seen.front().first;
    e.seenUntilUt = seen.back().second;
    e.visibility = seen.size() == 1 && seen.front().first <= e.beginUt && seen.front().second >= e.endUt
                       ? LocalEclipse::Visibility::Whole
                       : LocalEclipse::Visibility::Partly;
}

}  // namespace

LocalEclipse MoonHorizonSource::SolarEclipseNear(double jdUt) const {
    const EclipseMemo::Key key{folder_, place_.latitude, place_.longitude, place_.elevationMetres, jdUt, false};
    if (std::optional<LocalEclipse> kept = Memo().find(key)) return *kept;
    const std::lock_guard<std::mutex> lock(mutex_);
    UseEphemerisFolder(folder_);
    double geopos[3] = {place_.longitude, place_.latitude, place_.elevationMetres};

    // The Sun's (and when asked the Moon's) topocentric apparent place at t.
    struct Discs {
        double separation = 0;  // of the centres, degrees
        double sun = 0;         // semidiameters, degrees
        double moon = 0;
        double moonUmbral = 0;
        double sunAltitude = 0;  // the Sun's centre, geometric (unrefracted), degrees
    };
    auto at = [&](double t, bool withMoon) {
        double sun[6];
        double moon[6];
        std::string reason;
        const char* body = "Sun";
        bool served = CalcFromFiles(t, SE_SUN, kTopocentricFlags, sun, reason);
        if (served && withMoon) {
            body = "Moon";
            served = CalcFromFiles(t, SE_MOON, kTopocentricFlags, moon, reason);
        }
        if (!served)
            throw EphemerisUnavailable("no DE431 position of the " + std::string(body) + " at JD " + JdText(t) +
                                       " from " + folder_ + " (" + reason + "); " + FilesHint());
        Discs d;
        d.sun = Semidiameter(kSunRadiusKm, sun[2]);
        double horizontal[3];
        swe_azalt(t, SE_EQU2HOR, geopos, 0, 10, sun, horizontal);
        d.sunAltitude = horizontal[1];
        if (withMoon) {
            double a[3];
            double b[3];
            UnitVector(sun, a);
            UnitVector(moon, b);
            d.separation = Separation(a, b);
            d.moon = Semidiameter(kMoonRadiusKm, moon[2]);
            d.moonUmbral = Semidiameter(kMoonUmbralRadiusKm, moon[2]);
        }
        return d;
    };
    swe_set_topo(geopos[0], geopos[1], geopos[2]);

    LocalEclipse e;
    // Greatest eclipse: the closest sample, then the minimum between its neighbours.
    const double from = jdUt - kSolarWindowDays;
    const double to = jdUt + kSolarWindowDays;
    const int steps = static_cast<int>(std::ceil((to - from) / kSolarStepDays));
    std::vector<double> times;
    std::vector<Discs> samples;
    std::size_t closest = 0;
    for (int k = 0; k <= steps; ++k) {
        times.push_back(from + (to - from) * k / steps);
        samples.push_back(at(times.back(), true));
        if (samples.back().separation < samples[closest].separation) closest = samples.size() - 1;
    }
    const double low = times[closest == 0 ? 0 : closest - 1];
    const double high = times[std::min(closest + 1, times.size() - 1)];
    e.maximumUt = Extreme(low, high, true, [&](double t) { return at(t, true).separation; });
    const Discs greatest = at(e.maximumUt, true);
    if (greatest.separation >= greatest.sun + greatest.moon) {
        Memo().keep(key, e);
        return e;
    }

    e.found = true;
    const bool central = greatest.separation < std::fabs(greatest.moonUmbral - greatest.sun);
    e.kind = !central ? "partial" : greatest.moonUmbral > greatest.sun ? "total" : "annular";
    auto magnitudeAt = [](const Discs& d) { return (d.sun + d.moon - d.separation) / (2 * d.sun); };
    e.magnitude = magnitudeAt(greatest);
    e.obscuration = central && greatest.moonUmbral > greatest.sun
                        ? 1.0
                        : CoveredFraction(greatest.sun, greatest.moon, greatest.separation);
    e.altitude = greatest.sunAltitude + Refraction(greatest.sunAltitude);

    // The contacts: from the samples on either side of greatest eclipse outward to
    // the first one outside the penumbra, then bisection.
    auto penumbral = [](const Discs& d) { return d.separation < d.sun + d.moon; };
    auto inPenumbra = [&](double t) { return penumbral(at(t, true)); };
    std::size_t before = closest;
    while (before > 0 && (times[before] >= e.maximumUt || penumbral(samples[before]))) --before;
    std::size_t after = closest;
    while (after + 1 < times.size() && (times[after] <= e.maximumUt || penumbral(samples[after]))) ++after;
    e.beginUt = penumbral(samples[before]) ? times[before] : Crossing(times[before], e.maximumUt, inPenumbra);
    e.endUt = penumbral(samples[after]) ? times[after] : Crossing(e.maximumUt, times[after], inPenumbra);
    if (central) {
        auto inUmbra = [&](double t) {
            const Discs d = at(t, true);
            return d.separation < std::fabs(d.moonUmbral - d.sun);
        };
        e.totalBeginUt = Crossing(e.beginUt, e.maximumUt, inUmbra);
        e.totalEndUt = Crossing(e.maximumUt, e.endUt, inUmbra);
    }

    // What the place sees: the Sun's upper limb above the refracted horizon.
    const auto seen = PositiveSpans(e.beginUt, e.endUt, kSunStepDays, [&](double t) {
        const Discs d = at(t, false);
        return d.sunAltitude + d.sun + kHorizonRefraction;
    });
    SetVisibility(e, seen);
    // The magnitude grows to greatest eclipse and falls after it: the largest seen
    // in a span is at the instant of the span nearest to it.
    for (const auto& [a, b] : seen)
        e.seenMagnitude = std::max(e.seenMagnitude, magnitudeAt(at(std::clamp(e.maximumUt, a, b), true)));
    Memo().keep(key, e);
    return e;
}

LocalEclipse MoonHorizonSource::LunarEclipseNear(double jdUt) const {
    const EclipseMemo::Key key{folder_, place_.latitude, place_.longitude, place_.elevationMetres, jdUt, true};
    if (std::optional<LocalEclipse> kept = Memo().find(key)) return *kept;
    LocalEclipse e;
    e.lunar = true;
    double times[10] = {};
    double attributes[20] = {};
    int32 flags = 0;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        UseEphemerisFolder(folder_);
        char error[AS_MAXCH] = "";
        flags = swe_lun_eclipse_when(jdUt - 2, SEFLG_SWIEPH, 0, times, 0, error);
        if (flags < 0)
            throw EphemerisUnavailable("no lunar eclipse search near JD " + JdText(jdUt) + " from " + folder_ + " (" +
                                       OneLine(error) + "); " + FilesHint());
        if (std::fabs(times[0] - jdUt) > 1) return e;
        double geopos[3] = {place_.longitude, place_.latitude, place_.elevationMetres};
        if (swe_lun_eclipse_how(times[0], SEFLG_SWIEPH, geopos, attributes, error) < 0)
            throw EphemerisUnavailable("no lunar eclipse magnitude at JD " + JdText(times[0]) + " from " + folder_ +
                                       " (" + OneLine(error) + "); " + FilesHint());
        // The library read the files for these instants without CalcFromFiles's check.
        for (const int index : {0, 2, 3, 4, 5, 6, 7}) {
            if (times[index] == 0) continue;
            for (const int body : {SE_SUN, SE_MOON}) {
                double out[6];
                std::string reason;
                if (!CalcFromFiles(times[index], body, SEFLG_SWIEPH | SEFLG_EQUATORIAL, out, reason))
                    throw EphemerisUnavailable(
                        "no DE431 position of the " + std::string(body == SE_SUN ? "Sun" : "Moon") + " at JD " +
                        JdText(times[index]) + " from " + folder_ + " (" + reason + "); " + FilesHint());
            }
        }
    }
    e.found = true;
    e.kind = (flags & SE_ECL_TOTAL) ? "total" : (flags & SE_ECL_PARTIAL) ? "partial" : "penumbral";
    e.maximumUt = times[0];
    e.partialBeginUt = times[2];
    e.partialEndUt = times[3];
    e.totalBeginUt = times[4];
    e.totalEndUt = times[5];
    e.beginUt = times[6];
    e.endUt = times[7];
    e.magnitude = e.kind == "penumbral" ? attributes[1] : attributes[0];
    e.altitude = AltitudeAt(e.maximumUt);

    // What the place sees: the Moon's upper limb above the horizon, between the
    // rises and sets of the eclipse's span.
    const HorizonSpan span = EventsBetween(e.beginUt, e.endUt);
    std::vector<std::pair<double, double>> seen;
    bool up = span.upAtStart;
    double start = e.beginUt;
    for (const HorizonEvent& event : span.events) {
        if (event.kind == HorizonEvent::Kind::Rise && !up) {
            start = event.jdUt;
            up = true;
        } else if (event.kind == HorizonEvent::Kind::Set && up) {
            seen.emplace_back(start, event.jdUt);
            up = false;
        }
    }
    if (up) seen.emplace_back(start, e.endUt);
    SetVisibility(e, seen);
    auto overlaps = [&](double a, double b) {
        return a != 0 &&
               std::any_of(seen.begin(), seen.end(), [&](const auto& s) { return s.first < b && s.second > a; });
    };
    if (!seen.empty())
        e.seenPhase = overlaps(e.totalBeginUt, e.totalEndUt)       ? "total"
                      : overlaps(e.partialBeginUt, e.partialEndUt) ? "partial"
                                                                   : "penumbral";
    Memo().keep(key, e);
    return e;
}

}  // namespace ephemeris
