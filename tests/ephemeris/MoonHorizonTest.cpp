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

#define REQUIRE_FILES()                                                                           \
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
    return kind == HorizonEvent::Kind::Rise ? "rise" : kind == HorizonEvent::Kind::Set ? "set"
                                                                                       : "transit";
}

TEST(MoonHorizonTest, AgreesWithTheLibraryEveryDay) {
    REQUIRE_FILES();
    const NamedPlace places[] = {
        {"Berlin", {52.52, 13.405, 0}},
        {"New York", {40.7128, -74.006, 0}},
        {"Sydney", {-33.8688, 151.2093, 0}},
        {"Quito", {-0.1807, -78.4678, 2850}},
        {"Reykjavik", {64.1466, -21.9426, 0}},
        {"Tromso", {69.6492, 18.9553, 0}},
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

namespace {

// The rates TopocentricAt gives are the derivatives of its values: against
// central differences over 2 seconds, at instants spread over two centuries and
// at places from the equator to 85 degrees.
TEST(MoonHorizonTest, RatesAreTheDerivatives) {
    REQUIRE_FILES();
    constexpr double kStepDays = 1.0 / 86400;
    constexpr double kToleranceDegreesPerDay = 0.02;  // of rates up to 400 degrees a day
    const Place places[] = {{0, 0, 0}, {52.52, 13.405, 0}, {-33.87, 151.21, 0}, {70, -150, 0}, {85, 40, 0}};
    double worst = 0;
    for (const Place& place : places) {
        const MoonHorizonSource horizon(ephemeris::kDefaultEphemerisDir, place);
        for (int i = 0; i < 200; ++i) {
            const double t = 2415020.5 + i * 365.2422 + i * 0.1371;  // every hour of the day in turn
            const MoonHorizonSource::Topocentric p = horizon.TopocentricAt(t);
            const MoonHorizonSource::Topocentric before = horizon.TopocentricAt(t - kStepDays);
            const MoonHorizonSource::Topocentric after = horizon.TopocentricAt(t + kStepDays);
            if (std::fabs(p.altitude) > 85) continue;  // the altitude's rate is steep near the zenith
            const double cases[][2] = {
                {p.altitudeRate, (after.altitude - before.altitude) / (2 * kStepDays)},
                {p.hourAngleRate, std::remainder(after.hourAngle - before.hourAngle, 360.0) / (2 * kStepDays)},
                {p.semidiameterRate, (after.semidiameter - before.semidiameter) / (2 * kStepDays)},
            };
            for (const auto& c : cases) {
                EXPECT_NEAR(c[0], c[1], kToleranceDegreesPerDay) << place.latitude << " JD " << t;
                worst = std::max(worst, std::fabs(c[0] - c[1]));
            }
        }
    }
    std::printf("rates against differences: worst %.2g degrees a day\n", worst);
}

// A store of nodes so small that each lookup clears it: the interpolation keeps
// copies of its two nodes, and the events are those of the full store, bit for bit.
TEST(MoonHorizonTest, SmallNodeStoreGivesTheSameEvents) {
    REQUIRE_FILES();
    const Place berlin{52.52, 13.405, 0};
    const MoonHorizonSource full(ephemeris::kDefaultEphemerisDir, berlin);
    const MoonHorizonSource small(ephemeris::kDefaultEphemerisDir, berlin, 2);
    for (int d = 0; d < 40; ++d) {
        const double from = 2461041.5 + d;
        const HorizonSpan a = full.EventsBetween(from, from + 1);
        const HorizonSpan b = small.EventsBetween(from, from + 1);
        ASSERT_EQ(a.events.size(), b.events.size()) << "day " << d;
        EXPECT_EQ(a.upAtStart, b.upAtStart) << "day " << d;
        for (std::size_t i = 0; i < a.events.size(); ++i) {
            EXPECT_EQ(a.events[i].kind, b.events[i].kind) << "day " << d;
            EXPECT_EQ(a.events[i].jdUt, b.events[i].jdUt) << "day " << d;
            EXPECT_EQ(a.events[i].altitude, b.events[i].altitude) << "day " << d;
        }
    }
}

// Rise-set pairs shorter than a step of the search: the limb dips below the
// horizon, or peaks above it, for minutes. Each pair is found, and agrees with
// the library's own search from just before it. So close to a graze the limb
// crosses the horizon at a few degrees a day, and 1e-4 degrees between the two
// models is seconds; the tolerance is in the limb's height instead: at the
// library's instant ours stands within kGrazeHeightDegrees of the horizon.
TEST(MoonHorizonTest, ShortPairsAreFound) {
    REQUIRE_FILES();
    constexpr double kGrazeHeightDegrees = 5e-4;
    constexpr double kGrazeSeconds = 20;
    using Kind = HorizonEvent::Kind;
    const struct {
        const char* id;
        Place place;
        double fromUt;  // a moment before the pair
        Kind first;
        double minutesApart;  // about
    } cases[] = {
        // The reference of an independent library: rise 0:00:33, set 0:12:48 UT.
        {"14.1 66.5N 2010-04-30", {66.5, 15, 0}, 2455316.49, Kind::Rise, 12.1},
        {"14.2 70N 150W 2024-10-18", {70, -150, 0}, 2460602.44, Kind::Set, 11.3},
        {"14.3 66.5N 1929-10-25", {66.5, 15, 0}, 2425910.22, Kind::Set, 3.8},
        {"14.4 66.5N 1931-04-11", {66.5, 15, 0}, 2426442.76, Kind::Rise, 4.9},
        {"14.5 66.5N 2009-12-01", {66.5, 15, 0}, 2455166.90, Kind::Set, 4.4},
        {"14.6 66.5N 2010-08-04", {66.5, 15, 0}, 2455413.23, Kind::Set, 3.7},
        {"14.7 66.5N 2064-06-30", {66.5, 15, 0}, 2475101.50, Kind::Rise, 5.5},
    };
    double worst = 0;
    for (const auto& c : cases) {
        const MoonHorizonSource horizon(ephemeris::kDefaultEphemerisDir, c.place);
        const HorizonSpan span = horizon.EventsBetween(c.fromUt, c.fromUt + 1.0 / 24);
        std::vector<HorizonEvent> crossings;
        for (const HorizonEvent& e : span.events)
            if (e.kind != Kind::Transit) crossings.push_back(e);
        ASSERT_EQ(crossings.size(), 2u) << c.id;
        EXPECT_EQ(crossings[0].kind, c.first) << c.id;
        EXPECT_NE(crossings[1].kind, c.first) << c.id;
        EXPECT_NEAR((crossings[1].jdUt - crossings[0].jdUt) * 1440, c.minutesApart, 0.2) << c.id;
        EXPECT_LT(crossings[1].jdUt - crossings[0].jdUt, MoonHorizonSource::kSearchStepDays) << c.id;
        for (const HorizonEvent& e : crossings) {
            const double library = LibraryEvent(c.place, c.fromUt, LibraryKind(e.kind));
            const double seconds = std::fabs(library - e.jdUt) * kSecondsPerDay;
            EXPECT_LE(seconds, kGrazeSeconds) << c.id << " " << KindName(e.kind);
            EXPECT_LE(std::fabs(MoonHorizonSource::LimbHeight(horizon.TopocentricAt(library))), kGrazeHeightDegrees)
                << c.id << " " << KindName(e.kind);
            worst = std::max(worst, seconds);
        }
    }
    std::printf("short pairs: worst %.1f s from the library\n", worst);
}

// The events do not depend on where a span begins: days cut at any offset from
// UT (the zones of 0, +5:30, -9 and Alaska's -8 among them) and spans of other
// lengths give, where they overlap, the same events to the last bit.
TEST(MoonHorizonTest, SameEventsWhereverTheSpansBegin) {
    REQUIRE_FILES();
    const struct {
        const char* id;
        Place place;
        double dayUt;  // 0h UT of the day in question
    } cases[] = {
        {"15.1 70N 150W 2024-10-18", {70, -150, 0}, 2460601.5},
        {"15.2 66.5N 15E 2010-04-30", {66.5, 15, 0}, 2455316.5},
        {"15.3 Berlin 2026-03-03", {52.52, 13.405, 0}, 2461102.5},
    };
    for (const auto& c : cases) {
        const MoonHorizonSource horizon(ephemeris::kDefaultEphemerisDir, c.place);
        // The reference: one span over the three days around the day.
        const HorizonSpan whole = horizon.EventsBetween(c.dayUt - 1, c.dayUt + 2);
        std::vector<double> cuts = {0, -5.5, 9, 8};  // hours of UT at which local days begin
        for (int k = 1; k < 48; ++k) cuts.push_back(k * 0.4993);
        for (const double cutHours : cuts) {
            // Local days of 24 hours (and one of 23, as at a change of clocks) from the cut.
            std::vector<HorizonEvent> walked;
            double from = c.dayUt - 1 + cutHours / 24;
            for (const double hours : {24.0, 23.0, 24.0}) {
                const HorizonSpan span = horizon.EventsBetween(from, from + hours / 24);
                walked.insert(walked.end(), span.events.begin(), span.events.end());
                from += hours / 24;
            }
            const double overlapFrom = std::max(c.dayUt - 1, c.dayUt - 1 + cutHours / 24);
            const double overlapTo = std::min(c.dayUt + 2, from);
            std::vector<HorizonEvent> expected;
            for (const HorizonEvent& e : whole.events)
                if (e.jdUt >= overlapFrom && e.jdUt < overlapTo) expected.push_back(e);
            std::vector<HorizonEvent> got;
            for (const HorizonEvent& e : walked)
                if (e.jdUt >= overlapFrom && e.jdUt < overlapTo) got.push_back(e);
            ASSERT_EQ(got.size(), expected.size()) << c.id << " cut at " << cutHours << " h";
            for (std::size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].kind, expected[i].kind) << c.id << " cut at " << cutHours << " h";
                EXPECT_EQ(got[i].jdUt, expected[i].jdUt) << c.id << " cut at " << cutHours << " h";
            }
        }
    }
}

// Nothing the limb does is missed: against a scan of its height every minute
// over a year, at latitudes where the Moon grazes the horizon often, each change
// of side the scan sees is one of the events, in the same minute; and every
// event the scan does not see comes with its partner within that minute.
TEST(MoonHorizonTest, NothingMissedAgainstAScanEveryMinute) {
    REQUIRE_FILES();
    const struct {
        const char* id;
        Place place;
    } cases[] = {
        {"16.1 66.5N", {66.5, 15, 0}},
        {"16.2 70N", {70, -150, 0}},
        {"16.3 78N", {78.2232, 15.6267, 0}},
        {"16.4 85S", {-85, 0, 0}},
        {"16.5 89.5N", {89.5, 0, 0}},
    };
    constexpr double kMinute = 1.0 / 1440;
    const double from = 2460676.5;  // 2025-01-01 0h UT
    for (const auto& c : cases) {
        const MoonHorizonSource horizon(ephemeris::kDefaultEphemerisDir, c.place);
        std::vector<HorizonEvent> ours;
        for (int d = 0; d < 365; ++d) {
            const HorizonSpan span = horizon.EventsBetween(from + d, from + d + 1);
            for (const HorizonEvent& e : span.events)
                if (e.kind != HorizonEvent::Kind::Transit) ours.push_back(e);
        }
        std::vector<bool> matched(ours.size(), false);
        std::size_t next = 0;
        int scanned = 0;
        bool up = MoonHorizonSource::LimbHeight(horizon.TopocentricAt(from)) > 0;
        for (int m = 1; m <= 365 * 1440; ++m) {
            const double t = from + m * kMinute;
            const bool nowUp = MoonHorizonSource::LimbHeight(horizon.TopocentricAt(t)) > 0;
            if (nowUp == up) continue;
            up = nowUp;
            ++scanned;
            while (next < ours.size() && ours[next].jdUt < t - kMinute) ++next;
            // The last event of the minute is the one that leaves the limb on the scan's side.
            std::size_t last = ours.size();
            for (std::size_t i = next; i < ours.size() && ours[i].jdUt < t; ++i) last = i;
            ASSERT_NE(last, ours.size()) << c.id << ": a " << (up ? "rise" : "set") << " near JD " << t << " missed";
            EXPECT_EQ(ours[last].kind, up ? HorizonEvent::Kind::Rise : HorizonEvent::Kind::Set) << c.id;
            for (std::size_t i = next; i <= last; ++i) matched[i] = true;
        }
        // The events the scan stepped over: pairs, within a minute of each other.
        int pairs = 0;
        for (std::size_t i = 0; i < ours.size(); ++i) {
            if (matched[i]) continue;
            ASSERT_LT(i + 1, ours.size()) << c.id;
            EXPECT_FALSE(matched[i + 1]) << c.id << " JD " << ours[i].jdUt;
            EXPECT_NE(ours[i].kind, ours[i + 1].kind) << c.id << " JD " << ours[i].jdUt;
            EXPECT_LT(ours[i + 1].jdUt - ours[i].jdUt, kMinute) << c.id << " JD " << ours[i].jdUt;
            matched[i + 1] = true;
            ++pairs;
        }
        std::printf("%s: %d changes of side in the scan, %zu events, %d pairs within a minute\n", c.id, scanned,
                    ours.size(), pairs);
    }
}

// Two hundred years of days at a place where the Moon grazes the horizon: the
// node store is cleared many times over (it holds a few years), and the events
// stay complete and in order: rises and sets alternate across every day's end,
// each day starts on the side the last crossing left, and a transit comes once
// every lunar day.
TEST(MoonHorizonTest, WalksTwoHundredYears) {
    REQUIRE_FILES();
    const Place place{66.5, 15, 0};
    const MoonHorizonSource horizon(ephemeris::kDefaultEphemerisDir, place);
    const double first = 2415020.5;  // 1900-01-01
    const double last = 2488069.5;   // 2100-01-01
    bool up = horizon.EventsBetween(first, first + 1).upAtStart;
    double previous = 0;
    double lastTransit = 0;
    long events = 0;
    for (double day = first; day < last; day += 1) {
        const HorizonSpan span = horizon.EventsBetween(day, day + 1);
        ASSERT_EQ(span.upAtStart, up) << "JD " << day;
        for (const HorizonEvent& e : span.events) {
            ASSERT_GT(e.jdUt, previous) << "JD " << day;
            ASSERT_GE(e.jdUt, day) << "JD " << day;
            ASSERT_LT(e.jdUt, day + 1) << "JD " << day;
            previous = e.jdUt;
            ++events;
            if (e.kind == HorizonEvent::Kind::Transit) {
                if (lastTransit != 0) {
                    ASSERT_NEAR(e.jdUt - lastTransit, 1.035, 0.04) << "JD " << day;
                }
                lastTransit = e.jdUt;
                continue;
            }
            ASSERT_EQ(e.kind == HorizonEvent::Kind::Rise, !up) << "JD " << day;
            up = !up;
        }
    }
    std::printf("1900-2100 at 66.5N: %ld events\n", events);
}

}  // namespace
