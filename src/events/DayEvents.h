// Event data: the event markers, extreme circles and text lists of one redraw.
//
// All three read the selection from the window's controls (through ChartContext),
// query the event files through the redraw's row buffer, draw on the chart surface
// in twips and, for ShowDayEvents, write the date caption and the two lists (line
// breaks "\r\n"). Event times are shown in the local time of state.tzOffset.
#pragma once

#include <string>

#include "chart/ChartContext.h"
#include "events/EventDatabase.h"

// Phase band name of a phase angle in degrees: "Yellow", "Red", "Black" or "Green".
const char* PhaseBandName(double phaseAngle);

// Intraday chart only: vertical markers at the local times of the selected day's
// lunar events. Leaves the foreground black. Returns the title's date text
// (day caption, a blank, the month's name: "8 April").
std::string DrawIntradayEventMarkers(ChartContext& chart, EventFields& fields);

// Both charts: date caption, phase-period line, lunar and planetary lists of the
// selected day; on the intraday chart also the day's planetary extreme circles.
// Leaves foreground black and line width 1.
void ShowDayEvents(ChartContext& chart, EventFields& fields);

// Monthly chart only: a filled circle at the local time of each planetary extreme
// of the selected month.
void DrawMonthlyExtremeCircles(ChartContext& chart, EventFields& fields);
