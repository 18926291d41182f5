// Export Events over a span without events: no iCalendar file (a calendar needs a
// component), a message that says so, and an older file of that name as it was;
// CSV and JSON are written empty as ever.
#include <QFile>

#include "UiTestSupport.h"
#include "tests/chart/ChartTestSupport.h"

namespace {

// 2010-03-30 02:25:25 UT, a Full Moon (JD, UT).
constexpr double kFullMoonJd = 2455285.6009838;

TEST(ExportEmptyCalendar, IcsSaysThereAreNoEventsAndWritesNothing) {
    UiHarness ui;
    EventFiles files;
    files.add("moon.db", "fullnew", {"F", "364688 km", kFullMoonJd});
    for (const char* name : {"moon.db", "planets.db"})
        QFile::copy(QString::fromStdString(files.folder()) + '/' + name,
                    QDir(ui.programFolder()).filePath(QString::fromLatin1(name)));
    QTemporaryDir target;
    {
        QFile old(target.filePath(QStringLiteral("kept.ics")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older calendar\n");
    }
    Form1& form = ui.startAt({2010, 3, 2});
    ui.exportPrompts->span = ExportSpan{QDate(2010, 3, 1), QDate(2010, 3, 2)};
    const struct {
        const char* id;
        const char* name;
        bool refused;
        const char* bytes;  // what the file holds afterwards
    } cases[] = {
        {"1 new ics", "new.ics", true, nullptr},
        {"2 ics over an old file", "kept.ics", true, "an older calendar\n"},
        {"3 csv", "empty.csv", false, nullptr},
        {"4 json", "empty.json", false, "[\n]\n"},
    };
    for (const auto& c : cases) {
        ui.messages->warnings.clear();
        const QString path = target.filePath(QString::fromLatin1(c.name));
        ui.exportPrompts->fileName = path;
        form.onExportEventsChosen();
        if (c.refused) {
            ASSERT_EQ(ui.messages->warnings.size(), 1U) << c.id;
            EXPECT_TRUE(ui.messages->warnings[0].contains(
                QStringLiteral("no events from 2010-03-01 to 2010-03-02 to write as iCalendar")))
                << c.id << ": " << ui.messages->warnings[0].toStdString();
            EXPECT_TRUE(ui.messages->warnings[0].contains(path)) << c.id;
        } else {
            EXPECT_TRUE(ui.messages->warnings.empty()) << c.id;
        }
        QFile file(path);
        EXPECT_EQ(file.exists(), c.bytes != nullptr || !c.refused) << c.id;
        if (c.bytes && file.open(QIODevice::ReadOnly)) {
            EXPECT_EQ(file.readAll(), QByteArray(c.bytes)) << c.id;
        }
    }
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("empty.csv"), QStringLiteral("empty.json"), QStringLiteral("kept.ics")}));
}

}  // namespace
