// The altitude curve's degree scale on the intraday chart: its labels stand right
// of the chart's scale, on the lines of 100, 50, 0, -50 and -100 (90°, 45°, 0°,
// -45°, -90°), in the curve's orange; without the curve the chart prints none.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "chart/ChartMath.h"
#include "chart/ChartRedraw.h"
#include "state/ChartPalette.h"
#include "tests/chart/ChartTestSupport.h"

namespace {

// A horizon whose altitude rises and falls once a day, with no events.
class SwingingHorizon final : public MoonHorizon {
public:
    HorizonSpan EventsBetween(double, double) const override { return {}; }
    double AltitudeAt(double jdUt) const override { return 60 * std::sin(jdUt * 2 * 3.14159265358979); }
    LocalEclipse LunarEclipseNear(double) const override { return {}; }
    LocalEclipse SolarEclipseNear(double) const override { return {}; }
    std::string PlaceName() const override { return "nowhere"; }
};

TEST(AltitudeScale, DegreesStandOnEveryOtherScaleLine) {
    TestChart t;
    t.intraday(2010, 4, 8);
    t.state.moonHorizon = std::make_shared<SwingingHorizon>();
    t.selection.altitude = true;
    RedrawChart(t.chart);
    const float right = static_cast<float>(t.state.plotLeft + t.state.plotWidth);
    const struct {
        const char* label;
        const char* scaleNumber;  // the chart's own label on the same line, right of the plot
    } rows[] = {{"90\u00B0", " 100"}, {"45\u00B0", " 50"}, {"0\u00B0", " 0"}, {"-45\u00B0", "-50"}, {"-90\u00B0", "-100"}};
    for (const auto& row : rows) {
        const DrawingSurface::PrintedText* degrees = t.findPrint(row.label);
        ASSERT_NE(degrees, nullptr) << row.label;
        EXPECT_EQ(degrees->colour, chart::kOrange) << row.label;
        EXPECT_FLOAT_EQ(degrees->x, right + 600) << row.label;
        // The chart's scale number of that line stands at the same height, left of it.
        const DrawingSurface::PrintedText* number = nullptr;
        for (const auto& p : t.prints)
            if (p.text == row.scaleNumber && p.x > right) number = &p;
        ASSERT_NE(number, nullptr) << row.scaleNumber;
        EXPECT_FLOAT_EQ(degrees->y, number->y) << row.label;
        EXPECT_LT(number->x, degrees->x) << row.label;
    }
}

TEST(AltitudeScale, NoneWithoutTheCurve) {
    const struct {
        const char* id;
        bool intraday, place, showAltitude;
    } cases[] = {{"1 intraday, no place", true, false, true},
                 {"2 intraday, Show Altitude off", true, true, false},
                 {"3 monthly with a place", false, true, true}};
    for (const auto& c : cases) {
        TestChart t;
        if (c.intraday)
            t.intraday(2010, 4, 8);
        else
            t.monthly(2010, 4, 8);
        if (c.place) t.state.moonHorizon = std::make_shared<SwingingHorizon>();
        t.selection.altitude = c.showAltitude;
        RedrawChart(t.chart);
        for (const char* label : {"90\u00B0", "0\u00B0", "-90\u00B0"}) EXPECT_EQ(t.findPrint(label), nullptr) << c.id;
    }
}

}  // namespace
