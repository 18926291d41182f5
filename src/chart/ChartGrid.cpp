// The chart's frame, scales, column numbers, weekend shading and inner grid.
//
// Geometry fields are 16-bit integers; products with a loop counter and the
// halves and eighths of plotHeight are formed in double precision, sums of fields
// and small constants in 16-bit arithmetic, and every coordinate reaches the
// surface as a single-precision number of twips.
#include <cstdint>

#include "astro/DayNumbers.h"
#include "chart/ChartMath.h"
#include "chart/ChartRedraw.h"
#include "surface/ChartSurface.h"

namespace {

using std::int16_t;

constexpr int kIntradayColumns = 24;

int16_t Sum16(int a, int b) { return static_cast<int16_t>(a + b); }
float F(double twips) { return static_cast<float>(twips); }

void WriteGeometry(ChartState& s, bool intraday) {
    s.scaleMax = 100;
    s.columnWidth = intraday ? 300 : 240;
    s.plotWidth = static_cast<int16_t>(s.columns * s.columnWidth);
    s.plotHeight = 4440;
    s.plotLeft = intraday ? 1050 : 900;
    s.plotTop = 600;
}

double Eighth(const ChartState& s) { return s.plotHeight / 8.0; }
double ScaleLineY(const ChartState& s, int i) { return s.plotTop + Eighth(s) * i; }
double MiddleY(const ChartState& s) { return s.plotTop + s.plotHeight / 2.0; }
int16_t BottomY(const ChartState& s) { return Sum16(s.plotTop, s.plotHeight); }
double ColumnX(const ChartState& s, int i) { return s.plotLeft + static_cast<double>(s.columnWidth) * i; }

void DrawFrame(const ChartState& s, ChartSurface& g) { g.LineBox(s.plotLeft, s.plotTop, s.plotWidth, s.plotHeight); }

void DrawScaleLines(const ChartState& s, ChartSurface& g) {
    const int16_t left = Sum16(s.plotLeft, -60);
    const int16_t right = Sum16(Sum16(s.plotLeft, s.plotWidth), 60);
    for (int i = 0; i <= 8; ++i) g.Line(left, F(ScaleLineY(s, i)), right, F(ScaleLineY(s, i)));
}

void DrawColumnTicks(const ChartState& s, ChartSurface& g) {
    const int16_t yb = BottomY(s);
    for (int i = 0; i <= s.columns; ++i) {
        g.Line(F(ColumnX(s, i)), yb, F(ColumnX(s, i)), Sum16(yb, 150));
    }
}

// Labels 100 .. -100 on both sides, each 105 twips above its scale line.
void DrawScaleLabels(const ChartState& s, ChartSurface& g) {
    const int16_t leftX = Sum16(s.plotLeft, -600);
    const int16_t rightX = Sum16(Sum16(s.plotLeft, s.plotWidth), 240);
    for (int i = 0; i <= 8; ++i) {
        const float y = F(495 + Eighth(s) * i);
        const double label = s.scaleMax - 25 * i;
        g.CurrentX(leftX);
        g.CurrentY(y);
        g.Print(label);
        g.CurrentX(rightX);
        g.CurrentY(y);
        g.Print(label);
    }
}

// The inner lines run from one pixel inside the frame to one pixel inside it: a
// line includes its end point, so one ending on the frame would leave a silver
// dot on the black edge.
void DrawInnerScaleLines(const ChartState& s, ChartSurface& g) {
    const int16_t left = Sum16(s.plotLeft, 15);
    const int16_t right = Sum16(Sum16(s.plotLeft, s.plotWidth), -15);
    for (int i = 1; i <= 7; ++i) g.Line(left, F(ScaleLineY(s, i)), right, F(ScaleLineY(s, i)));
}

// Grey middle line; leaves the foreground silver for the column lines.
void DrawMiddleLine(const ChartState& s, ChartSurface& g) {
    g.ForeColor(chart::kGrey);
    g.Line(Sum16(s.plotLeft, 15), F(MiddleY(s)), Sum16(Sum16(s.plotLeft, s.plotWidth), -15), F(MiddleY(s)));
    g.ForeColor(chart::kSilver);
}

void DrawInnerColumnLines(const ChartState& s, ChartSurface& g) {
    const int16_t top = Sum16(s.plotTop, 15);
    const int16_t bottom = Sum16(BottomY(s), -15);
    for (int i = 1; i <= s.columns - 1; ++i) g.Line(F(ColumnX(s, i)), top, F(ColumnX(s, i)), bottom);
}

void DrawIntradayGrid(ChartContext& chart) {
    ChartState& s = chart.state;
    ChartSurface& g = chart.surface;
    const ChartSelection& sel = chart.selection;

    const auto year = static_cast<int16_t>(chart::CaptionNumber(sel.yearCaption()));
    const int month = sel.monthIndex() + 1;
    const auto day = static_cast<int16_t>(chart::CaptionNumber(sel.dayCaption()));
    if (chart::IsWeekendDay(year, month, day)) {
        g.ForeColor(chart::kLightGrey);
        g.LineFilledBox(s.plotLeft, s.plotTop, s.plotWidth, s.plotHeight);
    }

    g.ForeColor(chart::kBlack);
    DrawFrame(s, g);
    DrawScaleLines(s, g);
    DrawColumnTicks(s, g);
    // Each column is labelled with the local hour it starts: 0 .. 23, and on a day
    // of a clock change in a named zone the hours as the clock showed them.
    const int16_t labelY = Sum16(BottomY(s), 150);
    const LocalClock& clock = ClockOf(s);
    ChartState midnight;
    midnight.year = year;
    midnight.month = static_cast<int16_t>(month);
    midnight.day = day;
    midnight.tzOffset = s.tzOffset;
    midnight.localClock = s.localClock;
    JulianDate(midnight);
    for (int i = 0; i <= s.columns - 1; ++i) {
        const int hour = clock.ColumnHour(midnight, midnight.julianDate, i);
        g.CurrentX(F(ColumnX(s, i) + (hour < 10 ? 60 : 30)));
        g.CurrentY(labelY);
        g.Print(static_cast<double>(hour));
    }
    DrawScaleLabels(s, g);

    g.ForeColor(chart::kSilver);
    DrawInnerScaleLines(s, g);
    DrawMiddleLine(s, g);
    DrawInnerColumnLines(s, g);
    g.ForeColor(chart::kBlack);
}

void DrawMonthlyGrid(ChartContext& chart) {
    ChartState& s = chart.state;
    ChartSurface& g = chart.surface;
    const ChartSelection& sel = chart.selection;

    g.ForeColor(chart::kBlack);
    DrawFrame(s, g);
    DrawScaleLines(s, g);
    DrawColumnTicks(s, g);
    // Odd days in the upper row, even days in the lower one.
    for (int row = 0; row < 2; ++row) {
        const int16_t y = Sum16(BottomY(s), row == 0 ? 150 : 300);
        for (int i = row; i <= s.columns - 1; i += 2) {
            g.CurrentX(F(ColumnX(s, i) + (i < 9 ? 30 : 0)));
            g.CurrentY(y);
            g.Print(static_cast<double>(i + 1));
        }
    }
    DrawScaleLabels(s, g);

    // Two boxes per weekend day, 15 twips inside the column, the frame and both
    // sides of the middle line.
    g.ForeColor(chart::kLightGrey);
    const auto year = static_cast<int16_t>(chart::CaptionNumber(sel.yearCaption()));
    const int month = sel.monthIndex() + 1;
    const float boxWidth = Sum16(s.columnWidth, -30);
    const float boxHeight = F(s.plotHeight / 2.0 - 30);
    const int16_t upperTop = Sum16(s.plotTop, 15);
    const float lowerTop = F(MiddleY(s) + 15);
    for (int d = 1; d <= s.columns; ++d) {
        if (!chart::IsWeekendDay(year, month, d)) continue;
        const float x = F(s.plotLeft + static_cast<double>(s.columnWidth) * (d - 1) + 15);
        g.LineFilledBox(x, upperTop, boxWidth, boxHeight);
        g.LineFilledBox(x, lowerTop, boxWidth, boxHeight);
    }

    g.ForeColor(chart::kSilver);
    DrawInnerScaleLines(s, g);
    DrawMiddleLine(s, g);
    DrawInnerColumnLines(s, g);
    g.ForeColor(chart::kBlack);
}

// Columns of the intraday chart of the selected day: one per hour the local clock
// runs through, 24 but for the day of a clock change in a named zone (23 or 25
// for a one-hour change; 24 for a day the clock skipped, which stays empty).
std::int16_t IntradayColumns(const ChartContext& chart) {
    const ChartState& s = chart.state;
    const int minutes = ClockOf(s).DayMinutes(s, static_cast<int>(chart::CaptionNumber(chart.selection.yearCaption())),
                                              chart.selection.monthIndex() + 1,
                                              static_cast<int>(chart::CaptionNumber(chart.selection.dayCaption())));
    if (minutes <= 0 || minutes == 24 * 60) return kIntradayColumns;
    return static_cast<std::int16_t>((minutes + 59) / 60);
}

}  // namespace

void DrawChartGrid(ChartContext& chart) {
    chart.surface.Cls();
    // The window sets 24 columns for the intraday chart; a redraw of a day with a
    // clock change may have left another count.
    const bool intraday = chart.state.columns == kIntradayColumns || chart.state.chartMode == "H";
    if (intraday) chart.state.columns = IntradayColumns(chart);
    WriteGeometry(chart.state, intraday);
    if (intraday) {
        DrawIntradayGrid(chart);
    } else {
        DrawMonthlyGrid(chart);
    }
}
