// Astronomy: calendar day numbers on Universal Time.
//
// The Julian date is the time axis of the event files (2000-01-01 0h UT is
// JD 2451544.5); the day number d of the position model counts days from
// 1999-12-31 0h UT and equals julianDate - 2451543.5. Both take the local civil
// moment of ChartState (year, month, day, hour, minute, all possibly past their
// usual ranges) and subtract the offset of the state's clock (ClockOf: tzOffset,
// or a named zone's offset in force at that local moment). Days are counted in the Gregorian calendar
// over the whole range 1900..2100.
#pragma once

#include "state/ChartState.h"

// Writes the Julian date (UT) of the moment held in state to state.julianDate.
void JulianDate(ChartState& state);

// The position model's day number of the moment held in state (days from
// 1999-12-31 0h UT), computed from the calendar terms to keep the full precision
// of the time of day.
double DayNumber(const ChartState& state);

// Days from 1970-01-01 to a Gregorian date; month and day may run past their
// ranges and are carried (day 32 of January is 1 February).
constexpr long DaysFromCivil(int year, int month, int day) {
    // The year counted from March, so that the leap day ends it.
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int mp = (month + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<long>(era) * 146097 + doe - 719468;
}

// Number of days of the month (1..12) in the Gregorian calendar: February has 28
// days, 29 in years divisible by 4, 28 in those divisible by 100, 29 in those
// divisible by 400 (the tests applied in this order).
constexpr int MonthLength(int year, int month) {
    switch (month) {
    case 4: case 6: case 9: case 11:
        return 30;
    case 2: {
        int days = 28;
        if (year % 4 == 0) days = 29;
        if (year % 100 == 0) days = 28;
        if (year % 400 == 0) days = 29;
        return days;
    }
    default:
        return 31;
    }
}
