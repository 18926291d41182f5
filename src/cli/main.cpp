// selwick-cli: the headless command. Thin dispatch over the verbs in Commands.h.
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "cli/ZoneOptions.h"

const char* const kUsage =
    "Usage: selwick-cli VERB [OPTIONS]\n"
    "\n"
    "Verbs:\n"
    "  position --date YYYY-MM-DD [--hour H] [--minute M] [--tz HOURS | --zone NAME]\n"
    "      The Moon's position from the chart's model at local time H:M of the date\n"
    "      (hours and minutes may run past 23 and 59), as one JSON object.\n"
    "  render --date YYYY-MM-DD [--intraday] [--tz HOURS | --zone NAME] [--no-declination]\n"
    "         [--no-latitude] [--ephemeris] [--data DIR] [--scale N] --out FILE\n"
    "      The chart of that month (or, with --intraday, of that day) as the window\n"
    "      shows it: a Windows bitmap for .bmp, PNG for .png, a vector drawing with\n"
    "      real text for .svg and .pdf. --scale N (1 to 8) draws a .bmp or .png N\n"
    "      times as wide and high, lines and text at that resolution.\n"
    "  day --date YYYY-MM-DD [--intraday] [--tz HOURS | --zone NAME] [--ephemeris] [--data DIR]\n"
    "      The texts under the chart (caption, lunar and planetary lists) as JSON.\n"
    "  samples --date YYYY-MM-DD [--intraday] [--tz HOURS | --zone NAME] [--ephemeris]\n"
    "          [--data DIR]\n"
    "      The chart's samples as CSV: local time, model values, chart values, phase band.\n"
    "  events --from YYYY-MM-DD [--to YYYY-MM-DD] [--tz HOURS | --zone NAME] [--data DIR]\n"
    "         [--format ics|csv|json] [--out FILE] [--only LIST]\n"
    "      Every event from the first day's local midnight to the end of the last day\n"
    "      (default: the first day only) as iCalendar, CSV or JSON: the format of the\n"
    "      file's extension, else --format, else JSON on standard output. LIST takes\n"
    "      phases, apsides, declination, latitude and planets, separated by commas.\n"
    "\n"
    "  zones\n"
    "      The names that --zone takes, one a line.\n"
    "\n"
    "HOURS is the time zone in hours east of Universal Time: -12 to 12, or 5.5.\n"
    "NAME is a zone of the system's time-zone database, such as Europe/Berlin, with\n"
    "its daylight saving, or 'system' for the system's own zone.\n"
    "DIR holds moon.db and planets.db; by default the folder of this program.\n"
    "--ephemeris takes the curves from Swiss Ephemeris with the DE431 files of the\n"
    "Debian package swe-basic-data (or of the folder in SELWICK_EPHE_DIR) instead of\n"
    "the chart's model, under the definitions of the event files.\n";

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
        std::strcmp(argv[1], "help") == 0) {
        (argc < 2 ? std::cerr : std::cout) << kUsage;
        return argc < 2 ? 2 : 0;
    }
    const std::string verb = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    for (const std::string& arg : args) {
        if (arg == "--help") {
            std::cout << kUsage;
            return 0;
        }
    }
    try {
        if (verb == "position") return RunPosition(args);
        if (verb == "render") return RunRender(args);
        if (verb == "day") return RunDay(args);
        if (verb == "samples") return RunSamples(args);
        if (verb == "events") return RunEvents(args);
        if (verb == "zones") return RunZones(args);
        std::cerr << "selwick-cli: unknown verb '" << verb << "' (see selwick-cli --help)\n";
        return 2;
    } catch (const CliError& e) {
        std::cerr << "selwick-cli " << verb << ": " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "selwick-cli " << verb << ": " << e.what() << "\n";
        return 1;
    }
}
