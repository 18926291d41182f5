// The first start in the system's zone: with no settings file, a system zone that
// names a database zone other than UT becomes item 26 and "Zone", with "TZ" 26;
// UT itself, no zone, and any stored setting leave the designed item 12.
#include <QFile>
#include <QTemporaryDir>

#include "UiTestSupport.h"

namespace {

// Sources read from TZ alone (TZ decides alone, as in the C library) or, with tz
// unset, from a link made in a temporary folder.
SystemZoneSources SourcesWithTz(const std::optional<std::string>& tz, const QString& localtime) {
    SystemZoneSources sources;
    sources.tz = tz;
    sources.localtimePath = localtime.toStdString();
    sources.timezonePath = localtime.toStdString() + ".missing";
    return sources;
}

TEST(FirstStart, SystemZoneBecomesTheNamedZone) {
    QTemporaryDir links;
    const QString berlinLink = links.filePath(QStringLiteral("localtime-berlin"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/share/zoneinfo/Europe/Berlin"), berlinLink));
    const QString utcLink = links.filePath(QStringLiteral("localtime-utc"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/share/zoneinfo/Etc/UTC"), utcLink));
    const QString none = links.filePath(QStringLiteral("no-localtime"));

    struct Case {
        const char* id;
        std::optional<std::string> tz;
        QString localtime;
        const char* zone;  // the named zone chosen, or empty for item 12
    } const cases[] = {
        {"1 TZ Europe/Berlin", "Europe/Berlin", none, "Europe/Berlin"},
        {"2 link to Europe/Berlin", std::nullopt, berlinLink, "Europe/Berlin"},
        {"3 TZ :America/Argentina/Buenos_Aires", ":America/Argentina/Buenos_Aires", none,
         "America/Argentina/Buenos_Aires"},
        {"4 TZ UTC", "UTC", none, ""},
        {"5 TZ Etc/UTC", "Etc/UTC", none, ""},
        {"6 link to Etc/UTC", std::nullopt, utcLink, ""},
        {"7 TZ Etc/GMT", "Etc/GMT", none, ""},
        {"8 rule text", "CET-1CEST", none, ""},
        {"9 no zone at all", std::nullopt, none, ""},
    };
    for (const Case& c : cases) {
        UiHarness ui;
        std::optional<SystemZoneSources> sources = SourcesWithTz(c.tz, c.localtime);
        UiServices services = ui.services();
        services.systemZoneSources = sources;
        ui.today = {2010, 7, 8};
        ui.form = std::make_unique<Form1>(services);
        ui.form->load();
        Form1& form = *ui.form;
        // One time-zone handler as at every first start: year, month, day, zone, chart.
        EXPECT_EQ(ui.redraws.size(), 6U) << c.id;
        if (*c.zone) {
            const QString zone = QString::fromLatin1(c.zone);
            EXPECT_EQ(form.List1->currentRow(), kNamedZoneIndex) << c.id;
            ASSERT_EQ(form.List1->count(), kNamedZoneIndex + 1) << c.id;
            EXPECT_EQ(form.List1->item(kNamedZoneIndex)->text(), zone) << c.id;
            EXPECT_EQ(form.List1->item(kNamedZoneIndex)->toolTip(), zone) << c.id;
            ASSERT_TRUE(form.chartState().localClock) << c.id;
            EXPECT_EQ(form.chartState().localClock->Name(), c.zone) << c.id;
            EXPECT_EQ(ui.storedSetting(QStringLiteral("TZ")), QStringLiteral("26")) << c.id;
            EXPECT_EQ(ui.storedSetting(QStringLiteral("Zone")), zone) << c.id;
        } else {
            EXPECT_EQ(form.List1->currentRow(), 12) << c.id;
            EXPECT_EQ(form.List1->count(), 26) << c.id;
            EXPECT_FALSE(form.chartState().localClock) << c.id;
            EXPECT_EQ(form.chartState().tzOffset, 0.0F) << c.id;
            EXPECT_EQ(ui.storedSetting(QStringLiteral("TZ")), QStringLiteral("12")) << c.id;
            EXPECT_EQ(ui.storedSetting(QStringLiteral("Zone")), std::nullopt) << c.id;
        }
        EXPECT_EQ(ui.storedSetting(QStringLiteral("Latit")), std::nullopt) << c.id;
        EXPECT_EQ(ui.storedSetting(QStringLiteral("Declin")), std::nullopt) << c.id;
    }
}

// Stored settings of any kind are never changed by the system's zone.
TEST(FirstStart, StoredSettingsAreKept) {
    struct Case {
        const char* id;
        const char* key;
        const char* text;
        int row;
    } const cases[] = {
        {"1 TZ 13", "TZ", "13", 13},
        {"2 TZ 12", "TZ", "12", 12},
        {"3 only Latit", "Latit", "1", 12},
        {"4 only More", "More", "0", 12},
        {"5 a Zone without TZ", "Zone", "Asia/Tokyo", 12},
    };
    for (const Case& c : cases) {
        UiHarness ui;
        ui.storeSetting(QString::fromLatin1(c.key), QString::fromLatin1(c.text));
        UiServices services = ui.services();
        services.systemZoneSources = SourcesWithTz("Europe/Berlin", QString());
        ui.form = std::make_unique<Form1>(services);
        ui.form->load();
        EXPECT_EQ(ui.form->List1->currentRow(), c.row) << c.id;
        EXPECT_EQ(ui.storedSetting(QStringLiteral("TZ")), QString::number(c.row)) << c.id;
        const std::optional<QString> zone = ui.storedSetting(QStringLiteral("Zone"));
        EXPECT_NE(zone, QStringLiteral("Europe/Berlin")) << c.id;
        if (QLatin1String(c.key) == QLatin1String("Zone")) {
            EXPECT_EQ(zone, QStringLiteral("Asia/Tokyo")) << c.id;
        }
    }
}

}  // namespace
