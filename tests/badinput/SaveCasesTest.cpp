// Saving the chart where it cannot be saved, or under an unusual name. A failure
// warns through the window's messages and opens nothing; a success opens the file
// written under exactly the name given. Either way the chart, the selection and
// the settings stay as they were. (A folder that does not exist: SaveCommand.
// FailedWriteWarnsAndOpensNothing.)
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include "BadInputSupport.h"
#include "tests/ui/UiTestSupport.h"

namespace {

namespace fs = std::filesystem;

QImage AsRgb(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

// A name of exactly length characters in folder: nested folders of 200 characters
// (created) then the file's own name, or all of it in the file's own name.
QString LongName(const QString& folder, int length, bool inFolders) {
    QString path = folder;
    if (inFolders) {
        while (length - path.size() > 260) {
            path += QLatin1Char('/') + QString(199, QLatin1Char('d'));
            if (!QDir().mkpath(path)) return {};
        }
    }
    const int rest = length - static_cast<int>(path.size()) - 1 - 4;
    return path + QLatin1Char('/') + QString(rest, QLatin1Char('c')) + QStringLiteral(".bmp");
}

struct Before {
    QImage chart;
    Selection selection;
    badinput::FolderSnapshot settings;
};

Before Take(UiHarness& ui) {
    return {AsRgb(ui.form->surface().Image()), ui.selection(),
            badinput::Snapshot(QFileInfo(ui.settingsPath()).path().toStdString())};
}

void ExpectUntouched(UiHarness& ui, const Before& before, const std::string& id) {
    EXPECT_EQ(AsRgb(ui.form->surface().Image()), before.chart) << id;
    EXPECT_EQ(ui.selection(), before.selection) << id;
    EXPECT_EQ(badinput::Snapshot(QFileInfo(ui.settingsPath()).path().toStdString()), before.settings) << id;
    EXPECT_TRUE(ui.redraws.empty()) << id;
}

// Start on the intraday chart with a stored option, so that the settings file
// exists before the save.
Form1& Start(UiHarness& ui) {
    ui.storeSetting(QStringLiteral("Latit"), QStringLiteral("0"));
    return ui.startAt({2010, 4, 14}, true);
}

TEST(SaveFailure, WarnsAndOpensNothing) {
    QTemporaryDir target;
    const QString blocker = QDir(target.path()).filePath(QStringLiteral("file"));
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("a file, not a folder");
    }
    const struct {
        const char* id;
        QString name;
    } cases[] = {
        {"1 below a regular file", QDir(blocker).filePath(QStringLiteral("chart.bmp"))},
        {"2 in /proc", QStringLiteral("/proc/selwick-chart.bmp")},
        {"3 one name of 4000 characters", LongName(target.path(), 4000, false)},
        {"4 a folder for a name", target.path()},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.name.isEmpty()) << c.id;
        const badinput::FolderSnapshot targetBefore = badinput::Snapshot(target.path().toStdString());
        UiHarness ui;
        Form1& form = Start(ui);
        const Before before = Take(ui);
        ui.dialog->answer = c.name;
        form.onSaveChosen();

        EXPECT_EQ(ui.dialog->shown, 1) << c.id;
        ASSERT_EQ(ui.messages->warnings.size(), 1U) << c.id;
        EXPECT_TRUE(ui.messages->warnings[0].contains(QDir::toNativeSeparators(c.name))) << c.id;
        EXPECT_TRUE(ui.shell->opened.empty()) << c.id;
        EXPECT_FALSE(QFileInfo(c.name).isFile()) << c.id;
        EXPECT_EQ(badinput::Snapshot(target.path().toStdString()), targetBefore) << c.id;
        ExpectUntouched(ui, before, c.id);
    }
}

// A folder that is there but read-only. Root writes into it all the same, so the
// save runs as user nobody for the while.
TEST(SaveFailure, ReadOnlyFolder) {
    if (!badinput::RootRightsCanBeDropped())
        GTEST_SKIP() << "running as root and unable to act as user nobody here (no right to switch, or nobody cannot reach the build), so a read-only folder is "
                        "writable";
    QTemporaryDir target;
    fs::permissions(target.path().toStdString(), fs::perms::owner_all | fs::perms::group_read |
                                                     fs::perms::group_exec | fs::perms::others_read |
                                                     fs::perms::others_exec);
    const QString name = QDir(target.path()).filePath(QStringLiteral("chart.bmp"));
    UiHarness ui;
    Form1& form = Start(ui);
    const Before before = Take(ui);
    ui.dialog->answer = name;
    {
        badinput::WithoutRootRights nobody;
        ASSERT_TRUE(nobody.ok()) << "cannot switch to user nobody";
        form.onSaveChosen();
    }
    ASSERT_EQ(ui.messages->warnings.size(), 1U);
    EXPECT_TRUE(ui.messages->warnings[0].contains(name)) << ui.messages->warnings[0].toStdString();
    EXPECT_TRUE(ui.shell->opened.empty());
    EXPECT_TRUE(QDir(target.path()).isEmpty());
    ExpectUntouched(ui, before, "read-only folder");
}

TEST(SaveSuccess, WritesExactlyTheNameGivenAndOpensIt) {
    QTemporaryDir target;
    const struct {
        const char* id;
        QString name;
    } cases[] = {
        {"1 letters beyond ASCII", QDir(target.path()).filePath(QStringLiteral("Mondkalender-M\u00E4rz-\u6708.bmp"))},
        {"2 a full name of 4000 characters", LongName(target.path(), 4000, true)},
    };
    ASSERT_EQ(cases[1].name.size(), 4000);
    for (const auto& c : cases) {
        ASSERT_FALSE(c.name.isEmpty()) << c.id;
        UiHarness ui;
        Form1& form = Start(ui);
        const Before before = Take(ui);
        ui.dialog->answer = c.name;
        form.onSaveChosen();

        EXPECT_TRUE(ui.messages->warnings.empty()) << c.id;
        ASSERT_EQ(ui.shell->opened.size(), 1U) << c.id;
        EXPECT_EQ(ui.shell->opened[0].toLocalFile(), c.name) << c.id;
        const QFileInfo saved(c.name);
        ASSERT_TRUE(saved.isFile()) << c.id;
        EXPECT_EQ(QDir(saved.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
                  QStringList{saved.fileName()})
            << c.id;
        EXPECT_EQ(AsRgb(QImage(c.name, "BMP")), before.chart) << c.id;
        ExpectUntouched(ui, before, c.id);
    }
    // The name on the disk is the UTF-8 of the name given, byte for byte.
    bool found = false;
    for (const auto& entry : fs::directory_iterator(target.path().toStdString()))
        found |= entry.path().filename().string() == "Mondkalender-M\xC3\xA4rz-\xE6\x9C\x88.bmp";
    EXPECT_TRUE(found);
}

}  // namespace
