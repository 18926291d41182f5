#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <limits>
#include <random>

#include "events/FieldValue.h"

namespace {

TEST(FieldValue, KindLetterIsOnlyTheExactText) {
    const struct {
        const char* id;
        FieldValue value;
        bool isN;
    } cases[] = {
        {"1.1 N", FieldValue("N"), true},
        {"1.2 lower-case n", FieldValue("n"), false},
        {"1.3 blank before N", FieldValue(" N"), false},
        {"1.4 blank after N", FieldValue("N "), false},
        {"1.5 longer text", FieldValue("North"), false},
        {"1.6 empty text", FieldValue(""), false},
        {"1.7 empty slot", FieldValue(), false},
        {"1.8 null", FieldValue::null(), false},
        {"1.9 real number", FieldValue(0.0), false},
        {"1.10 integer", FieldValue(std::int64_t{1}), false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.is("N"), c.isN) << c.id;
    EXPECT_FALSE(FieldValue("F").is("N"));
    EXPECT_TRUE(FieldValue("S").is("S"));
}

TEST(FieldValue, NumberReadsTheLeadingDecimalNumber) {
    const struct {
        const char* id;
        FieldValue value;
        double number;
        bool valid;
    } cases[] = {
        {"2.1 julian date text", FieldValue("2455295.125"), 2455295.125, true},
        {"2.2 blanks before", FieldValue("  405123"), 405123, true},
        {"2.3 text after", FieldValue("12.5 km"), 12.5, true},
        {"2.4 sign and exponent", FieldValue("-3.5e2x"), -350, true},
        {"2.5 exponent without digits", FieldValue("1e"), 1, true},
        {"2.6 point first", FieldValue(".5"), 0.5, true},
        {"2.7 plus sign", FieldValue("+7"), 7, true},
        {"2.8 comma is no point", FieldValue("2,5"), 2, true},
        {"2.9 no number", FieldValue("soon"), 0, false},
        {"2.10 only a point", FieldValue("."), 0, false},
        {"2.11 empty text", FieldValue(""), 0, false},
        {"2.12 empty slot", FieldValue(), 0, false},
        {"2.13 null", FieldValue::null(), 0, false},
        {"2.14 real", FieldValue(2455296.25), 2455296.25, true},
        {"2.15 integer", FieldValue(std::int64_t{405123}), 405123, true},
        {"2.16 no hex", FieldValue("&H10"), 0, false},
        {"2.17 no infinity", FieldValue("inf"), 0, false},
    };
    for (const auto& c : cases) {
        bool valid = !c.valid;
        EXPECT_EQ(c.value.number(&valid), c.number) << c.id;
        EXPECT_EQ(valid, c.valid) << c.id;
        EXPECT_EQ(c.value.number(), c.number) << c.id;
    }
}

// A real reads as the double nearest to its 15-significant-digit text, not as the
// stored double: the bits past the 15th digit never count.
TEST(FieldValue, RealReadsThroughItsFifteenDigitText) {
    const struct {
        const char* id;
        double stored;
        double number;
    } cases[] = {
        {"2.20 New Moon 1920-08-14 03:43:30 UT", 2422550.6552083334, 2422550.65520833},
        {"2.21 a whole-second moment just past its half", 2451544.5000000005, 2451544.5},
        {"2.22 sum of tenths", 0.1 + 0.2, 0.3},
        {"2.23 negative", -(0.1 + 0.2), -0.3},
        {"2.24 a third", 1.0 / 3, 0.333333333333333},
        {"2.25 whole number with a tail", 405123.00000000006, 405123},
        {"2.26 large", 1.2345678901234568e17, 1.23456789012346e17},
        {"2.27 small", 1e-20 / 3, 3.33333333333333e-21},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.stored, c.number) << c.id << ": not a case where the text form differs";
        bool valid = false;
        const double read = FieldValue(c.stored).number(&valid);
        EXPECT_EQ(read, c.number) << c.id << ": read " << std::setprecision(17) << read;
        EXPECT_TRUE(valid) << c.id;
    }

    // Values of 15 digits or fewer, zero and the non-finite ones read as stored.
    for (const double same : {2455295.125, 2455294.6, 405000.0, 0.0, -2.5e-300, 1e300,
                              std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(FieldValue(same).number(), same) << same;
    }
    EXPECT_TRUE(std::isnan(FieldValue(std::numeric_limits<double>::quiet_NaN()).number()));

    // The same number as reading the text that text() shows, over moments of the
    // two centuries on odd seconds and over arbitrary doubles.
    std::mt19937_64 random(1920);
    for (int i = 0; i < 2000; ++i) {
        const double moment = 2415020.5 + static_cast<double>(random() % 6311520000) / 86400;
        double any = 0;
        const std::uint64_t bits = random();
        std::memcpy(&any, &bits, sizeof any);
        for (const double d : {moment, any}) {
            if (!std::isfinite(d)) continue;
            const FieldValue real(d);
            EXPECT_EQ(real.number(), FieldValue(real.text()).number()) << real.text();
        }
    }
}

TEST(FieldValue, TextForDisplay) {
    const struct {
        const char* id;
        FieldValue value;
        const char* text;
    } cases[] = {
        {"3.1 empty slot", FieldValue(), ""},
        {"3.2 null", FieldValue::null(), ""},
        {"3.3 text", FieldValue("Libra 18"), "Libra 18"},
        {"3.4 integer", FieldValue(std::int64_t{405123}), "405123"},
        {"3.5 whole real", FieldValue(405000.0), "405000"},
        {"3.6 julian date", FieldValue(2455295.125), "2455295.125"},
        {"3.7 fifteen digits", FieldValue(0.1 + 0.2), "0.3"},
        {"3.8 negative", FieldValue(-21.5), "-21.5"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.text(), c.text) << c.id;
}

TEST(FieldValue, KindsAreDistinct) {
    EXPECT_TRUE(FieldValue().isEmpty());
    EXPECT_TRUE(FieldValue::null().isNull());
    EXPECT_TRUE(FieldValue("").isText());
    EXPECT_FALSE(FieldValue("").isEmpty());
    EXPECT_TRUE(FieldValue(1.5).isNumber());
    EXPECT_TRUE(FieldValue(std::int64_t{2}).isNumber());
    EXPECT_NE(FieldValue(), FieldValue(""));
    EXPECT_NE(FieldValue(), FieldValue::null());
}

TEST(DecimalText, FifteenSignificantDigitsInPlainDecimal) {
    const struct {
        const char* id;
        double value;
        const char* text;
    } cases[] = {
        {"4.1 half", 2455294.5, "2455294.5"},
        {"4.2 rounded to 15 digits", 2455294.5 - 1.0 / 24, "2455294.45833333"},
        {"4.3 whole", 2455295, "2455295"},
        {"4.4 zero", 0, "0"},
        {"4.5 negative zero", -0.0, "0"},
        {"4.6 negative", -1.5, "-1.5"},
        {"4.7 small", 0.0000001, "0.0000001"},
        {"4.8 large", 1e20, "100000000000000000000"},
        {"4.9 rounds up through the digits", 9.999999999999998, "10"},
        {"4.10 sixteenth digit rounds", 1234567.890123456, "1234567.89012346"},
        {"4.11 no grouping", 1234567, "1234567"},
        {"4.12 not a number", std::numeric_limits<double>::quiet_NaN(), "NaN"},
    };
    for (const auto& c : cases) EXPECT_EQ(DecimalText(c.value), c.text) << c.id;
}

}  // namespace
