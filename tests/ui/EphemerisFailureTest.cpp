// Curves from the Ephemeris when the files fail: a damaged file at some dates,
// and a folder whose name the library would split. The files are copied into a
// temporary folder and damaged there.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

#include "UiTestSupport.h"
#include "ephemeris/EphemerisPositionSource.h"

namespace {

bool HaveEphemeris() { return ephemeris::EphemerisFilesProblem(ephemeris::EphemerisFolder()).empty(); }

// Copies both DE431 files into folder (made when missing).
bool CopyEphemeris(const QString& folder) {
    if (!QDir().mkpath(folder)) return false;
    const QDir from(QFile::decodeName(ephemeris::EphemerisFolder().c_str()));
    for (const char* name : {"sepl_18.se1", "semo_18.se1"}) {
        if (!QFile::copy(from.filePath(QLatin1String(name)), QDir(folder).filePath(QLatin1String(name))))
            return false;
    }
    return true;
}

// Overwrites 40,000 bytes of the Moon's file at 45% of its length: the library
// then refuses the Moon's positions of about 2065 to 2080 ("error in ephemeris
// file .../semo_18.se1") and still serves 1900 to 2060, J2000 among them.
bool DamageMoonFile(const QString& folder) {
    QFile file(QDir(folder).filePath(QStringLiteral("semo_18.se1")));
    if (!file.open(QIODevice::ReadWrite)) return false;
    const qint64 at = file.size() * 45 / 100;
    return file.seek(at) && file.write(QByteArray(40000, '\xff')) == 40000;
}

// A month inside the damaged span, and one the files still serve.
constexpr int kDamagedYear = 2075;
constexpr int kServedYear = 2010;

TEST(EphemerisFailure, DamagedFileDrawsTheModelAndSaysSoOncePerFailure) {
    if (!HaveEphemeris()) GTEST_SKIP() << "no ephemeris files (Debian package swe-basic-data)";
    QTemporaryDir copy;
    ASSERT_TRUE(CopyEphemeris(copy.path()));
    ASSERT_TRUE(DamageMoonFile(copy.path()));

    UiHarness ui;
    ui.ephemerisFolder = copy.path();
    ui.storeSetting(QStringLiteral("Ephem"), QStringLiteral("1"));
    Form1& form = ui.start({kDamagedYear, 1, 9});
    // The mode stays chosen (other dates are served) and the start's redraws say
    // it once, naming the damaged file and the package.
    EXPECT_TRUE(form.mnuEphemerisItem->isChecked());
    ASSERT_NE(form.chartState().positionSource, nullptr);
    ASSERT_EQ(ui.messages->warnings.size(), 1U);
    const QString& said = ui.messages->warnings[0];
    EXPECT_TRUE(said.contains(QStringLiteral("semo_18.se1"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("swe-basic-data"))) << said.toStdString();
    EXPECT_EQ(ui.storedSetting(QStringLiteral("Ephem")), QStringLiteral("1"));

    // The chart is the model's, to the pixel, title included.
    UiHarness model;
    Form1& plain = model.start({kDamagedYear, 1, 9});
    EXPECT_EQ(form.chartState().positionSource->TitleNote(), "");
    EXPECT_TRUE(form.surface().Image() == plain.surface().Image()) << "the failed month is not the model's chart";

    // A year the files serve draws from them again, without a word; going back
    // into the damaged span is a new failure, told once more.
    form.HScroll4->setValue(kServedYear - 1900);
    EXPECT_EQ(ui.selection().year, kServedYear);
    EXPECT_EQ(form.chartState().positionSource->TitleNote(), " (ephemeris)");
    EXPECT_EQ(ui.messages->warnings.size(), 1U);
    form.HScroll4->setValue(kDamagedYear - 1900);
    EXPECT_EQ(form.chartState().positionSource->TitleNote(), "");
    EXPECT_EQ(ui.messages->warnings.size(), 2U);
    // Further redraws of the same failure stay quiet.
    form.Check2->setChecked(true);
    form.Check2->setChecked(false);
    EXPECT_EQ(ui.messages->warnings.size(), 2U);
}

// Swiss Ephemeris splits its path at ':' and ';', so such a folder is refused with
// that reason before the library sees it, even when it holds the files.
TEST(EphemerisFailure, FolderNameWithAPathSeparatorIsRefused) {
    if (!HaveEphemeris()) GTEST_SKIP() << "no ephemeris files (Debian package swe-basic-data)";
    const struct {
        const char* id;
        const char* name;
    } cases[] = {{"1 colon", "ephe:files"}, {"2 semicolon", "ephe;files"}};
    for (const auto& c : cases) {
        QTemporaryDir base;
        const QString folder = QDir(base.path()).filePath(QLatin1String(c.name));
        ASSERT_TRUE(CopyEphemeris(folder)) << c.id;
        UiHarness ui;
        ui.ephemerisFolder = folder;
        Form1& form = ui.start({2010, 4, 9});
        ui.redraws.clear();
        form.mnuEphemerisItem->trigger();
        EXPECT_FALSE(form.mnuEphemerisItem->isChecked()) << c.id;
        EXPECT_EQ(form.chartState().positionSource, nullptr) << c.id;
        EXPECT_TRUE(ui.redraws.empty()) << c.id;
        ASSERT_EQ(ui.messages->warnings.size(), 1U) << c.id;
        const QString expected = QStringLiteral(
                                     "the ephemeris folder '%1' cannot be used: Swiss Ephemeris "
                                     "splits its path at ':' and ';'")
                                     .arg(folder);
        EXPECT_TRUE(ui.messages->warnings[0].contains(expected)) << c.id << ": " << ui.messages->warnings[0].toStdString();
    }
}

}  // namespace
