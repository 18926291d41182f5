#include <iostream>
#include <sstream>

#include "astro/DayNumbers.h"
#include "astro/NumberText.h"
#include "astro/MoonPosition.h"
#include "state/ChartState.h"
#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "cli/ZoneOptions.h"

int RunPosition(const std::vector<std::string>& args) {
    const CliOptions options(args, {"date", "hour", "minute", "tz", "zone"}, {});
    const CivilDate date = ParseDate(options.required("date"));

    // Set the moment as the chart's sampling does: hours and minutes may run past
    // a day and are not carried into the date.
    ChartState state;
    state.year = date.year;
    state.month = static_cast<std::int16_t>(date.month);
    state.day = static_cast<std::int16_t>(date.day);
    state.hour = ParseWholeNumber(options.value("hour").value_or("0"), 0, 744, "hour");
    state.minute = ParseWholeNumber(options.value("minute").value_or("0"), 0, 44640, "minute");
    const ZoneChoice zone = ParseZoneOptions(options);
    state.tzOffset = zone.tzOffset;
    state.localClock = zone.clock;

    ComputeMoonPosition(state);
    JulianDate(state);

    std::ostringstream out;
    out << "{\"julianDate\":" << ShortestText(state.julianDate)
        << ",\"dayNumber\":" << ShortestText(state.dayNumber)
        << ",\"moonLatitude\":" << ShortestText(state.moonLatitude)
        << ",\"moonDistance\":" << ShortestText(state.moonDistance)
        << ",\"moonDeclination\":" << ShortestText(state.moonDeclination)
        << ",\"phaseAngle\":" << ShortestText(state.phaseAngle) << "}\n";
    std::cout << out.str();
    return 0;
}
