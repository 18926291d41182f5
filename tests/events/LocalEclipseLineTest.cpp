// What the lists say of an eclipse at a place: the verdict after the eclipse's
// name (EclipseInfoHere), the line that follows the eclipse's (LocalEclipseLine),
// and the day's list with a place whose ephemeris fails (the failure reaches the
// caller; the list never quietly leaves the verdict out).
#include <gtest/gtest.h>

#include <stdexcept>

#include "EventFixtures.h"
#include "events/DayEvents.h"

namespace {

using Visibility = LocalEclipse::Visibility;

// 8 April 2010 at offset +2: local midnight is 2455294.41667 UT.
constexpr double kDayStartUt = 2455294.5 - 2.0 / 24;
constexpr double kDayEndUt = kDayStartUt + 1;

// The UT instant of a local time of that day.
double At(int hour, int minute) { return kDayStartUt + (hour + minute / 60.0) / 24; }

LocalEclipse Solar(const char* kind, Visibility visibility) {
    LocalEclipse e;
    e.found = true;
    e.kind = kind;
    e.visibility = visibility;
    return e;
}

LocalEclipse Lunar(const char* kind, Visibility visibility) {
    LocalEclipse e = Solar(kind, visibility);
    e.lunar = true;
    return e;
}

// Sets the contacts, magnitude and altitude; 0 for the instants that do not exist.
LocalEclipse With(LocalEclipse e, double begin, double totalBegin, double maximum, double totalEnd, double end,
                  double magnitude, double altitude, double seenFrom, double seenUntil) {
    e.beginUt = begin;
    e.totalBeginUt = totalBegin;
    e.maximumUt = maximum;
    e.totalEndUt = totalEnd;
    e.endUt = end;
    e.magnitude = magnitude;
    e.altitude = altitude;
    e.seenFromUt = seenFrom;
    e.seenUntilUt = seenUntil;
    return e;
}

TEST(LocalEclipseLine, EachKindAndVisibility) {
    LocalEclipse greatestBelow = With(Solar("partial", Visibility::Partly), At(20, 4), 0, At(20, 53), 0, At(21, 41),
                                      0.8404, -5.6, At(20, 4), At(20, 12));
    greatestBelow.seenMagnitude = 0.1712;
    LocalEclipse annularAtSunrise = With(Solar("annular", Visibility::Partly), At(5, 0), At(6, 1), At(6, 2), At(6, 3),
                                         At(7, 10), 0.95, -3.1, At(6, 30), At(7, 10));
    annularAtSunrise.seenMagnitude = 0.8;
    LocalEclipse lunarTotal = With(Lunar("total", Visibility::Whole), At(5, 57), At(8, 26), At(8, 58), At(9, 31),
                                   At(12, 0), 1.1781, 43.6, At(5, 57), At(12, 0));
    lunarTotal.partialBeginUt = At(7, 9);
    lunarTotal.partialEndUt = At(10, 48);
    LocalEclipse lunarPartial = With(Lunar("partial", Visibility::Whole), At(1, 0), 0, At(3, 0), 0, At(5, 0), 0.7876,
                                     30.2, At(1, 0), At(5, 0));
    lunarPartial.partialBeginUt = At(2, 10);
    lunarPartial.partialEndUt = At(3, 50);
    const LocalEclipse lunarPenumbral = With(Lunar("penumbral", Visibility::Whole), At(1, 0), 0, At(3, 0), 0, At(5, 0),
                                             1.0512, 0.4, At(1, 0), At(5, 0));
    LocalEclipse afterMoonrise = With(Lunar("total", Visibility::Partly), At(17, 28), At(19, 31), At(20, 12),
                                      At(20, 53), At(22, 55), 1.36, -0.2, At(20, 12), At(22, 55));
    afterMoonrise.seenPhase = "total";
    LocalEclipse untilMoonset = With(Lunar("total", Visibility::Partly), At(8, 44), At(11, 4), At(11, 33), At(12, 3),
                                     At(14, 23), 1.15, -1.0, At(8, 44), At(11, 28));
    untilMoonset.seenPhase = "total";
    LocalEclipse riseAndSet = With(Lunar("partial", Visibility::Partly), At(3, 0), 0, At(5, 0), 0, At(8, 0), 0.3,
                                   -20, At(6, 0), At(6, 40));
    riseAndSet.seenPhase = "penumbral";
    const struct {
        const char* id;
        LocalEclipse eclipse;
        const char* line;
    } cases[] = {
        {"3.1 solar, total, whole",
         With(Solar("total", Visibility::Whole), At(12, 23), At(13, 40), At(13, 42), At(13, 44), At(15, 2), 1.0153,
              64.6, At(12, 23), At(15, 2)),
         "Total solar eclipse here 12:23–15:02, total phase 13:40–13:44, greatest 1.02 at 13:42 (Sun 65° high)"},
        {"3.2 solar, sets eclipsed",
         With(Solar("partial", Visibility::Partly), At(19, 37), 0, At(20, 32), 0, At(21, 24), 0.9993, 7.3, At(19, 37),
              At(21, 16)),
         "Partial solar eclipse here 19:37–21:16, greatest 0.99 at 20:32 (Sun 7° high); sets eclipsed at 21:16"},
        {"3.3 solar, greatest below the horizon", greatestBelow,
         "Partial solar eclipse here 20:04–20:12, largest seen 0.17, greatest 0.84 at 20:53 below the horizon; sets "
         "eclipsed at 20:12"},
        {"3.4 solar, rises eclipsed after the annular phase", annularAtSunrise,
         "Annular solar eclipse here 6:30–7:10, annular phase 6:01–6:03 below the horizon, largest seen 0.80, greatest "
         "0.95 at 6:02 below the horizon; rises eclipsed at 6:30"},
        {"3.5 solar, on the horizon at greatest",
         With(Solar("partial", Visibility::Partly), At(19, 0), 0, At(19, 50), 0, At(20, 40), 0.5, -0.3, At(19, 0),
              At(19, 55)),
         "Partial solar eclipse here 19:00–19:55, greatest 0.50 at 19:50 (Sun on the horizon); sets eclipsed at 19:55"},
        {"3.6 solar, Sun down throughout",
         With(Solar("partial", Visibility::No), At(1, 0), 0, At(2, 0), 0, At(3, 0), 0.4, -30, 0, 0), "Not visible here"},
        {"3.7 solar, outside the penumbra", LocalEclipse{}, "Not visible here"},
        {"3.8 lunar, total, whole", lunarTotal,
         "Total lunar eclipse here 5:57–12:00, total phase 8:26–9:31, greatest 1.18 at 8:58 (Moon 44° high)"},
        {"3.9 lunar, partial, whole", lunarPartial,
         "Partial lunar eclipse here 1:00–5:00, partial phase 2:10–3:50, greatest 0.78 at 3:00 (Moon 30° high)"},
        {"3.10 lunar, penumbral, whole", lunarPenumbral,
         "Penumbral lunar eclipse here 1:00–5:00, greatest 1.05 at 3:00 (Moon on the horizon)"},
        {"3.11 lunar, after moonrise", afterMoonrise,
         "Total lunar eclipse here, total phase visible after moonrise at 20:12"},
        {"3.12 lunar, until moonset", untilMoonset,
         "Total lunar eclipse here, total phase visible until moonset at 11:28"},
        {"3.13 lunar, between moonrise and moonset", riseAndSet,
         "Partial lunar eclipse here, penumbral phase visible from moonrise at 6:00 until moonset at 6:40"},
        {"3.14 lunar, not visible", With(Lunar("total", Visibility::No), At(1, 0), At(2, 0), At(3, 0), At(4, 0), At(5, 0), 1.2, -40, 0, 0),
         "Not visible here"},
    };
    ChartState state;
    state.tzOffset = 2;
    for (const auto& c : cases)
        EXPECT_EQ(LocalEclipseLine(state, c.eclipse, kDayStartUt, kDayEndUt), c.line) << c.id;
}

TEST(EclipseInfoHere, TheVerdictAfterTheEclipse) {
    LocalEclipse madrid = Solar("partial", Visibility::Partly);
    madrid.magnitude = 0.9993;
    LocalEclipse reykjavik = Solar("total", Visibility::Whole);
    reykjavik.magnitude = 1.0023;
    LocalEclipse belowHorizon = Solar("partial", Visibility::Partly);
    belowHorizon.magnitude = 0.8404;  // at greatest eclipse, which the place does not see
    belowHorizon.seenMagnitude = 0.1712;
    const struct {
        const char* id;
        const char* info;
        LocalEclipse eclipse;
        const char* said;
    } cases[] = {
        {"4.1 lunar, some of it seen", "401500 km, total lunar eclipse", Lunar("total", Visibility::Partly),
         "401500 km, total lunar eclipse, visible here"},
        {"4.2 lunar, none seen", "401500 km, total lunar eclipse", Lunar("total", Visibility::No),
         "401500 km, total lunar eclipse, not visible here"},
        {"4.3 lunar, none found", "401500 km, total lunar eclipse", LocalEclipse{},
         "401500 km, total lunar eclipse, not visible here"},
        {"4.4 solar, partial", "366954 km, total solar eclipse", madrid,
         "366954 km, total solar eclipse, partial solar eclipse here, magnitude 0.99"},
        {"4.5 solar, total", "366954 km, total solar eclipse", reykjavik,
         "366954 km, total solar eclipse, total solar eclipse here, magnitude 1.00"},
        {"4.6 solar, greatest below the horizon", "366954 km, total solar eclipse", belowHorizon,
         "366954 km, total solar eclipse, partial solar eclipse here, magnitude 0.84"},
        {"4.7 solar, not seen", "366954 km, total solar eclipse", Solar("partial", Visibility::No),
         "366954 km, total solar eclipse, not visible here"},
    };
    for (const auto& c : cases) EXPECT_EQ(EclipseInfoHere(c.info, c.eclipse), c.said) << c.id;
}

// A place whose answers are fixed: no rise or set, and either an eclipse or a
// failure of its files.
class FixedHorizon final : public MoonHorizon {
public:
    explicit FixedHorizon(LocalEclipse eclipse, std::string failure = {})
        : eclipse_(std::move(eclipse)), failure_(std::move(failure)) {}
    HorizonSpan EventsBetween(double, double) const override { return {{}, true}; }
    double AltitudeAt(double) const override { return 30; }
    LocalEclipse LunarEclipseNear(double) const override { return Answer(); }
    LocalEclipse SolarEclipseNear(double) const override { return Answer(); }
    std::string PlaceName() const override { return "52°31.2'N 13°24.3'E"; }

private:
    LocalEclipse Answer() const {
        if (!failure_.empty()) throw std::runtime_error(failure_);
        return eclipse_;
    }
    LocalEclipse eclipse_;
    std::string failure_;
};

// The eclipse's line keeps its place and the verdict follows its name; the local
// line comes next, before the horizon's lines. A failure of the place's files is
// not turned into a list without the verdict: it reaches the caller, which says so
// (selwick-cli exits with status 1, the window with a message).
TEST(ShowDayEvents, EclipseAtAPlace) {
    const std::string rows = EventRowSql("fullnew", At(17, 0), "'F'", "'382613 km, total lunar eclipse'");
    LocalEclipse seen = With(Lunar("total", Visibility::Partly), At(14, 0), At(16, 30), At(17, 0), At(17, 30),
                             At(20, 0), 1.15, -3, At(17, 10), At(20, 0));
    seen.seenPhase = "total";
    {
        ChartFixture f;
        f.Open(rows, "");
        f.Select(2010, 4, 8, 2);
        f.Intraday();
        f.state.moonHorizon = std::make_shared<FixedHorizon>(seen);
        ShowDayEvents(f.chart, f.fields);
        EXPECT_EQ(f.state.lunarEventsText,
                  "Full Moon (382613 km, total lunar eclipse, visible here) at 17:00\r\n"
                  "Total lunar eclipse here, total phase visible after moonrise at 17:10\r\n"
                  "Moon up all day\r\n");
    }
    {
        ChartFixture f;
        f.Open(rows, "");
        f.Select(2010, 4, 8, 2);
        f.Intraday();
        const std::string failure =
            "no lunar eclipse search near JD 2455295.12500 from /tmp/x (error in ephemeris file /tmp/x/semo_18.se1: 40 "
            "coefficients instead of 29)";
        f.state.moonHorizon = std::make_shared<FixedHorizon>(seen, failure);
        try {
            ShowDayEvents(f.chart, f.fields);
            ADD_FAILURE() << "the failure was swallowed: " << f.state.lunarEventsText;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), failure);
        }
    }
    // Without a place, the file's own line.
    ChartFixture plain;
    plain.Open(rows, "");
    plain.Select(2010, 4, 8, 2);
    plain.Intraday();
    ShowDayEvents(plain.chart, plain.fields);
    EXPECT_EQ(plain.state.lunarEventsText, "Full Moon (382613 km, total lunar eclipse) at 17:00\r\n");
}

}  // namespace
