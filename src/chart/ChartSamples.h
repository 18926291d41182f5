// Chart: the sampling of the positions behind the curves.
#pragma once

#include <functional>

#include "state/ChartControls.h"
#include "state/ChartState.h"

// One sample of the curves, right after its position call (the state's position
// source: the closed-form model unless the state names another): the state's
// moment and position fields describe it while the callback runs.
struct ChartSample {
    long index = 0;    // from 1
    float xTwips = 0;  // plotLeft + 15 x index
    // Where the sample's own moment lies on the time axis (twips): the monthly
    // samples fall on whole hours, so this is up to half an hour off xTwips.
    double momentXTwips = 0;
    double declinationValue = 0;
    double latitudeValue = 0;
    double distanceValue = 0;
    double phaseValue = 0;
};

// Walks the samples of the chart mode in state.chartMode over the geometry that
// DrawChartGrid last wrote: monthly ("D") 16 a day from 1:30 on the 1st to the
// midnight that ends the month, intraday ("H") every 3 minutes from 0:03 to 24:00
// of the selected day. Sets the moment fields and asks the state's position source
// before each onSample. Any other mode has no samples.
void SampleChart(ChartState& state, const ChartSelection& selection,
                 const std::function<void(const ChartSample&)>& onSample);
