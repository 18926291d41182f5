// The handlers' cascade: how many times one user action draws the chart, and the
// selection it leaves; the month-length rule; the chart-click navigation.
#include <QTest>

#include <functional>

#include "UiTestSupport.h"
#include "ui/ChartPicture.h"

namespace {

constexpr float kLeftMargin = 100;    // twips, left of the monthly plot
constexpr float kRightMargin = 9300;  // twips, right of any monthly plot

struct CascadeCase {
    const char* id;
    QDate start;
    bool intraday;
    std::function<void(Form1&)> action;
    int redraws;
    Selection after;
};

void Click(Form1& form, float xTwips, float yTwips = 2000) {
    form.onChartPressed(Qt::LeftButton, Qt::NoModifier, xTwips, yTwips);
}

float DayColumn(int day) { return 900 + 240 * (day - 1) + 120; }

TEST(Cascade, RedrawsAndSelectionOfEachUserAction) {
    const std::vector<CascadeCase> cases = {
        {"1.1 day bar", {2010, 4, 8}, false, [](Form1& f) { f.HScroll1->setValue(20); }, 1, {20, 4, 2010, "D"}},
        {"2.1 month bar, day 8", {2010, 4, 8}, false, [](Form1& f) { f.HScroll6->setValue(6); }, 2, {1, 6, 2010, "D"}},
        {"2.2 month bar, day 1", {2010, 4, 1}, false, [](Form1& f) { f.HScroll6->setValue(6); }, 1, {1, 6, 2010, "D"}},
        {"2.3 month bar, day 31", {2010, 3, 31}, false, [](Form1& f) { f.HScroll6->setValue(4); }, 2, {1, 4, 2010, "D"}},
        {"3.1 year bar, 8 April", {2010, 4, 8}, false, [](Form1& f) { f.HScroll4->setValue(111); }, 3, {1, 1, 2011, "D"}},
        {"3.2 year bar, 8 January", {2010, 1, 8}, false, [](Form1& f) { f.HScroll4->setValue(111); }, 2, {1, 1, 2011, "D"}},
        {"3.3 year bar, 1 January", {2010, 1, 1}, false, [](Form1& f) { f.HScroll4->setValue(111); }, 1, {1, 1, 2011, "D"}},
        {"3.4 year bar, intraday", {2010, 4, 8}, true, [](Form1& f) { f.HScroll4->setValue(111); }, 3, {1, 1, 2011, "H"}},
        {"4.1 intraday on", {2010, 4, 8}, false, [](Form1& f) { f.Check2->setChecked(true); }, 1, {8, 4, 2010, "H"}},
        {"4.2 intraday off", {2010, 4, 8}, true, [](Form1& f) { f.Check2->setChecked(false); }, 1, {8, 4, 2010, "D"}},
        {"5.1 declination off", {2010, 4, 8}, false, [](Form1& f) { f.Check1[0]->setChecked(false); }, 1, {8, 4, 2010, "D"}},
        {"5.2 latitude off", {2010, 4, 8}, true, [](Form1& f) { f.Check1[1]->setChecked(false); }, 1, {8, 4, 2010, "H"}},
        {"6.1 time zone", {2010, 4, 8}, false, [](Form1& f) { f.List1->setCurrentRow(13); }, 1, {8, 4, 2010, "D"}},
        {"7.1 click on day 20", {2010, 4, 8}, false, [](Form1& f) { Click(f, DayColumn(20)); }, 2, {20, 4, 2010, "H"}},
        {"7.2 click on the day shown", {2010, 4, 8}, false, [](Form1& f) { Click(f, DayColumn(8)); }, 1, {8, 4, 2010, "H"}},
        {"8.1 click left, 8 April", {2010, 4, 8}, false, [](Form1& f) { Click(f, kLeftMargin); }, 2, {1, 3, 2010, "D"}},
        {"8.2 click right, 1 April", {2010, 4, 1}, false, [](Form1& f) { Click(f, kRightMargin); }, 1, {1, 5, 2010, "D"}},
        {"9.1 click left, 8 January", {2010, 1, 8}, false, [](Form1& f) { Click(f, kLeftMargin); }, 3, {1, 12, 2009, "D"}},
        {"9.2 click left, 1 January 2001", {2001, 1, 1}, false, [](Form1& f) { Click(f, kLeftMargin); }, 2, {1, 12, 2000, "D"}},
        {"10.1 click right, 8 December", {2000, 12, 8}, false, [](Form1& f) { Click(f, kRightMargin); }, 3, {1, 1, 2001, "D"}},
        {"10.2 click right, 1 December 2000", {2000, 12, 1}, false, [](Form1& f) { Click(f, kRightMargin); }, 2, {1, 1, 2001, "D"}},
        {"11.1 click on the intraday chart", {2010, 4, 8}, true, [](Form1& f) { Click(f, DayColumn(20)); }, 1, {8, 4, 2010, "D"}},
        {"11.2 click in its left margin", {2010, 4, 8}, true, [](Form1& f) { Click(f, 10, 10); }, 1, {8, 4, 2010, "D"}},
        {"11.3 click in its right margin", {2010, 4, 8}, true, [](Form1& f) { Click(f, 9360, 5880); }, 1, {8, 4, 2010, "D"}},
    };
    for (const CascadeCase& c : cases) {
        UiHarness ui;
        Form1& form = ui.startAt(c.start, c.intraday);
        c.action(form);
        EXPECT_EQ(int(ui.redraws.size()), c.redraws) << c.id;
        EXPECT_EQ(ui.selection(), c.after) << c.id;
        ASSERT_FALSE(ui.redraws.empty()) << c.id;
        // The last redraw sees the mode and column count of the final selection.
        const int columns = c.after.mode == "H" ? 24 : form.HScroll1->maximum();
        EXPECT_EQ(ui.redraws.back().mode, c.after.mode) << c.id;
        EXPECT_EQ(ui.redraws.back().columns, columns) << c.id;
        EXPECT_EQ(form.Label14->text(), form.List2->currentItem()->text()) << c.id;
        EXPECT_EQ(form.HScroll6->value(), c.after.month) << c.id;
        EXPECT_EQ(form.HScroll4->value() + 1900, c.after.year) << c.id;
        EXPECT_EQ(form.HScroll1->value(), c.after.day) << c.id;
    }
}

// A dragged thumb draws nothing while it moves and once when it is released; the
// arrow keys move a focused bar like its arrows.
TEST(Cascade, ScrollBarsReportADraggedThumbOnRelease) {
    UiHarness ui;
    Form1& form = ui.startAt({2010, 4, 8});
    form.HScroll1->setSliderDown(true);
    form.HScroll1->setSliderPosition(12);
    form.HScroll1->setSliderPosition(20);
    EXPECT_TRUE(ui.redraws.empty());
    EXPECT_EQ(form.Label15->text(), QStringLiteral("8"));
    form.HScroll1->setSliderDown(false);
    EXPECT_EQ(ui.redraws.size(), 1U);
    EXPECT_EQ(ui.selection(), (Selection{20, 4, 2010, "D"}));

    ui.redraws.clear();
    QTest::keyClick(form.HScroll1, Qt::Key_Right);
    EXPECT_EQ(ui.redraws.size(), 1U);
    EXPECT_EQ(form.Label15->text(), QStringLiteral("21"));
    QTest::keyClick(form.HScroll1, Qt::Key_PageDown);
    EXPECT_EQ(form.Label15->text(), QStringLiteral("26"));
    QTest::keyClick(form.HScroll1, Qt::Key_Left);
    EXPECT_EQ(form.Label15->text(), QStringLiteral("25"));
    QTest::keyClick(form.HScroll1, Qt::Key_PageUp);
    EXPECT_EQ(form.Label15->text(), QStringLiteral("20"));
    QTest::keyClick(form.HScroll1, Qt::Key_End);
    EXPECT_EQ(form.Label15->text(), QStringLiteral("30"));
    // At the maximum a further step changes nothing and draws nothing.
    form.HScroll1->setValue(30);
    ui.redraws.clear();
    QTest::keyClick(form.HScroll1, Qt::Key_Right);
    EXPECT_TRUE(ui.redraws.empty());
}

// Every change of month selects day 1 and sets the day bar's maximum to the length
// of the month in the year that Label13 shows.
TEST(Cascade, MonthHandlerSetsTheMonthLength) {
    struct Case {
        const char* id;
        int year, month, length;
    } const cases[] = {
        {"1 February 1900", 1900, 2, 28},
        {"2 February 2000", 2000, 2, 29},
        {"3 February 2024", 2024, 2, 29},
        {"4 February 2100", 2100, 2, 28},
        {"5 February 2010", 2010, 2, 28},
        {"6 April 2010", 2010, 4, 30},
        {"7 December 2010", 2010, 12, 31},
        {"8 September 1999", 1999, 9, 30},
    };
    for (const Case& c : cases) {
        UiHarness ui;
        Form1& form = ui.startAt({c.year, 3, 31});
        form.HScroll6->setValue(c.month);
        EXPECT_EQ(form.HScroll1->maximum(), c.length) << c.id;
        EXPECT_EQ(form.HScroll1->value(), 1) << c.id;
        EXPECT_EQ(form.Label15->text(), QStringLiteral("1")) << c.id;
        EXPECT_EQ(form.chartState().columns, c.length) << c.id;
    }
}

// The monthly chart of a 31-day month: plot from x = 900 to 8340, 240 twips a day.
TEST(ChartClick, PositionsInA31DayMonth) {
    struct Case {
        const char* id;
        float x;
        Selection after;
    } const cases[] = {
        {"1 x=899 previous month", 899, {1, 2, 2010, "D"}},
        {"2 x=900 day 1", 900, {1, 3, 2010, "H"}},
        {"3 x=1139 day 1", 1139, {1, 3, 2010, "H"}},
        {"4 x=1140 day 2", 1140, {2, 3, 2010, "H"}},
        {"5 x=8340 day 31", 8340, {31, 3, 2010, "H"}},
        {"6 x=8341 next month", 8341, {1, 4, 2010, "D"}},
    };
    for (const Case& c : cases) {
        UiHarness ui;
        Form1& form = ui.startAt({2010, 3, 15});
        ASSERT_EQ(form.chartState().plotLeft, 900) << c.id;
        ASSERT_EQ(form.chartState().columnWidth, 240) << c.id;
        Click(form, c.x);
        EXPECT_EQ(ui.selection(), c.after) << c.id;
    }
}

TEST(ChartClick, NavigationStopsAtJanuary1900AndDecember2100) {
    struct Case {
        const char* id;
        QDate start;
        float x;
    } const cases[] = {
        {"1 left of January 1900", {1900, 1, 15}, kLeftMargin},
        {"2 right of December 2100", {2100, 12, 15}, kRightMargin},
    };
    for (const Case& c : cases) {
        UiHarness ui;
        Form1& form = ui.startAt(c.start);
        const Selection before = ui.selection();
        Click(form, c.x);
        EXPECT_TRUE(ui.redraws.empty()) << c.id;
        EXPECT_EQ(ui.selection(), before) << c.id;
    }
}

// The real mouse path: a press on the picture at pixel x is 15 x twips, any button.
TEST(ChartClick, MousePressOnThePictureOpensTheDayAndReturns) {
    UiHarness ui;
    Form1& form = ui.startAt({2010, 4, 8});
    QTest::mouseClick(form.Picture9, Qt::LeftButton, Qt::NoModifier, QPoint(76, 100));  // 1140 twips
    EXPECT_EQ(ui.selection(), (Selection{2, 4, 2010, "H"}));
    QTest::mouseClick(form.Picture9, Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_EQ(ui.selection(), (Selection{2, 4, 2010, "D"}));
    QTest::mouseClick(form.Picture9, Qt::RightButton, Qt::NoModifier, QPoint(59, 100));  // 885 twips
    EXPECT_EQ(ui.selection(), (Selection{1, 3, 2010, "D"}));
}

// A double-click on the picture comes as press, release, double-click, release, and
// counts as its one press: the same selection and the same redraws as a single
// click. Counted as two presses, a double-click on the intraday chart would return
// to the month and open the day under the pointer at once.
TEST(ChartClick, DoubleClickIsTheOnePressItBeganWith) {
    const struct {
        const char* id;
        bool intraday;
        QPoint at;  // pixels on the picture
        Selection after;
    } cases[] = {
        {"on day 20 of the monthly chart", false, {372, 100}, {20, 4, 2010, "H"}},
        {"left of the monthly plot", false, {6, 100}, {1, 3, 2010, "D"}},
        {"on the intraday chart", true, {372, 100}, {8, 4, 2010, "D"}},
        {"right of the intraday plot", true, {620, 100}, {8, 4, 2010, "D"}},
    };
    for (const auto& c : cases) {
        UiHarness single;
        QTest::mouseClick(single.startAt({2010, 4, 8}, c.intraday).Picture9, Qt::LeftButton, Qt::NoModifier, c.at);
        EXPECT_EQ(single.selection(), c.after) << c.id << ", single click";

        UiHarness ui;
        Form1& form = ui.startAt({2010, 4, 8}, c.intraday);
        QTest::mousePress(form.Picture9, Qt::LeftButton, Qt::NoModifier, c.at);
        QTest::mouseRelease(form.Picture9, Qt::LeftButton, Qt::NoModifier, c.at);
        QTest::mouseDClick(form.Picture9, Qt::LeftButton, Qt::NoModifier, c.at);
        QTest::mouseRelease(form.Picture9, Qt::LeftButton, Qt::NoModifier, c.at);
        EXPECT_EQ(ui.selection(), c.after) << c.id;
        EXPECT_EQ(ui.redraws.size(), single.redraws.size()) << c.id;
        ASSERT_FALSE(ui.redraws.empty()) << c.id;
        EXPECT_EQ(ui.redraws.back().mode, c.after.mode) << c.id;
    }
}

}  // namespace
