#include "cli/ZoneOptions.h"

#include <iostream>

#include "zones/NamedZone.h"

ZoneChoice ParseZoneOptions(const CliOptions& options) {
    ZoneChoice choice;
    const std::optional<std::string> zone = options.value("zone");
    if (zone && options.has("tz")) throw CliError("give --tz or --zone, not both");
    if (!zone) {
        choice.tzOffset = ParseTimeZone(options.value("tz").value_or("0"));
        return choice;
    }
    const std::string name = *zone == "system" ? SystemZoneName() : *zone;
    choice.clock = NamedZoneClock::Open(name);
    if (!choice.clock) {
        throw CliError("unknown time zone '" + name +
                       "' (selwick-cli zones lists the names, such as Europe/Berlin)");
    }
    return choice;
}

int RunZones(const std::vector<std::string>& args) {
    const CliOptions options(args, {}, {});
    std::string out;
    for (const std::string& name : ZoneNames()) out += name + "\n";
    std::cout << out;
    return 0;
}
