// selwick-cli: the user's place, --place LAT,LON[,ELEV] (position, day, samples,
// render, events).
#pragma once

#include <memory>
#include <optional>

#include "astro/Place.h"
#include "cli/CliArgs.h"
#include "state/MoonHorizon.h"

// The place of --place, or none when it is not given. A bad place (ParsePlace's
// refusals) is a CliError: "option --place: latitude 95 is outside -90 to 90 degrees".
std::optional<Place> ParsePlaceOption(const CliOptions& options);

// The Moon's horizon at place from the ephemeris files of EphemerisFolder().
// Without them it throws std::runtime_error (status 1) with one line naming the
// package.
std::shared_ptr<const MoonHorizon> OpenHorizon(const Place& place);
