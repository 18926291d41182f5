#include "UtTime.h"

#include <cmath>
#include <cstdio>

#include "astro/DayNumbers.h"

namespace selwick::eventgen {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

}  // namespace

std::int64_t SecondsFromJd(double jdUt) {
    return std::llround((jdUt - kUnixEpochJd) * static_cast<double>(kSecondsPerDay));
}

double JdFromSeconds(std::int64_t seconds) {
    // Whole days and the second of the day are added separately, so that the
    // day part stays exact.
    const std::int64_t days = FloorDiv(seconds, kSecondsPerDay);
    const std::int64_t secondOfDay = seconds - days * kSecondsPerDay;
    return kUnixEpochJd + static_cast<double>(days) +
           static_cast<double>(secondOfDay) / static_cast<double>(kSecondsPerDay);
}

double RoundJdToSecond(double jdUt) { return JdFromSeconds(SecondsFromJd(jdUt)); }

double JdFromDate(int year, int month, int day) {
    return kUnixEpochJd + static_cast<double>(DaysFromCivil(year, month, day));
}

std::string UtcText(double jdUt) {
    const std::int64_t seconds = SecondsFromJd(jdUt);
    const std::int64_t days = FloorDiv(seconds, kSecondsPerDay);
    const std::int64_t secondOfDay = seconds - days * kSecondsPerDay;
    const CivilDate date = CivilFromDays(days);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date.year, date.month, date.day,
                  static_cast<int>(secondOfDay / 3600), static_cast<int>(secondOfDay / 60 % 60),
                  static_cast<int>(secondOfDay % 60));
    return text;
}

}  // namespace selwick::eventgen
