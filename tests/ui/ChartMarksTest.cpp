// The readout over the marks above the plot: a tick of the monthly chart, a marker
// of the intraday chart and a planet's circle name their event and its local time,
// read from the event files; a point near none of them shows the last note.
#include <QFile>
#include <QLabel>

#include "UiTestSupport.h"
#include "tests/chart/ChartTestSupport.h"

namespace {

// 2010-04-08 0h UT is JD 2455294.5.
constexpr double kApril8 = 2455294.5;

class ChartMarks : public ::testing::Test {
protected:
    void SetUp() override {
        // A Full Moon on 28 April 12:18 UT, one on 30 March 2:25 UT, a perigee on
        // 8 April 22:30 UT and Mars closest on 1 April 0:30 UT.
        files_.add("moon.db", "fullnew", {"F", "358000 km", kApril8 + 20 + 12.3 / 24});
        files_.add("moon.db", "fullnew", {"F", "360000 km", kApril8 - 9 + (2 + 25.0 / 60) / 24});
        files_.add("moon.db", "distance", {"P", "361876", kApril8 + 22.5 / 24});
        files_.add("planets.db", "distance", {"Mars", "min 0.6000 AU", kApril8 - 7 + 0.5 / 24});
        for (const char* name : {"moon.db", "planets.db"})
            QFile::copy(QString::fromStdString(files_.folder()) + '/' + name,
                        QDir(ui_.programFolder()).filePath(QString::fromLatin1(name)));
    }
    EventFiles files_;
    UiHarness ui_;
};

TEST_F(ChartMarks, MarksNameTheirEvents) {
    struct Case {
        const char* id;
        QDate date;
        bool intraday;
        const char* zone;  // empty: UT
        QPointF pixels;
        const char* says;  // empty: no mark there
    } const cases[] = {
        // Monthly: x = 60 + 16 x local days from the 1st; phase ticks from y 31 to 38.
        {"1 full moon tick", {2010, 4, 8}, false, "", {60 + 16 * (27 + 12.3 / 24), 35}, "Full Moon: Wed 28 April 2010, 12:18 UT"},
        {"2 two pixels off the tick", {2010, 4, 8}, false, "", {60 + 16 * (27 + 12.3 / 24) + 2, 33}, "Full Moon: Wed 28 April 2010, 12:18 UT"},
        {"3 perigee tick in its band", {2010, 4, 8}, false, "", {60 + 16 * (7 + 22.5 / 24), 36}, "perigee"},
        {"4 above the perigee's band", {2010, 4, 8}, false, "", {60 + 16 * (7 + 22.5 / 24), 32}, ""},
        {"5 Mars's circle", {2010, 4, 8}, false, "", {60 + 16 * (0.5 / 24), 23}, "Mars closest to Earth"},
        {"6 between marks", {2010, 4, 8}, false, "", {60 + 16 * 15, 35}, ""},
        // Berlin in March: the Full Moon of 30 March 2:25 UT is 4:25 CEST.
        {"7 tick in Berlin's summer time", {2010, 3, 8}, false, "Europe/Berlin", {60 + 16 * (29 + (4 + 25.0 / 60) / 24), 35}, "Full Moon: Tue 30 March 2010, 4:25 CEST"},
        // Intraday 8 April: x = 70 + 20 x hours.
        {"8 perigee marker", {2010, 4, 8}, true, "", {70 + 20 * 22.5, 36}, "perigee"},
        {"9 intraday, no event there", {2010, 4, 8}, true, "", {70 + 20 * 10, 36}, ""},
    };
    for (const Case& c : cases) {
        UiHarness& ui = ui_;
        ui.storeSetting(QStringLiteral("TZ"), QStringLiteral("12"));  // UT again after a named zone
        Form1& form = ui.startAt(c.date, c.intraday);
        if (*c.zone) {
            ASSERT_TRUE(form.chooseNamedZone(QString::fromLatin1(c.zone))) << c.id;
        }
        const std::optional<QString> mark = form.markAt(c.pixels);
        if (*c.says) {
            ASSERT_TRUE(mark.has_value()) << c.id;
            EXPECT_TRUE(mark->contains(QString::fromLatin1(c.says))) << c.id << ": " << mark->toStdString();
            form.onChartPointer(c.pixels);
            EXPECT_EQ(form.lblStatus->text(), *mark) << c.id;
        } else {
            EXPECT_FALSE(mark.has_value()) << c.id << ": " << mark.value_or(QString()).toStdString();
            form.onChartPointer(c.pixels);
            EXPECT_TRUE(form.lblStatus->text().isEmpty()) << c.id;
        }
        ui.form.reset();
    }
}

// The marks follow the chart: after a redraw of another month the old ones are gone.
TEST_F(ChartMarks, MarksAreReadAgainAfterARedraw) {
    Form1& form = ui_.startAt({2010, 4, 8});
    const QPointF fullMoon(60 + 16 * (27 + 12.3 / 24), 35);
    ASSERT_TRUE(form.markAt(fullMoon).has_value());
    form.HScroll6->setValue(5);
    EXPECT_FALSE(form.markAt(fullMoon).has_value());
}

}  // namespace
