// selwick-cli next: the next events of one kind from a day on, as iCalendar, CSV
// or JSON.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include "astro/PrintableText.h"
#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "cli/PlaceOptions.h"
#include "cli/ZoneOptions.h"
#include "events/EventDatabase.h"
#include "export/EventExport.h"
#include "export/ExportFormats.h"
#include "export/NextEvents.h"
#include "output/OutputFile.h"
#include "zones/NearNames.h"

namespace {

// How many events --count takes.
constexpr int kMaxNextCount = 1000;
// The status when the event files end before --count events: those found are
// written, and the status tells a script that there are fewer.
constexpr int kNextShortStatus = 3;

// "new, full, ... or season, and with --place visible-eclipse, moonrise or
// moonset": the names of the kinds, those that need a place last.
std::string KindNames() {
    std::string text;
    for (const bool placed : {false, true}) {
        std::vector<std::string> names;
        for (const NextKind& kind : NextKinds())
            if (kind.needsPlace == placed) names.push_back(kind.name);
        if (placed && !names.empty()) text += ", and with --place ";
        for (std::size_t i = 0; i < names.size(); ++i)
            text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    }
    return text;
}

// Up to three kind names within a slip of the keyboard of name (case ignored),
// nearest first.
std::vector<std::string> SimilarKindNames(const std::string& name) {
    const std::string asked = AsciiLower(name);
    std::vector<std::pair<std::size_t, std::string>> near;
    for (const NextKind& kind : NextKinds()) {
        const std::size_t edits = EditDistance(asked, kind.name);
        if (edits <= EditsAllowed(asked)) near.emplace_back(edits, kind.name);
    }
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    for (std::size_t i = 0; i < near.size() && i < 3; ++i) names.push_back(near[i].second);
    return names;
}

const NextKind& KindOrError(const std::string& name) {
    if (const NextKind* kind = NextKindNamed(name)) return *kind;
    const std::string what = "unknown kind '" + PrintableText(name) + "'";
    const std::vector<std::string> similar = SimilarKindNames(name);
    if (similar.empty()) throw CliError(what + ": give " + KindNames());
    std::string names;
    for (std::size_t k = 0; k < similar.size(); ++k)
        names += (k == 0 ? "" : k + 1 == similar.size() ? " or " : ", ") + similar[k];
    throw CliError(what + "; did you mean " + names + "?");
}

}  // namespace

int RunNext(const std::vector<std::string>& args, const UtClock& now) {
    if (args.empty() || args[0].rfind("--", 0) == 0) throw CliError("which events? give a kind first: " + KindNames());
    const NextKind& kind = KindOrError(args[0]);
    const CliOptions options(std::vector<std::string>(args.begin() + 1, args.end()),
                             {"from", "count", "zone", "tz", "place", "format", "out", "data"}, {});
    const ZoneChoice zone = ParseZoneOptions(options);
    const CivilDate from = DateOrToday(options, "from", zone, now);
    const int count = ParseWholeNumber(options.value("count").value_or("1"), 1, kMaxNextCount, "count");
    const std::optional<std::string> data = options.value("data");
    if (data && data->empty()) throw CliError("option --data needs a folder");
    const std::optional<std::string> out = options.value("out");
    if (out && out->empty()) throw CliError("option --out needs a file name");
    const ExportFormat format = ChooseFormat(out, options.value("format"));
    const std::optional<Place> place = ParsePlaceOption(options);
    if (kind.needsPlace && !place)
        throw CliError("next " + kind.name + " needs a place: give --place LAT,LON[,ELEV] or a city");

    ChartState state;
    state.tzOffset = zone.tzOffset;
    state.localClock = zone.clock;
    if (place) SetPlace(state, *place);
    OpenEventDatabases(state, data.value_or(ProgramFolder()));
    const NextEvents found = CollectNextEvents(state, from, kind, count);
    CloseEventDatabases(state);
    if (!found.events.problems.empty()) {
        for (const std::string& problem : found.events.problems) PrintCliError("next", problem);
        return 1;
    }
    if (found.reachedEnd) {
        PrintCliError("next", "found " + std::to_string(found.events.events.size()) + " of " + std::to_string(count) +
                                  " (" + kind.name + ") from " + DateText(from) + ": the event files end with " +
                                  DateText(kLastEventDay));
    }

    if (const std::string reason = UnwritableReason(found.events, format); !reason.empty()) {
        PrintCliError("next", reason);
        return 1;
    }
    const QByteArray bytes = RenderEvents(found.events, format);
    if (out) {
        OutputFailure failure;
        if (!WriteOutputFile(*out, bytes, &failure)) throw std::runtime_error(failure.message());
    } else if (std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout) !=
                   static_cast<std::size_t>(bytes.size()) ||
               std::fflush(stdout) != 0) {
        throw std::runtime_error("cannot write the events to standard output");
    }
    // Fewer than asked: what there is was written, and the status says it is short.
    return found.reachedEnd ? kNextShortStatus : 0;
}
