// The one guard around Swiss Ephemeris's global state, shared by the chart's
// ephemeris source (EphemerisPositionSource) and the event generator
// (tools/eventgen).
//
// The library keeps its ephemeris path, open files and caches in global state
// (Debian builds it thread-local, so each thread has its own). Every user goes
// through here: UseEphemerisFolder points the calling thread's state at a folder,
// CloseEphemerisFiles closes that thread's files, and CalcFromFiles makes one call
// and refuses it unless the DE431 files served it: the library otherwise falls
// back to its less precise Moshier theory without failing.
//
// Units: Julian dates on Universal Time (the library's own ΔT), angles in degrees,
// distances in astronomical units, rates per day.
#pragma once

#include <string>

namespace ephemeris {

/// The DE431-based files of Debian's swe-basic-data (1800 to 2400).
inline constexpr const char* kPlanetFile = "sepl_18.se1";
inline constexpr const char* kMoonFile = "semo_18.se1";

/// Empty when folder can be handed to the library and holds both files, else one
/// line: the folder's name holds ':' or ';' (the library splits its path there),
/// is too long for the library, or a file is missing there; the last ends in
/// ": " and hint.
std::string EphemerisFolderProblem(const std::string& folder, const std::string& hint);

/// Points the calling thread's library state at folder, unless it already is.
void UseEphemerisFolder(const std::string& folder);

/// Closes the calling thread's ephemeris files; the next UseEphemerisFolder sets
/// the folder again.
void CloseEphemerisFiles();

/// One swe_calc_ut of body (SE_SUN, SE_MOON, ...) with flags at jdUt into out.
/// True when the DE431 files served it; false with reason set to one line (the
/// library's message, or that it used another ephemeris) otherwise.
bool CalcFromFiles(double jdUt, int body, int flags, double (&out)[6], std::string& reason);

/// A library message as one line: line breaks become blanks, and trailing
/// blanks and semicolons go.
std::string OneLine(const char* text);

}  // namespace ephemeris
