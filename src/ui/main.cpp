// selwick: the program. Starts the main window on the program's own folder, where
// the event files, the help pages and the Charts folder lie.
#include <QApplication>
#include <QIcon>

#include "ui/Form1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Selwick"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    QApplication::setDesktopFileName(QStringLiteral("selwick"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/selwick/selwick.png")));

    Form1 form(SystemUiServices(QCoreApplication::applicationDirPath()));
    QObject::connect(&form, &Form1::unloaded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    form.load();
    form.show();
    return QApplication::exec();
}
