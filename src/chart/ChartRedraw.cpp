// The whole redraw: grid, sampled curves, turning-point ticks, title, watermark,
// then the event markers, lists and circles.
#include "chart/ChartRedraw.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "astro/DayNumbers.h"
#include "astro/ModelPositionSource.h"
#include "chart/ChartMath.h"
#include "chart/ChartSamples.h"
#include "chart/VectorState.h"
#include "events/DayEvents.h"
#include "events/EventDatabase.h"
#include "events/EventReads.h"
#include "surface/ChartSurface.h"

namespace {

constexpr float kTitleX = 4000;
constexpr float kTitleY = 50;
constexpr float kWatermarkX = 7700;
constexpr float kWatermarkY = 5630;
const char* const kWatermark = "\u00A9 Selwick";

void FillSample(ChartState& s, long i, double momentXTwips, ChartSample& sample) {
    // The plotting between two samples runs through Qt's image code.
    chart::ClearUpperVectorState();
    PositionSourceOf(s).Compute(s);
    sample.index = i;
    sample.xTwips = static_cast<float>(s.plotLeft + 15.0 * i);
    sample.momentXTwips = momentXTwips;
    sample.declinationValue = chart::DeclinationValue(s.moonDeclination);
    sample.latitudeValue = chart::LatitudeValue(s.moonLatitude);
    sample.distanceValue = chart::DistanceValue(s.moonDistance);
    sample.phaseValue = chart::PhaseValue(s.phaseAngle);
}

// One dot of a curve: at the chart's pixel for the raster, with the sample's
// moment and unrounded height for surfaces finer than the chart's pixels.
void PlotValue(const ChartState& s, ChartSurface& g, const ChartSample& sample, double value) {
    const double exactY = chart::ChartYExact(s.plotTop, s.plotHeight, value);
    g.CurveDot(sample.xTwips, static_cast<float>(chart::ChartY(s.plotTop, s.plotHeight, value)), sample.momentXTwips,
               exactY);
}

void PlotSample(ChartContext& chart, const ChartSample& sample, bool declination, bool latitude) {
    const ChartState& s = chart.state;
    ChartSurface& g = chart.surface;
    if (declination) {
        g.ForeColor(chart::kMagenta);
        g.DrawWidth(1);
        PlotValue(s, g, sample, sample.declinationValue);
    }
    if (latitude) {
        g.ForeColor(chart::kBlue);
        g.DrawWidth(1);
        PlotValue(s, g, sample, sample.latitudeValue);
    }
    g.ForeColor(chart::kCyan);
    g.DrawWidth(2);
    PlotValue(s, g, sample, sample.distanceValue);
    g.ForeColor(chart::PhaseBandColor(s.phaseAngle));
    g.DrawWidth(2);
    PlotValue(s, g, sample, sample.phaseValue);
}

void PrintTitleAndWatermark(ChartSurface& g, const std::string& title) {
    g.CurrentX(kTitleX);
    g.CurrentY(kTitleY);
    g.Print(title);
    g.ForeColor(chart::kWatermarkGrey);
    g.CurrentX(kWatermarkX);
    g.CurrentY(kWatermarkY);
    g.Print(kWatermark);
    g.ForeColor(chart::kBlack);
}

// Puts another clock into the state for one scope.
class ClockSwap {
public:
    ClockSwap(ChartState& s, std::shared_ptr<const LocalClock> clock)
        : s_(s), saved_(std::exchange(s.localClock, std::move(clock))) {}
    ~ClockSwap() { s_.localClock = std::move(saved_); }
    ClockSwap(const ClockSwap&) = delete;
    ClockSwap& operator=(const ClockSwap&) = delete;

private:
    ChartState& s_;
    std::shared_ptr<const LocalClock> saved_;
};

// The monthly curves with their turning-point ticks.
void DrawMonthlyCurves(ChartContext& chart, bool declination, bool latitude) {
    ChartSurface& g = chart.surface;
    chart::TurningPointTracker phase, distance, declinationTracker, latitudeTracker;
    using Tick = chart::TurningPointTracker::Tick;
    SampleChart(chart.state, chart.selection, [&](const ChartSample& sample) {
        PlotSample(chart, sample, declination, latitude);
        const float x = sample.xTwips;
        g.DrawWidth(2);
        // The phase tracker picks its colour by the kind of extreme: green after a
        // New Moon (maximum), red after a Full Moon (minimum).
        switch (phase.step(sample.index, sample.phaseValue)) {
        case Tick::AfterMaximum:
            g.ForeColor(chart::kGreen);
            g.Line(x, chart::kPhaseMarkerTop, x, chart::kMarkerBottom);
            break;
        case Tick::AfterMinimum:
            g.ForeColor(chart::kRed);
            g.Line(x, chart::kPhaseMarkerTop, x, chart::kMarkerBottom);
            break;
        case Tick::None: break;
        }
        g.ForeColor(chart::kCyan);
        if (distance.step(sample.index, sample.distanceValue) != Tick::None) {
            g.Line(x, chart::kDistanceMarkerTop, x, chart::kMarkerBottom);
        }
        if (declination) {
            g.ForeColor(chart::kMagenta);
            if (declinationTracker.step(sample.index, sample.declinationValue) != Tick::None) {
                g.Line(x, chart::kAngleMarkerTop, x, chart::kMarkerBottom);
            }
        }
        if (latitude) {
            g.ForeColor(chart::kBlue);
            if (latitudeTracker.step(sample.index, sample.latitudeValue) != Tick::None) {
                g.Line(x, chart::kAngleMarkerTop, x, chart::kMarkerBottom);
            }
        }
    });
}

// The intraday chart's altitude curve at the state's place: a dashed horizon
// line, the topocentric apparent altitude at every sample (UT instants), markers
// at the day's rises and sets in the event markers' margin, the curve's name in
// its colour at the plot's top right, as the legend of a saved chart, and its
// degrees right of the chart's scale numbers, beside every other one (100 is 90°).
constexpr float kHorizonMarkerTop = 510;
constexpr float kDashTwips = 120;
constexpr float kDegreeScaleTwips = 600;       // from the plot's right edge; the scale's numbers stand at 240
constexpr double kScaleLabelRaiseTwips = 105;  // a scale number's top above its line, as the grid's

float Y(const ChartState& s, double value) { return static_cast<float>(chart::ChartY(s.plotTop, s.plotHeight, value)); }

struct AltitudeSample {
    float xTwips;
    double jdUt;
};

void DrawAltitudeCurve(ChartContext& chart, const std::vector<AltitudeSample>& samples) {
    ChartState& s = chart.state;
    ChartSurface& g = chart.surface;
    const MoonHorizon& horizon = *s.moonHorizon;
    std::vector<double> altitudes;
    HorizonSpan span;
    try {
        for (const AltitudeSample& sample : samples) altitudes.push_back(horizon.AltitudeAt(sample.jdUt));
        if (!samples.empty()) span = horizon.EventsBetween(samples.front().jdUt - 3.0 / 1440, samples.back().jdUt);
    } catch (const std::exception&) {
        return;  // the lists name the failure ("Moonrise and moonset unavailable: ...")
    }
    g.ForeColor(chart::kOrange);
    g.DrawWidth(1);
    const float horizonY = Y(s, 0);
    const float right = static_cast<float>(s.plotLeft + s.plotWidth);
    for (float x = s.plotLeft; x < right; x += 2 * kDashTwips)
        g.Line(x, horizonY, std::min(x + kDashTwips, right), horizonY);
    g.DrawWidth(2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double value = chart::AltitudeValue(altitudes[i]);
        g.CurveDot(samples[i].xTwips, Y(s, value), samples[i].xTwips,
                   chart::ChartYExact(s.plotTop, s.plotHeight, value));
    }
    if (!samples.empty()) {
        const double first = samples.front().jdUt;
        const double last = samples.back().jdUt;
        const float x0 = samples.front().xTwips;
        const float x1 = samples.back().xTwips;
        for (const HorizonEvent& e : span.events) {
            if (e.kind == HorizonEvent::Kind::Transit || last <= first) continue;
            const float x =
                static_cast<float>(chart::RoundHalfEven(x0 + (e.jdUt - first) / (last - first) * (x1 - x0)));
            g.Line(x, kHorizonMarkerTop, x, chart::kMarkerBottom);
        }
    }
    g.CurrentX(right - 900);
    g.CurrentY(static_cast<float>(s.plotTop + 60));
    g.Print("Altitude");
    // The grid's scale lines stand an eighth of the plot apart, 100 at the top.
    for (int line = 0; line <= 8; line += 2) {
        g.CurrentX(right + kDegreeScaleTwips);
        g.CurrentY(static_cast<float>(s.plotTop - kScaleLabelRaiseTwips + s.plotHeight / 8.0 * line));
        g.Print(std::to_string(90 - 45 * line / 2) + "\u00B0");
    }
    g.ForeColor(chart::kBlack);
    g.DrawWidth(1);
}

}  // namespace

void SampleChart(ChartState& s, const ChartSelection& selection,
                 const std::function<void(const ChartSample&)>& onSample) {
    ChartSample sample;
    if (s.chartMode == "D") {
        const long last = chart::SampleCount(selection.monthLength(), s.columnWidth);
        s.day = 1;
        s.month = static_cast<std::int16_t>(selection.monthIndex() + 1);
        s.year = static_cast<std::int32_t>(chart::CaptionNumber(selection.yearCaption()));
        s.minute = 0;
        for (long i = 1; i <= last; ++i) {
            s.hour = chart::SampleHour(i, s.columnWidth);
            // A column is a day.
            FillSample(s, i, s.plotLeft + s.hour * (s.columnWidth / 24.0), sample);
            onSample(sample);
        }
    } else if (s.chartMode == "H") {
        s.day = static_cast<std::int16_t>(chart::CaptionNumber(selection.dayCaption()));
        s.month = static_cast<std::int16_t>(selection.monthIndex() + 1);
        s.year = static_cast<std::int32_t>(chart::CaptionNumber(selection.yearCaption()));
        s.hour = 0;
        s.minute = 0;
        // The day is walked in elapsed time from its first local midnight, at that
        // midnight's offset, so that a clock change neither leaves a gap nor turns
        // the curves back; the day has as many samples as minutes / 3 (480 on a day
        // of 24 hours, 460 or 500 on a day of a one-hour change).
        const LocalClock& clock = ClockOf(s);
        const long last = chart::SampleCount(24, s.columnWidth) * clock.DayMinutes(s, s.year, s.month, s.day) / 1440;
        const ClockSwap swap(s, std::make_shared<ConstantOffsetClock>(clock.OffsetAtLocal(s)));
        for (long i = 1; i <= last; ++i) {
            s.minute = chart::SampleMinute(i, s.columnWidth);
            // A column is an hour.
            FillSample(s, i, s.plotLeft + s.minute * (s.columnWidth / 60.0), sample);
            onSample(sample);
        }
    }
}

void RedrawChart(ChartContext& chart) {
    ChartState& s = chart.state;
    const ChartSelection& sel = chart.selection;
    ChartSurface& g = chart.surface;

    s.phaseText.clear();
    s.planetEventsText.clear();
    EventFields eventFields{};

    DrawChartGrid(chart);

    // The curve options are read once per redraw, like the rest of the selection.
    const bool declination = sel.showDeclination();
    const bool latitude = sel.showLatitude();
    // Empty for the closed-form model; a saved chart of another source names it.
    const std::string sourceNote = PositionSourceOf(s).TitleNote();
    if (s.chartMode == "D") {
        DrawMonthlyCurves(chart, declination, latitude);
        g.ForeColor(chart::kBlack);
        PrintTitleAndWatermark(g, sel.monthText() + " " + sel.yearCaption() + sourceNote);
    } else if (s.chartMode == "H") {
        // With a place and Show Altitude, the samples' instants for the altitude curve.
        const bool altitude = s.moonHorizon && sel.showAltitude();
        std::vector<AltitudeSample> altitudeSamples;
        SampleChart(s, sel, [&](const ChartSample& sample) {
            PlotSample(chart, sample, declination, latitude);
            if (altitude) altitudeSamples.push_back({sample.xTwips, s.dayNumber + kDayNumberEpochJd});
        });
        if (altitude) DrawAltitudeCurve(chart, altitudeSamples);
        const std::string skipped = SkippedDayNote(s, sel);
        if (!skipped.empty()) {
            g.CurrentX(static_cast<float>(s.plotLeft + 300));
            g.CurrentY(static_cast<float>(s.plotTop + 300));
            g.Print(skipped);
        }
        const std::string dateText = DrawIntradayEventMarkers(chart, eventFields);
        PrintTitleAndWatermark(g, dateText + " " + sel.yearCaption() + sourceNote);
    }

    ShowDayEvents(chart, eventFields);
    if (s.chartMode == "D") DrawMonthlyExtremeCircles(chart, eventFields);
}
