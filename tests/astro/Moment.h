// A ChartState holding one local moment, for the astronomy tests.
#pragma once

#include <cstdint>

#include "state/ChartState.h"

inline ChartState Moment(int year, int month, int day, int hour = 0, int minute = 0, float tz = 0) {
    ChartState s;
    s.year = year;
    s.month = static_cast<std::int16_t>(month);
    s.day = static_cast<std::int16_t>(day);
    s.hour = hour;
    s.minute = minute;
    s.tzOffset = tz;
    return s;
}
