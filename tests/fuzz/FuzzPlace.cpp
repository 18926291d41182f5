// Fuzz target: the place parser (the window's Options > Place... and stored Place,
// selwick-cli --place). The input is the text as typed. A place that is read must
// lie within its bounds, and what PlaceText writes of it must read back to the same
// doubles; a text that is refused must get one printable line that says why.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "astro/Place.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const PlaceParse parsed = ParsePlace(text);
    if (!parsed.place) {
        if (parsed.problem.empty()) std::abort();
        for (const char c : parsed.problem)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) std::abort();
        return 0;
    }
    const Place& place = *parsed.place;
    if (!parsed.problem.empty()) std::abort();
    if (!(std::fabs(place.latitude) <= kMaxLatitude) || !(std::fabs(place.longitude) <= kMaxLongitude) ||
        !(place.elevationMetres >= kMinElevationMetres && place.elevationMetres <= kMaxElevationMetres))
        std::abort();
    const std::string stored = PlaceText(place);
    if (stored.find_first_of("eE") != std::string::npos) std::abort();
    const PlaceParse again = ParsePlace(stored);
    if (!again.place || again.place->latitude != place.latitude || again.place->longitude != place.longitude ||
        again.place->elevationMetres != place.elevationMetres)
        std::abort();
    if (PlaceDisplayText(place).empty()) std::abort();
    return 0;
}
