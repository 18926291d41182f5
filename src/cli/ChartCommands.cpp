// selwick-cli: the chart verbs render, day and samples. Each draws the chart as the
// window does (same redraw, same surface) over a fixed selection, headless.
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "astro/DayNumbers.h"
#include "astro/NumberText.h"
#include "chart/ChartMath.h"
#include "chart/ChartRedraw.h"
#include "chart/ChartSamples.h"
#include "chart/FixedSelection.h"
#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "cli/PlaceOptions.h"
#include "cli/ZoneOptions.h"
#include "ephemeris/EphemerisPositionSource.h"
#include "events/DayEvents.h"
#include "events/EventDatabase.h"
#include "events/EventKinds.h"
#include "events/EventReads.h"
#include "events/EventRowChecks.h"
#include "output/OutputFile.h"
#include "surface/ChartDocuments.h"
#include "surface/DrawingSurface.h"

std::shared_ptr<const PositionSource> OpenEphemeris() {
    try {
        return std::make_shared<const ephemeris::EphemerisPositionSource>(ephemeris::EphemerisFolder());
    } catch (const ephemeris::EphemerisUnavailable& e) {
        throw std::runtime_error(std::string("curves from the ephemeris unavailable: ") + e.what());
    }
}

namespace {

struct ChartRequest {
    CivilDate date;
    bool intraday = false;
    ZoneChoice zone;
    bool declination = true;
    bool latitude = true;
    bool ephemeris = false;  // --ephemeris: the curves from the ephemeris
    bool more = false;       // --more: the lists as with View > More in the Lists
    std::optional<std::string> dataFolder;
    std::optional<Place> place;  // --place: the Moon's horizon there
};

ChartRequest ParseChartRequest(const CliOptions& options, const UtClock& now) {
    ChartRequest r;
    r.intraday = options.has("intraday");
    r.zone = ParseZoneOptions(options);
    r.date = DateOrToday(options, "date", r.zone, now);
    r.declination = !options.has("no-declination");
    r.latitude = !options.has("no-latitude");
    r.ephemeris = options.has("ephemeris");
    r.more = options.has("more");
    r.dataFolder = options.value("data");
    if (r.dataFolder && r.dataFolder->empty()) throw CliError("option --data needs a folder");
    r.place = ParsePlaceOption(options);
    return r;
}

// One chart with its own state, surface, selection and texts, and the two event
// files open.
class HeadlessChart {
public:
    HeadlessChart(const ChartRequest& r, const std::string& verb) : verb_(verb) {
        selection_.day = r.date.day;
        selection_.month = r.date.month;
        selection_.year = r.date.year;
        selection_.declination = r.declination;
        selection_.latitude = r.latitude;
        selection_.more = r.more;
        selection_.altitude = r.place.has_value();  // the altitude curve comes with a place
        state_.tzOffset = r.zone.tzOffset;
        state_.localClock = r.zone.clock;
        if (r.ephemeris) state_.positionSource = OpenEphemeris();
        if (r.place) {
            SetPlace(state_, *r.place);
            checkHorizon();
        }
        state_.chartMode = r.intraday ? "H" : "D";
        state_.columns = static_cast<std::int16_t>(r.intraday ? 24 : selection_.monthLength());
        OpenEventDatabases(state_, r.dataFolder.value_or(ProgramFolder()));
        checkEventFiles();
    }
    ~HeadlessChart() { CloseEventDatabases(state_); }
    HeadlessChart(const HeadlessChart&) = delete;
    HeadlessChart& operator=(const HeadlessChart&) = delete;

    void redraw() { RedrawChart(context_); }
    // The same redraw on another surface.
    void redraw(ChartSurface& onto) {
        ChartContext context{state_, onto, selection_, texts_};
        RedrawChart(context);
    }

    // True when either event file could not serve its queries; each problem has
    // been named on standard error.
    bool eventFilesFailed() const { return failed_; }

    ChartState& state() { return state_; }
    const FixedSelection& selection() const { return selection_; }
    const DrawingSurface& surface() const { return surface_; }
    const TextCapture& texts() const { return texts_; }

private:
    // The shown day's horizon, asked before anything is drawn or written: the
    // lists and the altitude curve would carry a failure only inside the output.
    void checkHorizon() const {
        const LocalDaySpan span = LocalDayUt(state_, selection_.year, selection_.month, selection_.day);
        if (!(span.endUt > span.startUt)) return;
        try {
            state_.moonHorizon->EventsBetween(span.startUt, span.endUt);
        } catch (const std::exception& e) {
            throw std::runtime_error(std::string("moonrise and moonset unavailable: ") + e.what());
        }
    }

    // Opens are checked, then every table of the files' contract is asked for an
    // empty window, so that a missing table or column is named before the redraw
    // quietly leaves its events out; then the faults that the window queries
    // cannot see (EventDatabase::contractProblem), and last the rows of the shown
    // day's window that the lists would drop or show badly: one without a moment,
    // a second row of a moon.db table, a kind letter the list does not read, a
    // Moon's distance that does not start with a number, a planet without a name
    // (EventRowProblem, the check the export makes too).
    void checkEventFiles() {
        ChartState day;  // the reads' own state, on the chart's clock
        day.tzOffset = state_.tzOffset;
        day.localClock = state_.localClock;
        // The day as the lists take it, from local midnight to local midnight.
        const LocalDaySpan span = LocalDayUt(state_, selection_.year, selection_.month, selection_.day);
        const double dayStart = span.startUt;
        const double dayEnd = span.endUt;
        // The tables the lists read: with --more also the quarters and seasons,
        // which a file written before them lacks.
        const auto listed = [&](events::EventFile file) {
            std::vector<std::string> tables;
            for (const events::EventTable& t : events::kEventTables)
                if (t.file == file && events::ListsRead(t, selection_.more)) tables.emplace_back(t.table);
            return tables;
        };
        const struct {
            EventDatabase* db;
            std::vector<std::string> tables;
            bool moon;  // one row a day, read as the lunar list reads it
        } files[] = {{state_.moonDb.get(), listed(events::EventFile::Moon), true},
                     {state_.planetsDb.get(), listed(events::EventFile::Planets), false}};
        for (const auto& f : files) {
            std::string problem;
            if (!f.db->isOpen()) {
                problem = EventFileNote(*f.db);
            } else {
                for (const std::string& table : f.tables) {
                    ChartState probe;
                    BuildEventQuery(probe, table, 1, 0);
                    const EventQueryResult result = f.db->Query(probe.queryText);
                    if (result.failed()) {
                        problem = EventFileNote(*f.db, result.error());
                        break;
                    }
                }
                if (problem.empty() && !f.db->contractProblem().empty())
                    problem = EventFileNote(*f.db, f.db->contractProblem());
                for (const std::string& table : f.tables) {
                    if (!problem.empty()) break;
                    EventFields fields{};
                    std::string rowFault;
                    const EventQueryResult result =
                        f.moon ? ReadEventRow(day, f.db, table, dayStart, dayEnd, fields)
                               : ForEachEventRow(day, f.db, table, dayStart, dayEnd, fields, [&] {
                                     if (rowFault.empty()) rowFault = EventRowProblem(*f.db, table, false, fields);
                                 });
                    std::string fault = result.problem();
                    if (fault.empty() && f.moon) fault = LunarRowProblem(*f.db, table, fields, result.Rows().Count());
                    if (fault.empty()) fault = rowFault;
                    if (!fault.empty()) problem = EventFileNote(*f.db, fault);
                }
            }
            if (!problem.empty()) {
                PrintCliError(verb_, problem);
                failed_ = true;
            }
        }
    }

    std::string verb_;
    ChartState state_;
    DrawingSurface surface_;
    FixedSelection selection_;
    TextCapture texts_;
    ChartContext context_{state_, surface_, selection_, texts_};
    bool failed_ = false;
};

// The format by the file's extension; anything else is a usage error.
ChartFormat FormatFor(const std::string& path) {
    // The file's own name, which must have something before its extension.
    const std::optional<ChartFormat> format = ChartFormatOfName(QString::fromStdString(path));
    if (!format || path.back() == '/') {
        throw CliError("cannot tell the format of '" + path +
                       "': the file name must end in .bmp (Windows bitmap), .png, .svg or .pdf");
    }
    return *format;
}

// Writes the file through the one output writer: a regular file appears complete
// or not at all; a device or FIFO is written into as it is.
void SaveFile(const QByteArray& contents, const std::string& path) {
    OutputFailure failure;
    if (!WriteOutputFile(path, contents, &failure)) throw std::runtime_error(failure.message());
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

// The local date and time of the state's moment, with hours and minutes past
// their ranges carried into the date: "2010-04-01 01:30".
std::string LocalDateTime(const ChartState& s) {
    const long totalMinutes = chart::DaySerial(s.year, s.month, s.day) * 1440L + s.hour * 60L + s.minute;
    const long serial = totalMinutes / 1440;
    const long minuteOfDay = totalMinutes % 1440;
    const CivilDate date = CivilFromDays(serial - chart::kUnixEpochDaySerial);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02ld:%02ld", date.year, date.month, date.day,
                  minuteOfDay / 60, minuteOfDay % 60);
    return buffer;
}

// The local date, time and offset of a sample under a named zone: its UT instant
// (from the model's day number) on that zone's clock, "2010-03-28 03:03+02:00".
std::string ZoneDateTime(const ChartState& s, const LocalClock& zone) {
    const double jdUt = s.dayNumber + kDayNumberEpochJd;
    const long utMinute = std::lround((jdUt - kUnixEpochJd) * 1440);  // minutes from 1970
    const long offsetMinutes = std::lround(zone.OffsetAtUt(s, kUnixEpochJd + utMinute / 1440.0) * 60);
    ChartState local;
    local.year = 1970;
    local.month = 1;
    local.day = 1;
    local.minute = static_cast<std::int32_t>(utMinute + offsetMinutes);
    const long absMinutes = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%c%02ld:%02ld", offsetMinutes < 0 ? '-' : '+', absMinutes / 60,
                  absMinutes % 60);
    return LocalDateTime(local) + buffer;
}

}  // namespace

int RunRender(const std::vector<std::string>& args, const UtClock& now) {
    const CliOptions options(args, {"date", "tz", "zone", "data", "out", "scale", "place"},
                             {"intraday", "no-declination", "no-latitude", "ephemeris"});
    const ChartRequest request = ParseChartRequest(options, now);
    const std::string out = options.required("out");
    const ChartFormat format = FormatFor(out);
    int scale = 1;
    if (const std::optional<std::string> text = options.value("scale")) {
        if (!IsRasterFormat(format))
            throw CliError("option --scale is for .bmp and .png; .svg and .pdf are drawn without pixels");
        scale = ParseWholeNumber(*text, 1, 8, "scale");
    }

    EnsureGuiApplication();
    HeadlessChart chart(request, "render");
    const QString title = QStringLiteral("Selwick chart %1%2")
                              .arg(QString::fromStdString(DateText(request.date)),
                                   request.intraday ? QStringLiteral(" (intraday)") : QString());
    SaveFile(ChartFileContents(
                 format, [&](ChartSurface& surface) { chart.redraw(surface); }, scale, title),
             out);
    return 0;
}

int RunDay(const std::vector<std::string>& args, const UtClock& now) {
    const CliOptions options(args, {"date", "tz", "zone", "data", "place"}, {"intraday", "ephemeris", "more"});
    const ChartRequest request = ParseChartRequest(options, now);

    EnsureGuiApplication();
    HeadlessChart chart(request, "day");
    // Without its events the lists would read as a day without events.
    if (chart.eventFilesFailed()) return 1;
    chart.redraw();
    const TextCapture& t = chart.texts();
    std::cout << "{\"caption\":" << JsonString(t.dateCaption) << ",\"lunar\":" << JsonString(t.lunarEvents)
              << ",\"planetary\":" << JsonString(t.planetEvents) << "}\n";
    return 0;
}

int RunSamples(const std::vector<std::string>& args, const UtClock& now) {
    const CliOptions options(args, {"date", "tz", "zone", "data", "place"}, {"intraday", "ephemeris"});
    const ChartRequest request = ParseChartRequest(options, now);

    EnsureGuiApplication();
    HeadlessChart chart(request, "samples");
    chart.redraw();  // the geometry the samples are laid out on

    std::ostringstream csv;
    csv << "localDateTime,moonDeclination,moonLatitude,moonDistance,phaseAngle,"
           "declinationValue,latitudeValue,distanceValue,phaseValue,phaseBand";
    // At a place, one more column: the Moon's apparent altitude there (degrees).
    const MoonHorizon* horizon = chart.state().moonHorizon.get();
    csv << (horizon ? ",altitude\n" : "\n");
    ChartState& s = chart.state();
    // Under a named zone each sample shows its own local time and offset.
    const std::shared_ptr<const LocalClock> named = s.localClock;
    SampleChart(s, chart.selection(), [&](const ChartSample& sample) {
        csv << (named ? ZoneDateTime(s, *named) : LocalDateTime(s)) << ',' << ShortestText(s.moonDeclination) << ','
            << ShortestText(s.moonLatitude) << ',' << ShortestText(s.moonDistance) << ',' << ShortestText(s.phaseAngle)
            << ',' << ShortestText(sample.declinationValue) << ',' << ShortestText(sample.latitudeValue) << ','
            << ShortestText(sample.distanceValue) << ',' << ShortestText(sample.phaseValue) << ','
            << PhaseBandName(s.phaseAngle);
        if (horizon) csv << ',' << ShortestText(horizon->AltitudeAt(s.dayNumber + kDayNumberEpochJd));
        csv << '\n';
    });
    std::cout << csv.str();
    return 0;
}

void EnsureGuiApplication() {
    if (QCoreApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform asks for a runtime folder it never uses; keep its
    // complaint about a missing XDG_RUNTIME_DIR off standard error.
    static const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))) return;
            if (previous) previous(type, context, message);
        });
    static int argc = 1;
    static char name[] = "selwick-cli";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}
