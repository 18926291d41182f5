// Astronomy: the units that positions come in. Plain C++, no Qt.
#pragma once

namespace astro {

// Kilometres in one astronomical unit (IAU 2012): the model's and the
// ephemeris' distances are in AU, the lists' and the files' in km.
inline constexpr double kKilometresPerAu = 149597870.7;

}  // namespace astro
