// The ephemeris source: its interpolation against direct library calls, what it
// writes into the state, where it looks for the files, and its refusals.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "astro/DayNumbers.h"
#include "astro/ModelPositionSource.h"
#include "ephemeris/EphemerisPositionSource.h"

namespace {

using ephemeris::EphemerisPositionSource;
using ephemeris::EphemerisUnavailable;
using ephemeris::MoonValues;

// The source over Debian's files, or null (the test skips) when they are missing.
std::shared_ptr<const EphemerisPositionSource> DebianSource() {
    if (!ephemeris::EphemerisFilesProblem(ephemeris::kDefaultEphemerisDir).empty()) return nullptr;
    static const auto source = std::make_shared<const EphemerisPositionSource>(ephemeris::kDefaultEphemerisDir);
    return source;
}

#define REQUIRE_EPHEMERIS(source)                                                            \
    const auto source = DebianSource();                                                      \
    if (!source) GTEST_SKIP() << "no ephemeris files in " << ephemeris::kDefaultEphemerisDir \
                              << " (Debian package swe-basic-data)"

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

double AngleDifference(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

// Over 35 days in each of three years spread across the chart's range, at 47
// minutes apart (never on a node), the interpolated values stay within a few
// millionths of a degree and a few metres of the library's own.
TEST(EphemerisSource, InterpolationAgreesWithDirectCalls) {
    REQUIRE_EPHEMERIS(source);
    const double starts[] = {2415020.5 /* 1900-01-01 */, 2451544.5 /* 2000-01-01 */,
                             2488048.5 /* 2100-11-01 */};
    double worst[4] = {0, 0, 0, 0};
    for (const double start : starts) {
        for (double jd = start; jd < start + 35; jd += 47.0 / 1440) {
            const MoonValues i = source->Interpolated(jd);
            const MoonValues d = source->Direct(jd);
            ASSERT_GE(i.phaseAngle, 0.0);
            ASSERT_LT(i.phaseAngle, 360.0);
            worst[0] = std::max(worst[0], std::fabs(AngleDifference(i.phaseAngle, d.phaseAngle)));
            worst[1] = std::max(worst[1], std::fabs(i.distanceAu - d.distanceAu));
            worst[2] = std::max(worst[2], std::fabs(i.declination - d.declination));
            worst[3] = std::max(worst[3], std::fabs(i.latitude - d.latitude));
        }
    }
    std::printf(
        "interpolation error (max abs): phase %.3g deg, distance %.3g AU, declination %.3g deg, "
        "latitude %.3g deg\n",
        worst[0], worst[1], worst[2], worst[3]);
    EXPECT_LT(worst[0], 1e-4);
    EXPECT_LT(worst[1], 1e-10);
    EXPECT_LT(worst[2], 1e-4);
    EXPECT_LT(worst[3], 5e-5);
}

// The phase angle runs through New Moon (360 to 0) without a jump in the
// interpolation, and the values repeat to the bit once the cache is gone.
TEST(EphemerisSource, NewMoonWrapAndCacheRepeat) {
    REQUIRE_EPHEMERIS(source);
    const double newMoon = 2455300.5 + 12.0 / 24 + 29.0 / 1440;  // 2010-04-14 12:29 UT
    const MoonValues before = source->Interpolated(newMoon - 0.01);
    const MoonValues after = source->Interpolated(newMoon + 0.01);
    EXPECT_GT(before.phaseAngle, 359.0);
    EXPECT_LT(after.phaseAngle, 1.0);

    const MoonValues first = source->Interpolated(newMoon + 0.3);
    source->ClearCache();
    const MoonValues again = source->Interpolated(newMoon + 0.3);
    EXPECT_EQ(first.phaseAngle, again.phaseAngle);
    EXPECT_EQ(first.distanceAu, again.distanceAu);
    EXPECT_EQ(first.declination, again.declination);
    EXPECT_EQ(first.latitude, again.latitude);
}

// Compute takes the state's local moment through its clock to UT, as the model
// does, and writes the day number and the four positions, nothing else.
TEST(EphemerisSource, ComputeWritesThePositionOfTheStateMoment) {
    REQUIRE_EPHEMERIS(source);
    const struct {
        const char* id;
        float tzOffset;
        int hour, minute;
    } cases[] = {{"UT", 0, 5, 0}, {"+5:30, minutes past 59", 5.5F, 3, 127}, {"-8, hours past 23", -8, 30, 0}};
    for (const auto& c : cases) {
        ChartState s;
        s.year = 2010;
        s.month = 4;
        s.day = 9;
        s.hour = c.hour;
        s.minute = c.minute;
        s.tzOffset = c.tzOffset;
        s.julianDate = 123;
        s.phaseText = "kept";
        s.positionSource = source;
        PositionSourceOf(s).Compute(s);
        EXPECT_EQ(s.dayNumber, DayNumber(s)) << c.id;
        // The Julian date holds the instant to about 40 microseconds.
        const MoonValues v = source->Interpolated(2451543.5 + s.dayNumber);
        EXPECT_NEAR(s.phaseAngle, v.phaseAngle, 1e-7) << c.id;
        EXPECT_NEAR(s.moonDistance, v.distanceAu, 1e-13) << c.id;
        EXPECT_NEAR(s.moonDeclination, v.declination, 1e-7) << c.id;
        EXPECT_NEAR(s.moonLatitude, v.latitude, 1e-7) << c.id;
        EXPECT_EQ(s.julianDate, 123) << c.id;
        EXPECT_EQ(s.phaseText, "kept") << c.id;
        // Near the model's values: a bound for gross faults, not a check of either.
        ChartState m = s;
        m.positionSource.reset();
        PositionSourceOf(m).Compute(m);
        EXPECT_NEAR(AngleDifference(m.phaseAngle, s.phaseAngle), 0, 1.0) << c.id;
        EXPECT_NEAR(m.moonDistance, s.moonDistance, 5e-6) << c.id;
        EXPECT_NEAR(m.moonDeclination, s.moonDeclination, 0.5) << c.id;
    }
    EXPECT_EQ(source->TitleNote(), " (ephemeris)");
    EXPECT_EQ(ModelPositionSource::Instance().TitleNote(), "");
}

TEST(EphemerisSource, FolderComesFromTheEnvironment) {
    {
        const ScopedEnv env(ephemeris::kEphemerisDirVariable, "/somewhere/ephe");
        EXPECT_EQ(ephemeris::EphemerisFolder(), "/somewhere/ephe");
    }
    {
        const ScopedEnv env(ephemeris::kEphemerisDirVariable, "");
        EXPECT_EQ(ephemeris::EphemerisFolder(), ephemeris::kDefaultEphemerisDir);
    }
    {
        const ScopedEnv env(ephemeris::kEphemerisDirVariable, nullptr);
        EXPECT_EQ(ephemeris::EphemerisFolder(), ephemeris::kDefaultEphemerisDir);
    }
}

// Without the DE431 files, or with files the library cannot read, the source is
// refused with one line naming the package; the library's built-in theory never
// stands in. A good folder serves again afterwards.
TEST(EphemerisSource, RefusesWithoutTheFiles) {
    namespace fs = std::filesystem;
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const fs::path base = root.path().toStdString();
    const bool haveFiles = DebianSource() != nullptr;

    fs::create_directories(base / "empty");
    fs::create_directories(base / "planets-only");
    fs::create_directories(base / "damaged");
    if (haveFiles)
        fs::create_symlink(fs::path(ephemeris::kDefaultEphemerisDir) / "sepl_18.se1",
                           base / "planets-only" / "sepl_18.se1");
    else
        std::ofstream(base / "planets-only" / "sepl_18.se1") << "x";
    for (const char* name : {"sepl_18.se1", "semo_18.se1"})
        std::ofstream(base / "damaged" / name) << "not an ephemeris file\n";

    const struct {
        const char* id;
        fs::path folder;
        const char* named;  // a text the message must hold
    } cases[] = {
        {"no folder", base / "missing", "sepl_18.se1"},
        {"empty folder", base / "empty", "sepl_18.se1"},
        {"planet file only", base / "planets-only", "semo_18.se1"},
        {"damaged files", base / "damaged", "DE431"},
    };
    for (const auto& c : cases) {
        try {
            EphemerisPositionSource source(c.folder.string());
            ADD_FAILURE() << c.id << ": opened";
        } catch (const EphemerisUnavailable& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("swe-basic-data"), std::string::npos) << c.id << ": " << what;
            EXPECT_NE(what.find(c.named), std::string::npos) << c.id << ": " << what;
            EXPECT_EQ(what.find('\n'), std::string::npos) << c.id << ": " << what;
        }
        if (c.folder != base / "damaged") {
            EXPECT_FALSE(ephemeris::EphemerisFilesProblem(c.folder.string()).empty()) << c.id;
        }
    }
    if (haveFiles) {
        const EphemerisPositionSource again(ephemeris::kDefaultEphemerisDir);
        const MoonValues v = again.Direct(2451545.0);
        EXPECT_NEAR(v.distanceAu, 0.00269, 0.0001);
    }
}

}  // namespace
