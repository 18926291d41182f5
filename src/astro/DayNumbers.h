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

#include <compare>
#include <cstdint>

#include "state/ChartState.h"

// One civil date of the Gregorian calendar: 1900-01-01 to 2100-12-31 in practice.
struct CivilDate {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    auto operator<=>(const CivilDate&) const = default;
};

// The years the chart shows, and the events it reads: the window's year bar,
// selwick-cli's dates and the event files selwick-events writes by default.
inline constexpr int kFirstChartYear = 1900;
inline constexpr int kLastChartYear = 2100;
inline constexpr CivilDate kFirstChartDate{kFirstChartYear, 1, 1};
inline constexpr CivilDate kLastChartDate{kLastChartYear, 12, 31};

// The Julian date (UT) of 1970-01-01 0:00 UT, where Unix time and the day counts
// of DaysFromCivil begin.
inline constexpr double kUnixEpochJd = 2440587.5;

// The Julian date (UT) of the position model's day number 0, 1999-12-31 0h UT.
inline constexpr double kDayNumberEpochJd = 2451543.5;

// The name of month 1..12: "January" .. "December".
constexpr const char* MonthName(int month) {
    constexpr const char* kNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
    return kNames[month - 1];
}

// Writes the Julian date (UT) of the moment held in state to state.julianDate.
void JulianDate(ChartState& state);

// A local calendar day on the clock of a state: from its first local midnight to
// the next, 23, 24 or 25 hours later (JD, UT); the two are equal on a day the
// clock skipped.
struct LocalDaySpan {
    double startUt = 0;
    double endUt = 0;
};

// The local day year-month-day (day may run past the month's end) on the clock
// of clock (its tzOffset and localClock; nothing else of it is read).
LocalDaySpan LocalDayUt(const ChartState& clock, int year, int month, int day);

// A state on the clock of clock (its tzOffset and localClock) at the local
// midnight that starts year-month-day, its julianDate set: LocalDayUt's start.
ChartState LocalMidnight(const ChartState& clock, int year, int month, int day);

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

// a / b rounded towards minus infinity (b > 0): the day of a negative count of
// seconds or minutes lies before 1970.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// The Gregorian date of a day counted from 1970-01-01 (day 0; negative before it),
// the inverse of DaysFromCivil.
constexpr CivilDate CivilFromDays(std::int64_t days) {
    const std::int64_t z = days + 719468;
    const std::int64_t era = FloorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

// Number of days of the month (1..12) in the Gregorian calendar: February has 28
// days, 29 in years divisible by 4, 28 in those divisible by 100, 29 in those
// divisible by 400 (the tests applied in this order).
constexpr int MonthLength(int year, int month) {
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    case 2: {
        int days = 28;
        if (year % 4 == 0) days = 29;
        if (year % 100 == 0) days = 28;
        if (year % 400 == 0) days = 29;
        return days;
    }
    default: return 31;
    }
}
