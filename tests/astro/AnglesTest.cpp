#include <gtest/gtest.h>

#include "astro/Angles.h"

namespace {

// The degree helpers are fixed to the last bit by the 15-digit pi; these are
// exact double comparisons on purpose.
struct Case {
    const char* id;
    double actual;
    double expected;
};

TEST(Angles, ExactValues) {
    const Case cases[] = {
        {"1.1 atan2 east", Atan2D(0, 1), 0},
        {"1.2 atan2 west", Atan2D(0, -1), 180},
        {"1.3 atan2 north", Atan2D(1, 0), 90},
        {"1.4 atan2 south stays -90", Atan2D(-1, 0), -90},
        {"1.5 atan2 origin", Atan2D(0, 0), 0},
        {"1.6 atan2 45", Atan2D(1, 1), 45.00000000000004},
        {"1.7 atan2 135", Atan2D(1, -1), 134.99999999999994},
        {"1.8 atan2 225", Atan2D(-1, -1), 225.00000000000006},
        {"1.9 atan2 315", Atan2D(-1, 1), 314.99999999999994},
        {"2.1 asin 1", AsinD(1), 90.00000000000028},
        {"2.2 asin -1", AsinD(-1), -90.00000000000028},
        {"2.3 asin 0.5", AsinD(0.5), 30.000000000000032},
        {"2.4 asin 0", AsinD(0), 0},
        {"3.1 sin 90", SinD(90), 1},
        {"3.2 cos 180", CosD(180), -1},
        {"3.3 sin 180 not zero", SinD(180), 3.2310891488651735e-15},
        {"3.4 cos 90 not zero", CosD(90), 1.6155445744325867e-15},
        {"4.1 rev 360", Rev(360), 0},
        {"4.2 rev 720", Rev(720), 0},
        {"4.3 rev -360", Rev(-360), 0},
        {"4.4 rev 0", Rev(0), 0},
        {"4.5 rev -0.5", Rev(-0.5), 359.5},
        {"4.6 rev -725", Rev(-725), 355},
        {"4.7 rev 725 carries the quotient's rounding", Rev(725), 4.999999999999982},
        {"4.8 rev 1080.5", Rev(1080.5), 0.5000000000000782},
        {"4.9 rev tiny negative gives 360", Rev(-1e-14), 360},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.id;
    }
}

TEST(Angles, Atan2QuadrantsStayInRange) {
    // x != 0 maps into 0..360; the quadrant decides the offset.
    for (double deg = 1; deg < 360; deg += 7.3) {
        const double y = SinD(deg), x = CosD(deg);
        if (x == 0) continue;
        const double a = Atan2D(y, x);
        EXPECT_GE(a, 0) << deg;
        EXPECT_LE(a, 360) << deg;
        EXPECT_NEAR(a, deg, 1e-9) << deg;
    }
}

}  // namespace
