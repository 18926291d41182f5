// The one guard around Swiss Ephemeris's global state, shared by the chart's
// ephemeris source (EphemerisPositionSource), the horizon (MoonHorizonSource) and
// the event generator (tools/eventgen).
//
// The library keeps its ephemeris path, open files and caches in global state
// (Debian builds it thread-local, so each thread has its own). Every user goes
// through here: UseEphemerisFolder points the calling thread's state at a folder,
// CloseEphemerisFiles closes that thread's files, and CalcFromFiles makes one call
// and refuses it unless the DE431 files served it, and served it right.
//
// The one rule for a damaged or foreign file, which every reader goes through
// (the chart's curves and phase facts, the horizon, the event generator):
//  - the library's own verdict: a failure, a note in its error text, or no
//    SEFLG_SWIEPH in its answer (it otherwise falls back to its less precise
//    Moshier theory without failing);
//  - for the Moon and the Sun, the answer against physics: the place within a
//    small tolerance of a published analytical theory (AnalyticalTheory.h), and
//    the speed, Kepler's second law and the rate of the distance within the
//    bounds they keep over the files' span. The library checks only the header
//    of each segment of coefficients, so a segment whose coefficients are
//    damaged gives wrong places without a word;
//  - a file whose length is not the one its header records is named as damaged
//    (the library blames sepl_18.se1 for a truncated semo_18.se1).
// A refusal names the file at fault.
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
/// True when the DE431 files served it and its answer passes the checks above;
/// false with reason set to one line otherwise: the library's message, that it
/// used another ephemeris, or which file is damaged and how it shows.
bool CalcFromFiles(double jdUt, int body, int flags, double (&out)[6], std::string& reason);

/// The library's error text as one line (OneLine), except that when a file of
/// the calling thread's folder is not as long as its header records, the line
/// names that file as damaged instead. For the callers of the library's other
/// functions (eclipses, rise and set) that fail with a message.
std::string LibraryFailureText(const char* error);

/// A library message as one line: line breaks become blanks, and trailing
/// blanks and semicolons go.
std::string OneLine(const char* text);

}  // namespace ephemeris
