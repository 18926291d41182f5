// Date → Next and Previous: the principal phase, Full Moon, New Moon and eclipse,
// found in the event files and shown on their local day.
#include <QFile>
#include <QListWidget>
#include <QTest>

#include "UiTestSupport.h"
#include "tests/chart/ChartTestSupport.h"

namespace {

// 2010-04-08 0h UT is JD 2455294.5.
constexpr double kApril8 = 2455294.5;

// Event files with an annular solar eclipse at the New Moon of 15 January 2010,
// Full Moons on 30 March 2:25 UT and 28 April 23:00 UT, a New Moon on 14 April
// and a partial lunar eclipse at the Full Moon of 26 June.
class NextEventMenu : public ::testing::Test {
protected:
    void SetUp() override {
        files_.add("moon.db", "fullnew", {"N", "356000 km, annular solar eclipse", kApril8 - 83 + 7.18 / 24});
        files_.add("moon.db", "fullnew", {"F", "360000 km", kApril8 - 9 + 2.42 / 24});
        files_.add("moon.db", "fullnew", {"N", "365000 km", kApril8 + 6 + 12.48 / 24});
        files_.add("moon.db", "fullnew", {"F", "358000 km", kApril8 + 20 + 23.0 / 24});
        files_.add("moon.db", "fullnew", {"F", "362000 km, partial lunar eclipse", kApril8 + 79 + 11.5 / 24});
        for (const char* name : {"moon.db", "planets.db"}) {
            QFile::copy(QString::fromStdString(files_.folder()) + '/' + name,
                        QDir(ui_.programFolder()).filePath(QString::fromLatin1(name)));
        }
    }

    EventFiles files_;
    UiHarness ui_;
};

TEST_F(NextEventMenu, EachStepShowsTheEventsLocalDay) {
    const struct {
        const char* id;
        QAction* Form1::*item;
        int zoneRow;  // 12: UT, 14: +2
        QDate shown;
    } cases[] = {
        {"1.1 next phase", &Form1::mnuNextPhaseItem, 12, {2010, 4, 14}},
        {"1.2 previous phase", &Form1::mnuPreviousPhaseItem, 12, {2010, 3, 30}},
        {"2.1 next Full Moon", &Form1::mnuNextFullItem, 12, {2010, 4, 28}},
        {"2.2 previous Full Moon", &Form1::mnuPreviousFullItem, 12, {2010, 3, 30}},
        {"2.3 next Full Moon at +2, the next local day", &Form1::mnuNextFullItem, 14, {2010, 4, 29}},
        {"3.1 next New Moon", &Form1::mnuNextNewItem, 12, {2010, 4, 14}},
        {"3.2 previous New Moon", &Form1::mnuPreviousNewItem, 12, {2010, 1, 15}},
        {"4.1 next eclipse", &Form1::mnuNextEclipseItem, 12, {2010, 6, 26}},
        {"4.2 previous eclipse", &Form1::mnuPreviousEclipseItem, 12, {2010, 1, 15}},
    };
    for (const auto& c : cases) {
        UiHarness ui;
        for (const char* name : {"moon.db", "planets.db"}) {
            QFile::copy(QString::fromStdString(files_.folder()) + '/' + name,
                        QDir(ui.programFolder()).filePath(QString::fromLatin1(name)));
        }
        Form1& form = ui.startAt({2010, 4, 8});
        form.List1->setCurrentRow(c.zoneRow);
        (form.*c.item)->trigger();
        EXPECT_EQ(form.shownDate(), c.shown) << c.id;
    }
}

TEST_F(NextEventMenu, TheLastEventLeavesTheDateAndSaysSo) {
    Form1& form = ui_.startAt({2010, 6, 26});
    form.List1->setCurrentRow(12);
    EXPECT_FALSE(form.goToEvent("eclipse", true));
    EXPECT_EQ(form.shownDate(), QDate(2010, 6, 26));
    EXPECT_EQ(form.lblStatus->text(), QStringLiteral("No later one in the event files."));
    // The one before 15 January 2010: none in these files.
    ASSERT_TRUE(form.showDate({2010, 1, 15}));
    EXPECT_FALSE(form.goToEvent("eclipse", false));
    EXPECT_EQ(form.shownDate(), QDate(2010, 1, 15));
    EXPECT_EQ(form.lblStatus->text(), QStringLiteral("No earlier one in the event files."));
}

TEST_F(NextEventMenu, PhasesStepWithAltAndTheArrows) {
    Form1& form = ui_.startAt({2010, 4, 8});
    EXPECT_EQ(form.mnuNextPhaseItem->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Right));
    EXPECT_EQ(form.mnuPreviousPhaseItem->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Left));
    form.List1->setCurrentRow(12);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(form.shownDate(), QDate(2010, 4, 14));
    QTest::keyClick(&form, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(form.shownDate(), QDate(2010, 3, 30));
}

}  // namespace
