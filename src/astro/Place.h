// Astronomy: a place on the Earth, where the Moon rises, transits and sets.
//
// Latitude and longitude are geodetic, in degrees, north and east positive;
// the elevation is in metres above sea level. Plain C++, no Qt, no files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct Place {
    double latitude = 0;         // degrees, -90..90, north positive
    double longitude = 0;        // degrees, -180..180, east positive
    double elevationMetres = 0;  // metres, -500..9000
};

/// The bounds a place must keep.
inline constexpr double kMaxLatitude = 90;
inline constexpr double kMaxLongitude = 180;
inline constexpr double kMinElevationMetres = -500;
inline constexpr double kMaxElevationMetres = 9000;

/// A place read from text, or the one line that says why the text is none.
struct PlaceParse {
    std::optional<Place> place;
    std::string problem;  // empty when place is set
};

/// Reads a place from text in one of these forms:
///  - decimal degrees, comma-separated, the elevation optional: "52.52,13.405",
///    "-33.87,151.21,58";
///  - degrees and minutes (and seconds) with the hemisphere's letter, the two
///    separated by blanks or a comma: "52°31'N 13°24'E", "52°31'12\"N, 13°24'E",
///    "52.52N 13.4E" (the longitude first is taken too: "13°24'E 52°31'N");
///    an elevation in metres may follow: "52°31'N 13°24'E 34", "... 34m".
/// A latitude beyond ±90, a longitude beyond ±180, an elevation below -500 m or
/// above 9000 m, minutes or seconds of 60 or more, a sign together with a
/// hemisphere letter, NaN, infinities and any other text are refused with one line.
PlaceParse ParsePlace(std::string_view text);

/// The place as decimal degrees that ParsePlace reads back to the same doubles:
/// "52.52,13.405" (the elevation only when not 0: "52.52,13.405,34").
std::string PlaceText(const Place& place);

/// The place for people: "52°31.2'N 13°24.3'E" (and ", 34 m" when not 0).
std::string PlaceDisplayText(const Place& place);
