// selwick-cli moon: the lit area against the illumination that position prints,
// the bright limb's direction against the Sun's direction on the sky (north up,
// and in a northern and a southern sky), the picture's transparency, opacity and
// brightness, and the verb's bad input.
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <string>

#include "astro/Angles.h"
#include "astro/DayNumbers.h"
#include "astro/MoonDisc.h"
#include "chart/MoonPicture.h"
#include "ephemeris/EphemerisPositionSource.h"
#include "state/ChartState.h"
#include "tests/cli/CliRun.h"

namespace {

constexpr double kAreaTolerancePoints = 1.0;
constexpr double kLimbToleranceDeg = 1.5;
constexpr int kSize = 512;
// Luminance bounds of the two parts (relative luminance, sRGB).
constexpr double kMinLitLuminance = 0.6;
constexpr double kMaxDarkLuminance = 0.3;

double Wrap180(double deg) {
    double r = std::fmod(deg, 360.0);
    if (r >= 180) r -= 360;
    if (r < -180) r += 360;
    return r;
}

double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(QRgb p) {
    return 0.2126 * Linear(qRed(p)) + 0.7152 * Linear(qGreen(p)) + 0.0722 * Linear(qBlue(p));
}

// What the picture shows: the lit share of the disc (percent, each pixel weighed
// by its alpha and lit by where its colour lies between the dark and the lit
// colour) and the direction of the lit part's centroid from the centre, degrees
// counterclockwise from up.
struct Seen {
    double litPercent = 0;
    double limbAngle = 0;
};

Seen Look(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const auto sum = [](QRgb p) { return qRed(p) + qGreen(p) + qBlue(p); };
    const double dark = sum(MoonDarkColour());
    const double lit = sum(MoonLitColour());
    const double c = (image.width() - 1) / 2.0;
    double disc = 0, shone = 0, mx = 0, my = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const double alpha = qAlpha(p) / 255.0;
            if (alpha == 0) continue;
            const double w = std::clamp((sum(p) - dark) / (lit - dark), 0.0, 1.0) * alpha;
            disc += alpha;
            shone += w;
            mx += w * (x - c);
            my += w * (y - c);
        }
    }
    Seen seen;
    seen.litPercent = 100 * shone / disc;
    seen.limbAngle = std::atan2(-mx, -my) * 180 / astro::kPi;
    if (seen.limbAngle < 0) seen.limbAngle += 360;
    return seen;
}

std::array<double, 3> Unit(const Equatorial& e) {
    return {CosD(e.dec) * CosD(e.ra), CosD(e.dec) * SinD(e.ra), SinD(e.dec)};
}
double Dot(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
std::array<double, 3> Cross(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
std::array<double, 3> Tangent(const std::array<double, 3>& v, const std::array<double, 3>& m) {
    const double d = Dot(v, m);
    return {v[0] - d * m[0], v[1] - d * m[1], v[2] - d * m[2]};
}

// The Sun's direction seen from the Moon's place on the sky, by vectors rather
// than by Meeus's formulas: degrees counterclockwise from up, where up is the
// celestial north pole's direction (up = {0, 0, 1}) or the zenith's.
double SunDirection(const SunMoonEquatorial& p, const std::array<double, 3>& up) {
    const auto m = Unit(p.moon);
    const auto u = Tangent(up, m);
    const auto left = Cross(u, m);  // north x m is east: counterclockwise from up
    const auto t = Tangent(Unit(p.sun), m);
    double angle = std::atan2(Dot(t, left), Dot(t, u)) * 180 / astro::kPi;
    return angle < 0 ? angle + 360 : angle;
}

// The UT moment of the cases (--tz 0) as a state for the model.
ChartState Moment(const std::string& date, int hour, int minute) {
    ChartState s;
    s.year = std::stoi(date.substr(0, 4));
    s.month = static_cast<std::int16_t>(std::stoi(date.substr(5, 2)));
    s.day = static_cast<std::int16_t>(std::stoi(date.substr(8, 2)));
    s.hour = hour;
    s.minute = minute;
    JulianDate(s);
    return s;
}

double PrintedIllumination(const std::vector<std::string>& moment) {
    std::vector<std::string> args = {"position"};
    args.insert(args.end(), moment.begin(), moment.end());
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object().value("illumination").toDouble(-1);
}

QImage Draw(const std::vector<std::string>& moment, const std::string& path, int size = kSize) {
    std::vector<std::string> args = {"moon", "--size", std::to_string(size), "--out", path};
    args.insert(args.end(), moment.begin(), moment.end());
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.empty());
    return QImage(QString::fromStdString(path));
}

struct PhaseCase {
    const char* id;
    const char* date;
    int hour;
    int minute;
};

// Around the lunation of April 2025 (New Moon 03-29 10:58 UT, First Quarter 04-05
// 02:15, Full 04-13 00:22, Last Quarter 04-21 01:36, New 04-27 19:31).
const PhaseCase kPhases[] = {
    {"1.1 new", "2025-03-29", 10, 58},
    {"1.2 thin crescent", "2025-03-31", 0, 0},
    {"1.3 crescent", "2025-04-02", 6, 0},
    {"1.4 first quarter", "2025-04-05", 2, 15},
    {"1.5 waxing gibbous", "2025-04-09", 0, 0},
    {"1.6 near full", "2025-04-11", 12, 0},
    {"1.7 full", "2025-04-13", 0, 22},
    {"1.8 waning gibbous", "2025-04-17", 0, 0},
    {"1.9 last quarter", "2025-04-21", 1, 36},
    {"1.10 waning crescent", "2025-04-24", 18, 0},
};

std::vector<std::string> MomentArgs(const PhaseCase& c) {
    return {"--date", c.date, "--hour", std::to_string(c.hour), "--minute", std::to_string(c.minute), "--tz", "0"};
}

TEST(CliMoonTest, LitAreaIsTheIllumination) {
    QTemporaryDir dir;
    double worst = 0;
    for (const PhaseCase& c : kPhases) {
        const double printed = PrintedIllumination(MomentArgs(c));
        const Seen seen = Look(Draw(MomentArgs(c), dir.filePath("m.png").toStdString()));
        EXPECT_NEAR(seen.litPercent, printed, kAreaTolerancePoints) << c.id;
        worst = std::max(worst, std::fabs(seen.litPercent - printed));
    }
    std::cout << "worst lit-area error: " << worst << " points\n";
}

TEST(CliMoonTest, LitAreaOfTheSvgIsTheIllumination) {
    QTemporaryDir dir;
    for (const PhaseCase& c : {kPhases[2], kPhases[5]}) {
        const std::string path = dir.filePath("m.svg").toStdString();
        std::vector<std::string> args = {"moon", "--size", std::to_string(kSize), "--out", path};
        for (const std::string& a : MomentArgs(c)) args.push_back(a);
        ASSERT_EQ(RunCli(args).status, 0) << c.id;
        QSvgRenderer svg(QString::fromStdString(path));
        ASSERT_TRUE(svg.isValid()) << c.id;
        EXPECT_EQ(svg.viewBoxF(), QRectF(0, 0, kSize, kSize)) << c.id;
        QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            svg.render(&painter);
        }
        EXPECT_NEAR(Look(image).litPercent, PrintedIllumination(MomentArgs(c)), kAreaTolerancePoints) << c.id;
    }
}

TEST(CliMoonTest, LitAreaFromTheEphemerisIsItsIllumination) {
    if (!ephemeris::EphemerisFilesProblem(ephemeris::EphemerisFolder()).empty()) GTEST_SKIP() << "no DE431 files";
    QTemporaryDir dir;
    for (const PhaseCase& c : {kPhases[2], kPhases[7]}) {
        std::vector<std::string> moment = MomentArgs(c);
        moment.push_back("--ephemeris");
        const Seen seen = Look(Draw(moment, dir.filePath("m.png").toStdString()));
        EXPECT_NEAR(seen.litPercent, PrintedIllumination(moment), kAreaTolerancePoints) << c.id;
    }
}

// The bright limb against the Sun's direction, where the lit part's centroid
// has a direction (neither new nor full).
TEST(CliMoonTest, BrightLimbFacesTheSun) {
    const struct {
        const char* id;
        const char* place;  // nullptr: north up
        double latitude, longitude;
    } kViews[] = {
        {"2.1 north up", nullptr, 0, 0},
        {"2.2 Berlin", "52.52,13.405", 52.52, 13.405},
        {"2.3 Sydney", "-33.87,151.21", -33.87, 151.21},
    };
    QTemporaryDir dir;
    double worst = 0;
    for (const auto& v : kViews) {
        for (const PhaseCase& c : kPhases) {
            const ChartState s = Moment(c.date, c.hour, c.minute);
            const double printed = PrintedIllumination(MomentArgs(c));
            if (printed < 3 || printed > 90) continue;
            std::vector<std::string> moment = MomentArgs(c);
            std::array<double, 3> up = {0, 0, 1};
            if (v.place) {
                moment.insert(moment.end(), {"--place", v.place});
                const double lst = GreenwichMeanSiderealDeg(s.julianDate) + v.longitude;
                up = {CosD(v.latitude) * CosD(lst), CosD(v.latitude) * SinD(lst), SinD(v.latitude)};
            }
            const double expected = SunDirection(ModelSunMoonEquatorial(s), up);
            const Seen seen = Look(Draw(moment, dir.filePath("m.png").toStdString()));
            const std::string id = std::string(v.id) + " " + c.id;
            EXPECT_NEAR(Wrap180(seen.limbAngle - expected), 0, kLimbToleranceDeg) << id;
            worst = std::max(worst, std::fabs(Wrap180(seen.limbAngle - expected)));
        }
    }
    std::cout << "worst bright-limb error: " << worst << " degrees\n";
}

// An evening crescent lies tilted: in Berlin its bright limb points down and to
// the right, to the Sun set in the west; in Sydney, facing north, down and left.
TEST(CliMoonTest, EveningCrescentTiltsByHemisphere) {
    const struct {
        const char* id;
        std::vector<std::string> args;
        double fromDeg, toDeg;  // the bright limb's angle from up, counterclockwise
    } kCases[] = {
        {"3.1 Berlin 20:00", {"--date", "2025-03-31", "--hour", "20", "--tz", "2", "--place", "52.52,13.405"}, 180, 270},
        {"3.2 Sydney 19:30", {"--date", "2025-03-31", "--hour", "19", "--minute", "30", "--tz", "11", "--place", "-33.87,151.21"}, 90, 180},
        {"3.3 north up", {"--date", "2025-03-31", "--hour", "20", "--tz", "2"}, 225, 315},
    };
    QTemporaryDir dir;
    for (const auto& c : kCases) {
        const Seen seen = Look(Draw(c.args, dir.filePath("m.png").toStdString(), 256));
        EXPECT_GT(seen.limbAngle, c.fromDeg) << c.id;
        EXPECT_LT(seen.limbAngle, c.toDeg) << c.id;
    }
}

// Transparent outside the disc, opaque inside; every pixel of the disc (but for
// the antialiased terminator's) lit light or dark.
TEST(CliMoonTest, TransparencyOpacityAndLuminance) {
    QTemporaryDir dir;
    for (const int size : {16, 101, 512}) {
        for (const PhaseCase& c : {kPhases[0], kPhases[2], kPhases[4], kPhases[6]}) {
            const QImage image = Draw(MomentArgs(c), dir.filePath("m.png").toStdString(), size)
                                     .convertToFormat(QImage::Format_ARGB32);
            const std::string id = std::to_string(size) + " " + c.id;
            ASSERT_EQ(image.size(), QSize(size, size)) << id;
            const double centre = size / 2.0;
            const double r = size / 2.0;
            long inside = 0, between = 0;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const double d = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
                    const QRgb p = image.pixel(x, y);
                    if (d > r + 0.75) {
                        EXPECT_EQ(qAlpha(p), 0) << id << " at " << x << "," << y;
                    }
                    if (d > r - 1.5) continue;
                    EXPECT_EQ(qAlpha(p), 255) << id << " at " << x << "," << y;
                    ++inside;
                    const double lum = Luminance(p);
                    if (lum > kMaxDarkLuminance && lum < kMinLitLuminance) ++between;
                }
            }
            // Only the terminator's pixels, a line across the disc.
            EXPECT_LE(between, 3 * size) << id;
            EXPECT_GT(inside, 0) << id;
        }
    }
    // The new Moon is dark, the full Moon light, in the middle of the disc.
    const QImage dark = Draw(MomentArgs(kPhases[0]), dir.filePath("new.png").toStdString(), 64);
    const QImage light = Draw(MomentArgs(kPhases[6]), dir.filePath("full.png").toStdString(), 64);
    EXPECT_LE(Luminance(dark.pixel(32, 32)), kMaxDarkLuminance);
    EXPECT_GT(Luminance(dark.pixel(32, 32)), 0.005);  // earthshine: not black
    EXPECT_GE(Luminance(light.pixel(32, 32)), kMinLitLuminance);
}

TEST(CliMoonTest, BadInput) {
    QTemporaryDir dir;
    const std::string png = dir.filePath("m.png").toStdString();
    const struct {
        const char* id;
        std::vector<std::string> args;
        const char* message;
    } kCases[] = {
        {"4.1 size too small", {"moon", "--size", "15", "--out", png}, "size 15 is outside 16 to 4096"},
        {"4.2 size too large", {"moon", "--size", "4097", "--out", png}, "size 4097 is outside 16 to 4096"},
        {"4.3 size not a number", {"moon", "--size", "big", "--out", png}, "is not a whole number"},
        {"4.4 no --out", {"moon", "--date", "2025-04-01"}, "option --out is required"},
        {"4.5 other format", {"moon", "--out", dir.filePath("m.bmp").toStdString()}, "must end in .png or .svg"},
        {"4.6 bad place", {"moon", "--out", png, "--place", "95,10"}, "latitude"},
        {"4.7 bad date", {"moon", "--out", png, "--date", "2025-02-30"}, "day 30 does not exist"},
    };
    for (const auto& c : kCases) {
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.status, 2) << c.id;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.id << ": " << r.err;
        EXPECT_EQ(LineCount(r.err), 1) << c.id;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(png))) << c.id;
    }
}

}  // namespace
