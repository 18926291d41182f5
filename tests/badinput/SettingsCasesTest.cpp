// Stored settings that the program never writes, and a settings file that cannot be
// written: the window starts with the defaults (item 12 "0 (GMT, UT)", both curve
// boxes checked), keeps working, and does not crash. Cases that the start-up tests
// already cover ("26", "-1", "12.5", words, "2", "yes", "") are not repeated here.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>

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
Form1& StartWith(UiHarness& ui, std::shared_ptr<SettingsFile> store) {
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
            Form1& form = StartWith(ui, std::make_shared<SettingsFile>(c.path));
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

// The warnings that say options will not be saved.
int UnsavedWarnings(const UiHarness& ui) {
    return static_cast<int>(std::count_if(ui.messages->warnings.begin(), ui.messages->warnings.end(),
                                          [](const QString& w) { return w.contains(QStringLiteral("will not be saved")); }));
}

// Opens a FIFO's writing end, again and again, when the test is still running
// after a while, so that a reader waiting for a writer (QSettings opening the FIFO
// as its file) is let go each time and the test fails instead of hanging.
class FifoWatchdog {
public:
    explicit FifoWatchdog(std::string fifo) : thread_([this, fifo = std::move(fifo)] {
                                                  std::unique_lock lock(mutex_);
                                                  auto wait = std::chrono::milliseconds(10000);
                                                  while (!done_.wait_for(lock, wait, [this] { return finished_; })) {
                                                      fired_ = true;
                                                      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                                                      if (fd >= 0) ::close(fd);
                                                      wait = std::chrono::milliseconds(50);
                                                  }
                                              }) {}
    ~FifoWatchdog() { finish(); }
    // Stops the watch; true when it had to let a reader go.
    bool finish() {
        {
            const std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        if (thread_.joinable()) thread_.join();
        return fired_;
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

// What a name is on the disk, without following a link: its type, device number
// and link target.
std::string Identity(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return "missing";
    std::string text = std::to_string(info.st_mode) + " " + std::to_string(info.st_rdev) + " " +
                       std::to_string(info.st_ino);
    if (S_ISLNK(info.st_mode)) {
        std::error_code ec;
        text += " -> " + fs::read_symlink(path, ec).string();
    }
    return text;
}

// Where the settings file should be there is no regular file, or a link to none:
// the window starts at once with the defaults, says once that the options will not
// be saved, keeps working, and what is there stays as it was, never opened for
// reading, replaced or written into. The device has /dev/null's numbers but lies
// in the test's own folder; as root, a settings file linked to /dev/null itself
// would have replaced it.
TEST(UnwritableSettings, NoRegularFileIsToldOnceAndLeftAlone) {
    const QTemporaryDir place;
    const fs::path root = place.path().toStdString();
    ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0644), 0);
    const bool haveDevice = ::mknod((root / "device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    const std::string noDevice = haveDevice ? std::string() : std::strerror(errno);
    fs::create_directory(root / "folder");
    { std::ofstream(root / "file") << "not a folder"; }
    fs::create_symlink("fifo", root / "link-to-fifo");
    fs::create_symlink(root / "device", root / "link-to-device");
    fs::create_symlink("folder", root / "link-to-folder");
    const struct {
        const char* id;
        fs::path path;
        bool needsDevice;
    } cases[] = {
        {"1 FIFO", root / "fifo", false},
        {"2 link to a FIFO", root / "link-to-fifo", false},
        {"3 device", root / "device", true},
        {"4 link to a device", root / "link-to-device", true},
        {"5 folder", root / "folder", false},
        {"6 link to a folder", root / "link-to-folder", false},
        {"7 below a file", root / "file" / "selwick.ini", false},
    };
    for (const auto& c : cases) {
        if (c.needsDevice && !haveDevice) continue;
        const badinput::FolderSnapshot before = badinput::Snapshot(root);
        const std::string identity = Identity(c.path.string());
        {
            UiHarness ui;
            FifoWatchdog watchdog((root / "fifo").string());
            Form1& form = StartWith(ui, std::make_shared<SettingsFile>(QString::fromStdString(c.path.string())));
            EXPECT_FALSE(watchdog.finish()) << c.id << ": the window waited for the FIFO";
            ExpectDefaults(form, c.id);
            EXPECT_EQ(UnsavedWarnings(ui), 1) << c.id;
            ExpectStillWorking(ui, c.id);
            ui.form.reset();
            EXPECT_EQ(UnsavedWarnings(ui), 1) << c.id;
            EXPECT_EQ(ui.messages->warnings.size(), 1U) << c.id;
        }
        EXPECT_EQ(Identity(c.path.string()), identity) << c.id;
        EXPECT_EQ(badinput::Snapshot(root), before) << c.id << ": " << badinput::Snapshot(root).names();
    }
    EXPECT_TRUE(fs::is_empty(root / "folder"));
    if (!haveDevice) GTEST_SKIP() << "the device rows: cannot make a device node here (mknod: " << noDevice << ")";
}

// A settings file that is a link to a regular file elsewhere: the file there is
// written, and the link stays a link to it.
TEST(StoredSettings, ALinkedFileIsWrittenThroughTheLink) {
    const QTemporaryDir place;
    const fs::path root = place.path().toStdString();
    fs::create_directory(root / "real");
    fs::create_directory(root / "config");
    { std::ofstream(root / "real" / "selwick.ini") << "[Opt]\nTZ=18\n"; }
    fs::create_symlink("../real/selwick.ini", root / "config" / "selwick.ini");
    UiHarness ui;
    Form1& form = StartWith(ui, std::make_shared<SettingsFile>(QString::fromStdString((root / "config" / "selwick.ini").string())));
    EXPECT_EQ(form.List1->currentRow(), 18);
    form.List1->setCurrentRow(3);
    ui.form.reset();
    EXPECT_TRUE(fs::is_symlink(root / "config" / "selwick.ini"));
    EXPECT_EQ(fs::read_symlink(root / "config" / "selwick.ini"), "../real/selwick.ini");
    const std::string written = badinput::WholeFile((root / "real" / "selwick.ini").string());
    EXPECT_NE(written.find("TZ=3\n"), std::string::npos) << written;
    // Nothing else in either folder: no temporary file left, no file beside the link.
    EXPECT_EQ(badinput::Snapshot(root / "config").names(), "selwick.ini ");
    EXPECT_EQ(badinput::Snapshot(root / "real").names(), "selwick.ini ");
    EXPECT_TRUE(ui.messages->warnings.empty());
}

// The text without the lines of the window's own keys.
QByteArray LinesNotOurs(const QByteArray& text) {
    static const QRegularExpression ours(
        QStringLiteral("^\\s*(TZ|Zone|Latit|Declin|Ephem|More|Place|Altit|Width|Height)\\s*="));
    QByteArray kept;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = text.indexOf('\n', at);
        end = end < 0 ? text.size() : end + 1;
        const QByteArray line = text.mid(at, end - at);
        if (!ours.match(QString::fromLatin1(line)).hasMatch()) kept += line;
        at = end;
    }
    return kept;
}

// A file edited by hand keeps its comments, other sections, line ends and bytes in
// any encoding: a write changes only the window's own lines.
TEST(StoredSettings, HandEditedTextIsKeptByteForByte) {
    const struct {
        const char* id;
        QByteArray text;
    } cases[] = {
        {"1 comments and Latin-1",
         "; Selwick, edited by hand\n[Other]\nname=Caf\xE9\n; end of Other\n\n[Opt]\n"
         "; my zone\nTZ=18\n"},
        {"2 CRLF, no final line end", "[Opt]\r\nTZ=18\r\n; note\r\n[Other]\r\nname=Caf\xE9"},
        {"3 BOM, hash lines, Opt twice", "\xEF\xBB\xBF# mine\n[Opt]\nTZ=18\n[Other]\nx = 1 ; y\n[Opt]\nDeclin=0\n"},
        {"4 keys of other programs", "[Opt]\nTZ=18\nTheirs=\"a,b\"\n[Window]\nMaximized=true\n"},
    };
    for (const auto& c : cases) {
        UiHarness ui;
        {
            QFile file(ui.settingsPath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.text);
        }
        Form1& form = ui.start(kToday);
        EXPECT_EQ(form.List1->currentRow(), 18) << c.id;
        const bool declination = form.Check1[0]->isChecked();
        form.Check1[0]->setChecked(!declination);
        form.List1->setCurrentRow(3);
        ui.form.reset();
        QFile file(ui.settingsPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.id;
        const QByteArray written = file.readAll();
        EXPECT_EQ(LinesNotOurs(written), LinesNotOurs(c.text)) << c.id << ":\n"
                                                               << written.toStdString();
        const std::map<QString, QString> keys = ReadIniText(written);
        EXPECT_EQ(keys.at(QStringLiteral("Opt/TZ")), QStringLiteral("3")) << c.id;
        EXPECT_EQ(keys.at(QStringLiteral("Opt/Declin")), declination ? QStringLiteral("0") : QStringLiteral("1")) << c.id;
        EXPECT_TRUE(ui.messages->warnings.empty()) << c.id;
    }
}

// A settings file that cannot be written, though readable (immutable, which even
// root may not write): the stored options are restored, the window says once that
// options will not be saved, and the file stays as it was.
TEST(UnwritableSettings, ImmutableFileIsToldOnce) {
    UiHarness ui;
    ui.storeSetting(QStringLiteral("TZ"), QStringLiteral("18"));
    const std::string path = ui.settingsPath().toStdString();
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0 || (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags)) != 0) {
        const int error = errno;
        ::close(fd);
        GTEST_SKIP() << "cannot make a file immutable here: " << std::strerror(error);
    }
    const std::string before = badinput::WholeFile(path);
    {
        Form1& form = ui.start(kToday);
        EXPECT_EQ(form.List1->currentRow(), 18);
        EXPECT_EQ(UnsavedWarnings(ui), 1);
        form.List1->setCurrentRow(3);
        form.Check1[0]->setChecked(false);
        EXPECT_EQ(form.chartState().tzOffset, -9.0F);
        ui.form.reset();
    }
    EXPECT_EQ(UnsavedWarnings(ui), 1);
    EXPECT_EQ(ui.messages->warnings.size(), 1U);
    flags &= ~FS_IMMUTABLE_FL;
    EXPECT_EQ(::ioctl(fd, FS_IOC_SETFLAGS, &flags), 0);
    ::close(fd);
    EXPECT_EQ(badinput::WholeFile(path), before);
}

}  // namespace
