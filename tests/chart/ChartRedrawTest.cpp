#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "astro/MoonPosition.h"
#include "chart/ChartMath.h"
#include "chart/ChartRedraw.h"
#include "chart/ChartSamples.h"
#include "tests/chart/ChartTestSupport.h"

namespace {

// Rows 30 to 38 hold the ticks and markers: y 465 to 570 is rows 31 to 38, and a
// 2-pixel line also covers the row above its upper end.
constexpr int kTickTopRow = 30;
constexpr int kTickBottomRow = 38;

// The pixel columns in the tick rows that hold colour.
std::vector<int> TickColumns(const QImage& image, std::uint32_t colour, int top = kTickTopRow,
                             int bottom = kTickBottomRow) {
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        if (CountColour(image, colour, x, top, x, bottom) > 0) columns.push_back(x);
    }
    return columns;
}

TEST(ChartSamples, CountsAndPositions) {
    struct {
        const char* id;
        bool intraday;
        int year, month, day;
        long count;
        float firstX, lastX;
        int lastHour, lastMinute;
    } cases[] = {
        {"1.1 31 days", false, 2010, 1, 8, 496, 915, 8340, 744, 0},
        {"1.2 30 days", false, 2010, 4, 8, 480, 915, 8100, 720, 0},
        {"1.3 February 2000", false, 2000, 2, 8, 464, 915, 7860, 696, 0},
        {"1.4 February 2100", false, 2100, 2, 8, 448, 915, 7620, 672, 0},
        {"1.5 intraday", true, 2010, 4, 8, 480, 1065, 8250, 0, 1440},
    };
    for (const auto& c : cases) {
        TestChart t;
        if (c.intraday) {
            t.intraday(c.year, c.month, c.day);
        } else {
            t.monthly(c.year, c.month, c.day);
        }
        DrawChartGrid(t.chart);
        long count = 0;
        std::vector<int> firstHours, firstMinutes;
        ChartSample last;
        SampleChart(t.state, t.selection, [&](const ChartSample& sample) {
            ++count;
            EXPECT_EQ(sample.index, count) << c.id;
            if (count == 1) {
                EXPECT_EQ(sample.xTwips, c.firstX) << c.id;
            }
            if (count <= 3) {
                firstHours.push_back(t.state.hour);
                firstMinutes.push_back(t.state.minute);
            }
            last = sample;
        });
        EXPECT_EQ(count, c.count) << c.id;
        EXPECT_EQ(last.xTwips, c.lastX) << c.id;
        EXPECT_EQ(t.state.hour, c.lastHour) << c.id;
        EXPECT_EQ(t.state.minute, c.lastMinute) << c.id;
        EXPECT_EQ(t.state.day, c.intraday ? c.day : 1) << c.id;
        if (c.intraday) {
            EXPECT_EQ(firstMinutes, (std::vector<int>{3, 6, 9})) << c.id;
        } else {
            EXPECT_EQ(firstHours, (std::vector<int>{2, 3, 4})) << c.id;
        }
    }
}

// The chart values of sample i of a chart, recomputed from the model.
struct Expected {
    float x;
    double declination, latitude, distance, phase, phaseAngle;
};

Expected Recompute(const TestChart& t, long i) {
    ChartState s;
    s.tzOffset = t.state.tzOffset;
    s.year = t.selection.year;
    s.month = static_cast<std::int16_t>(t.selection.month);
    if (t.state.chartMode == "D") {
        s.day = 1;
        s.hour = static_cast<std::int32_t>(chart::RoundHalfEven(1.5 * i));
    } else {
        s.day = static_cast<std::int16_t>(t.selection.day);
        s.minute = static_cast<std::int32_t>(3 * i);
    }
    ComputeMoonPosition(s);
    return {static_cast<float>(t.state.plotLeft + 15 * i), s.moonDeclination / 0.286,
            s.moonLatitude / 0.052, (s.moonDistance - 0.00255013368) * 586666.651022,
            (std::abs(180 - s.phaseAngle) - 90) / 0.9, s.phaseAngle};
}

double Y(double v) { return static_cast<double>(chart::ChartY(600, 4440, v)); }

TEST(ChartRedraw, CurvesStandAtTheirChartValues) {
    for (bool intraday : {false, true}) {
        TestChart t;
        t.state.tzOffset = 1;
        if (intraday) {
            t.intraday(2010, 4, 8);
        } else {
            t.monthly(2010, 4, 8);
        }
        RedrawChart(t.chart);
        const QImage& image = t.surface.Image();
        for (long i : {7L, 100L, 222L, 333L, 479L}) {
            const Expected e = Recompute(t, i);
            const Expected next = Recompute(t, i + 1);
            const int px = DrawingSurface::ToPixel(e.x);
            // The left column of the 2-pixel phase dot: the next sample starts one
            // pixel further right.
            EXPECT_EQ(PixelColour(image, px - 1, DrawingSurface::ToPixel(Y(e.phase))),
                      chart::PhaseBandColor(e.phaseAngle))
                << (intraday ? "intraday" : "monthly") << " sample " << i;
            // Distance, unless this sample's phase dot lies over it.
            if (std::abs(Y(e.distance) - Y(e.phase)) > 45) {
                EXPECT_EQ(PixelColour(image, px - 1, DrawingSurface::ToPixel(Y(e.distance))),
                          chart::kCyan)
                    << "sample " << i;
            }
            // Declination, unless a later dot of this or the next sample covers it.
            bool clear = true;
            for (double v : {e.latitude, e.distance, e.phase, next.declination, next.latitude,
                             next.distance, next.phase}) {
                clear = clear && std::abs(Y(v) - Y(e.declination)) > 45;
            }
            if (clear) {
                EXPECT_EQ(PixelAt(image, e.x, Y(e.declination)), chart::kMagenta) << "sample " << i;
            }
        }
        EXPECT_EQ(t.surface.ForeColor(), chart::kBlack);
        EXPECT_EQ(t.surface.DrawWidth(), 1);
    }
}

TEST(ChartRedraw, PhaseTicksOfAMonthStartingAfterNewMoon) {
    // April 2014 at UT: New Moon 30 March 18:45, Full Moon 15 April 7:42, New Moon
    // 29 April 6:14. The first New Moon gets no tick, the Full Moon a red one and
    // the next New Moon a green one, each a little after the event.
    TestChart t;
    t.monthly(2014, 4, 1);
    RedrawChart(t.chart);
    const QImage& image = t.surface.Image();
    const auto red = TickColumns(image, chart::kRed);
    const auto green = TickColumns(image, chart::kGreen);
    const int fullMoonPx = DrawingSurface::ToPixel(900 + 14 * 240 + 7.7 * 10);
    const int newMoonPx = DrawingSurface::ToPixel(900 + 28 * 240 + 6.23 * 10);
    ASSERT_EQ(red.size(), 2u);  // one 2-pixel tick
    EXPECT_GE(red[1], fullMoonPx);
    EXPECT_LE(red[1], fullMoonPx + 4);
    ASSERT_EQ(green.size(), 2u);
    EXPECT_GE(green[1], newMoonPx);
    EXPECT_LE(green[1], newMoonPx + 4);
    // Phase ticks run from 465 down to 570; nothing above.
    EXPECT_EQ(CountColour(image, chart::kRed, red[0], kTickTopRow, red[1], kTickBottomRow), 18);
    EXPECT_EQ(CountColour(image, chart::kRed, red[0], 25, red[1], kTickTopRow - 1), 0);
}

TEST(ChartRedraw, DistanceAndAngleTicksStayInTheirBands) {
    TestChart t;
    t.monthly(2010, 4, 1);
    RedrawChart(t.chart);
    const QImage& image = t.surface.Image();
    // Apogee 2 April, perigee 16 April, apogee 30 April: cyan ticks near those days.
    // Distance ticks from 495 (row 33, covering 32), angle ticks from 540 (row 36,
    // covering 35).
    const auto cyan = TickColumns(image, chart::kCyan, 32, 38);
    EXPECT_GE(cyan.size(), 4u);
    EXPECT_EQ(TickColumns(image, chart::kCyan, kTickTopRow, 31).size(), 0u);
    EXPECT_GE(TickColumns(image, chart::kMagenta, 35, 38).size(), 4u);
    EXPECT_GE(TickColumns(image, chart::kBlue, 35, 38).size(), 4u);
    EXPECT_EQ(TickColumns(image, chart::kMagenta, kTickTopRow, 34).size(), 0u);
    EXPECT_EQ(TickColumns(image, chart::kBlue, kTickTopRow, 34).size(), 0u);
}

TEST(ChartRedraw, CurveBoxesClearDropOnlyDeclinationAndLatitude) {
    TestChart ticked;
    ticked.monthly(2010, 4, 1);
    RedrawChart(ticked.chart);
    TestChart clear;
    clear.monthly(2010, 4, 1);
    clear.selection.declination = false;
    clear.selection.latitude = false;
    RedrawChart(clear.chart);
    const QImage& a = ticked.surface.Image();
    const QImage& b = clear.surface.Image();
    EXPECT_GT(CountColour(a, chart::kMagenta), 100);
    EXPECT_GT(CountColour(a, chart::kBlue), 100);
    EXPECT_EQ(CountColour(b, chart::kMagenta), 0);
    EXPECT_EQ(CountColour(b, chart::kBlue), 0);
    // The phase and distance ticks (rows 30 to 34, above the angle ticks) are the same.
    EXPECT_EQ(a.copy(0, kTickTopRow, 625, 5), b.copy(0, kTickTopRow, 625, 5));
}

TEST(ChartRedraw, TitleAndWatermark) {
    struct {
        const char* id;
        bool intraday;
        const char* title;
    } cases[] = {{"2.1 monthly", false, "April 2010"}, {"2.2 intraday", true, "8 April 2010"}};
    for (const auto& c : cases) {
        TestChart t;
        if (c.intraday) {
            t.intraday(2010, 4, 8);
        } else {
            t.monthly(2010, 4, 8);
        }
        RedrawChart(t.chart);
        const auto* title = t.findPrint(c.title);
        ASSERT_NE(title, nullptr) << c.id;
        EXPECT_EQ(title->x, 4000) << c.id;
        EXPECT_EQ(title->y, 50) << c.id;
        EXPECT_EQ(title->colour, chart::kBlack) << c.id;
        const auto* mark = &t.prints.back();
        EXPECT_EQ(mark->text.rfind("\u00A9 ", 0), 0u) << c.id;
        EXPECT_EQ(mark->x, 7700) << c.id;
        EXPECT_EQ(mark->y, 5630) << c.id;
        EXPECT_EQ(mark->colour, chart::kWatermarkGrey) << c.id;
        const QImage& image = t.surface.Image();
        EXPECT_GT(CountColour(image, chart::kBlack, 266, 3, 340, 16), 20) << c.id;
        EXPECT_GT(CountColour(image, chart::kWatermarkGrey, 513, 375, 624, 392), 20) << c.id;
        EXPECT_EQ(t.texts.dateCaption, "8 April 2010") << c.id;
    }
}

// On the whole chart only the curves, drawn after the grid, cross the frame: at
// its left and right edges (the first and last samples) and wherever a curve
// reaches the top or bottom of the scale. No grid colour is ever on it.
TEST(ChartRedraw, OnlyCurvesCrossTheBlackFrame) {
    const std::set<std::uint32_t> curveColours = {chart::kGreen, chart::kRed, chart::kYellow,
                                                  chart::kCyan, chart::kMagenta, chart::kBlue};
    for (const bool intraday : {false, true}) {
        for (const float tz : {-12.0f, 0.0f, 5.5f}) {
            TestChart t;
            t.state.tzOffset = tz;
            if (intraday) {
                t.intraday(2010, 4, 10);
            } else {
                t.monthly(2010, 5, 8);
            }
            RedrawChart(t.chart);
            const std::string id = std::string(intraday ? "intraday" : "monthly") + " at " + std::to_string(tz);
            int black = 0;
            for (const FramePixel& p : FramePixels(t.surface.Image(), t.state)) {
                if (p.colour == chart::kBlack) {
                    ++black;
                } else {
                    EXPECT_EQ(curveColours.count(p.colour), 1u)
                        << id << ": frame pixel (" << p.x << ", " << p.y << ") is " << std::hex << p.colour;
                }
            }
            // The curves cover a few dozen frame pixels at most.
            EXPECT_GT(black, 1500) << id;
        }
    }
}

TEST(ChartRedraw, BeforeStartUpOnlyGridAndLists) {
    TestChart t;
    t.select(2010, 4, 8);
    RedrawChart(t.chart);
    const QImage& image = t.surface.Image();
    EXPECT_EQ(CountColour(image, chart::kCyan), 0);
    EXPECT_EQ(CountColour(image, chart::kMagenta), 0);
    EXPECT_EQ(t.prints.size(), 18u);  // the scale labels alone
    EXPECT_EQ(t.texts.dateCaption, "8 April 2010");
    EXPECT_EQ(t.state.phaseText.rfind("\r\nLunar Phase: ", 0), 0u);
}

TEST(ChartRedraw, ReadsTheSelectionAfreshEachTime) {
    TestChart t;
    t.monthly(2010, 4, 8);
    RedrawChart(t.chart);
    ASSERT_NE(t.findPrint("April 2010"), nullptr);
    t.prints.clear();
    t.select(2011, 5, 3);
    t.state.columns = 31;
    t.selection.declination = false;
    RedrawChart(t.chart);
    EXPECT_NE(t.findPrint("May 2011"), nullptr);
    EXPECT_NE(t.findPrint(" 31"), nullptr);
    EXPECT_EQ(t.texts.dateCaption, "3 May 2011");
    EXPECT_EQ(CountColour(t.surface.Image(), chart::kMagenta), 0);
}

TEST(ChartRedraw, EventMarkersAndCirclesFromTheEventFiles) {
    EventFiles files;
    // Full Moon at 2455295.125 (15:00 UT on 8 April 2010): 17:00 at +2 hours, x 6150.
    files.add("moon.db", "fullnew", {"F", "Full", 2455295.125});
    // A planetary extreme at 12:00 UT on 3 April 2010: x 1500 on the monthly chart at UT.
    files.add("planets.db", "distance", {"Mars", "1.2 AU", 2455290.0});

    TestChart day;
    day.state.tzOffset = 2;
    OpenEventDatabases(day.state, files.folder());
    day.intraday(2010, 4, 8);
    RedrawChart(day.chart);
    const auto red = TickColumns(day.surface.Image(), chart::kRed);
    EXPECT_EQ(red, (std::vector<int>{409, 410}));
    EXPECT_NE(day.texts.lunarEvents.find("Full Moon (Full) at 17:00\r\n"), std::string::npos)
        << day.texts.lunarEvents;

    TestChart month;
    OpenEventDatabases(month.state, files.folder());
    month.monthly(2010, 4, 3);
    RedrawChart(month.chart);
    const QImage& image = month.surface.Image();
    EXPECT_EQ(PixelAt(image, 1500, 350), chart::kBlack);
    EXPECT_EQ(CountColour(image, chart::kBlack, 96, 19, 104, 27), CountColour(image, 0, 0, 17, 624, 29));
    EXPECT_NE(month.texts.planetEvents.find("Distance Extreme Mars (1.2 AU) at 12:00"),
              std::string::npos)
        << month.texts.planetEvents;
    CloseEventDatabases(month.state);
    CloseEventDatabases(day.state);
}

}  // namespace
