// selwick-icon-sizes: a build tool. Scales the program's 256-pixel icon down to
// the sizes desktops look for and writes them as an icon theme's folders:
//   selwick-icon-sizes SOURCE.png OUTDIR NAME SIZE...
// writes OUTDIR/SIZExSIZE/apps/NAME.png for each SIZE. Exit status 0 when all
// were written, 1 when the source cannot be read or a file cannot be written,
// 2 for bad arguments.
#include <QDir>
#include <QImage>
#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: selwick-icon-sizes SOURCE.png OUTDIR NAME SIZE...\n");
        return 2;
    }
    std::vector<int> sizes;
    for (int i = 4; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        if (!ok || size < 1 || size > 1024) {
            std::fprintf(stderr, "selwick-icon-sizes: '%s' is not a size from 1 to 1024\n", argv[i]);
            return 2;
        }
        sizes.push_back(size);
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QImage icon(source);
    if (icon.isNull()) {
        std::fprintf(stderr, "selwick-icon-sizes: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);
    for (const int size : sizes) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(outDir).arg(size);
        const QString path = QStringLiteral("%1/%2.png").arg(dir, name);
        // Smooth scaling averages all source pixels under each target pixel, so
        // the thin crescent stays legible at 16 pixels.
        const QImage scaled = icon.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QSaveFile file(path);
        if (!QDir().mkpath(dir) || !file.open(QIODevice::WriteOnly) || !scaled.save(&file, "PNG") ||
            !file.commit()) {
            std::fprintf(stderr, "selwick-icon-sizes: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
