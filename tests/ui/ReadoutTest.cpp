// The readout under the pointer: the moment under a point of the plot on the
// monthly and intraday charts, fixed offsets and a named zone on its change day,
// and values equal to `selwick-cli position` at that local moment.
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "UiTestSupport.h"
#include "ephemeris/EphemerisPositionSource.h"
#include "ui/ChartPicture.h"
#include "ui/ChartReadout.h"
#include "ui/PlaceOption.h"

namespace {

struct CliPosition {
    double phaseAngle = 0, moonDistance = 0, moonDeclination = 0, moonLatitude = 0;
};

// selwick-cli position for the arguments; fails the test when it does not answer.
std::optional<CliPosition> RunPosition(const QStringList& args) {
    QProcess cli;
    cli.start(QStringLiteral(SELWICK_CLI), QStringList{QStringLiteral("position")} + args);
    if (!cli.waitForFinished(60000) || cli.exitCode() != 0) {
        ADD_FAILURE() << "selwick-cli position " << args.join(' ').toStdString() << ": "
                      << cli.readAllStandardError().toStdString();
        return std::nullopt;
    }
    const QString out = QString::fromUtf8(cli.readAllStandardOutput());
    auto number = [&](const char* key) {
        const QRegularExpression re(QStringLiteral("\"%1\":([-+0-9.eE]+)").arg(QLatin1String(key)));
        const QRegularExpressionMatch m = re.match(out);
        EXPECT_TRUE(m.hasMatch()) << key << " in " << out.toStdString();
        // strtod reads the shortest round-trip text back to the same double.
        return std::strtod(m.captured(1).toLatin1().constData(), nullptr);
    };
    return CliPosition{number("phaseAngle"), number("moonDistance"), number("moonDeclination"),
                       number("moonLatitude")};
}

TEST(Readout, ValuesEqualThePositionCommand) {
    struct Case {
        const char* id;
        QDate date;
        bool intraday;
        int zoneIndex;        // the time-zone list's item; 26 with zone
        const char* zone;     // a named zone, or empty
        QPointF pixels;       // in the picture box
        ReadoutMoment local;  // year, month, day, hour, minute expected
        const char* clockText;
        QStringList cliZone;
    } const cases[] = {
        // Monthly: 16 pixels a day from x = 60; the middle of the 10th is 12:00.
        {"1 monthly, UT", {2010, 4, 8}, false, 12, "", {60 + 16 * 9 + 8, 188}, {2010, 4, 10, 12, 0}, "UT", {"--tz", "0"}},
        // Intraday: 20 pixels an hour from x = 70, 3 minutes a pixel.
        {"2 intraday, +5:30", {2010, 4, 8}, true, 18, "", {70 + 20 * 14 + 5, 100}, {2010, 4, 8, 14, 15}, "UT+5:30", {"--tz", "5.5"}},
        // 28 March 2010 in Berlin has 23 hours: five hours after midnight CET it
        // is 6:00 CEST.
        {"3 intraday, Berlin change day", {2010, 3, 28}, true, 26, "Europe/Berlin", {70 + 20 * 5, 300}, {2010, 3, 28, 6, 0}, "CEST", {"--zone", "Europe/Berlin"}},
        {"4 monthly, Berlin before the change", {2010, 3, 8}, false, 26, "Europe/Berlin", {60 + 16 * 26 + 4, 50}, {2010, 3, 27, 6, 0}, "CET", {"--zone", "Europe/Berlin"}},
        {"5 monthly, -5 at the frame's right edge", {2010, 2, 8}, false, 7, "", {60 + 16 * 28, 150}, {2010, 3, 1, 0, 0}, "UT-5", {"--tz", "-5"}},
    };
    for (const Case& c : cases) {
        UiHarness ui;
        Form1& form = ui.startAt(c.date, c.intraday);
        if (*c.zone)
            ASSERT_TRUE(form.chooseNamedZone(QString::fromLatin1(c.zone))) << c.id;
        else
            form.List1->setCurrentRow(c.zoneIndex);
        const std::optional<ChartReadout> readout = form.readoutAt(c.pixels);
        ASSERT_TRUE(readout.has_value()) << c.id;
        const ReadoutMoment& m = readout->moment;
        EXPECT_EQ((std::vector<int>{m.year, m.month, m.day, m.hour, m.minute}),
                  (std::vector<int>{c.local.year, c.local.month, c.local.day, c.local.hour, c.local.minute}))
            << c.id;
        EXPECT_EQ(ZoneAbbreviation(form.chartState(), m), QString::fromLatin1(c.clockText)) << c.id;

        const QString date = QStringLiteral("%1-%2-%3").arg(m.year).arg(m.month, 2, 10, QLatin1Char('0')).arg(m.day, 2, 10, QLatin1Char('0'));
        const std::optional<CliPosition> cli =
            RunPosition(QStringList{"--date", date, "--hour", QString::number(m.hour), "--minute",
                                    QString::number(m.minute)} +
                        c.cliZone);
        ASSERT_TRUE(cli.has_value()) << c.id;
        EXPECT_EQ(readout->phaseAngle, cli->phaseAngle) << c.id;
        EXPECT_EQ(readout->distanceAu, cli->moonDistance) << c.id;
        EXPECT_EQ(readout->declination, cli->moonDeclination) << c.id;
        EXPECT_EQ(readout->latitude, cli->moonLatitude) << c.id;
        EXPECT_STREQ(readout->band, PhaseBandName(cli->phaseAngle)) << c.id;

        const QString text = readout->text;
        EXPECT_TRUE(text.contains(QStringLiteral("%1:%2 %3").arg(m.hour).arg(m.minute, 2, 10, QLatin1Char('0')).arg(QLatin1String(c.clockText))))
            << c.id << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("(%1)").arg(QLatin1String(readout->band)))) << c.id;
        EXPECT_TRUE(text.contains(QStringLiteral("%1 km").arg(std::llround(cli->moonDistance * 149597870.7)))) << c.id;
    }
}

TEST(Readout, NothingOutsideThePlot) {
    struct Case {
        const char* id;
        bool intraday;
        QPointF pixels;
    } const cases[] = {
        {"1 left margin", false, {59, 200}},
        {"2 right of the month", false, {60 + 16 * 30 + 1, 200}},
        {"3 tick band above the frame", false, {200, 35}},
        {"4 below the frame", false, {200, 40 + 296 + 1}},
        {"5 intraday left margin", true, {69, 200}},
        {"6 intraday right of 24:00", true, {70 + 480 + 1, 200}},
    };
    for (const Case& c : cases) {
        UiHarness ui;
        Form1& form = ui.startAt({2010, 4, 8}, c.intraday);
        EXPECT_FALSE(form.readoutAt(c.pixels).has_value()) << c.id;
    }
    // The frame's edges belong to the plot.
    UiHarness ui;
    Form1& form = ui.startAt({2010, 4, 8});
    EXPECT_TRUE(form.readoutAt({60, 40}).has_value());
    EXPECT_TRUE(form.readoutAt({60 + 16 * 30, 40 + 296}).has_value());
}

// The status line shows the readout over the plot and the last note elsewhere;
// moving the pointer draws nothing.
TEST(Readout, StatusLineFollowsThePointer) {
    UiHarness ui;
    Form1& form = ui.startAt({2010, 4, 8});
    ui.dialog->answer = QDir(ui.programFolder()).filePath(QStringLiteral("april.png"));
    form.mnuChartSaveItem->trigger();
    const QString note = form.lblStatus->text();
    EXPECT_EQ(note, QStringLiteral("Saved the chart as %1").arg(QDir::toNativeSeparators(*ui.dialog->answer)));

    ui.redraws.clear();
    form.onChartPointer({212, 188});
    EXPECT_TRUE(form.lblStatus->text().startsWith(QStringLiteral("Sat 10 April 2010, 12:00 UT"))) << form.lblStatus->text().toStdString();
    form.onChartPointer({10, 10});
    EXPECT_EQ(form.lblStatus->text(), note);
    form.onChartPointer({212, 188});
    form.onChartPointerLeft();
    EXPECT_EQ(form.lblStatus->text(), note);
    EXPECT_TRUE(ui.redraws.empty());
    EXPECT_TRUE(form.Picture9->hasMouseTracking());
}

}  // namespace

// The chart grown with the window: the same point of the chart, at its new
// pixels, gives the same readout.
TEST(Readout, FollowsTheChartAtAnySize) {
    UiHarness ui;
    Form1& form = ui.startAt({2010, 4, 8});
    form.onChartPointer({212, 188});
    const QString designed = form.lblStatus->text();
    ASSERT_TRUE(designed.startsWith(QStringLiteral("Sat 10 April 2010, 12:00 UT"))) << designed.toStdString();
    form.show();
    QApplication::processEvents();
    form.resize(form.size() + QSize(800, 450));
    QApplication::processEvents();
    const double scale = form.Picture9->width() / 625.0;
    ASSERT_GT(scale, 1.5);
    form.onChartPointer(QPointF(212, 188) * scale);
    EXPECT_EQ(form.lblStatus->text(), designed);
}

namespace {

void MovePointer(QWidget* widget, QPointF at) {
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

void TurnWheel(QWidget* widget, QPointF at, int angle) {
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

// A key or a wheel notch takes the chart to another moment under a pointer that
// does not move: the status line reads that moment, and the last note again once
// the pointer has left.
TEST(Readout, FollowsTheChartAfterAKeyOrAWheelNotch) {
    UiHarness ui;
    Form1& form = ui.startAt({2010, 4, 8});
    form.show();
    QApplication::processEvents();
    // The middle of the 10th, 12:00, on the monthly chart; 14:15 on the intraday one.
    MovePointer(form.Picture9, {212, 188});
    ASSERT_TRUE(form.lblStatus->text().startsWith(QStringLiteral("Sat 10 April 2010, 12:00 UT")));
    const struct {
        const char* id;
        std::function<void()> act;
        const char* shows;
    } steps[] = {
        {"1 Page Down", [&] { QTest::keyClick(form.Picture9, Qt::Key_PageDown); }, "Mon 10 May 2010, 12:00 UT"},
        {"2 wheel towards the user", [&] { TurnWheel(form.Picture9, {212, 188}, -120); }, "Thu 10 June 2010, 12:00 UT"},
        {"3 Ctrl+Page Up", [&] { QTest::keyClick(form.Picture9, Qt::Key_PageUp, Qt::ControlModifier); },
         "Wed 10 June 2009, 12:00 UT"},
        {"4 Enter: the intraday chart", [&] { QTest::keyClick(form.Picture9, Qt::Key_Return); }, "Mon 8 June 2009, 7:06 UT"},
        {"5 Right", [&] { QTest::keyClick(form.Picture9, Qt::Key_Right); }, "Tue 9 June 2009, 7:06 UT"},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_TRUE(form.lblStatus->text().startsWith(QString::fromLatin1(step.shows)))
            << step.id << ": " << form.lblStatus->text().toStdString();
    }
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form.Picture9, &leave);
    QTest::keyClick(form.Picture9, Qt::Key_Right);
    EXPECT_FALSE(form.lblStatus->text().contains(QStringLiteral("June 2009"))) << form.lblStatus->text().toStdString();
}

// With Show Altitude at a place, the intraday readout adds the Moon's altitude
// there as the curve draws it; the monthly chart, and no Show Altitude, give none.
TEST(Readout, GivesTheAltitudeWhereTheCurveIsDrawn) {
    if (!ephemeris::EphemerisFilesProblem(ephemeris::EphemerisFolder()).empty())
        GTEST_SKIP() << "no ephemeris files (Debian package swe-basic-data)";
    UiHarness ui;
    ui.storeSetting(QStringLiteral("Place"), QStringLiteral("52.52,13.405"));
    Form1& form = ui.startAt({2010, 4, 8}, true);
    const QPointF at(70 + 20 * 14 + 5, 100);  // 14:15 UT
    const std::optional<ChartReadout> readout = form.readoutAt(at);
    ASSERT_TRUE(readout && readout->altitude);
    const double expected = form.chartState().moonHorizon->AltitudeAt(readout->moment.jdUt);
    EXPECT_EQ(*readout->altitude, expected);
    const QString degrees = QStringLiteral("%1%2\u00B0")
                                .arg(expected < 0 ? QStringLiteral("\u2212") : QStringLiteral("+"))
                                .arg(std::fabs(expected), 0, 'f', 1);
    EXPECT_TRUE(readout->text.endsWith(QStringLiteral("   Altitude ") + degrees)) << readout->text.toStdString();
    form.onChartPointer(at);
    EXPECT_TRUE(form.lblStatus->text().contains(QStringLiteral("Altitude ") + degrees));

    form.placeOption()->chkAltitude->setChecked(false);
    ASSERT_TRUE(form.readoutAt(at).has_value());
    EXPECT_FALSE(form.readoutAt(at)->altitude.has_value()) << "Show Altitude off";
    EXPECT_FALSE(form.lblStatus->text().contains(QStringLiteral("Altitude"))) << "read again at the redraw";
    form.placeOption()->chkAltitude->setChecked(true);
    form.Check2->setChecked(false);
    ASSERT_TRUE(form.readoutAt({212, 188}).has_value());
    EXPECT_FALSE(form.readoutAt({212, 188})->altitude.has_value()) << "monthly chart";
}

}  // namespace
