// The moments at which an apparent longitude reaches a multiple of 90 degrees:
// the Moon's phases (its apparent longitude minus the Sun's) and the seasons
// (the Sun's apparent longitude). Each moment starts from Meeus' mean one
// (Astronomical Algorithms, ch. 27 and 49) and is refined by Newton's method on
// the ephemeris' positions, then rounded to the whole second.
#pragma once

#include "Ephemeris.h"

#include <vector>

namespace selwick::eventgen {

/// A phase of the Moon.
struct Phase {
    double jdUt;  ///< rounded to the whole second
    /// The elongation reached is 90 degrees times it: 0 New Moon, 1 First
    /// Quarter, 2 Full Moon, 3 Last Quarter.
    int quarter;
    double distanceKm;  ///< the Moon's geometric distance at the unrounded moment
};

/// An equinox or solstice.
struct Season {
    double jdUt;  ///< rounded to the whole second
    /// The Sun's longitude reached is 90 degrees times it: 0 March equinox, 1
    /// June solstice, 2 September equinox, 3 December solstice.
    int quarter;
    double declination;  ///< the Sun's apparent declination at the unrounded moment
};

/// Which phases FindPhases looks for.
enum class PhasePair {
    NewAndFull,    ///< quarters 0 and 2
    FirstAndLast,  ///< quarters 1 and 3
};

/// The phases of the pair whose rounded moment lies in [beginJd, endJd), in
/// time order. Throws std::runtime_error when Newton's method does not settle
/// within a day of the first guess, EphemerisError when a position fails.
std::vector<Phase> FindPhases(const EphemerisSession& ephemeris, double beginJd, double endJd, PhasePair pair);

/// The equinoxes and solstices of the years fromYear..toYear whose rounded
/// moment lies in [beginJd, endJd), in time order. Throws as FindPhases does.
std::vector<Season> FindSeasons(const EphemerisSession& ephemeris, int fromYear, int toYear, double beginJd,
                                double endJd);

}  // namespace selwick::eventgen
