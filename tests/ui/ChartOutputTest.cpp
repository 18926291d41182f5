// The chart out of the window: saved in each format, printed, and painted on a
// screen with more device pixels than logical ones.
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextEdit>

#include "UiTestSupport.h"
#include "ui/ChartPicture.h"

namespace {

QImage AsRgb(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

QByteArray ReadAll(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text poppler reads from a PDF, or nothing when pdftotext is missing.
std::optional<QString> PdfText(const QString& pdf) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) return std::nullopt;
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(SaveCommand, TheExtensionOrElseTheChosenFilterDecidesTheFormat) {
    const QString bmp = QStringLiteral("Bitmap File (*.bmp)");
    const QString png = QStringLiteral("PNG Image (*.png)");
    const QString svg = QStringLiteral("SVG Drawing (*.svg)");
    const QString pdf = QStringLiteral("PDF Document (*.pdf)");
    const struct {
        const char* id;
        const char* name;
        QString filter;
        QByteArray magic;
    } cases[] = {
        {"1 .png, bitmap filter", "chart.png", bmp, "\x89PNG"},
        {"2 no extension, PNG filter", "chart", png, "\x89PNG"},
        {"3 no extension, SVG filter", "chart", svg, "<?xml"},
        {"4 no extension, PDF filter", "chart", pdf, "%PDF"},
        {"5 .svg, PDF filter", "chart.svg", pdf, "<?xml"},
        {"6 .PDF, bitmap filter", "chart.PDF", bmp, "%PDF"},
        {"7 .bmp, SVG filter", "chart.bmp", svg, "BM"},
    };
    for (const auto& c : cases) {
        UiHarness ui;
        Form1& form = ui.startAt({2010, 4, 8});
        QTemporaryDir target;
        const QString name = target.filePath(QString::fromLatin1(c.name));
        ui.dialog->answer = name;
        ui.dialog->chooseFilter = c.filter;
        form.onSaveChosen();
        const QByteArray bytes = ReadAll(name);
        EXPECT_TRUE(bytes.startsWith(c.magic)) << c.id << ": " << bytes.left(8).toStdString();
        EXPECT_EQ(QDir(target.path()).entryList(QDir::Files).size(), 1) << c.id;
        EXPECT_TRUE(ui.messages->warnings.empty()) << c.id;
        ASSERT_EQ(ui.shell->opened.size(), 1U) << c.id;
        if (c.magic == "\x89PNG" || c.magic == "BM") {
            EXPECT_EQ(AsRgb(QImage::fromData(bytes)), AsRgb(form.surface().Image())) << c.id;
        } else if (c.magic == "<?xml") {
            EXPECT_TRUE(bytes.contains("<text")) << c.id;
            EXPECT_TRUE(bytes.contains("April 2010")) << c.id;
        } else if (const auto text = PdfText(name)) {
            EXPECT_TRUE(text->contains(QStringLiteral("April 2010"))) << c.id;
        }
    }
}

// A write that fails is not reported as done, whatever the format: the user is
// told, naming the file, nothing is opened and no file is left behind.
TEST(SaveCommand, AFailedWriteWarnsOpensNothingAndLeavesNoFile) {
    const struct {
        const char* id;
        const char* name;  // in a folder that is not there
    } cases[] = {
        {"1 bitmap", "no such folder/chart.bmp"},
        {"2 PNG", "no such folder/chart.png"},
        {"3 SVG drawing", "missing-folder/chart.svg"},
        {"4 PDF drawing", "missing-folder/chart.pdf"},
    };
    for (const auto& c : cases) {
        UiHarness ui;
        Form1& form = ui.startAt({2010, 4, 8});
        QTemporaryDir target;
        const QString name = target.filePath(QString::fromLatin1(c.name));
        ui.dialog->answer = name;
        form.onSaveChosen();
        EXPECT_FALSE(QFileInfo::exists(name)) << c.id;
        EXPECT_TRUE(QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty()) << c.id;
        EXPECT_TRUE(ui.shell->opened.empty()) << c.id;
        ASSERT_EQ(ui.messages->warnings.size(), 1U) << c.id;
        EXPECT_TRUE(ui.messages->warnings[0].contains(QFileInfo(name).fileName())) << c.id;
    }
}

TEST(PrintCommand, PrintsTheChartAndTheDaysListsOnOnePage) {
    UiHarness ui;
    Form1& form = ui.startAt({2010, 4, 8});
    QTemporaryDir target;
    const QString pdf = target.filePath(QStringLiteral("page.pdf"));
    ui.printDialog->pdfFile = pdf;
    form.mnuPrintItem->trigger();
    EXPECT_EQ(ui.printDialog->shown, 1);
    EXPECT_TRUE(ui.messages->warnings.empty());
    EXPECT_TRUE(ui.redraws.empty());
    ASSERT_TRUE(ReadAll(pdf).startsWith("%PDF"));
    const auto text = PdfText(pdf);
    if (!text) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // The chart's own texts, the caption, both titles and every line of both lists.
    QStringList expected = {QStringLiteral("April 2010"), QStringLiteral("\u00A9 Selwick"),
                            QStringLiteral("-100"), form.Label5->text(), QStringLiteral("Lunar Cycles"),
                            QStringLiteral("Planetary Extremes")};
    for (const QTextEdit* list : {form.Text1, form.Text2}) {
        for (const QString& line : list->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            expected << line.simplified();
    }
    ASSERT_GT(expected.size(), 8);
    // Long lines wrap in their column, at blanks or after hyphens.
    auto unwrapped = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("[\\s-]"))); };
    const QString page = unwrapped(*text);
    for (const QString& e : expected)
        EXPECT_TRUE(page.contains(unwrapped(e))) << e.toStdString() << "\n"
                                                 << text->toStdString();
    EXPECT_EQ(text->count(QLatin1Char('\f')), 1) << "one page";
}

TEST(PrintCommand, CancelPrintsNothing) {
    UiHarness ui;
    Form1& form = ui.startAt({2010, 4, 8});
    form.onPrintChosen();
    EXPECT_EQ(ui.printDialog->shown, 1);
    EXPECT_TRUE(ui.messages->warnings.empty());
}

// At ratio 1 the picture is the surface's image itself; at 2 the chart is drawn
// again on an image twice as large, with thin lines one device pixel wide.
TEST(ChartPicture, DrawsAtTheScreensDevicePixelRatio) {
    UiHarness ui;
    Form1& form = ui.startAt({2010, 4, 8});
    EXPECT_EQ(form.Picture9->imageAt(1).cacheKey(), form.surface().Image().cacheKey());

    const QImage sharp = form.Picture9->imageAt(2);
    EXPECT_EQ(sharp.size(), QSize(1250, 786));
    EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
    // The frame's top edge (chart pixel row 40) at x = chart pixel 300 and its
    // left edge (chart pixel column 60) at y = chart pixel 200.
    const struct {
        const char* id;
        int x, y;
        bool black;
    } probes[] = {{"top edge", 601, 81, true}, {"above it", 601, 80, false}, {"below it", 601, 82, false}, {"left edge", 121, 401, true}, {"left of it", 120, 401, false}, {"right of it", 122, 401, false}};
    for (const auto& p : probes) {
        EXPECT_EQ(qGray(sharp.pixel(p.x, p.y)) < 64, p.black) << p.id;
    }
    // Kept while the chart draws the same (a day step on the monthly chart draws
    // the same picture), drawn again when it draws something else.
    EXPECT_EQ(form.Picture9->imageAt(2).cacheKey(), sharp.cacheKey());
    form.HScroll1->setValue(9);
    EXPECT_EQ(form.Picture9->imageAt(2).cacheKey(), sharp.cacheKey());
    form.HScroll6->setValue(5);
    EXPECT_NE(form.Picture9->imageAt(2).cacheKey(), sharp.cacheKey());
}

}  // namespace
