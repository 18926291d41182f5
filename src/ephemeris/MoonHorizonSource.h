// Ephemeris: the Moon's rising, transit and setting at a place, and its altitude
// there, from Swiss Ephemeris with the DE431 files (the MoonHorizon of a place).
//
// Definitions (state/MoonHorizon.h): rise and set when the upper limb stands on
// the horizon, topocentric, with 34' of refraction; transit at the upper
// meridian passage of the topocentric Moon. These are the definitions of the
// library's swe_rise_trans (upper limb, topocentric, refraction at 1013.25 hPa
// and 10 °C), against which tests/ephemeris checks every event.
//
// A library rise costs tens of microseconds, and its search several positions;
// here the Moon's apparent geocentric right ascension, declination and distance
// and the apparent sidereal time come from one swe_calc_ut a node, nodes every
// kNodeSpacingDays on a fixed grid of UT, kept for later days. Between two nodes
// each quantity is the cubic Hermite polynomial through their values and rates
// (error below 1e-4 degrees, a fraction of a second of time). The topocentric
// position follows by subtracting the observer's geocentric vector (WGS 84
// ellipsoid and the elevation), and the events are searched on that: steps of
// kSearchStepDays, then bisection to kTimeToleranceDays.
//
// Units: Julian dates on UT, degrees, azimuths from north through east.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "astro/Place.h"
#include "state/MoonHorizon.h"

namespace ephemeris {

class MoonHorizonSource final : public MoonHorizon {
public:
    static constexpr double kNodeSpacingDays = 0.5;
    static constexpr double kSearchStepDays = 1.0 / 72;      // 20 minutes
    static constexpr double kTimeToleranceDays = 0.05 / 86400;  // 0.05 s
    /// Standard refraction at the horizon (degrees): 34'.
    static constexpr double kHorizonRefraction = 34.0 / 60;

    /// The horizon of place, from the ephemeris files in folder. Throws
    /// EphemerisUnavailable (EphemerisPositionSource.h) when they are missing
    /// or the library does not take positions from them.
    MoonHorizonSource(std::string folder, const Place& place);

    HorizonSpan EventsBetween(double fromUt, double toUt) const override;
    double AltitudeAt(double jdUt) const override;
    std::string PlaceName() const override;
    /// The eclipses at the place (LocalEclipses.cpp): the lunar contacts of
    /// swe_lun_eclipse_when, seen between the rises and sets of EventsBetween; the
    /// solar ones from the topocentric Sun and Moon, seen while the Sun's upper
    /// limb stands above the refracted horizon.
    LocalEclipse LunarEclipseNear(double jdUt) const override;
    LocalEclipse SolarEclipseNear(double jdUt) const override;

    const Place& place() const { return place_; }

    /// The Moon's topocentric place at jdUt: the geometric altitude of its centre
    /// (no refraction), the azimuth, the hour angle (-180..180) and the
    /// semidiameter, all in degrees.
    struct Topocentric {
        double altitude = 0;
        double azimuth = 0;
        double hourAngle = 0;
        double semidiameter = 0;
    };
    Topocentric TopocentricAt(double jdUt) const;

    /// The refraction (degrees) that lifts a body seen at geometric altitude
    /// altitude (degrees), at 1013.25 hPa and 10 °C (Saemundsson's formula; near
    /// the horizon it is 34'); below -2 degrees it fades to 0 at -4.
    static double Refraction(double altitude);

    /// Forgets the nodes kept so far.
    void ClearCache() const;

private:
    // The Moon's apparent geocentric right ascension (unwrapped between nodes),
    // declination, distance (AU) and the apparent sidereal time at Greenwich,
    // with their rates per day.
    struct Node {
        double value[4];
        double rate[4];
    };
    const Node& NodeAt(long index) const;

    std::string folder_;
    Place place_;
    double rhoCos_ = 0;  // observer's geocentric x (to the meridian) and z, Earth radii
    double rhoSin_ = 0;
    mutable std::mutex mutex_;
    mutable std::map<long, Node> nodes_;
};

}  // namespace ephemeris

namespace ephemeris {

/// The horizon of place from the files in folder, as a MoonHorizon for
/// ChartState::moonHorizon. Throws EphemerisUnavailable as the constructor
/// does, and in a build without Swiss Ephemeris.
std::shared_ptr<const MoonHorizon> OpenMoonHorizon(const std::string& folder, const Place& place);

}  // namespace ephemeris
