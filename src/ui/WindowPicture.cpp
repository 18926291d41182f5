// selwick-window-picture: a build tool that draws the main window, as the program
// shows it on a given date, into a PNG for the help pages. Runs headless.
//
//   selwick-window-picture --date YYYY-MM-DD [--intraday] [--tz INDEX | --zone NAME]
//                          [--size WIDTHxHEIGHT] --data DIR --out FILE.png
//
// --size resizes the window (pixels, at least the designed size) before the grab.
// Under QT_SCALE_FACTOR the picture has the screen's device pixels.
// INDEX is the time-zone list's item 0..25; NAME a zone of the system's database,
// chosen as Time Zone... chooses it. DIR holds the event files. The settings go to a temporary file, so the user's
// own settings are neither read nor changed.
#include <QApplication>
#include <QDate>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>

#include <QCheckBox>
#include <QListWidget>

#include <cstdio>

#include "ui/Form1.h"

namespace {

int Usage(const char* why) {
    std::fprintf(stderr,
                 "selwick-window-picture: %s\n"
                 "usage: selwick-window-picture --date YYYY-MM-DD [--intraday] "
                 "[--tz INDEX | --zone NAME] [--size WIDTHxHEIGHT] --data DIR --out FILE.png\n",
                 why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments().mid(1);
    QDate date;
    QString data, out, zoneName;
    bool intraday = false;
    QSize size;
    int zone = 12;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--date") && hasValue)
            date = QDate::fromString(args[++i], Qt::ISODate);
        else if (a == QLatin1String("--data") && hasValue)
            data = args[++i];
        else if (a == QLatin1String("--out") && hasValue)
            out = args[++i];
        else if (a == QLatin1String("--tz") && hasValue)
            zone = args[++i].toInt();
        else if (a == QLatin1String("--zone") && hasValue)
            zoneName = args[++i];
        else if (a == QLatin1String("--size") && hasValue) {
            const QStringList sides = args[++i].split(QLatin1Char('x'));
            if (sides.size() == 2) size = QSize(sides[0].toInt(), sides[1].toInt());
            if (size.isEmpty()) return Usage("--size is WIDTHxHEIGHT in pixels");
        } else if (a == QLatin1String("--intraday"))
            intraday = true;
        else
            return Usage(qPrintable(QStringLiteral("unknown argument '%1'").arg(a)));
    }
    if (!date.isValid()) return Usage("--date YYYY-MM-DD is required");
    if (data.isEmpty() || out.isEmpty()) return Usage("--data and --out are required");
    if (zone < 0 || zone > 25) return Usage("--tz is a list index from 0 to 25");

    QTemporaryDir settingsFolder;
    if (!settingsFolder.isValid()) return Usage("no temporary folder for the settings");
    UiServices services = SystemUiServices(data);
    services.today = [date] { return date; };
    services.settings = std::make_shared<SettingsFile>(settingsFolder.filePath(QStringLiteral("s.ini")));
    // The pictures show the zone asked for, whatever the machine's own zone.
    services.systemZoneSources.reset();
    Form1 form(std::move(services));
    form.load();
    form.List1->setCurrentRow(zone);
    if (!zoneName.isEmpty() && !form.chooseNamedZone(zoneName))
        return Usage(qPrintable(QStringLiteral("unknown time zone '%1'").arg(zoneName)));
    if (intraday) form.Check2->setChecked(true);
    if (size.isValid()) form.resize(size);
    form.show();
    QApplication::processEvents();
    const QImage picture = form.grab().toImage();
    if (!picture.save(out, "PNG")) {
        std::fprintf(stderr, "selwick-window-picture: cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
