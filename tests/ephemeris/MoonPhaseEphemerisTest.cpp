// The phase facts in ephemeris mode: the illuminated fraction against the
// library's own phase angle (swe_pheno_ut), and the age against the New Moons
// that the generator wrote into moon.db from the same files.
#include <gtest/gtest.h>

#include <swephexp.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "astro/MoonPhase.h"
#include "ephemeris/EphemerisPositionSource.h"

namespace {

// The interpolated positions against direct calls: well below what a list shows.
constexpr double kIlluminationTolerancePoints = 0.01;
constexpr double kAgeToleranceDays = 2.0 / 1440;

std::shared_ptr<const ephemeris::EphemerisPositionSource> DebianSource() {
    if (!ephemeris::EphemerisFilesProblem(ephemeris::kDefaultEphemerisDir).empty()) return nullptr;
    static const auto source =
        std::make_shared<const ephemeris::EphemerisPositionSource>(ephemeris::kDefaultEphemerisDir);
    return source;
}

TEST(MoonPhaseEphemerisTest, IlluminationAgreesWithTheLibrarysPhaseAngle) {
    const auto source = DebianSource();
    if (!source) GTEST_SKIP() << "no ephemeris files (Debian package swe-basic-data)";
    ChartState state;
    state.positionSource = source;
    double worst = 0;
    // Every 37 hours over a few lunations of three centuries.
    for (const double firstJd : {2415020.5, 2451544.5, 2488069.5}) {
        for (int step = 0; step < 60; ++step) {
            const double jdUt = firstJd + step * 37.0 / 24;
            const double percent = DescribeMoonPhase(state, jdUt, jdUt - 0.5, jdUt + 0.5).illuminationPercent;
            char error[256] = "";
            double attributes[20] = {};
            swe_set_ephe_path(const_cast<char*>(ephemeris::kDefaultEphemerisDir));
            ASSERT_GE(swe_pheno_ut(jdUt, SE_MOON, SEFLG_SWIEPH, attributes, error), 0) << error;
            const double libraryPercent = (1 + std::cos(attributes[0] * M_PI / 180)) / 2 * 100;
            EXPECT_NEAR(percent, libraryPercent, kIlluminationTolerancePoints) << "JD " << jdUt;
            worst = std::fmax(worst, std::fabs(percent - libraryPercent));
        }
    }
    std::printf("worst illumination difference from swe_pheno_ut: %.4f points\n", worst);
}

TEST(MoonPhaseEphemerisTest, AgeCountsFromTheEphemerisNewMoon) {
    const auto source = DebianSource();
    if (!source) GTEST_SKIP() << "no ephemeris files (Debian package swe-basic-data)";
    ChartState state;
    state.positionSource = source;
    // New Moon 2000-01-06 18:13:38 UT, as selwick-events finds it with direct
    // calls (moon.db); the interpolated search lands within its minute rounding.
    const struct {
        const char* id;
        double newMoonUt;
    } kCases[] = {
        {"e.1 2000-01-06 18:13:38", 2451550.25946759},
    };
    for (const auto& c : kCases) {
        for (const double after : {0.3, 7.0, 29.2}) {
            const double at = c.newMoonUt + after;
            EXPECT_NEAR(DescribeMoonPhase(state, at, at - 0.5, at + 0.5).ageDays, after, kAgeToleranceDays)
                << c.id << " + " << after << " days";
        }
    }
}

}  // namespace
