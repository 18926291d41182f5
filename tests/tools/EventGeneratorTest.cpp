// The generated events against published values, and the rules every table keeps.
#include "EventGenerator.h"
#include "ExtremeSearch.h"
#include "GeneratorFixtures.h"
#include "UtTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

using namespace selwick::eventgen;

namespace {

constexpr double kSecondsPerDay = 86400;
constexpr double kPublishedToleranceSeconds = 60;
constexpr double kPerigeeToleranceSeconds = 120;
constexpr double kPerigeeToleranceKm = 2;
// Times of one event found with different steps agree to the rounding second.
constexpr double kStepAgreementSeconds = 1.0 + 1e-3;

double Jd(int year, int month, int day, int hour, int minute) {
    return JdFromDate(year, month, day) + (hour * 60 + minute) / 1440.0;
}

// The row of `table` with second column `name` nearest to jdUt, or null.
const GeneratedRow* Nearest(const GeneratedTable& table, const std::string& name, double jdUt) {
    const GeneratedRow* nearest = nullptr;
    for (const GeneratedRow& row : table.rows)
        if (row.name == name && (nearest == nullptr || std::fabs(row.jdUt - jdUt) < std::fabs(nearest->jdUt - jdUt)))
            nearest = &row;
    return nearest;
}

TEST(EventGenerator, MatchesPublishedEvents) {
    struct Case {
        const char* id;
        int year;
        bool moonFile;
        const char* table;
        const char* name;
        double jdUt;
        double toleranceSeconds;
        double value;
        double valueTolerance;
        const char* info;  // the whole information text, or null
    };
    const Case cases[] = {
        {"1.1 New Moon 2000-01-06 18:14", 2000, true, "fullnew", "N", Jd(2000, 1, 6, 18, 14),
         kPublishedToleranceSeconds, 0, 0, nullptr},
        {"1.2 Full Moon 2000-01-21 04:40, total lunar eclipse", 2000, true, "fullnew", "F",
         Jd(2000, 1, 21, 4, 40), kPublishedToleranceSeconds, 0, 0, nullptr},
        {"1.3 Mars closest 2003-08-27 09:51 at 0.3727 AU", 2003, false, "distance", "Mars", Jd(2003, 8, 27, 9, 51),
         kPublishedToleranceSeconds, 0.3727, 0.00005, "min 0.3727 AU"},
        {"1.4 Earth at perihelion 2022-01-04 06:54 at 0.98334 AU", 2022, false, "distance", "Sun",
         Jd(2022, 1, 4, 6, 54), kPublishedToleranceSeconds, 0.98334, 0.000005, "min 0.98334 AU"},
        {"1.5 Moon perigee 2016-11-14 11:21 at 356509 km (geometric)", 2016, true, "distance", "P",
         Jd(2016, 11, 14, 11, 21), kPerigeeToleranceSeconds, 356509, kPerigeeToleranceKm, nullptr},
    };
    double worstSeconds = 0;
    for (const Case& c : cases) {
        const GeneratedEvents& events = EventsOfYear(c.year);
        const GeneratedTable& table = Table(c.moonFile ? events.moon : events.planets, c.table);
        const GeneratedRow* row = Nearest(table, c.name, c.jdUt);
        ASSERT_NE(row, nullptr) << c.id;
        const double errorSeconds = std::fabs(row->jdUt - c.jdUt) * kSecondsPerDay;
        worstSeconds = std::max(worstSeconds, errorSeconds);
        EXPECT_LE(errorSeconds, c.toleranceSeconds) << c.id << ": found " << UtcText(row->jdUt);
        if (c.valueTolerance > 0) {
            EXPECT_NEAR(row->value, c.value, c.valueTolerance) << c.id;
        }
        if (c.info != nullptr) {
            EXPECT_EQ(row->info, c.info) << c.id;
        }
    }
    std::printf("published events: worst time error %.0f s\n", worstSeconds);

    const GeneratedTable& phases = Table(EventsOfYear(2000).moon, "fullnew");
    EXPECT_EQ(Nearest(phases, "F", Jd(2000, 1, 21, 4, 40))->info.find("total lunar eclipse") != std::string::npos,
              true);
    EXPECT_EQ(Nearest(phases, "N", Jd(2000, 1, 6, 18, 14))->info.find("eclipse"), std::string::npos);
    // The Moon's distance as a whole number of km, and the perigee's text digits only.
    EXPECT_EQ(Nearest(Table(EventsOfYear(2016).moon, "distance"), "P", Jd(2016, 11, 14, 11, 21))->info,
              std::to_string(static_cast<long>(std::lround(
                  Nearest(Table(EventsOfYear(2016).moon, "distance"), "P", Jd(2016, 11, 14, 11, 21))->value))));
}

// The Earth's perihelion and aphelion as published (to the minute, from a
// smooth fit of the ephemeris). The distance's bottom is so flat that a jump
// of 1e-9 AU in the ephemeris' values spans half an hour there: 2011 and 2026
// were once found 7 minutes early, 1927 half an hour.
TEST(EventGenerator, EarthPerihelionAndAphelionToTheMinute) {
    struct Case {
        int year, month, day, hour, minute;
        const char* kind;  // "min" perihelion, "max" aphelion
    };
    const Case cases[] = {
        {2011, 1, 3, 18, 32, "min"},
        {2020, 1, 5, 7, 48, "min"},
        {2020, 7, 4, 11, 35, "max"},
        {2021, 1, 2, 13, 51, "min"},
        {2021, 7, 5, 22, 27, "max"},
        {2022, 1, 4, 6, 54, "min"},
        {2022, 7, 4, 7, 11, "max"},
        {2023, 1, 4, 16, 17, "min"},
        {2023, 7, 6, 20, 7, "max"},
        {2024, 1, 3, 0, 39, "min"},
        {2024, 7, 5, 5, 6, "max"},
        {2025, 1, 4, 13, 28, "min"},
        {2025, 7, 3, 19, 55, "max"},
        {2026, 1, 3, 17, 16, "min"},
    };
    double worstSeconds = 0;
    for (const Case& c : cases) {
        const double published = Jd(c.year, c.month, c.day, c.hour, c.minute);
        const GeneratedRow* row = Nearest(Table(EventsOfYear(c.year).planets, "distance"), "Sun", published);
        ASSERT_NE(row, nullptr) << c.year;
        const double errorSeconds = std::fabs(row->jdUt - published) * kSecondsPerDay;
        worstSeconds = std::max(worstSeconds, errorSeconds);
        EXPECT_LE(errorSeconds, kPublishedToleranceSeconds) << UtcText(published) << ": found " << UtcText(row->jdUt);
        EXPECT_EQ(row->info.substr(0, 3), c.kind) << UtcText(published);
    }
    std::printf("perihelion and aphelion: worst time error %.0f s\n", worstSeconds);
}

// The fit that finds the Earth's extremes averages the ephemeris' jumps over
// its span; halving or doubling the span moves no extreme by a minute. The
// years hold the perihelia with the largest jumps (1927, 2011) and the one
// most sensitive to the span over 1900..2100 (2068).
TEST(EventGenerator, TheFitSpanDoesNotDecideTheEarthsExtremes) {
    for (int year : {1927, 2011, 2026, 2068}) {
        const GeneratedTable& reference = Table(EventsOfYear(year).planets, "distance");
        for (double spanScale : {0.5, 2.0}) {
            GeneratorOptions options;
            options.fromYear = options.toYear = year;
            options.flatFitSpanScale = spanScale;
            const GeneratedEvents events = GenerateEvents(options);
            const GeneratedTable& other = Table(events.planets, "distance");
            ASSERT_EQ(reference.rows.size(), other.rows.size()) << year << " " << spanScale;
            for (std::size_t i = 0; i < reference.rows.size(); ++i) {
                if (reference.rows[i].name != "Sun")
                    continue;
                EXPECT_LE(std::fabs(reference.rows[i].jdUt - other.rows[i].jdUt) * kSecondsPerDay,
                          kPublishedToleranceSeconds)
                    << UtcText(reference.rows[i].jdUt) << " with span x" << spanScale;
            }
        }
    }
}

TEST(EventGenerator, EclipsesNamedAtTheirPhases) {
    // 2024: penumbral lunar 25 Mar, total solar 8 Apr, partial lunar 18 Sep, annular solar 2 Oct.
    // Each of these phases is also a micromoon or supermoon, named before the eclipse.
    const GeneratedTable& phases = Table(EventsOfYear(2024).moon, "fullnew");
    struct Case {
        const char* id;
        const char* kind;
        double jdUt;
        const char* eclipse;
    };
    const Case cases[] = {
        {"2.1 penumbral lunar", "F", Jd(2024, 3, 25, 7, 0), "micromoon, penumbral lunar eclipse"},
        {"2.2 total solar", "N", Jd(2024, 4, 8, 18, 21), "supermoon, total solar eclipse"},
        {"2.3 partial lunar", "F", Jd(2024, 9, 18, 2, 34), "supermoon, partial lunar eclipse"},
        {"2.4 annular solar", "N", Jd(2024, 10, 2, 18, 49), "micromoon, annular solar eclipse"},
    };
    int eclipses = 0;
    for (const GeneratedRow& row : phases.rows)
        eclipses += row.info.find("eclipse") != std::string::npos;
    EXPECT_EQ(eclipses, 4);
    for (const Case& c : cases) {
        const GeneratedRow* row = Nearest(phases, c.kind, c.jdUt);
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_LE(std::fabs(row->jdUt - c.jdUt) * kSecondsPerDay, kPublishedToleranceSeconds) << c.id;
        const std::string expected = std::to_string(std::lround(row->value)) + " km, " + c.eclipse;
        EXPECT_EQ(row->info, expected) << c.id;
    }
}

// Supermoons and micromoons by the rule of the term's origin, against the
// published cases of 2016 (distances as published, centre to centre).
TEST(EventGenerator, SupermoonsAndMicromoons) {
    struct Case {
        const char* id;
        int month, day;
        const char* kind;
        const char* info;
    };
    const Case cases[] = {
        {"5.1 Full Moon 14 Nov, nearest since 1948", 11, 14, "F", "356520 km, supermoon"},
        {"5.2 Full Moon 16 Oct", 10, 16, "F", "358473 km, supermoon"},
        {"5.3 Full Moon 14 Dec", 12, 14, "F", "359447 km, supermoon"},
        {"5.4 New Moon 7 Apr", 4, 7, "N", "357229 km, supermoon"},
        {"5.5 Full Moon 22 Apr", 4, 22, "F", "406249 km, micromoon"},
        {"5.6 Full Moon 19 Jul, neither", 7, 19, "F", "384828 km"},
    };
    const GeneratedTable& phases = Table(EventsOfYear(2016).moon, "fullnew");
    for (const Case& c : cases) {
        const GeneratedRow* row = Nearest(phases, c.kind, Jd(2016, c.month, c.day, 12, 0));
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_LE(std::fabs(row->jdUt - Jd(2016, c.month, c.day, 12, 0)), 0.5) << c.id;
        EXPECT_EQ(row->info, c.info) << c.id;
    }
    // Over the year the rule holds for every phase against the distance table's own extremes.
    const GeneratedTable& distance = Table(EventsOfYear(2016).moon, "distance");
    for (const GeneratedRow& phase : phases.rows) {
        const GeneratedRow* apogee = Nearest(distance, "A", phase.jdUt);
        const GeneratedRow* perigee = Nearest(distance, "P", phase.jdUt);
        ASSERT_TRUE(apogee != nullptr && perigee != nullptr);
        const double swing = apogee->value - perigee->value;
        const bool isSuper = phase.value <= apogee->value - 0.9 * swing;
        const bool isMicro = phase.value >= perigee->value + 0.9 * swing;
        EXPECT_EQ(phase.info.find(", supermoon") != std::string::npos, isSuper) << UtcText(phase.jdUt) << " " << phase.info;
        EXPECT_EQ(phase.info.find(", micromoon") != std::string::npos, isMicro) << UtcText(phase.jdUt) << " " << phase.info;
    }
}

TEST(EventGenerator, TablesKeepTheRulesOfTheEventFiles) {
    for (int year : {2000, 2016}) {
        const GeneratedEvents& events = EventsOfYear(year);
        const double beginJd = JdFromDate(year, 1, 1);
        const double endJd = JdFromDate(year + 1, 1, 1);
        for (const GeneratedFile* file : {&events.moon, &events.planets}) {
            for (const GeneratedTable& table : file->tables) {
                const std::string where = file->fileName + " " + table.name + " " + std::to_string(year);
                ASSERT_FALSE(table.rows.empty()) << where;
                for (std::size_t i = 0; i < table.rows.size(); ++i) {
                    const GeneratedRow& row = table.rows[i];
                    EXPECT_GE(row.jdUt, beginJd) << where;
                    EXPECT_LT(row.jdUt, endJd) << where;
                    EXPECT_EQ(RoundJdToSecond(row.jdUt), row.jdUt) << where << " " << UtcText(row.jdUt);
                    if (i > 0) {
                        EXPECT_LE(table.rows[i - 1].jdUt, row.jdUt) << where << " " << UtcText(row.jdUt);
                    }
                }
            }
        }
        // moon.db: one row a day at most, and the kinds alternate.
        struct MoonRule {
            const char* table;
            const char* first;
            const char* second;
        };
        for (const MoonRule& rule : {MoonRule{"fullnew", "N", "F"}, MoonRule{"distance", "A", "P"},
                                     MoonRule{"declination", "N", "S"}, MoonRule{"latitude", "N", "S"}}) {
            const GeneratedTable& table = Table(events.moon, rule.table);
            for (std::size_t i = 0; i < table.rows.size(); ++i) {
                const GeneratedRow& row = table.rows[i];
                EXPECT_TRUE(row.name == rule.first || row.name == rule.second) << rule.table << " " << row.name;
                if (i > 0) {
                    EXPECT_GT(row.jdUt - table.rows[i - 1].jdUt, 1.0) << rule.table << " " << UtcText(row.jdUt);
                    EXPECT_NE(row.name, table.rows[i - 1].name) << rule.table << " " << UtcText(row.jdUt);
                }
            }
        }
        // An apogee is above 383000 km and a perigee below: the program tells them apart by that.
        for (const GeneratedRow& row : Table(events.moon, "distance").rows)
            EXPECT_EQ(row.name == "A", std::stol(row.info) > 383000) << UtcText(row.jdUt) << " " << row.info;
    }
}

TEST(EventGenerator, InformationTexts) {
    const GeneratedEvents& events = EventsOfYear(2022);
    const GeneratedRow* solstice = Nearest(Table(events.planets, "declination"), "Sun", Jd(2022, 6, 21, 9, 14));
    ASSERT_NE(solstice, nullptr);
    EXPECT_EQ(solstice->info, "max +23.44\u00B0");
    const GeneratedRow* venus = Nearest(Table(events.planets, "distance"), "Venus", Jd(2022, 1, 8, 0, 0));
    ASSERT_NE(venus, nullptr);
    EXPECT_EQ(venus->info.substr(0, 4), "min ");
    EXPECT_EQ(venus->info.size(), std::string("min 0.2658 AU").size()) << venus->info;
    for (const char* table : {"declination", "latitude"})
        for (const GeneratedRow& row : Table(events.moon, table).rows) {
            char expected[32];
            std::snprintf(expected, sizeof expected, "%+.2f\u00B0", row.value);
            EXPECT_EQ(row.info, expected) << table;
            EXPECT_EQ(row.name == "N", row.value > 0) << table << " " << row.info;
        }
    const char* bodies[] = {"Sun", "Mercury", "Venus", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune", "Pluto"};
    for (const char* table : {"distance", "declination"})
        for (const char* body : bodies)
            EXPECT_NE(Nearest(Table(events.planets, table), body, Jd(2022, 7, 1, 0, 0)), nullptr)
                << table << " " << body;
}

// Each extreme is a turning of the ephemeris' values themselves, not only of
// the library's rates (which put the Moon's latitude extremes up to 6 s off):
// 1.5 s before a row's second the value still rises towards a maximum, 1.5 s
// after it falls. Slopes are central differences of values 7.2 minutes apart.
// Slow planets' declinations turn too gently for values to show one second,
// and so does the Earth's distance at perihelion, where the values jump by
// more than a minute's change: EarthPerihelionAndAphelionToTheMinute checks
// those against published times instead.
TEST(EventGenerator, ExtremesAreTurningsOfTheValuesWithinASecond) {
    constexpr double kProbeDays = 1.5 / kSecondsPerDay;
    constexpr double kSlopeOffsetDays = 0.005;
    const EphemerisSession ephemeris(kDefaultEphemerisDir);
    struct Quantity {
        const char* id;
        bool moonFile;
        const char* table;
        const char* name;       // rows of this name only, or null for all
        const char* infoStart;  // rows whose information text begins so only, or null for all
        Body body;
        Frame frame;
        int component;
    };
    const Quantity quantities[] = {
        {"Moon distance", true, "distance", nullptr, nullptr, Body::Moon, Frame::Geometric, 2},
        {"Moon declination", true, "declination", nullptr, nullptr, Body::Moon, Frame::ApparentEquatorial, 1},
        {"Moon latitude", true, "latitude", nullptr, nullptr, Body::Moon, Frame::ApparentEcliptic, 1},
        {"Sun distance at aphelion", false, "distance", "Sun", "max", Body::Sun, Frame::Geometric, 2},
        {"Mercury distance", false, "distance", "Mercury", nullptr, Body::Mercury, Frame::Geometric, 2},
        {"Jupiter distance", false, "distance", "Jupiter", nullptr, Body::Jupiter, Frame::Geometric, 2},
        {"Neptune distance", false, "distance", "Neptune", nullptr, Body::Neptune, Frame::Geometric, 2},
        {"Sun declination", false, "declination", "Sun", nullptr, Body::Sun, Frame::ApparentEquatorial, 1},
    };
    for (const Quantity& q : quantities) {
        auto slope = [&](double jdUt) {
            const double after = ephemeris.Compute(q.body, jdUt + kSlopeOffsetDays, q.frame)[q.component];
            const double before = ephemeris.Compute(q.body, jdUt - kSlopeOffsetDays, q.frame)[q.component];
            return (after - before) / (2 * kSlopeOffsetDays);
        };
        int checked = 0;
        for (int year : {2000, 2016}) {
            const GeneratedEvents& events = EventsOfYear(year);
            for (const GeneratedRow& row : Table(q.moonFile ? events.moon : events.planets, q.table).rows) {
                if (q.name != nullptr && row.name != q.name)
                    continue;
                if (q.infoStart != nullptr && row.info.rfind(q.infoStart, 0) != 0)
                    continue;
                const bool isMaximum = row.name == "A" || row.name == "N" || row.info.rfind("max", 0) == 0;
                const double sign = isMaximum ? 1 : -1;
                EXPECT_GT(sign * slope(row.jdUt - kProbeDays), 0) << q.id << " " << UtcText(row.jdUt);
                EXPECT_LT(sign * slope(row.jdUt + kProbeDays), 0) << q.id << " " << UtcText(row.jdUt);
                ++checked;
            }
        }
        EXPECT_GT(checked, 0) << q.id;
    }
}

// Over 2072, with Uranus at its southernmost declination, every table found
// with a quarter of each step holds the same rows, to the rounding second.
TEST(EventGenerator, AFinerStepFindsNoOtherEvents) {
    const GeneratedEvents& normal = EventsOfYear(2072);
    GeneratorOptions options;
    options.fromYear = 2072;
    options.toYear = 2072;
    options.stepScale = 0.25;
    const GeneratedEvents finer = GenerateEvents(options);
    double worstSeconds = 0;
    for (const auto& [a, b] : {std::pair{&normal.moon, &finer.moon}, std::pair{&normal.planets, &finer.planets}}) {
        ASSERT_EQ(a->tables.size(), b->tables.size());
        for (std::size_t t = 0; t < a->tables.size(); ++t) {
            const GeneratedTable& coarse = a->tables[t];
            const GeneratedTable& fine = b->tables[t];
            const std::string where = a->fileName + " " + coarse.name;
            ASSERT_EQ(coarse.rows.size(), fine.rows.size()) << where;
            for (std::size_t i = 0; i < coarse.rows.size(); ++i) {
                const double seconds = std::fabs(coarse.rows[i].jdUt - fine.rows[i].jdUt) * kSecondsPerDay;
                worstSeconds = std::max(worstSeconds, seconds);
                EXPECT_LE(seconds, kStepAgreementSeconds) << where << " " << UtcText(coarse.rows[i].jdUt);
                EXPECT_EQ(coarse.rows[i].name, fine.rows[i].name) << where;
                EXPECT_EQ(coarse.rows[i].info, fine.rows[i].info) << where;
            }
        }
    }
    std::printf("finer step: worst difference %.0f s\n", worstSeconds);
}

TEST(EventGenerator, WobblesNearASlowTurningGiveOneRow) {
    const GeneratedTable& declination = Table(EventsOfYear(2072).planets, "declination");
    // For every body, extremes alternate and each moves at least the swing from the last.
    for (const char* body : {"Sun", "Mercury", "Venus", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune", "Pluto"}) {
        const GeneratedRow* previous = nullptr;
        for (const GeneratedRow& row : declination.rows) {
            if (row.name != body)
                continue;
            if (previous != nullptr) {
                EXPECT_NE(row.info.substr(0, 3), previous->info.substr(0, 3)) << body << " " << UtcText(row.jdUt);
                EXPECT_GE(std::fabs(row.value - previous->value), kMinSwingDegrees) << body << " " << UtcText(row.jdUt);
            }
            previous = &row;
        }
    }

    // Uranus turns south to north in 2072. In the first half of the year its
    // declination wobbles by arcseconds: a plain search finds a minimum and a
    // maximum there, the table none.
    const double beginJd = JdFromDate(2072, 1, 1);
    const double endJd = JdFromDate(2072, 7, 1);
    const EphemerisSession ephemeris(kDefaultEphemerisDir);
    Channel channel = [&ephemeris](double jdUt, std::span<RateSample> out) {
        const Position position = ephemeris.Compute(Body::Uranus, jdUt, Frame::ApparentEquatorial);
        out[0] = {position[1], position[4]};
    };
    ScanSettings settings;
    settings.stepDays = 1;
    settings.rateCurvatureBounds = {0};
    const std::vector<Extreme> raw = FindExtremes(channel, beginJd, endJd, settings)[0].extremes;
    ASSERT_EQ(raw.size(), 2u);
    EXPECT_LT(std::fabs(raw[0].value - raw[1].value), kMinSwingDegrees);
    for (const GeneratedRow& row : declination.rows)
        if (row.name == "Uranus") {
            EXPECT_FALSE(row.jdUt >= beginJd && row.jdUt < endJd) << UtcText(row.jdUt);
        }
}

TEST(EventGenerator, ThreadsDoNotChangeTheResult) {
    const GeneratedEvents& reference = EventsOfYear(2000);
    GeneratorOptions options;
    options.fromYear = 2000;
    options.toYear = 2000;
    options.threads = 1;
    int lastDone = -1;
    int total = 0;
    options.progress = [&](int done, int parts) {
        EXPECT_GE(done, lastDone);
        lastDone = done;
        total = parts;
    };
    const GeneratedEvents single = GenerateEvents(options);
    EXPECT_EQ(lastDone, total);
    for (const auto& [a, b] :
         {std::pair{&reference.moon, &single.moon}, std::pair{&reference.planets, &single.planets}}) {
        for (std::size_t t = 0; t < a->tables.size(); ++t) {
            ASSERT_EQ(a->tables[t].rows.size(), b->tables[t].rows.size()) << a->fileName << " " << a->tables[t].name;
            for (std::size_t i = 0; i < a->tables[t].rows.size(); ++i) {
                EXPECT_EQ(a->tables[t].rows[i].jdUt, b->tables[t].rows[i].jdUt);
                EXPECT_EQ(a->tables[t].rows[i].info, b->tables[t].rows[i].info);
            }
        }
    }
}

TEST(EventGenerator, RefusesYearsAndFoldersItCannotServe) {
    struct Case {
        const char* id;
        int fromYear;
        int toYear;
    };
    for (const Case& c : {Case{"4.1 before the files", 1700, 1900}, Case{"4.2 after the files", 2000, 2500},
                          Case{"4.3 reversed", 2001, 2000}}) {
        GeneratorOptions options;
        options.fromYear = c.fromYear;
        options.toYear = c.toYear;
        EXPECT_THROW(GenerateEvents(options), std::invalid_argument) << c.id;
    }
    TempFolder empty;
    GeneratorOptions options;
    options.fromYear = options.toYear = 2000;
    options.ephemerisDir = empty.str();
    try {
        GenerateEvents(options);
        ADD_FAILURE() << "no error without ephemeris files";
    } catch (const EphemerisError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("swe-basic-data"), std::string::npos) << message;
        EXPECT_NE(message.find("sepl_18.se1"), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

// A folder that holds only the planets' file: the Moon cannot come from the
// DE431 files, and the library would quietly fall back to its Moshier theory.
TEST(EventGenerator, NeverFallsBackToALessPreciseEphemeris) {
    TempFolder partial;
    fs::copy_file(fs::path(kDefaultEphemerisDir) / "sepl_18.se1", partial / "sepl_18.se1");
    WriteBytes(partial / "semo_18.se1", "not an ephemeris file");
    EXPECT_THROW(EphemerisSession{partial.str()}, EphemerisError);

    const EphemerisSession ephemeris(kDefaultEphemerisDir);
    // 1700 lies before the files: the library would use Moshier there.
    EXPECT_THROW(ephemeris.Compute(Body::Moon, JdFromDate(1700, 1, 1), Frame::Geometric), EphemerisError);
    EXPECT_NO_THROW(ephemeris.Compute(Body::Moon, JdFromDate(1900, 1, 1), Frame::Geometric));
}

}  // namespace
