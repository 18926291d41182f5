// Time zones in the window: the clock of each item of the time-zone list, the Time
// Zone dialog and its filter, item 26 of the list, the lists under a zone with
// daylight saving, and the stored "TZ" and "Zone" keys read back at start-up.
#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <sqlite3.h>

#include "UiTestSupport.h"
#include "ui/ZoneDialog.h"
#include "zones/NamedZone.h"

namespace {

const QString kBerlin = QStringLiteral("Europe/Berlin");

// Opens the Time Zone dialog as the menu command does and returns it.
ZoneDialog& OpenZoneDialog(Form1& form) {
    form.mnuTimeZoneItem->trigger();
    ZoneDialog* dialog = form.zoneDialog();
    if (!dialog) throw std::runtime_error("Time Zone... opened no dialog");
    return *dialog;
}

// Event files in the program folder with one lunar event: the perigee of
// 28 March 2010 at 4:58:59 UT, the day Central Europe moved to summer time at 1:00 UT.
void WritePerigeeEventFiles(const QString& folder) {
    const struct {
        const char* name;
        const char* sql;
    } files[] = {
        {"moon.db",
         "CREATE TABLE fullnew (utc TEXT, kind TEXT, info TEXT, datetime REAL);"
         "CREATE TABLE distance (utc TEXT, kind TEXT, info TEXT, datetime REAL);"
         "CREATE TABLE declination (utc TEXT, kind TEXT, info TEXT, datetime REAL);"
         "CREATE TABLE latitude (utc TEXT, kind TEXT, info TEXT, datetime REAL);"
         "INSERT INTO distance VALUES('2010-03-28 04:58:59','P','361876',2455283.7076273146);"},
        {"planets.db",
         "CREATE TABLE distance (utc TEXT, body TEXT, info TEXT, datetime REAL);"
         "CREATE TABLE declination (utc TEXT, body TEXT, info TEXT, datetime REAL);"},
    };
    for (const auto& f : files) {
        const QByteArray path = QDir(folder).filePath(QString::fromLatin1(f.name)).toUtf8();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.constData(), &db), SQLITE_OK) << f.name;
        EXPECT_EQ(sqlite3_exec(db, f.sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
}

TEST(ZoneDialog, FilterKeepsTheMatchingNamesAndCancelChangesNothing) {
    UiHarness ui;
    Form1& form = ui.startAt({2010, 4, 8});
    ZoneDialog& dialog = OpenZoneDialog(form);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.isModal());

    // The system's own zone stands first, under its name.
    const QString system = QString::fromStdString(SystemZoneName());
    EXPECT_EQ(dialog.zoneList->item(0)->text(), QStringLiteral("System zone: ") + system);
    EXPECT_EQ(dialog.visibleNames().first(), system);
    EXPECT_EQ(dialog.currentName(), system);
    EXPECT_GT(dialog.visibleNames().size(), 300);

    const struct {
        const char* filter;
        const char* shown;   // a name that must be shown
        const char* hidden;  // one that must not
    } cases[] = {
        {"berl", "Europe/Berlin", "Europe/Paris"},
        {"BERL", "Europe/Berlin", "Europe/Bern"},
        {"new york", "America/New_York", "Europe/Berlin"},
        {"kathm", "Asia/Kathmandu", "Asia/Kolkata"},
    };
    for (const auto& c : cases) {
        dialog.setFilterText(QString::fromLatin1(c.filter));
        const QStringList names = dialog.visibleNames();
        EXPECT_TRUE(names.contains(QString::fromLatin1(c.shown))) << c.filter << ": " << names.join(' ').toStdString();
        EXPECT_FALSE(names.contains(QString::fromLatin1(c.hidden))) << c.filter;
        QString wanted = QString::fromLatin1(c.filter);
        for (QString name : names)
            EXPECT_TRUE(name.replace('_', ' ').contains(wanted, Qt::CaseInsensitive)) << c.filter << ": " << name.toStdString();
        // The highlight moves to a row still shown, so that OK chooses a shown name.
        EXPECT_TRUE(names.contains(dialog.currentName())) << c.filter;
    }

    // Nothing matches: nothing to choose, and OK cannot be pressed.
    dialog.setFilterText(QStringLiteral("no such zone"));
    EXPECT_TRUE(dialog.visibleNames().isEmpty());
    EXPECT_FALSE(dialog.buttons->button(QDialogButtonBox::Ok)->isEnabled());
    EXPECT_FALSE(dialog.choose(kBerlin));

    dialog.setFilterText(QStringLiteral("berl"));
    ui.redraws.clear();
    dialog.buttons->button(QDialogButtonBox::Cancel)->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(form.List1->count(), 26);
    EXPECT_EQ(form.List1->currentRow(), 12);
    EXPECT_EQ(form.chartState().localClock, nullptr);
    EXPECT_EQ(ui.storedSetting(QStringLiteral("Zone")), std::nullopt);
    EXPECT_TRUE(ui.redraws.empty());
}

// The clock of each item of the time-zone list: whole hours from -12, India's
// +5:30 as item 18 with the items after it an hour short of index - 12, and the
// named zone (no fixed offset) as item 26.
TEST(TimeZoneList, EachItemsClock) {
    const struct {
        const char* id;
        int index;
        std::optional<float> hours;
    } cases[] = {
        {"1 first", 0, -12.0F},
        {"2 west", 4, -8.0F},
        {"3 last west", 11, -1.0F},
        {"4 UT", 12, 0.0F},
        {"5 CET", 13, 1.0F},
        {"6 last whole before", 17, 5.0F},
        {"7 India", 18, 5.5F},
        {"8 after India", 19, 6.0F},
        {"9 JST", 22, 9.0F},
        {"10 last", 25, 12.0F},
        {"11 named zone", kNamedZoneIndex, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(TimeZoneItemOffset(c.index), c.hours) << c.id;
}

// The filter line of the Time Zone and Place dialogs.
TEST(ZoneDialog, FilterMatchesPartsOfNames) {
    const struct {
        const char* id;
        const char* filter;
        const char* name;
        bool matches;
    } cases[] = {
        {"1 empty", "", "Europe/Berlin", true},
        {"2 part", "berl", "Europe/Berlin", true},
        {"3 case", "EUROPE/b", "Europe/Berlin", true},
        {"4 blank for underscore", "new york", "America/New_York", true},
        {"5 underscore itself", "new_y", "America/New_York", true},
        {"6 other", "paris", "Europe/Berlin", false},
        {"7 blank where none", "europe berlin", "Europe/Berlin", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZoneNameMatches(QString::fromLatin1(c.name), QString::fromLatin1(c.filter)), c.matches) << c.id;
    }
}

// Choosing adds item 26 and selects it; choosing again replaces it; the fixed
// offsets take the zone out of the chart and item 26 puts the same clock back.
TEST(ZoneDialog, ChoosingAZoneMakesItItem26) {
    UiHarness ui;
    Form1& form = ui.startAt({2010, 4, 8});
    ZoneDialog& dialog = OpenZoneDialog(form);
    dialog.setFilterText(QStringLiteral("berl"));
    ASSERT_TRUE(dialog.choose(kBerlin));
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(form.List1->count(), 27);
    EXPECT_EQ(form.List1->item(26)->text(), kBerlin);
    EXPECT_EQ(form.List1->currentRow(), 26);
    ASSERT_NE(form.chartState().localClock, nullptr);
    EXPECT_EQ(form.chartState().localClock->Name(), "Europe/Berlin");
    EXPECT_EQ(ui.storedSetting(QStringLiteral("TZ")), QStringLiteral("26"));
    EXPECT_EQ(ui.storedSetting(QStringLiteral("Zone")), kBerlin);
    EXPECT_EQ(ui.redraws.size(), 1U);
    const std::shared_ptr<const LocalClock> berlin = form.chartState().localClock;

    // The fixed offsets work as they always did; the stored zone stays.
    form.List1->setCurrentRow(13);
    EXPECT_EQ(form.chartState().localClock, nullptr);
    EXPECT_EQ(form.chartState().tzOffset, 1.0F);
    EXPECT_EQ(ui.storedSetting(QStringLiteral("TZ")), QStringLiteral("13"));
    EXPECT_EQ(ui.storedSetting(QStringLiteral("Zone")), kBerlin);
    form.List1->setCurrentRow(26);
    EXPECT_EQ(form.chartState().localClock, berlin) << "the opened clock is kept";

    // The button beside the list opens the same dialog, which starts on the zone
    // chosen; a double-click on a row chooses it, while item 26 is selected.
    form.cmdTimeZone->click();
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.filterText(), QString());
    EXPECT_EQ(dialog.currentName(), kBerlin);
    dialog.setFilterText(QStringLiteral("new_york"));
    ASSERT_EQ(dialog.visibleNames(), QStringList{QStringLiteral("America/New_York")});
    ui.redraws.clear();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.zoneList->doItemsLayout();  // the rows shown after filtering
    QListWidgetItem* row = dialog.zoneList->currentItem();
    const QPoint at = dialog.zoneList->visualItemRect(row).center();
    // A double-click comes after the press of its first click.
    QTest::mouseClick(dialog.zoneList->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(dialog.zoneList->viewport(), Qt::LeftButton, {}, at);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(form.List1->count(), 27);
    EXPECT_EQ(form.List1->item(26)->text(), QStringLiteral("America/New_York"));
    EXPECT_EQ(form.List1->currentRow(), 26);
    EXPECT_EQ(form.chartState().localClock->Name(), "America/New_York");
    EXPECT_EQ(ui.storedSetting(QStringLiteral("Zone")), QStringLiteral("America/New_York"));
    EXPECT_EQ(ui.redraws.size(), 1U);

    EXPECT_FALSE(form.chooseNamedZone(QStringLiteral("Mars/Olympus_Mons")));
    EXPECT_EQ(form.List1->item(26)->text(), QStringLiteral("America/New_York"));
    EXPECT_EQ(ui.storedSetting(QStringLiteral("Zone")), QStringLiteral("America/New_York"));
}

// 28 March 2010 under Europe/Berlin: the perigee is listed at summer time with the
// zone's abbreviation; item 13 (+1 CET) lists it at 5:58 again.
TEST(ZoneDialog, ListsShowTheZonesTimeOnAChangeDay) {
    for (const bool intraday : {false, true}) {
        UiHarness ui;
        WritePerigeeEventFiles(ui.programFolder());
        Form1& form = ui.startAt({2010, 3, 28}, intraday);
        ASSERT_TRUE(OpenZoneDialog(form).choose(kBerlin));
        const QString zoned = form.Text1->toPlainText();
        EXPECT_TRUE(zoned.contains(QStringLiteral("Moon Perigee (361876) at 6:58 CEST\n")))
            << intraday << ": " << zoned.toStdString();
        form.List1->setCurrentRow(13);
        const QString fixed = form.Text1->toPlainText();
        EXPECT_TRUE(fixed.contains(QStringLiteral("Moon Perigee (361876) at 5:58\n")))
            << intraday << ": " << fixed.toStdString();
        EXPECT_EQ(form.chartState().columns, intraday ? 24 : 31);
    }
}

// What start-up makes of the stored "TZ" and "Zone": a zone the system knows is
// item 26 (selected when TZ is 26); anything else selects item 12 and leaves the
// stored name as it was.
TEST(ZoneDialog, StoredZoneIsRestored) {
    const std::optional<QString> none;
    const struct {
        const char* id;
        std::optional<QString> tz, zone;
        int row;            // the selected item
        QString item26;     // its text, empty when there is no item 26
        const char* clock;  // the chart's named zone, "" for the fixed offset
        QString tzAfter;    // "TZ" after start-up
    } cases[] = {
        {"1 zone selected", QStringLiteral("26"), kBerlin, 26, kBerlin, "Europe/Berlin", QStringLiteral("26")},
        {"2 blank around 26", QStringLiteral(" 26 "), kBerlin, 26, kBerlin, "Europe/Berlin", QStringLiteral("26")},
        {"3 offset selected", QStringLiteral("13"), kBerlin, 13, kBerlin, "", QStringLiteral("13")},
        {"4 no TZ", none, QStringLiteral("Asia/Kathmandu"), 12, QStringLiteral("Asia/Kathmandu"), "",
         QStringLiteral("12")},
        {"5 unknown zone", QStringLiteral("26"), QStringLiteral("Mars/Olympus_Mons"), 12, {}, "", QStringLiteral("12")},
        {"6 empty zone", QStringLiteral("26"), QString(), 12, {}, "", QStringLiteral("12")},
        {"7 no zone", QStringLiteral("26"), none, 12, {}, "", QStringLiteral("12")},
        {"8 past the list", QStringLiteral("27"), kBerlin, 12, kBerlin, "", QStringLiteral("12")},
        {"9 far past the list", QStringLiteral("1000"), kBerlin, 12, kBerlin, "", QStringLiteral("12")},
        {"10 zone in other case", QStringLiteral("26"), QStringLiteral("europe/berlin"), 12, {}, "", QStringLiteral("12")},
        {"11 long zone", QStringLiteral("26"), QString(5000, QLatin1Char('/')), 12, {}, "", QStringLiteral("12")},
        {"12 words", QStringLiteral("twenty-six"), kBerlin, 12, kBerlin, "", QStringLiteral("12")},
    };
    for (const auto& c : cases) {
        UiHarness ui;
        if (c.tz) ui.storeSetting(QStringLiteral("TZ"), *c.tz);
        if (c.zone) ui.storeSetting(QStringLiteral("Zone"), *c.zone);
        Form1& form = ui.start({2010, 4, 8});
        EXPECT_EQ(form.List1->currentRow(), c.row) << c.id;
        EXPECT_EQ(form.List1->count(), c.item26.isEmpty() ? 26 : 27) << c.id;
        if (form.List1->count() == 27) {
            EXPECT_EQ(form.List1->item(26)->text(), c.item26) << c.id;
        }
        const std::shared_ptr<const LocalClock>& clock = form.chartState().localClock;
        EXPECT_EQ(clock ? clock->Name() : std::string(), c.clock) << c.id;
        if (c.row == 12) {
            EXPECT_EQ(form.chartState().tzOffset, 0.0F) << c.id;
        }
        EXPECT_EQ(ui.storedSetting(QStringLiteral("TZ")), c.tzAfter) << c.id;
        EXPECT_EQ(ui.storedSetting(QStringLiteral("Zone")), c.zone) << c.id << ": the stored name is kept";
        // Year, month, day, time zone, then the first chart, as without a zone.
        EXPECT_EQ(ui.redraws.size(), 6U) << c.id;
        EXPECT_EQ(ui.selection(), (Selection{8, 4, 2010, "D"})) << c.id;
    }
}

}  // namespace
