// selwick: the program. Starts the main window on the program's own folder, where
// the event files, the help pages and the Charts folder lie.
#include <QApplication>
#include <QIcon>

#include <cstring>
#include <iostream>

#include "SelwickProject.h"
#include "ui/Form1.h"

namespace {

// What --help prints (the manual page selwick(1) is made from it).
const char* const kUsage =
    "Usage: selwick [OPTION]...\n"
    "Open Selwick's window: the chart of the Moon's phase, distance, declination\n"
    "and latitude for a month from 1900 to 2100 or for one day, with the selected\n"
    "day's lunar and planetary events listed under it.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "Qt's own options, such as -platform NAME or -display DISPLAY, are also taken.\n"
    "\n"
    "The event files moon.db and planets.db, the help pages and the Charts folder\n"
    "lie in the program's own folder (the real one, behind any symbolic link).\n"
    "Settings are kept in ~/.config/Selwick/Selwick.conf.\n";

}  // namespace

int main(int argc, char** argv) {
    // Before QApplication, so that both answer without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout << kUsage;
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::cout << "selwick " SELWICK_VERSION "\n";
            return 0;
        }
    }

    QApplication app(argc, argv);
    // QApplication has taken its own options out of argv; anything left is not ours.
    if (argc > 1) {
        std::cerr << "selwick: unknown argument '" << argv[1] << "' (see selwick --help)\n";
        return 2;
    }
    QApplication::setApplicationName(QStringLiteral("Selwick"));
    QApplication::setApplicationVersion(QStringLiteral(SELWICK_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(SELWICK_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/selwick/selwick.png")));

    Form1 form(SystemUiServices(QCoreApplication::applicationDirPath()));
    QObject::connect(&form, &Form1::unloaded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    form.load();
    form.show();
    return QApplication::exec();
}
