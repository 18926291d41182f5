// Where the user is: the Moon's rising, transit and setting at a place, and its
// altitude there.
//
// The designed program knows no place: ChartState::moonHorizon is unset, and the
// lists, the charts and the export are exactly as they have always been. With a
// place set (the window's Options > Place..., selwick-cli --place) it holds the
// ephemeris's answer for that place (src/ephemeris/MoonHorizonSource.h), and the
// lists add the day's moonrise, transit and moonset, the export its horizon
// events and the intraday chart the altitude curve.
//
// Definitions, as almanacs use them: rise and set are when the Moon's upper limb
// stands on the horizon, topocentric, with a standard refraction of 34' (at
// 1013.25 hPa and 10 °C); transit is the upper meridian passage. Times are
// Julian dates on Universal Time, angles in degrees, azimuths from north through
// east (0..360).
#pragma once

#include <string>
#include <vector>

/// One crossing of the horizon or of the meridian.
struct HorizonEvent {
    enum class Kind { Rise, Transit, Set };
    Kind kind = Kind::Rise;
    double jdUt = 0;      // Julian date, UT
    double azimuth = 0;   // degrees from north through east, 0..360, of the Moon's centre
    double altitude = 0;  // apparent (refracted) topocentric altitude of the centre, degrees
};

/// The horizon events between two instants, in time order, and whether the
/// Moon's upper limb stood above the horizon at the first instant.
struct HorizonSpan {
    std::vector<HorizonEvent> events;
    bool upAtStart = false;
};

/// An eclipse as seen from the place.
struct LocalEclipse {
    bool found = false;    // lunar: an eclipse has its greatest phase within a day of the moment;
                           // solar: one that the place sees does
    bool visible = false;  // lunar: the Moon above the horizon at greatest eclipse;
                           // solar: some of it seen from the place, the Sun up
    std::string kind;      // solar and visible: "total solar eclipse", "annular ...", "partial ..."
    double magnitude = 0;  // solar: the fraction of the Sun's diameter covered at greatest local eclipse
};

class MoonHorizon {
public:
    virtual ~MoonHorizon() = default;

    /// The rises, transits and sets from fromUt (included) to toUt (excluded),
    /// Julian dates on UT. Throws std::runtime_error when the ephemeris cannot
    /// serve that span.
    virtual HorizonSpan EventsBetween(double fromUt, double toUt) const = 0;

    /// The Moon's apparent topocentric altitude (centre, standard refraction) at
    /// jdUt in degrees, -90..90. Throws std::runtime_error as EventsBetween.
    virtual double AltitudeAt(double jdUt) const = 0;

    /// The lunar eclipse whose greatest phase lies within a day of jdUt, from the
    /// place. Throws std::runtime_error as EventsBetween.
    virtual LocalEclipse LunarEclipseNear(double jdUt) const = 0;

    /// The solar eclipse seen from the place within a day of jdUt, with its local
    /// kind and magnitude at greatest local eclipse. Throws as EventsBetween.
    virtual LocalEclipse SolarEclipseNear(double jdUt) const = 0;

    /// The place for people: "52°31.2'N 13°24.3'E".
    virtual std::string PlaceName() const = 0;
};
