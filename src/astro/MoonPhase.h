// Astronomy: the phase people name, how full the Moon is, and its age.
//
// Everything here asks the state's position source (the closed-form model, or
// the ephemeris) for the Moon's elongation in longitude, ecliptic latitude and
// distance, so that the answers come from the same source as the curves.
// Instants are Julian dates on Universal Time (2000-01-01 0h UT is JD 2451544.5);
// angles in degrees; distances in astronomical units.
//
//   illumination  the illuminated fraction of the disc seen from the Earth's
//                 centre, (1 + cos i) / 2 x 100 %, where i is the phase angle
//                 Sun-Moon-Earth, from the geocentric elongation psi
//                 (cos psi = cos beta cos(lambda - lambdaSun)) and the two
//                 distances: tan i = R sin psi / (Delta - R cos psi), with the
//                 Sun's distance R taken as 1 AU (its yearly swing of 1.7 %
//                 moves i by less than 0.003 degrees)
//   age           days since the last New Moon (elongation 0) before the instant
//   phase name    "New Moon", "First Quarter", "Full Moon" or "Last Quarter" on
//                 the local day in which the elongation reaches 0, 90, 180 or
//                 270 degrees; on the days between, "Waxing Crescent" (0..90),
//                 "Waxing Gibbous" (90..180), "Waning Gibbous" (180..270) or
//                 "Waning Crescent" (270..360), from the elongation at the
//                 day's middle. Where the event file's list of principal
//                 phases is at hand (ListedPhase), it decides which day holds
//                 one, so that the name agrees with the listed time: the model's
//                 instants lie minutes from the ephemeris's, and for a phase
//                 within minutes of midnight they fall on the other day
//
// The model takes whole minutes, so its instants are rounded to the minute; the
// age then comes out within a minute of the model's own New Moon.
#pragma once

#include <string>

#include "state/ChartState.h"

/// The Moon's illuminated fraction in percent (0..100) for an elongation in
/// longitude, an ecliptic latitude (degrees) and a distance (AU).
double IlluminatedPercent(double elongationDeg, double latitudeDeg, double distanceAu);

/// The elongation in longitude (0..360) that the source of state gives at jdUt;
/// also writes the latitude and distance there when asked.
double ElongationAtUt(const ChartState& source, double jdUt, double* latitudeDeg = nullptr,
                      double* distanceAu = nullptr);

/// The instant (JD, UT) of the last New Moon at or before jdUt, by the source
/// of state, found to about a minute.
double LastNewMoonUt(const ChartState& source, double jdUt);

/// The name of the phase for a local day whose first instant has elongation
/// startDeg and whose end has endDeg (the Moon moves forward by less than a
/// quarter turn in a day): a principal name when the day holds its angle, else
/// the name of the quarter that the day lies in.
const char* PhaseName(double startDeg, double endDeg);

/// The name of the quarter of the lunation that holds the middle of a local day
/// whose first instant has elongation startDeg and whose end has endDeg:
/// "Waxing Crescent", "Waxing Gibbous", "Waning Gibbous" or "Waning Crescent",
/// never a principal name.
const char* QuarterName(double startDeg, double endDeg);

/// What an event file lists of the principal phases on one local day.
struct ListedPhase {
    /// The principal phase listed in the day ("New Moon", "First Quarter", "Full
    /// Moon" or "Last Quarter", the names PhaseName gives), or empty when the file
    /// lists none that day.
    std::string name;
};

/// What the lists and the position command show of the Moon's phase.
struct MoonPhaseFacts {
    double illuminationPercent = 0;  ///< at the instant asked, 0..100
    double ageDays = 0;              ///< days since the last New Moon
    std::string phaseName;           ///< of the local day around the instant
};

/// The facts at jdUt, for the local day [dayStartUt, dayEndUt) that holds it,
/// from the position source of state (model or ephemeris). With listed (what the
/// event file lists on that day) the name is the listed phase, or on a day that
/// lists none the QuarterName; without it PhaseName decides from the source.
/// Throws what the source throws.
MoonPhaseFacts DescribeMoonPhase(const ChartState& source, double jdUt, double dayStartUt, double dayEndUt,
                                 const ListedPhase* listed = nullptr);
