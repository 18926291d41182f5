#include "cli/ZoneOptions.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "astro/PrintableText.h"
#include "cli/PlaceOptions.h"
#include "state/ChartState.h"
#include "zones/NamedZone.h"
#include "zones/ZoneCities.h"

namespace {

// "unknown time zone 'Berlin'; did you mean Europe/Berlin?", or a pointer to the
// list when no name is close.
std::string UnknownZoneMessage(const std::string& name) {
    const std::string what = "unknown time zone '" + PrintableText(name) + "'";
    const std::vector<std::string> similar = SimilarZoneNames(name);
    if (similar.empty()) return what + " (selwick-cli zones lists the names, such as Europe/Berlin)";
    std::string names;
    for (std::size_t k = 0; k < similar.size(); ++k) {
        if (k > 0) names += k + 1 == similar.size() ? " or " : ", ";
        names += similar[k];
    }
    return what + "; did you mean " + names + "?";
}

}  // namespace

ZoneChoice ParseZoneOptions(const CliOptions& options) {
    ZoneChoice choice;
    const std::optional<std::string> zone = options.value("zone");
    if (zone && options.has("tz")) throw CliError("give --tz or --zone, not both");
    if (!zone) {
        // A city named by --place brings its zone, unless --tz says otherwise.
        if (const ZoneCity* city = options.has("tz") ? nullptr : PlaceCityOption(options)) {
            choice.clock = NamedZoneClock::Open(city->zone.toStdString());
            if (choice.clock) return choice;
        }
        choice.tzOffset = ParseTimeZone(options.value("tz").value_or("0"));
        return choice;
    }
    const std::string name = *zone == "system" ? SystemZoneName() : *zone;
    choice.clock = NamedZoneClock::Open(name);
    if (!choice.clock) throw CliError(UnknownZoneMessage(name));
    return choice;
}

double SystemUtNow() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return kUnixEpochJd + std::chrono::duration<double, std::ratio<86400>>(sinceEpoch).count();
}

CivilDate LocalDateAt(const ZoneChoice& zone, double jdUt) {
    ChartState clock;
    clock.tzOffset = zone.tzOffset;
    clock.localClock = zone.clock;
    const double localJd = jdUt + ClockOf(clock).OffsetAtUt(clock, jdUt) / 24;
    const CivilDate first = kFirstChartDate;
    const CivilDate last = kLastChartDate;
    // Days far outside the chart's years are held before they are counted.
    const double days = std::floor(localJd - kUnixEpochJd);
    const double firstDays = DaysFromCivil(first.year, first.month, first.day);
    const double lastDays = DaysFromCivil(last.year, last.month, last.day);
    if (!(days >= firstDays)) return first;
    if (days > lastDays) return last;
    return CivilFromDays(static_cast<std::int64_t>(days));
}

CivilDate DateOrToday(const CliOptions& options, const std::string& name, const ZoneChoice& zone, const UtClock& now) {
    if (const std::optional<std::string> text = options.value(name)) return ParseDate(*text);
    return LocalDateAt(zone, now());
}

ChartState MomentState(const CliOptions& options, const UtClock& now) {
    ChartState state;
    state.hour = ParseWholeNumber(options.value("hour").value_or("0"), 0, 744, "hour");
    state.minute = ParseWholeNumber(options.value("minute").value_or("0"), 0, 44640, "minute");
    const ZoneChoice zone = ParseZoneOptions(options);
    state.tzOffset = zone.tzOffset;
    state.localClock = zone.clock;
    const CivilDate date = DateOrToday(options, "date", zone, now);
    state.year = date.year;
    state.month = static_cast<std::int16_t>(date.month);
    state.day = static_cast<std::int16_t>(date.day);
    return state;
}

std::string DateText(const CivilDate& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

int RunZones(const std::vector<std::string>& args) {
    const CliOptions options(args, {}, {});
    std::string out;
    for (const std::string& name : ZoneNames()) out += name + "\n";
    std::cout << out;
    return 0;
}
