#include "EventTool.h"

#include "Ephemeris.h"
#include "EventFiles.h"
#include "EventGenerator.h"
#include "SelwickProject.h"
#include "events/EventKinds.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <ostream>
#include <sstream>

namespace selwick::eventgen {
namespace {

constexpr const char* kPrefix = "selwick-events: ";
// Progress on a terminal is one line, rewritten in place and cleared at the end.
constexpr const char* kClearLine = "\r\033[K";
constexpr const char* kUsage = "usage: selwick-events --out DIR [--from YEAR] [--to YEAR] [--ephe DIR] | --verify DIR";

// What --help prints (the manual page selwick-events(1) is made from it).
std::string HelpText() {
    std::ostringstream text;
    text << "Usage: selwick-events --out DIR [--from YEAR] [--to YEAR] [--ephe DIR]\n"
            "  or:  selwick-events --verify DIR\n"
            "Compute Selwick's event files moon.db and planets.db (the Moon's phases,\n"
            "eclipses, apsides and extremes, the planets' distance and declination\n"
            "extremes) from Swiss Ephemeris, or check them against the data contract.\n"
            "\n"
            "Options:\n"
            "  --out DIR      write moon.db and planets.db into DIR (made if missing);\n"
            "                 each is written under a temporary name and renamed over\n"
            "                 the old one, so a failed run leaves the old files whole\n"
         << "  --from YEAR    first year, from 1 January (default " << kDefaultFromYear << ")\n"
         << "  --to YEAR      last year, to 31 December (default " << kDefaultToYear << ");\n"
         << "                 years from " << kFirstYear << " to " << kLastYear << "\n"
         << "  --ephe DIR     folder of the Swiss Ephemeris files sepl_18.se1 and\n"
            "                 semo_18.se1 (default "
         << kDefaultEphemerisDir << ",\n"
         << "                 Debian package swe-basic-data); SE_EPHE_PATH is ignored\n"
            "  --verify DIR   check moon.db and planets.db in DIR: print each problem\n"
            "                 and exit with 1, or print one OK line\n"
            "  -h, --help     show this help and exit\n"
            "      --version  show the version and exit\n"
            "Options may also be written --name=value.\n";
    return text.str();
}

struct Arguments {
    std::optional<std::string> out;
    std::optional<std::string> verify;
    std::optional<std::string> ephe;
    std::optional<std::string> from;
    std::optional<std::string> to;
    bool help = false;
    bool version = false;
};

struct UsageError {
    std::string message;
};

Arguments Parse(const std::vector<std::string>& args) {
    Arguments parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        if (name == "--help" || name == "-h") {
            parsed.help = true;
            continue;
        }
        if (name == "--version") {
            parsed.version = true;
            continue;
        }
        if (name.rfind("--", 0) != 0) throw UsageError{"unexpected argument '" + name + "'"};
        if (const auto equals = name.find('='); equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        std::optional<std::string>* slot = nullptr;
        if (name == "--out")
            slot = &parsed.out;
        else if (name == "--verify")
            slot = &parsed.verify;
        else if (name == "--ephe")
            slot = &parsed.ephe;
        else if (name == "--from")
            slot = &parsed.from;
        else if (name == "--to")
            slot = &parsed.to;
        else
            throw UsageError{"unknown option '" + name + "'"};
        if (!value) {
            if (i + 1 == args.size()) throw UsageError{name + " needs a value"};
            value = args[++i];
        }
        if (value->empty()) throw UsageError{name + " needs a non-empty value"};
        if (slot->has_value()) throw UsageError{name + " given twice"};
        *slot = *value;
    }
    return parsed;
}

int ParseYear(const std::string& option, const std::optional<std::string>& text, int fallback) {
    if (!text) return fallback;
    int year = 0;
    const char* begin = text->data();
    const char* end = begin + text->size();
    const auto [stop, error] = std::from_chars(begin, end, year);
    if (error != std::errc() || stop != end) throw UsageError{option + ": '" + *text + "' is not a whole year"};
    if (year < kFirstYear || year > kLastYear)
        throw UsageError{option + ": " + *text + " is outside " + std::to_string(kFirstYear) + ".." +
                         std::to_string(kLastYear) + ", the years the ephemeris files cover"};
    return year;
}

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
}

long RowCount(const GeneratedFile& file) {
    long rows = 0;
    for (const GeneratedTable& table : file.tables) rows += static_cast<long>(table.rows.size());
    return rows;
}

int Verify(const std::string& dir, std::ostream& out, std::ostream& err) {
    const VerifyReport report = VerifyEventFiles(dir);
    if (!report.problems.empty()) {
        for (const std::string& problem : report.problems) err << kPrefix << problem << '\n';
        return kExitFailure;
    }
    out << kPrefix << "OK: " << events::FileNameOf(events::EventFile::Moon) << " (" << report.moonRows << " rows) and "
        << events::FileNameOf(events::EventFile::Planets) << " (" << report.planetRows << " rows) in " << dir
        << " meet the data contract\n";
    return kExitOk;
}

int Generate(const Arguments& arguments, std::ostream& out, std::ostream& err, bool showProgress) {
    const auto started = std::chrono::steady_clock::now();
    GeneratorOptions options;
    options.fromYear = ParseYear("--from", arguments.from, kDefaultFromYear);
    options.toYear = ParseYear("--to", arguments.to, kDefaultToYear);
    if (options.fromYear > options.toYear)
        throw UsageError{"--from " + std::to_string(options.fromYear) + " is after --to " +
                         std::to_string(options.toYear)};
    if (arguments.ephe) options.ephemerisDir = *arguments.ephe;
    const std::string dir = *arguments.out;

    // Both checks come before minutes of work.
    if (const std::string problem = CheckEphemerisFiles(options.ephemerisDir); !problem.empty()) {
        err << kPrefix << problem << '\n';
        return kExitFailure;
    }
    PrepareOutputDir(dir);

    const std::string span = std::to_string(options.fromYear) + "-" + std::to_string(options.toYear);
    bool progressShown = false;
    if (showProgress) {
        options.progress = [&err, &span, &progressShown](int done, int total) {
            err << kClearLine << kPrefix << "computing " << span << ": " << done << " of " << total << " parts"
                << std::flush;
            progressShown = true;
        };
    }
    GeneratedEvents events;
    try {
        events = GenerateEvents(options);
    } catch (...) {
        if (progressShown) err << kClearLine << std::flush;
        throw;
    }
    if (progressShown) err << kClearLine << std::flush;
    WriteEventFiles(dir, {&events.moon, &events.planets});

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    out << kPrefix << events.moon.fileName << ' ' << RowCount(events.moon) << " events, " << events.planets.fileName
        << ' ' << RowCount(events.planets) << " events (" << span << ") in " << Seconds(seconds) << '\n';
    return kExitOk;
}

}  // namespace

int RunEventTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool showProgress) {
    try {
        const Arguments arguments = Parse(args);
        if (arguments.help) {
            out << HelpText();
            return kExitOk;
        }
        if (arguments.version) {
            out << "selwick-events " SELWICK_VERSION "\n";
            return kExitOk;
        }
        if (arguments.verify) {
            if (arguments.out || arguments.from || arguments.to || arguments.ephe)
                throw UsageError{"--verify takes no other option"};
            return Verify(*arguments.verify, out, err);
        }
        if (!arguments.out) throw UsageError{"--out DIR or --verify DIR is required"};
        return Generate(arguments, out, err, showProgress);
    } catch (const UsageError& error) {
        err << kPrefix << error.message << "; " << kUsage << '\n';
        return kExitUsage;
    } catch (const std::exception& error) {
        err << kPrefix << error.what() << '\n';
        return kExitFailure;
    }
}

}  // namespace selwick::eventgen
