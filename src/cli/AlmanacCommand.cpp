// selwick-cli almanac: the Moon's rises and sets of a year at a place, as the
// one-year table of the printed almanacs (.txt) or one CSV row a day (.csv).
#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>
#include <string>

#include "astro/PrintableText.h"
#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "cli/PlaceOptions.h"
#include "cli/ZoneOptions.h"
#include "events/EventDatabase.h"
#include "export/Almanac.h"
#include "output/OutputFile.h"
#include "zones/ZoneCities.h"

namespace {

enum class AlmanacFormat { Text, Csv };

std::string LowerExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1 || dot == 0)
        return {};
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

AlmanacFormat FormatOfPath(const std::string& path) {
    const std::string extension = LowerExtension(path);
    if (extension == "txt") return AlmanacFormat::Text;
    if (extension == "csv") return AlmanacFormat::Csv;
    if (extension == "pdf")
        throw CliError("a PDF almanac is not available yet: give a file name ending in .txt or .csv");
    throw CliError("cannot tell the format of '" + PrintableText(path) +
                   "': the file name must end in .txt (the rise and set table) or .csv (one row a day)");
}

}  // namespace

int RunAlmanac(const std::vector<std::string>& args) {
    const CliOptions options(args, {"year", "place", "tz", "zone", "out", "data"}, {});
    if (!options.has("place"))
        throw CliError("almanac needs a place: give --place CITY or LAT,LON[,ELEV] (such as Berlin or 52.52,13.405)");
    if (!options.has("year")) throw CliError("almanac needs a year: give --year YYYY, 1900 to 2100");
    const int year = ParseWholeNumber(*options.value("year"), 1900, 2100, "year");
    const std::optional<std::string> out = options.value("out");
    if (!out || out->empty()) throw CliError("almanac needs a file: give --out FILE.txt or FILE.csv");
    const AlmanacFormat format = FormatOfPath(*out);
    const std::optional<std::string> data = options.value("data");
    if (data && data->empty()) throw CliError("option --data needs a folder");
    if (data && format != AlmanacFormat::Csv)
        throw CliError("option --data is for the .csv almanac, whose phases come from moon.db");
    const ZoneChoice zone = ParseZoneOptions(options);
    const std::optional<Place> place = ParsePlaceOption(options);

    ChartState state;
    state.tzOffset = zone.tzOffset;
    state.localClock = zone.clock;
    state.moonHorizon = OpenHorizon(*place);
    const ZoneCity* city = PlaceCityOption(options);
    Almanac almanac = ComputeAlmanac(state, year, city ? city->city.toStdString() : std::string(), *place);

    QByteArray bytes;
    if (format == AlmanacFormat::Csv) {
        // The principal phases, on the same clock; without all of them the
        // column would read as days without a phase.
        ChartState files;
        files.tzOffset = zone.tzOffset;
        files.localClock = zone.clock;
        OpenEventDatabases(files, data.value_or(ProgramFolder()));
        const EventExport phases = CollectEvents(files, {year, 1, 1}, {year, 12, 31}, kPhaseEvents);
        CloseEventDatabases(files);
        if (!phases.problems.empty()) {
            for (const std::string& problem : phases.problems) PrintCliError("almanac", problem);
            return 1;
        }
        AddAlmanacPhases(almanac, phases);
        bytes = RenderAlmanacCsv(almanac);
    } else {
        bytes = RenderAlmanacText(almanac);
    }
    OutputFailure failure;
    if (!WriteOutputFile(*out, bytes, &failure)) throw std::runtime_error(failure.message());
    return 0;
}
