// Main window: the readout under the pointer, the moment and the Moon's four
// values at a point of the plot.
//
// The pointer reaches the chart's geometry through PointerTwips alone: pixels of
// the picture box become twips from the chart's top-left corner, and everything
// after that reads the plot geometry that the last redraw wrote into ChartState
// (plotLeft, plotTop, plotWidth, plotHeight, columnWidth, columns). The moment
// under x is the one the curves were sampled at there: on the monthly chart local
// clock time from the 1st's midnight, columnWidth twips a day; on the intraday
// chart time elapsed from the selected day's first local midnight, columnWidth
// twips an hour. Times are taken to the whole minute, as the model takes them.
// The values come from the chart's own position source (the model or the
// ephemeris) and equal `selwick-cli position` at that local moment.
#pragma once

#include <QPointF>
#include <QString>

#include <optional>

#include "state/ChartState.h"

class ChartSelection;

// Twips from the chart's top-left corner of a pointer position given in pixels
// of the picture box (15 twips a pixel at the designed size).
QPointF PointerTwips(QPointF pixels);

// A local moment of the chart's clock.
struct ReadoutMoment {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    double offsetHours = 0;  // hours east of UT in force then
    double jdUt = 0;         // the instant, Julian date on UT
};

// What the readout shows for one point of the plot.
struct ChartReadout {
    ReadoutMoment moment;
    double phaseAngle = 0;       // degrees, 0..360
    const char* band = "";       // "Green", "Red", "Yellow" or "Black"
    double distanceAu = 0;
    double distanceKm = 0;
    double declination = 0;      // degrees
    double latitude = 0;         // degrees, ecliptic
    QString text;                // the line shown under the chart
};

// The local moment under the point (twips) of the chart whose geometry and
// clock chart holds, for the selection shown; nothing outside the plot's frame
// or before the first chart is drawn.
std::optional<ReadoutMoment> ReadoutMomentAt(const ChartState& chart, const ChartSelection& selection,
                                             QPointF twips);

// The readout at the point, or nothing outside the plot. Throws what the chart's
// position source throws.
std::optional<ChartReadout> ReadoutAt(const ChartState& chart, const ChartSelection& selection,
                                      QPointF twips);

// The chart's clock at a moment as the readout writes it: the named zone's
// abbreviation ("CEST"), else "UT", "UT+1", "UT-5", "UT+5:30".
QString ZoneAbbreviation(const ChartState& chart, const ReadoutMoment& moment);
