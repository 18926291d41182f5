// The program selwick's own arguments, run as a child process: --version and
// --help answer without opening the window, anything else Qt does not take is
// refused with one line and status 2.
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct ProgramRun {
    int status = -1;
    QString out;
    QString err;
};

ProgramRun RunSelwick(const QStringList& args) {
    QProcess process;
    // The offscreen platform (set by the test main) is inherited, so a refused
    // argument never needs a display either.
    process.start(QStringLiteral(SELWICK_PROGRAM), args);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

TEST(ProgramArguments, VersionHelpAndRefusal) {
    struct Case {
        const char* id;
        QStringList args;
        int status;
        QString out;  // exact, or a part of it when `partOf`
        bool partOf;
        int ownErrLines;  // lines of the program's own on stderr (Qt may add warnings)
    };
    const QString version = QStringLiteral("selwick " SELWICK_EXPECTED_VERSION "\n");
    const Case cases[] = {
        {"version", {QStringLiteral("--version")}, 0, version, false, 0},
        {"version after a Qt option", {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--version")}, 0, version, false, 0},
        {"help", {QStringLiteral("--help")}, 0, QStringLiteral("--version  show the version"), true, 0},
        {"short help", {QStringLiteral("-h")}, 0, QStringLiteral("Usage: selwick"), true, 0},
        {"unknown option", {QStringLiteral("--bogus")}, 2, QString(), false, 1},
        {"stray argument", {QStringLiteral("file.txt")}, 2, QString(), false, 1},
    };
    for (const Case& c : cases) {
        const ProgramRun run = RunSelwick(c.args);
        EXPECT_EQ(run.status, c.status) << c.id << ": " << run.err.toStdString();
        if (c.partOf)
            EXPECT_TRUE(run.out.contains(c.out)) << c.id << ": " << run.out.toStdString();
        else
            EXPECT_EQ(run.out, c.out) << c.id;
        QStringList own;
        for (const QString& line : run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (line.startsWith(QStringLiteral("selwick:"))) own << line;
        EXPECT_EQ(own.size(), c.ownErrLines) << c.id << ": " << run.err.toStdString();
        if (c.ownErrLines > 0 && !own.isEmpty()) {
            EXPECT_TRUE(own.front().startsWith(QStringLiteral("selwick: unknown argument '") + c.args.back()))
                << c.id << ": " << own.front().toStdString();
        }
    }
}

}  // namespace
