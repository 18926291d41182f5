// Options > Place...: the cities of zone1970.tab, the dialog (filter, the named
// zone's city suggested, a bad place refused, No place), and the window's place:
// stored as Place, a stored bad place meaning no place and staying in the store,
// the lists' moonrise lines, and Show Altitude usable only with a place.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>

#include "UiTestSupport.h"
#include "ephemeris/EphemerisPositionSource.h"
#include "ui/PlaceDialog.h"
#include "ui/PlaceOption.h"

namespace {

bool HaveEphemeris() { return ephemeris::EphemerisFilesProblem(ephemeris::EphemerisFolder()).empty(); }

const char* const kZoneTab =
    "# tzdb timezone descriptions, for users who do not care about old timestamps\n"
    "#codes\tcoordinates\tTZ\tcomments\n"
    "DE,DK,NO,SE,SJ\t+5230+01322\tEurope/Berlin\tmost of Germany\n"
    "US\t+404251-0740023\tAmerica/New_York\tEastern (most areas)\n"
    "AR\t-3436-05827\tAmerica/Argentina/Buenos_Aires\tBuenos Aires (BA, CF)\n"
    "XX\t+9930+01322\tEtc/Bad_Latitude\tout of range\n"
    "XX\t5230+01322\tEtc/No_Sign\tno sign\n"
    "XX\t+5230\n";

TEST(PlaceOption, ReadsTheZoneTable) {
    const std::vector<ZoneCity> cities = ParseZoneTab(QString::fromUtf8(kZoneTab));
    ASSERT_EQ(cities.size(), 3U);
    const struct {
        const char* id;
        const char* city;
        const char* zone;
        double latitude, longitude;
    } expected[] = {
        {"12.1 minutes", "Berlin", "Europe/Berlin", 52.5, 13 + 22 / 60.0},
        {"12.2 south west", "Buenos Aires", "America/Argentina/Buenos_Aires", -(34 + 36 / 60.0), -(58 + 27 / 60.0)},
        {"12.3 seconds", "New York", "America/New_York", 40 + 42 / 60.0 + 51 / 3600.0, -(74 + 0 / 60.0 + 23 / 3600.0)},
    };
    for (std::size_t i = 0; i < cities.size(); ++i) {
        EXPECT_EQ(cities[i].city, QString::fromUtf8(expected[i].city)) << expected[i].id;
        EXPECT_EQ(cities[i].zone, QString::fromUtf8(expected[i].zone)) << expected[i].id;
        EXPECT_NEAR(cities[i].place.latitude, expected[i].latitude, 1e-9) << expected[i].id;
        EXPECT_NEAR(cities[i].place.longitude, expected[i].longitude, 1e-9) << expected[i].id;
    }
    // The system's own file, where tzdata is installed: Berlin among some 300.
    const std::vector<ZoneCity> system = ReadZoneCities();
    if (!system.empty()) {
        EXPECT_GT(system.size(), 200U);
        EXPECT_TRUE(std::any_of(system.begin(), system.end(), [](const ZoneCity& c) { return c.zone == "Europe/Berlin"; }));
    }
}

TEST(PlaceOption, DialogFiltersSuggestsRefusesAndClears) {
    PlaceDialog dialog(ParseZoneTab(QString::fromUtf8(kZoneTab)));
    dialog.setFilterText(QStringLiteral("new y"));
    EXPECT_EQ(dialog.visibleZones(), QStringList{QStringLiteral("America/New_York")});
    dialog.setFilterText(QStringLiteral("AMERICA"));
    EXPECT_EQ(dialog.visibleZones().size(), 2);

    // No place yet: the named zone's city is suggested.
    dialog.prepare(std::nullopt, QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(dialog.filterEdit->text(), QString());
    EXPECT_EQ(dialog.coordinatesEdit->text(), QString::fromStdString(PlaceText({52.5, 13 + 22 / 60.0, 0})));
    // A place set: its coordinates, whatever the zone.
    dialog.prepare(Place{-33.87, 151.21, 58}, QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(dialog.coordinatesEdit->text(), QStringLiteral("-33.87,151.21,58"));

    dialog.coordinatesEdit->setText(QStringLiteral("95,13"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.problemLabel->text(), QStringLiteral("latitude 95 is outside -90 to 90 degrees"));
    EXPECT_FALSE(dialog.chosenPlace().has_value());

    dialog.coordinatesEdit->setText(QStringLiteral("52°31'N 13°24'E"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.chosenPlace().has_value());
    EXPECT_NEAR(dialog.chosenPlace()->latitude, 52 + 31 / 60.0, 1e-9);

    dialog.prepare(Place{52.52, 13.405, 0}, QString());
    dialog.noPlaceButton->click();
    EXPECT_TRUE(dialog.cleared());
    EXPECT_FALSE(dialog.chosenPlace().has_value());
}

TEST(PlaceOption, StoredBadPlacesMeanNoPlaceAndStay) {
    for (const char* text : {"95,13", "Berlin", "nan,1", "52,13,10000", " "}) {
        UiHarness ui;
        ui.storeSetting(QStringLiteral("Place"), QString::fromUtf8(text));
        Form1& form = ui.start({2026, 3, 4});
        EXPECT_FALSE(form.placeOption()->place().has_value()) << text;
        EXPECT_FALSE(form.placeOption()->chkAltitude->isEnabled()) << text;
        EXPECT_EQ(form.chartState().moonHorizon, nullptr) << text;
        EXPECT_FALSE(form.Text1->toPlainText().contains(QStringLiteral("Moon"))) << text;
        EXPECT_EQ(ui.storedSetting(QStringLiteral("Place")), QString::fromUtf8(text)) << text;
    }
}

TEST(PlaceOption, ChosenStoredRestoredAndCleared) {
    if (!HaveEphemeris()) GTEST_SKIP() << "no ephemeris files (Debian package swe-basic-data)";
    UiHarness ui;
    Form1& form = ui.start({2026, 3, 4});
    EXPECT_EQ(form.placeOption()->mnuPlaceItem->text(), QStringLiteral("&Place..."));
    EXPECT_FALSE(form.placeOption()->chkAltitude->isEnabled());
    EXPECT_FALSE(form.Text1->toPlainText().contains(QStringLiteral("Moonrise")));

    ASSERT_TRUE(form.placeOption()->choosePlace(Place{52.52, 13.405, 0}));
    EXPECT_EQ(ui.storedSetting(QStringLiteral("Place")), QStringLiteral("52.52,13.405"));
    EXPECT_TRUE(form.placeOption()->chkAltitude->isEnabled());
    // 4 March 2026 at time zone 0 (the window's default): set 5:58, rise 18:21 UT.
    EXPECT_TRUE(form.Text1->toPlainText().contains(QStringLiteral("Moonset at 5:58\nMoonrise at 18:21")))
        << form.Text1->toPlainText().toStdString();

    form.placeOption()->chkAltitude->setChecked(false);
    EXPECT_EQ(ui.storedSetting(QStringLiteral("Altit")), QStringLiteral("0"));
    EXPECT_FALSE(form.placeOption()->showAltitude());
    form.placeOption()->chkAltitude->setChecked(true);
    EXPECT_EQ(ui.storedSetting(QStringLiteral("Altit")), QStringLiteral("1"));
    EXPECT_TRUE(form.placeOption()->showAltitude());

    ui.form.reset();
    Form1& again = ui.start({2026, 3, 4});
    ASSERT_TRUE(again.placeOption()->place().has_value());
    EXPECT_EQ(again.placeOption()->place()->latitude, 52.52);
    EXPECT_TRUE(again.placeOption()->showAltitude());
    EXPECT_TRUE(again.Text1->toPlainText().contains(QStringLiteral("Moonrise at 18:21")));

    ASSERT_TRUE(again.placeOption()->choosePlace(std::nullopt));
    EXPECT_EQ(ui.storedSetting(QStringLiteral("Place")), QString());
    EXPECT_FALSE(again.placeOption()->chkAltitude->isEnabled());
    EXPECT_FALSE(again.Text1->toPlainText().contains(QStringLiteral("Moonrise")));
    EXPECT_EQ(again.chartState().moonHorizon, nullptr);
}

// Export Events: the horizon's events when asked for, at the window's place (no
// event file needed for them).
TEST(PlaceOption, ExportTakesTheHorizonWhenAsked) {
    if (!HaveEphemeris()) GTEST_SKIP() << "no ephemeris files (Debian package swe-basic-data)";
    UiHarness ui;
    QTemporaryDir target;
    Form1& form = ui.start({2026, 3, 4});
    ASSERT_TRUE(form.placeOption()->choosePlace(Place{52.52, 13.405, 0}));
    ExportSpan span = SpanAround(ExportSpanKind::Day, QDate(2026, 3, 4));
    span.groups = events::kHorizonEvents;
    ui.exportPrompts->span = span;
    const QString file = target.filePath(QStringLiteral("horizon.csv"));
    ui.exportPrompts->fileName = file;
    form.mnuExportEventsItem->trigger();
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(csv.contains(QStringLiteral("\"horizon\",\"set\",\"Moon\""))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("\"Moonrise at 18:21\""))) << csv.toStdString();
    // The header, the set and the rise: the transit fell at 23:39 on the 3rd (time zone 0).
    EXPECT_EQ(csv.count(QLatin1Char('\n')), 3) << csv.toStdString();
}

}  // namespace
