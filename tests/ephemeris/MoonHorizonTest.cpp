// Moonrise, moonset and transit at a place: every event against the library's
// own swe_rise_trans (the definition: upper limb, topocentric, refraction at
// 1013.25 hPa and 10 °C; transit of the topocentric Moon), days without a rise,
// and the polar days when the Moon stays up or down.
#include <gtest/gtest.h>

#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ephemeris/EphemerisPositionSource.h"
#include "ephemeris/MoonHorizonSource.h"
#include "ephemeris/SwissEphemeris.h"

namespace {

using ephemeris::MoonHorizonSource;

constexpr double kSecondsPerDay = 86400;
// The interpolated positions against the library's own, both topocentric: a
// second where the Moon crosses the horizon slowly (high latitudes).
constexpr double kRiseSetToleranceSeconds = 2;
constexpr double kTransitToleranceSeconds = 1;

bool HaveFiles() { return ephemeris::EphemerisFilesProblem(ephemeris::kDefaultEphemerisDir).empty(); }

#define REQUIRE_FILES()                                                                         \
    if (!HaveFiles()) GTEST_SKIP() << "no ephemeris files in " << ephemeris::kDefaultEphemerisDir \
                                   << " (Debian package swe-basic-data)"

struct NamedPlace {
    const char* name;
    Place place;
};

// The library's next event of kind (SE_CALC_RISE, SE_CALC_SET, SE_CALC_MTRANSIT)
// after jdUt, or 0 when it finds none. The library's own refraction lifts the
// horizon by 34.6' at 1013.25 hPa and 10 °C; the almanacs' 34' is asked of it
// as a horizon 34' down without refraction.
double LibraryEvent(const Place& place, double jdUt, int32 kind) {
    ephemeris::UseEphemerisFolder(ephemeris::kDefaultEphemerisDir);
    double geopos[3] = {place.longitude, place.latitude, place.elevationMetres};
    double found = 0;
    char error[AS_MAXCH] = "";
    const int32 flags = kind == SE_CALC_MTRANSIT ? kind : kind | SE_BIT_NO_REFRACTION;
    const int32 result = swe_rise_trans_true_hor(jdUt, SE_MOON, nullptr, SEFLG_SWIEPH, flags, geopos, 1013.25, 10,
                                                 -MoonHorizonSource::kHorizonRefraction, &found, error);
    return result == 0 ? found : 0;
}

int32 LibraryKind(HorizonEvent::Kind kind) {
    switch (kind) {
    case HorizonEvent::Kind::Rise: return SE_CALC_RISE;
    case HorizonEvent::Kind::Set: return SE_CALC_SET;
    case HorizonEvent::Kind::Transit: return SE_CALC_MTRANSIT;
    }
    return 0;
}

const char* KindName(HorizonEvent::Kind kind) {
    return kind == HorizonEvent::Kind::Rise ? "rise" : kind == HorizonEvent::Kind::Set ? "set" : "transit";
}

TEST(MoonHorizonTest, AgreesWithTheLibraryEveryDay) {
    REQUIRE_FILES();
    const NamedPlace places[] = {
        {"Berlin", {52.52, 13.405, 0}},     {"New York", {40.7128, -74.006, 0}},
        {"Sydney", {-33.8688, 151.2093, 0}}, {"Quito", {-0.1807, -78.4678, 2850}},
        {"Reykjavik", {64.1466, -21.9426, 0}}, {"Tromso", {69.6492, 18.9553, 0}},
    };
    // Five stretches of 12 days over the files' span, one a decade apart.
    const double starts[] = {2415020.5, 2433282.5, 2451544.5, 2462000.5, 2488069.5};
    double worst[3] = {0, 0, 0};
    int compared = 0;
    for (const NamedPlace& p : places) {
        const MoonHorizonSource horizon(ephemeris::kDefaultEphemerisDir, p.place);
        for (const double start : starts) {
            for (int d = 0; d < 12; ++d) {
                const double from = start + d;
                const double to = from + 1;
                const HorizonSpan span = horizon.EventsBetween(from, to);
                // Every event the library finds in the day is ours too, and no other.
                for (const HorizonEvent::Kind kind :
                     {HorizonEvent::Kind::Rise, HorizonEvent::Kind::Set, HorizonEvent::Kind::Transit}) {
                    std::vector<double> library;
                    for (double t = from; library.size() < 3;) {
                        const double next = LibraryEvent(p.place, t, LibraryKind(kind));
                        if (next == 0 || next >= to) break;
                        library.push_back(next);
                        t = next + 0.01;
                    }
                    std::vector<double> ours;
                    for (const HorizonEvent& e : span.events)
                        if (e.kind == kind) ours.push_back(e.jdUt);
                    char id[96];
                    std::snprintf(id, sizeof id, "%s JD %.1f %s", p.name, from, KindName(kind));
                    ASSERT_EQ(ours.size(), library.size()) << id;
                    for (std::size_t i = 0; i < ours.size(); ++i) {
                        const double seconds = std::fabs(ours[i] - library[i]) * kSecondsPerDay;
                        const double tolerance =
                            kind == HorizonEvent::Kind::Transit ? kTransitToleranceSeconds : kRiseSetToleranceSeconds;
                        EXPECT_LE(seconds, tolerance) << id;
                        double& w = worst[static_cast<int>(kind)];
                        w = std::max(w, seconds);
                        ++compared;
                    }
                }
                for (std::size_t i = 1; i < span.events.size(); ++i)
                    EXPECT_LT(span.events[i - 1].jdUt, span.events[i].jdUt) << p.name << " JD " << from;
            }
        }
    }
    std::printf("%d events; worst rise %.2f s, transit %.2f s, set %.2f s\n", compared, worst[0], worst[1], worst[2]);
}

// The polar days: at Longyearbyen the Moon stays up for days round its
// northernmost declination and down round its southernmost; the library finds no
// rise or set then, and its altitude stays on the side upAtStart says. At Berlin
// about one day a month has no moonrise and one no moonset.
// A walk longer than the store of nodes holds (a dozen years of days) starts the
// store afresh in the middle of an interpolation; its events must be those of a
// fresh source over each year, within a millisecond (under AddressSanitizer, a node freed
// while in use fails here too).
TEST(MoonHorizonTest, AWalkLongerThanTheStoreKeepsItsNodes) {
    REQUIRE_FILES();
    const Place berlin{52.52, 13.405, 0};
    const MoonHorizonSource walker(ephemeris::kDefaultEphemerisDir, berlin);
    constexpr double kFirstDay = 2451544.5;  // 2000-01-01 0h UT
    for (int year = 0; year < 13; ++year) {
        const double from = kFirstDay + 365.25 * year;
        const HorizonSpan walked = walker.EventsBetween(from, from + 365.25);
        const MoonHorizonSource fresh(ephemeris::kDefaultEphemerisDir, berlin);
        const HorizonSpan expected = fresh.EventsBetween(from, from + 365.25);
        ASSERT_EQ(walked.events.size(), expected.events.size()) << "year " << 2000 + year;
        EXPECT_EQ(walked.upAtStart, expected.upAtStart) << "year " << 2000 + year;
        for (std::size_t i = 0; i < walked.events.size(); ++i) {
            ASSERT_EQ(walked.events[i].kind, expected.events[i].kind) << "year " << 2000 + year << " event " << i;
            ASSERT_NEAR(walked.events[i].jdUt, expected.events[i].jdUt, 0.001 / kSecondsPerDay) << "year " << 2000 + year << " event " << i;
        }
    }
}

TEST(MoonHorizonTest, DaysWithoutRiseOrSet) {
    REQUIRE_FILES();
    const struct {
        const char* id;
        Place place;
        double from;  // UT day of the first day, 60 days scanned
    } cases[] = {
        {"6.1 Longyearbyen 2026", {78.2232, 15.6267, 0}, 2461041.5},
        {"6.2 Berlin 2026", {52.52, 13.405, 0}, 2461041.5},
        {"6.3 McMurdo 1990", {-77.846, 166.676, 0}, 2447892.5},
    };
    for (const auto& c : cases) {
        const MoonHorizonSource horizon(ephemeris::kDefaultEphemerisDir, c.place);
        int upAllDay = 0, downAllDay = 0, noRise = 0, noSet = 0;
        for (int d = 0; d < 60; ++d) {
            const double from = c.from + d;
            const HorizonSpan span = horizon.EventsBetween(from, from + 1);
            const auto has = [&](HorizonEvent::Kind kind) {
                return std::any_of(span.events.begin(), span.events.end(),
                                   [&](const HorizonEvent& e) { return e.kind == kind; });
            };
            const bool rise = has(HorizonEvent::Kind::Rise);
            const bool set = has(HorizonEvent::Kind::Set);
            const double nextRise = LibraryEvent(c.place, from, SE_CALC_RISE);
            const double nextSet = LibraryEvent(c.place, from, SE_CALC_SET);
            EXPECT_EQ(rise, nextRise != 0 && nextRise < from + 1) << c.id << " day " << d;
            EXPECT_EQ(set, nextSet != 0 && nextSet < from + 1) << c.id << " day " << d;
            noRise += !rise;
            noSet += !set;
            if (rise || set) continue;
            // Neither: the upper limb stays on one side of the horizon all day.
            for (double t = from; t < from + 1; t += 1.0 / 24) {
                const MoonHorizonSource::Topocentric p = horizon.TopocentricAt(t);
                const double limb = p.altitude + MoonHorizonSource::kHorizonRefraction + p.semidiameter;
                EXPECT_EQ(limb > 0, span.upAtStart) << c.id << " day " << d << " at " << t;
            }
            (span.upAtStart ? upAllDay : downAllDay)++;
        }
        if (c.place.latitude > 70 || c.place.latitude < -70) {
            EXPECT_GT(upAllDay, 0) << c.id;
            EXPECT_GT(downAllDay, 0) << c.id;
        } else {
            EXPECT_GE(noRise, 1) << c.id;
            EXPECT_GE(noSet, 1) << c.id;
            EXPECT_EQ(upAllDay + downAllDay, 0) << c.id;
        }
        std::printf("%s: %d days without a rise, %d without a set, %d up and %d down all day\n", c.id, noRise,
                    noSet, upAllDay, downAllDay);
    }
}

}  // namespace

namespace {

// Published rise, transit and set times (minutes of local clock time), within a
// minute. Sources:
//  - "Harvest Moon 2021", Space.com, 20 September 2021, quoting timeanddate.com
//    for New York: rise 20 Sep 19:13 EDT, transit 21 Sep 1:05 (44 degrees high),
//    set 21 Sep 7:07;
//  - "Cold Moon 2019", Daily Express, 11 December 2019, for 12 December 2019:
//    London set 7:59 and rise 16:16 GMT, New York set 7:26 and rise 17:04 EST,
//    Los Angeles set 7:12 and rise 17:27 (PST), Tokyo rise 16:35 JST;
//  - "Full Moon 2020", Daily Express, 29 December 2020, for 30 December 2020:
//    London set 8:36 and rise 16:10 GMT.
TEST(MoonHorizonTest, AgreesWithPublishedTimes) {
    REQUIRE_FILES();
    constexpr double kPublishedToleranceSeconds = 60;
    const struct {
        const char* id;
        Place place;
        double offsetHours;
        double localDayJd;  // Julian date of the local day's 0:00 as if it were UT
        HorizonEvent::Kind kind;
        int hour, minute;
    } cases[] = {
        {"13.1 New York rise", {40.7128, -74.006, 0}, -4, 2459477.5, HorizonEvent::Kind::Rise, 19, 13},
        {"13.2 New York transit", {40.7128, -74.006, 0}, -4, 2459478.5, HorizonEvent::Kind::Transit, 1, 5},
        {"13.3 New York set", {40.7128, -74.006, 0}, -4, 2459478.5, HorizonEvent::Kind::Set, 7, 7},
        {"13.4 London set", {51.5074, -0.1278, 0}, 0, 2458829.5, HorizonEvent::Kind::Set, 7, 59},
        {"13.5 London rise", {51.5074, -0.1278, 0}, 0, 2458829.5, HorizonEvent::Kind::Rise, 16, 16},
        {"13.6 New York set", {40.7128, -74.006, 0}, -5, 2458829.5, HorizonEvent::Kind::Set, 7, 26},
        {"13.7 New York rise", {40.7128, -74.006, 0}, -5, 2458829.5, HorizonEvent::Kind::Rise, 17, 4},
        {"13.8 Los Angeles set", {34.0522, -118.2437, 0}, -8, 2458829.5, HorizonEvent::Kind::Set, 7, 12},
        {"13.9 Los Angeles rise", {34.0522, -118.2437, 0}, -8, 2458829.5, HorizonEvent::Kind::Rise, 17, 27},
        {"13.10 Tokyo rise", {35.6762, 139.6503, 0}, 9, 2458829.5, HorizonEvent::Kind::Rise, 16, 35},
        {"13.11 London set", {51.5074, -0.1278, 0}, 0, 2459213.5, HorizonEvent::Kind::Set, 8, 36},
        {"13.12 London rise", {51.5074, -0.1278, 0}, 0, 2459213.5, HorizonEvent::Kind::Rise, 16, 10},
    };
    double worst = 0;
    for (const auto& c : cases) {
        const MoonHorizonSource horizon(ephemeris::kDefaultEphemerisDir, c.place);
        const double from = c.localDayJd - c.offsetHours / 24;
        const HorizonSpan span = horizon.EventsBetween(from, from + 1);
        const double published = from + (c.hour * 60 + c.minute) / 1440.0;
        int found = 0;
        for (const HorizonEvent& e : span.events) {
            if (e.kind != c.kind) continue;
            ++found;
            const double seconds = std::fabs(e.jdUt - published) * kSecondsPerDay;
            EXPECT_LE(seconds, kPublishedToleranceSeconds) << c.id;
            worst = std::max(worst, seconds);
            if (c.kind == HorizonEvent::Kind::Transit) {
                EXPECT_NEAR(e.altitude, 44, 1) << c.id;
            }
        }
        EXPECT_EQ(found, 1) << c.id;
    }
    std::printf("published times: worst difference %.0f s\n", worst);
}

}  // namespace
