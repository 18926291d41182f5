// The position-source seam: every sample, the ticks, the phase band of the day
// and the title take what the state's source gives; unset, the closed-form model.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "astro/DayNumbers.h"
#include "astro/ModelPositionSource.h"
#include "chart/ChartMath.h"
#include "chart/ChartRedraw.h"
#include "chart/ChartSamples.h"
#include "events/DayEvents.h"
#include "tests/chart/ChartTestSupport.h"

namespace {

// A source whose values are simple functions of the day number: the phase angle
// turns once in 20 days, the distance has its maximum at day number 3753.25
// (2010-04-10 06:00 UT), the angles stay fixed.
class StubSource final : public PositionSource {
public:
    void Compute(ChartState& s) const override {
        const double d = DayNumber(s);
        s.dayNumber = d;
        s.phaseAngle = std::fmod(std::fmod(d * 18.0, 360.0) + 360.0, 360.0);
        s.moonDistance = 0.0026 - 1e-5 * (d - 3753.25) * (d - 3753.25);
        s.moonDeclination = 10;
        s.moonLatitude = -2;
        ++calls;
    }
    std::string TitleNote() const override { return " (stub)"; }
    mutable int calls = 0;
};

TEST(PositionSource, UnsetIsTheModel) {
    ChartState a;
    a.year = 2010;
    a.month = 4;
    a.day = 9;
    a.hour = 7;
    a.minute = 33;
    a.tzOffset = 5.5F;
    ChartState b = a;
    PositionSourceOf(a).Compute(a);
    ComputeMoonPosition(b);
    EXPECT_EQ(&PositionSourceOf(a), &ModelPositionSource::Instance());
    EXPECT_EQ(a.dayNumber, b.dayNumber);
    EXPECT_EQ(a.phaseAngle, b.phaseAngle);
    EXPECT_EQ(a.moonDistance, b.moonDistance);
    EXPECT_EQ(a.moonDeclination, b.moonDeclination);
    EXPECT_EQ(a.moonLatitude, b.moonLatitude);
}

TEST(PositionSource, SamplesTicksBandAndTitleComeFromTheSource) {
    const auto stub = std::make_shared<StubSource>();
    const struct {
        const char* id;
        bool intraday;
        const char* title;
    } cases[] = {{"monthly", false, "April 2010 (stub)"}, {"intraday", true, "10 April 2010 (stub)"}};
    for (const auto& c : cases) {
        TestChart t;
        t.state.positionSource = stub;
        if (c.intraday)
            t.intraday(2010, 4, 10);
        else
            t.monthly(2010, 4, 10);
        RedrawChart(t.chart);
        EXPECT_NE(t.findPrint(c.title), nullptr) << c.id;

        // Every sample carries the stub's values through the chart's arithmetic.
        std::vector<double> distance;
        SampleChart(t.state, t.selection, [&](const ChartSample& sample) {
            ChartState probe = t.state;
            stub->Compute(probe);
            EXPECT_EQ(sample.phaseValue, chart::PhaseValue(probe.phaseAngle)) << c.id;
            EXPECT_EQ(sample.distanceValue, chart::DistanceValue(probe.moonDistance)) << c.id;
            EXPECT_EQ(sample.declinationValue, chart::DeclinationValue(10)) << c.id;
            EXPECT_EQ(sample.latitudeValue, chart::LatitudeValue(-2)) << c.id;
            distance.push_back(sample.distanceValue);
        });
        // The stub's maximum at 06:00 UT on the 10th is the curve's.
        std::size_t top = 0;
        for (std::size_t i = 1; i < distance.size(); ++i)
            if (distance[i] > distance[top]) top = i;
        ChartState at = t.state;
        at.day = 10;
        at.hour = 6;
        at.minute = 0;
        JulianDate(at);
        long expected = 0;
        SampleChart(t.state, t.selection, [&](const ChartSample& sample) {
            if (expected == 0 && t.state.dayNumber + 2451543.5 >= at.julianDate - 1e-9) expected = sample.index;
        });
        EXPECT_EQ(static_cast<long>(top) + 1, expected) << c.id;

        // The day's phase band is the stub's, at the day's first sample.
        ChartState day = t.state;
        day.day = 10;
        day.hour = 0;
        day.minute = 0;
        stub->Compute(day);
        EXPECT_EQ(t.state.phaseText.rfind(std::string("\r\nLunar Phase: ") + PhaseBandName(day.phaseAngle), 0), 0u)
            << c.id << ": " << t.state.phaseText;
    }
    EXPECT_GT(stub->calls, 0);
}

}  // namespace
