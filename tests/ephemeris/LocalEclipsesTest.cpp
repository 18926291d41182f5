// Eclipses at a place (MoonHorizonSource's SolarEclipseNear and LunarEclipseNear):
// contacts, kinds and what the place sees, against published local circumstances
// and against the library's own local searches (swe_sol_eclipse_when_loc and
// swe_lun_eclipse_when_loc, which find the contacts by their own iteration and the
// horizon by swe_rise_trans).
#include <gtest/gtest.h>

#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ephemeris/EphemerisPositionSource.h"
#include "ephemeris/MoonHorizonSource.h"
#include "ephemeris/SwissEphemeris.h"

namespace {

using ephemeris::MoonHorizonSource;
using Visibility = LocalEclipse::Visibility;

constexpr double kSecondsPerDay = 86400;
// Published contacts are given to the minute (or the second); the shadow's
// conventions differ more for lunar eclipses.
constexpr double kSolarToleranceSeconds = 60;
constexpr double kLunarToleranceSeconds = 120;

bool HaveFiles() { return ephemeris::EphemerisFilesProblem(ephemeris::kDefaultEphemerisDir).empty(); }

#define REQUIRE_FILES()                                                                           \
    if (!HaveFiles()) GTEST_SKIP() << "no ephemeris files in " << ephemeris::kDefaultEphemerisDir \
                                   << " (Debian package swe-basic-data)"

// The Julian date (UT) of a UT date and time.
double Ut(int year, int month, int day, int hour, int minute, int second = 0) {
    return swe_julday(year, month, day, hour + minute / 60.0 + second / 3600.0, SE_GREG_CAL);
}

const char* VisibilityName(Visibility v) {
    return v == Visibility::Whole ? "whole" : v == Visibility::Partly ? "partly"
                                                                      : "no";
}

std::string ClockText(double jdUt) {
    if (jdUt == 0) return "-";
    int year, month, day, hour, minute;
    double second;
    swe_jdut1_to_utc(jdUt, SE_GREG_CAL, &year, &month, &day, &hour, &minute, &second);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02.0f", hour, minute, std::floor(second));
    return text;
}

struct Contact {
    const char* name;
    double LocalEclipse::*field;
    double publishedUt;
};

struct NamedPlace {
    const char* name;
    Place place;
};

const Place kDallas{32.7767, -96.797, 139};
const Place kIndianapolis{39.7684, -86.1581, 218};
const Place kMadrid{40.4168, -3.7038, 650};
const Place kACoruna{43.3623, -8.4115, 20};
const Place kBilbao{43.263, -2.935, 19};
const Place kReykjavik{64.1466, -21.9426, 0};
const Place kMoscow{55.7558, 37.6173, 150};
const Place kBarcelona{41.3874, 2.1686, 12};
const Place kValladolid{41.6523, -4.7245, 690};
const Place kNewYork{40.7128, -74.006, 0};

// The New Moons and Full Moons of the eclipses (UT), as moon.db gives them.
const double kNewMoon2024Apr08 = Ut(2024, 4, 8, 18, 21);
const double kNewMoon2026Aug12 = Ut(2026, 8, 12, 17, 37);
const double kFullMoon2025Sep07 = Ut(2025, 9, 7, 18, 9);
const double kFullMoon2025Mar14 = Ut(2025, 3, 14, 6, 55);
const double kFullMoon2026Mar03 = Ut(2026, 3, 3, 11, 38);

// Solar eclipses at a place against published local circumstances, contacts in UT
// within a minute:
//  - 8 April 2024, NASA, "Where & When: 2024 Total Solar Eclipse" (science.nasa.gov),
//    partial and total eclipse begin: Dallas 12:23 and 1:40 p.m. CDT, Indianapolis
//    1:50 and 3:06 p.m. EDT; both see it whole, the Sun high. To the second for
//    downtown Dallas (FOX 4 Dallas-Fort Worth, "What time is the solar eclipse 2024
//    in Texas?", 8 April 2024): partial from 12:23:18 p.m., total 1:40:43 to
//    1:44:34 p.m., partial until 3:02:41 p.m. CDT;
//  - 12 August 2026, Instituto Geográfico Nacional, "Eclipse total de Sol, 12 de
//    agosto de 2026", from the province capitals (local time UT+2): Madrid begins
//    19:37, greatest 20:32 with 99% of the Sun covered, ends 21:24, the Sun setting
//    still eclipsed (as quoted by La Solana Media, 12 August 2025); A Coruña begins
//    19:30:51, totality 20:27:35 to 20:28:51 (76 s), greatest 20:28:13, ends
//    21:21:54, sunset 21:41 (La Opinión A Coruña, 29 January 2026); Bilbao greatest
//    about 20:28 (Sociedad de Ciencias Aranzadi, Deia, 5 January 2026); totality
//    over the western tip of Iceland, Reykjavik among it (NASA/Espenak, "Total Solar
//    Eclipse of 2026 Aug 12"), the Sun well up there.
TEST(LocalEclipsesTest, SolarAgainstPublishedCircumstances) {
    REQUIRE_FILES();
    const struct {
        const char* id;
        Place place;
        double newMoonUt;
        const char* kind;
        Visibility visibility;
        std::vector<Contact> contacts;
    } cases[] = {
        {"1.1 Dallas 2024", kDallas, kNewMoon2024Apr08, "total", Visibility::Whole, {{"first contact", &LocalEclipse::beginUt, Ut(2024, 4, 8, 17, 23, 18)}, {"second contact", &LocalEclipse::totalBeginUt, Ut(2024, 4, 8, 18, 40, 43)}, {"third contact", &LocalEclipse::totalEndUt, Ut(2024, 4, 8, 18, 44, 34)}, {"last contact", &LocalEclipse::endUt, Ut(2024, 4, 8, 20, 2, 41)}}},
        {"1.2 Indianapolis 2024", kIndianapolis, kNewMoon2024Apr08, "total", Visibility::Whole, {{"first contact", &LocalEclipse::beginUt, Ut(2024, 4, 8, 17, 50)}, {"second contact", &LocalEclipse::totalBeginUt, Ut(2024, 4, 8, 19, 6)}}},
        {"1.3 Madrid 2026", kMadrid, kNewMoon2026Aug12, "partial", Visibility::Partly, {{"first contact", &LocalEclipse::beginUt, Ut(2026, 8, 12, 17, 37)}, {"greatest", &LocalEclipse::maximumUt, Ut(2026, 8, 12, 18, 32)}, {"last contact", &LocalEclipse::endUt, Ut(2026, 8, 12, 19, 24)}}},
        {"1.4 A Coruña 2026", kACoruna, kNewMoon2026Aug12, "total", Visibility::Whole, {{"first contact", &LocalEclipse::beginUt, Ut(2026, 8, 12, 17, 30, 51)}, {"second contact", &LocalEclipse::totalBeginUt, Ut(2026, 8, 12, 18, 27, 35)}, {"greatest", &LocalEclipse::maximumUt, Ut(2026, 8, 12, 18, 28, 13)}, {"third contact", &LocalEclipse::totalEndUt, Ut(2026, 8, 12, 18, 28, 51)}, {"last contact", &LocalEclipse::endUt, Ut(2026, 8, 12, 19, 21, 54)}}},
        {"1.5 Bilbao 2026", kBilbao, kNewMoon2026Aug12, nullptr, Visibility::No, {{"greatest", &LocalEclipse::maximumUt, Ut(2026, 8, 12, 18, 28)}}},
        {"1.6 Reykjavik 2026", kReykjavik, kNewMoon2026Aug12, "total", Visibility::Whole, {}},
    };
    double worst = 0;
    for (const auto& c : cases) {
        const MoonHorizonSource horizon(ephemeris::kDefaultEphemerisDir, c.place);
        const LocalEclipse e = horizon.SolarEclipseNear(c.newMoonUt);
        ASSERT_TRUE(e.found) << c.id;
        EXPECT_FALSE(e.lunar) << c.id;
        if (c.kind) {
            EXPECT_EQ(e.kind, c.kind) << c.id;
        }
        // Bilbao lies on the edge of the path: its class is not asserted.
        if (c.visibility != Visibility::No) {
            EXPECT_EQ(std::string(VisibilityName(e.visibility)), VisibilityName(c.visibility)) << c.id;
        }
        for (const Contact& contact : c.contacts) {
            const double off = (e.*contact.field - contact.publishedUt) * kSecondsPerDay;
            worst = std::max(worst, std::fabs(off));
            EXPECT_LE(std::fabs(off), kSolarToleranceSeconds)
                << c.id << ": " << contact.name << " at " << ClockText(e.*contact.field) << " UT, published "
                << ClockText(contact.publishedUt);
        }
        std::printf("%s: %s, contacts %s %s %s %s %s, magnitude %.4f, obscuration %.4f, Sun %.1f°, seen %s-%s (%s)\n",
                    c.id, e.kind.c_str(), ClockText(e.beginUt).c_str(), ClockText(e.totalBeginUt).c_str(),
                    ClockText(e.maximumUt).c_str(), ClockText(e.totalEndUt).c_str(), ClockText(e.endUt).c_str(),
                    e.magnitude, e.obscuration, e.altitude, ClockText(e.seenFromUt).c_str(),
                    ClockText(e.seenUntilUt).c_str(), VisibilityName(e.visibility));
    }
    std::printf("worst contact against the published ones: %.0f s\n", worst);

    // Madrid: 99% of the Sun covered; A Coruña: 76 s of totality, the Sun 12° high.
    const LocalEclipse madrid = MoonHorizonSource(ephemeris::kDefaultEphemerisDir, kMadrid).SolarEclipseNear(kNewMoon2026Aug12);
    EXPECT_GE(madrid.obscuration, 0.99);
    EXPECT_LT(madrid.magnitude, 1.0);
    EXPECT_EQ(madrid.seenFromUt, madrid.beginUt);
    EXPECT_LT(madrid.seenUntilUt, madrid.endUt);  // sunset
    const LocalEclipse coruna = MoonHorizonSource(ephemeris::kDefaultEphemerisDir, kACoruna).SolarEclipseNear(kNewMoon2026Aug12);
    EXPECT_NEAR((coruna.totalEndUt - coruna.totalBeginUt) * kSecondsPerDay, 76, 3);
    EXPECT_NEAR(coruna.altitude, 12, 0.5);
    EXPECT_EQ(coruna.obscuration, 1.0);
    EXPECT_GT(coruna.magnitude, 1.0);
}

// When greatest eclipse falls below the horizon, the magnitude at greatest eclipse
// and the largest one seen are both kept, and differ. Moscow, 12 August 2026: the
// eclipse begins with the Sun low and greatest eclipse comes after sunset. The
// library's own search (swe_sol_eclipse_when_loc) moves greatest eclipse to its
// sunset of the Sun's lower limb and gives its magnitude there; the upper limb
// sets later, deeper into the eclipse.
TEST(LocalEclipsesTest, GreatestEclipseBelowTheHorizon) {
    REQUIRE_FILES();
    const LocalEclipse e = MoonHorizonSource(ephemeris::kDefaultEphemerisDir, kMoscow).SolarEclipseNear(kNewMoon2026Aug12);
    ASSERT_TRUE(e.found);
    EXPECT_EQ(VisibilityName(e.visibility), std::string("partly"));
    EXPECT_EQ(e.seenFromUt, e.beginUt);
    EXPECT_LT(e.seenUntilUt, e.maximumUt);
    EXPECT_LT(e.altitude, 0);

    ephemeris::UseEphemerisFolder(ephemeris::kDefaultEphemerisDir);
    double geopos[3] = {kMoscow.longitude, kMoscow.latitude, kMoscow.elevationMetres};
    double times[10] = {};
    double attributes[20] = {};
    char error[AS_MAXCH] = "";
    const int32 flags = swe_sol_eclipse_when_loc(kNewMoon2026Aug12 - 1, SEFLG_SWIEPH, geopos, times, attributes, 0, error);
    ASSERT_GT(flags, 0) << error;
    ASSERT_FALSE(flags & SE_ECL_MAX_VISIBLE);
    const double librarySunset = times[6];
    EXPECT_GT(e.seenUntilUt, librarySunset);
    EXPECT_LT((e.seenUntilUt - librarySunset) * kSecondsPerDay, 10 * 60);
    EXPECT_GT(e.seenMagnitude, attributes[0]);
    EXPECT_GT(e.magnitude, e.seenMagnitude + 0.3);
    std::printf("Moscow: greatest %.3f at %s UT (Sun %.1f°), largest seen %.3f at sunset %s UT; library %.3f at %s UT\n",
                e.magnitude, ClockText(e.maximumUt).c_str(), e.altitude, e.seenMagnitude,
                ClockText(e.seenUntilUt).c_str(), attributes[0], ClockText(librarySunset).c_str());
}

// Lunar eclipses against published circumstances, contacts within two minutes:
//  - 7 September 2025, Instituto Geográfico Nacional, "Eclipse total de Luna, 7 de
//    septiembre de 2025" (local time UT+2): partial phase 18:27 to 21:56, total 19:31
//    to 20:53, greatest 20:11:42; NASA (Espenak): penumbral phase 15:28 to 20:55 UT.
//    In Spain the Moon rises totally eclipsed except in western Galicia and the
//    Canary Islands, so the end of totality is seen and not its beginning; in
//    Barcelona the Moon rises at 20:12, just after greatest eclipse;
//  - 14 March 2025 (NASA/Espenak, "Total Lunar Eclipse of 2025 Mar 14"): seen whole
//    from the Americas; from Beijing and New Delhi not at all, the Moon rising
//    after the eclipse; Tokyo sees its last penumbral stage after moonrise;
//  - 3 March 2026 (NASA/Espenak, "Total Lunar Eclipse of 2026 Mar 03"): eastern North
//    America sees totality begin before the Moon sets.
TEST(LocalEclipsesTest, LunarAgainstPublishedCircumstances) {
    REQUIRE_FILES();
    const std::vector<Contact> september2025 = {
        {"penumbral begins", &LocalEclipse::beginUt, Ut(2025, 9, 7, 15, 28)},
        {"partial begins", &LocalEclipse::partialBeginUt, Ut(2025, 9, 7, 16, 27)},
        {"total begins", &LocalEclipse::totalBeginUt, Ut(2025, 9, 7, 17, 31)},
        {"greatest", &LocalEclipse::maximumUt, Ut(2025, 9, 7, 18, 11, 42)},
        {"total ends", &LocalEclipse::totalEndUt, Ut(2025, 9, 7, 18, 53)},
        {"partial ends", &LocalEclipse::partialEndUt, Ut(2025, 9, 7, 19, 56)},
        {"penumbral ends", &LocalEclipse::endUt, Ut(2025, 9, 7, 20, 55)},
    };
    const struct {
        const char* id;
        Place place;
        double fullMoonUt;
        Visibility visibility;
        const char* seenPhase;
        double seenFromUt;  // a published moonrise, or 0
        std::vector<Contact> contacts;
    } cases[] = {
        {"2.1 Barcelona 2025", kBarcelona, kFullMoon2025Sep07, Visibility::Partly, "total", Ut(2025, 9, 7, 18, 12),
         september2025},
        {"2.2 Valladolid 2025", kValladolid, kFullMoon2025Sep07, Visibility::Partly, "total", 0, september2025},
        {"2.3 New York 2025", kNewYork, kFullMoon2025Mar14, Visibility::Whole, "total", 0, {}},
        {"2.4 Mexico City 2025", {19.4326, -99.1332, 2240}, kFullMoon2025Mar14, Visibility::Whole, "total", 0, {}},
        {"2.5 Tokyo 2025", {35.6762, 139.6503, 0}, kFullMoon2025Mar14, Visibility::Partly, nullptr, 0, {}},
        {"2.6 Beijing 2025", {39.9042, 116.4074, 0}, kFullMoon2025Mar14, Visibility::No, nullptr, 0, {}},
        {"2.7 New Delhi 2025", {28.6139, 77.209, 0}, kFullMoon2025Mar14, Visibility::No, nullptr, 0, {}},
        {"2.8 New York 2026", kNewYork, kFullMoon2026Mar03, Visibility::Partly, "total", 0, {}},
    };
    for (const auto& c : cases) {
        const MoonHorizonSource horizon(ephemeris::kDefaultEphemerisDir, c.place);
        const LocalEclipse e = horizon.LunarEclipseNear(c.fullMoonUt);
        ASSERT_TRUE(e.found) << c.id;
        EXPECT_TRUE(e.lunar) << c.id;
        EXPECT_EQ(e.kind, "total") << c.id;
        EXPECT_EQ(VisibilityName(e.visibility), std::string(VisibilityName(c.visibility))) << c.id;
        if (c.seenPhase) {
            EXPECT_EQ(e.seenPhase, c.seenPhase) << c.id;
        }
        if (c.visibility == Visibility::No) {
            EXPECT_EQ(e.seenFromUt, 0) << c.id;
            EXPECT_EQ(e.seenPhase, "") << c.id;
        }
        if (c.seenFromUt != 0) {
            EXPECT_LE(std::fabs(e.seenFromUt - c.seenFromUt) * kSecondsPerDay, kLunarToleranceSeconds)
                << c.id << ": moonrise at " << ClockText(e.seenFromUt) << " UT, published " << ClockText(c.seenFromUt);
        }
        for (const Contact& contact : c.contacts) {
            EXPECT_LE(std::fabs(e.*contact.field - contact.publishedUt) * kSecondsPerDay, kLunarToleranceSeconds)
                << c.id << ": " << contact.name << " at " << ClockText(e.*contact.field) << " UT, published "
                << ClockText(contact.publishedUt);
        }
        std::printf("%s: umbral magnitude %.4f, Moon %.1f° at greatest, seen %s-%s (%s, %s)\n", c.id, e.magnitude,
                    e.altitude, ClockText(e.seenFromUt).c_str(), ClockText(e.seenUntilUt).c_str(),
                    VisibilityName(e.visibility), e.seenPhase.c_str());
    }
    // Tokyo sees only the end of the penumbral phase; New York in 2026 the first
    // part of totality, up to moonset.
    const LocalEclipse tokyo =
        MoonHorizonSource(ephemeris::kDefaultEphemerisDir, {35.6762, 139.6503, 0}).LunarEclipseNear(kFullMoon2025Mar14);
    EXPECT_GT(tokyo.seenFromUt, tokyo.maximumUt);
    EXPECT_EQ(tokyo.seenUntilUt, tokyo.endUt);
    const LocalEclipse newYork = MoonHorizonSource(ephemeris::kDefaultEphemerisDir, kNewYork).LunarEclipseNear(kFullMoon2026Mar03);
    EXPECT_EQ(newYork.seenFromUt, newYork.beginUt);
    EXPECT_GT(newYork.seenUntilUt, newYork.totalBeginUt);
    EXPECT_LT(newYork.seenUntilUt, newYork.totalEndUt);
    std::printf("New York 2026 sees %.0f%% of totality\n",
                100 * (newYork.seenUntilUt - newYork.totalBeginUt) / (newYork.totalEndUt - newYork.totalBeginUt));
}

// No eclipse within reach of an ordinary Full or New Moon, and none at a place the
// Moon's penumbra misses (Sydney, 12 August 2026).
TEST(LocalEclipsesTest, NoEclipse) {
    REQUIRE_FILES();
    const MoonHorizonSource berlin(ephemeris::kDefaultEphemerisDir, {52.52, 13.405, 0});
    EXPECT_FALSE(berlin.LunarEclipseNear(Ut(2026, 1, 3, 10, 3)).found);
    EXPECT_FALSE(berlin.SolarEclipseNear(Ut(2026, 1, 18, 19, 52)).found);
    const LocalEclipse sydney =
        MoonHorizonSource(ephemeris::kDefaultEphemerisDir, {-33.8688, 151.2093, 0}).SolarEclipseNear(kNewMoon2026Aug12);
    EXPECT_FALSE(sydney.found);
    EXPECT_FALSE(sydney.visible());
    EXPECT_EQ(sydney.beginUt, 0);
}

const NamedPlace kPlaces[] = {
    {"Dallas", kDallas},
    {"Madrid", kMadrid},
    {"Reykjavik", kReykjavik},
    {"Moscow", kMoscow},
    {"New York", kNewYork},
    {"Sydney", {-33.8688, 151.2093, 0}},
    {"Tokyo", {35.6762, 139.6503, 0}},
    {"Cape Town", {-33.9249, 18.4241, 0}},
    {"Buenos Aires", {-34.6037, -58.3816, 25}},
    {"Anchorage", {61.2181, -149.9003, 0}},
    {"Tromso", {69.6492, 18.9553, 0}},
    {"Honolulu", {21.3069, -157.8583, 0}},
};

// Against the library's own local search, 2024 to 2030 at twelve places: the first
// and last contacts and greatest eclipse within seconds (both take the Moon's disc
// as k = 0.2725076), the second and third within a few (the library narrows the
// Moon's disc by 0.99916 for them, as k = 0.272281 does here). Where the library
// sees every contact with the Sun's centre up and no sunrise or sunset between
// them, the place sees it whole; where it finds the eclipse not visible, the place
// sees at most a few minutes of it (the library asks for the Sun's centre).
TEST(LocalEclipsesTest, SolarAgreesWithTheLibrary) {
    REQUIRE_FILES();
    constexpr double kOuterToleranceSeconds = 5;
    constexpr double kInnerToleranceSeconds = 10;
    int compared = 0;
    int seen = 0;
    double worstOuter = 0;
    double worstInner = 0;
    ephemeris::UseEphemerisFolder(ephemeris::kDefaultEphemerisDir);
    for (double t = Ut(2024, 1, 1, 0, 0); t < Ut(2031, 1, 1, 0, 0);) {
        double global[10] = {};
        char error[AS_MAXCH] = "";
        ASSERT_GT(swe_sol_eclipse_when_glob(t, SEFLG_SWIEPH, 0, global, 0, error), 0) << error;
        t = global[0] + 20;
        for (const NamedPlace& p : kPlaces) {
            const MoonHorizonSource horizon(ephemeris::kDefaultEphemerisDir, p.place);
            const LocalEclipse e = horizon.SolarEclipseNear(global[0]);
            ephemeris::UseEphemerisFolder(ephemeris::kDefaultEphemerisDir);
            double geopos[3] = {p.place.longitude, p.place.latitude, p.place.elevationMetres};
            double times[10] = {};
            double attributes[20] = {};
            const int32 flags = swe_sol_eclipse_when_loc(global[0] - 1, SEFLG_SWIEPH, geopos, times, attributes, 0, error);
            ASSERT_GE(flags, 0) << error;
            const std::string id = std::string(p.name) + " " + ClockText(global[0]) + " JD " + std::to_string(global[0]);
            const bool libraryFound = std::fabs(times[0] - global[0]) < 1;
            if (!libraryFound) {
                EXPECT_LT((e.seenUntilUt - e.seenFromUt) * kSecondsPerDay, 10 * 60) << id;
                continue;
            }
            ASSERT_TRUE(e.found) << id;
            ++compared;
            seen += e.visible();
            EXPECT_TRUE(e.visible()) << id;
            const struct {
                const char* name;
                double ours, library, tolerance;
                double* worst;
            } contacts[] = {
                {"first", e.beginUt, times[1], kOuterToleranceSeconds, &worstOuter},
                {"last", e.endUt, times[4], kOuterToleranceSeconds, &worstOuter},
                {"greatest", e.maximumUt, (flags & SE_ECL_MAX_VISIBLE) ? times[0] : e.maximumUt, kOuterToleranceSeconds,
                 &worstOuter},
                {"second", e.totalBeginUt, times[2], kInnerToleranceSeconds, &worstInner},
                {"third", e.totalEndUt, times[3], kInnerToleranceSeconds, &worstInner},
            };
            for (const auto& k : contacts) {
                if (k.library == 0 && k.ours == 0) continue;
                if (k.library == 0 || k.ours == 0) {
                    // A central phase on the edge of its path may be found by one disc and not the other.
                    EXPECT_LT(std::fabs(e.magnitude - 1), 0.002) << id << ": " << k.name;
                    continue;
                }
                const double off = std::fabs(k.ours - k.library) * kSecondsPerDay;
                *k.worst = std::max(*k.worst, off);
                EXPECT_LE(off, k.tolerance) << id << ": " << k.name << " contact " << ClockText(k.ours) << ", library "
                                            << ClockText(k.library);
            }
            const int32 allSeen = SE_ECL_1ST_VISIBLE | SE_ECL_4TH_VISIBLE | SE_ECL_MAX_VISIBLE;
            if ((flags & allSeen) == allSeen && times[5] == 0 && times[6] == 0) {
                EXPECT_EQ(VisibilityName(e.visibility), std::string("whole")) << id;
            }
        }
    }
    EXPECT_GT(compared, 20);
    std::printf("%d eclipses compared, %d seen; worst first/last/greatest %.2f s, second/third %.2f s\n", compared,
                seen, worstOuter, worstInner);
}

// Lunar visibility against the library's local search (swe_lun_eclipse_when_loc,
// which finds the next eclipse with the Moon above the horizon during some
// phase), 2024 to 2030 at the same places: every eclipse the library sees, the
// place sees; one the library does not see, the place sees for a few minutes at
// most (the library asks for the Moon's centre, here the upper limb counts).
TEST(LocalEclipsesTest, LunarVisibilityAgreesWithTheLibrary) {
    REQUIRE_FILES();
    int compared = 0;
    int seen = 0;
    ephemeris::UseEphemerisFolder(ephemeris::kDefaultEphemerisDir);
    for (double t = Ut(2024, 1, 1, 0, 0); t < Ut(2031, 1, 1, 0, 0);) {
        double global[10] = {};
        char error[AS_MAXCH] = "";
        ASSERT_GT(swe_lun_eclipse_when(t, SEFLG_SWIEPH, 0, global, 0, error), 0) << error;
        t = global[0] + 20;
        for (const NamedPlace& p : kPlaces) {
            const MoonHorizonSource horizon(ephemeris::kDefaultEphemerisDir, p.place);
            const LocalEclipse e = horizon.LunarEclipseNear(global[0]);
            ephemeris::UseEphemerisFolder(ephemeris::kDefaultEphemerisDir);
            double geopos[3] = {p.place.longitude, p.place.latitude, p.place.elevationMetres};
            double times[10] = {};
            double attributes[20] = {};
            ASSERT_GE(swe_lun_eclipse_when_loc(global[0] - 1, SEFLG_SWIEPH, geopos, times, attributes, 0, error), 0)
                << error;
            const bool libraryVisible = std::fabs(times[0] - global[0]) < 1;
            const std::string id = std::string(p.name) + " " + ClockText(global[0]) + " JD " + std::to_string(global[0]);
            ASSERT_TRUE(e.found) << id;
            EXPECT_EQ(e.beginUt, global[6]) << id;
            ++compared;
            seen += e.visible();
            if (libraryVisible) {
                EXPECT_TRUE(e.visible()) << id;
            } else {
                EXPECT_LT((e.seenUntilUt - e.seenFromUt) * kSecondsPerDay, 5 * 60) << id;
            }
        }
    }
    EXPECT_GT(compared, 100);
    std::printf("%d place-eclipses compared, %d seen\n", compared, seen);
}

}  // namespace
