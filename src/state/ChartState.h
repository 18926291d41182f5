// Chart state: the main window's single state record, shared by every subsystem.
//
// Conventions used throughout Selwick:
//  - angles are doubles in degrees; the Moon's distance is in astronomical units;
//  - Julian dates are on Universal Time (2000-01-01 00:00:00 UT is JD 2451544.5);
//  - local time minus tzOffset (hours, east positive) is Universal Time;
//  - a date-time value counts days from 1899-12-30 0:00, the time of day as its fraction;
//  - chart coordinates are twips (15 to a pixel) from the chart's top-left corner, y down.
//
// The record is plain data with no dependencies, so that astro, events and chart
// can all see it without a library cycle. The fields keep their declared order and
// widths; everything is zero or empty when the record is created.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "state/LocalClock.h"
#include "state/MoonHorizon.h"
#include "state/PositionSource.h"

class EventDatabase;

struct ChartState {
    // The moment to compute (local civil date, hours and minutes past its midnight).
    std::int32_t year = 0;
    std::int16_t month = 0;
    std::int16_t day = 0;
    std::int32_t hour = 0;    // may run past 23: the monthly sampling walks a month in hours
    std::int32_t minute = 0;  // may run past 59: the intraday sampling walks a day in minutes
    double dayNumber = 0;     // days from 1999-12-31 0h UT, written by ComputeMoonPosition
    double julianDate = 0;    // Julian date (UT) of the moment, written by JulianDate
    float tzOffset = 0;       // hours east of UT: whole hours -12..12, and 5.5

    // Chart mode and plot geometry (twips).
    std::int16_t columns = 0;  // month length in the monthly chart, 24 intraday, 0 before start-up
    std::int16_t scaleMax = 0;
    std::int16_t plotWidth = 0;
    std::int16_t plotHeight = 0;
    std::int16_t plotLeft = 0;
    std::int16_t plotTop = 0;
    std::int16_t columnWidth = 0;

    // Event texts of the selected day.
    std::string phaseText;
    std::string phaseColorStart;
    std::string phaseColorEnd;
    std::string lunarEventsText;
    std::string planetEventsText;

    // The Moon's position of the last ComputeMoonPosition (or position source) call.
    double moonDeclination = 0;  // degrees
    double moonLatitude = 0;     // degrees, ecliptic
    double moonDistance = 0;     // astronomical units
    double phaseAngle = 0;       // degrees, Moon's longitude minus the Sun's

    std::string chartMode;  // "D" monthly, "H" intraday, empty until start-up ends

    // The two open event databases (unset until OpenEventDatabases).
    std::shared_ptr<EventDatabase> moonDb;
    std::shared_ptr<EventDatabase> planetsDb;
    std::string queryText;  // SQL text of the most recent query

    double eventTime = 0;  // local time of the event being handled, on the Julian-date scale

    // Where tzOffset comes from: unset for the fixed offset itself, or a named
    // time zone (src/zones). Read it through ClockOf.
    std::shared_ptr<const LocalClock> localClock;

    // Where the samples' positions come from: unset for the closed-form model
    // itself, or the ephemeris (src/ephemeris). Read it through PositionSourceOf
    // (src/astro/ModelPositionSource.h).
    std::shared_ptr<const PositionSource> positionSource;

    // Where the user is: unset when no place is set (the designed program, which
    // knows none), or the Moon's horizon at the chosen place (src/ephemeris).
    std::shared_ptr<const MoonHorizon> moonHorizon;

    // The civil clock at the place: the named zone of its city, or for typed
    // coordinates of the nearest city (src/zones/ZoneCities.h, PlaceZoneName);
    // unset when none is known.
    // Where its offset differs from the chart clock's, the horizon's lines name
    // the chart's zone.
    std::shared_ptr<const LocalClock> placeClock;
};

/// The clock of state: its named zone, or the fixed offset tzOffset.
inline const LocalClock& ClockOf(const ChartState& state) {
    return state.localClock ? *state.localClock : FixedOffsetClock::Instance();
}

inline double FixedOffsetClock::OffsetAtLocal(const ChartState& state) const {
    return static_cast<double>(state.tzOffset);
}
