#include <gtest/gtest.h>

#include <set>

#include "chart/ChartMath.h"
#include "chart/ChartRedraw.h"
#include "tests/chart/ChartTestSupport.h"

namespace {

TEST(ChartGrid, GeometryFollowsColumns) {
    struct {
        const char* id;
        int columns;
        int columnWidth, plotWidth, plotLeft;
    } cases[] = {
        {"1.1 intraday", 24, 300, 7200, 1050},
        {"1.2 February", 28, 240, 6720, 900},
        {"1.3 leap February", 29, 240, 6960, 900},
        {"1.4 April", 30, 240, 7200, 900},
        {"1.5 31 days", 31, 240, 7440, 900},
        {"1.6 before start-up", 0, 240, 0, 900},
    };
    for (const auto& c : cases) {
        TestChart t;
        t.select(2010, 4, 8);
        t.state.columns = static_cast<std::int16_t>(c.columns);
        DrawChartGrid(t.chart);
        EXPECT_EQ(t.state.columnWidth, c.columnWidth) << c.id;
        EXPECT_EQ(t.state.plotWidth, c.plotWidth) << c.id;
        EXPECT_EQ(t.state.plotLeft, c.plotLeft) << c.id;
        EXPECT_EQ(t.state.plotTop, 600) << c.id;
        EXPECT_EQ(t.state.plotHeight, 4440) << c.id;
        EXPECT_EQ(t.state.scaleMax, 100) << c.id;
        EXPECT_EQ(t.surface.ForeColor(), chart::kBlack) << c.id;
    }
}

// Probes inside day column d of a monthly chart, away from every grid line.
std::uint32_t UpperDayProbe(const TestChart& t, int d) {
    return PixelAt(t.surface.Image(), 900 + 240 * (d - 1) + 120, 1000);
}
std::uint32_t LowerDayProbe(const TestChart& t, int d) {
    return PixelAt(t.surface.Image(), 900 + 240 * (d - 1) + 120, 4200);
}

TEST(ChartGrid, WeekendColumnsOfApril2010) {
    TestChart t;
    t.monthly(2010, 4, 8);
    DrawChartGrid(t.chart);
    const std::set<int> weekend = {3, 4, 10, 11, 17, 18, 24, 25};
    for (int d = 1; d <= 30; ++d) {
        const std::uint32_t expected = weekend.count(d) ? chart::kLightGrey : kWhite;
        EXPECT_EQ(UpperDayProbe(t, d), expected) << "day " << d;
        EXPECT_EQ(LowerDayProbe(t, d), expected) << "day " << d;
    }
}

TEST(ChartGrid, WeekendBoxesLeaveOnePixelInsideEachEdge) {
    TestChart t;
    t.monthly(2010, 4, 1);
    DrawChartGrid(t.chart);
    const QImage& image = t.surface.Image();
    // Day 3 spans x 1380..1620 (pixels 92..108).
    struct {
        const char* id;
        double x, y;
        std::uint32_t colour;
    } cases[] = {
        {"2.1 frame top", 1500, 600, chart::kBlack},
        {"2.2 just below the frame", 1500, 615, chart::kLightGrey},
        {"2.3 column line left", 1380, 1000, chart::kSilver},
        {"2.4 inside left", 1395, 1000, chart::kLightGrey},
        {"2.5 inside right", 1605, 1000, chart::kLightGrey},
        {"2.6 column line right", 1620, 1000, chart::kSilver},
        {"2.7 above the middle line", 1500, 2805, chart::kLightGrey},
        {"2.8 middle line", 1500, 2820, chart::kGrey},
        {"2.9 below the middle line", 1500, 2835, chart::kLightGrey},
        {"2.10 inner scale line over the box", 1500, 1155, chart::kSilver},
        {"2.11 just above the bottom", 1500, 5025, chart::kLightGrey},
        {"2.12 bottom edge", 1500, 5040, chart::kBlack},
        {"2.13 weekday", 1260, 1000, kWhite},
    };
    for (const auto& c : cases) EXPECT_EQ(PixelAt(image, c.x, c.y), c.colour) << c.id;
}

TEST(ChartGrid, LayersOfScaleLinesFrameAndMiddleLine) {
    for (int columns : {24, 31}) {
        TestChart t;
        t.select(2010, 4, 5);  // a Monday: no intraday shading
        t.state.columns = static_cast<std::int16_t>(columns);
        DrawChartGrid(t.chart);
        const QImage& image = t.surface.Image();
        const double left = t.state.plotLeft;
        const double right = left + t.state.plotWidth;
        struct {
            const char* id;
            double x, y;
            std::uint32_t colour;
        } cases[] = {
            {"3.1 stub left of the frame", left - 45, 1155, chart::kBlack},
            {"3.2 stub right of the frame", right + 45, 1155, chart::kBlack},
            {"3.3 past the stub", left - 90, 1155, kWhite},
            {"3.4 silver inside", left + 400, 1155, chart::kSilver},
            {"3.5 frame left edge", left, 1155, chart::kBlack},
            {"3.6 frame right edge between lines", right, 1000, chart::kBlack},
            {"3.7 inner line stops inside the right edge", right, 1155, chart::kBlack},
            {"3.7a inner line's last pixel", right - 15, 1155, chart::kSilver},
            {"3.8 middle line grey", left + 400, 2820, chart::kGrey},
            {"3.9 middle line start", left + 15, 2820, chart::kGrey},
            {"3.10 middle line end", right - 15, 2820, chart::kGrey},
            {"3.11 frame at the middle", left, 2820, chart::kBlack},
            {"3.12 column tick", left + 3 * t.state.columnWidth, 5100, chart::kBlack},
            {"3.13 column line", left + 3 * t.state.columnWidth, 4200, chart::kSilver},
            {"3.14 column line stops under the frame", left + 3 * t.state.columnWidth, 600,
             chart::kBlack},
            {"3.15 below the tick", left + 3 * t.state.columnWidth, 5205, kWhite},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(PixelAt(image, c.x, c.y), c.colour) << columns << " columns, " << c.id;
        }
    }
}

// The frame is black all round, on every chart: the inner scale and column lines
// stop one pixel inside it, and the weekend shading lies under it. Each inner line
// still reaches the pixel next to the edge it runs to.
TEST(ChartGrid, FrameIsBlackAllRound) {
    const struct {
        const char* id;
        int year, month, day;
        bool intraday;
    } cases[] = {
        {"February 2010, 28 days", 2010, 2, 1, false},
        {"April 2010, weekend at neither end", 2010, 4, 1, false},
        {"May 2010, Saturday the 1st, Monday the 31st", 2010, 5, 1, false},
        {"September 2012, Saturday the 1st, Sunday the 30th", 2012, 9, 1, false},
        {"intraday, Monday", 2010, 4, 5, true},
        {"intraday, Saturday (shaded)", 2010, 4, 10, true},
    };
    for (const auto& c : cases) {
        TestChart t;
        if (c.intraday) {
            t.intraday(c.year, c.month, c.day);
        } else {
            t.monthly(c.year, c.month, c.day);
        }
        DrawChartGrid(t.chart);
        const QImage& image = t.surface.Image();
        const ChartState& s = t.state;
        int notBlack = 0;
        for (const FramePixel& p : FramePixels(image, s)) {
            if (p.colour != chart::kBlack && ++notBlack <= 3) {
                ADD_FAILURE() << c.id << ": frame pixel (" << p.x << ", " << p.y << ") is " << std::hex << p.colour;
            }
        }
        EXPECT_EQ(notBlack, 0) << c.id;

        const double right = s.plotLeft + s.plotWidth;
        const double bottom = s.plotTop + s.plotHeight;
        for (int i = 1; i <= 7; ++i) {
            if (i == 4) continue;  // the grey middle line
            EXPECT_EQ(PixelAt(image, right - 15, s.plotTop + s.plotHeight / 8.0 * i), chart::kSilver)
                << c.id << ", scale line " << i;
        }
        for (int i = 1; i < s.columns; ++i) {
            EXPECT_EQ(PixelAt(image, s.plotLeft + s.columnWidth * i, bottom - 15), chart::kSilver)
                << c.id << ", column line " << i;
        }
    }
}

TEST(ChartGrid, IntradayShadingOnWeekendsOnly) {
    struct {
        const char* id;
        int day;
        std::uint32_t inside;
    } cases[] = {
        {"4.1 Saturday 3 April 2010", 3, chart::kLightGrey},
        {"4.2 Sunday 4 April 2010", 4, chart::kLightGrey},
        {"4.3 Monday 5 April 2010", 5, kWhite},
    };
    for (const auto& c : cases) {
        TestChart t;
        t.intraday(2010, 4, c.day);
        DrawChartGrid(t.chart);
        const QImage& image = t.surface.Image();
        EXPECT_EQ(PixelAt(image, 1200, 1000), c.inside) << c.id;
        EXPECT_EQ(PixelAt(image, 8200, 5000), c.inside) << c.id;
        // Under the frame and the grid, not beyond them.
        EXPECT_EQ(PixelAt(image, 1050, 1000), chart::kBlack) << c.id;
        EXPECT_EQ(PixelAt(image, 1350, 1000), chart::kSilver) << c.id;
        EXPECT_EQ(PixelAt(image, 1200, 2820), chart::kGrey) << c.id;
        EXPECT_EQ(PixelAt(image, 1035, 1000), kWhite) << c.id;
        EXPECT_EQ(PixelAt(image, 1200, 5055), kWhite) << c.id;
    }
}

TEST(ChartGrid, MonthlyLabelPositions) {
    TestChart t;
    t.monthly(2010, 4, 8);
    DrawChartGrid(t.chart);
    struct {
        const char* id;
        const char* text;
        float x, y;
    } cases[] = {
        {"5.1 day 1", " 1", 930, 5190},
        {"5.2 day 2", " 2", 1170, 5340},
        {"5.3 day 9", " 9", 2850, 5190},
        {"5.4 day 10", " 10", 3060, 5340},
        {"5.5 day 29", " 29", 7620, 5190},
        {"5.6 day 30", " 30", 7860, 5340},
    };
    for (const auto& c : cases) {
        const auto* p = t.findPrint(c.text);
        ASSERT_NE(p, nullptr) << c.id;
        EXPECT_EQ(p->x, c.x) << c.id;
        EXPECT_EQ(p->y, c.y) << c.id;
    }
    EXPECT_EQ(t.findPrint(" 31"), nullptr);

    // Scale labels: 100 to -100 on both sides, right ones at 8340 for 30 days.
    const char* labels[] = {" 100", " 75", " 50", " 25", " 0", "-25", "-50", "-75", "-100"};
    for (int i = 0; i <= 8; ++i) {
        std::vector<float> xs;
        for (const auto& p : t.prints) {
            if (p.text == labels[i] && p.y < 5040) {  // not the day number 25
                EXPECT_EQ(p.y, 495 + 555 * i) << labels[i];
                xs.push_back(p.x);
            }
        }
        EXPECT_EQ(xs, (std::vector<float>{300, 8340})) << labels[i];
    }
    EXPECT_EQ(t.prints.size(), 30u + 18u);
}

TEST(ChartGrid, ThirtyOneDayMonth) {
    TestChart t;
    t.monthly(2010, 1, 1);
    DrawChartGrid(t.chart);
    const auto* day31 = t.findPrint(" 31");
    ASSERT_NE(day31, nullptr);
    EXPECT_EQ(day31->x, 8100);
    EXPECT_EQ(day31->y, 5190);
    const auto* right100 = &t.prints.back();
    EXPECT_EQ(right100->text, "-100");
    EXPECT_EQ(right100->x, 8580);
    EXPECT_EQ(PixelAt(t.surface.Image(), 8340, 1000), chart::kBlack);
    EXPECT_EQ(PixelAt(t.surface.Image(), 8355, 1000), kWhite);
}

TEST(ChartGrid, IntradayLabelPositions) {
    TestChart t;
    t.intraday(2010, 4, 8);
    DrawChartGrid(t.chart);
    struct {
        const char* id;
        const char* text;
        float x;
    } cases[] = {
        {"6.1 hour 0", " 0", 1110},
        {"6.2 hour 9", " 9", 3810},
        {"6.3 hour 10", " 10", 4080},
        {"6.4 hour 23", " 23", 7980},
    };
    for (const auto& c : cases) {
        const auto* p = t.findPrint(c.text);
        ASSERT_NE(p, nullptr) << c.id;
        EXPECT_EQ(p->x, c.x) << c.id;
        EXPECT_EQ(p->y, 5190) << c.id;
    }
    EXPECT_EQ(t.findPrint(" 24"), nullptr);
    EXPECT_EQ(t.prints.back().x, 1050 + 7200 + 240);
    EXPECT_EQ(t.prints.back().y, 4935);
}

TEST(ChartGrid, NoColumnsBeforeStartUp) {
    TestChart t;
    t.select(2010, 4, 8);
    t.state.columns = 0;
    DrawChartGrid(t.chart);
    const QImage& image = t.surface.Image();
    // Only the 18 scale labels, the right ones 240 twips right of the collapsed frame.
    ASSERT_EQ(t.prints.size(), 18u);
    EXPECT_EQ(t.prints[1].x, 1140);
    EXPECT_EQ(PixelAt(image, 900, 1000), chart::kBlack);
    EXPECT_EQ(PixelAt(image, 915, 1000), kWhite);
    EXPECT_EQ(PixelAt(image, 900, 5100), chart::kBlack);  // the one column tick
    EXPECT_EQ(CountColour(image, chart::kLightGrey), 0);
}

}  // namespace
