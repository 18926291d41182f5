// The window's layout (twips at 15 to a pixel), its captions and colours, and the
// chart picture showing the surface.
#include <QGroupBox>
#include <QTextEdit>

#include "SelwickProject.h"
#include "UiTestSupport.h"
#include "ui/ChartPicture.h"

namespace {

TEST(Layout, ControlsStandAtTheirPlaces) {
    UiHarness ui;
    Form1& form = ui.startAt({2010, 4, 8});
    struct Case {
        const char* id;
        QWidget* control;
        QRect pixels;  // left, top, width, height
    } const cases[] = {
        {"Picture9", form.Picture9, {160, 24, 625, 393}},
        {"Frame1", form.Frame1, {8, 16, 137, 401}},
        {"Frame4", form.Frame4, {8, 424, 137, 121}},
        {"Label3", form.Label3, {160, 432, 225, 17}},
        {"Label5", form.Label5, {384, 432, 177, 17}},
        {"Label4", form.Label4, {560, 432, 225, 17}},
        {"Text1", form.Text1, {160, 448, 313, 97}},
        {"Text2", form.Text2, {472, 448, 313, 97}},
        {"List2", form.List2, {408, 64, 105, 69}},
        {"Label1(0)", form.Label1[0], {24, 40, 49, 17}},
        {"Label15", form.Label15, {72, 40, 41, 17}},
        {"HScroll1", form.HScroll1, {24, 56, 89, 25}},
        {"Label14", form.Label14, {24, 96, 89, 17}},
        {"HScroll6", form.HScroll6, {24, 112, 89, 25}},
        {"Label1(1)", form.Label1[1], {24, 152, 41, 17}},
        {"Label13", form.Label13, {64, 152, 49, 17}},
        {"HScroll4", form.HScroll4, {24, 168, 89, 25}},
        {"Check2", form.Check2, {24, 208, 97, 17}},
        {"Label10", form.Label10, {24, 256, 89, 17}},
        {"List1", form.List1, {24, 272, 89, 56}},
        {"Check1(0)", form.Check1[0], {16, 344, 113, 17}},
        {"Check1(1)", form.Check1[1], {16, 368, 113, 17}},
        {"Label2(0)", form.Label2[0], {56, 24, 73, 17}},
        {"Label2(2)", form.Label2[2], {56, 96, 73, 17}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.control->geometry(), c.pixels) << c.id;
    EXPECT_EQ(form.centralWidget()->minimumSize(), QSize(792, 553));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Selwick " SELWICK_VERSION));
    EXPECT_FALSE(form.List2->isVisibleTo(&form));
}

TEST(Layout, CaptionsAndRanges) {
    UiHarness ui;
    Form1& form = ui.startAt({2010, 4, 8});
    EXPECT_EQ(form.Frame1->title(), QStringLiteral("Settings"));
    EXPECT_EQ(form.Frame4->title(), QStringLiteral("Legend"));
    EXPECT_EQ(form.Label3->text(), QStringLiteral("Lunar Cycles"));
    EXPECT_EQ(form.Label4->text(), QStringLiteral("Planetary Extremes"));
    EXPECT_EQ(form.Check2->text(), QStringLiteral("Intraday Chart"));
    EXPECT_EQ(form.Check1[0]->text(), QStringLiteral("Show Declination"));
    EXPECT_EQ(form.Check1[1]->text(), QStringLiteral("Show Latitude"));
    EXPECT_EQ(form.Label10->text(), QStringLiteral("Timezone:"));
    EXPECT_EQ(form.Label2[0]->text(), QStringLiteral("Lunar Phase"));
    EXPECT_EQ(form.Label2[3]->text(), QStringLiteral("Declination"));
    ASSERT_EQ(form.List1->count(), 26);
    EXPECT_EQ(form.List1->item(0)->text(), QStringLiteral("-12"));
    EXPECT_EQ(form.List1->item(3)->text(), QStringLiteral("-9 "));
    EXPECT_EQ(form.List1->item(18)->text(), QStringLiteral("+ 5:30 (IST)"));
    EXPECT_EQ(form.List1->item(25)->text(), QStringLiteral("+12"));
    ASSERT_EQ(form.List2->count(), 12);
    EXPECT_EQ(form.List2->item(8)->text(), QStringLiteral("September"));
    for (QScrollBar* bar : {form.HScroll1, form.HScroll6, form.HScroll4}) {
        EXPECT_EQ(bar->singleStep(), 1);
        EXPECT_EQ(bar->pageStep(), 5);
        EXPECT_FALSE(bar->hasTracking());
    }
    EXPECT_EQ(form.HScroll4->minimum(), 0);
    EXPECT_EQ(form.HScroll4->maximum(), 200);
    EXPECT_EQ(form.HScroll6->maximum(), 12);
    EXPECT_EQ(form.Label5->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0xC0));
    EXPECT_EQ(form.Label1[0]->palette().color(QPalette::Window), QColor(0xE0, 0xE0, 0xE0));
}

// The picture shows the surface pixel for pixel, and the legend's colours are the
// curves' colours.
TEST(Layout, PictureShowsTheSurfaceAndLegendItsColours) {
    UiHarness ui;
    Form1& form = ui.startAt({2010, 4, 8});
    form.show();
    const QImage shown = form.Picture9->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage chart = form.surface().Image().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), chart.size());
    EXPECT_EQ(shown, chart);

    const QImage legend = form.Frame4->grab().toImage();
    struct Probe {
        const char* id;
        QPoint at;
        QColor colour;
    } const probes[] = {
        {"phase green", {12, 32}, QColor(0, 255, 0)},
        {"phase red", {30, 32}, QColor(255, 0, 0)},
        {"distance", {20, 56}, QColor(0, 255, 255)},
        {"declination", {20, 80}, QColor(255, 0, 255)},
        {"latitude", {20, 104}, QColor(0, 0, 255)},
    };
    for (const Probe& p : probes) EXPECT_EQ(legend.pixelColor(p.at), p.colour) << p.id;
}

// What the chart reads at a redraw comes from the controls, and its texts reach
// Label5, Text1 and Text2.
TEST(Layout, ChartReadsTheControlsAndWritesTheTexts) {
    struct Seen {
        std::string day, monthText, monthCaption, year;
        int monthIndex = -1, length = 0;
        bool declination = false, latitude = false;
    } seen;
    // A redraw that records what it reads and writes known texts.
    UiHarness ui;
    ui.today = {2012, 2, 8};
    UiServices services = ui.services();
    services.redraw = [&seen](ChartContext& chart) {
        const ChartSelection& s = chart.selection;
        seen = {s.dayCaption(), s.monthText(), s.monthCaption(), s.yearCaption(), s.monthIndex(),
                s.monthLength(), s.showDeclination(), s.showLatitude()};
        chart.texts.setDateCaption("caption");
        chart.texts.setLunarEvents("\r\nLunar Phase: Red Period\r\nFull Moon (x) at 4:05\r\n");
        chart.texts.setPlanetEvents("\r\n");
    };
    Form1 window(services);
    window.load();
    window.Check1[1]->setChecked(false);
    EXPECT_EQ(seen.day, "8");
    EXPECT_EQ(seen.monthIndex, 1);
    EXPECT_EQ(seen.monthText, "February");
    EXPECT_EQ(seen.monthCaption, "February");
    EXPECT_EQ(seen.year, "2012");
    EXPECT_EQ(seen.length, 29);
    EXPECT_TRUE(seen.declination);
    EXPECT_FALSE(seen.latitude);
    EXPECT_EQ(window.Label5->text(), QStringLiteral("caption"));
    EXPECT_EQ(window.Text1->toPlainText(),
              QStringLiteral("\nLunar Phase: Red Period\nFull Moon (x) at 4:05\n"));
    EXPECT_EQ(window.Text2->toPlainText(), QStringLiteral("\n"));
}

}  // namespace
