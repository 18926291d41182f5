#include "cli/PlaceOptions.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>

#include "astro/PrintableText.h"
#include "ephemeris/EphemerisPositionSource.h"
#include "ephemeris/MoonHorizonSource.h"
#include "zones/NamedZone.h"
#include "zones/ZoneCities.h"

namespace {

// A text that can only be meant as a name: something that is not blank, and no digit.
bool ReadsAsName(const std::string& text) {
    const auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    return text.find_first_not_of(" \t") != std::string::npos && std::none_of(text.begin(), text.end(), isDigit);
}

// "unknown place 'Berln'; did you mean Berlin?", or what --place takes when no
// city's name is close.
std::string UnknownPlaceMessage(const std::string& text, const std::vector<ZoneCity>& cities) {
    const std::string what = "unknown place '" + PrintableText(text) + "'";
    if (cities.empty())
        return what + ": the system has no list of cities (" + kZoneTabPath +
               ", Debian package tzdata); give LAT,LON[,ELEV] in degrees";
    const std::vector<QString> similar = SimilarCityNames(cities, text);
    if (similar.empty())
        return what +
               ": give a city of tzdata's zone1970.tab, such as Berlin or New York, or LAT,LON[,ELEV] in degrees";
    std::string names;
    for (std::size_t k = 0; k < similar.size(); ++k) {
        if (k > 0) names += k + 1 == similar.size() ? " or " : ", ";
        names += similar[k].toStdString();
    }
    return what + "; did you mean " + names + "?";
}

}  // namespace

std::optional<Place> ParsePlaceOption(const CliOptions& options) {
    const std::optional<std::string> text = options.value("place");
    if (!text) return std::nullopt;
    const PlaceParse parsed = ParsePlace(*text);
    if (parsed.place) return parsed.place;
    if (ReadsAsName(*text)) {
        if (const ZoneCity* city = FindZoneCity(SystemZoneCities(), *text)) return city->place;
        throw CliError("option --place: " + UnknownPlaceMessage(*text, SystemZoneCities()));
    }
    throw CliError("option --place: " + parsed.problem);
}

const ZoneCity* PlaceCityOption(const CliOptions& options) {
    const std::optional<std::string> text = options.value("place");
    if (!text || !ReadsAsName(*text)) return nullptr;
    return FindZoneCity(SystemZoneCities(), *text);
}

std::shared_ptr<const MoonHorizon> OpenHorizon(const Place& place) {
    try {
        return ephemeris::OpenMoonHorizon(ephemeris::EphemerisFolder(), place);
    } catch (const ephemeris::EphemerisUnavailable& e) {
        throw std::runtime_error(std::string("moonrise and moonset unavailable: ") + e.what());
    }
}

void SetPlace(ChartState& state, const Place& place) {
    state.moonHorizon = OpenHorizon(place);
    state.placeClock = NamedZoneClock::Open(PlaceZoneName(place).toStdString());
}
