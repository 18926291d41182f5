// selwick-cli: the time zone of a verb, --tz HOURS (a fixed offset) or --zone NAME
// (a named zone of the system's database, or "system" for the system's own); with
// neither, the zone of the city that --place names, else the offset 0.
#pragma once

#include <memory>
#include <string>

#include "cli/CliArgs.h"
#include "state/LocalClock.h"

struct ZoneChoice {
    float tzOffset = 0;                        // --tz, 0 when not given
    std::shared_ptr<const LocalClock> clock;   // --zone or --place's city; unset for a fixed offset
};

// Reads --tz and --zone. Both at once, a bad offset or a name that `zones` does not
// list is a CliError; for a near miss its line names up to three similar names.
ZoneChoice ParseZoneOptions(const CliOptions& options);

// selwick-cli zones: every zone name, one a line.
int RunZones(const std::vector<std::string>& args);
