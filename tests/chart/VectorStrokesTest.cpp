// The vector surface's curves: one polyline a stroke through the dots' exact
// points, broken only where the stroke breaks or a later drawing could overlap it,
// and drawn under what is drawn over it.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cmath>
#include <functional>

#include "surface/ChartDocuments.h"
#include "surface/ChartSurface.h"

namespace {

constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kBlue = 0xFF0000;
constexpr std::uint32_t kBlack = 0;
constexpr float kLeft = 900;
constexpr float kPlotY = 3000;

// The points of each <polyline> of an SVG drawing, in their order.
std::vector<int> PolylinePointCounts(const QByteArray& svg) {
    std::vector<int> counts;
    static const QRegularExpression polyline(QStringLiteral("<polyline[^>]*points=\"([^\"]*)\""));
    auto it = polyline.globalMatch(QString::fromUtf8(svg));
    while (it.hasNext()) {
        const QString points = it.next().captured(1).simplified();
        counts.push_back(static_cast<int>(points.split(QLatin1Char(' '), Qt::SkipEmptyParts).size()));
    }
    return counts;
}

// 40 dots of a red thick curve, one a chart pixel, with between dots 19 and 20
// whatever the case draws.
void Curve(ChartSurface& g, const std::function<void(ChartSurface&)>& between, int gapPixels = 1) {
    for (int i = 0; i < 40; ++i) {
        if (i == 20) between(g);
        g.ForeColor(kRed);
        g.DrawWidth(2);
        const float x = kLeft + 15.0f * (i + (i >= 20 ? gapPixels - 1 : 0));
        g.CurveDot(x, kPlotY, x, kPlotY);
    }
}

TEST(VectorStrokes, OnePolylineAStrokeUntilSomethingMayOverlapIt) {
    const struct {
        const char* id;
        std::function<void(ChartSurface&)> between;
        int gapPixels;
        std::vector<int> polylines;
    } cases[] = {
        {"1 nothing", [](ChartSurface&) {}, 1, {40}},
        {"2 tick above the plot", [](ChartSurface& g) {
             g.ForeColor(kBlack);
             g.Line(kLeft + 300, 465, kLeft + 300, 570);
         },
         1,
         {40}},
        // The piece after the line starts at the last dot before it: no gap.
        {"3 line across the curve", [](ChartSurface& g) {
             g.ForeColor(kBlack);
             g.Line(kLeft + 300, 600, kLeft + 300, 5040);
         },
         1,
         {20, 21}},
        {"4 text", [](ChartSurface& g) {
             g.CurrentX(4000);
             g.CurrentY(50);
             g.Print("April 2010");
         },
         1,
         {20, 21}},
        {"5 a pixel skipped", [](ChartSurface&) {}, 2, {20, 20}},
        {"6 another stroke between", [](ChartSurface& g) {
             g.ForeColor(kBlue);
             g.DrawWidth(1);
             g.CurveDot(kLeft, 4000, kLeft, 4000);
             g.CurveDot(kLeft + 15, 4000, kLeft + 15, 4000);
         },
         1,
         {40, 2}},
    };
    for (const auto& c : cases) {
        const QByteArray svg = ChartSvg([&](ChartSurface& g) { Curve(g, c.between, c.gapPixels); },
                                        QStringLiteral("strokes"));
        EXPECT_EQ(PolylinePointCounts(svg), c.polylines) << c.id;
    }
}

// A line drawn after the curve's dots lies over them, as on the raster.
TEST(VectorStrokes, ALaterLineLiesOverTheCurve) {
    const QImage image = ChartImage(
        [](ChartSurface& g) {
            Curve(g, [](ChartSurface&) {});
            g.ForeColor(kBlack);
            g.DrawWidth(1);
            g.Line(kLeft + 150, 600, kLeft + 150, 5040);
        },
        4);
    // Chart pixel (70, 200), device centre (70.5 x 4, 200.5 x 4).
    EXPECT_EQ(image.pixel(282, 802) & 0xFFFFFF, 0x000000u);
    // Beside the line, the curve.
    EXPECT_EQ(image.pixel(290, 802) & 0xFFFFFF, 0xFF0000u);
}

// The curve runs through the exact height, not the rounded one.
TEST(VectorStrokes, TheCurveRunsThroughTheExactPoints) {
    const struct {
        const char* id;
        double exactOffsetTwips;  // below the rounded height
        double centreRow;         // device row at scale 4
    } cases[] = {{"1 on the twip", 0, 802}, {"2 half a chart pixel down", 7.5, 804}, {"3 a third up", -5, 800 + 2 - 4.0 / 3}};
    for (const auto& c : cases) {
        const QImage image = ChartImage(
            [&](ChartSurface& g) {
                g.ForeColor(kBlue);
                g.DrawWidth(1);
                for (int i = 0; i < 40; ++i) {
                    const float x = kLeft + 15.0f * i;
                    g.CurveDot(x, kPlotY, x, kPlotY + c.exactOffsetTwips);
                }
            },
            4);
        // The weighted centre of the blue in column 320 (chart column 80).
        double weight = 0, moment = 0;
        for (int y = 780; y < 830; ++y) {
            const QRgb p = image.pixel(320, y);
            const double w = qBlue(p) - qRed(p);
            weight += w;
            moment += w * (y + 0.5);
        }
        ASSERT_GT(weight, 0) << c.id;
        EXPECT_NEAR(moment / weight, c.centreRow, 0.2) << c.id;
    }
}

// On an image a wide curve is drawn in bands of columns: the pixels are those of
// the whole polyline drawn at once, for curves that wave, climb steeply, jump
// within a stroke and turn sharply, at scales where a band is a few chart pixels
// wide and where it is many.
TEST(VectorStrokes, AWideCurveOnAnImageIsTheWholePolylinesPixels) {
    const struct {
        const char* id;
        int scale;
        std::function<double(int)> heightTwips;  // of dot i
    } cases[] = {
        {"1 wave x2", 2, [](int i) { return 2700 + 1500 * std::sin(i / 40.0); }},
        {"2 wave x6", 6, [](int i) { return 2700 + 1500 * std::sin(i / 40.0); }},
        {"3 steep x5", 5, [](int i) { return 600 + 4400 * std::fabs(std::sin(i / 12.0)); }},
        {"4 jumps x3", 3, [](int i) { return 3000 + (i % 37 == 0 ? 450 : 0) + 5.0 * (i % 37); }},
        {"5 zigzag x8", 8, [](int i) { return 3000 + (i % 2 == 0 ? 0 : 150); }},
    };
    constexpr int kDots = 480;
    for (const auto& c : cases) {
        const QImage banded = ChartImage(
            [&](ChartSurface& g) {
                g.ForeColor(kRed);
                g.DrawWidth(2);
                for (int i = 0; i < kDots; ++i) {
                    const float x = kLeft + 15.0f * i;
                    const double y = c.heightTwips(i);
                    g.CurveDot(x, static_cast<float>(std::nearbyint(y / 15) * 15), x, y);
                }
            },
            c.scale);
        QImage whole(banded.size(), QImage::Format_RGB32);
        whole.fill(Qt::white);
        {
            QPolygonF points;
            for (int i = 0; i < kDots; ++i)
                points << QPointF(((kLeft + 15.0 * i) / 15 + 0.5) * c.scale, (c.heightTwips(i) / 15 + 0.5) * c.scale);
            QPainter painter(&whole);
            painter.setRenderHint(QPainter::Antialiasing, true);
            // Width 2: one device pixel and one chart pixel.
            painter.setPen(QPen(QColor(0xFF, 0, 0), 1.0 + c.scale, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
            painter.drawPolyline(points);
        }
        int differing = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x) differing += banded.pixel(x, y) != whole.pixel(x, y);
        EXPECT_EQ(differing, 0) << c.id;
        if (differing != 0) {
            banded.save(QStringLiteral("banded-%1.png").arg(c.scale));
            whole.save(QStringLiteral("whole-%1.png").arg(c.scale));
        }
    }
}

}  // namespace
