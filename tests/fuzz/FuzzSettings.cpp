// Fuzz target: the stored settings texts. The input is taken as the whole settings
// file (INI), so that keys, sections, quoting and encodings are all fair game; the
// parse functions also get the raw input as a text. The window then starts on that
// file and must come up with a valid time zone (one of the 26 offsets, or a named
// zone the system knows) and curve options.
//
// The window starts on the file once for each distinct set of choices the file
// makes (whether "TZ" is there, the zone, whether "Zone" names a zone the system
// knows, the two options), and must then show exactly those; every other input is
// read through the window's store (OptionSettings) only, which is all of the file
// the window sees. A window takes a hundred times as long as the rest of an input.
//
// Every redraw of the start-up goes to a stand-in that checks the time zone offset
// it is given: the charts depend on the file only through the zone and options,
// and fuzz_event_files and the soak test draw them. The file lies in /dev/shm
// where there is one.
//
// The INI text itself: writing two options into it (PatchIniText) must either
// leave it alone or give a text that reads as the old keys with the two set,
// and the values the program writes must read back as they were.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>

#include "state/ChartContext.h"
#include "ui/Form1.h"
#include "ui/OptionSettings.h"
#include "ui/SettingsFile.h"
#include "zones/NamedZone.h"

namespace {

struct NoDialog final : SaveFileDialog {
    std::optional<QString> askSaveFileName(QWidget*, const QString&, const QString&, QString*,
                                           bool) override {
        return std::nullopt;
    }
};
struct NoShell final : ShellOpener {
    bool tryOpen(QWidget*, const QUrl&) override { return true; }
};
struct NoMessages final : UserMessages {
    void warning(QWidget*, const QString&, const QString&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_settings";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    // In memory where the system has a tmpfs: QSettings syncs every write to the
    // disk, which costs far more than the rest of an input.
    static QTemporaryDir folder(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                    ? QStringLiteral("/dev/shm/selwick-fuzz-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/selwick-fuzz-XXXXXX"));
    static const QString startFolder = QDir::currentPath();
    static unsigned long long inputs = 0;
    (void)app;

    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const int index = TimeZoneIndexFromText(QString::fromUtf8(bytes));
    const int check = CheckValueFromText(QString::fromUtf8(bytes));
    if (index < 0 || index > 25 || (check != 0 && check != 1)) std::abort();

    // Any text as a value reads back as it was written.
    const QString asValue = QString::fromUtf8(bytes);
    if (ReadIniText("[Opt]\nPlace=" + IniValueText(asValue) + "\n")[QStringLiteral("Opt/Place")] != asValue)
        std::abort();
    const std::map<QString, QString> ours = {
        {QStringLiteral("Opt/TZ"), QStringLiteral("26")},
        {QStringLiteral("Opt/Place"), asValue.left(40)},
    };
    if (const std::optional<QByteArray> patched = PatchIniText(bytes, ours)) {
        std::map<QString, QString> expected = ReadIniText(bytes);
        for (const auto& [key, value] : ours) expected[key] = value;
        if (ReadIniText(*patched) != expected) std::abort();
    }

    const QString path = folder.filePath(QStringLiteral("selwick-%1.ini").arg(++inputs));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        file.write(bytes);
    }
    auto store = std::make_shared<SettingsFile>(path);
    const OptionSettings options(store);
    // As the window's start-up reads them.
    const bool hasZone = !options.read(QStringLiteral("TZ"), QString()).isEmpty();
    const QString zoneName = options.read(QStringLiteral("Zone"), QString());
    static std::map<QString, bool> knownNames;  // opening a zone reads its file
    if (knownNames.size() > 4096) knownNames.clear();
    const auto known = knownNames.try_emplace(zoneName, false);
    if (known.second) known.first->second = !zoneName.isEmpty() && NamedZoneClock::Open(zoneName.toStdString());
    const bool nameKnown = known.first->second;
    const int zone =
        hasZone ? TimeZoneIndexFromText(options.read(QStringLiteral("TZ"), QStringLiteral("0")), nameKnown) : 12;
    const bool latitude = CheckValueFromText(options.read(QStringLiteral("Latit"), QStringLiteral("1"))) == 1;
    const bool declination = CheckValueFromText(options.read(QStringLiteral("Declin"), QStringLiteral("1"))) == 1;
    static std::set<std::tuple<bool, int, bool, bool, bool>> started;
    if (started.insert({hasZone, zone, nameKnown, latitude, declination}).second) {
        UiServices services;
        services.programFolder = folder.path();
        services.today = [] { return QDate(2010, 4, 8); };
        services.settings = store;
        services.saveDialog = std::make_shared<NoDialog>();
        services.shell = std::make_shared<NoShell>();
        services.messages = std::make_shared<NoMessages>();
        services.redraw = [](ChartContext& chart) {
            const float offset = chart.state.tzOffset;
            if (!(offset >= -12 && offset <= 12) || (offset != std::floor(offset) && offset != 5.5f)) {
                std::abort();
            }
        };
        Form1 form(services);
        form.load();
        const bool named = zone == 26;
        // Item 26 is the stored named zone, there only when the system knows it.
        if (form.List1->currentRow() != zone || form.Check1[1]->isChecked() != latitude ||
            form.Check1[0]->isChecked() != declination || form.chartState().chartMode != "D" ||
            (named && form.List1->count() != 27) || named != (form.chartState().localClock != nullptr)) {
            std::abort();
        }
    }
    QFile::remove(path);
    // The window makes the program's folder the current one; the fuzzer's own
    // paths may be relative.
    QDir::setCurrent(startFolder);
    return 0;
}
