// Start-up: today's date, the stored options and their defaults, and the lists
// when the event files are missing.
#include <QTextEdit>

#include "UiTestSupport.h"
#include "events/EventDatabase.h"

namespace {

TEST(Startup, FirstStartWithoutStoredSettings) {
    UiHarness ui;
    Form1& form = ui.start({2010, 4, 8});
    EXPECT_EQ(form.List1->currentRow(), 12);
    EXPECT_EQ(form.List1->currentItem()->text(), QStringLiteral("0 (GMT, UT)\t\t\t"));
    EXPECT_EQ(form.chartState().tzOffset, 0.0F);
    EXPECT_TRUE(form.Check1[0]->isChecked());
    EXPECT_TRUE(form.Check1[1]->isChecked());
    EXPECT_EQ(ui.storedSetting(QStringLiteral("TZ")), QStringLiteral("12"));
    EXPECT_EQ(ui.storedSetting(QStringLiteral("Latit")), std::nullopt);
    EXPECT_EQ(ui.storedSetting(QStringLiteral("Declin")), std::nullopt);

    EXPECT_EQ(ui.selection(), (Selection{8, 4, 2010, "D"}));
    EXPECT_EQ(form.Label14->text(), QStringLiteral("April"));
    EXPECT_EQ(form.HScroll1->maximum(), 30);
    EXPECT_EQ(form.chartState().columns, 30);
    EXPECT_FALSE(form.Check2->isChecked());

    // Year, month, day, time zone, then the first chart: only the last has a mode.
    ASSERT_EQ(ui.redraws.size(), 6U);
    for (std::size_t i = 0; i + 1 < ui.redraws.size(); ++i) {
        EXPECT_EQ(ui.redraws[i].mode, "") << "start-up redraw " << i;
        EXPECT_EQ(ui.redraws[i].columns, 0) << "start-up redraw " << i;
    }
    EXPECT_EQ(ui.redraws.back().mode, "D");
    EXPECT_EQ(ui.redraws.back().columns, 30);
    EXPECT_EQ(form.Label5->text(), QStringLiteral("8 April 2010"));
}

TEST(Startup, StoredOptionsAreRestored) {
    UiHarness ui;
    ui.storeSetting(QStringLiteral("TZ"), QStringLiteral("18"));
    ui.storeSetting(QStringLiteral("Latit"), QStringLiteral("0"));
    Form1& form = ui.start({2010, 4, 8});
    EXPECT_EQ(form.List1->currentRow(), 18);
    EXPECT_EQ(form.chartState().tzOffset, 5.5F);
    EXPECT_FALSE(form.Check1[1]->isChecked());
    EXPECT_TRUE(form.Check1[0]->isChecked());
    // The curve-option handler ran for "Show Latitude" only: one more redraw than a
    // first start, "Latit" written back as "0", "Declin" untouched.
    EXPECT_EQ(ui.redraws.size(), 7U);
    EXPECT_EQ(ui.storedSetting(QStringLiteral("Latit")), QStringLiteral("0"));
    EXPECT_EQ(ui.storedSetting(QStringLiteral("Declin")), std::nullopt);
    EXPECT_EQ(ui.storedSetting(QStringLiteral("TZ")), QStringLiteral("18"));

    ui.form.reset();
    ui.storeSetting(QStringLiteral("Declin"), QStringLiteral("0"));
    Form1& again = ui.start({2010, 4, 8});
    EXPECT_FALSE(again.Check1[0]->isChecked());
    EXPECT_FALSE(again.Check1[1]->isChecked());
}

// Texts that the program never writes select the defaults and nothing fails.
TEST(Startup, BadStoredSettingsGiveTheDefaults) {
    struct Case {
        const char* id;
        const char* tz;
        const char* latit;
        const char* declin;
    } const cases[] = {
        {"1 words", "east", "yes", "no"},
        {"2 out of range", "26", "2", "-1"},
        {"3 negative zone", "-1", "", " "},
        {"4 fraction", "12.5", "1.0", "00"},
        {"5 blanks", "   ", "true", "false"},
        {"6 huge", "99999999999999999999", "10", "01"},
    };
    for (const Case& c : cases) {
        UiHarness ui;
        ui.storeSetting(QStringLiteral("TZ"), QString::fromLatin1(c.tz));
        ui.storeSetting(QStringLiteral("Latit"), QString::fromLatin1(c.latit));
        ui.storeSetting(QStringLiteral("Declin"), QString::fromLatin1(c.declin));
        Form1& form = ui.start({2010, 4, 8});
        EXPECT_EQ(form.List1->currentRow(), 12) << c.id;
        EXPECT_EQ(form.chartState().tzOffset, 0.0F) << c.id;
        EXPECT_TRUE(form.Check1[0]->isChecked()) << c.id;
        EXPECT_TRUE(form.Check1[1]->isChecked()) << c.id;
        EXPECT_EQ(ui.storedSetting(QStringLiteral("TZ")), QStringLiteral("12")) << c.id;
        EXPECT_EQ(ui.selection(), (Selection{8, 4, 2010, "D"})) << c.id;
    }
}

// An ini value with a comma reads back as a list, not as a text.
TEST(Startup, ListValuedSettingGivesTheDefault) {
    UiHarness ui;
    {
        QFile file(ui.settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Opt]\nTZ=3, 4\nLatit=0, 1\n");
    }
    Form1& form = ui.start({2010, 4, 8});
    EXPECT_EQ(form.List1->currentRow(), 12);
    EXPECT_TRUE(form.Check1[1]->isChecked());
}

TEST(TimeZone, ItemsGiveTheirOffsets) {
    struct Case {
        const char* id;
        int index;
        float hours;
    } const cases[] = {
        {"0 -12", 0, -12},
        {"7 -5 (EST)", 7, -5},
        {"12 GMT", 12, 0},
        {"17 +5", 17, 5},
        {"18 +5:30", 18, 5.5F},
        {"19 +6", 19, 6},
        {"20 +7", 20, 7},
        {"25 +12", 25, 12},
    };
    UiHarness ui;
    Form1& form = ui.startAt({2010, 4, 8});
    for (const Case& c : cases) {
        ui.redraws.clear();
        form.List1->setCurrentRow(c.index);
        EXPECT_EQ(form.chartState().tzOffset, c.hours) << c.id;
        EXPECT_EQ(ui.storedSetting(QStringLiteral("TZ")), QString::number(c.index)) << c.id;
        EXPECT_EQ(ui.redraws.size(), 1U) << c.id;
    }
}

TEST(Startup, CurveOptionsAreStoredAtOnce) {
    UiHarness ui;
    Form1& form = ui.startAt({2010, 4, 8});
    form.Check1[0]->setChecked(false);
    EXPECT_EQ(ui.storedSetting(QStringLiteral("Declin")), QStringLiteral("0"));
    EXPECT_EQ(ui.storedSetting(QStringLiteral("Latit")), std::nullopt);
    form.Check1[1]->setChecked(false);
    form.Check1[0]->setChecked(true);
    EXPECT_EQ(ui.storedSetting(QStringLiteral("Declin")), QStringLiteral("1"));
    EXPECT_EQ(ui.storedSetting(QStringLiteral("Latit")), QStringLiteral("0"));
}

TEST(Startup, TodayOutsideTheYearsOfTheChartIsClamped) {
    struct Case {
        const char* id;
        QDate today;
        Selection expected;
        int monthLength;
    } const cases[] = {
        {"1 before 1900", {1850, 6, 20}, {1, 1, 1900, "D"}, 31},
        {"2 after 2100", {2150, 2, 10}, {31, 12, 2100, "D"}, 31},
        {"3 no date", {}, {1, 1, 1900, "D"}, 31},
        {"4 first day", {1900, 1, 1}, {1, 1, 1900, "D"}, 31},
        {"5 last day", {2100, 12, 31}, {31, 12, 2100, "D"}, 31},
        // The year bar starts at 1960: the year and month controls still follow.
        {"6 in 1960", {1960, 2, 10}, {10, 2, 1960, "D"}, 29},
        {"7 January 1960", {1960, 1, 20}, {20, 1, 1960, "D"}, 31},
    };
    for (const Case& c : cases) {
        UiHarness ui;
        Form1& form = ui.start(c.today);
        EXPECT_EQ(ui.selection(), c.expected) << c.id;
        EXPECT_EQ(form.HScroll1->maximum(), c.monthLength) << c.id;
        EXPECT_EQ(form.Label14->text(), form.List2->currentItem()->text()) << c.id;
        EXPECT_EQ(form.HScroll4->value() + 1900, c.expected.year) << c.id;
    }
}

// Without usable event files the window still starts and draws, and each list says
// which file is missing or damaged and how to make it again.
TEST(Startup, MissingEventFilesAreNamedInTheLists) {
    UiHarness ui;
    Form1& form = ui.start({2010, 4, 8});
    const QString lunar = form.Text1->toPlainText();
    const QString planets = form.Text2->toPlainText();
    EXPECT_TRUE(lunar.contains(QStringLiteral("moon.db"))) << lunar.toStdString();
    EXPECT_TRUE(lunar.contains(QStringLiteral("selwick-events"))) << lunar.toStdString();
    EXPECT_TRUE(lunar.contains(QStringLiteral("Lunar Phase: "))) << lunar.toStdString();
    EXPECT_TRUE(planets.contains(QStringLiteral("planets.db"))) << planets.toStdString();
    EXPECT_TRUE(planets.contains(QStringLiteral("selwick-events"))) << planets.toStdString();
    EXPECT_FALSE(lunar.contains(QLatin1Char('\r')));
    EXPECT_FALSE(form.chartState().moonDb->isOpen());
}

TEST(Startup, DamagedEventFilesAreNamedInTheLists) {
    UiHarness ui;
    for (const char* name : {"moon.db", "planets.db"}) {
        QFile file(QDir(ui.programFolder()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    Form1& form = ui.start({2010, 4, 8});
    const QString lunar = form.Text1->toPlainText();
    const QString planets = form.Text2->toPlainText();
    EXPECT_TRUE(lunar.contains(QStringLiteral("moon.db"))) << lunar.toStdString();
    EXPECT_TRUE(lunar.contains(QStringLiteral("selwick-events"))) << lunar.toStdString();
    EXPECT_TRUE(planets.contains(QStringLiteral("planets.db"))) << planets.toStdString();
    EXPECT_EQ(ui.selection(), (Selection{8, 4, 2010, "D"}));
    // The curves are drawn all the same: the distance curve's cyan is on the chart.
    const QImage chart = form.surface().Image().convertToFormat(QImage::Format_RGB32);
    int cyan = 0;
    for (int y = 0; y < chart.height(); ++y)
        for (int x = 0; x < chart.width(); ++x) cyan += chart.pixel(x, y) == qRgb(0, 255, 255);
    EXPECT_GT(cyan, 500);
}

TEST(Startup, ProgramFolderBecomesTheCurrentFolder) {
    UiHarness ui;
    ui.start({2010, 4, 8});
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(ui.programFolder()).canonicalPath());
}

}  // namespace
