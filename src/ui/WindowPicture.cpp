// selwick-window-picture: a build tool that draws the main window, as the program
// shows it on a given date, into a PNG for the help pages. Runs headless.
//
//   selwick-window-picture --date YYYY-MM-DD [--intraday] [--tz INDEX | --zone NAME]
//                          [--size WIDTHxHEIGHT] [--stored-size WIDTHxHEIGHT]
//                          [--place LAT,LON] [--more] [--altitude] [--pointer X,Y]
//                          --data DIR --out FILE.png
//
// --size resizes the window (pixels, at least the designed size) before the grab.
// --stored-size starts the window as if it had been closed at that size, so that
// it is fitted to the screen as at start-up. --place and --more set the place and
// More in the Lists as stored options; --altitude ticks Show Altitude (with a place).
// --pointer puts the pointer at that point of the chart (its pixels) for the readout.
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
#include <optional>

#include "ui/ChartPicture.h"
#include "ui/Form1.h"
#include "ui/OptionSettings.h"
#include "ui/SettingsFile.h"

namespace {

int Usage(const char* why) {
    std::fprintf(stderr,
                 "selwick-window-picture: %s\n"
                 "usage: selwick-window-picture --date YYYY-MM-DD [--intraday] "
                 "[--tz INDEX | --zone NAME] [--size WIDTHxHEIGHT] [--stored-size WIDTHxHEIGHT]\n"
                 "       [--place LAT,LON] [--more] [--altitude] [--pointer X,Y] --data DIR --out FILE.png\n",
                 why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments().mid(1);
    QDate date;
    QString data, out, zoneName, place;
    bool intraday = false, more = false, altitude = false;
    QSize size, storedSize;
    std::optional<QPointF> pointer;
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
        else if ((a == QLatin1String("--size") || a == QLatin1String("--stored-size")) && hasValue) {
            const QStringList sides = args[++i].split(QLatin1Char('x'));
            QSize& target = a == QLatin1String("--size") ? size : storedSize;
            if (sides.size() == 2) target = QSize(sides[0].toInt(), sides[1].toInt());
            if (target.isEmpty()) return Usage(qPrintable(a + QStringLiteral(" is WIDTHxHEIGHT in pixels")));
        } else if (a == QLatin1String("--pointer") && hasValue) {
            const QStringList xy = args[++i].split(QLatin1Char(','));
            bool xOk = false, yOk = false;
            if (xy.size() == 2) pointer = QPointF(xy[0].toDouble(&xOk), xy[1].toDouble(&yOk));
            if (!xOk || !yOk) return Usage("--pointer is X,Y in the chart's pixels");
        } else if (a == QLatin1String("--place") && hasValue)
            place = args[++i];
        else if (a == QLatin1String("--intraday"))
            intraday = true;
        else if (a == QLatin1String("--more"))
            more = true;
        else if (a == QLatin1String("--altitude"))
            altitude = true;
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
    if (storedSize.isValid()) {
        services.settings->setValue(QLatin1String(kWindowWidthKey), QString::number(storedSize.width()));
        services.settings->setValue(QLatin1String(kWindowHeightKey), QString::number(storedSize.height()));
    }
    {
        OptionSettings options(services.settings);
        if (!place.isEmpty()) {
            options.write(options::kPlace, place);
            options.write(options::kAltitude, FlagText(altitude));
        }
        if (more) options.write(options::kMore, FlagText(true));
    }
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
    if (pointer) {
        form.onChartPointer(*pointer * form.Picture9->chartScale());
        QApplication::processEvents();
    }
    const QImage picture = form.grab().toImage();
    if (!picture.save(out, "PNG")) {
        std::fprintf(stderr, "selwick-window-picture: cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
