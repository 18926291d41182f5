// Event export: the next events of one kind from a day on (selwick-cli next).
//
// The kinds are read off the table of event kinds (events/EventKinds.h): every
// row of the Moon's phases and apsides is a kind under its export kind ("new",
// "full", "first-quarter", "last-quarter", "perigee", "apogee"), and the horizon
// rows give "moonrise" and "moonset"; beside them stand kinds that gather rows:
// "phase" (the four), "supermoon" (a New or Full Moon the event file calls a
// supermoon), "eclipse", "lunar-eclipse", "solar-eclipse" (a New or Full Moon
// with an eclipse), "visible-eclipse" (one that the place sees some of) and
// "season" (equinoxes and solstices). The events are those CollectEvents gives
// for the span, records and lines unchanged.
//
// Days are local days on the state's clock; the event files end with
// 2100-12-31 (kLastEventDay).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "astro/DayNumbers.h"
#include "export/EventExport.h"
#include "state/ChartState.h"

/// The last day the event files cover.
inline constexpr CivilDate kLastEventDay{2100, 12, 31};

/// One kind that `next` takes.
struct NextKind {
    /// How an exported event is told to be of the kind.
    enum class Match {
        ExportKind,   ///< category and kind are those of a row of kEventKinds
        Group,        ///< any event of the groups
        MoonSize,     ///< a phase whose information names `value` ("supermoon")
        Eclipse,      ///< a phase with an eclipse whose words hold `value` ("lunar"; empty: any)
        SeenEclipse,  ///< a phase with an eclipse that the place sees some of
        Horizon,      ///< a horizon event of export kind `value` ("rise")
    };
    std::string name;     ///< "full", "lunar-eclipse", "moonrise"
    unsigned groups = 0;  ///< the export groups CollectEvents reads for it
    Match match = Match::Group;
    std::string category;  ///< ExportKind and Horizon: the event's category
    std::string value;     ///< ExportKind, Horizon: its kind; MoonSize, Eclipse: the word
    bool needsPlace = false;
};

/// Every kind, in the order --help names them.
const std::vector<NextKind>& NextKinds();

/// The kind called name (exactly), or nullptr.
const NextKind* NextKindNamed(std::string_view name);

/// Whether the exported event is of kind.
bool IsOfKind(const NextKind& kind, const ExportedEvent& event);

/// The next events of a kind.
struct NextEvents {
    EventExport events;       ///< first: the day asked; last: the last day read; up to count events
    bool reachedEnd = false;  ///< fewer than count: the files end with kLastEventDay
};

/// The first count (>= 1) events of kind from the local midnight that starts
/// from on, read as CollectEvents reads them (clockAndFiles: the clock, the open
/// event files and, for the horizon and the eclipses seen, the place), in spans
/// that double from a month until count are found or kLastEventDay is passed.
/// A span with problems stops the search and keeps them in events.problems.
NextEvents CollectNextEvents(const ChartState& clockAndFiles, CivilDate from, const NextKind& kind, int count);

/// The last event of kind before the local midnight that starts before, read as
/// CollectNextEvents reads them but in spans that double back from a month to
/// the files' first day (kFirstChartDate); nothing when there is none or a span
/// has problems (kept in problems when given).
std::optional<ExportedEvent> CollectPreviousEvent(const ChartState& clockAndFiles, CivilDate before,
                                                  const NextKind& kind, std::vector<std::string>* problems = nullptr);

/// The local day of an exported event on the clock it was exported with.
CivilDate LocalDayOf(const ExportedEvent& event);
