// Chart: what one redraw works on. The window, selwick-cli and the tests each
// build one over their own surface, selection and text sinks.
#pragma once

#include "state/ChartControls.h"
#include "state/ChartState.h"

class ChartSurface;

struct ChartContext {
    ChartState& state;
    ChartSurface& surface;
    const ChartSelection& selection;
    DayEventTexts& texts;
};
