// Chart: the frame and grid, and the whole redraw of the monthly or intraday chart.
#pragma once

#include "state/ChartContext.h"

// Erases the surface, writes the plot geometry for state.columns into the state and
// draws frame, scales, column numbers, weekend shading and inner grid. Leaves the
// foreground black.
void DrawChartGrid(ChartContext& chart);

// Draws the whole chart for the current selection and state.chartMode: grid,
// sampled curves, turning-point ticks (monthly), event markers (intraday), title,
// watermark, lists and extreme circles. Runs to its end; reads the selection afresh.
void RedrawChart(ChartContext& chart);
