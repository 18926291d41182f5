#include <gtest/gtest.h>

#include <QFontInfo>
#include <limits>

#include "chart/ChartMath.h"
#include "surface/DrawingSurface.h"
#include "tests/chart/ChartTestSupport.h"

namespace {

TEST(DrawingSurface, StartsWhiteWithTheDefaultDrawingState) {
    DrawingSurface g;
    const QImage& image = g.Image();
    ASSERT_EQ(image.width(), 625);
    ASSERT_EQ(image.height(), 393);
    EXPECT_EQ(CountColour(image, kWhite), 625 * 393);
    EXPECT_EQ(g.ForeColor(), DrawingSurface::kWindowTextColor);
    EXPECT_EQ(g.DrawWidth(), 1);
    EXPECT_EQ(g.FillStyle(), 1);
    EXPECT_EQ(g.CurrentX(), 0);
    EXPECT_EQ(g.CurrentY(), 0);
}

TEST(DrawingSurface, TwipsRoundToPixelsHalvesToEven) {
    struct {
        const char* id;
        double twips;
        int pixel;
    } cases[] = {
        {"1.1 frame top", 600, 40},
        {"1.2 below a pixel", 607, 40},
        {"1.3 above a pixel", 608, 41},
        {"1.4 half up to even", 112.5, 8},
        {"1.5 half down to even", 127.5, 8},
        {"1.6 zero", 0, 0},
        {"1.7 right edge", 9360, 624},
        {"1.8 negative", -15, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(DrawingSurface::ToPixel(c.twips), c.pixel) << c.id;
}

TEST(DrawingSurface, DamagedCoordinatesDrawNothingAndReturn) {
    // A damaged event value can reach the surface as a huge, infinite or NaN
    // position: the calls must return at once and leave the image alone.
    DrawingSurface g;
    g.ForeColor(chart::kRed);
    const float far = 3e38f;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    g.Line(-far, 0, 0, -far);  // a diagonal that never meets the image
    g.Line(-far, -far, far, -far);
    g.Line(nan, 100, 200, nan);
    g.Line(-inf, 300, inf, 300);
    g.PSet(nan, nan);
    g.Circle(far, 350, 45);
    g.LineFilledBox(far, far, 100, 100);
    EXPECT_EQ(DrawingSurface::ToPixel(std::numeric_limits<double>::quiet_NaN()), -10000);
    EXPECT_EQ(CountColour(g.Image(), kWhite), 625 * 393 - CountColour(g.Image(), chart::kRed));
    // The one line that crosses the image (y = 300 twips) is drawn, clipped.
    EXPECT_EQ(CountColour(g.Image(), chart::kRed), 625);
}

TEST(DrawingSurface, ColoursLandOnThePixelsExactly) {
    const std::uint32_t colours[] = {chart::kBlack, chart::kRed, chart::kGreen,
                                     chart::kYellow, chart::kBlue, chart::kMagenta,
                                     chart::kCyan, chart::kLightGrey, chart::kSilver,
                                     chart::kGrey, chart::kWatermarkGrey};
    DrawingSurface g;
    int i = 0;
    for (std::uint32_t colour : colours) {
        g.ForeColor(colour);
        g.PSet(150.0f + 30 * i, 150);
        EXPECT_EQ(PixelAt(g.Image(), 150.0 + 30 * i, 150), colour) << std::hex << colour;
        ++i;
    }
    // The system's window-text colour draws black.
    g.ForeColor(DrawingSurface::kWindowTextColor);
    g.PSet(1500, 1500);
    EXPECT_EQ(PixelAt(g.Image(), 1500, 1500), 0u);
}

TEST(DrawingSurface, OnePixelLineAtTwip600IsRow40) {
    DrawingSurface g;
    g.ForeColor(chart::kRed);
    g.Line(900, 600, 1200, 600);
    const QImage& image = g.Image();
    EXPECT_EQ(CountColour(image, chart::kRed), 21);  // columns 60 to 80, both ends included
    EXPECT_EQ(CountColour(image, chart::kRed, 60, 40, 80, 40), 21);
    g.Cls();
    g.Line(600, 900, 600, 1200);  // vertical, ends swapped in the next call
    g.Line(615, 1200, 615, 900);
    EXPECT_EQ(CountColour(g.Image(), chart::kRed, 40, 60, 41, 80), 42);
    EXPECT_EQ(CountColour(g.Image(), chart::kRed), 42);
}

TEST(DrawingSurface, TwoPixelLinesAndDotsCoverTheLeftAndUpperNeighbour) {
    DrawingSurface g;
    g.ForeColor(chart::kCyan);
    g.DrawWidth(2);
    g.PSet(1500, 1500);
    const QImage& image = g.Image();
    EXPECT_EQ(CountColour(image, chart::kCyan), 4);
    EXPECT_EQ(CountColour(image, chart::kCyan, 99, 99, 100, 100), 4);

    g.Cls();
    g.Line(1500, 465, 1500, 570);  // a tick: rows 31 to 38, columns 99 and 100
    EXPECT_EQ(CountColour(g.Image(), chart::kCyan), 2 * 9);
    EXPECT_EQ(CountColour(g.Image(), chart::kCyan, 99, 30, 100, 38), 2 * 9);

    g.Cls();
    g.DrawWidth(1);
    g.PSet(1500, 1500);
    EXPECT_EQ(CountColour(g.Image(), chart::kCyan), 1);
    EXPECT_EQ(PixelAt(g.Image(), 1500, 1500), chart::kCyan);
}

TEST(DrawingSurface, DiagonalLineKeepsBothEnds) {
    DrawingSurface g;
    g.ForeColor(chart::kBlue);
    g.Line(0, 0, 150, 75);  // pixels (0,0) to (10,5)
    EXPECT_EQ(CountColour(g.Image(), chart::kBlue), 11);
    EXPECT_EQ(PixelColour(g.Image(), 0, 0), chart::kBlue);
    EXPECT_EQ(PixelColour(g.Image(), 10, 5), chart::kBlue);
}

TEST(DrawingSurface, BoxOutlineAndFilledBoxIncludeAllEdges) {
    DrawingSurface g;
    g.ForeColor(chart::kBlack);
    g.LineBox(900, 600, 300, 150);  // pixels 60..80 x 40..50
    const QImage& image = g.Image();
    EXPECT_EQ(PixelColour(image, 60, 40), 0u);
    EXPECT_EQ(PixelColour(image, 80, 50), 0u);
    EXPECT_EQ(PixelColour(image, 80, 40), 0u);
    EXPECT_EQ(PixelColour(image, 70, 45), kWhite);
    EXPECT_EQ(CountColour(image, 0), 2 * 21 + 2 * 9);

    g.Cls();
    g.ForeColor(chart::kLightGrey);
    g.LineFilledBox(915, 615, 210, 2190);  // a weekend box: columns 61..75, rows 41..187
    EXPECT_EQ(CountColour(g.Image(), chart::kLightGrey), 15 * 147);
    EXPECT_EQ(CountColour(g.Image(), chart::kLightGrey, 61, 41, 75, 187), 15 * 147);
}

TEST(DrawingSurface, CirclesFilledOnlyWithSolidFillStyle) {
    DrawingSurface g;
    g.ForeColor(chart::kRed);
    g.Circle(1500, 350, 45);  // centre (100, 23), radius 3 pixels
    EXPECT_EQ(PixelColour(g.Image(), 100, 23), kWhite);
    EXPECT_EQ(PixelColour(g.Image(), 103, 23), chart::kRed);
    EXPECT_EQ(PixelColour(g.Image(), 100, 20), chart::kRed);
    EXPECT_EQ(PixelColour(g.Image(), 104, 23), kWhite);

    g.Cls();
    g.ForeColor(chart::kBlack);
    g.FillStyle(0);
    g.Circle(1500, 350, 45);
    g.FillStyle(1);
    const int black = CountColour(g.Image(), 0, 96, 19, 104, 27);
    EXPECT_EQ(PixelColour(g.Image(), 100, 23), 0u);
    EXPECT_EQ(PixelColour(g.Image(), 102, 22), 0u);
    EXPECT_EQ(black, CountColour(g.Image(), 0));  // nothing outside the 7 x 7 square
    EXPECT_GE(black, 29);                         // roughly pi r^2 with the outline
    EXPECT_LE(black, 45);
}

TEST(DrawingSurface, NumbersPrintWithABlankWhenNotNegative) {
    struct {
        const char* id;
        double number;
        const char* text;
    } cases[] = {
        {"2.1 label", 100, " 100"},
        {"2.2 negative label", -25, "-25"},
        {"2.3 zero", 0, " 0"},
        {"2.4 negative zero", -0.0, " 0"},
        {"2.5 fraction", 0.5, " 0.5"},
        {"2.6 third", 1.0 / 3, " 0.333333333333333"},
        {"2.7 query bound", 2455294.5 - 1.0 / 24, " 2455294.45833333"},
        {"2.8 large", 1e20, " 100000000000000000000"},
        {"2.9 small", -1.5e-7, "-0.00000015"},
        {"2.10 rounds up", 0.99999999999999999, " 1"},
        {"2.11 decimals", -123.456, "-123.456"},
    };
    for (const auto& c : cases) EXPECT_EQ(DrawingSurface::FormatNumber(c.number), c.text) << c.id;
}

TEST(DrawingSurface, TextUsesArialOrItsMetricTwinAt11Pixels) {
    DrawingSurface g;
    const QString family = g.fontFamily();
    EXPECT_TRUE(family == "Liberation Sans" || family == "Arial") << family.toStdString();
}

TEST(DrawingSurface, PrintDrawsBelowAndRightOfTheTextPosition) {
    DrawingSurface g;
    std::vector<DrawingSurface::PrintedText> log;
    g.setPrintLog(&log);
    g.ForeColor(chart::kRed);
    g.CurrentX(1500);
    g.CurrentY(1500);
    g.Print(88.0);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, " 88");
    EXPECT_EQ(log[0].x, 1500);
    EXPECT_EQ(log[0].y, 1500);
    // The next text goes to the start of the next line.
    EXPECT_EQ(g.CurrentX(), 0);
    EXPECT_GT(g.CurrentY(), 1500 + 10 * 15);
    EXPECT_LT(g.CurrentY(), 1500 + 16 * 15);

    const QImage& image = g.Image();
    const int red = CountColour(image, chart::kRed, 100, 100, 130, 113);
    EXPECT_GT(red, 10);
    EXPECT_EQ(red, CountColour(image, chart::kRed));  // all within the 11-pixel line
    // Not anti-aliased: only the text colour and the background.
    EXPECT_EQ(red + CountColour(image, kWhite), 625 * 393);
}

TEST(DrawingSurface, ClsErasesAndResetsTheTextPosition) {
    DrawingSurface g;
    g.ForeColor(chart::kBlack);
    g.CurrentX(4000);
    g.CurrentY(50);
    g.Print("April 2010");
    g.LineFilledBox(0, 0, 150, 150);
    g.Cls();
    EXPECT_EQ(CountColour(g.Image(), kWhite), 625 * 393);
    EXPECT_EQ(g.CurrentX(), 0);
    EXPECT_EQ(g.CurrentY(), 0);
}

TEST(DrawingSurface, PixelsAndTextInterleave) {
    // A dot after a text, then a text over a dot: each lands in the image in order.
    DrawingSurface g;
    g.ForeColor(chart::kBlack);
    g.CurrentX(1500);
    g.CurrentY(1500);
    g.Print("W");
    g.ForeColor(chart::kRed);
    g.LineFilledBox(1500, 1500, 150, 150);
    EXPECT_EQ(CountColour(g.Image(), 0, 100, 100, 110, 110), 0);
    g.ForeColor(chart::kBlue);
    g.CurrentX(1500);
    g.CurrentY(1500);
    g.Print("W");
    EXPECT_GT(CountColour(g.Image(), chart::kBlue, 100, 100, 110, 110), 5);
}

}  // namespace
