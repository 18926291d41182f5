#include "astro/DayNumbers.h"

#include <cmath>
#include <cstdint>

namespace {

// The calendar terms shared by the Julian date and the day number. The classic
// formula 367y - floor(7(y + A) / 4) + floor(275m / 9) takes every fourth year as a
// leap year, which is right from 1900-03-01 to 2100-02-28 only; gregorianDays puts
// back the century days it miscounts (+1 for January and February 1900, -1 from
// March 2100) so that the count is Gregorian over 1900..2100.
struct CalendarTerms {
    double b;
    double c;
    int gregorianDays;
};

CalendarTerms Terms(const ChartState& s) {
    const int a = static_cast<int>(std::floor((s.month + 9) / 12.0));
    const double b = std::floor(7.0 * (s.year + a) / 4);
    const double c = std::floor(275 * s.month / 9.0);
    // Year counted from March: January and February belong to the year before.
    const int marchYear = s.year - (a == 0 ? 1 : 0);
    const int centuryDays = marchYear / 100 - marchYear / 400;  // 15 for March 1900 .. Feb 2100
    return {b, c, 15 - centuryDays};
}

// (hour - offset) / 24, the offset coming from the state's clock: for a fixed
// offset, tzOffset widened from single precision.
double DayFraction(const ChartState& s) { return (static_cast<double>(s.hour) - ClockOf(s).OffsetAtLocal(s)) / 24; }

}  // namespace

void JulianDate(ChartState& s) {
    const CalendarTerms t = Terms(s);
    const std::int32_t years = 367 * s.year;
    // Added left to right: the whole-day terms are exact, so the result is fixed
    // to the last digit by the order of the two fractional terms.
    s.julianDate = static_cast<double>(years) - t.b + t.c + (s.day + t.gregorianDays) + 1721013.5 + DayFraction(s) +
                   s.minute / 1440.0;
}

ChartState LocalMidnight(const ChartState& clock, int year, int month, int day) {
    ChartState s;
    s.tzOffset = clock.tzOffset;
    s.localClock = clock.localClock;
    s.year = year;
    s.month = static_cast<std::int16_t>(month);
    s.day = static_cast<std::int16_t>(day);
    JulianDate(s);
    return s;
}

LocalDaySpan LocalDayUt(const ChartState& clock, int year, int month, int day) {
    const ChartState s = LocalMidnight(clock, year, month, day);
    return {s.julianDate, ClockOf(s).MidnightAfter(s, s.julianDate, 1)};
}

double DayNumber(const ChartState& s) {
    const CalendarTerms t = Terms(s);
    const std::int32_t years = 367 * (s.year - 2000);
    return static_cast<double>(years) - t.b + t.c + (s.day + t.gregorianDays) + 3470 + DayFraction(s) +
           s.minute / 1440.0;
}
