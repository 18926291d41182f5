// Event data: the event markers, extreme circles and text lists of one redraw.
//
// All three read the selection from the window's controls (chart.selection),
// query the event files through the redraw's row buffer, draw on chart.surface in
// twips and, for ShowDayEvents, write the date caption and the two lists through
// chart.texts (line breaks "\r\n"). Event moments in the files are Julian dates on
// Universal Time; every mark and every listed time is in the local time of
// state.tzOffset. Positions are rounded to the nearest twip, halves to even.
//
// An event file that cannot serve its queries (missing, damaged, lacking a table,
// locked) or that breaks the data contract (EventDatabase::contractProblem, a
// row of the day's window without a numeric moment in its fourth column, a second
// row in one day's window of moon.db, a Moon's distance that does not start with
// a number) does not leave its list silently short: the list ends with one line
// naming the file and the fix (EventFileNote). With sound files the lists hold
// the events only.
#pragma once

#include <string>
#include <string_view>

#include "state/ChartContext.h"
#include "state/ChartPalette.h"
#include "events/EventDatabase.h"

// Phase band name of a phase angle in degrees, all bounds exclusive: "Yellow" for
// 105..140, else "Red" for 45..225, else "Black" for 285..320, else "Green".
const char* PhaseBandName(double phaseAngle);

// The local time of day of a moment t on the Julian-date scale, as "h:mm" (hours
// 0..23 without a leading zero). The time is rounded to the nearest second before
// hours and minutes are written: 16:59:59.6 shows as "17:00", and a moment less
// than half a second before midnight as "0:00".
std::string EventClockText(double dayFraction);

// The fault of the moon.db row that ReadEventRow put into fields for table (rows:
// its Rows().Count()), naming db's file and the table: a distance row whose
// information does not start with a number, which makes it neither apogee nor
// perigee. Empty when the row is sound or no row came.
std::string LunarRowProblem(const EventDatabase& db, std::string_view table, const EventFields& fields,
                            long rows);

// Intraday chart only: vertical markers, line width 2, at the local times of the
// selected day's lunar events (fullnew, distance, declination, latitude of moonDb).
// Expects fields to hold four empty slots. Leaves the foreground black. Returns the
// title's date text (day caption, a blank, the month's name: "8 April").
std::string DrawIntradayEventMarkers(ChartContext& chart, EventFields& fields);

// Both charts: date caption, phase-period line, lunar and planetary lists of the
// selected day; on the intraday chart (chartMode "H") also a filled circle for
// each of the day's planetary extremes. Leaves foreground black and line width 1.
void ShowDayEvents(ChartContext& chart, EventFields& fields);

// Monthly chart only: a filled circle, radius 45 at y 350, at the local time of
// each planetary extreme of the selected month, one day being plotWidth / n twips
// for a month of n days from plotLeft at local midnight of the 1st. A row whose
// fourth value lies more than a day outside the month gets no circle.
void DrawMonthlyExtremeCircles(ChartContext& chart, EventFields& fields);
