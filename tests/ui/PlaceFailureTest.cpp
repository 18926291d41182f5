// The window at a place whose ephemeris fails on the shown day: the lists are
// drawn without the place and the user is told once, naming the file; a day the
// files serve brings the place back without a word.
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>

#include "UiTestSupport.h"
#include "ephemeris/EphemerisPositionSource.h"
#include "tests/chart/ChartTestSupport.h"

namespace {

bool HaveEphemeris() { return ephemeris::EphemerisFilesProblem(ephemeris::EphemerisFolder()).empty(); }

// Copies both files into folder, the Moon's with the middle tenth of its bytes
// random: the library refuses the Moon from about 2065 to 2100.
bool DamagedCopy(const QString& folder) {
    const QDir from(QFile::decodeName(ephemeris::EphemerisFolder().c_str()));
    for (const char* name : {"sepl_18.se1", "semo_18.se1"}) {
        if (!QFile::copy(from.filePath(QLatin1String(name)), QDir(folder).filePath(QLatin1String(name)))) return false;
    }
    QFile file(QDir(folder).filePath(QStringLiteral("semo_18.se1")));
    if (!file.open(QIODevice::ReadWrite)) return false;
    QByteArray noise(static_cast<qsizetype>(file.size() / 10), '\0');
    QRandomGenerator random(22);
    for (char& c : noise) c = static_cast<char>(random.generate() & 0xff);
    return file.seek(file.size() * 45 / 100) && file.write(noise) == noise.size();
}

TEST(PlaceFailure, ListsLeaveThePlaceOutAndSaySoOnce) {
    if (!HaveEphemeris()) GTEST_SKIP() << "no ephemeris files (Debian package swe-basic-data)";
    QTemporaryDir copy;
    ASSERT_TRUE(DamagedCopy(copy.path()));
    EventFiles files;
    files.add("moon.db", "fullnew", {"F", "370000 km, total lunar eclipse", 2478083.16968});  // 28 August 2072
    files.add("moon.db", "fullnew", {"F", "359000 km, total lunar eclipse", 2460926.25625});  // 7 September 2025
    UiHarness ui;
    for (const char* name : {"moon.db", "planets.db"})
        ASSERT_TRUE(QFile::copy(QDir(QString::fromStdString(files.folder())).filePath(QString::fromLatin1(name)),
                                QDir(ui.programFolder()).filePath(QString::fromLatin1(name))));
    ui.ephemerisFolder = copy.path();
    ui.storeSetting(QStringLiteral("Place"), QStringLiteral("41.3874,2.1686"));

    Form1& form = ui.start({2072, 8, 28});
    ASSERT_NE(form.chartState().moonHorizon, nullptr);
    ASSERT_EQ(ui.messages->warnings.size(), 1U);
    const QString& said = ui.messages->warnings[0];
    EXPECT_TRUE(said.contains(copy.path() + QStringLiteral("/semo_18.se1"))) << said.toStdString();
    // The day's list as without a place: the eclipse without a verdict, no horizon lines.
    const QString lunar = form.Text1->toPlainText();
    EXPECT_TRUE(lunar.contains(QStringLiteral("Full Moon (370000 km, total lunar eclipse) at"))) << lunar.toStdString();
    EXPECT_FALSE(lunar.contains(QStringLiteral("here"))) << lunar.toStdString();
    // Further redraws of the same failure stay quiet.
    form.Check2->setChecked(true);
    form.Check2->setChecked(false);
    EXPECT_EQ(ui.messages->warnings.size(), 1U);

    // A day the files serve: the place's verdict and line, without a word.
    form.HScroll4->setValue(2025 - 1900);
    form.HScroll6->setValue(9);
    form.HScroll1->setValue(7);
    EXPECT_EQ(ui.messages->warnings.size(), 1U);
    EXPECT_TRUE(form.Text1->toPlainText().contains(QStringLiteral("total lunar eclipse, visible here)")))
        << form.Text1->toPlainText().toStdString();
    EXPECT_TRUE(form.Text1->toPlainText().contains(QStringLiteral("Total lunar eclipse here, total phase visible")))
        << form.Text1->toPlainText().toStdString();
}

}  // namespace
