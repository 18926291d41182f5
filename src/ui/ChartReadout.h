// Main window: the readout under the pointer, the moment and the Moon's four
// values at a point of the plot, and the event of a tick, marker or circle above it.
//
// The pointer reaches the chart's geometry through ChartPicture::twipsAt alone:
// pixels of the picture box, at whatever size the window gives it, become twips
// from the chart's top-left corner, and everything
// after that reads the plot geometry that the last redraw wrote into ChartState
// (plotLeft, plotTop, plotWidth, plotHeight, columnWidth, columns). The moment
// under x is the one the curves were sampled at there: on the monthly chart local
// clock time from the 1st's midnight, columnWidth twips a day; on the intraday
// chart time elapsed from the selected day's first local midnight, columnWidth
// twips an hour. Times are taken to the whole minute, as the model takes them.
// The values come from the chart's own position source (the model or the
// ephemeris) and equal `selwick-cli position` at that local moment. On the
// intraday chart with Show Altitude (and so a place) the readout adds the Moon's
// altitude there, from the state's MoonHorizon, as the altitude curve draws it.
#pragma once

#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

#include "state/ChartPalette.h"
#include "state/ChartState.h"

class ChartSelection;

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
    double phaseAngle = 0;  // degrees, 0..360
    const char* band = "";  // PhaseBandName: "Green", "Red", "Yellow" or "Black"
    double distanceAu = 0;
    double distanceKm = 0;
    double declination = 0;  // degrees
    double latitude = 0;     // degrees, ecliptic
    // Apparent topocentric altitude at the place, degrees: only where the chart
    // draws the altitude curve, and when the horizon source can serve the moment.
    std::optional<double> altitude;
    QString text;  // the line shown under the chart
};

// The local moment under the point (twips) of the chart whose geometry and
// clock chart holds, for the selection shown; nothing outside the plot's frame
// or before the first chart is drawn.
std::optional<ReadoutMoment> ReadoutMomentAt(const ChartState& chart, const ChartSelection& selection, QPointF twips);

// The readout at the point, or nothing outside the plot. Throws what the chart's
// position source throws.
std::optional<ChartReadout> ReadoutAt(const ChartState& chart, const ChartSelection& selection, QPointF twips);

// A tick, marker or circle above the plot, and the event it stands for.
struct ChartMark {
    double xTwips = 0;
    double topTwips = 0;  // the band the mark is drawn in, y down
    double bottomTwips = 0;
    QString text;  // "Full Moon, 356520 km: Wed 28 April 2010, 12:18 UT"
};

// The marks of the chart shown, read from the state's event files over the month
// (monthly chart) or the selected day (intraday chart): the phase, apsis,
// declination and latitude events where the chart draws their ticks or markers
// (declination and latitude ticks of the monthly chart only while their curves
// are shown), and the planets' extremes where it draws their circles. Empty when
// the files cannot be read.
std::vector<ChartMark> ChartMarks(const ChartState& chart, const ChartSelection& selection);

// The text of the mark under the point (twips): the nearest whose band holds y and
// whose x lies within the tolerance (the monthly ticks stand at the model's turning
// points, which may lie hours from the event file's); nothing when none is near.
std::optional<QString> MarkAt(const std::vector<ChartMark>& marks, QPointF twips);

// The chart's clock at a moment as the readout writes it: the named zone's
// abbreviation ("CEST"), else "UT", "UT+1", "UT-5", "UT+5:30".
QString ZoneAbbreviation(const ChartState& chart, const ReadoutMoment& moment);
