// Ephemeris: the apparent geocentric places of the Sun and the Moon (right
// ascension and declination, true equator and equinox of date) from Swiss
// Ephemeris with the DE431 files, for the drawn Moon's bright limb
// (astro/MoonDisc.h). Every read goes through CalcFromFiles (SwissEphemeris.h).
//
// Units: Julian dates on Universal Time, degrees.
#pragma once

#include <string>

#include "astro/MoonDisc.h"

namespace ephemeris {

/// The Sun's and Moon's apparent places at jdUt from the files in folder. Throws
/// EphemerisUnavailable (EphemerisPositionSource.h), naming the package, when
/// the files cannot serve that instant, and in a build without Swiss Ephemeris.
SunMoonEquatorial SunMoonEquatorialAt(const std::string& folder, double jdUt);

}  // namespace ephemeris
