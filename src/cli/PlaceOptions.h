// selwick-cli: the user's place, --place LAT,LON[,ELEV] or --place CITY (position,
// day, samples, render, events).
#pragma once

#include <memory>
#include <optional>

#include "astro/Place.h"
#include "cli/CliArgs.h"
#include "state/ChartState.h"
#include "state/MoonHorizon.h"

struct ZoneCity;

// The place of --place, or none when it is not given: coordinates as ParsePlace
// reads them, or a city of tzdata's zone1970.tab by name ("Berlin", "new york",
// "New_York" or its zone "Europe/Berlin", case ignored; src/zones/ZoneCities.h)
// at the table's coordinates. A text with a digit is read as coordinates. A bad
// place is a CliError with ParsePlace's line ("option --place: latitude 95 is
// outside -90 to 90 degrees"), an unknown name with up to three near names
// ("option --place: unknown place 'Berln'; did you mean Berlin?").
std::optional<Place> ParsePlaceOption(const CliOptions& options);

// The city that --place names, or nullptr when it is not given, gives
// coordinates or names no city.
const ZoneCity* PlaceCityOption(const CliOptions& options);

// The Moon's horizon at place from the ephemeris files of EphemerisFolder().
// Without them it throws std::runtime_error (status 1) with one line naming the
// package.
std::shared_ptr<const MoonHorizon> OpenHorizon(const Place& place);

// Sets state's place: the Moon's horizon there (OpenHorizon, and its failure) and
// the place's clock, the named zone of its city or of the city nearest to it
// (PlaceZoneName), unset when the system has no tables of zones.
void SetPlace(ChartState& state, const Place& place);
