// Chart: the pure arithmetic of the grid and the curves, kept apart from the
// drawing so that it can be checked on its own.
//
// Chart values put each curve's usual range on about -100..100; positions are
// twips; every fractional value that becomes an integer is rounded to the
// nearest integer with halves to the even one.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "astro/DayNumbers.h"
#include "state/ChartPalette.h"

namespace chart {

// Chart values, in double precision from the model's outputs.
inline double DeclinationValue(double declinationDegrees) { return declinationDegrees / 0.286; }
inline double LatitudeValue(double latitudeDegrees) { return latitudeDegrees / 0.052; }
inline double DistanceValue(double distanceAu) { return (distanceAu - 0.00255013368) * 586666.651022; }
// 100 at New Moon (0 or 360 degrees), 0 at the quarters, -100 at Full Moon.
inline double PhaseValue(double phaseAngle) { return (std::fabs(180 - phaseAngle) - 90) / 0.9; }
// The Moon's altitude at a place, -90..90 degrees, on the chart's -100..100.
inline double AltitudeValue(double altitudeDegrees) { return altitudeDegrees / 0.9; }

// Height (twips, unrounded) of chart value v on a plot from plotTop down
// plotHeight twips: the middle line for 0, the frame's edges for +-102.
inline double ChartYExact(std::int16_t plotTop, std::int16_t plotHeight, double v) {
    const double half = plotHeight / 2.0;
    return plotTop + half - half * (v / 102);
}
// The same height rounded to whole twips, as the chart's pixels are placed.
inline long ChartY(std::int16_t plotTop, std::int16_t plotHeight, double v) {
    return RoundHalfEven(ChartYExact(plotTop, plotHeight, v));
}

// Follows one curve through the monthly samples and says where a turning point
// has just been passed. A tick stands at the first sample after the extreme; the
// tracker starts following only once the curve, from the second sample on, falls
// while below 0 or rises while above 0.
class TurningPointTracker {
public:
    enum class Tick { None, AfterMaximum, AfterMinimum };

    // Sample i (from 1) with chart value current; the previous value is the one
    // given to the last step, 0 before the first.
    Tick step(long i, double current) {
        Tick tick = Tick::None;
        const double p = previous_;
        const double c = current;
        if (state_ == -1 && p > c) {
            tick = Tick::AfterMaximum;
            state_ = 1;
        } else if (state_ == 0 && p > c) {
            if (i > 1 && c < 0) state_ = 1;
        } else if (state_ == 1 && p < c) {
            tick = Tick::AfterMinimum;
            state_ = -1;
        } else if (state_ == 0 && p < c) {
            if (i > 1 && c > 0) state_ = -1;
        }
        previous_ = current;
        return tick;
    }
    // 0 not yet following, +1 falling, -1 rising.
    int state() const { return state_; }

private:
    double previous_ = 0;
    int state_ = 0;
};

// Samples: columnWidth / 15 per column. The last sample index of a chart of
// `columns` columns, formed as columns x s - 1 rounded, plus 1.
inline long SampleCount(int columns, std::int16_t columnWidth) {
    const double perColumn = columnWidth / 15.0;
    return RoundHalfEven(columns * perColumn - 1) + 1;
}
// Hour (past the month's first local midnight) of monthly sample i.
inline std::int32_t SampleHour(long i, std::int16_t columnWidth) {
    return static_cast<std::int32_t>(RoundHalfEven(24 / (columnWidth / 15.0) * i));
}
// Minute (past the day's local midnight) of intraday sample i.
inline std::int32_t SampleMinute(long i, std::int16_t columnWidth) {
    return static_cast<std::int32_t>(RoundHalfEven(60 / (columnWidth / 15.0) * i));
}

// The day serial of 1970-01-01, where DaysFromCivil counts from.
inline constexpr long kUnixEpochDaySerial = 25569;

// Days from 1899-12-30 (day 0) to a Gregorian date; month and day may run past
// their ranges and are carried.
inline long DaySerial(int year, int month, int day) { return DaysFromCivil(year, month, day) + kUnixEpochDaySerial; }

// Saturday (remainder 0) or Sunday (remainder 1) of the day count from 1899-12-30.
inline bool IsWeekendDay(int year, int month, int day) {
    const long r = DaySerial(year, month, day) % 7;
    return r == 0 || r == 1;
}

// A control's caption as a whole number, 0 when it holds none.
inline long CaptionNumber(const std::string& caption) { return std::strtol(caption.c_str(), nullptr, 10); }

}  // namespace chart
