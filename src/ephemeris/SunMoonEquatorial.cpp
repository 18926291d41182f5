#include "ephemeris/SunMoonEquatorial.h"

#include <swephexp.h>

#include <cstdio>

#include "ephemeris/EphemerisPositionSource.h"
#include "ephemeris/SwissEphemeris.h"

namespace ephemeris {

SunMoonEquatorial SunMoonEquatorialAt(const std::string& folder, double jdUt) {
    // Apparent: light-time, aberration and nutation, as the chart's declination.
    constexpr int32 kFlags = SEFLG_SWIEPH | SEFLG_EQUATORIAL;
    UseEphemerisFolder(folder);
    SunMoonEquatorial out;
    for (const int body : {SE_SUN, SE_MOON}) {
        double place[6];
        if (std::string reason; !CalcFromFiles(jdUt, body, kFlags, place, reason)) {
            char jd[32];
            std::snprintf(jd, sizeof jd, "%.5f", jdUt);
            throw EphemerisUnavailable(std::string("no DE431 position of the ") + (body == SE_SUN ? "Sun" : "Moon") +
                                       " at JD " + jd + " from " + folder + " (" + reason +
                                       "); the Moon's picture needs the files " + kPlanetFile + " and " + kMoonFile +
                                       " of the Debian package swe-basic-data");
        }
        Equatorial& e = body == SE_SUN ? out.sun : out.moon;
        e.ra = place[0];
        e.dec = place[1];
    }
    return out;
}

}  // namespace ephemeris
