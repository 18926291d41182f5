// Every Earth perihelion and aphelion from 1900 to 2100 stays within a minute
// when the span of the fit that finds it is halved or doubled. Three whole
// generations: run in the normal build only (the sanitizer build would take
// minutes).
#include "EventGenerator.h"
#include "GeneratorFixtures.h"
#include "UtTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace selwick::eventgen;

namespace {

constexpr double kToleranceSeconds = 60;
constexpr double kSecondsPerDay = 86400;

std::vector<GeneratedRow> EarthRows(double spanScale) {
    GeneratorOptions options;
    options.flatFitSpanScale = spanScale;
    const GeneratedEvents events = GenerateEvents(options);
    std::vector<GeneratedRow> rows;
    for (const GeneratedRow& row : Table(events.planets, "distance").rows) {
        if (row.name == "Sun")
            rows.push_back(row);
    }
    return rows;
}

TEST(FitSpanOverTheRange, NoEarthExtremeMovesByAMinute) {
    const std::vector<GeneratedRow> reference = EarthRows(1.0);
    ASSERT_EQ(reference.size(), 402u);
    for (double spanScale : {0.5, 2.0}) {
        const std::vector<GeneratedRow> other = EarthRows(spanScale);
        ASSERT_EQ(other.size(), reference.size()) << "span x" << spanScale;
        double worstSeconds = 0;
        for (std::size_t i = 0; i < reference.size(); ++i) {
            const double seconds = std::fabs(reference[i].jdUt - other[i].jdUt) * kSecondsPerDay;
            worstSeconds = std::max(worstSeconds, seconds);
            EXPECT_LE(seconds, kToleranceSeconds) << reference[i].info << " at JD " << reference[i].jdUt
                                                  << " with span x" << spanScale;
        }
        std::printf("span x%.1f: worst shift of the 402 Earth extremes %.0f s\n", spanScale, worstSeconds);
    }
}

}  // namespace
