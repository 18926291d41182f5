#include "export/NextEvents.h"

#include <algorithm>
#include <cctype>

#include "events/EventKinds.h"

namespace {

using events::EventKind;
using events::kEventKinds;

// The first span read, in days; each later span is twice the one before.
constexpr long kFirstSpanDays = 32;

std::vector<NextKind> MakeKinds() {
    std::vector<NextKind> kinds;
    // The Moon's phases and apsides, one kind a row.
    for (const EventKind& row : kEventKinds) {
        if (!(row.group & (events::kPhaseEvents | events::kApsisEvents)) || row.exportKind.empty()) continue;
        kinds.push_back({std::string(row.exportKind), row.group, NextKind::Match::ExportKind, std::string(row.category),
                         std::string(row.exportKind), false});
    }
    const unsigned phases = events::kPhaseEvents;
    kinds.push_back({"phase", phases, NextKind::Match::Group, "", "", false});
    kinds.push_back({"supermoon", phases, NextKind::Match::MoonSize, "", "supermoon", false});
    kinds.push_back({"eclipse", phases, NextKind::Match::Eclipse, "", "", false});
    kinds.push_back({"lunar-eclipse", phases, NextKind::Match::Eclipse, "", "lunar", false});
    kinds.push_back({"solar-eclipse", phases, NextKind::Match::Eclipse, "", "solar", false});
    kinds.push_back({"season", events::kSeasonEvents, NextKind::Match::Group, "", "", false});
    kinds.push_back({"visible-eclipse", phases, NextKind::Match::SeenEclipse, "", "", true});
    // Moonrise and moonset by their list names, lower case.
    for (const HorizonEvent::Kind k : {HorizonEvent::Kind::Rise, HorizonEvent::Kind::Set}) {
        const events::HorizonKind& row = events::HorizonKindOf(k);
        std::string name(row.listText);
        for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        kinds.push_back({name, events::kHorizonEvents, NextKind::Match::Horizon, std::string(events::kHorizonCategory),
                         std::string(row.exportKind), true});
    }
    return kinds;
}

CivilDate AddDays(const CivilDate& date, long days) {
    return CivilFromDays(DaysFromCivil(date.year, date.month, date.day) + days);
}

}  // namespace

const std::vector<NextKind>& NextKinds() {
    static const std::vector<NextKind> kinds = MakeKinds();
    return kinds;
}

const NextKind* NextKindNamed(std::string_view name) {
    for (const NextKind& kind : NextKinds())
        if (kind.name == name) return &kind;
    return nullptr;
}

bool IsOfKind(const NextKind& kind, const ExportedEvent& e) {
    switch (kind.match) {
    case NextKind::Match::ExportKind:
    case NextKind::Match::Horizon: return e.category == kind.category && e.kind == kind.value;
    case NextKind::Match::Group:
        for (const EventKind& row : kEventKinds)
            if ((row.group & kind.groups) && e.category == row.category) return true;
        return false;
    case NextKind::Match::MoonSize:
        return e.category == events::EventKindOf(events::EventKindId::FullMoon).category &&
               e.info.moonSize == kind.value;
    case NextKind::Match::Eclipse:
        return e.category == events::EventKindOf(events::EventKindId::FullMoon).category && !e.info.eclipse.empty() &&
               e.info.eclipse.find(kind.value) != std::string::npos;
    case NextKind::Match::SeenEclipse: return !e.info.eclipse.empty() && e.localEclipse && e.localEclipse->visible();
    }
    return false;
}

NextEvents CollectNextEvents(const ChartState& clockAndFiles, CivilDate from, const NextKind& kind, int count) {
    NextEvents out;
    out.events.first = from;
    out.events.last = from;
    const std::size_t wanted = static_cast<std::size_t>(std::max(count, 1));
    CivilDate first = from;
    long spanDays = kFirstSpanDays;
    while (out.events.events.size() < wanted) {
        if (first > kLastEventDay) {
            out.reachedEnd = true;
            break;
        }
        const CivilDate last = std::min(AddDays(first, spanDays - 1), kLastEventDay);
        EventExport span = CollectEvents(clockAndFiles, first, last, kind.groups);
        if (out.events.zone.empty()) out.events.zone = span.zone;
        out.events.last = last;
        if (!span.problems.empty()) {
            out.events.problems = std::move(span.problems);
            break;
        }
        for (ExportedEvent& e : span.events) {
            if (out.events.events.size() == wanted) break;
            if (IsOfKind(kind, e)) out.events.events.push_back(std::move(e));
        }
        first = AddDays(last, 1);
        spanDays *= 2;
    }
    // The span the events came from: up to the day of the last one.
    if (out.events.events.size() == wanted && !out.events.events.empty()) {
        const ExportedEvent& lastEvent = out.events.events.back();
        out.events.last = CivilFromDays(FloorDiv(lastEvent.utSeconds + lastEvent.offsetSeconds, 86400));
    }
    return out;
}

std::optional<ExportedEvent> CollectPreviousEvent(const ChartState& clockAndFiles, CivilDate before,
                                                  const NextKind& kind, std::vector<std::string>* problems) {
    CivilDate last = AddDays(before, -1);
    long spanDays = kFirstSpanDays;
    while (last >= kFirstChartDate) {
        const CivilDate first = std::max(AddDays(last, -(spanDays - 1)), kFirstChartDate);
        EventExport span = CollectEvents(clockAndFiles, first, last, kind.groups);
        if (!span.problems.empty()) {
            if (problems) *problems = std::move(span.problems);
            return std::nullopt;
        }
        for (auto e = span.events.rbegin(); e != span.events.rend(); ++e)
            if (IsOfKind(kind, *e)) return std::move(*e);
        last = AddDays(first, -1);
        spanDays *= 2;
    }
    return std::nullopt;
}

CivilDate LocalDayOf(const ExportedEvent& event) {
    return CivilFromDays(FloorDiv(event.utSeconds + event.offsetSeconds, 86400));
}
