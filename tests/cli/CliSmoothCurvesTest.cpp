// Curves finer than the chart's pixels: a --scale 3 bitmap's declination curve
// runs smoothly (no steps from samples placed on whole hours or heights rounded
// to twips), and an SVG's curves are polylines, a quarter of the separate lines'
// size at most.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/chart/ChartTestSupport.h"
#include "tests/cli/CliRun.h"

namespace {

// A month's SVG when each dot of a curve was a line of its own: 702,242 bytes.
constexpr long kSeparateLinesSvgBytes = 702242;
// The declination curve's height may bend by this much (device pixels) over three
// columns; the curve itself bends by a hundredth of a pixel there.
constexpr double kMaxBendPixels = 0.75;

std::vector<std::string> RenderArgs(const std::string& folder, const std::string& out) {
    return {"render", "--date", "2010-04-08", "--tz", "1", "--data", folder, "--out", out};
}

TEST(CliSmoothCurves, AScaledBitmapsCurveBendsNoMoreThanTheCurveItself) {
    EventFiles files;
    QTemporaryDir out;
    const std::string png = out.path().toStdString() + "/chart.png";
    std::vector<std::string> args = RenderArgs(files.folder(), png);
    args.insert(args.end(), {"--scale", "3"});
    const CliResult r = RunCli(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const QImage image = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(1875, 1179));

    // The magenta in each column of the plot (chart pixels 60..540, rows 40..336):
    // its weight is how far the pixel's red and blue stand above its green, which
    // no other colour of the chart has.
    struct Column {
        double weight = 0, centre = 0;
    };
    std::vector<Column> columns;
    for (int x = 3 * 61; x < 3 * 539; ++x) {
        Column c;
        double moment = 0;
        for (int y = 3 * 41; y < 3 * 335; ++y) {
            const QRgb p = image.pixel(x, y);
            const double w = std::max(0, std::min(qRed(p), qBlue(p)) - qGreen(p));
            c.weight += w;
            moment += w * y;
        }
        c.centre = c.weight > 0 ? moment / c.weight : 0;
        columns.push_back(c);
    }
    // Columns where another curve covers part of it are left out: there its weight
    // drops or jumps from the nearby columns' (which vary by a tenth from the
    // antialiasing, and slowly with the slope).
    auto whole = [&](std::size_t i) {
        if (i < 4 || i + 4 >= columns.size()) return false;
        std::vector<double> nearby;
        for (std::size_t j = i - 4; j <= i + 4; ++j) nearby.push_back(columns[j].weight);
        std::nth_element(nearby.begin(), nearby.begin() + 4, nearby.end());
        return nearby[4] > 0 && std::fabs(columns[i].weight - nearby[4]) < 0.25 * nearby[4];
    };
    int triples = 0, bent = 0;
    double worst = 0;
    // Over a sample's width (3 device pixels): a sample half an hour off its place
    // bends the curve there by twice its error, some 2 pixels where it is steep.
    constexpr std::size_t kStep = 3;
    for (std::size_t i = kStep; i + kStep < columns.size(); ++i) {
        if (!whole(i - kStep) || !whole(i) || !whole(i + kStep)) continue;
        const double bend =
            std::fabs(columns[i - kStep].centre - 2 * columns[i].centre + columns[i + kStep].centre);
        ++triples;
        bent += bend > kMaxBendPixels;
        worst = std::max(worst, bend);
    }
    ASSERT_GT(triples, 1000) << "too few columns show the whole curve";
    // Crossings the weight does not tell bend a few columns (about 2 %); samples off
    // their places bend more than half of them.
    EXPECT_LE(bent, triples / 20) << bent << " bent of " << triples << " columns, the worst by " << worst
                                  << " px";
}

TEST(CliSmoothCurves, AnSvgsCurvesArePolylines) {
    EventFiles files;
    QTemporaryDir out;
    const std::string svg = out.path().toStdString() + "/chart.svg";
    const CliResult r = RunCli(RenderArgs(files.folder(), svg));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = ReadWhole(svg);
    EXPECT_LE(long(text.size()), kSeparateLinesSvgBytes / 4);
    // Four curves, the phase curve in a piece for each of its colour bands.
    long polylines = 0;
    for (std::size_t at = text.find("<polyline"); at != std::string::npos; at = text.find("<polyline", at + 1))
        ++polylines;
    EXPECT_GE(polylines, 4);
    EXPECT_LE(polylines, 16);
}

}  // namespace
