// render's drawings and larger images: SVG and PDF read back by librsvg and
// poppler and compared with the bitmap, --scale images probed at known pixels.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "tests/chart/ChartTestSupport.h"
#include "tests/cli/CliRun.h"

namespace {

bool HasTool(const char* name) { return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty(); }

bool RunTool(const QString& program, const QStringList& args, QByteArray* out = nullptr) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return false;
    if (out) *out = p.readAllStandardOutput();
    return true;
}

// Share of pixels where some channel differs by more than a quarter of its
// range: antialiased edges and text differ a little everywhere, misplaced or
// missing drawing differs a lot. Writes diff.png (differing pixels red) and the
// actual image beside it when the share exceeds tolerance.
double DifferingShare(const QImage& expected, const QImage& actual, const std::string& folder,
                      double tolerance) {
    const QImage a = expected.convertToFormat(QImage::Format_RGB32);
    const QImage b = actual.convertToFormat(QImage::Format_RGB32);
    if (a.size() != b.size()) return 1;
    QImage diff = a.copy();
    long differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            if (d > 64) {
                ++differing;
                diff.setPixel(x, y, qRgb(255, 0, 0));
            }
        }
    }
    const double share = double(differing) / (double(a.width()) * a.height());
    if (share > tolerance) {
        b.save(QString::fromStdString(folder + "/actual.png"));
        diff.save(QString::fromStdString(folder + "/diff.png"));
    }
    return share;
}

class CliVector : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return out_.path().toStdString() + "/" + name; }
    CliResult render(const std::vector<std::string>& extra, const std::string& file) {
        std::vector<std::string> args = {"render", "--date", "2010-04-08", "--tz", "1", "--data", files_.folder(),
                                         "--out", file};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunCli(args);
    }
    EventFiles files_;
    QTemporaryDir out_;
};

TEST_F(CliVector, BadScaleGetsOneLineAndStatus2) {
    const struct {
        const char* id;
        const char* scale;
        const char* name;
    } cases[] = {{"1 zero", "0", "chart.png"}, {"2 nine", "9", "chart.png"}, {"3 not a number", "x", "chart.bmp"}, {"4 a fraction", "2.5", "chart.png"}, {"5 negative", "-1", "chart.png"}, {"6 empty", "", "chart.png"}, {"7 with .svg", "2", "chart.svg"}, {"8 with .pdf", "1", "chart.pdf"}};
    for (const auto& c : cases) {
        const std::string file = path(c.name);
        const CliResult r = render({"--scale", c.scale}, file);
        EXPECT_EQ(r.status, 2) << c.id;
        EXPECT_EQ(r.out, "") << c.id;
        EXPECT_EQ(LineCount(r.err), 1) << c.id << ": " << r.err;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(file))) << c.id;
    }
}

TEST_F(CliVector, ScaleOneIsTheBitmapAndLargerScalesKeepThinLinesOneDevicePixel) {
    ASSERT_EQ(render({}, path("plain.png")).status, 0);
    ASSERT_EQ(render({"--scale", "1"}, path("one.png")).status, 0);
    EXPECT_EQ(ReadWhole(path("plain.png")), ReadWhole(path("one.png")));

    const CliResult r = render({"--scale", "3"}, path("three.png"));
    ASSERT_EQ(r.status, 0) << r.err;
    const QImage image(QString::fromStdString(path("three.png")));
    ASSERT_EQ(image.size(), QSize(1875, 1179));
    // Chart pixel p is device pixels 3p .. 3p + 2; a thin line on it is 3p + 1 alone.
    auto gray = [&](int x, int y) { return qGray(image.pixel(x, y)); };
    const struct {
        const char* id;
        int x, y, colour;  // colour as qGray, or -1 for white
    } probes[] = {
        {"frame top (chart row 40)", 3 * 300, 121, 0},
        {"above the frame top", 3 * 300, 120, 255},
        {"below the frame top", 3 * 300, 122, 255},
        {"frame left (chart column 60)", 181, 3 * 150, 0},
        {"left of the frame", 180, 3 * 150, 255},
        {"right of the frame", 182, 3 * 150, 255},
        // The second scale line (twip 1155, chart row 77), silver on white.
        {"scale line 1", 3 * 70, 232, qGray(qRgb(192, 192, 192))},
        {"above scale line 1", 3 * 70, 231, 255},
        {"below scale line 1", 3 * 70, 233, 255},
        // Inside a weekend box (3 April), light grey.
        {"weekend box", 3 * 100 + 10, 3 * 66, qGray(qRgb(224, 224, 224))},
    };
    for (const auto& p : probes) EXPECT_EQ(gray(p.x, p.y), p.colour) << p.id;
}

TEST_F(CliVector, SvgIsRealTextAndRasterisesCloseToTheBitmap) {
    ASSERT_EQ(render({}, path("chart.bmp")).status, 0);
    const CliResult r = render({}, path("chart.svg"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string svg = ReadWhole(path("chart.svg"));
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("font-family=\"Liberation Sans\""), std::string::npos);
    EXPECT_NE(svg.find(">April 2010</text>"), std::string::npos);
    EXPECT_NE(svg.find(">\xC2\xA9 Selwick</text>"), std::string::npos);

    if (!HasTool("rsvg-convert")) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    ASSERT_TRUE(RunTool(QStringLiteral("rsvg-convert"),
                        {QStringLiteral("-w"), QStringLiteral("625"), QStringLiteral("-h"), QStringLiteral("393"),
                         QStringLiteral("-b"), QStringLiteral("white"), QStringLiteral("-o"),
                         QString::fromStdString(path("svg.png")), QString::fromStdString(path("chart.svg"))}));
    // Curves are joined strokes and text is antialiased in the drawing: about 3%
    // of the pixels differ; a line out of place or text missing goes far beyond 5%.
    const double share = DifferingShare(QImage(QString::fromStdString(path("chart.bmp"))),
                                        QImage(QString::fromStdString(path("svg.png"))), out_.path().toStdString(), 0.05);
    std::printf("SVG rasterised by rsvg-convert vs BMP: %.2f%% of pixels differ\n", share * 100);
    EXPECT_LE(share, 0.05);
}

TEST_F(CliVector, PdfIsRealTextAndRasterisesCloseToTheBitmap) {
    ASSERT_EQ(render({"--intraday"}, path("day.bmp")).status, 0);
    const CliResult r = render({"--intraday"}, path("day.pdf"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadWhole(path("day.pdf")).rfind("%PDF", 0), 0u);

    if (!HasTool("pdftotext") || !HasTool("pdftoppm")) GTEST_SKIP() << "poppler-utils is not installed";
    QByteArray text;
    ASSERT_TRUE(RunTool(QStringLiteral("pdftotext"), {QString::fromStdString(path("day.pdf")), QStringLiteral("-")}, &text));
    for (const char* expected : {"8 April 2010", "\xC2\xA9 Selwick", "-100", "23"})
        EXPECT_TRUE(text.contains(expected)) << expected << " in " << text.toStdString();
    QByteArray fonts;
    ASSERT_TRUE(RunTool(QStringLiteral("pdffonts"), {QString::fromStdString(path("day.pdf"))}, &fonts));
    EXPECT_TRUE(fonts.contains("LiberationSans")) << fonts.toStdString();

    ASSERT_TRUE(RunTool(QStringLiteral("pdftoppm"),
                        {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-scale-to-x"),
                         QStringLiteral("625"), QStringLiteral("-scale-to-y"), QStringLiteral("393"),
                         QString::fromStdString(path("day.pdf")), QString::fromStdString(path("pdf"))}));
    const double share = DifferingShare(QImage(QString::fromStdString(path("day.bmp"))),
                                        QImage(QString::fromStdString(path("pdf.png"))), out_.path().toStdString(), 0.05);
    std::printf("PDF rasterised by pdftoppm vs BMP: %.2f%% of pixels differ\n", share * 100);
    EXPECT_LE(share, 0.05);
}

}  // namespace
