// A damaged copy of the DE431 files is refused, never read as a wrong place.
// Every read of the files goes through CalcFromFiles (SwissEphemeris.h): the
// library's verdict, the Moon and the Sun against their analytical theories and
// the bounds of their motion. A refusal names the file at fault. The intact files
// pass every check over 1900-2100.
#include <gtest/gtest.h>

#include <swephexp.h>

#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ephemeris/EphemerisPositionSource.h"
#include "ephemeris/MoonHorizonSource.h"
#include "ephemeris/SwissEphemeris.h"
#include "tests/ephemeris/DamagedEphemeris.h"

namespace {

namespace fs = std::filesystem;
using ephemeris::EphemerisUnavailable;
using testing_ephemeris::Damage;

bool HaveFiles() { return ephemeris::EphemerisFilesProblem(ephemeris::kDefaultEphemerisDir).empty(); }

#define REQUIRE_FILES()                                                                           \
    if (!HaveFiles()) GTEST_SKIP() << "no ephemeris files in " << ephemeris::kDefaultEphemerisDir \
                                   << " (Debian package swe-basic-data)"

constexpr int kFlags[] = {SEFLG_SWIEPH | SEFLG_SPEED, SEFLG_SWIEPH | SEFLG_SPEED | SEFLG_EQUATORIAL,
                          SEFLG_SWIEPH | SEFLG_SPEED | SEFLG_TRUEPOS};

// Every answer of the intact files passes the checks: the Moon every 2.37 days
// and the Sun every 7.3 (so that each hour of the day comes in turn), in the
// three frames the program asks for, from 1900 to 2100. (The bounds were taken
// from 1800 to 2400, the Moon every 6 hours.)
TEST(DamagedEphemeris, IntactFilesPassEveryCheck) {
    REQUIRE_FILES();
    ephemeris::UseEphemerisFolder(ephemeris::kDefaultEphemerisDir);
    const struct {
        int body;
        double stepDays;
    } bodies[] = {{SE_MOON, 2.37}, {SE_SUN, 7.3}};
    long calls = 0;
    for (const auto& b : bodies) {
        for (double jd = 2415020.5; jd < 2488069.5; jd += b.stepDays) {
            for (const int flags : kFlags) {
                double out[6];
                std::string reason;
                ASSERT_TRUE(ephemeris::CalcFromFiles(jd, b.body, flags, out, reason))
                    << "body " << b.body << " flags " << flags << " JD " << jd << ": " << reason;
                ++calls;
            }
        }
    }
    std::printf("%ld answers of the intact files, all passed\n", calls);
}

class DamagedCopies : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!HaveFiles()) return;
        root_ = new QTemporaryDir;
        for (const Damage damage : {Damage::MiddleTenthRandom, Damage::ScatteredBytes, Damage::Truncated})
            testing_ephemeris::MakeDamagedCopy(ephemeris::kDefaultEphemerisDir, Folder(damage), damage);
    }
    static void TearDownTestSuite() {
        delete root_;
        root_ = nullptr;
    }
    static fs::path Folder(Damage damage) {
        return fs::path(root_->path().toStdString()) / ("damage" + std::to_string(static_cast<int>(damage)));
    }

    static QTemporaryDir* root_;
};
QTemporaryDir* DamagedCopies::root_ = nullptr;

// Each answer from a damaged semo_18.se1 is either refused, with the reason
// naming that file, or within the checks' tolerance of the intact file's (the
// damage left that segment whole, or nearly). The Moon in the three frames at
// instants over the damaged years.
TEST_F(DamagedCopies, AnswersAreRefusedOrRight) {
    REQUIRE_FILES();
    constexpr double kAcceptedDegrees = 0.02;  // the theory's tolerance and its own error
    constexpr double kAcceptedDistanceFraction = 5e-4;
    const struct {
        const char* id;
        Damage damage;
        double fromJd, toJd, stepDays;
    } cases[] = {
        {"17.1 middle tenth random", Damage::MiddleTenthRandom, 2473000.5, 2490000.5, 1.1},  // 2059-2105
        {"17.2 scattered bytes", Damage::ScatteredBytes, 2415020.5, 2488069.5, 2.9},         // 1900-2100
        {"17.3 truncated", Damage::Truncated, 2415020.5, 2488069.5, 73.1},
    };
    for (const auto& c : cases) {
        const std::string file = (Folder(c.damage) / "semo_18.se1").string();
        std::vector<double> instants;
        for (double jd = c.fromJd; jd < c.toJd; jd += c.stepDays) instants.push_back(jd);
        std::vector<std::array<double, 6>> intact(instants.size() * 3);
        ephemeris::UseEphemerisFolder(ephemeris::kDefaultEphemerisDir);
        for (std::size_t i = 0; i < instants.size(); ++i) {
            for (int f = 0; f < 3; ++f) {
                double out[6];
                std::string reason;
                ASSERT_TRUE(ephemeris::CalcFromFiles(instants[i], SE_MOON, kFlags[f], out, reason)) << reason;
                std::copy(out, out + 6, intact[i * 3 + f].begin());
            }
        }
        ephemeris::UseEphemerisFolder(Folder(c.damage).string());
        long refused = 0;
        long accepted = 0;
        double worst = 0;
        for (std::size_t i = 0; i < instants.size(); ++i) {
            for (int f = 0; f < 3; ++f) {
                double out[6];
                std::string reason;
                if (!ephemeris::CalcFromFiles(instants[i], SE_MOON, kFlags[f], out, reason)) {
                    ++refused;
                    EXPECT_NE(reason.find(file), std::string::npos) << c.id << " JD " << instants[i] << ": " << reason;
                    EXPECT_EQ(reason.find("sepl_18.se1"), std::string::npos) << c.id << ": " << reason;
                    EXPECT_EQ(reason.find('\n'), std::string::npos) << c.id << ": " << reason;
                    continue;
                }
                ++accepted;
                const std::array<double, 6>& good = intact[i * 3 + f];
                const double apart = std::hypot(std::remainder(out[0] - good[0], 360.0) * std::cos(good[1] * 3.14159265 / 180),
                                                out[1] - good[1]);
                EXPECT_LE(apart, kAcceptedDegrees) << c.id << " JD " << instants[i] << " flags " << kFlags[f];
                EXPECT_LE(std::fabs(out[2] - good[2]), kAcceptedDistanceFraction * good[2])
                    << c.id << " JD " << instants[i] << " flags " << kFlags[f];
                worst = std::max(worst, apart);
            }
        }
        EXPECT_GT(refused, 0) << c.id;
        std::printf("%s: %ld refused, %ld accepted, worst accepted %.4f degrees off\n", c.id, refused, accepted, worst);
    }
    ephemeris::UseEphemerisFolder(ephemeris::kDefaultEphemerisDir);
}

// The readers of the files refuse a damaged copy with one line naming it, on a
// day whose positions the library gives without a word: the horizon (at Berlin,
// the middle tenth randomised, 10 January 2065) and the curves. A truncated copy
// is refused when opened, named as the file it is.
TEST_F(DamagedCopies, ReadersNameTheFile) {
    REQUIRE_FILES();
    const Place berlin{52.5, 13.4, 0};
    const double day = 2475295.5;  // 2065-01-10 0h UT
    {
        const std::string file = (Folder(Damage::MiddleTenthRandom) / "semo_18.se1").string();
        // The library itself reads the day's nodes without a word.
        ephemeris::UseEphemerisFolder(Folder(Damage::MiddleTenthRandom).string());
        double out[6];
        char error[AS_MAXCH] = "";
        ASSERT_GE(swe_calc_ut(day, SE_MOON, SEFLG_SWIEPH | SEFLG_SPEED | SEFLG_EQUATORIAL, out, error), 0);
        ASSERT_STREQ(error, "");

        const ephemeris::MoonHorizonSource horizon(Folder(Damage::MiddleTenthRandom).string(), berlin);
        try {
            horizon.EventsBetween(day, day + 1);
            ADD_FAILURE() << "horizon: the damaged day was read";
        } catch (const EphemerisUnavailable& e) {
            EXPECT_NE(std::string(e.what()).find(file + " is damaged"), std::string::npos) << e.what();
        }
        EXPECT_THROW(horizon.AltitudeAt(day + 0.5), EphemerisUnavailable);
        const ephemeris::EphemerisPositionSource curves(Folder(Damage::MiddleTenthRandom).string());
        try {
            curves.Interpolated(day + 0.5);
            ADD_FAILURE() << "curves: the damaged day was read";
        } catch (const EphemerisUnavailable& e) {
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
        }
    }
    {
        const std::string file = (Folder(Damage::Truncated) / "semo_18.se1").string();
        const std::string expected = file + " is damaged: its header records";
        try {
            const ephemeris::MoonHorizonSource horizon(Folder(Damage::Truncated).string(), berlin);
            ADD_FAILURE() << "horizon: the truncated file was opened";
        } catch (const EphemerisUnavailable& e) {
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find("sepl_18.se1 is damaged"), std::string::npos) << e.what();
        }
        try {
            const ephemeris::EphemerisPositionSource curves(Folder(Damage::Truncated).string());
            ADD_FAILURE() << "curves: the truncated file was opened";
        } catch (const EphemerisUnavailable& e) {
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
        }
    }
    ephemeris::UseEphemerisFolder(ephemeris::kDefaultEphemerisDir);
}

// Over four months where the damage begins, the horizon gives, day by day,
// either a refusal naming the file or the intact file's events (within seconds:
// what the checks let through is within their tolerance).
TEST_F(DamagedCopies, HorizonDaysAreRefusedOrRight) {
    REQUIRE_FILES();
    constexpr double kToleranceSeconds = 10;
    const Place berlin{52.5, 13.4, 0};
    const std::string file = (Folder(Damage::MiddleTenthRandom) / "semo_18.se1").string();
    const ephemeris::MoonHorizonSource good(ephemeris::kDefaultEphemerisDir, berlin);
    const ephemeris::MoonHorizonSource damaged(Folder(Damage::MiddleTenthRandom).string(), berlin);
    int refused = 0;
    int same = 0;
    for (double day = 2474784.5; day < 2474904.5; day += 1) {  // 2063-08-15 to 2063-12-13
        const HorizonSpan expected = good.EventsBetween(day, day + 1);
        HorizonSpan got;
        try {
            got = damaged.EventsBetween(day, day + 1);
        } catch (const EphemerisUnavailable& e) {
            ++refused;
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
            continue;
        }
        ++same;
        ASSERT_EQ(got.events.size(), expected.events.size()) << "JD " << day;
        for (std::size_t i = 0; i < got.events.size(); ++i) {
            EXPECT_EQ(got.events[i].kind, expected.events[i].kind) << "JD " << day;
            EXPECT_NEAR(got.events[i].jdUt, expected.events[i].jdUt, kToleranceSeconds / 86400) << "JD " << day;
        }
    }
    EXPECT_GT(refused, 20);
    EXPECT_GT(same, 20);
    std::printf("%d days refused, %d the same\n", refused, same);
}

}  // namespace
