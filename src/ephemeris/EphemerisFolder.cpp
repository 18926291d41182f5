// The folder of the ephemeris files, in builds with and without Swiss Ephemeris.
#include <cstdlib>

#include "ephemeris/EphemerisPositionSource.h"

namespace ephemeris {

std::string EphemerisFolder() {
    const char* folder = std::getenv(kEphemerisDirVariable);
    if (folder && *folder) return folder;
    return kDefaultEphemerisDir;
}

}  // namespace ephemeris
