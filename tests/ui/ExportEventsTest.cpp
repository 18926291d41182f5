// The Export Events command: the span dialog, the file written in the chart's time
// zone, cancels and failures that leave no file.
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "UiTestSupport.h"
#include "tests/chart/ChartTestSupport.h"

namespace {

QStringList FilesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

// 2010-04-08 0h UT is JD 2455294.5.
constexpr double kApril8 = 2455294.5;

// The window on 8 April 2010 with event files in its program folder: a Full Moon
// on 8 April 22:30 UT, a perigee on 30 April 23:30 UT and Mars on 1 April 0:30 UT.
class ExportEvents : public ::testing::Test {
protected:
    void SetUp() override {
        files_.add("moon.db", "fullnew", {"F", "356520 km, supermoon, total lunar eclipse", kApril8 + 22.5 / 24});
        files_.add("moon.db", "distance", {"P", "361876", kApril8 + 22 + 23.5 / 24});
        files_.add("planets.db", "distance", {"Mars", "min 0.6000 AU", kApril8 - 7 + 0.5 / 24});
        for (const char* name : {"moon.db", "planets.db"}) {
            QFile::copy(QString::fromStdString(files_.folder()) + '/' + name,
                        QDir(ui_.programFolder()).filePath(QString::fromLatin1(name)));
        }
    }
    QJsonArray ReadJson(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return QJsonDocument::fromJson(file.readAll()).array();
    }

    EventFiles files_;
    UiHarness ui_;
    QTemporaryDir target_;
};

TEST_F(ExportEvents, WritesTheShownMonthInTheChartsZone) {
    Form1& form = ui_.startAt({2010, 4, 8});
    form.List1->setCurrentRow(14);                                            // +2 (EET)
    ui_.exportPrompts->fileName = target_.filePath(QStringLiteral("april"));  // no extension
    ui_.exportPrompts->filter = QStringLiteral("JSON (*.json)");
    form.mnuExportEventsItem->trigger();

    EXPECT_EQ(ui_.exportPrompts->shown, QDate(2010, 4, 8));
    EXPECT_EQ(ui_.exportPrompts->filters, QStringLiteral("iCalendar (*.ics);;CSV (*.csv);;JSON (*.json)"));
    EXPECT_TRUE(ui_.exportPrompts->suggestedPath.endsWith(QStringLiteral("/events 2010-04.ics")));
    EXPECT_TRUE(ui_.messages->warnings.empty());
    ASSERT_EQ(FilesIn(target_.path()), QStringList{QStringLiteral("april.json")});
    const QJsonArray events = ReadJson(target_.filePath(QStringLiteral("april.json")));
    // April at +2 runs from 31 March 22:00 UT to 30 April 22:00 UT: the perigee
    // falls on 1 May local time.
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].toObject()["line"].toString(), QStringLiteral("Distance Extreme Mars (min 0.6000 AU) at 2:30"));
    const QJsonObject full = events[1].toObject();
    EXPECT_EQ(full["local"].toString(), QStringLiteral("2010-04-09T00:30:00+02:00"));
    EXPECT_EQ(full["zone"].toString(), QStringLiteral("UTC+02:00"));
    EXPECT_EQ(full["moonSize"].toString(), QStringLiteral("supermoon"));
    EXPECT_EQ(full["summary"].toString(), QStringLiteral("Full Moon, supermoon, total lunar eclipse"));
}

TEST_F(ExportEvents, FormatFollowsTheExtensionGiven) {
    Form1& form = ui_.startAt({2010, 4, 8});
    const struct {
        const char* name;
        const char* filter;
        const char* written;
        const char* start;
    } cases[] = {
        {"a.ics", "JSON (*.json)", "a.ics", "BEGIN:VCALENDAR\r\n"},
        {"b.CSV", "", "b.CSV", "\"uid\","},
        {"c", "", "c.ics", "BEGIN:VCALENDAR\r\n"},
        {"d", "CSV (*.csv)", "d.csv", "\"uid\","},
    };
    for (const auto& c : cases) {
        ui_.exportPrompts->fileName = target_.filePath(QString::fromLatin1(c.name));
        ui_.exportPrompts->filter = QString::fromLatin1(c.filter);
        form.onExportEventsChosen();
        QFile file(target_.filePath(QString::fromLatin1(c.written)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_TRUE(file.readAll().startsWith(c.start)) << c.name;
    }
    EXPECT_EQ(FilesIn(target_.path()).size(), 4);
    EXPECT_TRUE(ui_.messages->warnings.empty());
}

TEST_F(ExportEvents, CancelWritesNothing) {
    Form1& form = ui_.startAt({2010, 4, 8});
    ui_.exportPrompts->cancelSpan = true;
    ui_.exportPrompts->fileName = target_.filePath(QStringLiteral("x.ics"));
    form.onExportEventsChosen();
    EXPECT_EQ(ui_.exportPrompts->fileAsked, 0);
    ui_.exportPrompts->cancelSpan = false;
    ui_.exportPrompts->fileName.reset();
    form.onExportEventsChosen();
    EXPECT_EQ(ui_.exportPrompts->fileAsked, 1);
    EXPECT_TRUE(FilesIn(target_.path()).isEmpty());
    EXPECT_TRUE(ui_.messages->warnings.empty());
}

TEST_F(ExportEvents, FailuresWarnAndLeaveNoFile) {
    Form1& form = ui_.startAt({2010, 4, 8});
    ui_.exportPrompts->fileName = target_.filePath(QStringLiteral("no such folder/events.ics"));
    form.onExportEventsChosen();
    ASSERT_EQ(ui_.messages->warnings.size(), 1u);
    EXPECT_TRUE(ui_.messages->warnings[0].contains(QStringLiteral("events.ics")));
    EXPECT_TRUE(FilesIn(target_.path()).isEmpty());
}

// Without its event files the export would be short, so nothing is written.
TEST(ExportEventsWithoutFiles, WarnsAndWritesNothing) {
    UiHarness ui;  // a program folder without event files
    QTemporaryDir target;
    ui.exportPrompts->fileName = target.filePath(QStringLiteral("events.ics"));
    Form1& form = ui.startAt({2010, 4, 8});
    form.onExportEventsChosen();
    ASSERT_EQ(ui.messages->warnings.size(), 1u);
    EXPECT_TRUE(ui.messages->warnings[0].contains(QStringLiteral("moon.db not found")));
    EXPECT_TRUE(ui.messages->warnings[0].contains(QStringLiteral("planets.db not found")));
    EXPECT_TRUE(FilesIn(target.path()).isEmpty());
}

TEST(ExportSpans, AroundTheShownDay) {
    const QDate shown(2000, 2, 13);
    const struct {
        ExportSpanKind kind;
        QDate shownDay, from, to;
        ExportSpan span;
    } cases[] = {
        {ExportSpanKind::Day, shown, {}, {}, {shown, shown}},
        {ExportSpanKind::Month, shown, {}, {}, {QDate(2000, 2, 1), QDate(2000, 2, 29)}},
        {ExportSpanKind::Month, QDate(1900, 2, 3), {}, {}, {QDate(1900, 2, 1), QDate(1900, 2, 28)}},
        {ExportSpanKind::Year, shown, {}, {}, {QDate(2000, 1, 1), QDate(2000, 12, 31)}},
        {ExportSpanKind::Range, shown, QDate(2001, 1, 1), QDate(2001, 3, 1), {QDate(2001, 1, 1), QDate(2001, 3, 1)}},
        {ExportSpanKind::Range, shown, QDate(2001, 3, 1), QDate(2001, 1, 1), {QDate(2001, 1, 1), QDate(2001, 3, 1)}},
        {ExportSpanKind::Range, shown, QDate(1800, 1, 1), QDate(2200, 1, 1), {QDate(1900, 1, 1), QDate(2100, 12, 31)}},
        {ExportSpanKind::Day, QDate(2150, 1, 1), {}, {}, {QDate(2100, 12, 31), QDate(2100, 12, 31)}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SpanAround(c.kind, c.shownDay, c.from, c.to), c.span)
            << static_cast<int>(c.kind) << " " << c.shownDay.toString().toStdString();
    }
}

TEST(ExportSpans, DialogOffersTheFourChoices) {
    ExportEventsDialog dialog(QDate(2010, 4, 8));
    EXPECT_EQ(dialog.kind(), ExportSpanKind::Month);
    EXPECT_EQ(dialog.span(), (ExportSpan{QDate(2010, 4, 1), QDate(2010, 4, 30)}));
    EXPECT_FALSE(dialog.fromEdit->isEnabled());
    dialog.yearChoice->setChecked(true);
    EXPECT_EQ(dialog.span(), (ExportSpan{QDate(2010, 1, 1), QDate(2010, 12, 31)}));
    dialog.dayChoice->setChecked(true);
    EXPECT_EQ(dialog.span(), (ExportSpan{QDate(2010, 4, 8), QDate(2010, 4, 8)}));

    dialog.rangeChoice->setChecked(true);
    EXPECT_TRUE(dialog.fromEdit->isEnabled());
    dialog.fromEdit->setDate(QDate(2010, 1, 1));
    dialog.toEdit->setDate(QDate(2011, 6, 30));
    EXPECT_EQ(dialog.span(), (ExportSpan{QDate(2010, 1, 1), QDate(2011, 6, 30)}));
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    EXPECT_TRUE(ok->isEnabled());
    dialog.toEdit->setDate(QDate(2009, 12, 31));  // ends before it starts
    EXPECT_FALSE(ok->isEnabled());
    dialog.fromEdit->setDate(QDate(1800, 1, 1));  // held at the chart's first day
    EXPECT_EQ(dialog.fromEdit->date(), QDate(1900, 1, 1));
    EXPECT_TRUE(ok->isEnabled());
}

}  // namespace
