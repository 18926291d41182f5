// The phase facts in ephemeris mode: the illuminated fraction against the
// library's own phase angle (swe_pheno_ut), and the age against the New Moons
// that the generator wrote into moon.db from the same files.
#include <gtest/gtest.h>

#include <swephexp.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "astro/DayNumbers.h"
#include "astro/MoonPhase.h"
#include "ephemeris/EphemerisPositionSource.h"
#include "events/DayEvents.h"
#include "tests/events/EventFixtures.h"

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

// The instant (JD, UT) at which the source's elongation reaches angleDeg, near
// guessJdUt: steps of the mean motion, to well within the model's minute.
double PhaseInstant(const ChartState& source, double angleDeg, double guessJdUt) {
    constexpr double kMeanDegreesPerDay = 12.190749;
    double t = guessJdUt;
    for (int pass = 0; pass < 40; ++pass) {
        const double error = std::fmod(ElongationAtUt(source, t) - angleDeg + 540, 360.0) - 180;
        t -= error / kMeanDegreesPerDay;
    }
    return t;
}

// The name the More list gives the local day year-month-day of state's clock
// and source: the phase line up to its first comma.
std::string ListedName(const ChartState& state, const CivilDate& day) {
    ChartState s = state;
    s.year = day.year;
    s.month = static_cast<std::int16_t>(day.month);
    s.day = static_cast<std::int16_t>(day.day);
    const LocalDaySpan span = LocalDayUt(s, day.year, day.month, day.day);
    const std::string line = MoonPhaseLine(s, span.startUt, span.endUt);
    return line.substr(0, line.find(','));
}

// A principal phase that moon.db lists within minutes of local midnight names the
// day it lists it on, whichever side of midnight the source's own instant falls
// (the model's instants lie minutes from the ephemeris's); the other day takes the
// name of its quarter. Without the file the source decides. In both modes.
TEST(MoonPhaseEphemerisTest, ListedPhaseNamesItsDayOnEitherSideOfMidnight) {
    struct Mode {
        const char* id;
        std::shared_ptr<const PositionSource> source;  // null: the model
    };
    std::vector<Mode> modes = {{"model", nullptr}};
    if (const auto source = DebianSource()) {
        modes.push_back({"ephemeris", source});
    } else {
        std::printf("no ephemeris files (Debian package swe-basic-data): the model's cases only\n");
    }
    // January 2024's lunation: the source's instant is found near each guess.
    const struct {
        double angleDeg;
        const char* table;
        const char* letter;
        const char* name;
        const char* before;  // the day before the listed one
        const char* after;   // the day after it
        double guessJdUt;
    } kPhases[] = {
        {0, "fullnew", "'N'", "New Moon", "Waning Crescent", "Waxing Crescent", 2460321.0},
        {90, "quarters", "'F'", "First Quarter", "Waxing Crescent", "Waxing Gibbous", 2460327.7},
        {180, "fullnew", "'F'", "Full Moon", "Waxing Gibbous", "Waning Gibbous", 2460335.2},
        {270, "quarters", "'L'", "Last Quarter", "Waning Gibbous", "Waning Crescent", 2460343.6},
    };
    constexpr double kListedFromMidnightDays = 3.0 / 1440;
    for (const Mode& mode : modes) {
        ChartState source;
        source.positionSource = mode.source;
        for (const auto& p : kPhases) {
            const double instant = PhaseInstant(source, p.angleDeg, p.guessJdUt);
            const double utHour = (instant - kUnixEpochJd - std::floor(instant - kUnixEpochJd)) * 24;
            // s.1: the source's instant in the first hour of the local day, the
            // listed one 3 minutes before its midnight; s.2: the source's in the
            // last hour, the listed one 3 minutes after the next midnight.
            for (const bool listedBefore : {true, false}) {
                const std::string id = std::string(mode.id) + " " + p.name + (listedBefore ? " s.1" : " s.2");
                int tz = (listedBefore ? 0 : 23) - static_cast<int>(std::floor(utHour));
                if (tz < -12) tz += 24;
                if (tz > 12) tz -= 24;
                const std::int64_t sourceDay = static_cast<std::int64_t>(std::floor(instant + tz / 24.0 - kUnixEpochJd));
                const std::int64_t listedDay = listedBefore ? sourceDay - 1 : sourceDay + 1;
                const double midnightUt = kUnixEpochJd + (listedBefore ? sourceDay : listedDay) - tz / 24.0;
                const double listedUt = midnightUt + (listedBefore ? -kListedFromMidnightDays : kListedFromMidnightDays);

                TempFolder folder;
                WriteDatabase(folder / "moon.db", kMoonSchema + EventRowSql(p.table, listedUt, p.letter, "'370000 km'"));
                WriteDatabase(folder / "planets.db", kPlanetsSchema);
                ChartState state;
                state.positionSource = mode.source;
                state.tzOffset = static_cast<float>(tz);
                // Without the file the source puts the phase on its own day.
                EXPECT_EQ(ListedName(state, CivilFromDays(sourceDay)), p.name) << id << " (source alone)";
                EXPECT_NE(ListedName(state, CivilFromDays(listedDay)), p.name) << id << " (source alone)";
                OpenEventDatabases(state, folder.str());
                const std::string before = listedBefore ? p.name : p.before;
                const std::string after = listedBefore ? p.after : p.name;
                EXPECT_EQ(ListedName(state, CivilFromDays(std::min(sourceDay, listedDay))), before) << id;
                EXPECT_EQ(ListedName(state, CivilFromDays(std::max(sourceDay, listedDay))), after) << id;
                CloseEventDatabases(state);
            }
        }
    }
}

}  // namespace
