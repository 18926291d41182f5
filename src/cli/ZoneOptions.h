// selwick-cli: the time zone of a verb, --tz HOURS (a fixed offset) or --zone NAME
// (a named zone of the system's database, or "system" for the system's own); with
// neither, the zone of the city that --place names, else the offset 0.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "astro/DayNumbers.h"
#include "cli/CliArgs.h"
#include "state/ChartState.h"
#include "state/LocalClock.h"

struct ZoneChoice {
    float tzOffset = 0;                       // --tz, 0 when not given
    std::shared_ptr<const LocalClock> clock;  // --zone or --place's city; unset for a fixed offset
};

// Reads --tz and --zone. Both at once, a bad offset or a name that `zones` does not
// list is a CliError; for a near miss its line names up to three similar names.
ZoneChoice ParseZoneOptions(const CliOptions& options);

// The current instant as a Julian date on Universal Time (2000-01-01 0h UT is
// JD 2451544.5): where a verb's date options take today from. The verbs are
// given the system's (SystemUtNow); tests give a fixed instant.
using UtClock = std::function<double()>;

// The system's clock as a UtClock.
double SystemUtNow();

// The local calendar date of the instant jdUt on the zone's clock (the fixed
// offset, or the named zone's offset then), held to the chart's days
// 1900-01-01 to 2100-12-31 as the window's first date is.
CivilDate LocalDateAt(const ZoneChoice& zone, double jdUt);

// The date of option name ("date", "from") when it is given (ParseDate: a bad one
// is a CliError), else today on the zone's clock at now(), as the window starts
// on today.
CivilDate DateOrToday(const CliOptions& options, const std::string& name, const ZoneChoice& zone, const UtClock& now);

// The moment of --date (else today), --hour and --minute (default 0) on the clock
// of --tz or --zone, set as the chart's sampling sets it: hours and minutes may
// run past a day (to 744 and 44640) and are not carried into the date.
ChartState MomentState(const CliOptions& options, const UtClock& now);

// "2010-04-08".
std::string DateText(const CivilDate& date);

// selwick-cli zones: every zone name, one a line.
int RunZones(const std::vector<std::string>& args);
