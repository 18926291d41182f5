// Options > Place...: the cities of zone1970.tab, the dialog (filter, the named
// zone's city suggested, a bad place refused, No place, coordinates to 4
// decimals, a filter that leaves one city selecting it), and the window's place:
// stored as Place, a stored bad place meaning no place and staying in the store,
// the lists' moonrise lines, Show Altitude usable only with a place, a city's
// zone taken with it unless "Use its time zone" is unticked, and the caption
// that names the place.
#include <gtest/gtest.h>

#include <cstring>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>

#include "UiTestSupport.h"
#include "ephemeris/EphemerisPositionSource.h"
#include "ui/ChartPicture.h"
#include "ui/PlaceDialog.h"
#include "ui/PlaceOption.h"
#include "zones/ZoneCities.h"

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
    EXPECT_EQ(dialog.coordinatesEdit->text(), QStringLiteral("52.5,13.3667"));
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
    // 4 March 2026 at time zone 0 (the window's default): set 5:58, rise 18:21 UT,
    // which is not Berlin's clock (CET).
    EXPECT_TRUE(form.Text1->toPlainText().contains(QStringLiteral("Moonset at 5:58 UT\nMoonrise at 18:21 UT")))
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
    EXPECT_TRUE(again.Text1->toPlainText().contains(QStringLiteral("Moonrise at 18:21 UT")));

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
    EXPECT_TRUE(csv.contains(QStringLiteral("\"Moonrise at 18:21 UT\""))) << csv.toStdString();
    // The header, the set and the rise: the transit fell at 23:39 on the 3rd (time zone 0).
    EXPECT_EQ(csv.count(QLatin1Char('\n')), 3) << csv.toStdString();
}

TEST(PlaceOption, CoordinatesShownToFourDecimals) {
    const struct {
        const char* id;
        Place place;
        const char* text;
    } cases[] = {
        {"13.1 minutes", {52.5, 13 + 22 / 60.0, 0}, "52.5,13.3667"},
        {"13.2 seconds, west", {40 + 42 / 60.0 + 51 / 3600.0, -(74 + 23 / 3600.0), 0}, "40.7142,-74.0064"},
        {"13.3 typed, elevation", {-33.87, 151.21, 58}, "-33.87,151.21,58"},
        {"13.4 round to 0", {0.00001, -0.00004, 0}, "0,0"},
        {"13.5 elevation to a decimal", {12.34567, 0, 1234.56}, "12.3457,0,1234.6"},
        {"13.6 bounds", {-90, 180, -500}, "-90,180,-500"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlaceEditText(c.place), QString::fromUtf8(c.text)) << c.id;
        // What the dialog shows reads back as a place within the 4 decimals.
        const PlaceParse back = ParsePlace(c.text);
        ASSERT_TRUE(back.place.has_value()) << c.id;
        EXPECT_NEAR(back.place->latitude, c.place.latitude, 5e-5) << c.id;
        EXPECT_NEAR(back.place->longitude, c.place.longitude, 5e-5) << c.id;
    }
}

// A city keeps the table's exact coordinates while its text is left as shown;
// edited text is typed coordinates, without a city.
TEST(PlaceOption, DialogKeepsTheCityShown) {
    const std::vector<ZoneCity> cities = ParseZoneTab(QString::fromUtf8(kZoneTab));
    const Place newYork = FindZoneCity(cities, "New York")->place;
    PlaceDialog dialog(cities);
    EXPECT_TRUE(dialog.useZoneCheck->isChecked());

    // The place set is New York's: its row is highlighted.
    dialog.prepare(newYork, QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(dialog.coordinatesEdit->text(), QStringLiteral("40.7142,-74.0064"));
    ASSERT_NE(dialog.cityList->currentItem(), nullptr);
    EXPECT_TRUE(dialog.cityList->currentItem()->text().startsWith(QStringLiteral("New York")));
    dialog.accept();
    ASSERT_TRUE(dialog.chosenPlace().has_value());
    EXPECT_EQ(dialog.chosenPlace()->latitude, newYork.latitude);
    EXPECT_EQ(dialog.chosenPlace()->longitude, newYork.longitude);
    ASSERT_TRUE(dialog.chosenCity().has_value());
    EXPECT_EQ(dialog.chosenCity()->zone, QStringLiteral("America/New_York"));
    EXPECT_TRUE(dialog.useCityZone());

    // The same text typed again is the rounded place, and no city.
    dialog.prepare(std::nullopt, QString());
    dialog.coordinatesEdit->setText(QStringLiteral("40.7142,-74.0064"));
    dialog.accept();
    ASSERT_TRUE(dialog.chosenPlace().has_value());
    EXPECT_EQ(dialog.chosenPlace()->latitude, 40.7142);
    EXPECT_FALSE(dialog.chosenCity().has_value());

    // A typed place shown again keeps its own digits when left as it is.
    const Place typed{52.520008, 13.404954, 0};
    dialog.prepare(typed, QString());
    EXPECT_EQ(dialog.coordinatesEdit->text(), QStringLiteral("52.52,13.405"));
    dialog.accept();
    EXPECT_EQ(dialog.chosenPlace()->latitude, typed.latitude);
    EXPECT_FALSE(dialog.chosenCity().has_value());

    dialog.prepare(std::nullopt, QString());
    dialog.useZoneCheck->setChecked(false);
    dialog.setFilterText(QStringLiteral("berlin"));
    dialog.accept();
    ASSERT_TRUE(dialog.chosenCity().has_value());
    EXPECT_FALSE(dialog.useCityZone());
}

TEST(PlaceOption, FilterLeavingOneCitySelectsIt) {
    PlaceDialog dialog(ParseZoneTab(QString::fromUtf8(kZoneTab)));
    dialog.prepare(std::nullopt, QString());
    const struct {
        const char* id;
        const char* filter;
        const char* current;      // the row's start, "" for none
        const char* coordinates;  // the field afterwards
    } steps[] = {
        {"14.1 one left", "buenos", "Buenos Aires", "-34.6,-58.45"},
        {"14.2 two left: as it was", "america", "Buenos Aires", "-34.6,-58.45"},
        {"14.3 another one left", "new y", "New York", "40.7142,-74.0064"},
        {"14.4 none left: as it was", "nowhere", "New York", "40.7142,-74.0064"},
        {"14.5 all shown: as it was", "", "New York", "40.7142,-74.0064"},
        {"14.6 by its zone's area", "europe", "Berlin", "52.5,13.3667"},
    };
    for (const auto& step : steps) {
        dialog.setFilterText(QString::fromUtf8(step.filter));
        const QListWidgetItem* item = dialog.cityList->currentItem();
        EXPECT_EQ(item ? item->text().left(int(std::strlen(step.current))) : QString(), QString::fromUtf8(step.current))
            << step.id;
        EXPECT_EQ(dialog.coordinatesEdit->text(), QString::fromUtf8(step.coordinates)) << step.id;
    }
    // Typed coordinates give way to the one city a filter leaves.
    dialog.setFilterText(QString());
    dialog.coordinatesEdit->setText(QStringLiteral("1,2"));
    dialog.setFilterText(QStringLiteral("york"));
    EXPECT_EQ(dialog.coordinatesEdit->text(), QStringLiteral("40.7142,-74.0064"));
    dialog.accept();
    ASSERT_TRUE(dialog.chosenCity().has_value());
    EXPECT_EQ(dialog.chosenCity()->city, QStringLiteral("New York"));
}

TEST(PlaceOption, CaptionText) {
    const struct {
        const char* id;
        Place place;
        const char* city;
        const char* caption;
    } cases[] = {
        {"15.1 typed", {52.52, 13.4064, 34}, "", "52.52° N 13.41° E"},
        {"15.2 city", {52.5, 13 + 22 / 60.0, 0}, "Berlin", "Berlin, 52.50° N 13.37° E"},
        {"15.3 west", {40.7142, -74.0064, 0}, "New York", "New York, 40.71° N 74.01° W"},
        {"15.4 south", {-33.87, 151.21, 0}, "", "33.87° S 151.21° E"},
        {"15.5 zero", {0, 0, 0}, "", "0.00° N 0.00° E"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceCaption(c.place, QString::fromUtf8(c.city)), QString::fromUtf8(c.caption)) << c.id;
}

// The strip above the chart where the caption stands, as the window shows it.
QImage CaptionStrip(Form1& form) {
    const QRect strip = form.placeOption()->lblPlace->geometry();
    return form.centralWidget()->grab(strip).toImage().convertToFormat(QImage::Format_RGB32);
}

bool OneColour(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0)) return false;
    return true;
}

// Only with a place the window names it, above the chart; without one the strip
// is bare, before and after.
TEST(PlaceOption, WindowNamesThePlace) {
    if (!HaveEphemeris()) GTEST_SKIP() << "no ephemeris files (Debian package swe-basic-data)";
    UiHarness ui;
    Form1& form = ui.start({2026, 3, 4});
    form.show();
    QLabel* caption = form.placeOption()->lblPlace;
    EXPECT_FALSE(caption->isVisible());
    const QImage bare = CaptionStrip(form);
    EXPECT_TRUE(OneColour(bare));
    // The caption stays clear of the chart.
    EXPECT_LT(caption->geometry().bottom(), form.Picture9->geometry().top());

    ASSERT_TRUE(form.placeOption()->choosePlace(Place{52.52, 13.405, 0}));
    EXPECT_TRUE(caption->isVisible());
    EXPECT_EQ(caption->text(), QStringLiteral("Place: 52.52° N 13.40° E"));
    EXPECT_FALSE(OneColour(CaptionStrip(form)));

    ASSERT_TRUE(form.placeOption()->choosePlace(std::nullopt));
    EXPECT_FALSE(caption->isVisible());
    EXPECT_EQ(CaptionStrip(form), bare);

    // A city's place is named by the city, also when restored from the store.
    const ZoneCity* berlin = FindZoneCity(SystemZoneCities(), "Berlin");
    if (berlin == nullptr) return;  // no zone1970.tab on this system
    ASSERT_TRUE(form.placeOption()->choosePlace(berlin->place));
    EXPECT_EQ(caption->text(), QStringLiteral("Place: Berlin, 52.50° N 13.37° E"));
    ui.form.reset();
    Form1& again = ui.start({2026, 3, 4});
    EXPECT_EQ(again.placeOption()->lblPlace->text(), QStringLiteral("Place: Berlin, 52.50° N 13.37° E"));
    EXPECT_TRUE(again.placeOption()->lblPlace->isVisibleTo(&again));
}

// Picking New York in the dialog while the window shows Berlin's time: the zone
// becomes New York's, and the list tells New York's local moonrise (10:30 EST on
// 13 December 2026, 16:30 in Berlin). Unticked, the zone stays, and the lines
// say which zone their times are in.
TEST(PlaceOption, PickingACityTakesItsZone) {
    if (!HaveEphemeris()) GTEST_SKIP() << "no ephemeris files (Debian package swe-basic-data)";
    if (!FindZoneCity(SystemZoneCities(), "New York")) GTEST_SKIP() << "no " << kZoneTabPath;
    UiHarness ui;
    Form1& form = ui.start({2026, 12, 13});
    ASSERT_TRUE(form.chooseNamedZone(QStringLiteral("Europe/Berlin")));
    auto pick = [&](const char* filter, bool useZone) {
        form.placeOption()->mnuPlaceItem->trigger();
        PlaceDialog* dialog = form.placeOption()->dialog();
        ASSERT_NE(dialog, nullptr);
        dialog->setFilterText(QString::fromUtf8(filter));
        dialog->useZoneCheck->setChecked(useZone);
        dialog->buttons->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << filter;
    };

    pick("new york", true);
    EXPECT_EQ(form.List1->currentRow(), 26);
    EXPECT_EQ(form.List1->currentItem()->text(), QStringLiteral("America/New_York"));
    EXPECT_EQ(ui.storedSetting(QStringLiteral("Zone")), QStringLiteral("America/New_York"));
    EXPECT_EQ(form.placeOption()->lblPlace->text(), QStringLiteral("Place: New York, 40.71° N 74.01° W"));
    const QString local = form.Text1->toPlainText();
    EXPECT_TRUE(local.contains(QStringLiteral("\nMoonrise at 10:30\n"))) << local.toStdString();

    // Back to Berlin's zone, then New York without its zone: Berlin's times, named.
    ASSERT_TRUE(form.chooseNamedZone(QStringLiteral("Europe/Berlin")));
    pick("new york", false);
    EXPECT_EQ(form.List1->currentItem()->text(), QStringLiteral("Europe/Berlin"));
    const QString noted = form.Text1->toPlainText();
    EXPECT_TRUE(noted.contains(QStringLiteral("\nMoonrise at 16:30 CET\n"))) << noted.toStdString();

    // Typed coordinates near New York: the zone stays, and the note comes from
    // the nearest city's zone.
    form.placeOption()->mnuPlaceItem->trigger();
    form.placeOption()->dialog()->useZoneCheck->setChecked(true);
    form.placeOption()->dialog()->coordinatesEdit->setText(QStringLiteral("40.73,-73.99"));
    form.placeOption()->dialog()->accept();
    EXPECT_EQ(form.List1->currentItem()->text(), QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(form.placeOption()->lblPlace->text(), QStringLiteral("Place: 40.73° N 73.99° W"));
    EXPECT_TRUE(form.Text1->toPlainText().contains(QStringLiteral(" CET\n"))) << form.Text1->toPlainText().toStdString();
    EXPECT_TRUE(ui.messages->warnings.empty());
}

}  // namespace
