// Julian dates on Universal Time and their calendar text.
// JD 2440587.5 is 1970-01-01 00:00:00 UT; the calendar is the proleptic Gregorian one.
#pragma once

#include <cstdint>
#include <string>

namespace selwick::eventgen {

/// Whole seconds since 1970-01-01 00:00:00 UT nearest to jdUt (halves away from zero).
std::int64_t SecondsFromJd(double jdUt);

/// Julian date of a whole number of seconds since 1970-01-01 00:00:00 UT.
double JdFromSeconds(std::int64_t seconds);

/// jdUt rounded to the nearest whole second.
double RoundJdToSecond(double jdUt);

/// Julian date of year-month-day 0:00 UT.
double JdFromDate(int year, int month, int day);

/// "YYYY-MM-DD HH:MM:SS" of jdUt rounded to the whole second.
std::string UtcText(double jdUt);

}  // namespace selwick::eventgen
