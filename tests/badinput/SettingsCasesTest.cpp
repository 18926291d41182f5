// Stored settings that the program never writes, and a settings file that cannot be
// written: the window starts with the defaults (item 12 "0 (GMT, UT)", both curve
// boxes checked), keeps working, and does not crash. Cases that the start-up tests
// already cover ("26", "-1", "12.5", words, "2", "yes", "") are not repeated here.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "BadInputSupport.h"
#include "tests/ui/UiTestSupport.h"

namespace {

namespace fs = std::filesystem;

const QDate kToday{2010, 4, 8};

void ExpectDefaults(Form1& form, const std::string& id) {
    EXPECT_EQ(form.List1->currentRow(), 12) << id;
    EXPECT_EQ(form.chartState().tzOffset, 0.0F) << id;
    EXPECT_TRUE(form.Check1[0]->isChecked()) << id;
    EXPECT_TRUE(form.Check1[1]->isChecked()) << id;
    EXPECT_EQ(form.chartState().chartMode, "D") << id;
    EXPECT_EQ(form.Label5->text(), QStringLiteral("8 April 2010")) << id;
}

// Starts a window on the harness's folders but with store as its settings.
Form1& StartWith(UiHarness& ui, std::shared_ptr<QSettings> store) {
    ui.today = kToday;
    UiServices services = ui.services();
    services.settings = std::move(store);
    ui.form = std::make_unique<Form1>(services);
    ui.form->load();
    return *ui.form;
}

// The window still answers the user once the settings cannot be stored.
void ExpectStillWorking(UiHarness& ui, const std::string& id) {
    Form1& form = *ui.form;
    ui.redraws.clear();
    form.Check1[0]->setChecked(false);
    form.List1->setCurrentRow(18);
    EXPECT_FALSE(form.Check1[0]->isChecked()) << id;
    EXPECT_EQ(form.chartState().tzOffset, 5.5F) << id;
    EXPECT_EQ(ui.redraws.size(), 2U) << id;
}

TEST(StoredSettings, TextsNeverWrittenGiveTheDefaults) {
    const struct {
        const char* id;
        QString tz, latit, declin;
    } cases[] = {
        {"1 empty zone, blank after 0", QString(), QStringLiteral("0 "), QStringLiteral("0 ")},
        {"2 blank before 12, blank before 0", QStringLiteral(" 12"), QStringLiteral(" 0"), QStringLiteral("\t0")},
        {"3 very long", QString(100000, QLatin1Char('7')), QString(100000, QLatin1Char('0')),
         QStringLiteral("0") + QString(100000, QLatin1Char(' '))},
        // Digits of other scripts are no digits of ours: not zone 3, not unchecked.
        {"4 fullwidth digits", QStringLiteral("\uFF13"), QStringLiteral("\uFF10"), QStringLiteral("\uFF10")},
        {"5 Arabic-Indic digits", QStringLiteral("\u0663"), QStringLiteral("\u0660"), QStringLiteral("\u0660")},
        {"6 other letters", QStringLiteral("Zeitzone-M\u00E4rz-\u6708"), QStringLiteral("\u00D6"),
         QStringLiteral("\u6708")},
        {"7 control characters", QStringLiteral("3\u0007"), QStringLiteral("0\r\n"), QStringLiteral("\u001B0")},
    };
    for (const auto& c : cases) {
        UiHarness ui;
        ui.storeSetting(QStringLiteral("TZ"), c.tz);
        ui.storeSetting(QStringLiteral("Latit"), c.latit);
        ui.storeSetting(QStringLiteral("Declin"), c.declin);
        Form1& form = ui.start(kToday);
        ExpectDefaults(form, c.id);
        EXPECT_EQ(ui.storedSetting(QStringLiteral("TZ")), QStringLiteral("12")) << c.id;
    }
}

// A settings file that is no ini file at all.
TEST(StoredSettings, GarbageFileGivesTheDefaults) {
    UiHarness ui;
    {
        QFile file(ui.settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray noise;
        for (int i = 0; i < 4096; ++i) noise.append(static_cast<char>((i * 7919 + 13) & 0xFF));
        file.write("[Opt\nTZ\n=3\n[Opt]]\nLatit==0\n" + noise);
    }
    Form1& form = ui.start(kToday);
    ExpectDefaults(form, "garbage");
    ExpectStillWorking(ui, "garbage");
}

// Where the settings file should be there is a folder, or the path runs through a
// regular file: nothing can be read or written.
TEST(UnwritableSettings, PathIsAFolderOrBelowAFile) {
    const QTemporaryDir place;
    const QString folderPath = QDir(place.path()).filePath(QStringLiteral("selwick.ini"));
    ASSERT_TRUE(QDir().mkdir(folderPath));
    const QString blocker = QDir(place.path()).filePath(QStringLiteral("file"));
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a folder");
    }
    const struct {
        const char* id;
        QString path;
    } cases[] = {
        {"1 a folder", folderPath},
        {"2 below a file", QDir(blocker).filePath(QStringLiteral("selwick.ini"))},
    };
    for (const auto& c : cases) {
        const badinput::FolderSnapshot before = badinput::Snapshot(place.path().toStdString());
        {
            UiHarness ui;
            Form1& form = StartWith(ui, std::make_shared<QSettings>(c.path, QSettings::IniFormat));
            ExpectDefaults(form, c.id);
            ExpectStillWorking(ui, c.id);
        }
        EXPECT_TRUE(QFileInfo(folderPath).isDir()) << c.id;
        EXPECT_TRUE(QDir(folderPath).isEmpty()) << c.id;
        EXPECT_EQ(badinput::Snapshot(place.path().toStdString()), before)
            << c.id << ": " << badinput::Snapshot(place.path().toStdString()).names();
    }
}

// A settings file that can be read but not written (mode 0444 in a folder that is
// not writable either): the stored options are restored, the window works, and the
// file stays as it was. Root writes such a file all the same, so the window runs as
// user nobody for the while.
TEST(UnwritableSettings, ReadOnlyFileKeepsItsOptions) {
    if (!badinput::RootRightsCanBeDropped())
        GTEST_SKIP() << "running as root and unable to act as user nobody here (no right to switch, or nobody cannot reach the build), so a read-only file is "
                        "writable";
    UiHarness ui;
    ui.storeSetting(QStringLiteral("TZ"), QStringLiteral("18"));
    ui.storeSetting(QStringLiteral("Latit"), QStringLiteral("0"));
    const fs::path file = ui.settingsPath().toStdString();
    const fs::path folder = file.parent_path();
    const auto folderMode = fs::status(folder).permissions();
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    const badinput::FolderSnapshot before = badinput::Snapshot(folder);
    {
        badinput::WithoutRootRights nobody;
        ASSERT_TRUE(nobody.ok()) << "cannot switch to user nobody";
        Form1& form = ui.start(kToday);
        EXPECT_EQ(form.List1->currentRow(), 18);
        EXPECT_EQ(form.chartState().tzOffset, 5.5F);
        EXPECT_FALSE(form.Check1[1]->isChecked());
        EXPECT_TRUE(form.Check1[0]->isChecked());
        ui.redraws.clear();
        form.Check1[0]->setChecked(false);
        form.Check1[1]->setChecked(true);
        form.List1->setCurrentRow(3);
        EXPECT_EQ(form.chartState().tzOffset, -9.0F);
        EXPECT_EQ(ui.redraws.size(), 3U);
        ui.form.reset();
    }
    fs::permissions(folder, folderMode);
    EXPECT_EQ(badinput::Snapshot(folder), before) << badinput::Snapshot(folder).names();
}

}  // namespace
