// The Sun's and Moon's places in a build without Swiss Ephemeris: refused with a
// line that names what the build lacks.
#include "ephemeris/EphemerisPositionSource.h"
#include "ephemeris/SunMoonEquatorial.h"

namespace ephemeris {

SunMoonEquatorial SunMoonEquatorialAt(const std::string&, double) {
    throw EphemerisUnavailable(
        "this build has no Swiss Ephemeris: the ephemeris mode needs the Debian packages libswe-dev "
        "(to build) and swe-basic-data (the DE431 files)");
}

}  // namespace ephemeris
