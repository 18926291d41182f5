#include "cli/PlaceOptions.h"

#include <stdexcept>
#include <string>

#include "ephemeris/EphemerisPositionSource.h"
#include "ephemeris/MoonHorizonSource.h"

std::optional<Place> ParsePlaceOption(const CliOptions& options) {
    const std::optional<std::string> text = options.value("place");
    if (!text) return std::nullopt;
    const PlaceParse parsed = ParsePlace(*text);
    if (!parsed.place) throw CliError("option --place: " + parsed.problem);
    return parsed.place;
}

std::shared_ptr<const MoonHorizon> OpenHorizon(const Place& place) {
    try {
        return ephemeris::OpenMoonHorizon(ephemeris::EphemerisFolder(), place);
    } catch (const ephemeris::EphemerisUnavailable& e) {
        throw std::runtime_error(std::string("moonrise and moonset unavailable: ") + e.what());
    }
}
