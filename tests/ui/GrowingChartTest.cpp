// The chart that grows with the window: its place and size, thin lines and text at
// larger sizes and device pixel ratios, clicks in twips at any size, the stored
// window size, and the designed size pixel for pixel as selwick-cli render draws it.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <sqlite3.h>

#include <cmath>
#include <functional>

#include "UiTestSupport.h"
#include "surface/VectorSurface.h"
#include "ui/ChartPicture.h"

namespace {

const QSize kDesignedClient(792, 553);

// Resizes the window so that its client area is client pixels, and lets the
// layout follow.
void ResizeClient(Form1& form, QSize client) {
    form.show();
    QApplication::processEvents();
    const QSize frame = form.size() - form.centralWidget()->size();
    form.resize(client + frame);
    QApplication::processEvents();
    ASSERT_EQ(form.centralWidget()->size(), client);
}

bool IsDark(QRgb pixel) { return qGray(pixel) < 64; }

// Rows of the region (device pixels) that hold a dark pixel: first and last.
std::pair<int, int> DarkRows(const QImage& image, const QRect& region) {
    int first = -1, last = -1;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            if (IsDark(image.pixel(x, y))) {
                if (first < 0) first = y;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

TEST(GrowingChart, FillsTheClientAreaInItsProportions) {
    const struct {
        const char* id;
        QSize client;
        QRect chart, label5, text1, text2;
    } cases[] = {
        {"1 designed", {792, 553}, {160, 24, 625, 393}, {384, 432, 177, 17}, {160, 448, 313, 97}, {472, 448, 313, 97}},
        {"2 wider only", {1200, 553}, {160, 24, 625, 393}, {384, 432, 177, 17}, {160, 448, 313, 97}, {472, 448, 313, 97}},
        // The lists take the height the chart cannot use.
        {"3 taller only", {792, 900}, {160, 24, 625, 393}, {384, 432, 177, 17}, {160, 448, 313, 444}, {472, 448, 313, 444}},
        // The chart's share of the 422 more pixels is 338, the lists' 84: 1433 x 731
        // available, the height decides, 731 / 393 = 1.8601.
        {"4 1600 x 975", {1600, 975}, {160, 24, 1163, 731}, {577, 770, 329, 17}, {160, 786, 582, 181}, {741, 786, 582, 181}},
        // 833 x 840 available: the width decides, 833 / 625 = 1.3328.
        {"5 1000 x 1000", {1000, 1000}, {160, 24, 833, 524}, {459, 563, 235, 17}, {160, 579, 417, 413}, {576, 579, 417, 413}},
    };
    for (const auto& c : cases) {
        UiHarness ui;
        Form1& form = ui.startAt({2010, 4, 8});
        ResizeClient(form, c.client);
        EXPECT_EQ(form.Picture9->geometry(), c.chart) << c.id;
        EXPECT_EQ(form.Label5->geometry(), c.label5) << c.id;
        EXPECT_EQ(form.Text1->geometry(), c.text1) << c.id;
        EXPECT_EQ(form.Text2->geometry(), c.text2) << c.id;
        // The controls left of the chart keep their places.
        EXPECT_EQ(form.Frame1->geometry(), QRect(8, 16, 137, 401)) << c.id;
        EXPECT_EQ(form.Frame4->geometry(), QRect(8, 424, 137, 121)) << c.id;
        EXPECT_NEAR(double(c.chart.width()) / c.chart.height(), 625.0 / 393, 0.003) << c.id;
    }
}

// Larger, the chart is drawn again at its size: thin lines one device pixel, the
// title as much taller as the chart is.
TEST(GrowingChart, DrawsAtItsSizeWithThinLinesOneDevicePixel) {
    UiHarness ui;
    Form1& form = ui.startAt({2010, 4, 8});
    const QImage designed = form.surface().Image();
    // The chart's share of 526 more pixels is 422: 1296 x 815.
    ResizeClient(form, {1600, 1079});
    const double k = form.Picture9->chartScale();
    ASSERT_NEAR(k, 1296.0 / 625, 1e-12);

    const struct {
        const char* id;
        qreal ratio;
        QSize size;
    } cases[] = {{"1 ratio 1", 1, {1296, 815}}, {"2 ratio 2", 2, {2592, 1630}}};
    for (const auto& c : cases) {
        const QImage image = form.Picture9->imageAt(c.ratio);
        const double scale = k * c.ratio;
        ASSERT_EQ(image.size(), c.size) << c.id;
        EXPECT_EQ(image.devicePixelRatio(), c.ratio) << c.id;
        // The frame's top edge (chart row 40) across chart column 300, and its left
        // edge (chart column 60) across chart row 200: one dark device pixel each.
        int topEdge = 0, leftEdge = 0;
        const int column = static_cast<int>(300.5 * scale);
        for (int y = static_cast<int>(35 * scale); y < static_cast<int>(45 * scale); ++y)
            topEdge += IsDark(image.pixel(column, y));
        const int row = static_cast<int>(200.5 * scale);
        for (int x = static_cast<int>(55 * scale); x < static_cast<int>(65 * scale); ++x)
            leftEdge += IsDark(image.pixel(x, row));
        EXPECT_EQ(topEdge, 1) << c.id;
        EXPECT_EQ(leftEdge, 1) << c.id;

        // The title "April 2010" (chart pixels 250..400 x 0..20) grows with the chart.
        const auto [designedTop, designedBottom] = DarkRows(designed, QRect(250, 0, 150, 20));
        const QRect titleRegion(static_cast<int>(250 * scale), 0, static_cast<int>(150 * scale),
                                static_cast<int>(20 * scale));
        const auto [top, bottom] = DarkRows(image, titleRegion);
        ASSERT_GE(designedTop, 0);
        ASSERT_GE(top, 0) << c.id;
        const double grown = double(bottom - top + 1) / (designedBottom - designedTop + 1);
        EXPECT_NEAR(grown, scale, 0.25 * scale) << c.id;
    }
    // What the widget paints is that image.
    const QImage shown = form.Picture9->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, form.Picture9->imageAt(1).convertToFormat(QImage::Format_RGB32));
}

// A click is read in the chart's twips: the 20th's column at any size opens the 20th.
TEST(GrowingChart, ClicksAreReadInTheChartsTwips) {
    const struct {
        const char* id;
        QSize client;
    } cases[] = {{"1 designed", kDesignedClient}, {"2 1600 x 975", {1600, 975}}, {"3 1000 x 1000", {1000, 1000}}};
    for (const auto& c : cases) {
        UiHarness ui;
        Form1& form = ui.startAt({2010, 4, 8});
        ResizeClient(form, c.client);
        const double k = form.Picture9->chartScale();
        // The middle of day 20's column: 900 + 240 x 19 + 120 twips; y in the plot.
        const QPoint at(static_cast<int>(std::lround((900 + 240 * 19 + 120) / 15.0 * k)),
                        static_cast<int>(std::lround(2000 / 15.0 * k)));
        QTest::mouseClick(form.Picture9, Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_TRUE(form.Check2->isChecked()) << c.id;
        EXPECT_EQ(form.Label15->text(), QStringLiteral("20")) << c.id;
    }
}

TEST(GrowingChart, TheWindowsSizeIsRemembered) {
    const QString widthKey = QStringLiteral("Window/Width");
    const QString heightKey = QStringLiteral("Window/Height");
    {
        UiHarness ui;
        const QSize designed = ui.start({2010, 4, 8}).size();
        ui.form->resize(designed + QSize(400, 250));
        ui.form.reset();
        const auto store = ui.store();
        EXPECT_EQ(store->value(widthKey).toString(), QString::number(designed.width() + 400));
        EXPECT_EQ(store->value(heightKey).toString(), QString::number(designed.height() + 250));
        EXPECT_EQ(ui.start({2010, 4, 8}).size(), designed + QSize(400, 250)) << "restored";
    }
    {
        UiHarness ui;
        ui.start({2010, 4, 8});
        ui.form.reset();
        EXPECT_FALSE(ui.store()->contains(widthKey)) << "the designed size stores nothing";
    }
    // Stored texts the program never writes leave the designed size.
    const struct {
        const char* id;
        const char* width;
        const char* height;
        bool kept;
    } cases[] = {{"1 larger", "1300", "900", true}, {"2 narrower", "700", "900", false}, {"3 not a number", "wide", "900", false}, {"4 huge", "100000", "900", false}, {"5 one key only", "1300", "", false}, {"6 negative", "-1300", "900", false}};
    for (const auto& c : cases) {
        UiHarness ui;
        {
            const auto store = ui.store();
            store->setValue(widthKey, QString::fromLatin1(c.width));
            if (*c.height) store->setValue(heightKey, QString::fromLatin1(c.height));
            store->sync();
        }
        Form1& form = ui.start({2010, 4, 8});
        const QSize expected = c.kept ? QSize(1300, 900) : QSize(792, form.height());
        EXPECT_EQ(form.size(), expected) << c.id;
        EXPECT_EQ(form.width() == 792, !c.kept) << c.id;
    }
}

// The grown chart drawn afresh from the window's picture, with nothing kept.
QImage DrawnAfresh(Form1& form, qreal ratio) {
    const double scale = form.Picture9->chartScale() * ratio;
    QImage image(static_cast<int>(std::ceil(625 * scale)), static_cast<int>(std::ceil(393 * scale)),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    VectorSurface surface(painter, 1.0);
    form.picture().replay(surface);
    return image;
}

// The grown chart keeps its background (frame, grid, labels, shading) and its last
// image: each is drawn again when what it shows changes, and only then. After each
// step the image is the one drawn afresh, and a few pixels show the change: an edge
// of the frame or a tick that moved, a curve that went.
TEST(GrowingChart, KeptImagesAreDrawnAgainWhenWhatTheyShowChanges) {
    UiHarness ui;
    Form1& form = ui.startAt({2010, 4, 8});
    ResizeClient(form, {1600, 975});
    form.Picture9->imageAt(1);
    // The device pixel of a chart pixel's centre, and whether it is dark.
    const auto dark = [&](const QImage& image, double chartX, double chartY) {
        const double k = form.Picture9->chartScale();
        return IsDark(image.pixel(static_cast<int>((chartX + 0.5) * k), static_cast<int>((chartY + 0.5) * k)));
    };
    const auto magenta = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                count += qRed(p) > 200 && qBlue(p) > 200 && qGreen(p) < 100;
            }
        return count;
    };
    const struct {
        const char* id;
        std::function<void()> change;
        int backgrounds;  // drawn again
        int pictures;
        std::function<bool(const QImage&)> shows;
    } steps[] = {
        // April 2010 has 30 days: the frame's right edge at chart pixel 540.
        {"1 as painted", [] {}, 0, 0, [&](const QImage& i) { return dark(i, 540, 200) && !dark(i, 556, 200); }},
        {"2 day step on the monthly chart", [&] { form.HScroll1->setValue(9); }, 0, 0,
         [&](const QImage& i) { return dark(i, 540, 200); }},
        // May has 31: the edge moves one column right.
        {"3 month", [&] { form.HScroll6->setValue(5); }, 1, 1,
         [&](const QImage& i) { return dark(i, 556, 200); }},
        {"4 option", [&] { form.Check1[0]->setChecked(false); }, 0, 1,
         [&](const QImage& i) { return magenta(i) == 0 && dark(i, 556, 200); }},
        // The intraday chart's hour ticks below the plot: 20 chart pixels apart from 70.
        {"5 mode", [&] { form.Check2->setChecked(true); }, 1, 1,
         [&](const QImage& i) { return dark(i, 90, 340) && !dark(i, 92, 340); }},
        {"6 zone, a day of 24 hours", [&] { form.chooseNamedZone(QStringLiteral("America/New_York")); }, 0, 1,
         [&](const QImage& i) { return dark(i, 550, 200); }},
        {"7 options back", [&] { form.Check1[0]->setChecked(true); }, 0, 1,
         [&](const QImage& i) { return magenta(i) > 0; }},
        // Sunday 9 May, shaded, to Monday; then to Tuesday, a day step that draws
        // only the curves and marks again.
        {"8 day step to a weekday", [&] { form.HScroll1->setValue(10); }, 1, 1,
         [&](const QImage& i) { return dark(i, 550, 200); }},
        {"9 day step between weekdays", [&] { form.HScroll1->setValue(11); }, 0, 1,
         [&](const QImage& i) { return dark(i, 550, 200); }},
        {"10 size", [&] { ResizeClient(form, {1000, 1000}); }, 1, 1,
         [&](const QImage& i) { return i.width() == 833 && dark(i, 550, 200); }},
        // 14 March 2010 in New York has 23 hours: the edge moves one column left.
        {"11 zone's change day", [&] {
             form.HScroll6->setValue(3);
             form.HScroll1->setValue(14); }, 1, 1, [&](const QImage& i) { return dark(i, 530, 200) && !dark(i, 550, 200); }},
    };
    for (const auto& step : steps) {
        const ChartPicture::DrawCounts before = form.Picture9->drawCounts();
        step.change();
        const QImage image = form.Picture9->imageAt(1);
        const ChartPicture::DrawCounts after = form.Picture9->drawCounts();
        EXPECT_EQ(after.backgrounds - before.backgrounds, step.backgrounds) << step.id;
        EXPECT_EQ(after.pictures - before.pictures, step.pictures) << step.id;
        EXPECT_TRUE(step.shows(image)) << step.id;
        EXPECT_TRUE(image == DrawnAfresh(form, 1)) << step.id;
    }
}

// Event files from the rows the golden test uses, so that the markers and circles
// are drawn as well.
void MakeEventFiles(const QString& folder) {
    for (const char* name : {"moon", "planets"}) {
        QFile sql(QStringLiteral(SELWICK_GOLDEN_DIR "/%1.sql").arg(QLatin1String(name)));
        ASSERT_TRUE(sql.open(QIODevice::ReadOnly)) << name;
        const QByteArray statements = sql.readAll();
        sqlite3* db = nullptr;
        const QByteArray path = QFile::encodeName(folder + QStringLiteral("/%1.db").arg(QLatin1String(name)));
        ASSERT_EQ(sqlite3_open(path.constData(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, statements.constData(), nullptr, nullptr, &error);
        const QString why = QString::fromUtf8(error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << why.toStdString();
    }
}

// At the designed size the window shows exactly the chart selwick-cli renders.
TEST(GrowingChart, AtTheDesignedSizeTheWindowIsTheCliRender) {
    const struct {
        const char* id;
        const char* date;
        bool intraday;
    } cases[] = {{"1 month", "2010-03-30", false}, {"2 day", "2010-03-30", true}, {"3 change day", "2010-03-28", true}};
    for (const auto& c : cases) {
        UiHarness ui;
        MakeEventFiles(ui.programFolder());
        Form1& form = ui.startAt(QDate::fromString(QString::fromLatin1(c.date), Qt::ISODate), c.intraday);
        form.show();
        QApplication::processEvents();
        const QImage shown = form.Picture9->grab().toImage().convertToFormat(QImage::Format_RGB32);

        QTemporaryDir out;
        const QString png = out.filePath(QStringLiteral("chart.png"));
        QStringList args = {QStringLiteral("render"), QStringLiteral("--date"), QString::fromLatin1(c.date),
                            QStringLiteral("--tz"), QStringLiteral("0"), QStringLiteral("--data"),
                            ui.programFolder(), QStringLiteral("--out"), png};
        if (c.intraday) args << QStringLiteral("--intraday");
        QProcess cli;
        cli.start(QStringLiteral(SELWICK_CLI_PROGRAM), args);
        ASSERT_TRUE(cli.waitForFinished(60000)) << c.id;
        ASSERT_EQ(cli.exitCode(), 0) << c.id << cli.readAllStandardError().toStdString();
        const QImage rendered = QImage(png).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), QSize(625, 393)) << c.id;
        EXPECT_TRUE(shown == rendered) << c.id;
    }
}

}  // namespace
