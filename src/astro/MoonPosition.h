// Astronomy: the closed-form Sun and Moon position model.
//
// Mean elements linear in the day number, one Newton step (at most ten) for the
// Moon's eccentric anomaly, twelve periodic terms in longitude, five in latitude
// and two in distance, then ecliptic to equatorial. Geocentric; angles in degrees,
// distances in astronomical units. Every sum and product is formed in the order the
// model gives: its results are fixed to the last digits.
#pragma once

#include "state/ChartState.h"

// Every quantity of one model evaluation, for tests and diagnostics.
struct MoonPositionDetail {
    double d;                                       // day number
    double wS, eS, MS, obliquity, LS, ES, lambdaS;  // Sun
    double N, i, w, a, e, M;                        // Moon's elements
    double E;                                       // eccentric anomaly
    int passes;                                     // Newton passes made (1..10)
    double r, v, lambda0, beta0;                    // unperturbed orbit position
    double LM, D, F;                                // arguments of the corrections
    double dLambda, dBeta, dR;                      // corrections
    double lambda, beta;                            // final ecliptic position (beta after the wrap)
    double distance, declination, phaseAngle;       // outputs
};

// Evaluates the model for the moment held in state (year, month, day, hour, minute,
// and the offset of the state's clock, ClockOf: tzOffset or the named zone's offset
// in force then); reads nothing else and writes nothing.
MoonPositionDetail ComputeMoonPositionDetail(const ChartState& state);

// Reads year, month, day, hour, minute and the clock's offset (as above); writes
// dayNumber, moonLatitude, moonDistance, moonDeclination and phaseAngle, and
// nothing else. The phase angle
// lies in 0..360 except near New Moons close to the March equinox, where it can
// reach -2.466..362.466.
void ComputeMoonPosition(ChartState& state);
