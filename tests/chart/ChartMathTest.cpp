#include <gtest/gtest.h>

#include <vector>

#include "chart/ChartMath.h"

namespace {

using chart::TurningPointTracker;
using Tick = TurningPointTracker::Tick;

TEST(ChartMath, ChartValuesPutTheUsualRangeOnPlusMinus100) {
    struct {
        const char* id;
        double value;
        double expected;
    } cases[] = {
        {"1.1 declination 28.6", chart::DeclinationValue(28.6), 100},
        {"1.2 declination -28.6", chart::DeclinationValue(-28.6), -100},
        {"1.3 latitude 5.2", chart::LatitudeValue(5.2), 100},
        {"1.4 distance mean", chart::DistanceValue(0.00255013368), 0},
        {"1.5 distance far", chart::DistanceValue(0.00255013368 + 100 / 586666.651022), 100},
        {"1.6 distance near", chart::DistanceValue(0.00255013368 - 100 / 586666.651022), -100},
        {"1.7 New Moon 0", chart::PhaseValue(0), 100},
        {"1.8 New Moon 360", chart::PhaseValue(360), 100},
        {"1.9 first quarter", chart::PhaseValue(90), 0},
        {"1.10 Full Moon", chart::PhaseValue(180), -100},
        {"1.11 last quarter", chart::PhaseValue(270), 0},
        {"1.12 past 360", chart::PhaseValue(362.466), 102.74},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.value, c.expected, 1e-9) << c.id;
}

TEST(ChartMath, HeightOfAChartValue) {
    struct {
        const char* id;
        double v;
        long y;
    } cases[] = {
        {"2.1 middle line", 0, 2820},
        {"2.2 top label", 100, 644},
        {"2.3 bottom label", -100, 4996},
        {"2.4 frame top", 102, 600},
        {"2.5 frame bottom", -102, 5040},
        {"2.6 above the frame", chart::PhaseValue(-2.466), 584},
        {"2.7 New Moon", chart::PhaseValue(0), 644},
        {"2.8 Full Moon", chart::PhaseValue(180), 4996},
        {"2.9 quarter", chart::PhaseValue(270), 2820},
    };
    for (const auto& c : cases) EXPECT_EQ(chart::ChartY(600, 4440, c.v), c.y) << c.id;
}

TEST(ChartMath, HeightRoundsHalvesToEven) {
    // 2220 * v / 102 = 0.5 and 1.5 twips: 2820 - 0.5 rounds to 2820, 2820 - 1.5 to 2818.
    EXPECT_EQ(chart::ChartY(600, 4440, 0.5 * 102 / 2220), 2820);
    EXPECT_EQ(chart::ChartY(600, 4440, 1.5 * 102 / 2220), 2818);
    EXPECT_EQ(chart::RoundHalfEven(2.5), 2);
    EXPECT_EQ(chart::RoundHalfEven(3.5), 4);
    EXPECT_EQ(chart::RoundHalfEven(-2.5), -2);
}

TEST(ChartMath, PhaseBandColoursAtTheBounds) {
    struct {
        const char* id;
        double p;
        std::uint32_t colour;
        const char* name;
    } cases[] = {
        {"3.1 at 45", 45, chart::kGreen, "Green"},
        {"3.2 past 45", 45.1, chart::kRed, "Red"},
        {"3.3 at 105", 105, chart::kRed, "Red"},
        {"3.4 below 105", 104.9, chart::kRed, "Red"},
        {"3.5 past 105", 105.1, chart::kYellow, "Yellow"},
        {"3.6 below 140", 139.9, chart::kYellow, "Yellow"},
        {"3.7 at 140", 140, chart::kRed, "Red"},
        {"3.8 at 225", 225, chart::kGreen, "Green"},
        {"3.9 below 225", 224.9, chart::kRed, "Red"},
        {"3.10 at 285", 285, chart::kGreen, "Green"},
        {"3.11 black", 300, chart::kBlack, "Black"},
        {"3.12 at 320", 320, chart::kGreen, "Green"},
        {"3.13 New Moon", 0, chart::kGreen, "Green"},
        {"3.14 past 360", 361, chart::kGreen, "Green"},
        {"3.15 below 0", -1, chart::kGreen, "Green"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chart::PhaseBandColor(c.p), c.colour) << c.id;
        EXPECT_STREQ(PhaseBandName(c.p), c.name) << c.id;
    }
}

// Ticks of a tracker fed the values in order, as (sample index, kind) pairs.
std::vector<std::pair<long, Tick>> Ticks(const std::vector<double>& values) {
    TurningPointTracker tracker;
    std::vector<std::pair<long, Tick>> ticks;
    for (std::size_t k = 0; k < values.size(); ++k) {
        const long i = static_cast<long>(k) + 1;
        const Tick t = tracker.step(i, values[k]);
        if (t != Tick::None) ticks.emplace_back(i, t);
    }
    return ticks;
}

TEST(ChartMath, FirstSampleNeverTicksNorStartsTheTracker) {
    for (double first : {-100.0, -1.0, 1.0, 100.0}) {
        TurningPointTracker tracker;
        EXPECT_EQ(tracker.step(1, first), Tick::None) << first;
        EXPECT_EQ(tracker.state(), 0) << first;
    }
}

TEST(ChartMath, EqualValuesGiveNoTickAndKeepTheState) {
    TurningPointTracker tracker;
    tracker.step(1, 10);
    tracker.step(2, 20);  // rising above 0: following, state -1
    ASSERT_EQ(tracker.state(), -1);
    EXPECT_EQ(tracker.step(3, 20), Tick::None);
    EXPECT_EQ(tracker.state(), -1);
    EXPECT_EQ(tracker.step(4, 19), Tick::AfterMaximum);  // the value has moved back
    EXPECT_EQ(tracker.state(), 1);
    EXPECT_EQ(tracker.step(5, 19), Tick::None);
    EXPECT_EQ(tracker.state(), 1);
}

TEST(ChartMath, TrackerStartsOnlyFallingBelowOrRisingAbove0) {
    // Falling while above 0, and rising while below 0, leave the tracker idle:
    // the extreme it then passes gets no tick.
    EXPECT_TRUE(Ticks({90, 80, 70, 60, 70}).empty());
    EXPECT_TRUE(Ticks({-90, -80, -70, -80}).empty());
    // Once below 0 and falling, the next minimum ticks one sample after it.
    const auto ticks = Ticks({10, 5, -5, -10, -8, -6});
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(ticks[0], std::make_pair(5L, Tick::AfterMinimum));
}

TEST(ChartMath, MonthStartingJustAfterNewMoon) {
    // The phase value falls from near 100; no tick until it is below 0; the Full
    // Moon ticks one sample after its lowest point, the next New Moon likewise.
    const std::vector<double> phase = {98, 80, 40, 0, -40, -80, -98, -70, -30, 10, 60, 99, 85, 50};
    const auto ticks = Ticks(phase);
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ(ticks[0], std::make_pair(8L, Tick::AfterMinimum));   // lowest at sample 7
    EXPECT_EQ(ticks[1], std::make_pair(13L, Tick::AfterMaximum));  // highest at sample 12
}

TEST(ChartMath, SampleCountsHoursAndMinutes) {
    EXPECT_EQ(chart::SampleCount(31, 240), 496);
    EXPECT_EQ(chart::SampleCount(30, 240), 480);
    EXPECT_EQ(chart::SampleCount(29, 240), 464);
    EXPECT_EQ(chart::SampleCount(28, 240), 448);
    EXPECT_EQ(chart::SampleCount(24, 300), 480);

    const int firstHours[] = {2, 3, 4, 6, 8, 9, 10, 12};
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(chart::SampleHour(i, 240), firstHours[i - 1]) << i;
    EXPECT_EQ(chart::SampleHour(496, 240), 744);
    EXPECT_EQ(chart::SampleHour(448, 240), 672);
    EXPECT_EQ(chart::SampleMinute(1, 300), 3);
    EXPECT_EQ(chart::SampleMinute(480, 300), 1440);
}

TEST(ChartMath, WeekendDays) {
    struct {
        const char* id;
        int year, month, day;
        long serial;
        bool weekend;
    } cases[] = {
        {"4.1 day 0", 1899, 12, 30, 0, true},
        {"4.2 first of 1900", 1900, 1, 1, 2, false},
        {"4.3 not a leap day", 1900, 3, 1, 61, false},
        {"4.4 Thursday", 2010, 4, 1, 40269, false},
        {"4.5 Saturday", 2010, 4, 3, 40271, true},
        {"4.6 Sunday", 2010, 4, 4, 40272, true},
        {"4.7 Monday", 2010, 4, 5, 40273, false},
        {"4.8 leap day 2000", 2000, 2, 29, 36585, false},
        {"4.9 last day", 2100, 12, 31, 73415, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chart::DaySerial(c.year, c.month, c.day), c.serial) << c.id;
        EXPECT_EQ(chart::IsWeekendDay(c.year, c.month, c.day), c.weekend) << c.id;
    }
}

}  // namespace
