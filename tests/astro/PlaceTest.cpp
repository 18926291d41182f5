// Places: the forms that are read, and the bad places that are refused with one line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "astro/Place.h"
#include "astro/PrintableText.h"

namespace {

constexpr double kDegreeTolerance = 1e-9;

TEST(PlaceTest, ReadsDecimalAndDegreeMinuteForms) {
    const struct {
        const char* id;
        const char* text;
        double latitude, longitude, elevation;
    } cases[] = {
        {"1.1 decimal", "52.52,13.405", 52.52, 13.405, 0},
        {"1.2 decimal with elevation", "52.52,13.405,34", 52.52, 13.405, 34},
        {"1.3 south west", "-33.87,-70.65", -33.87, -70.65, 0},
        {"1.4 blanks", " 52.52 , 13.405 , 34 ", 52.52, 13.405, 34},
        {"1.5 blanks between", "52.52 13.405", 52.52, 13.405, 0},
        {"1.6 signed elevation", "31.5,35.5,-420", 31.5, 35.5, -420},
        {"1.7 bounds", "-90,180,9000", -90, 180, 9000},
        {"1.8 other bounds", "90,-180,-500", 90, -180, -500},
        {"2.1 degrees minutes", "52°31'N 13°24'E", 52 + 31 / 60.0, 13.4, 0},
        {"2.2 with seconds", "52°31'12\"N, 13°24'36\"E", 52 + 31 / 60.0 + 12 / 3600.0, 13 + 24 / 60.0 + 36 / 3600.0, 0},
        {"2.3 south west", "33°52'S 151°12'W", -(33 + 52 / 60.0), -151.2, 0},
        {"2.4 blanks and primes", "52° 31′ N 13° 24′ E", 52 + 31 / 60.0, 13.4, 0},
        {"2.5 decimal minutes", "52°31.5'N 13°24'E", 52.525, 13.4, 0},
        {"2.6 letters only", "52.52N 13.405E", 52.52, 13.405, 0},
        {"2.7 longitude first", "13°24'E 52°31'N", 52 + 31 / 60.0, 13.4, 0},
        {"2.8 elevation in metres", "52°31'N 13°24'E 34m", 52 + 31 / 60.0, 13.4, 34},
        {"2.9 small letters", "78°13'n 15°39'e", 78 + 13 / 60.0, 15.65, 0},
    };
    for (const auto& c : cases) {
        const PlaceParse parsed = ParsePlace(c.text);
        ASSERT_TRUE(parsed.place.has_value()) << c.id << ": " << parsed.problem;
        EXPECT_TRUE(parsed.problem.empty()) << c.id;
        EXPECT_NEAR(parsed.place->latitude, c.latitude, kDegreeTolerance) << c.id;
        EXPECT_NEAR(parsed.place->longitude, c.longitude, kDegreeTolerance) << c.id;
        EXPECT_NEAR(parsed.place->elevationMetres, c.elevation, kDegreeTolerance) << c.id;
        // What is stored reads back to the same place.
        const PlaceParse again = ParsePlace(PlaceText(*parsed.place));
        ASSERT_TRUE(again.place.has_value()) << c.id << ": " << PlaceText(*parsed.place);
        EXPECT_EQ(again.place->latitude, parsed.place->latitude) << c.id;
        EXPECT_EQ(again.place->longitude, parsed.place->longitude) << c.id;
        EXPECT_EQ(again.place->elevationMetres, parsed.place->elevationMetres) << c.id;
    }
}

TEST(PlaceTest, RefusesBadPlacesWithOneLine) {
    const struct {
        const char* id;
        std::string text;
        const char* problem;  // the whole line
    } cases[] = {
        {"3.1 latitude above", "90.5,13", "latitude 90.5 is outside -90 to 90 degrees"},
        {"3.2 latitude below", "-91,13", "latitude -91 is outside -90 to 90 degrees"},
        {"3.3 latitude by minutes", "89°60'N 13°E", "'89°60'N 13°E' is not a place: minutes must be below 60"},
        {"3.4 latitude in letters", "91°N 13°E", "latitude 91 is outside -90 to 90 degrees"},
        {"3.5 longitude above", "52,180.001", "longitude 180.001 is outside -180 to 180 degrees"},
        {"3.6 longitude below", "52,-181", "longitude -181 is outside -180 to 180 degrees"},
        {"3.7 elevation below", "52,13,-501", "elevation -501 m is outside -500 to 9000 m"},
        {"3.8 elevation above", "52,13,9000.5", "elevation 9000.5 m is outside -500 to 9000 m"},
        {"4.1 text", "Berlin",
         "'Berlin' is not a place: give LAT,LON[,ELEV] in degrees, such as 52.52,13.405 or 52°31'N 13°24'E"},
        {"4.2 empty", "",
         "'' is not a place: give LAT,LON[,ELEV] in degrees, such as 52.52,13.405 or 52°31'N 13°24'E"},
        {"4.3 nan", "nan,13",
         "'nan,13' is not a place: give LAT,LON[,ELEV] in degrees, such as 52.52,13.405 or 52°31'N 13°24'E"},
        {"4.4 nan longitude", "52,NaN",
         "'52,NaN' is not a place: give LAT,LON[,ELEV] in degrees, such as 52.52,13.405 or 52°31'N 13°24'E"},
        {"4.5 infinity", "inf,13",
         "'inf,13' is not a place: give LAT,LON[,ELEV] in degrees, such as 52.52,13.405 or 52°31'N 13°24'E"},
        {"4.6 one number", "52.52",
         "'52.52' is not a place: give LAT,LON[,ELEV] in degrees, such as 52.52,13.405 or 52°31'N 13°24'E"},
        {"4.7 four numbers", "52,13,34,5",
         "'52,13,34,5' is not a place: give LAT,LON[,ELEV] in degrees, such as 52.52,13.405 or 52°31'N 13°24'E"},
        {"4.8 elevation text", "52,13,high", "'52,13,high' is not a place: the elevation must be a number of metres"},
        {"4.9 exponent", "5e1,13",
         "'5e1,13' is not a place: give LAT,LON[,ELEV] in degrees, such as 52.52,13.405 or 52°31'N 13°24'E"},
        {"5.1 two latitudes", "52°N 13°N", "'52°N 13°N' is not a place: give one latitude (N or S) and one longitude (E or W)"},
        {"5.2 sign and letter", "-52°N 13°E", "'-52°N 13°E' is not a place: give a sign or a hemisphere letter, not both"},
        {"5.3 seconds", "52°31'60\"N 13°E", "'52°31'60\"N 13°E' is not a place: seconds must be below 60"},
        {"5.4 control character", std::string("52,13\n"),
         "'52,13\\x0A' is not a place: give LAT,LON[,ELEV] in degrees, such as 52.52,13.405 or 52°31'N 13°24'E"},
        {"5.5 trailing comma", "52,13,", "'52,13,' is not a place: the elevation must be a number of metres"},
        // Numbers are whole: no second point, and a blank or comma between the parts.
        {"6.1 two points", "52..13",
         "'52..13' is not a place: give LAT,LON[,ELEV] in degrees, such as 52.52,13.405 or 52°31'N 13°24'E"},
        {"6.2 three parts", "1.2.3",
         "'1.2.3' is not a place: give LAT,LON[,ELEV] in degrees, such as 52.52,13.405 or 52°31'N 13°24'E"},
        {"6.3 second point in the longitude", "52.52,13.405.7",
         "'52.52,13.405.7' is not a place: give LAT,LON[,ELEV] in degrees, such as 52.52,13.405 or 52°31'N 13°24'E"},
        {"6.4 sign for a separator", "52-13",
         "'52-13' is not a place: give LAT,LON[,ELEV] in degrees, such as 52.52,13.405 or 52°31'N 13°24'E"},
        {"6.5 elevation joined on", "52,13-5",
         "'52,13-5' is not a place: give LAT,LON[,ELEV] in degrees, such as 52.52,13.405 or 52°31'N 13°24'E"},
        {"6.6 degrees joined", "52°13°",
         "'52°13°' is not a place: give LAT,LON[,ELEV] in degrees, such as 52.52,13.405 or 52°31'N 13°24'E"},
        // Just outside: the value as given, not rounded onto the bound.
        {"7.1 latitude just above", "90.0000000000001,13", "latitude 90.0000000000001 is outside -90 to 90 degrees"},
        {"7.2 latitude just below", "-90.00000000000001,13",
         "latitude -90.00000000000001 is outside -90 to 90 degrees"},
        {"7.3 longitude just above", "0,180.00000000000003",
         "longitude 180.00000000000003 is outside -180 to 180 degrees"},
        {"7.4 elevation just above", "0,0,9000.000000000002",
         "elevation 9000.000000000002 m is outside -500 to 9000 m"},
        {"7.5 by a second", "90°0'0.0000001\"N 13°E", "latitude 90.00000000002778 is outside -90 to 90 degrees"},
    };
    for (const auto& c : cases) {
        const PlaceParse parsed = ParsePlace(c.text);
        EXPECT_FALSE(parsed.place.has_value()) << c.id;
        EXPECT_EQ(parsed.problem, c.problem) << c.id;
        EXPECT_EQ(parsed.problem.find('\n'), std::string::npos) << c.id;
    }
}

// What PlaceText writes, ParsePlace reads back to the same doubles: plain decimals,
// never an exponent, however small or long the number.
TEST(PlaceTest, StoredTextReadsBackExactly) {
    const struct {
        const char* id;
        Place place;
        const char* text;  // nullptr: not checked, only read back
    } cases[] = {
        {"8.1 near Greenwich", {51.5, 0.0001, 0}, "51.5,0.0001"},
        {"8.2 west of Greenwich", {51.5, -0.0001, 0}, "51.5,-0.0001"},
        {"8.3 near the equator", {0.0001, -78.5, 2850}, "0.0001,-78.5,2850"},
        {"8.4 poles", {90, 180, 0}, "90,180"},
        {"8.5 other poles", {-90, -180, -500}, "-90,-180,-500"},
        {"8.6 twelve digits", {52.5200081234, 13.4049545678, 34.123456789}, "52.5200081234,13.4049545678,34.123456789"},
        {"8.7 twelve digits west", {-33.8688197123, -151.209295512, 0}, "-33.8688197123,-151.209295512"},
        {"8.8 seventeen digits", {0.1 + 0.2, 1.0 / 3, 0}, "0.30000000000000004,0.3333333333333333"},
        {"8.9 tiny", {1e-7, -2.5e-12, 1e-9}, "0.0000001,-0.0000000000025,0.000000001"},
        {"8.10 tinier", {1e-300, -4.9406564584124654e-324, 0}, nullptr},
        {"8.11 negative zero", {-0.0, -0.0, 0}, "-0,-0"},
    };
    for (const auto& c : cases) {
        const std::string text = PlaceText(c.place);
        if (c.text) {
            EXPECT_EQ(text, c.text) << c.id;
        }
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << c.id << ": " << text;
        const PlaceParse again = ParsePlace(text);
        ASSERT_TRUE(again.place.has_value()) << c.id << ": " << again.problem;
        EXPECT_EQ(again.place->latitude, c.place.latitude) << c.id;
        EXPECT_EQ(again.place->longitude, c.place.longitude) << c.id;
        EXPECT_EQ(again.place->elevationMetres, c.place.elevationMetres) << c.id;
    }
    // And any place at all: random doubles over the whole ranges.
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    auto uniform = [&state](double low, double high) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return low + (high - low) * static_cast<double>(state >> 11) * 0x1p-53;
    };
    for (int i = 0; i < 20000; ++i) {
        const Place place{uniform(-90, 90), uniform(-180, 180), i % 2 ? uniform(-500, 9000) : 0};
        const PlaceParse again = ParsePlace(PlaceText(place));
        ASSERT_TRUE(again.place.has_value()) << PlaceText(place) << ": " << again.problem;
        ASSERT_EQ(again.place->latitude, place.latitude) << PlaceText(place);
        ASSERT_EQ(again.place->longitude, place.longitude) << PlaceText(place);
        ASSERT_EQ(again.place->elevationMetres, place.elevationMetres) << PlaceText(place);
    }
}

TEST(PlaceTest, DisplayText) {
    EXPECT_EQ(PlaceDisplayText({52.52, 13.405, 0}), "52°31.2'N 13°24.3'E");
    EXPECT_EQ(PlaceDisplayText({-33.87, -70.65, 520}), "33°52.2'S 70°39.0'W, 520 m");
    EXPECT_EQ(PlaceDisplayText({59.99999, 0, 0}), "60°0.0'N 0°0.0'E");
}

// Every byte a terminal could take as a control is written \xNN; the rest of the
// text, UTF-8 included, stays as typed.
TEST(PrintableTextTest, EscapesWhatATerminalWouldObey) {
    const struct {
        const char* id;
        std::string text;
        std::string printed;
    } kCases[] = {
        {"p.1 plain", "52.5,13.4", "52.5,13.4"},
        {"p.2 line break", "5\nselwick-cli events: wrote 12 events", "5\\x0Aselwick-cli events: wrote 12 events"},
        {"p.3 ESC sequence", "\x1b[31mred\x1b]0;title\x07", "\\x1B[31mred\\x1B]0;title\\x07"},
        {"p.4 carriage return and DEL", "a\rb\x7f", "a\\x0Db\\x7F"},
        {"p.5 UTF-8 kept", "52°31′N Café ☾ 𝕄", "52°31′N Café ☾ 𝕄"},
        {"p.6 C1 CSI as UTF-8",
         "a\xc2\x9b"
         "31mb",
         "a\\xC2\\x9B31mb"},
        {"p.7 first and last C1", "\xc2\x80\xc2\x9f\xc2\xa0", "\\xC2\\x80\\xC2\\x9F\xc2\xa0"},
        {"p.8 lone CSI byte",
         "a\x9b"
         "31m",
         "a\\x9B31m"},
        {"p.9 Latin-1 byte", "Caf\xe9", "Caf\\xE9"},
        {"p.10 cut sequence", "\xe2\x98", "\\xE2\\x98"},
        {"p.11 overlong slash", "\xc0\xaf", "\\xC0\\xAF"},
        {"p.12 surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
        {"p.13 NUL", std::string("a\0b", 3), "a\\x00b"},
    };
    for (const auto& c : kCases) EXPECT_EQ(PrintableText(c.text), c.printed) << c.id;
}

}  // namespace
