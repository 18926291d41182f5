// The settings file: the forms QSettings writes read the same and are written the
// same, a write changes only the lines of the keys written, the documented forms of
// Place are read, and what the window stores (place, size, zone) it reads back after
// a restart.
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <vector>

#include "UiTestSupport.h"
#include "ephemeris/EphemerisPositionSource.h"
#include "ui/PlaceOption.h"
#include "ui/SettingsFile.h"

namespace {

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// Texts of every kind the program stores, and some it never does.
const struct {
    const char* id;
    QString text;
} kValues[] = {
    {"1 digits", QStringLiteral("12")},
    {"2 zone name", QStringLiteral("America/Argentina/Buenos_Aires")},
    {"3 place", QStringLiteral("51.5,0.0001")},
    {"4 place with elevation", QStringLiteral("-33.8688197123,151.209295512,58")},
    {"5 empty", QString()},
    {"6 at sign", QStringLiteral("@x")},
    {"7 blanks around", QStringLiteral(" 52.5 ")},
    {"8 accents", QStringLiteral("Caf\u00E9 \u20AC \U0001F319")},
    {"9 marks", QStringLiteral("a;b=c \"d\" \\e")},
    {"10 control characters", QStringLiteral("a\tb\nc\u0001d")},
    {"11 NUL", QStringLiteral("a") + QChar(u'\0') + QStringLiteral("1")},
};

// What QSettings wrote so far reads the same; what the store writes, QSettings
// writes alike, byte for byte, and reads the same.
TEST(SettingsFile, ReadsAndWritesTheFormsOfQSettings) {
    for (const auto& c : kValues) {
        const QTemporaryDir folder;
        const QString theirs = folder.filePath(QStringLiteral("theirs.ini"));
        const QString ours = folder.filePath(QStringLiteral("ours.ini"));
        {
            QSettings settings(theirs, QSettings::IniFormat);
            settings.setValue(QStringLiteral("Opt/Place"), c.text);
        }
        const SettingsFile read(theirs);
        EXPECT_EQ(read.value(QStringLiteral("Opt/Place")).toString(), c.text) << c.id;
        EXPECT_TRUE(read.problem().isEmpty()) << c.id;

        SettingsFile written(ours);
        written.setValue(QStringLiteral("Opt/Place"), c.text);
        ASSERT_TRUE(written.sync()) << c.id << ": " << written.problem().toStdString();
        EXPECT_EQ(ReadBytes(ours), ReadBytes(theirs)) << c.id;
        const QSettings back(ours, QSettings::IniFormat);
        EXPECT_EQ(back.value(QStringLiteral("Opt/Place")).toString(), c.text) << c.id;
    }
}

// Every text the store writes it reads back, also those QSettings itself reads
// otherwise (a leading U+FEFF, which QSettings drops as a byte order mark).
TEST(SettingsFile, ReadsBackWhatItWrites) {
    std::vector<QString> texts;
    for (const auto& c : kValues) texts.push_back(c.text);
    for (const QString& more : {QStringLiteral("\uFEFFx\n\uFEFFy"), QStringLiteral("\u0001"
                                                                                   "2"),
                                QStringLiteral("@Invalid()"), QStringLiteral("@String(x)"), QStringLiteral("\\x41")})
        texts.push_back(more);
    for (const QString& text : texts) {
        const std::optional<QByteArray> written = PatchIniText("; mine\n", {{QStringLiteral("Opt/Place"), text}});
        ASSERT_TRUE(written.has_value()) << text.toStdString();
        EXPECT_EQ(ReadIniText(*written).at(QStringLiteral("Opt/Place")), text) << written->toStdString();
    }
}

// A value is one text, quoted or not; comments, escapes and continued lines as
// QSettings reads them.
TEST(SettingsFile, ReadsTheDocumentedForms) {
    const struct {
        const char* id;
        const char* text;
        std::optional<QString> place;
    } cases[] = {
        {"1 quoted", "[Opt]\nPlace=\"52.52,13.405\"\n", QStringLiteral("52.52,13.405")},
        {"2 unquoted", "[Opt]\nPlace=52.52,13.405\n", QStringLiteral("52.52,13.405")},
        {"3 unquoted with elevation", "[Opt]\nPlace=-33.87,151.21,58\n", QStringLiteral("-33.87,151.21,58")},
        {"4 blanks and a comment", "[Opt]\n  Place = 52.52, 13.405   ; Berlin\n", QStringLiteral("52.52, 13.405")},
        {"5 degrees", "[Opt]\nPlace=52°31'N 13°24'E\n", QStringLiteral("52°31'N 13°24'E")},
        {"6 comment lines", "; mine\n[Opt]\n; where I live\nPlace=52.52,13.405\n", QStringLiteral("52.52,13.405")},
        {"7 CRLF", "[Opt]\r\nPlace=52.52,13.405\r\n", QStringLiteral("52.52,13.405")},
        {"8 BOM", "\xEF\xBB\xBF[Opt]\nPlace=52.52,13.405\n", QStringLiteral("52.52,13.405")},
        {"9 last one counts", "[Opt]\nPlace=1,2\n[Other]\nPlace=3,4\n[Opt]\nPlace=5,6\n", QStringLiteral("5,6")},
        {"10 escapes", "[Opt]\nPlace=\\x35\\x32,13\n", QStringLiteral("52,13")},
        {"11 continued line", "[Opt]\nPlace=52.52,\\\n13.405\n", QStringLiteral("52.52,13.405")},
        {"12 doubled at sign", "[Opt]\nPlace=@@x\n", QStringLiteral("@x")},
        {"13 no value", "[Opt]\nPlace=@Invalid()\n", std::nullopt},
        {"14 other section", "[Window]\nPlace=52.52,13.405\n", std::nullopt},
        {"15 commented out", "[Opt]\n;Place=52.52,13.405\n", std::nullopt},
        {"16 section as a key path", "[General]\nOpt\\Place=52.52,13.405\n", QStringLiteral("52.52,13.405")},
        {"17 empty", "[Opt]\nPlace=\n", QString()},
    };
    for (const auto& c : cases) {
        const std::map<QString, QString> keys = ReadIniText(QByteArray(c.text));
        const auto found = keys.find(QStringLiteral("Opt/Place"));
        EXPECT_EQ(found != keys.end(), c.place.has_value()) << c.id;
        if (found != keys.end() && c.place) {
            EXPECT_EQ(found->second, *c.place) << c.id;
        }
    }
}

// A write changes the values of its keys in place and adds missing keys to their
// section; every other byte stays. A text that a change would make read otherwise
// is left alone.
TEST(SettingsFile, PatchesOnlyItsOwnLines) {
    const struct {
        const char* id;
        QByteArray text;
        std::map<QString, QString> values;
        std::optional<QByteArray> patched;
    } cases[] = {
        {"1 in place, comment kept", "; mine\n[Opt]\nTZ=3 ; my zone\n", {{"Opt/TZ", "18"}}, QByteArray("; mine\n[Opt]\nTZ=18 ; my zone\n")},
        {"2 added to its section", "[Opt]\nTZ=3\n\n[Other]\nname=Caf\xE9\n", {{"Opt/Latit", "0"}}, QByteArray("[Opt]\nTZ=3\nLatit=0\n\n[Other]\nname=Caf\xE9\n")},
        {"3 new section at the end", "[Other]\nname=Caf\xE9\n# not a comment for QSettings\n", {{"Opt/TZ", "5"}, {"Window/Width", "900"}}, QByteArray("[Other]\nname=Caf\xE9\n# not a comment for QSettings\n\n[Opt]\nTZ=5\n\n[Window]\nWidth=900\n")},
        {"4 no final line end", "[Opt]\nTZ=3", {{"Opt/TZ", "5"}, {"Opt/Latit", "0"}, {"Window/Width", "900"}}, QByteArray("[Opt]\nTZ=5\nLatit=0\n\n[Window]\nWidth=900\n")},
        {"5 CRLF kept", "[Opt]\r\nTZ=3\r\n", {{"Opt/Latit", "0"}}, QByteArray("[Opt]\r\nTZ=3\r\nLatit=0\r\n")},
        {"6 unquoted place quoted", "[Opt]\nPlace=52.52,13.405\n", {{"Opt/Place", "51.5,0.0001"}}, QByteArray("[Opt]\nPlace=\"51.5,0.0001\"\n")},
        {"7 new file", "", {{"Opt/TZ", "12"}, {"Opt/Latit", "1"}}, QByteArray("[Opt]\nLatit=1\nTZ=12\n")},
        {"8 every copy", "[Opt]\nTZ=1\n[Opt]\nTZ=2\n", {{"Opt/TZ", "7"}}, QByteArray("[Opt]\nTZ=7\n[Opt]\nTZ=7\n")},
        {"9 BOM kept", "\xEF\xBB\xBF[Opt]\nTZ=1\n", {{"Opt/TZ", "7"}}, QByteArray("\xEF\xBB\xBF[Opt]\nTZ=7\n")},
        {"10 empty value", "[Opt]\nPlace=\n[X]\n", {{"Opt/Place", "1,2"}}, QByteArray("[Opt]\nPlace=\"1,2\"\n[X]\n")},
        {"11 nothing to change", "[Opt]\nTZ = 3\n", {{"Opt/TZ", "3"}}, QByteArray("[Opt]\nTZ = 3\n")},
        {"12 quote left open", "[Opt]\nname=\"abc\n", {{"Opt/TZ", "5"}}, std::nullopt},
        // The open quote makes the next line part of TZ's value, which is replaced whole.
        {"13 value running on", "[Opt]\nTZ=\"3\nLatit=0\n", {{"Opt/TZ", "5"}}, QByteArray("[Opt]\nTZ=5")},
    };
    for (const auto& c : cases) {
        const std::optional<QByteArray> patched = PatchIniText(c.text, c.values);
        EXPECT_EQ(patched, c.patched) << c.id << ": " << patched.value_or("(left alone)").toStdString();
    }
}

// The documented forms of Place, as the window finds them at start.
TEST(SettingsFile, WindowReadsPlaceQuotedOrNot) {
    if (!ephemeris::EphemerisFilesProblem(ephemeris::EphemerisFolder()).empty())
        GTEST_SKIP() << "no ephemeris files (Debian package swe-basic-data)";
    const struct {
        const char* id;
        const char* line;
        Place place;
    } cases[] = {
        {"1 unquoted", "Place=52.52,13.405", {52.52, 13.405, 0}},
        {"2 quoted", "Place=\"52.52,13.405\"", {52.52, 13.405, 0}},
        {"3 unquoted with elevation", "Place=-33.87,151.21,58", {-33.87, 151.21, 58}},
        {"4 blanks", "Place = 52.52, 13.405", {52.52, 13.405, 0}},
    };
    for (const auto& c : cases) {
        UiHarness ui;
        WriteBytes(ui.settingsPath(), QByteArray("[Opt]\n") + c.line + "\n");
        Form1& form = ui.start({2026, 3, 4});
        const std::optional<Place>& place = form.placeOption()->place();
        ASSERT_TRUE(place.has_value()) << c.id;
        EXPECT_EQ(place->latitude, c.place.latitude) << c.id;
        EXPECT_EQ(place->longitude, c.place.longitude) << c.id;
        EXPECT_EQ(place->elevationMetres, c.place.elevationMetres) << c.id;
        EXPECT_TRUE(ui.messages->warnings.empty()) << c.id;
    }
}

// What the window stores it finds again after a restart: places near the equator
// and the Greenwich meridian, the poles, long numbers, window sizes and zones.
TEST(SettingsFile, WindowFindsWhatItStoredAfterARestart) {
    if (!ephemeris::EphemerisFilesProblem(ephemeris::EphemerisFolder()).empty())
        GTEST_SKIP() << "no ephemeris files (Debian package swe-basic-data)";
    const struct {
        const char* id;
        Place place;
        QSize grown;    // added to the designed size
        int zoneIndex;  // 26: the named zone
        const char* zoneName;
    } cases[] = {
        {"1 east of Greenwich", {51.5, 0.0001, 0}, {0, 0}, 12, ""},
        {"2 west of Greenwich", {51.5, -0.0001, 0}, {400, 250}, 26, "Europe/London"},
        {"3 equator", {0.0001, -78.5, 2850}, {1, 1}, 26, "America/Guayaquil"},
        {"4 south of the equator", {-0.0001, 100.5, 0}, {123, 0}, 0, ""},
        {"5 north pole, date line", {90, 180, 0}, {0, 77}, 25, ""},
        {"6 south pole, date line", {-90, -180, -500}, {800, 600}, 26, "Antarctica/McMurdo"},
        {"7 twelve digits", {52.5200081234, 13.4049545678, 34.123456789}, {10, 10}, 18, ""},
        {"8 twelve digits west", {-33.8688197123, -151.209295512, 0}, {0, 0}, 26, "America/Argentina/Buenos_Aires"},
    };
    for (const auto& c : cases) {
        UiHarness ui;
        QSize size;
        {
            Form1& form = ui.start({2026, 3, 4});
            if (c.zoneIndex == kNamedZoneIndex) {
                ASSERT_TRUE(form.chooseNamedZone(QString::fromUtf8(c.zoneName))) << c.id;
            } else {
                form.List1->setCurrentRow(c.zoneIndex);
            }
            ASSERT_TRUE(form.placeOption()->choosePlace(c.place)) << c.id;
            size = form.size() + c.grown;
            form.resize(size);
            ui.form.reset();
        }
        const QString stored = ui.storedSetting(QStringLiteral("Place")).value_or(QString());
        EXPECT_FALSE(stored.contains(QLatin1Char('e'))) << c.id << ": " << stored.toStdString();
        Form1& again = ui.start({2026, 3, 4});
        const std::optional<Place>& place = again.placeOption()->place();
        ASSERT_TRUE(place.has_value()) << c.id << ": " << stored.toStdString();
        EXPECT_EQ(place->latitude, c.place.latitude) << c.id;
        EXPECT_EQ(place->longitude, c.place.longitude) << c.id;
        EXPECT_EQ(place->elevationMetres, c.place.elevationMetres) << c.id;
        EXPECT_EQ(again.size(), size) << c.id;
        EXPECT_EQ(again.List1->currentRow(), c.zoneIndex) << c.id;
        if (c.zoneIndex == kNamedZoneIndex) {
            EXPECT_EQ(again.List1->item(kNamedZoneIndex)->text(), QString::fromUtf8(c.zoneName)) << c.id;
        }
        EXPECT_TRUE(ui.messages->warnings.empty()) << c.id;
    }
}

}  // namespace
