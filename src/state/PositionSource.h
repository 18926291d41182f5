// Where a sample's position comes from: the chart's closed-form model or the
// ephemeris.
//
// Every sample of the curves, and the phase band of the selected day, asks one
// question of one interface: the Moon's phase angle, distance, declination and
// ecliptic latitude at the local moment held in ChartState. The designed answer is
// the closed-form model of src/astro (ComputeMoonPosition, exactly as it has always
// been called); src/ephemeris answers from Swiss Ephemeris with the DE431 files,
// under the definitions of the event files. Everything the chart does with the
// values afterwards (chart values, colour bands, ticks, texts) is the same code.
//
// Units as in ChartState: degrees, astronomical units, day numbers from 1999-12-31
// 0h UT.
#pragma once

#include <string>

struct ChartState;

class PositionSource {
public:
    virtual ~PositionSource() = default;

    /// Takes the local moment held in state (year, month, day, hour, minute, with
    /// the offset of the state's clock) and writes dayNumber, moonLatitude,
    /// moonDistance, moonDeclination and phaseAngle, and nothing else. Throws
    /// std::runtime_error when the source cannot give a position for that moment.
    virtual void Compute(ChartState& state) const = 0;

    /// Text appended to the chart's title line so that a saved or printed chart
    /// says where its curves came from: empty for the designed model.
    virtual std::string TitleNote() const = 0;
};
