// Nothing clipped or stale: lists with more lines than their boxes show scroll to
// their last line at the designed size and larger, the lists grow with the window,
// the legend's altitude row, and a stored window size fitted to the screen.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include "UiTestSupport.h"
#include "ephemeris/EphemerisPositionSource.h"
#include "ui/ChartPicture.h"
#include "ui/PlaceOption.h"

namespace {

bool HaveEphemeris() { return ephemeris::EphemerisFilesProblem(ephemeris::EphemerisFolder()).empty(); }

// The build's generated event files (not made when SELWICK_GENERATE_EVENTS is off).
bool HaveEventFiles() {
    return QFile::exists(QStringLiteral(SELWICK_EVENT_DIR "/moon.db")) &&
           QFile::exists(QStringLiteral(SELWICK_EVENT_DIR "/planets.db"));
}

// The build's generated event files, copied into folder.
void CopyEventFiles(const QString& folder) {
    for (const char* name : {"moon.db", "planets.db"}) {
        const QString from = QStringLiteral(SELWICK_EVENT_DIR "/%1").arg(QLatin1String(name));
        ASSERT_TRUE(QFile::copy(from, QDir(folder).filePath(QLatin1String(name)))) << from.toStdString();
    }
}

// The lines the box lays out (wrapped lines each count).
int LaidOutLines(const QTextEdit& list) {
    int lines = 0;
    for (QTextBlock block = list.document()->begin(); block.isValid(); block = block.next())
        lines += block.layout()->lineCount();
    return lines;
}

// Scrolls the box to its end and tells whether its last line with text then lies
// wholly within the part shown.
bool LastLineShownAtTheEnd(QTextEdit& list) {
    QScrollBar* bar = list.verticalScrollBar();
    bar->setValue(bar->maximum());
    QTextBlock last = list.document()->lastBlock();
    while (last.isValid() && last.text().trimmed().isEmpty()) last = last.previous();
    if (!last.isValid()) return true;  // no line with text
    const QRectF box = list.document()->documentLayout()->blockBoundingRect(last).translated(0, -bar->value());
    const QRectF shown = list.viewport()->rect();
    return box.top() >= shown.top() && box.bottom() <= shown.bottom();
}

// Days of many list lines: a place, its zone and More in the Lists. The lunar list
// holds the phase facts, the moonrise, transit and moonset and the eclipse lines.
struct ManyLinesDay {
    const char* id;
    QDate date;
};
const ManyLinesDay kManyLinesDays[] = {{"1 eclipse of 12 Aug 2026", {2026, 8, 12}},
                                       {"2 eclipse of 21 Feb 2027", {2027, 2, 21}}};

Form1& StartWithPlace(UiHarness& ui, QDate date, bool more = true) {
    CopyEventFiles(ui.programFolder());
    ui.storeSetting(QStringLiteral("Place"), QStringLiteral("52.52,13.405"));
    ui.storeSetting(QStringLiteral("Zone"), QStringLiteral("Europe/Berlin"));
    ui.storeSetting(QStringLiteral("TZ"), QStringLiteral("26"));
    if (more) ui.storeSetting(QStringLiteral("More"), QStringLiteral("1"));
    return ui.startAt(date);
}

TEST(WindowFit, EveryListLineCanBeReachedAtAnySize) {
    if (!HaveEphemeris()) GTEST_SKIP() << "no ephemeris files (Debian package swe-basic-data)";
    if (!HaveEventFiles()) GTEST_SKIP() << "the build made no event files";
    const struct {
        const char* id;
        QSize window;  // empty: the designed size
    } sizes[] = {{"designed", {}}, {"1600 x 1000", {1600, 1000}}};
    for (const ManyLinesDay& day : kManyLinesDays) {
        for (const auto& size : sizes) {
            UiHarness ui;
            Form1& form = StartWithPlace(ui, day.date);
            form.show();
            if (size.window.isValid()) form.resize(size.window);
            QApplication::processEvents();
            const std::string id = std::string(day.id) + ", " + size.id;
            ASSERT_GE(LaidOutLines(*form.Text1), 8) << id << "\n"
                                                    << form.Text1->toPlainText().toStdString();
            for (QTextEdit* list : {form.Text1, form.Text2}) {
                const bool overflows = list->document()->size().height() > list->viewport()->height();
                EXPECT_EQ(list->verticalScrollBar()->isVisible(), overflows) << id;
                EXPECT_TRUE(LastLineShownAtTheEnd(*list)) << id << "\n"
                                                          << list->toPlainText().toStdString();
            }
            if (!size.window.isValid()) {
                EXPECT_TRUE(form.Text1->verticalScrollBar()->isVisible()) << id << ": 8 lines do not fit in 97 pixels";
            }
        }
    }
}

// A day whose lines fit shows no scroll bar: the box is as designed, its text as
// wide. The lists end in a line break, whose empty line needs no room: six lines
// fit in the designed box, seven do not.
TEST(WindowFit, ListsThatFitShowNoScrollBar) {
    const struct {
        const char* id;
        const char* lunar;
        bool scrolls;
    } cases[] = {{"1 six lines and the break", "\r\nA\r\nB\r\nC\r\nD\r\nE\r\n", false},
                 {"2 seven lines and the break", "\r\nA\r\nB\r\nC\r\nD\r\nE\r\nF\r\n", true},
                 {"3 no break at the end", "\r\nA\r\nB\r\nC\r\nD\r\nE", false}};
    for (const auto& c : cases) {
        UiHarness ui;
        UiServices services = ui.services();
        services.redraw = [&c](ChartContext& chart) {
            RedrawChart(chart);
            chart.texts.setLunarEvents(c.lunar);
        };
        ui.form = std::make_unique<Form1>(services);
        Form1& form = *ui.form;
        form.load();
        form.show();
        QApplication::processEvents();
        EXPECT_EQ(form.Text1->toPlainText(), QString::fromLatin1(c.lunar).replace(QStringLiteral("\r\n"), QStringLiteral("\n")))
            << c.id;
        EXPECT_EQ(form.Text1->verticalScrollBar()->isVisible(), c.scrolls) << c.id;
        if (!c.scrolls) {
            EXPECT_EQ(form.Text1->viewport()->width(), form.Text1->width() - 2 * form.Text1->frameWidth()) << c.id;
        }
        EXPECT_TRUE(LastLineShownAtTheEnd(*form.Text1)) << c.id;
        EXPECT_FALSE(form.Text2->verticalScrollBar()->isVisible()) << c.id;
    }
}

// The chart and the lists share the height beyond the designed one as they share
// the designed height (393 : 97); the chart takes what width that lets it use.
TEST(WindowFit, TheListsGrowWithTheWindow) {
    const struct {
        const char* id;
        QSize client;
        QRect chart, text1;
    } cases[] = {
        {"1 designed", {792, 553}, {160, 24, 625, 393}, {160, 448, 313, 97}},
        // 422 more pixels: 338 for the chart, 84 for the lists.
        {"2 1600 x 975", {1600, 975}, {160, 24, 1163, 731}, {160, 786, 582, 181}},
        // The width decides the chart: the lists take the rest.
        {"3 1000 x 1000", {1000, 1000}, {160, 24, 833, 524}, {160, 579, 417, 413}},
    };
    for (const auto& c : cases) {
        UiHarness ui;
        Form1& form = ui.startAt({2010, 4, 8});
        form.show();
        QApplication::processEvents();
        form.resize(c.client + (form.size() - form.centralWidget()->size()));
        QApplication::processEvents();
        ASSERT_EQ(form.centralWidget()->size(), c.client) << c.id;
        EXPECT_EQ(form.Picture9->geometry(), c.chart) << c.id;
        EXPECT_EQ(form.Text1->geometry(), c.text1) << c.id;
        EXPECT_EQ(form.Text2->geometry().height(), c.text1.height()) << c.id;
    }
}

// The legend names the altitude curve while the intraday chart draws it: a fifth
// row in the curve's orange, the four above closing up; otherwise the legend is as
// designed, pixel for pixel.
TEST(WindowFit, TheLegendNamesTheAltitudeWhileItIsDrawn) {
    if (!HaveEphemeris()) GTEST_SKIP() << "no ephemeris files (Debian package swe-basic-data)";
    if (!HaveEventFiles()) GTEST_SKIP() << "the build made no event files";
    UiHarness ui;
    Form1& form = StartWithPlace(ui, {2010, 4, 8}, false);
    form.show();
    QApplication::processEvents();
    // Monthly: no altitude curve, the designed legend.
    const QImage designed = form.Frame4->grab().toImage();
    EXPECT_FALSE(form.altitudeLegendLabel->isVisible());
    EXPECT_EQ(designed.pixelColor(20, 104), QColor(0, 0, 255)) << "latitude as designed";

    form.Check2->setChecked(true);
    QApplication::processEvents();
    ASSERT_TRUE(form.placeOption()->showAltitude());
    EXPECT_TRUE(form.altitudeLegendLabel->isVisible());
    EXPECT_EQ(form.altitudeLegendLabel->text(), QStringLiteral("Altitude"));
    const QImage five = form.Frame4->grab().toImage();
    const struct {
        const char* id;
        QPoint at;
        QColor colour;
    } probes[] = {
        {"phase green", {12, 27}, QColor(0, 255, 0)},
        {"phase red", {30, 27}, QColor(255, 0, 0)},
        {"distance", {20, 46}, QColor(0, 255, 255)},
        {"declination", {20, 66}, QColor(255, 0, 255)},
        {"latitude", {20, 85}, QColor(0, 0, 255)},
        {"altitude", {20, 104}, QColor(255, 128, 0)},
        {"altitude's end", {39, 105}, QColor(255, 128, 0)},
    };
    for (const auto& p : probes) EXPECT_EQ(five.pixelColor(p.at), p.colour) << p.id;
    // The label stands beside its line, inside the frame.
    EXPECT_LE(form.altitudeLegendLabel->geometry().bottom(), form.Frame4->height() - 3);
    EXPECT_LE(std::abs(form.altitudeLegendLabel->geometry().center().y() - 104), 2);

    // Show Altitude off, and the monthly chart: the designed legend again.
    form.placeOption()->chkAltitude->setChecked(false);
    QApplication::processEvents();
    EXPECT_FALSE(form.altitudeLegendLabel->isVisible());
    EXPECT_EQ(form.Frame4->grab().toImage(), designed) << "Show Altitude off";
    form.placeOption()->chkAltitude->setChecked(true);
    form.Check2->setChecked(false);
    QApplication::processEvents();
    EXPECT_EQ(form.Frame4->grab().toImage(), designed) << "monthly chart";
}

TEST(WindowFit, AStoredSizeIsFittedToTheScreen) {
    const QSize designed(792, 600);
    const struct {
        const char* id;
        QRect wanted;
        QRect available;
        QRect fitted;
    } cases[] = {
        {"1 fits", {4, 20, 1300, 900}, {0, 0, 1920, 1200}, {4, 20, 1300, 900}},
        {"2 too wide and tall", {4, 20, 1600, 1000}, {0, 0, 1280, 800}, {0, 0, 1280, 800}},
        {"3 too tall only, moved up", {4, 300, 1000, 1000}, {0, 0, 1920, 1200}, {4, 200, 1000, 1000}},
        {"4 panel at the top", {4, 20, 1000, 900}, {0, 40, 1920, 1160}, {4, 40, 1000, 900}},
        // QT_SCALE_FACTOR=2 on 1920 x 1200: 960 x 600 logical pixels.
        {"5 scale 2", {4, 20, 1600, 1000}, {0, 0, 960, 600}, {0, 0, 960, 600}},
        // Smaller than designed: the designed size, at the area's corner.
        {"6 lower than designed", {4, 20, 1600, 1000}, {0, 0, 800, 500}, {0, 0, 800, 600}},
        {"7 second screen", {1930, 20, 1600, 1000}, {1920, 0, 1280, 1024}, {1920, 20, 1280, 1000}},
        {"8 off the right", {1500, 20, 800, 700}, {0, 0, 1920, 1200}, {1120, 20, 800, 700}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Form1::FittedWindowFrame(c.wanted, designed, c.available), c.fitted) << c.id;
}

// The window itself: a size stored on a large screen fits this one's available
// area, and stays stored for the large one while the user does not resize.
TEST(WindowFit, TheWindowStartsWithinTheScreen) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize stored = available.size() + QSize(300, 200);
    UiHarness ui;
    {
        const auto store = ui.store();
        store->setValue(QStringLiteral("Window/Width"), QString::number(stored.width()));
        store->setValue(QStringLiteral("Window/Height"), QString::number(stored.height()));
        store->sync();
    }
    Form1& form = ui.start({2010, 4, 8});
    form.show();
    QApplication::processEvents();
    EXPECT_TRUE(available.contains(form.frameGeometry()))
        << "frame " << form.frameGeometry().width() << " x " << form.frameGeometry().height() << " at "
        << form.frameGeometry().x() << ", " << form.frameGeometry().y();
    EXPECT_GT(form.width(), available.width() - 50);
    ui.form.reset();
    EXPECT_EQ(ui.store()->value(QStringLiteral("Window/Width")).toString(), QString::number(stored.width()));
}

// At QT_SCALE_FACTOR=2 on a 1920 x 1200 screen (the offscreen platform's screen
// set by its configuration file), a stored 1600 x 1000 leaves the status line on
// the screen: selwick-window-picture starts the window as the program does.
TEST(WindowFit, AtScaleTwoTheStatusLineStaysOnTheScreen) {
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screen.json"));
    {
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1920, "height": 1200,
                     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    }
    const QString png = folder.filePath(QStringLiteral("window.png"));
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(SELWICK_WINDOW_PICTURE),
               {QStringLiteral("--date"), QStringLiteral("2010-04-08"), QStringLiteral("--stored-size"),
                QStringLiteral("1600x1000"), QStringLiteral("--data"), folder.path(), QStringLiteral("--out"), png});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QImage picture(png);
    ASSERT_FALSE(picture.isNull());
    // Device pixels: twice the window's logical size, the designed size at least.
    EXPECT_LE(picture.height(), 1200);
    EXPECT_LE(picture.width(), 1920);
    EXPECT_GE(picture.width(), 2 * 792);
}

}  // namespace
