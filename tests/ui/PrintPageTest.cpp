// The printed page carries the legend of the curves and names the time zone.
#include <QProcess>
#include <QStandardPaths>

#include "UiTestSupport.h"

namespace {

std::optional<QString> PageText(const QString& pdf) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) return std::nullopt;
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(PrintPage, CarriesTheLegendAndTheZonesName) {
    const struct {
        const char* id;
        int listRow;  // -1: the named zone
        const char* zoneLine;
    } cases[] = {{"1 UT", 12, "Time zone: 0 (GMT, UT)"},
                 {"2 fixed offset", 13, "Time zone: +1 (CET)"},
                 {"3 named zone", -1, "Time zone: Europe/Berlin"}};
    for (const auto& c : cases) {
        UiHarness ui;
        Form1& form = ui.startAt({2010, 3, 28});
        if (c.listRow >= 0)
            form.List1->setCurrentRow(c.listRow);
        else
            ASSERT_TRUE(form.chooseNamedZone(QStringLiteral("Europe/Berlin"))) << c.id;
        QTemporaryDir target;
        ui.printDialog->pdfFile = target.filePath(QStringLiteral("page.pdf"));
        form.mnuPrintItem->trigger();
        ASSERT_TRUE(ui.messages->warnings.empty()) << c.id;
        const auto text = PageText(ui.printDialog->pdfFile);
        if (!text) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        for (const char* expected :
             {"Lunar Phase", "Distance", "Declination", "Latitude", c.zoneLine}) {
            EXPECT_TRUE(text->contains(QString::fromUtf8(expected))) << c.id << ": " << expected << "\n"
                                                                     << text->toStdString();
        }
        // The legend stands between the chart (its watermark) and the caption.
        const qsizetype legend = text->indexOf(QStringLiteral("Lunar Phase"));
        EXPECT_LT(text->indexOf(QStringLiteral("\u00A9 Selwick")), legend) << c.id;
        EXPECT_LT(legend, text->indexOf(form.Label5->text())) << c.id;
    }
}

}  // namespace
