#include "UtTime.h"

#include <cmath>
#include <cstdio>

namespace selwick::eventgen {
namespace {

constexpr double kUnixEpochJd = 2440587.5;
constexpr std::int64_t kSecondsPerDay = 86400;

// Days since 1970-01-01 of a Gregorian date, and back (H. Hinnant's algorithms,
// exact for every date in integer arithmetic).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day)
{
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(std::int64_t days, std::int64_t &year, int &month, int &day)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    year = yearOfEra + era * 400 + (month <= 2);
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

} // namespace

std::int64_t SecondsFromJd(double jdUt)
{
    return std::llround((jdUt - kUnixEpochJd) * static_cast<double>(kSecondsPerDay));
}

double JdFromSeconds(std::int64_t seconds)
{
    // Whole days and the second of the day are added separately, so that the
    // day part stays exact.
    const std::int64_t days = FloorDiv(seconds, kSecondsPerDay);
    const std::int64_t secondOfDay = seconds - days * kSecondsPerDay;
    return kUnixEpochJd + static_cast<double>(days) +
           static_cast<double>(secondOfDay) / static_cast<double>(kSecondsPerDay);
}

double RoundJdToSecond(double jdUt)
{
    return JdFromSeconds(SecondsFromJd(jdUt));
}

double JdFromDate(int year, int month, int day)
{
    return kUnixEpochJd + static_cast<double>(DaysFromCivil(year, month, day));
}

std::string UtcText(double jdUt)
{
    const std::int64_t seconds = SecondsFromJd(jdUt);
    const std::int64_t days = FloorDiv(seconds, kSecondsPerDay);
    const std::int64_t secondOfDay = seconds - days * kSecondsPerDay;
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
    CivilFromDays(days, year, month, day);
    char text[40];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02d %02d:%02d:%02d", static_cast<long long>(year), month, day,
                  static_cast<int>(secondOfDay / 3600), static_cast<int>(secondOfDay / 60 % 60),
                  static_cast<int>(secondOfDay % 60));
    return text;
}

} // namespace selwick::eventgen
