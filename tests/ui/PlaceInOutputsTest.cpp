// Outputs say where: with a place set, the printed page and the saved SVG and PDF
// name it beside the zone, and the printed legend names the altitude curve when
// the chart draws it; without a place they are as they were. Print says in the
// status line that it printed.
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "UiTestSupport.h"
#include "ephemeris/EphemerisPositionSource.h"
#include "surface/ChartDocuments.h"
#include "surface/ChartSurface.h"
#include "surface/RecordingSurface.h"
#include "ui/PlaceOption.h"

namespace {

bool HaveEphemeris() { return ephemeris::EphemerisFilesProblem(ephemeris::EphemerisFolder()).empty(); }

std::optional<QString> PdfText(const QString& pdf) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) return std::nullopt;
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QByteArray FileBytes(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Starts the window of ui on 28 March 2010 in Europe/Berlin, with the Berlin place
// when place is set.
Form1& Start(UiHarness& ui, bool place, bool intraday = false) {
    if (place) ui.storeSetting(QStringLiteral("Place"), QStringLiteral("52.52,13.405"));
    Form1& form = ui.startAt({2010, 3, 28}, intraday);
    EXPECT_TRUE(form.chooseNamedZone(QStringLiteral("Europe/Berlin")));
    return form;
}

TEST(PlaceInOutputs, ThePrintedPageNamesThePlaceBesideTheZone) {
    if (!HaveEphemeris()) GTEST_SKIP() << "no ephemeris files (Debian package swe-basic-data)";
    const struct {
        const char* id;
        bool place, intraday;
        bool altitudeInLegend;
    } cases[] = {{"1 no place", false, false, false},
                 {"2 place, monthly", true, false, false},
                 {"3 place, intraday with the altitude", true, true, true}};
    for (const auto& c : cases) {
        UiHarness ui;
        Form1& form = Start(ui, c.place, c.intraday);
        QTemporaryDir target;
        ui.printDialog->pdfFile = target.filePath(QStringLiteral("page.pdf"));
        form.mnuPrintItem->trigger();
        ASSERT_TRUE(ui.messages->warnings.empty()) << c.id;
        EXPECT_EQ(form.lblStatus->text(), QStringLiteral("Printed the chart of %1 to %2")
                                              .arg(form.Label5->text(), QDir::toNativeSeparators(ui.printDialog->pdfFile)))
            << c.id;
        const auto text = PdfText(ui.printDialog->pdfFile);
        if (!text) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        const QString zone = QStringLiteral("Time zone: Europe/Berlin");
        ASSERT_TRUE(text->contains(zone)) << c.id << "\n"
                                          << text->toStdString();
        const qsizetype zoneAt = text->indexOf(zone);
        const QString zoneLine = text->mid(zoneAt, text->indexOf(QLatin1Char('\n'), zoneAt) - zoneAt);
        if (c.place) {
            const QString place = QString::fromStdString(form.chartState().moonHorizon->PlaceName());
            EXPECT_TRUE(zoneLine.contains(QStringLiteral("Place: ") + place)) << c.id << ": " << zoneLine.toStdString();
        } else {
            EXPECT_FALSE(text->contains(QStringLiteral("Place"))) << c.id;
        }
        // The legend's row lies between the chart's watermark and the caption.
        const qsizetype watermark = text->indexOf(QStringLiteral("\u00A9 Selwick"));
        const qsizetype caption = text->indexOf(form.Label5->text(), watermark);
        const qsizetype altitude = text->indexOf(QStringLiteral("Altitude"), watermark);
        EXPECT_EQ(altitude >= 0 && altitude < caption, c.altitudeInLegend) << c.id << "\n"
                                                                           << text->toStdString();
    }
}

// Cancelled, nothing was printed: the last note stays.
TEST(PlaceInOutputs, ACancelledPrintLeavesTheLastNote) {
    UiHarness ui;
    Form1& form = ui.startAt({2010, 3, 28});
    form.mnuPrintItem->trigger();
    EXPECT_EQ(ui.printDialog->shown, 1);
    EXPECT_TRUE(form.lblStatus->text().isEmpty());
}

TEST(PlaceInOutputs, SavedDrawingsNameThePlace) {
    if (!HaveEphemeris()) GTEST_SKIP() << "no ephemeris files (Debian package swe-basic-data)";
    for (const bool place : {false, true}) {
        const char* id = place ? "with a place" : "no place";
        UiHarness ui;
        Form1& form = Start(ui, place);
        const QString title = form.windowTitle() + ' ' + form.Label5->text();
        const ChartDrawing draw = [&form](ChartSurface& surface) { form.picture().replay(surface); };
        const QString where = place ? QStringLiteral("Time zone: Europe/Berlin   Place: %1")
                                          .arg(QString::fromStdString(form.chartState().moonHorizon->PlaceName()))
                                    : QString();
        QTemporaryDir folder;

        ui.dialog->answer = folder.filePath(QStringLiteral("chart.svg"));
        form.mnuChartSaveItem->trigger();
        ASSERT_TRUE(ui.messages->warnings.empty()) << id;
        const QByteArray svg = FileBytes(*ui.dialog->answer);
        if (!place) {
            // As the chart alone was always saved.
            EXPECT_EQ(svg, ChartSvg(draw, title)) << id;
        } else {
            EXPECT_TRUE(svg.contains(where.toHtmlEscaped().toUtf8())) << id << "\n"
                                                                      << svg.toStdString();
            const QString named = title + QStringLiteral(", ") +
                                  QString::fromStdString(form.chartState().moonHorizon->PlaceName());
            EXPECT_TRUE(svg.contains(("<title>" + named.toHtmlEscaped() + "</title>").toUtf8())) << id;
            // One more line under the chart.
            EXPECT_TRUE(svg.contains("viewBox=\"0 0 625 ")) << id << "\n"
                                                            << svg.left(600).toStdString();
            EXPECT_FALSE(svg.contains("viewBox=\"0 0 625 393\"")) << id;
        }

        ui.dialog->answer = folder.filePath(QStringLiteral("chart.pdf"));
        form.mnuChartSaveItem->trigger();
        ASSERT_TRUE(ui.messages->warnings.empty()) << id;
        if (const auto text = PdfText(*ui.dialog->answer)) {
            if (place)
                EXPECT_TRUE(text->simplified().contains(where.simplified())) << id << "\n"
                                                                             << text->toStdString();
            else
                EXPECT_FALSE(text->contains(QStringLiteral("Place"))) << id;
        }
    }
}

}  // namespace
