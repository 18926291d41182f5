// Fuzz target: the stored settings texts. The input is taken as the whole settings
// file (INI), so that keys, sections, quoting and encodings are all fair game; the
// parse functions also get the raw input as a text. The window then starts on that
// file and must come up with a valid time zone (one of the 26 offsets, or a named
// zone the system knows) and curve options.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

#include "chart/ChartRedraw.h"
#include "ui/Form1.h"
#include "ui/OptionSettings.h"

namespace {

struct NoDialog final : SaveFileDialog {
    std::optional<QString> askSaveFileName(QWidget*, const QString&, const QString&, QString*,
                                           bool) override {
        return std::nullopt;
    }
};
struct NoShell final : ShellOpener {
    void open(QWidget*, const QUrl&) override {}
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
    static QTemporaryDir folder;
    (void)app;

    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const int index = TimeZoneIndexFromText(QString::fromUtf8(bytes));
    const int check = CheckValueFromText(QString::fromUtf8(bytes));
    if (index < 0 || index > 25 || (check != 0 && check != 1)) std::abort();

    const QString path = folder.filePath(QStringLiteral("selwick.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        file.write(bytes);
    }
    UiServices services;
    services.programFolder = folder.path();
    services.today = [] { return QDate(2010, 4, 8); };
    services.settings = std::make_shared<QSettings>(path, QSettings::IniFormat);
    services.saveDialog = std::make_shared<NoDialog>();
    services.shell = std::make_shared<NoShell>();
    services.messages = std::make_shared<NoMessages>();
    services.redraw = [](ChartContext& chart) { RedrawChart(chart); };
    {
        Form1 form(services);
        form.load();
        const int row = form.List1->currentRow();
        // Item 26 is the stored named zone, there only when the system knows it.
        const bool namedZone = row == 26 && form.List1->count() == 27 && form.chartState().localClock;
        if (row < 0 || (row > 25 && !namedZone) || form.chartState().chartMode != "D") std::abort();
        if (!namedZone && form.chartState().localClock) std::abort();
    }
    QDir::setCurrent(QDir::tempPath());
    return 0;
}
